/*
 * Builds the vocabulary entry card on top of EditorCard and moves values between its boxes and a
 * VocabularyDraft. Five line boxes, two checks, a speaker button, an auto-transcription button and
 * a PhoneticPalette aimed at the transcription box share one grid. The card filters every box's
 * events: this reports which box the clipboard commands should act on, and turns Enter in the
 * meaning box into a save request. Speech uses an engine fetched through the function given to
 * setSpeech. Auto transcription stores its result in m_suggestedCodes and writes it at once or
 * asks first; putSuggestion is the step that writes and clears it. fitFrame arranges the palette
 * for the frame's width before the card measures itself.
 */
#include "vocabulary/vocabularyeditor.h"

#include "core/confirmcodes.h"
#include "core/frmmsg.h"
#include "core/onelinebox.h"
#include "core/skinbutton.h"
#include "core/waitcursor.h"
#include "speech/speechengine.h"
#include "speech/transcriptionsuggester.h"
#include "vocabulary/phoneticpalette.h"
#include "vocabulary/vocabularyfont.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Pixels.
constexpr int kMargin = 12;
// The widest the card grows, however wide the frame is.
constexpr int kMaxWidth = 760;
constexpr int kButtonGap = 8;

// The object and caption names under which EditorCard builds the Save and Cancel buttons; the
// constructor below places them in its own grid.
EditorCard::Parts editorParts()
{
    EditorCard::Parts parts;
    parts.buttons = EditorCard::ButtonNames{QStringLiteral("picSoundSave"), QStringLiteral("lblSoundSave"),
                                            QStringLiteral("picSoundCancel"), QStringLiteral("lblSoundCancel")};
    parts.arranged = false;
    return parts;
}

// The card's small buttons: flat on the white card, a thin frame like the boxes beside them.
const char *const kSmallButtonStyle =
    "QPushButton { border: 1px solid #b9c0ca; border-radius: 3px; background: #f7f8fa; padding: 1px 6px; }"
    "QPushButton:hover { background: #eaf0f7; }"
    "QPushButton:pressed { background: #dde6f0; }"
    "QPushButton:disabled { color: #a0a0a0; border-color: #d6d9de; background: #fafafa; }";

