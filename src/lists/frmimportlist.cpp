/*
 * Imports a CSV or TSV word list into a grade's vocabulary table. openFile reads and decodes the
 * file, detects the separator, parses it into records and keeps them with their widest row.
 * proposeColumns then fills the field combos from a guess, rebuilds the preview and calls
 * updateState. updateState is the hub every change passes through: it reads the chosen columns,
 * places or drops suggested transcriptions, refreshes the rows to check, the samples, the preview
 * and the hint, and enables Import. At import, recordsToImport and columnsToImport must be used
 * together, since suggestions add a first column and shift every other one by one.
 */
#include "lists/frmimportlist.h"

#include "core/backgroundtask.h"
#include "core/dialogframe.h"
#include "core/frmmsg.h"
#include "data/casefold.h"
#include "data/schema.h"
#include "speech/speechengine.h"
#include "speech/transcriptionsuggester.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Field = VocabularyColumns::Field;

// A file bigger than this is no word list.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
// Values shown beside each field.
constexpr int kSampleValues = 3;

// Used for warning labels, the title of the rows-to-check tab and the hint whenever it carries a
// warning.
const QColor kWarningText(170, 50, 30);
// Background of preview rows whose line is among the rows to check.
const QColor kProblemRow(253, 228, 220);
// A suggested transcription stands apart from what the file brings.
const QColor kSuggestedText(28, 96, 168);
// Given only to suggested cells that have no other background. showSuggestions compares against
// this colour to find and remove its own tint.
const QColor kSuggestedCell(232, 241, 251);
// The preview cell's own text, kept while a suggestion is shown in its place.
constexpr int kFileTextRole = Qt::UserRole + 1;

// A transcription as the program's own word lists write it.
QString slashed(const QString &ipa)
{
    // For example "ˈæpl" becomes "/ˈæpl/". Both the preview and the imported cell use this form.
    return QLatin1Char('/') + ipa + QLatin1Char('/');
}

// Any character other than a tab or a semicolon is named as a comma.
QString separatorName(QChar c)
{
    if (c == QLatin1Char('\t'))
        return QStringLiteral("制表符");
    if (c == QLatin1Char(';'))
        return QStringLiteral("分号");
    return QStringLiteral("逗号");
}

// The dialog takes more room for the preview where the screen has it, and still fits on
// an 800×600 screen.
QSize dialogSize(const QWidget *owner)
{
    // Uses the primary screen when there is no owner, and an 800×600 area when no screen is found
    // at all.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Each side is the available size less 16, clamped. A 1366×768 area gives 820×660. An 800×600
    // area gives 784×584.
    return {qBound(640, area.width() - 16, 820), qBound(520, area.height() - 16, 660)};
}

// Empty cells of these fields are expected (most words are neither second-level nor
// marked), so a mostly empty column is no slip.
bool mostlyEmptyIsNormal(Field field)
{
    // Only these two fields are exempt from showSamples' more-than-half-empty warning.
    return field == Field::Level || field == Field::Mark;
}

// A one-line label that shortens its text with "…" instead of cutting it off; the whole
// text stays its text().
class ElidedLabel final : public QLabel
{
public:
    // An Ignored horizontal policy lets layouts make the label narrower than its text, and
    // paintEvent then elides it.
    ElidedLabel(QWidget *parent, const QString &name, Qt::TextElideMode mode)
        : QLabel(parent)
        , m_mode(mode)
    {
        setObjectName(name);
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // A zero minimum width keeps a long path from widening the dialog; the height is kept so one
    // line still fits.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Paints the text itself instead of through QLabel. Line breaks become spaces so a multi-line
    // cell shows on one line, and the result is elided to the contents width.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        QString line = text();
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The alignment set on the QLabel is still honoured.
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(line, m_mode, area.width()));
    }

private:
    Qt::TextElideMode m_mode;
};

} // namespace

