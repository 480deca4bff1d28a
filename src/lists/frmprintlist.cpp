/*
 * Builds the print options dialog from a starting ListSheet and reads the teacher's choices back
 * into a copy of it. The two kind radios and the two blank radios sit in separate button groups,
 * so each pair excludes only its own partner. The blank choices and the answers box apply only to
 * a dictation sheet and are enabled just while 默写单 is checked. 打印预览… and 保存为 PDF… only emit
 * signals and leave the printing to the owner.
 */
#include "lists/frmprintlist.h"

#include "core/dialogframe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The window title follows the starting kind; updateState() later changes only the caption label
// when the kind is switched.
FrmPrintList::FrmPrintList(QWidget *owner, const ListSheet &sheet)
    : ListDialog(owner, QStringLiteral("frmPrintList"),
                 sheet.kind == ListSheet::Kind::List ? QStringLiteral("打印词汇表") : QStringLiteral("打印默写单"),
                 QSize(440, 260))
    , m_sheet(sheet)
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lblWhat = DialogFrame::plainLabel(c, QStringLiteral("lblWhat"),
                                      QStringLiteral("打印内容：%1").arg(ListPrinter::subtitle(sheet)));
    lblWhat->setWordWrap(true);
    layout->addWidget(lblWhat);

    auto *kindBox = new QGroupBox(QStringLiteral("样式"), c);
    auto *kindLayout = new QVBoxLayout(kindBox);
    kindLayout->setSpacing(4);
    optList = new QRadioButton(QStringLiteral("词汇表（单词、音标、意思）"), kindBox);
    optList->setObjectName(QStringLiteral("optList"));
    optDictation = new QRadioButton(QStringLiteral("默写单"), kindBox);
    optDictation->setObjectName(QStringLiteral("optDictation"));
    // Owned by the dialog; without the two groups all four radios share kindBox and would exclude
    // one another.
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(optList);
    kinds->addButton(optDictation);
    kindLayout->addWidget(optList);
    kindLayout->addWidget(optDictation);

    auto *blanks = new QButtonGroup(this);
    optBlankWord = new QRadioButton(QStringLiteral("看意思写单词"), kindBox);
    optBlankWord->setObjectName(QStringLiteral("optBlankWord"));
    optBlankMeaning = new QRadioButton(QStringLiteral("看单词写意思"), kindBox);
    optBlankMeaning->setObjectName(QStringLiteral("optBlankMeaning"));
    blanks->addButton(optBlankWord);
    blanks->addButton(optBlankMeaning);
    chkAnswers = new QCheckBox(QStringLiteral("附答案页"), kindBox);
    chkAnswers->setObjectName(QStringLiteral("chkAnswers"));
    // Indented 24 px under the kind radios to show these options belong to 默写单.
    auto *dictation = new QHBoxLayout;
    dictation->setContentsMargins(24, 0, 0, 0);
    dictation->addWidget(optBlankWord);
    dictation->addWidget(optBlankMeaning);
    dictation->addWidget(chkAnswers);
    dictation->addStretch(1);
    kindLayout->addLayout(dictation);
    layout->addWidget(kindBox);
    layout->addStretch(1);

    (sheet.kind == ListSheet::Kind::List ? optList : optDictation)->setChecked(true);
    (sheet.blank == ListSheet::Blank::Word ? optBlankWord : optBlankMeaning)->setChecked(true);
    chkAnswers->setChecked(sheet.answers);
    // Only optDictation is connected: in an exclusive pair, checking either radio toggles
    // optDictation, so this one connection catches both directions.
    connect(optDictation, &QRadioButton::toggled, this, [this] { updateState(); });

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    cmdPreview = makeButton(QStringLiteral("cmdPreview"), QStringLiteral("打印预览…"));
    cmdPreview->setDefault(true);
    connect(cmdPreview, &QPushButton::clicked, this, &FrmPrintList::previewRequested);
    cmdPdf = makeButton(QStringLiteral("cmdPdf"), QStringLiteral("保存为 PDF…"));
    connect(cmdPdf, &QPushButton::clicked, this, &FrmPrintList::pdfRequested);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(cmdPreview);
    row->addWidget(cmdPdf);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    // Run once so the enabled state and caption match the starting kind before the dialog shows.
    updateState();
    // Runs after every control exists, since reskin() restyles the content's push buttons and
    // places the content area.
    reskin();
}

ListSheet FrmPrintList::sheet() const
{
    // Starting from the stored sheet keeps its words, grade and scope; only the three choices the
    // dialog shows are overwritten.
    ListSheet s = m_sheet;
    s.kind = optDictation->isChecked() ? ListSheet::Kind::Dictation : ListSheet::Kind::List;
    // Blank and answers are stored even when 词汇表 is chosen; the printer's list layout and title
    // ignore both.
    s.blank = optBlankMeaning->isChecked() ? ListSheet::Blank::Meaning : ListSheet::Blank::Word;
    s.answers = chkAnswers->isChecked();
    return s;
}

void FrmPrintList::updateState()
{
    const bool dictation = optDictation->isChecked();
    optBlankWord->setEnabled(dictation);
    optBlankMeaning->setEnabled(dictation);
    chkAnswers->setEnabled(dictation);
    lblTitle->setText(dictation ? QStringLiteral("打印默写单") : QStringLiteral("打印词汇表"));
    // The two captions differ in width, so the label is resized to fit the new text.
    lblTitle->adjustSize();
}
