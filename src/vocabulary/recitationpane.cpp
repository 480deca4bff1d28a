/*
 * Builds the hidden recitation options card and turns its controls into a Choice when asked. The
 * constructor lays out two unit boxes, a multi-unit check, an editable seconds box, a colour
 * swatch, a read-aloud check and Start and Cancel, all in one grid on the inner card m_body. Start
 * and Cancel only emit signals, so the owner calls choice() to read and check the options.
 * setUnitNumbers fills both unit boxes with signals blocked, cmbUnit_Change keeps the last unit
 * from falling below the first, and reset restores the frequency and re-checks what speech can do.
 * One static chooser can replace the colour dialog for every pane.
 */
#include "vocabulary/recitationpane.h"

#include "core/clicklabel.h"
#include "core/confirmcodes.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "data/vocabularyrules.h"
#include "speech/speechengine.h"
#include "vocabulary/vocabularyfont.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// Pixels.
constexpr int kMargin = 12;
// Space between the Start and Cancel buttons.
constexpr int kButtonGap = 16;

// Seconds a word stays on the bar: what the frequency box offers, and the most the
// timer is asked for.
constexpr int kLongestFrequency = 65;

// A function-local static, so every pane shares one chooser; while it is empty, lblColor_Click
// falls back to QColorDialog.
RecitationPane::ColourChooser &colourChooser()
{
    static RecitationPane::ColourChooser chooser;
    return chooser;
}

// Plain text, so a caption is never read as rich text, and the shared vocabulary font, which the
// title then overrides.
QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(vocabularyFont());
    return l;
}

} // namespace

// Takes effect for every pane, including ones already built; an empty function brings back the Qt
// dialog.
void RecitationPane::setColourChooser(ColourChooser chooser)
{
    colourChooser() = std::move(chooser);
}

RecitationPane::RecitationPane(QWidget *parent, const QString &grade)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("picMemory"));
    DesignLook::fillBackground(this, DesignLook::backColour());
    // The owner shows the pane; it starts hidden.
    hide();

    // The card that fitPane places and sizes; every control below is a child of it.
    m_body = new QFrame(this);
    m_body->setObjectName(QStringLiteral("memoryBody"));
    m_body->setStyleSheet(
        QStringLiteral("#memoryBody { background: #ffffff; border: 1px solid #d5dae0; border-radius: 6px; }"));

    auto *title = label(QStringLiteral("背单词"), m_body);
    QFont titleFont = vocabularyFont(10.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *hint = label(QStringLiteral("单词和意思在屏幕底部逐个浮现，双击浮动文字即可退出。"), m_body);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5a6776;"));

    fraUnits = new QGroupBox(grade, m_body);
    fraUnits->setObjectName(QStringLiteral("fraUnits"));
    fraUnits->setFont(vocabularyFont());
    cmbUnit1 = new QComboBox(fraUnits);
    cmbUnit1->setObjectName(QStringLiteral("cmbUnit1"));
    cmbUnit2 = new QComboBox(fraUnits);
    cmbUnit2->setObjectName(QStringLiteral("cmbUnit2"));
    for (QComboBox *box : {cmbUnit1, cmbUnit2}) {
        box->setFont(vocabularyFont());
        box->setMinimumContentsLength(3);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Both boxes go through cmbUnit_Change, so a change in either one re-checks the order of
        // the two units.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { cmbUnit_Change(); });
    }
    // Only editable while chkUnits is ticked; chkUnits_Click keeps the two in step.
    cmbUnit2->setEnabled(false);
    auto *units = new QHBoxLayout(fraUnits);
    units->setContentsMargins(10, 6, 10, 8);
    units->setSpacing(6);
    units->addWidget(label(QStringLiteral("Unit"), fraUnits));
    units->addWidget(cmbUnit1);
    units->addWidget(label(QStringLiteral("→"), fraUnits));
    units->addWidget(label(QStringLiteral("Unit"), fraUnits));
    units->addWidget(cmbUnit2);
    units->addStretch(1);

    chkUnits = new QCheckBox(QStringLiteral("多个单元显示"), m_body);
    chkUnits->setObjectName(QStringLiteral("chkUnits"));
    chkUnits->setFont(vocabularyFont());
    connect(chkUnits, &QCheckBox::toggled, this, [this] { chkUnits_Click(); });

    cmbTime = new QComboBox(m_body);
    cmbTime->setObjectName(QStringLiteral("cmbTime"));
    cmbTime->setFont(vocabularyFont());
    // Editable with NoInsert: a typed value such as 30 is read as text by choice() but is never
    // added to the 1..10 list.
    cmbTime->setEditable(true);
    cmbTime->setInsertPolicy(QComboBox::NoInsert);
    cmbTime->setMinimumContentsLength(3);
    cmbTime->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int i = 1; i <= 10; ++i)
        cmbTime->addItem(QString::number(i));
    cmbTime->setCurrentText(QStringLiteral("3"));

    lblColor = new ClickLabel(m_body);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    lblColor->setFixedSize(48, 20);
    lblColor->setCursor(Qt::PointingHandCursor);
    lblColor->setToolTip(QStringLiteral("单击选择浮动文字的颜色"));
    connect(lblColor, &ClickLabel::Click, this, [this] { lblColor_Click(); });
    // Paints the starting colour, the red of m_swatch's initialiser.
    setSwatch(m_swatch);

    chkSpeak = new QCheckBox(QStringLiteral("朗读每个单词"), m_body);
    chkSpeak->setObjectName(QStringLiteral("chkSpeak"));
    chkSpeak->setFont(vocabularyFont());

    picStart = makeButton(QStringLiteral("picStart"), QStringLiteral("lblStart"), QStringLiteral("开始"));
    picMCancel = makeButton(QStringLiteral("picMCancel"), QStringLiteral("lblMCancel"), QStringLiteral("取消"));
    // Start and Cancel only forward their clicks; the checks happen in choice().
    connect(picStart, &SkinButton::clicked, this, &RecitationPane::startRequested);
    connect(picMCancel, &SkinButton::clicked, this, &RecitationPane::cancelRequested);

    auto *grid = new QGridLayout(m_body);
    grid->setContentsMargins(16, 12, 16, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(hint, 1, 0, 1, 4);
    grid->addWidget(fraUnits, 2, 0, 1, 4);
    grid->addWidget(chkUnits, 3, 0, 1, 4, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("显示频率："), m_body), 4, 0);
    grid->addWidget(cmbTime, 4, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("秒"), m_body), 4, 2);
    grid->addWidget(label(QStringLiteral("显示颜色："), m_body), 5, 0);
    grid->addWidget(lblColor, 5, 1, Qt::AlignLeft);
    grid->addWidget(chkSpeak, 6, 0, 1, 4, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    buttons->addWidget(picStart);
    buttons->addWidget(picMCancel);
    grid->addLayout(buttons, 7, 0, 1, 4);
    // Column 3 takes the spare width, so the label and box columns stay tight.
    grid->setColumnStretch(3, 1);
}