// Builds the rows from top to bottom: file, file info, preview tabs, field mapping, target, then
// buttons. It ends by filling the widgets for the no-file state.
FrmImportList::FrmImportList(QWidget *owner)
    : ListDialog(owner, QStringLiteral("frmImportList"), QStringLiteral("导入词汇表"), dialogSize(owner))
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *fileRow = new QHBoxLayout;
    lblFile = new ElidedLabel(c, QStringLiteral("lblFile"), Qt::ElideMiddle);
    lblFile->setText(QStringLiteral("尚未选择文件"));
    cmdBrowse = makeButton(QStringLiteral("cmdBrowse"), QStringLiteral("选择文件…"));
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmImportList::browseRequested);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(cmdBrowse);
    layout->addLayout(fileRow);

    auto *infoRow = new QHBoxLayout;
    infoRow->setSpacing(14);
    lblEncoding = new ElidedLabel(c, QStringLiteral("lblEncoding"), Qt::ElideRight);
    DialogFrame::setTextColour(lblEncoding, QColor(90, 80, 70));
    chkHeader = new QCheckBox(QStringLiteral("首行是标题"), c);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    // The header choice changes both the column guess and whether the first record is data, so the
    // whole proposal is redone.
    connect(chkHeader, &QCheckBox::toggled, this, &FrmImportList::proposeColumns);
    chkLineBreaks = new QCheckBox(QStringLiteral("意思中的 \\n 读作换行"), c);
    chkLineBreaks->setObjectName(QStringLiteral("chkLineBreaks"));
    chkLineBreaks->setToolTip(QStringLiteral("词典类文件常把换行写成 \\n 两个字符。"));
    // Stays hidden until fillPreview finds a literal backslash-n in the data.
    chkLineBreaks->setVisible(false);
    // Connected to clicked rather than toggled, so only the user's clicks mark the choice as
    // touched. After that, updateState stops setting the box on its own.
    connect(chkLineBreaks, &QCheckBox::clicked, this, [this] {
        m_lineBreaksTouched = true;
        updateState();
    });
    chkAutoSound = new QCheckBox(QStringLiteral("为没有音标的行自动注音"), c);
    chkAutoSound->setObjectName(QStringLiteral("chkAutoSound"));
    // chkAutoSound_Click ignores a toggle that arrives while a suggestion run is in progress.
    connect(chkAutoSound, &QCheckBox::toggled, this, &FrmImportList::chkAutoSound_Click);
    // Sets the box's enabled state and tooltip before any file is loaded.
    offerSuggestions();
    infoRow->addWidget(lblEncoding, 1);
    infoRow->addWidget(chkAutoSound);
    infoRow->addWidget(chkLineBreaks);
    infoRow->addWidget(chkHeader);
    layout->addLayout(infoRow);

    tabPreview = new QTabWidget(c);
    tabPreview->setObjectName(QStringLiteral("tabPreview"));
    tabPreview->setDocumentMode(true);
    grdPreview = new QTableWidget(tabPreview);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setSelectionMode(QAbstractItemView::NoSelection);
    // Row height is the font height plus 8 px.
    grdPreview->verticalHeader()->setDefaultSectionSize(grdPreview->fontMetrics().height() + 8);
    grdPreview->horizontalHeader()->setDefaultSectionSize(120);
    grdPreview->setWordWrap(false);
    grdPreview->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid #d8cbbb; background: white;"
                                             " gridline-color: #ece4d8; }"
                                             "QHeaderView::section { background: #f3ebe0; border: none;"
                                             " border-right: 1px solid #e2d6c6; border-bottom: 1px solid #d8cbbb;"
                                             " padding: 3px 6px; color: #4a3c2e; }"));
    tabPreview->addTab(grdPreview, QStringLiteral("文件内容"));
    auto *problemPage = new QWidget(tabPreview);
    problemPage->setObjectName(QStringLiteral("pageProblems"));
    auto *problemLayout = new QVBoxLayout(problemPage);
    problemLayout->setContentsMargins(0, 4, 0, 0);
    problemLayout->setSpacing(4);
    lblProblems = DialogFrame::plainLabel(
        problemPage, QStringLiteral("lblProblems"),
        QStringLiteral("这些行的单元格数与标题不符，或音标列中有中文，各项可能错位。默认不导入；勾选的行也会导入。"));
    lblProblems->setWordWrap(true);
    DialogFrame::setTextColour(lblProblems, kWarningText);
    lstProblems = new QListWidget(problemPage);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #d8cbbb; background: white; }"));
    connect(lstProblems, &QListWidget::itemChanged, this, [this] { updateState(); });
    problemLayout->addWidget(lblProblems);
    problemLayout->addWidget(lstProblems, 1);
    // The rows-to-check tab is index 1. It starts hidden, and fillProblems gives it a title with a
    // count and shows it when there are rows.
    tabPreview->addTab(problemPage, QString());
    tabPreview->setTabVisible(1, false);
    tabPreview->tabBar()->setTabTextColor(1, kWarningText);
    layout->addWidget(tabPreview, 1);

    auto *mapBox = new QGroupBox(QStringLiteral("各列对应（右边是该项将导入的前几个值）"), c);
    mapBox->setObjectName(QStringLiteral("fraColumns"));
    auto *map = new QGridLayout(mapBox);
    map->setContentsMargins(8, 4, 8, 6);
    map->setHorizontalSpacing(6);
    map->setVerticalSpacing(3);
    // The order of fields() fixes index i for cmbField and lblSample. columns(), fillFieldChoices
    // and showSamples rely on that same order.
    const QList<Field> fields = VocabularyColumns::fields();
    // Word, transcription and meaning down the left, with room for their values; the
    // fields with short values on the right.
    constexpr int kMainFields = 3;
    // The first three fields fill rows 0–2 in grid columns 0–2, and the rest fill columns 3–5 from
    // row 0. For example, i = 4 goes to row 1, with its label in column 3, combo in 4 and sample
    // in 5.
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = DialogFrame::plainLabel(mapBox, QStringLiteral("lblField(%1)").arg(i),
                                              VocabularyColumns::fieldName(fields.at(i)) + QStringLiteral("："));
        auto *combo = new QComboBox(mapBox);
        combo->setObjectName(QStringLiteral("cmbField(%1)").arg(i));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The main fields' combos leave room for 14 characters, the others for 10.
        combo->setMinimumContentsLength(i < kMainFields ? 14 : 10);
        // Any change of mapping reruns updateState.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { updateState(); });
        cmbField.append(combo);
        auto *sample = new ElidedLabel(mapBox, QStringLiteral("lblSample(%1)").arg(i), Qt::ElideRight);
        DialogFrame::setTextColour(sample, QColor(90, 80, 70));
        lblSample.append(sample);
        const int row = i < kMainFields ? i : i - kMainFields;
        const int col = i < kMainFields ? 0 : 3;
        map->addWidget(label, row, col, Qt::AlignRight);
        map->addWidget(combo, row, col + 1);
        map->addWidget(sample, row, col + 2);
    }
    // Words, transcriptions and meanings are long; units, editions and marks short.
    map->setColumnStretch(2, 3);
    map->setColumnStretch(5, 1);
    // Column 3 holds the right-hand labels; the minimum width keeps them clear of the left-hand
    // samples.
    map->setColumnMinimumWidth(3, 76);
    layout->addWidget(mapBox);

    auto *target = new QGroupBox(QStringLiteral("导入到"), c);
    target->setObjectName(QStringLiteral("fraTarget"));
    auto *grid = new QGridLayout(target);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    cmbGrade = new QComboBox(target);
    cmbGrade->setObjectName(QStringLiteral("cmbGrade"));
    // options() turns the chosen name into a table through VocabularyRules::gradeTable.
    cmbGrade->addItems(VocabularyRules::gradeNames());
    txtUnit = new QLineEdit(target);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    txtUnit->setPlaceholderText(QStringLiteral("如 Unit 1"));
    txtUnit->setToolTip(QStringLiteral("文件中没有单元的行用这个单元。"));
    txtEdition = new QLineEdit(VocabularyRules::defaultEdition(), target);
    txtEdition->setObjectName(QStringLiteral("txtEdition"));
    txtEdition->setToolTip(QStringLiteral("文件中没有版本的行用这个版本。"));
    grid->addWidget(DialogFrame::plainLabel(target, QStringLiteral("lblGrade"), QStringLiteral("年级：")), 0, 0,
                    Qt::AlignRight);
    grid->addWidget(cmbGrade, 0, 1);
    grid->addWidget(DialogFrame::plainLabel(target, QStringLiteral("lblUnit"), QStringLiteral("单元：")), 0, 2,
                    Qt::AlignRight);
    grid->addWidget(txtUnit, 0, 3);
    grid->addWidget(DialogFrame::plainLabel(target, QStringLiteral("lblEdition"), QStringLiteral("版本：")), 0, 4,
                    Qt::AlignRight);
    grid->addWidget(txtEdition, 0, 5);
    optSkip = new QRadioButton(QStringLiteral("跳过本年级已有的单词"), target);
    optSkip->setObjectName(QStringLiteral("optSkip"));
    optSkip->setChecked(true);
    optUpdate = new QRadioButton(QStringLiteral("用文件内容更新已有的单词"), target);
    optUpdate->setObjectName(QStringLiteral("optUpdate"));
    // The group makes the two policies exclusive; it is parented to the dialog.
    auto *policy = new QButtonGroup(this);
    policy->addButton(optSkip);
    policy->addButton(optUpdate);
    auto *policyRow = new QHBoxLayout;
    policyRow->setSpacing(18);
    policyRow->addWidget(optSkip);
    policyRow->addWidget(optUpdate);
    policyRow->addStretch(1);
    grid->addLayout(policyRow, 1, 0, 1, 6);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    layout->addWidget(target);

    auto *buttons = new QHBoxLayout;
    lblHint = DialogFrame::plainLabel(c, QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    // With an Ignored policy a long hint wraps instead of widening the dialog.
    lblHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cmdImport = makeButton(QStringLiteral("cmdImport"), QStringLiteral("导入"));
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &FrmImportList::importRequested);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(lblHint, 1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // With no records, each combo offers only "not imported", the preview is empty, the hint asks
    // for a file and Import stays disabled.
    fillFieldChoices(VocabularyColumns());
    fillPreview();
    updateState();
    reskin();
}

