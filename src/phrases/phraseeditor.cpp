/*
 * Builds and runs the phrase editor frame: on the left a hidden settings box with two checkboxes,
 * then a label and a rich text box each for the phrase and its explanation, Save and Cancel from
 * the editor card, and a hidden particle list. The constructor lays everything out at fixed
 * twip-based positions, and fitWidth() later moves the buttons to the right edge and widens both
 * boxes. setCollection() decides which copy checkbox can be used, and alsoAddToOther() reads the
 * one for the other group. The explanation box is watched so that Enter raises saveRequested while
 * the key still reaches the box.
 */
#include "phrases/phraseeditor.h"

#include "core/designlook.h"
#include "core/onelinebox.h"
#include "core/richtextbox.h"
#include "core/skinbutton.h"
#include "core/twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace {

// The particle list of the verb-phrase groups, as the window design fills lstPrep.
const char *const kParticles[] = {
    "about", "above",   "across", "after",  "against", "ahead",   "along",  "around", "as",   "at",
    "away",  "back",    "before", "behind", "below",   "between", "beyond", "by",     "down", "for",
    "from",  "in",      "into",   "like",   "of",      "off",     "on",     "out",    "over", "past",
    "round", "through", "to",     "under",  "up",      "upon",    "with",
};

// Window design, in twips: the frame's height, the settings' width (as wide as the headers
// above them and the gap to the grid) and the margin right of the buttons and the boxes.
constexpr int kEditorHeight = 1650;
constexpr int kSettingsWidth = 1560 + 180;
constexpr int kButtonRight = 300;

// Paints a widget in the design's back colour; used on the frame, the settings box and both
// checkboxes so they match.
void fillBackground(QWidget *w)
{
    DesignLook::fillBackground(w, DesignLook::backColour());
}

} // namespace

PhraseEditor::PhraseEditor(QWidget *pane)
    : EditorCard(pane, QStringLiteral("fraEdit"),
                 Parts{ButtonNames{QStringLiteral("picSavePhrase"), QStringLiteral("lblSavePhrase"),
                                   QStringLiteral("picCancelPhrase"), QStringLiteral("lblCancelPhrase")},
                       false, false, false})
{
    setFrameShape(QFrame::StyledPanel);
    fillBackground(this);
    // The height is fixed by the design; the width is only a start, since fitWidth() sets it
    // again.
    resize(pane->width(), twipsToPixels(kEditorHeight));
    hide();

    const QFont labelFont(QStringLiteral("宋体"), 10);
    // The boxes start 44 pixels right of the settings column, which leaves room for the labels
    // placed right-aligned 4 pixels before boxLeft.
    const int boxLeft = twipsToPixels(kSettingsWidth) + 44;

    fraAddAB = new QGroupBox(QStringLiteral("设置"), this);
    fraAddAB->setObjectName(QStringLiteral("fraAddAB"));
    fillBackground(fraAddAB);
    fraAddAB->setFont(QFont(QStringLiteral("宋体"), 9));
    chkAddA = new QCheckBox(QStringLiteral("同时加到A组"), fraAddAB);
    chkAddA->setObjectName(QStringLiteral("chkAddA"));
    chkAddB = new QCheckBox(QStringLiteral("同时加到B组"), fraAddAB);
    chkAddB->setObjectName(QStringLiteral("chkAddB"));
    for (QCheckBox *chk : {chkAddA, chkAddB}) {
        fillBackground(chk);
        chk->setFont(QFont(QStringLiteral("宋体"), 9));
        // Both start checked; setCollection() checks them again whenever a group is chosen.
        chk->setChecked(true);
        chk->adjustSize();
    }
    // The settings box fills the settings column, inset 6 pixels on the left and 4 at the top, and
    // 10 pixels short in both width and height.
    fraAddAB->setGeometry(6, 4, twipsToPixels(kSettingsWidth) - 10, twipsToPixels(kEditorHeight) - 10);
    chkAddA->move(8, 24);
    // adjustSize() has already run, so chkAddA's height is real here; chkAddB goes 8 pixels below
    // it.
    chkAddB->move(8, 24 + chkAddA->height() + 8);
    // Stays hidden until setCollection() is given a group.
    fraAddAB->hide();

    lblOne = new QLabel(QStringLiteral("词条："), this);
    lblOne->setObjectName(QStringLiteral("lblOne"));
    lblOne2 = new QLabel(QStringLiteral("解释："), this);
    lblOne2->setObjectName(QStringLiteral("lblOne2"));
    for (QLabel *l : {lblOne, lblOne2}) {
        l->setFont(labelFont);
        l->adjustSize();
    }

    rtfPhrase = new RichTextBox(this);
    rtfPhrase->setObjectName(QStringLiteral("rtfPhrase"));
    rtfMeaning = new RichTextBox(this);
    rtfMeaning->setObjectName(QStringLiteral("rtfMeaning"));
    for (RichTextBox *box : {rtfPhrase, rtfMeaning}) {
        box->setBoxFont(QStringLiteral("宋体"), 11, 400);
        // The lambda captures the box so that listeners learn which of the two was pressed; the
        // mouse button is ignored.
        connect(box, &RichTextBox::MouseDown, this, [this, box](Qt::MouseButton) { Q_EMIT boxPressed(box); });
    }
    rtfPhrase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OneLineBox::keep(rtfPhrase);
    // Lets eventFilter() see key presses in the explanation box.
    rtfMeaning->installEventFilter(this);

    const int top = 10;
    rtfPhrase->setGeometry(boxLeft, top, 300, 28);
    // The explanation fills the rest of the frame's height: the height minus the 10-pixel top, the
    // 28-pixel phrase box, an 8-pixel gap and a 10-pixel bottom margin.
    rtfMeaning->setGeometry(boxLeft, top + 28 + 8, 300, twipsToPixels(kEditorHeight) - top - 28 - 8 - 10);
    // Centres the label vertically on the phrase box, with its right edge 4 pixels left of the
    // box.
    lblOne->move(boxLeft - lblOne->width() - 4, rtfPhrase->y() + (rtfPhrase->height() - lblOne->height()) / 2);
    lblOne2->move(boxLeft - lblOne2->width() - 4, rtfMeaning->y() + 6);

    for (SkinButton *button : {saveButton(), cancelButton()}) {
        button->caption()->setFont(QFont(QStringLiteral("宋体"), 10));
        // A press on either button is passed on as the same buttonPressed signal.
        connect(button, &SkinButton::pressed, this, &PhraseEditor::buttonPressed);
    }

    // The particle list is data the window carries; the particle test reads the list.
    lstPrep = new QListWidget(this);
    lstPrep->setObjectName(QStringLiteral("lstPrep"));
    for (const char *particle : kParticles)
        lstPrep->addItem(QString::fromLatin1(particle));
    // Never shown; particles() reads its items.
    lstPrep->hide();
}