SkinButton *RecitationPane::makeButton(const QString &name, const QString &labelName, const QString &caption)
{
    auto *button = new SkinButton(m_body, name, labelName, caption);
    button->setScaledContents(true);
    button->caption()->setFont(vocabularyFont());
    connect(button, &SkinButton::pressed, this, &RecitationPane::pressed);
    return button;
}

void RecitationPane::setLook(const SkinLook &look)
{
    for (SkinButton *button : {picStart, picMCancel}) {
        button->setLook(look);
        // A button takes the size of the look's normal image only when there is one; otherwise it
        // keeps its layout size.
        if (!look.button3Normal.isNull())
            button->setFixedSize(look.button3Normal.size());
    }
}

void RecitationPane::fitPane()
{
    // Activated first, so the size hint reflects the current contents.
    m_body->layout()->activate();
    const QSize hint = m_body->sizeHint();
    // For a hint of 250 and a pane 500 wide, min(300, 476) gives 300; for a pane 200 wide,
    // min(300, 250) gives 250, so the card is never narrower than its hint. The next line caps it
    // at 380, even when the hint is wider.
    const int w = qMin(qMax(hint.width(), 300), qMax(hint.width(), width() - 2 * kMargin));
    m_body->setGeometry(kMargin, kMargin, qMin(w, 380), hint.height());
}

void RecitationPane::setSwatch(const QColor &colour)
{
    // The stored colour is what choice() hands out.
    m_swatch = colour;
    lblColor->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid #8795a5; border-radius: 2px;").arg(colour.name()));
}

void RecitationPane::setGrade(const QString &grade)
{
    fraUnits->setTitle(grade);
}

void RecitationPane::setUnitNumbers(const QList<int> &numbers)
{
    // Blocked, so clearing and refilling never runs cmbUnit_Change. The blockers end with the
    // function, so the final selections raise no change either.
    const QSignalBlocker block1(cmbUnit1);
    const QSignalBlocker block2(cmbUnit2);
    cmbUnit1->clear();
    cmbUnit2->clear();
    for (int n : numbers) {
        cmbUnit1->addItem(QString::number(n), n);
        cmbUnit2->addItem(QString::number(n), n);
    }
    cmbUnit1->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
    // Numbers {1,2,3} select units 1 and 2; {4} selects unit 4 in both boxes; an empty list leaves
    // both boxes with no selection.
    cmbUnit2->setCurrentIndex(numbers.isEmpty() ? -1 : qMin(1, int(numbers.size()) - 1));
}