// The checks run in order, and the first failure returns false with its message in *error, so
// error must not be null. Members change only after every check passes, so a failed open leaves
// the loaded file as it was.
bool FrmImportList::openFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    // Files over 32 MiB are refused.
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("文件“%1”太大，不像是词汇表。").arg(QFileInfo(path).fileName());
        return false;
    }
    const VocabularyCsv::Decoded decoded = VocabularyCsv::decode(file.readAll());
    if (!decoded.error.isEmpty()) {
        *error = decoded.error;
        return false;
    }
    // A NUL character means the file is not text, such as a workbook in a spreadsheet's own
    // format.
    if (decoded.text.contains(QChar(0))) {
        *error =
            QStringLiteral("文件“%1”不是文本文件。请在表格程序中另存为 CSV 后再导入。").arg(QFileInfo(path).fileName());
        return false;
    }
    // An unclosed quote does not fail here. Its line is kept, and updateState shows it and keeps
    // Import disabled.
    int openQuoteLine = 0;
    m_separator = VocabularyCsv::detectSeparator(decoded.text);
    QList<CsvRecord> records = VocabularyCsv::parse(decoded.text, m_separator, &openQuoteLine);
    if (records.isEmpty()) {
        *error = QStringLiteral("文件“%1”中没有内容。").arg(QFileInfo(path).fileName());
        return false;
    }
    // A positive line number means a cell too long to store.
    if (const int line = VocabularyCsv::oversizedCellLine(records); line > 0) {
        *error = QStringLiteral("文件“%1”第 %2 行有一个单元格超过 %3，一个条目存不下这么多文字，不能导入。")
                     .arg(QFileInfo(path).fileName())
                     .arg(line)
                     .arg(Schema::valueLimitText());
        return false;
    }
    m_path = path;
    m_encoding = decoded.encoding;
    m_bom = decoded.byteOrderMark;
    m_openQuoteLine = openQuoteLine;
    m_records = std::move(records);
    // m_width is the widest record. Records of 3, 5 and 4 cells give 5, and shorter rows read as
    // empty through value().
    m_width = 0;
    for (const CsvRecord &r : std::as_const(m_records))
        m_width = qMax(m_width, int(r.cells.size()));

    lblFile->setText(QDir::toNativeSeparators(path));
    lblFile->setToolTip(QDir::toNativeSeparators(path));
    lblEncoding->setText(QStringLiteral("编码：%1%2　分隔符：%3　共 %4 行")
                             .arg(VocabularyCsv::encodingName(m_encoding),
                                  m_bom ? QStringLiteral("（带 BOM）") : QString(), separatorName(m_separator))
                             .arg(m_records.size()));

    // The header guess comes from the first record. The toggled signal is blocked so that
    // proposeColumns runs just once, explicitly below.
    const bool header = VocabularyCsv::looksLikeHeader(m_records.first().cells);
    const QSignalBlocker block(chkHeader);
    chkHeader->setChecked(header);
    // Each file starts with the line-break option back on automatic and no ticked rows. Clearing
    // m_problemLines makes fillProblems build fresh items.
    m_lineBreaksTouched = false;
    m_problemLines.clear();
    lstProblems->clear();
    proposeColumns();
    return true;
}

