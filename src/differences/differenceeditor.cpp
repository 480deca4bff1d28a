/*
 * DifferenceEditor is the EditorCard that stands in for the browsing frame while a comparison
 * entry is added or changed. It is built with the design's save and cancel button names and with
 * the title, card and arranged flags off, and placeFields positions its label, name box and two
 * buttons itself. It has no explanation widget of its own: setExplanationBox hands it the
 * section's rich-text box, and fieldValues reports the name together with that box's RTF. Presses
 * on the editor, its buttons and the name box become the pressed and namePressed signals.
 */
#include "differences/differenceeditor.h"

#include "core/designlook.h"
#include "core/onelinebox.h"
#include "core/richtextbox.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "core/twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

// Window design, in twips inside fraDEdit.
constexpr int kButtonRight = 300; // picDSave's distance from the editor's right edge
constexpr int kButtonGap = 200;   // between picDCancel and picDSave
constexpr int kNameGap = 300;     // between txtDName and picDCancel
constexpr int kNameLeftGap = 60;  // between Label3 and txtDName

// Ties the card's buttons to picDSave/lblDSave and picDCancel/lblDCancel, and switches off the
// card's title, card and arranged parts.
EditorCard::Parts editorParts()
{
    EditorCard::Parts parts;
    parts.buttons = EditorCard::ButtonNames{QStringLiteral("picDSave"), QStringLiteral("lblDSave"),
                                            QStringLiteral("picDCancel"), QStringLiteral("lblDCancel")};
    parts.title = false;
    parts.card = false;
    parts.arranged = false;
    return parts;
}

} // namespace

DifferenceEditor::DifferenceEditor(QWidget *parent)
    : EditorCard(parent, QStringLiteral("fraDEdit"), editorParts())
{
    DesignLook::fillBackground(this, DesignLook::backColour());
    // Each button's press is forwarded as the editor's own pressed signal, so a press on a button
    // closes menus as a press on the editor does.
    for (SkinButton *button : {saveButton(), cancelButton()}) {
        button->caption()->setFont(QFont(QStringLiteral("宋体"), 10));
        connect(button, &SkinButton::pressed, this, &DifferenceEditor::pressed);
    }

    m_label = new QLabel(QStringLiteral("输入名称："), this);
    m_label->setObjectName(QStringLiteral("Label3"));
    m_label->setFont(QFont(QStringLiteral("宋体"), 10));
    m_label->adjustSize();

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtDName"));
    m_name->setFont(QFont(QStringLiteral("宋体"), 11));
    // A long name stored elsewhere is shown whole.
    m_name->setMaxLength(std::numeric_limits<int>::max());
    m_name->setPlaceholderText(QStringLiteral("两到十个比较的表达，用逗号隔开，如：make, do"));
    // The filter lets eventFilter see presses on the name box.
    m_name->installEventFilter(this);
    OneLineBox::keep(m_name);
}

QString DifferenceEditor::name() const
{
    return m_name->text();
}

void DifferenceEditor::setName(const QString &name)
{
    m_name->setText(name);
}

void DifferenceEditor::focusName()
{
    m_name->setFocus();
}

QWidget *DifferenceEditor::nameBox() const
{
    return m_name;
}

void DifferenceEditor::applyLook(const SkinLook &look)
{
    for (SkinButton *button : {saveButton(), cancelButton()}) {
        button->setLook(look);
        // Without a skin face, the buttons keep the design size of 49 by 25 pixels.
        button->resize(look.button3Normal.isNull() ? QSize(49, 25) : look.button3Normal.size());
    }
}

void DifferenceEditor::placeFields()
{
    SkinButton *save = saveButton();
    SkinButton *cancel = cancelButton();
    // Both buttons are centred vertically; save is placed from the right edge and cancel to its
    // left. With a 600-pixel editor, a 49-pixel save button and a 20-pixel gap, save starts at x
    // 531.
    const int buttonTop = (height() - save->height()) / 2;
    save->move(width() - save->width() - twipsToPixels(kButtonRight), buttonTop);
    cancel->move(save->x() - cancel->width() - twipsToPixels(kButtonGap), buttonTop);
    m_label->move(0, (height() - m_label->height()) / 2);
    const int nameLeft = m_label->width() + twipsToPixels(kNameLeftGap);
    // The name box is at least 24 pixels high and at least 40 wide, so a narrow editor still shows
    // a usable box between the label and cancel.
    const int nameHeight = qMax(24, m_name->sizeHint().height());
    m_name->setGeometry(nameLeft, (height() - nameHeight) / 2,
                        qMax(40, cancel->x() - nameLeft - twipsToPixels(kNameGap)), nameHeight);
}

QStringList DifferenceEditor::fieldValues() const
{
    // Before setExplanationBox is called, the explanation reads as an empty string.
    return {m_name->text(), m_explanation ? m_explanation->TextRTF() : QString()};
}

bool DifferenceEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The press is reported and then passed on, never consumed.
    if (watched == m_name && event->type() == QEvent::MouseButtonPress)
        Q_EMIT namePressed();
    return EditorCard::eventFilter(watched, event);
}

void DifferenceEditor::mousePressEvent(QMouseEvent *event)
{
    // The signal goes out before the base handling of the press.
    Q_EMIT pressed();
    EditorCard::mousePressEvent(event);
}
