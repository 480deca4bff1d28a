#include "words/wordeditor.h"

#include "core/onelinebox.h"
#include "core/richtextbox.h"
#include "words/characterpalette.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>

#include <limits>

namespace {

EditorCard::Parts editorParts()
{
    EditorCard::Parts parts;
    parts.title = false;
    parts.card = false;
    parts.arranged = false;
    return parts;
}

} // namespace

WordEditor::WordEditor(QWidget *parent, const QStringList &classes, RichTextBox *explanation)
    : EditorCard(parent, QStringLiteral("wordEditor"), editorParts())
    , m_explanation(explanation)
{
    hide();

    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cmbClass"));
    m_class->setEditable(true);
    m_class->addItems(classes);
    OneLineBox::keep(m_class->lineEdit());
    m_class->hide();

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtWordName"));
    // A long name stored by another program is shown whole; the save refuses one too long.
    m_name->setMaxLength(std::numeric_limits<int>::max());
    m_name->installEventFilter(this);
    OneLineBox::keep(m_name);
    m_name->hide();

    m_label = new QLabel(QStringLiteral("词条名："), this);
    m_label->setObjectName(QStringLiteral("lblName"));
    m_label->hide();

    m_palette = new CharacterPalette(this);
    connect(m_palette, &CharacterPalette::characterChosen, this, &WordEditor::characterChosen);
    connect(m_palette, &CharacterPalette::panelClicked, this, &WordEditor::paletteClicked);
    m_palette->hide();
}

QString WordEditor::wordClass() const
{
    return m_class->currentText();
}

QString WordEditor::name() const
{
    return m_name->text();
}

void WordEditor::focusName()
{
    m_name->setFocus();
}

void WordEditor::focusPalette()
{
    m_palette->setFocus();
}

QWidget *WordEditor::nameBox() const
{
    return m_name;
}

void WordEditor::place(const QPoint &origin, int nameWidth)
{
    const QPoint at = origin - pos();
    m_class->setGeometry(at.x(), at.y(), 90, 24);
    m_name->setGeometry(at.x(), m_class->y() + m_class->height() + 2, nameWidth, 26);
    m_label->move(m_class->x() + m_class->width() + 10, m_name->y() - 20);
    m_palette->move(at.x(), m_name->y() + m_name->height() + 2);
    fitToFields();
}

void WordEditor::setNameWidth(int width)
{
    m_name->resize(width, m_name->height());
    fitToFields();
}

void WordEditor::open(const QString &wordClass, const QString &name, const QPoint &origin)
{
    show();
    const QPoint at = origin - pos();
    m_class->setCurrentText(wordClass);
    m_class->move(at);
    m_class->setEnabled(true);
    m_class->show();
    m_name->move(at.x(), m_class->y() + m_class->height() + 2);
    m_name->setText(name);
    m_name->show();
    m_name->setFocus();
    // Centred on the class box while open; placing the fields sets it just above the name.
    m_label->move(m_class->x() + m_class->width() + 10, m_class->y() + (m_class->height() - m_label->height()) / 2);
    m_label->show();
    m_palette->move(at.x(), m_name->y() + m_name->height() + 2);
    m_palette->show();
    fitToFields();
    // The palette lies over everything else on the window.
    raise();
}

void WordEditor::closeFields()
{
    m_name->hide();
    m_label->hide();
    m_class->hide();
    m_class->setEnabled(true);
    m_palette->hide();
    hide();
}

void WordEditor::fitToFields()
{
    const QList<QWidget *> fields = {m_class, m_name, m_label, m_palette};
    QRect around;
    for (const QWidget *field : fields)
        around |= field->geometry();
    if (around.topLeft() != QPoint(0, 0)) {
        const QPoint shift = around.topLeft();
        move(pos() + shift);
        for (QWidget *field : fields)
            field->move(field->pos() - shift);
    }
    resize(around.size());
    QRegion shape;
    for (const QWidget *field : fields)
        shape |= field->geometry();
    setMask(shape);
}

QStringList WordEditor::fieldValues() const
{
    return {m_class->currentText(), m_name->text(), m_explanation->Text()};
}

bool WordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name) {
        if (event->type() == QEvent::KeyPress) {
            bool handled = false;
            Q_EMIT nameKeyPressed(static_cast<QKeyEvent *>(event), &handled);
            if (handled)
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            Q_EMIT namePressed();
        }
    }
    return EditorCard::eventFilter(watched, event);
}