void FrmImportList::setGrade(const QString &gradeName)
{
    // An unknown grade name leaves the selection as it was.
    const int i = cmbGrade->findText(gradeName);
    if (i >= 0)
        cmbGrade->setCurrentIndex(i);
}

void FrmImportList::setDefaultUnit(const QString &unit)
{
    txtUnit->setText(unit);
}

void FrmImportList::fillPreview()
{
    // A header counts only when there are records; several methods use this same test.
    const bool header = chkHeader->isChecked() && !m_records.isEmpty();
    const int first = header ? 1 : 0;
    // Shows at most kPreviewRows data rows and never a negative count. A file with only a header
    // record gives 0.
    const int rows = qMax(0, qMin(kPreviewRows, int(m_records.size()) - first));
    grdPreview->clear();
    grdPreview->setColumnCount(m_width);
    grdPreview->setRowCount(rows);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const CsvRecord &record = m_records.at(first + r);
        lines.append(QString::number(record.line));
        for (int col = 0; col < m_width; ++col) {
            const QString cell = record.cells.value(col);
            QString text = cell;
            // Line breaks show as ⏎ in the cell; the tooltip keeps the cell's own text.
            text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
            auto *item = new QTableWidgetItem(text);
            if (!cell.isEmpty())
                item->setToolTip(cell);
            grdPreview->setItem(r, col, item);
        }
    }
    grdPreview->setVerticalHeaderLabels(lines);
    // Columns as wide as their text, within reason, so that short ones leave room.
    labelPreviewColumns(columns());
    grdPreview->resizeColumnsToContents();
    for (int col = 0; col < m_width; ++col)
        grdPreview->setColumnWidth(col, qBound(64, grdPreview->columnWidth(col), 240));
    // fillProblems and options() both use this count of cells a row should have.
    m_expectedCells = VocabularyImport::expectedCells(m_records, header);
    // The option is offered only for files that write line breaks as \n.
    bool escapes = false;
    for (const CsvRecord &record : dataRecords()) {
        for (const QString &cell : record.cells)
            escapes = escapes || cell.contains(QLatin1String("\\n"));
    }
    // Hidden means off: options() and showSamples read the box only while it is visible.
    chkLineBreaks->setHidden(!escapes);
}

// Rebuilds every combo. Item 0 has data -1 for "not imported", then there is one item per file
// column with the column index as data, titled from the header when there is one. Signals are
// blocked, so callers run updateState once afterwards.
void FrmImportList::fillFieldChoices(const VocabularyColumns &columns)
{
    const bool header = chkHeader->isChecked() && !m_records.isEmpty();
    const QList<Field> fields = VocabularyColumns::fields();
    for (int i = 0; i < cmbField.size(); ++i) {
        QComboBox *combo = cmbField.at(i);
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QStringLiteral("（不导入）"), -1);
        for (int col = 0; col < m_width; ++col) {
            QString text = QStringLiteral("第 %1 列").arg(col + 1);
            const QString title = header ? m_records.first().cells.value(col).trimmed() : QString();
            if (!title.isEmpty())
                text += QStringLiteral("：") + title;
            combo->addItem(text, col);
            combo->setItemData(combo->count() - 1, text, Qt::ToolTipRole);
        }
        // A guessed column the combos do not hold makes findData return -1, and qMax falls back to
        // item 0.
        combo->setCurrentIndex(qMax(0, combo->findData(columns.column(fields.at(i)))));
    }
}

// The combos are refilled first so that fillPreview labels the columns from the new choices.
void FrmImportList::proposeColumns()
{
    fillFieldChoices(VocabularyCsv::guessColumns(m_records, chkHeader->isChecked()));
    fillPreview();
    updateState();
}

VocabularyColumns FrmImportList::columns() const
{
    VocabularyColumns columns;
    const QList<Field> fields = VocabularyColumns::fields();
    for (int i = 0; i < cmbField.size(); ++i)
        columns.setColumn(fields.at(i), cmbField.at(i)->currentData().toInt());
    return columns;
}

QList<CsvRecord> FrmImportList::dataRecords() const
{
    // mid(1) drops the header record.
    if (chkHeader->isChecked() && !m_records.isEmpty())
        return m_records.mid(1);
    return m_records;
}

