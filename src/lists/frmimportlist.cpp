#include "lists/frmimportlist.h"

#include "core/dialogframe.h"
#include "data/schema.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Field = VocabularyColumns::Field;

// A file bigger than this is no word list.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

QString separatorName(QChar c)
{
    if (c == QLatin1Char('\t'))
        return QStringLiteral("制表符");
    if (c == QLatin1Char(';'))
        return QStringLiteral("分号");
    return QStringLiteral("逗号");
}

} // namespace

FrmImportList::FrmImportList(QWidget *owner)
    : ListDialog(owner, QStringLiteral("frmImportList"), QStringLiteral("导入词汇表"), QSize(660, 560))
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *fileRow = new QHBoxLayout;
    lblFile = DialogFrame::plainLabel(c, QStringLiteral("lblFile"), QStringLiteral("尚未选择文件"));
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFile->setMinimumWidth(200);
    lblFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cmdBrowse = makeButton(QStringLiteral("cmdBrowse"), QStringLiteral("选择文件…"));
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmImportList::browseRequested);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(cmdBrowse);
    layout->addLayout(fileRow);

    auto *infoRow = new QHBoxLayout;
    lblEncoding = DialogFrame::plainLabel(c, QStringLiteral("lblEncoding"));
    DialogFrame::setTextColour(lblEncoding, QColor(90, 80, 70));
    chkHeader = new QCheckBox(QStringLiteral("首行是标题"), c);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    connect(chkHeader, &QCheckBox::toggled, this, [this] {
        fillFieldChoices(VocabularyCsv::guessColumns(m_records, chkHeader->isChecked()));
        fillPreview();
        updateState();
    });
    infoRow->addWidget(lblEncoding, 1);
    infoRow->addWidget(chkHeader);
    layout->addLayout(infoRow);

    grdPreview = new QTableWidget(c);
    grdPreview->setObjectName(QStringLiteral("grdPreview"));
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setSelectionMode(QAbstractItemView::NoSelection);
    grdPreview->verticalHeader()->setDefaultSectionSize(22);
    grdPreview->horizontalHeader()->setDefaultSectionSize(110);
    grdPreview->setWordWrap(false);
    grdPreview->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid #d8cbbb; background: white;"
                                             " gridline-color: #ece4d8; }"
                                             "QHeaderView::section { background: #f3ebe0; border: none;"
                                             " border-right: 1px solid #e2d6c6; border-bottom: 1px solid #d8cbbb;"
                                             " padding: 3px 6px; color: #4a3c2e; }"));
    layout->addWidget(grdPreview, 1);

    auto *mapBox = new QGroupBox(QStringLiteral("各列对应"), c);
    mapBox->setObjectName(QStringLiteral("fraColumns"));
    auto *map = new QGridLayout(mapBox);
    map->setHorizontalSpacing(8);
    map->setVerticalSpacing(4);
    const QList<Field> fields = VocabularyColumns::fields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = DialogFrame::plainLabel(mapBox, QStringLiteral("lblField(%1)").arg(i),
                                              VocabularyColumns::fieldName(fields.at(i)) + QStringLiteral("："));
        auto *combo = new QComboBox(mapBox);
        combo->setObjectName(QStringLiteral("cmbField(%1)").arg(i));
        combo->setMinimumWidth(120);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { updateState(); });
        cmbField.append(combo);
        const int row = i / 3;
        const int col = (i % 3) * 2;
        map->addWidget(label, row, col, Qt::AlignRight);
        map->addWidget(combo, row, col + 1);
    }
    for (int col = 1; col < 6; col += 2)
        map->setColumnStretch(col, 1);
    layout->addWidget(mapBox);

    auto *target = new QGroupBox(QStringLiteral("导入到"), c);
    target->setObjectName(QStringLiteral("fraTarget"));
    auto *grid = new QGridLayout(target);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    cmbGrade = new QComboBox(target);
    cmbGrade->setObjectName(QStringLiteral("cmbGrade"));
    cmbGrade->addItems(VocabularyRules::gradeNames());
    txtUnit = new QLineEdit(target);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    txtUnit->setPlaceholderText(QStringLiteral("如 Unit 1"));
    txtEdition = new QLineEdit(VocabularyRules::defaultEdition(), target);
    txtEdition->setObjectName(QStringLiteral("txtEdition"));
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
    auto *policy = new QButtonGroup(this);
    policy->addButton(optSkip);
    policy->addButton(optUpdate);
    auto *policyRow = new QHBoxLayout;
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
    DialogFrame::setTextColour(lblHint, QColor(150, 70, 40));
    cmdImport = makeButton(QStringLiteral("cmdImport"), QStringLiteral("导入"));
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &FrmImportList::importRequested);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(lblHint, 1);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    fillFieldChoices(VocabularyColumns());
    fillPreview();
    updateState();
    reskin();
}