void RecitationPane::reset()
{
    cmbTime->setCurrentText(QStringLiteral("3"));
    // Brings cmbUnit2's enabled state back in line with the check, which reset leaves as it was.
    chkUnits_Click();
    offerSpeech();
}

void RecitationPane::offerSpeech()
{
    // Asks about the audio output and a known failure only: the library starts when a
    // word is first read.
    QString reason;
    // With short-circuit evaluation, audio is queried only when the library has not failed. Both
    // calls share the reason string, and it becomes the tooltip when the check is disabled.
    const bool ready = !SpeechEngine::libraryFailed(&reason) && SpeechEngine::audioAvailable(&reason);
    chkSpeak->setEnabled(ready);
    chkSpeak->setToolTip(ready ? QStringLiteral("每个单词出现时用英式发音读出，不影响显示频率") : reason);
}

void RecitationPane::chkUnits_Click()
{
    cmbUnit2->setEnabled(chkUnits->isChecked());
}

void RecitationPane::cmbUnit_Change()
{
    // Read before the index checks; an index of -1 gives invalid data, whose toInt is 0, and the
    // next line returns on that case anyway.
    const int first = cmbUnit1->currentData().toInt();
    // Nothing to correct while either box is empty or the last unit is at or after the first;
    // equal units are allowed.
    if (cmbUnit1->currentIndex() < 0 || cmbUnit2->currentIndex() < 0 || first <= cmbUnit2->currentData().toInt())
        return;
    // The next unit after the first, or the first itself where the grade has no later one.
    int pick = cmbUnit1->currentIndex();
    // With units {1,2,3,4}, first 3 and last 2, the scan stops at 4 and picks index 3. With first
    // 4 nothing is greater, so pick stays at cmbUnit1's index, the same unit, because
    // setUnitNumbers gives both boxes the same list.
    for (int i = 0; i < cmbUnit2->count(); ++i) {
        if (cmbUnit2->itemData(i).toInt() > first) {
            pick = i;
            break;
        }
    }
    // Blocked, so the correction does not call this method again.
    const QSignalBlocker block(cmbUnit2);
    cmbUnit2->setCurrentIndex(pick);
}

void RecitationPane::lblColor_Click()
{
    QColor chosen;
    // A chooser set through setColourChooser comes before the Qt dialog.
    if (colourChooser())
        chosen = colourChooser()(window(), m_swatch);
    else
        chosen = QColorDialog::getColor(m_swatch, window(), QStringLiteral("显示颜色"));
    // A cancelled dialog keeps the colour.
    if (chosen.isValid())
        setSwatch(chosen);
}

std::optional<RecitationPane::Choice> RecitationPane::choice()
{
    bool isNumber = false;
    // Trimmed, so " 5 " counts; empty text or "2.5" fails the conversion.
    const int seconds = cmbTime->currentText().trimmed().toInt(&isNumber);
    if (!isNumber || seconds < 1 || seconds > kLongestFrequency) {
        ShowMessage(QStringLiteral("显示频率请填写 1 到 %1 之间的整数（秒）。").arg(kLongestFrequency),
                    ConfirmCode::None, MessageStyle::Exclamation, QStringLiteral("背单词"), window());
        return std::nullopt;
    }

    Choice chosen;
    // The grade is read back from the group box title that the constructor or setGrade wrote.
    chosen.table = VocabularyRules::gradeTable(fraUnits->title());
    chosen.seconds = seconds;
    chosen.colour = m_swatch;
    // A check that stays ticked while disabled, because there is no audio, is not reported as
    // speak.
    chosen.speak = chkSpeak->isEnabled() && chkSpeak->isChecked();
    if (cmbUnit1->currentIndex() >= 0) {
        const int first = cmbUnit1->currentData().toInt();
        // Without the multi-unit check, the run is the first unit alone.
        const int last =
            chkUnits->isChecked() && cmbUnit2->currentIndex() >= 0 ? cmbUnit2->currentData().toInt() : first;
        // Only the units the grade has: no number typed anywhere makes a long loop.
        for (int i = 0; i < cmbUnit1->count(); ++i) {
            const int n = cmbUnit1->itemData(i).toInt();
            // If the last unit is below the first, this matches nothing and the list stays empty.
            if (n >= first && n <= last)
                chosen.units.append(n);
        }
    }
    // When the unit boxes were never filled, units is empty but the Choice is still returned.
    return chosen;
}