// The file line numbers of the ticked rows to check, read from each item's UserRole.
QList<int> FrmImportList::takenLines() const
{
    QList<int> lines;
    for (int i = 0; i < lstProblems->count(); ++i) {
        const QListWidgetItem *item = lstProblems->item(i);
        if (item->checkState() == Qt::Checked)
            lines.append(item->data(Qt::UserRole).toInt());
    }
    return lines;
}

// Tooltip of a suggested cell in the preview.
QString FrmImportList::suggestedMark()
{
    return QStringLiteral("自动注音（建议）");
}

// With suggestions, each record gets a new first cell. It holds the /ipa/ suggestion when its line
// has one and the word, case-folded, is not in keepSound; otherwise it holds the record's own
// transcription cell. Example: [apple, "", n. fruit] with word 0, phonetic 1 and suggestion ˈæpl
// becomes ["/ˈæpl/", apple, "", n. fruit].
QList<CsvRecord> FrmImportList::recordsToImport(const QSet<QString> &keepSound) const
{
    QList<CsvRecord> records = dataRecords();
    if (m_suggested.isEmpty())
        return records;
    const VocabularyColumns chosen = columns();
    for (CsvRecord &record : records) {
        const auto suggested = m_suggested.constFind(record.line);
        const bool take = suggested != m_suggested.cend() &&
                          !keepSound.contains(CaseFold::fold(VocabularyImport::cellValue(record.cells, chosen.word)));
        // An unmapped transcription column (-1) reads as empty through value().
        record.cells.prepend(take ? slashed(*suggested) : record.cells.value(chosen.phonetic));
    }
    return records;
}

// Pairs with recordsToImport: when suggestions exist, every mapped column moves right by one and
// Phonetic points at the new first cell. In the example above, word becomes 1 and phonetic 0.
VocabularyColumns FrmImportList::columnsToImport() const
{
    const VocabularyColumns chosen = columns();
    if (m_suggested.isEmpty())
        return chosen;
    VocabularyColumns shifted;
    for (const Field f : VocabularyColumns::fields()) {
        const int col = chosen.column(f);
        // Unmapped fields stay -1.
        shifted.setColumn(f, col < 0 ? -1 : col + 1);
    }
    // Set last, so it overrides the shifted transcription column.
    shifted.setColumn(Field::Phonetic, 0);
    return shifted;
}

VocabularyImport::Options FrmImportList::options() const
{
    VocabularyImport::Options options;
    options.table = VocabularyRules::gradeTable(cmbGrade->currentText());
    options.duplicates =
        optUpdate->isChecked() ? VocabularyImport::Duplicates::Update : VocabularyImport::Duplicates::Skip;
    options.edition = txtEdition->text().trimmed();
    options.unit = txtUnit->text().trimmed();
    // The column put first for suggestions counts as one of the file's.
    options.expectedCells = m_expectedCells > 0 && !m_suggested.isEmpty() ? m_expectedCells + 1 : m_expectedCells;
    options.takenLines = takenLines();
    // A hidden box counts as off even when it is ticked.
    options.lineBreakEscapes = !chkLineBreaks->isHidden() && chkLineBreaks->isChecked();
    return options;
}

// Lists every data row that problemOf flags, keeps the user's ticks where it can, and tints the
// matching preview rows.
void FrmImportList::fillProblems(const VocabularyColumns &columns)
{
    struct Problem
    {
        int line;
        QString text;
        QString cells;
    };
    QList<Problem> found;
    QList<int> lines;
    for (const CsvRecord &record : dataRecords()) {
        const QString problem = VocabularyImport::problemOf(record.cells, columns, m_expectedCells);
        if (problem.isEmpty())
            continue;
        lines.append(record.line);
        found.append(
            {record.line,
             QStringLiteral("第 %1 行　%2：%3").arg(record.line).arg(problem, VocabularyImport::rowText(record.cells)),
             record.cells.join(QStringLiteral(" | "))});
    }
    const QSignalBlocker block(lstProblems);
    // Compares the flagged lines and their order with the last run. When they match, only the
    // texts change and the items and their check states stay. Signals are blocked, so setText does
    // not re-enter updateState.
    if (lines == m_problemLines && lstProblems->count() == found.size()) {
        // The same rows: the items stay, with the teacher's ticks (this may run from a tick).
        for (int i = 0; i < found.size(); ++i)
            lstProblems->item(i)->setText(found.at(i).text);
    } else {
        // When the list is rebuilt, ticks are carried over by line number; a line that is no
        // longer flagged loses its tick.
        const QList<int> taken = takenLines();
        lstProblems->clear();
        for (const Problem &problem : std::as_const(found)) {
            auto *item = new QListWidgetItem(problem.text, lstProblems);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(taken.contains(problem.line) ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, problem.line);
            item->setToolTip(problem.cells);
        }
    }
    // Kept for showSamples, suggestedRowsToImport, updateState's counts and the next comparison.
    m_problemLines = lines;
    tabPreview->setTabText(1, QStringLiteral("需核对的行（%1）").arg(lines.size()));
    tabPreview->setTabVisible(1, !lines.isEmpty());

    // The shown rows to check stand out in the preview.
    const QSet<int> toCheck(lines.cbegin(), lines.cend());
    // Each preview row's file line is read back from the vertical header label set by fillPreview.
    // Other rows get an empty brush, which also removes a suggestion tint; showSuggestions runs
    // later and re-tints.
    for (int r = 0; r < grdPreview->rowCount(); ++r) {
        const bool problem = toCheck.contains(grdPreview->verticalHeaderItem(r)->text().toInt());
        for (int col = 0; col < grdPreview->columnCount(); ++col) {
            if (QTableWidgetItem *item = grdPreview->item(r, col))
                item->setBackground(problem ? QBrush(kProblemRow) : QBrush());
        }
    }
}