// A loudspeaker with two sound waves.
QIcon speakerIcon()
{
    // Two pixmaps, one for the Normal mode and one for the Disabled mode, so a disabled speaker
    // button is drawn in grey.
    QIcon icon;
    for (const auto &[mode, colour] :
         {std::pair{QIcon::Normal, QColor(70, 84, 104)}, std::pair{QIcon::Disabled, QColor(176, 180, 186)}}) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath body;
        body.moveTo(1.5, 6);
        body.lineTo(4.5, 6);
        body.lineTo(8.5, 2.5);
        body.lineTo(8.5, 13.5);
        body.lineTo(4.5, 10);
        body.lineTo(1.5, 10);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree; the span from -60 to +60 degrees opens the
        // waves to the right of the cone.
        p.drawArc(QRectF(6.5, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(6, 2.5, 8.5, 11), -60 * 16, 120 * 16);
        p.end();
        icon.addPixmap(pm, mode);
    }
    return icon;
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
        // Every box goes through this card's eventFilter, which sees its presses, focus changes
        // and keys.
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
    // This replaces the vocabularyFont(11) that box() gave the transcription box.
    phonetic.setPointSizeF(14.25);
    txtSound->setFont(phonetic);
    txtEdition->setText(VocabularyRules::defaultEdition());

    chkLevel = new QCheckBox(QStringLiteral("二级词汇"), this);
    chkLevel->setObjectName(QStringLiteral("chkLevel"));
    chkSignal = new QCheckBox(QStringLiteral("标注：△"), this);
    chkSignal->setObjectName(QStringLiteral("chkSignal"));
    for (QCheckBox *chk : {chkLevel, chkSignal})
        chk->setFont(vocabularyFont());

    cmdSpeakWord = new QPushButton(this);
    cmdSpeakWord->setObjectName(QStringLiteral("cmdSpeakWord"));
    cmdSpeakWord->setIcon(speakerIcon());
    cmdSpeakWord->setToolTip(QStringLiteral("朗读"));
    cmdAutoSound = new QPushButton(QStringLiteral("自动注音"), this);
    cmdAutoSound->setObjectName(QStringLiteral("cmdAutoSound"));
    cmdAutoSound->setFont(vocabularyFont());
    cmdAutoSound->setToolTip(QStringLiteral("按单词填入英式音标，可再修改"));
    for (QPushButton *button : {cmdSpeakWord, cmdAutoSound}) {
        button->setStyleSheet(QString::fromLatin1(kSmallButtonStyle));
        button->setCursor(Qt::PointingHandCursor);
        // The caret stays in the box the teacher is typing in.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(cmdSpeakWord, &QPushButton::clicked, this, &VocabularyEditor::speakWord);
    connect(cmdAutoSound, &QPushButton::clicked, this, &VocabularyEditor::suggestSound);

    // The palette's clicks insert into txtSound.
    phoneticPalette = new PhoneticPalette(this);
    phoneticPalette->setTarget(txtSound);

    // The Save and Cancel buttons come from EditorCard; only their scaling and caption font are
    // set here.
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
    auto *word = new QHBoxLayout;
    word->setSpacing(4);
    word->addWidget(txtWord, 1);
    word->addWidget(cmdSpeakWord);
    grid->addLayout(word, 2, 1);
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
    sound->addWidget(cmdAutoSound);
    grid->addLayout(sound, 3, 1);
    grid->addWidget(label(QStringLiteral("意思：")), 4, 0);
    grid->addWidget(txtMeaning, 4, 1, 1, 3);
    // Aligned top-left across all four columns, so the size that arrange gives the palette is not
    // stretched.
    grid->addWidget(phoneticPalette, 5, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    // The speaker and auto buttons have NoFocus, so Tab moves only through the boxes and checks,
    // ending at the meaning box.
    QWidget::setTabOrder(txtEdition, txtUnit);
    QWidget::setTabOrder(txtUnit, txtWord);
    QWidget::setTabOrder(txtWord, chkLevel);
    QWidget::setTabOrder(chkLevel, chkSignal);
    QWidget::setTabOrder(chkSignal, txtSound);
    QWidget::setTabOrder(txtSound, txtMeaning);
}

VocabularyDraft VocabularyEditor::draft() const
{
    // The texts are taken as typed, without trimming.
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
    // The order is fixed: the five texts, then the two checks as "0" or "1".
    return {d.edition, d.unit, d.word, d.sound, d.meaning, QString::number(d.secondLevel), QString::number(d.marked)};
}

void VocabularyEditor::focusWord()
{
    txtWord->setFocus(Qt::OtherFocusReason);
    // pressed is false, so the word box becomes the target without closing the menus.
    Q_EMIT boxEntered(txtWord, false);
}

ClickLabel *VocabularyEditor::lblSound(int index) const
{
    return phoneticPalette->lblSound(index);
}

// Speaking needs both working voice data and audio output, while auto transcription needs only the
// library. In each tooltip a library failure comes before a missing output.
void VocabularyEditor::refreshSpeechButtons()
{
    QString noData;
    const bool failed = SpeechEngine::libraryFailed(&noData);
    QString noAudio;
    const bool audio = SpeechEngine::audioAvailable(&noAudio);
    cmdSpeakWord->setEnabled(audio && !failed);
    cmdSpeakWord->setToolTip(failed ? noData : audio ? QStringLiteral("朗读") : noAudio);
    cmdAutoSound->setEnabled(!failed);
    cmdAutoSound->setToolTip(failed ? noData : QStringLiteral("按单词填入英式音标，可再修改"));
}

void VocabularyEditor::speakWord()
{
    const QString word = txtWord->text().trimmed();
    // Does nothing when no engine function was given; the function itself may also return nullptr.
    if (word.isEmpty() || !m_engine)
        return;
    if (SpeechEngine *engine = m_engine())
        engine->speak(word);
}

void VocabularyEditor::suggestSound()
{
    const QString word = txtWord->text().trimmed();
    // Without a word, the teacher gets a message and the engine is never fetched.
    if (word.isEmpty()) {
        ShowMessage(QStringLiteral("请先输入单词！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("自动注音"), window());
        return;
    }
    SpeechEngine *engine = m_engine ? m_engine() : nullptr;
    if (!engine)
        return;
    TranscriptionSuggester::Suggestion suggestion;
    {
        // A word takes milliseconds; the first one starts the library.
        WaitCursor wait;
        // The braces end the wait cursor before any message box opens.
        suggestion = TranscriptionSuggester::suggest(*engine, word);
    }
    if (!suggestion.isValid()) {
        // Reads the engine state again, so the buttons follow whatever this attempt left.
        refreshSpeechButtons();
        const QString why = suggestion.error.isEmpty() ? QStringLiteral("未能得到这个单词的音标") : suggestion.error;
        ShowMessage(why, ConfirmCode::None, MessageStyle::Exclamation, QStringLiteral("自动注音"), window());
        return;
    }
    // Kept until putSuggestion uses it; after a cancelled question it waits until the next
    // suggestion overwrites it.
    m_suggestedCodes = suggestion.codes;
    const QString typed = txtSound->text().trimmed();
    // An empty box, or one that already holds the same codes, is filled without asking.
    if (typed.isEmpty() || typed == suggestion.codes) {
        putSuggestion();
        return;
    }
    // What the teacher typed goes only when they say so.
    ShowMessage(QStringLiteral("单词读音中已有音标，要用自动注音的结果替换吗？"), ConfirmCode::AutoSound,
                MessageStyle::QuestionOkCancel, QStringLiteral("自动注音"), window());
}

void VocabularyEditor::putSuggestion()
{
    // Does nothing when no suggestion is waiting, for example after it has already been put.
    if (m_suggestedCodes.isEmpty())
        return;
    txtSound->setText(m_suggestedCodes);
    m_suggestedCodes.clear();
    // The caret goes to the transcription box so the result can be corrected.
    txtSound->setFocus(Qt::OtherFocusReason);
}

void VocabularyEditor::fitFrame()
{
    const QWidget *frame = parentWidget();
    // For a frame 900 wide: room is 876, the palette gets min(760, 876) - 24 = 736 or its natural
    // width if smaller, and the card is 760 wide. For a frame 500 wide: room is 476, the palette
    // gets 452, and the card is 476 wide unless its minimum hint is larger.
    const int room = frame->width() - 2 * kMargin;
    const int paletteRoom = qMin(room, kMaxWidth) - 2 * kMargin;
    phoneticPalette->arrange(qMin(paletteRoom, phoneticPalette->naturalWidth()));
    // Activated after arranging, so the hints below include the palette's new shape.
    layout()->activate();
    const int width = qMax(qMin(room, kMaxWidth), minimumSizeHint().width());
    // heightForWidth gives -1 where the layout has no height-for-width, and then the size hint's
    // height is used.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Closer to the top where the window is low.
    const int top = qBound(0, (frame->height() - height) / 2, kMargin);
    setGeometry(kMargin, top, width, height);
}

bool VocabularyEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only line boxes are handled here; other objects pass straight to EditorCard.
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        const QEvent::Type type = event->type();
        // The clipboard commands act on the editor box last pressed or entered.
        if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
            // The event is not consumed, so the box still takes the press or the focus.
            Q_EMIT boxEntered(box, type == QEvent::MouseButtonPress);
        } else if (type == QEvent::KeyPress && box == txtMeaning) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT saveRequested();
                // Consumed, so the meaning box does not also handle the Enter.
                return true;
            }
        }
    }
    return EditorCard::eventFilter(watched, event);
}
