#include "lists/vocabularylists.h"

#include "core/frmmsg.h"
#include "core/shell.h"
#include "core/waitcursor.h"
#include "data/casefold.h"
#include "data/database.h"
#include "data/safefilewriter.h"
#include "data/settings.h"
#include "data/vocabularycsv.h"
#include "data/vocabularyimport.h"
#include "data/vocabularystore.h"
#include "lists/frmimportlist.h"
#include "lists/frmlistreport.h"
#include "lists/frmprintlist.h"
#include "vocabulary/vocabularysection.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

VocabularyLists::FileChooser &fileChooser()
{
    static VocabularyLists::FileChooser chooser;
    return chooser;
}

VocabularyLists::PreviewShower &previewShower()
{
    static VocabularyLists::PreviewShower shower;
    return shower;
}

QString chooseFile(QWidget *owner, bool save, const QString &title, const QString &suggested, const QString &filter)
{
    if (fileChooser())
        return fileChooser()(owner, save, title, suggested, filter);
    if (save)
        return QFileDialog::getSaveFileName(owner, title, suggested, filter);
    return QFileDialog::getOpenFileName(owner, title, suggested, filter);
}

QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

// A name without the characters file systems refuse.
QString safeFileName(QString name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name) {
        if (bad.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    }
    return name.trimmed();
}

void showPrintPreview(QWidget *owner, const ListSheet &sheet)
{
    QPrinter printer(QPrinter::HighResolution);
    ListPrinter::setA4(&printer);
    printer.setDocName(ListPrinter::title(sheet));
    QPrintPreviewDialog preview(&printer, owner);
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(ListPrinter::title(sheet)));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&sheet](QPrinter *p) { ListPrinter::render(sheet, p, false); });
    preview.resize(qMin(900, owner ? owner->width() : 900), qMin(760, owner ? owner->height() : 760));
    preview.exec();
}

} // namespace