QString PhraseEditor::phrase() const
{
    return rtfPhrase->Text();
}

QString PhraseEditor::explanation() const
{
    return rtfMeaning->Text();
}

void PhraseEditor::setEntry(const QString &phrase, const QString &explanation)
{
    rtfPhrase->setText(phrase);
    rtfMeaning->setText(explanation);
}

void PhraseEditor::clear()
{
    // Empties both boxes through setEntry().
    setEntry(QString(), QString());
}

void PhraseEditor::startTyping()
{
    rtfPhrase->setFocus();
    // The focus is set before the signal, so listeners receive the box that already has focus.
    Q_EMIT typingStarted(rtfPhrase);
}

QStringList PhraseEditor::fieldValues() const
{
    return {rtfPhrase->Text(), rtfMeaning->Text()};
}

void PhraseEditor::setCollection(PhraseTable table)
{
    if (table == PhraseTable::Collection) {
        fraAddAB->hide();
        return;
    }
    fraAddAB->show();
    chkAddA->setChecked(true);
    chkAddB->setChecked(true);
    // Only the checkbox for the other group can be toggled: saving to GroupA enables chkAddB, and
    // saving to GroupB enables chkAddA. The disabled one stays checked.
    chkAddA->setEnabled(table == PhraseTable::GroupB);
    chkAddB->setEnabled(table == PhraseTable::GroupA);
}

bool PhraseEditor::alsoAddToOther(PhraseTable group) const
{
    // GroupA reads chkAddB and any other table reads chkAddA. A partly checked box also counts as
    // yes.
    return (group == PhraseTable::GroupA ? chkAddB : chkAddA)->checkState() != Qt::Unchecked;
}

QStringList PhraseEditor::particles() const
{
    QStringList items;
    items.reserve(lstPrep->count());
    for (int i = 0; i < lstPrep->count(); ++i)
        items.append(lstPrep->item(i)->text());
    return items;
}

void PhraseEditor::fitWidth(int width)
{
    resize(width, height());
    SkinButton *save = saveButton();
    // Puts the save button's right edge kButtonRight twips in from the frame's right edge.
    const int buttonLeft = this->width() - save->width() - twipsToPixels(kButtonRight);
    save->move(buttonLeft, 14);
    // Cancel goes under Save, with the same 14-pixel gap as above Save.
    cancelButton()->move(buttonLeft, 14 + save->height() + 14);
    // The boxes end kButtonRight twips before the buttons and are never narrower than 40 pixels.
    // For example, buttonLeft 500, box x 150 and a 20-pixel margin give 330.
    const int boxWidth = qMax(40, buttonLeft - rtfMeaning->x() - twipsToPixels(kButtonRight));
    rtfMeaning->resize(boxWidth, rtfMeaning->height());
    rtfPhrase->resize(boxWidth, rtfPhrase->height());
}

void PhraseEditor::setFaces(const QPixmap &normal, const QPixmap &down)
{
    for (SkinButton *button : {saveButton(), cancelButton()}) {
        button->setFaces(normal, down);
        // The buttons take the normal face's size, so fitWidth() must run after this to place them
        // by their new width.
        button->resize(normal.size());
    }
}

void PhraseEditor::setColours(const QColor &fore, const QColor &down, const QColor &disabled)
{
    for (SkinButton *button : {saveButton(), cancelButton()})
        button->setColours(fore, down, disabled);
}

bool PhraseEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == rtfMeaning) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter saves; the key still reaches the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Q_EMIT saveRequested();
    }
    // The base filter still gets the event, and its answer decides whether the key is consumed.
    return EditorCard::eventFilter(watched, event);
}