// Shows the first three values each field would import, taken only from rows that will be
// imported, with suggestions in place of empty transcriptions. It also records in m_mostlyEmpty
// the first non-exempt field that is more than half empty. Ten rows with 6 empty give 12 > 10 and
// a warning; with 5 empty, 10 > 10 fails and there is none.
void FrmImportList::showSamples(const VocabularyColumns &columns)
{
    const QList<Field> fields = VocabularyColumns::fields();
    const QList<CsvRecord> data = dataRecords();
    QSet<int> leftOut(m_problemLines.cbegin(), m_problemLines.cend());
    for (const int line : takenLines())
        leftOut.remove(line);
    const bool escapes = !chkLineBreaks->isHidden() && chkLineBreaks->isChecked();
    m_mostlyEmpty = Field::None;
    for (int i = 0; i < fields.size(); ++i) {
        QLabel *label = lblSample.at(i);
        const int col = columns.column(fields.at(i));
        // Transcriptions the import will take include the suggested ones.
        const bool suggested = fields.at(i) == Field::Phonetic && !m_suggested.isEmpty();
        // An unmapped field with no suggestions to show gets no sample.
        if (col < 0 && !suggested) {
            label->clear();
            label->setToolTip(QString());
            continue;
        }
        QStringList values;
        int rows = 0;
        int empty = 0;
        for (const CsvRecord &record : data) {
            if (leftOut.contains(record.line))
                continue;
            ++rows;
            QString value = VocabularyImport::cellValue(record.cells, col);
            if (suggested && m_suggested.contains(record.line))
                value = slashed(m_suggested.value(record.line));
            // Meanings are shown as the import will treat them, with the line-break option
            // applied.
            if (fields.at(i) == Field::Meaning)
                value = VocabularyImport::meaningOf(value, escapes);
            if (value.isEmpty())
                ++empty;
            if (values.size() < kSampleValues)
                values.append(value.isEmpty() ? QStringLiteral("（空）") : value);
        }
        if (!mostlyEmptyIsNormal(fields.at(i)) && rows > 0 && empty * 2 > rows) {
            if (m_mostlyEmpty == Field::None)
                m_mostlyEmpty = fields.at(i);
            label->setText(QStringLiteral("⚠ 大多是空的（%1 行中 %2 行）").arg(rows).arg(empty));
            DialogFrame::setTextColour(label, kWarningText);
        } else {
            QString shown = values.join(QStringLiteral(" | "));
            shown.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
            // The prefix differs when the transcription column is unmapped and only suggestions
            // supply values.
            label->setText((col < 0 ? QStringLiteral("自动注音，如：") : QStringLiteral("如：")) + shown);
            DialogFrame::setTextColour(label, QColor(90, 80, 70));
        }
        // The tooltip lists the samples one per line, even while the warning is shown.
        label->setToolTip(values.join(QLatin1Char('\n')));
    }
}

// Each header is the file's title, or the column number when there is none, followed by "→" and
// every field mapped to that column. Several fields are joined.
void FrmImportList::labelPreviewColumns(const VocabularyColumns &columns)
{
    const bool header = chkHeader->isChecked() && !m_records.isEmpty();
    QStringList titles;
    for (int col = 0; col < m_width; ++col) {
        QString title = QStringLiteral("第 %1 列").arg(col + 1);
        if (header && !m_records.first().cells.value(col).trimmed().isEmpty())
            title = m_records.first().cells.value(col).trimmed();
        QStringList fields;
        for (const Field f : VocabularyColumns::fields()) {
            if (columns.column(f) == col)
                fields.append(VocabularyColumns::fieldName(f));
        }
        if (!fields.isEmpty())
            title += QStringLiteral(" → ") + fields.join(QStringLiteral("、"));
        titles.append(title);
    }
    grdPreview->setHorizontalHeaderLabels(titles);
}

// Reads m_mostlyEmpty, which showSamples sets, so within updateState this must run after
// showSamples.
QString FrmImportList::mappingWarning(const VocabularyColumns &columns) const
{
    if (m_mostlyEmpty == Field::None)
        return QString();
    const int col = columns.column(m_mostlyEmpty);
    const QString title = chkHeader->isChecked() ? m_records.first().cells.value(col).trimmed() : QString();
    return QStringLiteral("“%1”选的第 %2 列%3大多是空的，请检查是否选错了列。")
        .arg(VocabularyColumns::fieldName(m_mostlyEmpty))
        .arg(col + 1)
        .arg(title.isEmpty() ? QString() : QStringLiteral("（%1）").arg(title));
}