bool FrmImportList::openFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件“%1”：%2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("文件“%1”太大，不像是词汇表。").arg(QFileInfo(path).fileName());
        return false;
    }
    const VocabularyCsv::Decoded decoded = VocabularyCsv::decode(file.readAll());
    if (!decoded.error.isEmpty()) {
        *error = decoded.error;
        return false;
    }
    if (decoded.text.contains(QChar(0))) {
        *error =
            QStringLiteral("文件“%1”不是文本文件。请在表格程序中另存为 CSV 后再导入。").arg(QFileInfo(path).fileName());
        return false;
    }
    int openQuoteLine = 0;
    m_separator = VocabularyCsv::detectSeparator(decoded.text);
    QList<CsvRecord> records = VocabularyCsv::parse(decoded.text, m_separator, &openQuoteLine);
    if (records.isEmpty()) {
        *error = QStringLiteral("文件“%1”中没有内容。").arg(QFileInfo(path).fileName());
        return false;
    }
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
    m_width = 0;
    for (const CsvRecord &r : std::as_const(m_records))
        m_width = qMax(m_width, int(r.cells.size()));

    lblFile->setText(QDir::toNativeSeparators(path));
    lblFile->setToolTip(QDir::toNativeSeparators(path));
    lblEncoding->setText(QStringLiteral("编码：%1%2　分隔符：%3　共 %4 行")
                             .arg(VocabularyCsv::encodingName(m_encoding),
                                  m_bom ? QStringLiteral("（带 BOM）") : QString(), separatorName(m_separator))
                             .arg(m_records.size()));

    const bool header = VocabularyCsv::looksLikeHeader(m_records.first().cells);
    const QSignalBlocker block(chkHeader);
    chkHeader->setChecked(header);
    fillFieldChoices(VocabularyCsv::guessColumns(m_records, header));
    fillPreview();
    updateState();
    return true;
}

void FrmImportList::setGrade(const QString &gradeName)
{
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
    const bool header = chkHeader->isChecked() && !m_records.isEmpty();
    const int first = header ? 1 : 0;
    const int rows = qMax(0, qMin(kPreviewRows, int(m_records.size()) - first));
    grdPreview->clear();
    grdPreview->setColumnCount(m_width);
    grdPreview->setRowCount(rows);
    QStringList titles;
    for (int col = 0; col < m_width; ++col) {
        QString title = QStringLiteral("第 %1 列").arg(col + 1);
        if (header && !m_records.first().cells.value(col).trimmed().isEmpty())
            title = m_records.first().cells.value(col).trimmed();
        titles.append(title);
    }
    grdPreview->setHorizontalHeaderLabels(titles);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const CsvRecord &record = m_records.at(first + r);
        lines.append(QString::number(record.line));
        for (int col = 0; col < record.cells.size(); ++col) {
            QString text = record.cells.at(col);
            text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
            auto *item = new QTableWidgetItem(text);
            item->setToolTip(record.cells.at(col));
            grdPreview->setItem(r, col, item);
        }
    }
    grdPreview->setVerticalHeaderLabels(lines);
}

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
        }
        combo->setCurrentIndex(qMax(0, combo->findData(columns.column(fields.at(i)))));
    }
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
    if (chkHeader->isChecked() && !m_records.isEmpty())
        return m_records.mid(1);
    return m_records;
}

VocabularyImport::Options FrmImportList::options() const
{
    VocabularyImport::Options options;
    options.table = VocabularyRules::gradeTable(cmbGrade->currentText());
    options.duplicates =
        optUpdate->isChecked() ? VocabularyImport::Duplicates::Update : VocabularyImport::Duplicates::Skip;
    options.edition = txtEdition->text().trimmed();
    options.unit = txtUnit->text().trimmed();
    return options;
}

void FrmImportList::updateState()
{
    QString hint;
    if (m_records.isEmpty()) {
        hint = QStringLiteral("请选择一个 CSV 或 TSV 文件（UTF-8 或 GBK 编码）。");
    } else if (m_openQuoteLine > 0) {
        // The lines after it would go into one cell of one entry.
        hint =
            QStringLiteral("第 %1 行的引号没有闭合，其后各行被读成了一个单元格。请在表格程序中修正该行后重新选择文件。")
                .arg(m_openQuoteLine);
    } else if (columns().word < 0) {
        hint = QStringLiteral("请指定哪一列是单词。");
    } else {
        // The same column for two fields is almost always a slip.
        const VocabularyColumns c = columns();
        QList<int> used;
        for (const Field f : VocabularyColumns::fields()) {
            const int col = c.column(f);
            if (col >= 0 && used.contains(col))
                hint = QStringLiteral("第 %1 列被指定给了两项，请检查。").arg(col + 1);
            used.append(col);
        }
        if (hint.isEmpty())
            hint = QStringLiteral("将导入 %1 行。空单元格不会覆盖已有内容。").arg(dataRecords().size());
    }
    lblHint->setText(hint);
    cmdImport->setEnabled(!m_records.isEmpty() && m_openQuoteLine == 0 && columns().word >= 0);
}
