#include "vocabulary/vocabularyeditor.h"

#include "core/onelinebox.h"
#include "core/skinbutton.h"
#include "vocabulary/phoneticpalette.h"
#include "vocabulary/vocabularyfont.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Pixels.
constexpr int kMargin = 12;
constexpr int kMaxWidth = 760;
constexpr int kButtonGap = 8;

EditorCard::Parts editorParts()
{
    EditorCard::Parts parts;
    parts.buttons = EditorCard::ButtonNames{QStringLiteral("picSoundSave"), QStringLiteral("lblSoundSave"),
                                            QStringLiteral("picSoundCancel"), QStringLiteral("lblSoundCancel")};
    parts.arranged = false;
    return parts;
}

} // namespace

VocabularyEditor::VocabularyEditor(QWidget *frame)
    : EditorCard(frame, QStringLiteral("editorBody"), editorParts())
{
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(vocabularyFont());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto box = [this](const QString &name) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setFont(vocabularyFont(11));
        b->setMinimumWidth(60);
        b->installEventFilter(this);
        OneLineBox::keep(b);
        return b;
    };
    txtEdition = box(QStringLiteral("txtEdition"));
    txtUnit = box(QStringLiteral("txtUnit"));
    txtWord = box(QStringLiteral("txtWord"));
    txtSound = box(QStringLiteral("txtSound"));
    txtMeaning = box(QStringLiteral("txtMeaning"));
    // The transcription is typed in the phonetic font's codes and shown as IPA from the
    // start, whether or not a grade has been listed.
    QFont phonetic(VocabularyRules::phoneticFamily());
    phonetic.setPointSizeF(14.25);
    txtSound->setFont(phonetic);
    txtEdition->setText(VocabularyRules::defaultEdition());

    chkLevel = new QCheckBox(QStringLiteral("二级词汇"), this);
    chkLevel->setObjectName(QStringLiteral("chkLevel"));
    chkSignal = new QCheckBox(QStringLiteral("标注：△"), this);
    chkSignal->setObjectName(QStringLiteral("chkSignal"));
    for (QCheckBox *chk : {chkLevel, chkSignal})
        chk->setFont(vocabularyFont());

    phoneticPalette = new PhoneticPalette(this);
    phoneticPalette->setTarget(txtSound);

    for (SkinButton *button : {saveButton(), cancelButton()}) {
        button->setScaledContents(true);
        button->caption()->setFont(vocabularyFont());
    }
    QFont titleFont = vocabularyFont(10.5);
    titleFont.setBold(true);
    title()->setFont(titleFont);

    // Title and buttons share the top line and the palette has the full width below the
    // fields, so the editor stays whole over the grid of the smallest window.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin - 4, kMargin, kMargin - 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->addWidget(title(), 0, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    buttons->addWidget(saveButton());
    buttons->addWidget(cancelButton());
    grid->addLayout(buttons, 0, 3);
    grid->addWidget(label(QStringLiteral("版本：")), 1, 0);
    grid->addWidget(txtEdition, 1, 1);
    grid->addWidget(label(QStringLiteral("单元：")), 1, 2);
    grid->addWidget(txtUnit, 1, 3);
    grid->addWidget(label(QStringLiteral("单词：")), 2, 0);
    grid->addWidget(txtWord, 2, 1);
    auto *checks = new QHBoxLayout;
    checks->setSpacing(10);
    checks->addWidget(chkLevel);
    checks->addWidget(chkSignal);
    checks->addStretch(1);
    grid->addLayout(checks, 2, 2, 1, 2);
    grid->addWidget(label(QStringLiteral("单词读音：")), 3, 0);
    auto *sound = new QHBoxLayout;
    sound->setSpacing(4);
    auto slash = [this] {
        auto *l = new QLabel(QStringLiteral("/"), this);
        l->setFont(vocabularyFont(12));
        return l;
    };
    sound->addWidget(slash());
    sound->addWidget(txtSound, 1);
    sound->addWidget(slash());
    grid->addLayout(sound, 3, 1);
    grid->addWidget(label(QStringLiteral("意思：")), 4, 0);
    grid->addWidget(txtMeaning, 4, 1, 1, 3);
    grid->addWidget(phoneticPalette, 5, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    QWidget::setTabOrder(txtEdition, txtUnit);
    QWidget::setTabOrder(txtUnit, txtWord);
    QWidget::setTabOrder(txtWord, chkLevel);
    QWidget::setTabOrder(chkLevel, chkSignal);
    QWidget::setTabOrder(chkSignal, txtSound);
    QWidget::setTabOrder(txtSound, txtMeaning);
}

VocabularyDraft VocabularyEditor::draft() const
{
    VocabularyDraft draft;
    draft.edition = txtEdition->text();
    draft.unit = txtUnit->text();
    draft.word = txtWord->text();
    draft.sound = txtSound->text();
    draft.meaning = txtMeaning->text();
    draft.secondLevel = chkLevel->isChecked();
    draft.marked = chkSignal->isChecked();
    return draft;
}

void VocabularyEditor::setDraft(const VocabularyDraft &draft)
{
    txtEdition->setText(draft.edition);
    txtUnit->setText(draft.unit);
    txtWord->setText(draft.word);
    txtSound->setText(draft.sound);
    txtMeaning->setText(draft.meaning);
    chkLevel->setChecked(draft.secondLevel);
    chkSignal->setChecked(draft.marked);
}

QStringList VocabularyEditor::fieldValues() const
{
    const VocabularyDraft d = draft();
    return {d.edition, d.unit, d.word, d.sound, d.meaning, QString::number(d.secondLevel), QString::number(d.marked)};
}

void VocabularyEditor::focusWord()
{
    txtWord->setFocus(Qt::OtherFocusReason);
    Q_EMIT boxEntered(txtWord, false);
}

ClickLabel *VocabularyEditor::lblSound(int index) const
{
    return phoneticPalette->lblSound(index);
}

void VocabularyEditor::fitFrame()
{
    const QWidget *frame = parentWidget();
    const int room = frame->width() - 2 * kMargin;
    const int paletteRoom = qMin(room, kMaxWidth) - 2 * kMargin;
    phoneticPalette->arrange(qMin(paletteRoom, phoneticPalette->naturalWidth()));
    layout()->activate();
    const int width = qMax(qMin(room, kMaxWidth), minimumSizeHint().width());
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Closer to the top where the window is low.
    const int top = qBound(0, (frame->height() - height) / 2, kMargin);
    setGeometry(kMargin, top, width, height);
}

bool VocabularyEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        const QEvent::Type type = event->type();
        // The clipboard commands act on the editor box last pressed or entered.
        if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
            Q_EMIT boxEntered(box, type == QEvent::MouseButtonPress);
        } else if (type == QEvent::KeyPress && box == txtMeaning) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT saveRequested();
                return true;
            }
        }
    }
    return EditorCard::eventFilter(watched, event);
}