// Runs in this order: suggestions, rows to check, the automatic line-break choice, samples, column
// labels, suggestion cells, then hint and Import button. Samples and counts read m_suggested and
// m_problemLines, so those are brought up to date first.
void FrmImportList::updateState()
{
    const VocabularyColumns c = columns();
    // Suggestions are dropped when the box is off or no file is loaded. On failure,
    // placeSuggestions unticks the box and shows a message itself.
    if (chkAutoSound->isChecked() && !m_records.isEmpty())
        placeSuggestions(c);
    else
        m_suggested.clear();
    if (!m_records.isEmpty()) {
        fillProblems(c);
        if (!m_lineBreaksTouched) {
            const QSignalBlocker block(chkLineBreaks);
            // Until the user clicks the box, its tick follows whether the meaning column holds
            // literal \n. The signal is blocked.
            chkLineBreaks->setChecked(VocabularyImport::holdsLineBreakEscapes(dataRecords(), c.meaning));
        }
        showSamples(c);
        labelPreviewColumns(c);
        showSuggestions(c);
    }
    // The hint is shown in warning colour except in the plain count branch with no mapping
    // warning.
    bool warning = true;
    QString hint;
    if (m_records.isEmpty()) {
        hint = QStringLiteral("请选择一个 CSV 或 TSV 文件（UTF-8 或 GBK 编码）。");
    } else if (m_openQuoteLine > 0) {
        // The lines after it would go into one cell of one entry.
        hint =
            QStringLiteral("第 %1 行的引号没有闭合，其后各行被读成了一个单元格。请在表格程序中修正该行后重新选择文件。")
                .arg(m_openQuoteLine);
    } else if (c.word < 0) {
        hint = QStringLiteral("请指定哪一列是单词。");
    } else {
        // The same column for two fields is almost always a slip.
        QList<int> used;
        // Unmapped fields (-1) are skipped by the test. If several columns are doubled, the last
        // one found names the message. For example, word and meaning both on index 2 report column
        // 3.
        for (const Field f : VocabularyColumns::fields()) {
            const int col = c.column(f);
            if (col >= 0 && used.contains(col))
                hint = QStringLiteral("第 %1 列被指定给了两项，请检查。").arg(col + 1);
            used.append(col);
        }
        if (hint.isEmpty()) {
            // A mostly empty column may be what the teacher wants: the count stays.
            hint = mappingWarning(c);
            // Only the mapping warning sets the warning colour; the count is appended after it.
            warning = !hint.isEmpty();
            // Rows left out are flagged rows minus ticked ones. With 100 data rows, 5 flagged and
            // 2 ticked, 3 are left out and 97 imported.
            const int leftOut = int(m_problemLines.size() - takenLines().size());
            const int rows = int(dataRecords().size()) - leftOut;
            if (leftOut > 0)
                hint += QStringLiteral("将导入 %1 行；另有 %2 行各项可能错位，不导入（见“需核对的行”）。")
                            .arg(rows)
                            .arg(leftOut);
            else
                hint += QStringLiteral("将导入 %1 行。空单元格不会覆盖已有内容。").arg(rows);
            if (const int filled = suggestedRowsToImport(); filled > 0)
                hint += QStringLiteral("其中 %1 行的音标是自动注音。").arg(filled);
        }
    }
    lblHint->setText(hint);
    DialogFrame::setTextColour(lblHint, warning ? kWarningText : QColor(74, 60, 46));
    // Needs a file, no unclosed quote and a word column. Doubled columns and warnings do not
    // disable Import.
    cmdImport->setEnabled(!m_records.isEmpty() && m_openQuoteLine == 0 && c.word >= 0);
}

// ---- Suggested transcriptions ----

void FrmImportList::offerSuggestions()
{
    // A known failure only: the library starts when a suggestion is first asked for.
    QString reason;
    // Reports only a failure already known; the library is not started here.
    const bool failed = SpeechEngine::libraryFailed(&reason);
    chkAutoSound->setEnabled(!failed);
    chkAutoSound->setToolTip(failed ? reason
                                    : QStringLiteral("没有音标的行按英式发音给出建议音标（预览中蓝色斜体），"
                                                     "导入时与文件中的音标一样写入；文件自带的音标不变。"));
}

// Ignores a toggle that arrives while placeSuggestions is running.
void FrmImportList::chkAutoSound_Click()
{
    if (m_suggesting)
        return;
    updateState();
}

// Maps a file line to its word, for rows whose transcription cell is empty and whose word is
// non-empty and holds no Chinese. Rows flagged for checking are included.
QHash<int, QString> FrmImportList::wordsWithoutSound(const VocabularyColumns &columns) const
{
    QHash<int, QString> words;
    if (columns.word < 0)
        return words;
    for (const CsvRecord &record : dataRecords()) {
        if (!VocabularyImport::cellValue(record.cells, columns.phonetic).isEmpty())
            continue;
        const QString word = VocabularyImport::cellValue(record.cells, columns.word);
        // Chinese in the word column is a shifted row, not a word to transcribe.
        if (!word.isEmpty() && !VocabularyCsv::holdsChinese(word))
            words.insert(record.line, word);
    }
    return words;
}