VocabularyLists::VocabularyLists(Shell *shell, VocabularySection *section, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_section(section)
{
    setObjectName(QStringLiteral("vocabularyLists"));
}

FrmImportList *VocabularyLists::importDialog() const
{
    return m_import;
}

FrmPrintList *VocabularyLists::printDialog() const
{
    return m_print;
}

void VocabularyLists::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void VocabularyLists::setPreviewShower(PreviewShower shower)
{
    previewShower() = std::move(shower);
}

void VocabularyLists::message(const QString &text, bool error)
{
    ShowMessage(text, ConfirmCode::None, error ? MessageStyle::Critical : MessageStyle::Information,
                error ? QStringLiteral("词汇表") : QStringLiteral("提示"), m_shell->window());
}

bool VocabularyLists::refuseWhileEditing()
{
    if (!m_section->editorOpen())
        return false;
    ShowMessage(QStringLiteral("请先保存或取消正在编辑的词汇。"), ConfirmCode::None, MessageStyle::Exclamation,
                QStringLiteral("提示"), m_shell->window());
    return true;
}

// ---- Import ----

void VocabularyLists::ImportList()
{
    m_shell->closeMenus();
    if (m_shell->isReadOnly()) {
        message(QStringLiteral("资料库是只读的，不能导入词汇。"), true);
        return;
    }
    if (refuseWhileEditing())
        return;
    if (m_import) {
        m_import->showCentred();
        return;
    }
    const QString path = chooseFile(m_shell->window(), false, QStringLiteral("导入词汇表"), documentsFolder(),
                                    QStringLiteral("词汇表 (*.csv *.tsv *.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    auto *dialog = new FrmImportList(m_shell->window());
    QString error;
    if (!dialog->openFile(path, &error)) {
        delete dialog;
        message(error, true);
        return;
    }
    m_import = dialog;
    const VocabularySection::Listing shown = m_section->listing();
    dialog->setGrade(shown.grade);
    if (shown.unit)
        dialog->setDefaultUnit(*shown.unit);
    connect(dialog, &FrmImportList::browseRequested, this, &VocabularyLists::chooseImportFile);
    connect(dialog, &FrmImportList::importRequested, this, &VocabularyLists::runImport);
    dialog->showCentred();
}

void VocabularyLists::chooseImportFile()
{
    if (!m_import)
        return;
    const QString start = m_import->filePath().isEmpty() ? documentsFolder() : QFileInfo(m_import->filePath()).path();
    const QString path = chooseFile(m_import, false, QStringLiteral("导入词汇表"), start,
                                    QStringLiteral("词汇表 (*.csv *.tsv *.txt);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!m_import->openFile(path, &error))
        ShowMessage(error, ConfirmCode::None, MessageStyle::Critical, QStringLiteral("词汇表"), m_import);
}

bool VocabularyLists::runImport()
{
    if (!m_import)
        return false;
    if (refuseWhileEditing())
        return false;
    VocabularyImport::Options options = m_import->options();
    if (m_shell->unreadableTables().contains(options.table)) {
        ShowMessage(
            QStringLiteral("%1的数据已损坏，请先从备份恢复资料库。").arg(VocabularyRules::gradeName(options.table)),
            ConfirmCode::None, MessageStyle::Critical, QStringLiteral("词汇表"), m_import);
        return false;
    }
    options.libraryPath = m_shell->db().path();
    options.key = Settings::databaseKey();
    VocabularyImport::Report report;
    {
        const WaitCursor hourglass;
        report = VocabularyImport::run(m_shell->db(), m_import->recordsToImport(keptTranscriptions(options)),
                                       m_import->columnsToImport(), options);
    }
    if (!report.ok) {
        ShowMessage(report.error, ConfirmCode::None, MessageStyle::Critical, QStringLiteral("导入失败"), m_import);
        return false;
    }
    m_import->close();
    if (report.added > 0)
        m_shell->setLiveTotal(m_shell->liveTotal() + report.added);
    if (report.added + report.updated > 0)
        refreshSection(options.table);
    auto *shown = new FrmListReport(m_shell->window(), report.summary(), report.details());
    shown->showCentred();
    return true;
}

QSet<QString> VocabularyLists::keptTranscriptions(const VocabularyImport::Options &options)
{
    // Only an update reaches words the grade has; a suggestion never replaces what the
    // teacher stored.
    QSet<QString> kept;
    if (options.duplicates != VocabularyImport::Duplicates::Update)
        return kept;
    std::vector<VocabularyRow> rows;
    VocabularyStore store(m_shell->db());
    if (!store.gradeRows(options.table, &rows))
        return kept; // the import reads the grade itself and reports the failure
    for (const VocabularyRow &row : rows) {
        if (!QString(row.sound).remove(QLatin1Char('/')).trimmed().isEmpty())
            kept.insert(CaseFold::fold(VocabularyRules::trimSpaces(row.word)));
    }
    return kept;
}

void VocabularyLists::refreshSection(const QString &table)
{
    m_section->showGrade(table);
}

// ---- Export ----

QString VocabularyLists::suggestedName(const QString &what) const
{
    const ListSheet sheet = shownSheet(ListSheet::Kind::List);
    QStringList parts;
    if (!sheet.grade.isEmpty())
        parts.append(sheet.grade);
    if (!sheet.scope.isEmpty())
        parts.append(sheet.scope);
    parts.append(what);
    return safeFileName(parts.join(QLatin1Char(' ')));
}

bool VocabularyLists::writeCsv(const QString &path, QString *error) const
{
    const bool search = m_section->view() == VocabularySection::View::Search;
    return VocabularyCsv::save(path, VocabularyCsv::exportTable(m_section->shownRows(), search), error);
}

void VocabularyLists::ExportList()
{
    m_shell->closeMenus();
    if (m_section->shownRowCount() == 0) {
        message(QStringLiteral("词汇表中没有列出单词。请先在“词汇”中列出要导出的年级、单元或搜索结果。"), false);
        return;
    }
    const QString suggested =
        QDir(documentsFolder()).filePath(suggestedName(QStringLiteral("词汇表")) + QStringLiteral(".csv"));
    QString path = chooseFile(m_shell->window(), true, QStringLiteral("导出词汇表"), suggested,
                              QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    QString error;
    bool written = false;
    {
        const WaitCursor hourglass;
        written = writeCsv(path, &error);
    }
    if (!written) {
        message(error, true);
        return;
    }
    message(QStringLiteral("已导出 %1 个单词到“%2”。").arg(m_section->shownRowCount()).arg(QFileInfo(path).fileName()),
            false);
}

// ---- Printing ----

ListSheet VocabularyLists::shownSheet(ListSheet::Kind kind) const
{
    ListSheet sheet;
    sheet.kind = kind;
    const VocabularySection::Listing shown = m_section->listing();
    // The indent of second-level words as the grid shows them: narrower in a unit list.
    sheet.words = ListSheet::wordsOf(m_section->shownRows(), shown.view == VocabularySection::View::Unit
                                                                 ? VocabularyRules::ListKind::Unit
                                                                 : VocabularyRules::ListKind::Grade);
    switch (shown.view) {
    case VocabularySection::View::Search:
        sheet.scope = QStringLiteral("搜索结果");
        break;
    case VocabularySection::View::Unit:
        sheet.grade = shown.grade;
        if (shown.unit)
            sheet.scope = *shown.unit;
        else
            sheet.scope = QStringLiteral("全部单元");
        break;
    case VocabularySection::View::Grade:
        sheet.grade = shown.grade;
        sheet.scope = QStringLiteral("全部单元");
        break;
    }
    return sheet;
}

void VocabularyLists::PrintList(ListSheet::Kind kind)
{
    m_shell->closeMenus();
    if (m_section->shownRowCount() == 0) {
        message(QStringLiteral("词汇表中没有列出单词。请先在“词汇”中列出要打印的年级、单元或搜索结果。"), false);
        return;
    }
    if (m_print)
        m_print->close();
    auto *dialog = new FrmPrintList(m_shell->window(), shownSheet(kind));
    m_print = dialog;
    connect(dialog, &FrmPrintList::previewRequested, this, &VocabularyLists::showPreview);
    connect(dialog, &FrmPrintList::pdfRequested, this, &VocabularyLists::savePdf);
    dialog->showCentred();
}

void VocabularyLists::showPreview()
{
    if (!m_print)
        return;
    const ListSheet sheet = m_print->sheet();
    m_print->close();
    if (previewShower())
        previewShower()(m_shell->window(), sheet);
    else
        showPrintPreview(m_shell->window(), sheet);
}

bool VocabularyLists::writePdf(const ListSheet &sheet, const QString &path, QString *error)
{
    const auto cannotWrite = [&](const QString &reason) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    // The PDF streams into a file beside the target that replaces it only when all of it
    // was written.
    SafeFileWriter file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(ListPrinter::title(sheet));
        writer.setCreator(QStringLiteral("Lexmira"));
        writer.setResolution(600);
        if (ListPrinter::render(sheet, &writer) == 0) {
            file.cancel();
            if (file.problem() != SafeFileWriter::Problem::None)
                return cannotWrite(file.errorString());
            *error = QStringLiteral("无法生成 PDF 文件。");
            return false;
        }
    }
    if (!file.commit())
        return cannotWrite(file.errorString());
    return true;
}

void VocabularyLists::savePdf()
{
    if (!m_print)
        return;
    const ListSheet sheet = m_print->sheet();
    const QString what = ListPrinter::title(sheet);
    const QString suggested = QDir(documentsFolder()).filePath(suggestedName(what) + QStringLiteral(".pdf"));
    QString path =
        chooseFile(m_print, true, QStringLiteral("保存为 PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    m_print->close();
    QString error;
    bool written = false;
    {
        const WaitCursor hourglass;
        written = writePdf(sheet, path, &error);
    }
    if (!written) {
        message(error, true);
        return;
    }
    message(QStringLiteral("已保存“%1”。").arg(QFileInfo(path).fileName()), false);
}