// Returns true while a run is already in progress, leaving m_suggested as it is. Returns false
// after a failure, once the box is unticked and the message shown.
bool FrmImportList::placeSuggestions(const VocabularyColumns &columns)
{
    if (m_suggesting)
        return true;
    const QHash<int, QString> words = wordsWithoutSound(columns);
    QStringList unknown;
    QSet<QString> asked;
    // Asks only for words not in the cache, each one once; "apple" on three lines is asked for a
    // single time.
    for (const QString &word : words) {
        if (!m_suggestionCache.contains(word) && !asked.contains(word)) {
            asked.insert(word);
            unknown.append(word);
        }
    }
    if (!unknown.isEmpty()) {
        QList<TranscriptionSuggester::Suggestion> made;
        m_suggesting = true;
        // The lambda fills made through a reference, and made is read right after the call
        // returns. m_suggesting is set around the call so that re-entrant calls return early.
        runInBackground(this, QStringLiteral("正在为 %1 个单词自动注音……").arg(unknown.size()),
                        [&made, &unknown] { made = TranscriptionSuggester::suggestAll(unknown); });
        m_suggesting = false;
        QString reason;
        // none ends true only when there are suggestions and every one is invalid.
        bool none = !made.isEmpty();
        for (const TranscriptionSuggester::Suggestion &suggestion : std::as_const(made))
            none = none && !suggestion.isValid();
        // No voice data, or no voice at all: nothing to suggest for any word.
        const bool failed = SpeechEngine::libraryFailed(&reason) || made.size() != unknown.size() ||
                            (none && !made.first().error.startsWith(QStringLiteral("无法为")));
        // The library's reason comes first, then the first suggestion's error.
        if (failed && reason.isEmpty() && !made.isEmpty())
            reason = made.first().error;
        // On failure the cache is left alone, the box is unticked without a signal, and its
        // enabled state and tooltip are refreshed.
        if (failed) {
            m_suggested.clear();
            {
                const QSignalBlocker block(chkAutoSound);
                chkAutoSound->setChecked(false);
            }
            offerSuggestions();
            ShowMessage(QStringLiteral("无法自动注音：%1").arg(reason), ConfirmCode::None, MessageStyle::Exclamation,
                        QStringLiteral("导入词汇表"), this);
            return false;
        }
        // A word the library gives nothing for is not asked again.
        for (qsizetype i = 0; i < unknown.size(); ++i)
            m_suggestionCache.insert(unknown.at(i), made.at(i).ipa);
    }
    m_suggested.clear();
    // Only non-empty suggestions are placed, keyed by file line.
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        const QString ipa = m_suggestionCache.value(it.value());
        if (!ipa.isEmpty())
            m_suggested.insert(it.key(), ipa);
    }
    return true;
}

// Counts suggested lines outside the rows left out, by the same rule showSamples uses.
int FrmImportList::suggestedRowsToImport() const
{
    QSet<int> leftOut(m_problemLines.cbegin(), m_problemLines.cend());
    for (const int line : takenLines())
        leftOut.remove(line);
    int rows = 0;
    for (auto it = m_suggested.cbegin(); it != m_suggested.cend(); ++it)
        rows += leftOut.contains(it.key()) ? 0 : 1;
    return rows;
}

// First undoes the last suggestion cells: it restores their file text and clears the colour, font
// and its own tint. It then writes the current suggestions into the transcription column, or into
// an extra last column when none is mapped.
void FrmImportList::showSuggestions(const VocabularyColumns &columns)
{
    // Without a transcription column the suggestions get one of their own, at the end.
    const bool ownColumn = columns.phonetic < 0 && !m_suggested.isEmpty();
    // The extra column is removed again whenever it is no longer needed.
    grdPreview->setColumnCount(m_width + (ownColumn ? 1 : 0));
    for (int r = 0; r < grdPreview->rowCount(); ++r) {
        for (int col = 0; col < grdPreview->columnCount(); ++col) {
            QTableWidgetItem *item = grdPreview->item(r, col);
            if (!item || !item->data(kFileTextRole).isValid())
                continue;
            const QString text = item->data(kFileTextRole).toString();
            item->setText(text);
            item->setToolTip(text);
            item->setData(kFileTextRole, QVariant());
            item->setData(Qt::ForegroundRole, QVariant());
            item->setData(Qt::FontRole, QVariant());
            // The tint is cleared only while it is the suggestion tint; a problem-row background
            // stays.
            if (item->background().color() == kSuggestedCell)
                item->setBackground(QBrush());
        }
    }
    if (m_suggested.isEmpty())
        return;
    const int target = ownColumn ? m_width : columns.phonetic;
    if (ownColumn) {
        auto *title = new QTableWidgetItem(QStringLiteral("自动注音 → 音标"));
        title->setForeground(kSuggestedText);
        grdPreview->setHorizontalHeaderItem(target, title);
        grdPreview->setColumnWidth(target, 150);
    }
    QFont font = grdPreview->font();
    font.setItalic(true);
    for (int r = 0; r < grdPreview->rowCount(); ++r) {
        const int line = grdPreview->verticalHeaderItem(r)->text().toInt();
        const auto suggested = m_suggested.constFind(line);
        if (suggested == m_suggested.cend())
            continue;
        QTableWidgetItem *item = grdPreview->item(r, target);
        if (!item) {
            item = new QTableWidgetItem;
            grdPreview->setItem(r, target, item);
        }
        // Saves the file's text so the next call can restore it; a new item saves empty text.
        item->setData(kFileTextRole, item->text());
        item->setText(slashed(*suggested));
        item->setToolTip(suggestedMark());
        item->setForeground(kSuggestedText);
        item->setFont(font);
        // Only a cell without a background gets the tint, so problem rows keep their colour.
        if (item->background().style() == Qt::NoBrush)
            item->setBackground(kSuggestedCell);
    }
    // A column that was empty in the file is widened to show the suggestions whole.
    const int width = grdPreview->columnWidth(target);
    grdPreview->resizeColumnToContents(target);
    // The column never gets narrower than it was, and growth is clamped to 64–240 px.
    grdPreview->setColumnWidth(target, qMax(width, qBound(64, grdPreview->columnWidth(target), 240)));
}
