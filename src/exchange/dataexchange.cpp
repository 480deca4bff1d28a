#include "exchange/dataexchange.h"

#include "core/backgroundtask.h"
#include "core/confirmactions.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/handover.h"
#include "data/interruptedwork.h"
#include "data/librarycompactor.h"
#include "data/libraryreplacer.h"
#include "data/packageexport.h"
#include "data/packageinspector.h"
#include "data/packagemerge.h"
#include "data/partialexport.h"
#include "data/settings.h"
#include "exchange/exchangedialogs.h"
#include "exchange/exchangehost.h"
#include "exchange/frmmerge.h"
#include "exchange/frmpartialexport.h"
#include "exchange/frmrestore.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString shownDate(const QString &date)
{
    return date.isEmpty() ? QStringLiteral("（无）") : date;
}

} // namespace

DataExchange::DataExchange(ExchangeHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("DataExchange"));
    ConfirmActions::registerAction(ConfirmCode::FileIn, this, [this] { FileIn(); });
    ConfirmActions::registerAction(ConfirmCode::CompactData, this, [this] { CompactData(); });
}

DataExchange::~DataExchange()
{
    if (m_restore)
        delete m_restore.data();
    if (m_merge)
        delete m_merge.data();
    if (m_part)
        delete m_part.data();
}

void DataExchange::report(const QString &text, ConfirmCode code, MessageStyle style, const QString &title)
{
    QWidget *owner = m_host->messageOwner();
    if (owner)
        owner->setEnabled(false);
    ShowMessage(text, code, style, title, owner);
}

QString DataExchange::importConfirmationText(const QString &liveDate, int liveTotal, const QString &packageDate,
                                             int packageTotal, const QString &note)
{
    QString text = QStringLiteral("现有文件更新日期： ") + liveDate + QStringLiteral("　记录总数为： ") +
                   QString::number(liveTotal) + kCrLf;
    text += QStringLiteral("导入文件更新日期： ") + packageDate + QStringLiteral("　记录总数为： ") +
            QString::number(packageTotal) + kCrLf;
    if (!note.isEmpty())
        text += note + kCrLf;
    text += kCrLf + QStringLiteral("导入后原有数据不可恢复，是否继续？");
    return text;
}

QString DataExchange::totalNote(qint64 storedTotal, int countedTotal)
{
    if (storedTotal == countedTotal)
        return {};
    if (storedTotal < 0)
        return QStringLiteral("（导入文件没有记下记录总数，以上是实际的记录数）");
    return QStringLiteral("（导入文件记下的记录总数为 %1，与实际不符，以上是实际的记录数）").arg(storedTotal);
}

QString DataExchange::foreignTablesNote(const QStringList &tables)
{
    if (tables.isEmpty())
        return {};
    // Names from a foreign file: shortened, and only the first few.
    constexpr int kShown = 5;
    constexpr int kLongest = 24;
    QStringList shown;
    for (const QString &table : tables.mid(0, kShown))
        shown << (table.size() > kLongest ? table.left(kLongest) + QStringLiteral("…") : table);
    QString list = shown.join(QStringLiteral("、"));
    if (tables.size() > kShown)
        list += QStringLiteral(" 等 %1 个").arg(tables.size());
    return QStringLiteral("（导入文件中另有不属于本程序的数据表 %1，不会导入）").arg(list);
}

void DataExchange::ExportPackage()
{
    QWidget *owner = m_host->messageOwner();
    const QString folder = ExchangeDialogs::chooseFolder(owner, QStringLiteral("请选择需要导出的文件夹："));
    if (folder.trimmed().isEmpty())
        return;
    QString error;
    bool written = false;
    // A copy of its own: the window keeps its live connection.
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    // Noted until done, so that a killed export's temporary file is found at the next start.
    InterruptedWork::exportStarting(QDir(folder).filePath(PackageInspector::packageFileName()));
    runInBackground(owner, QStringLiteral("正在导出数据包，请稍候……"),
                    [&] { written = PackageExport::write(library, key, folder, &error); });
    InterruptedWork::exportDone();
    if (written)
        report(QStringLiteral("文件导出成功！"), ConfirmCode::None, MessageStyle::Information,
               QStringLiteral("Lexmira"));
    else
        report(QStringLiteral("文件导出失败！") + kCrLf + error + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Information, QStringLiteral("Lexmira"));
}

void DataExchange::ImportPackage()
{
    QWidget *owner = m_host->messageOwner();
    const QString path = ExchangeDialogs::choosePackage(owner, AppPaths::appFolder(), ExchangeDialogs::packageFilter());
    if (path.isEmpty())
        return;
    if (!PackageInspector::hasPackageName(path)) {
        report(QStringLiteral("文件不匹配！"), ConfirmCode::None, MessageStyle::Critical, QStringLiteral("导入提示"));
        return;
    }
    PackageInfo package;
    PackageInfo live;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(owner, QStringLiteral("正在检查数据包，请稍候……"), [&] {
        package = PackageInspector::inspect(path, key);
        // The live side is read through a connection of its own: the shared record set
        // stays on what the window shows.
        if (package.valid)
            live = PackageInspector::inspect(library, key, PackageInspector::Depth::InfoOnly);
    });
    if (!package.valid) {
        report(QStringLiteral("无法导入这个文件：") + kCrLf + package.error + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Critical, QStringLiteral("导入提示"));
        return;
    }
    QString reason;
    if (!HandOver::fits(path, &reason)) {
        report(QStringLiteral("无法导入这个文件：") + kCrLf + reason + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Critical, QStringLiteral("导入提示"));
        return;
    }
    m_packagePath = path;
    const QString liveDate = live.valid ? shownDate(live.updateTime) : QStringLiteral("（无法读取）");
    QStringList notes{totalNote(package.storedTotal, package.countedTotal), foreignTablesNote(package.foreignTables)};
    notes.removeAll(QString());
    report(importConfirmationText(liveDate, m_host->liveTotal(), shownDate(package.updateTime), package.total(),
                                  notes.join(kCrLf)),
           ConfirmCode::FileIn, MessageStyle::QuestionOkCancel, QStringLiteral("提示"));
}

void DataExchange::FileIn()
{
    QWidget *owner = m_host->messageOwner();
    if (owner)
        owner->setEnabled(true);
    const QString package = m_packagePath;
    if (package.isEmpty())
        return;
    QString reason;
    if (!HandOver::fits(package, &reason)) {
        report(QStringLiteral("无法导入这个文件：") + kCrLf + reason + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Critical, QStringLiteral("导入提示"));
        return;
    }
    const QString folder = AppPaths::appFolder();
    const QString syncora = QStandardPaths::findExecutable(QStringLiteral("Syncora"), {folder});

    m_host->closeLiveConnection();
    QString failure;
    if (syncora.isEmpty())
        failure = QStringLiteral("找不到数据同步程序 Syncora");
    else if (!HandOver::write(package, &failure))
        ;
    else if (!QProcess::startDetached(syncora, {}, folder))
        failure = QStringLiteral("无法启动数据同步程序 Syncora");
    if (!failure.isEmpty()) {
        // The teacher stays in the program with the library as it was.
        HandOver::clear();
        m_host->reopenLiveConnection();
        report(QStringLiteral("文件导入失败！") + kCrLf + failure + QStringLiteral("，原有数据没有改动。"),
               ConfirmCode::None, MessageStyle::Critical, QStringLiteral("导入提示"));
        return;
    }
    m_packagePath.clear();
    m_host->quitProgram();
}

void DataExchange::CompactData()
{
    // The compaction works through connections of its own and rewrites the file in place;
    // the window's idle connection stays, so a refused compaction changes nothing it shows.
    LibraryCompactor::Result result;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(m_host->messageOwner(), QStringLiteral("正在压缩资料库，请稍候……"),
                    [&] { result = LibraryCompactor::compact(library, key); });
    if (result.ok) {
        // Code 7 (saveCertain) requeries and refills.
        report(QStringLiteral("压缩成功！"), ConfirmCode::SaveCertain, MessageStyle::Information,
               QStringLiteral("压缩文件"));
        guardSaveCertain();
    } else {
        report(QStringLiteral("压缩失败：") + result.error + QStringLiteral("。") + kCrLf +
                   QStringLiteral("原有数据没有改动。"),
               ConfirmCode::None, MessageStyle::Critical, QStringLiteral("压缩错误"));
    }
}

// The message box lets the window system's close take the Cancel path; for compaction
// every way of closing its message must run saveCertain, as OK does.
void DataExchange::guardSaveCertain()
{
    if (FrmMsg *box = FrmMsg::existing())
        box->installEventFilter(this);
}

bool DataExchange::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        auto *box = qobject_cast<FrmMsg *>(watched);
        if (box && box == FrmMsg::existing() && box->isVisible() && box->pendingCode() == QLatin1String("7")) {
            box->answerOk();
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DataExchange::showRestoreDialog()
{
    QWidget *owner = m_host->messageOwner();
    if (!m_restore) {
        m_restore = new FrmRestore(owner);
        connect(m_restore, &FrmRestore::restoreRequested, this, &DataExchange::restoreBackup);
    }
    m_restore->refresh();
    // Centred over the main window, or on the screen while that is hidden.
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner && owner->isVisible() ? owner->geometry() : screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        m_restore->move(area.center() - QPoint(m_restore->width() / 2, m_restore->height() / 2));
    m_restore->show();
    m_restore->raise();
    m_restore->activateWindow();
}

bool DataExchange::restoreBackup(const QString &backupPath)
{
    if (m_restore)
        m_restore->close();
    // The new content is written into the live file by the engine; the window's idle
    // connection sees it afterwards, and a refused restore changes nothing it shows.
    LibraryReplacer::Result result;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(m_host->messageOwner(), QStringLiteral("正在恢复备份，请稍候……"),
                    [&] { result = LibraryReplacer::replace(library, backupPath, key, BackupReason::Restore); });
    if (result.ok)
        m_host->reloadLibrary();
    if (result.ok)
        report(QStringLiteral("恢复成功！") + kCrLf + QStringLiteral("恢复前的数据已另存为备份。"), ConfirmCode::None,
               MessageStyle::Information, QStringLiteral("恢复备份"));
    else
        report(QStringLiteral("恢复失败：") + result.error + QStringLiteral("。") + kCrLf +
                   QStringLiteral("原有数据没有改动。"),
               ConfirmCode::None, MessageStyle::Critical, QStringLiteral("恢复备份"));
    return result.ok;
}

// ---- Merge ----

FrmRestore *DataExchange::restoreDialog() const
{
    return m_restore;
}

FrmMerge *DataExchange::mergeDialog() const
{
    return m_merge;
}

FrmPartialExport *DataExchange::partialExportDialog() const
{
    return m_part;
}

QString DataExchange::mergeReportText(const MergeReport &report)
{
    QString text = QStringLiteral("合并完成：新增 %1 条，替换 %2 条，保留我的 %3 条。")
                       .arg(report.added)
                       .arg(report.replaced)
                       .arg(report.kept);
    if (report.same > 0)
        text += kCrLf + QStringLiteral("另有 %1 条与资料库中的完全相同，没有改动。").arg(report.same);
    text += kCrLf + QStringLiteral("合并前的数据已另存为备份。");
    return text;
}

void DataExchange::MergePackage()
{
    QWidget *owner = m_host->messageOwner();
    if (m_merge) {
        m_merge->showCentred();
        return;
    }
    const QString start =
        m_mergeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : m_mergeFolder;
    // Any file name: a colleague's package is rarely called WordOut.VQD.
    const QString path = ExchangeDialogs::choosePackage(
        owner, start, QStringLiteral("数据包 (*.vqd *.VQD);;所有文件 (*)"), QStringLiteral("合并数据包"));
    if (path.isEmpty())
        return;
    m_mergeFolder = QFileInfo(path).path();
    auto preview = std::make_unique<MergePreview>();
    bool built = false;
    QString error;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(owner, QStringLiteral("正在比较数据包和资料库，请稍候……"),
                    [&] { built = preview->build(library, path, key, &error); });
    if (!built) {
        report(QStringLiteral("无法合并这个文件：") + kCrLf + error + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Critical, QStringLiteral("合并数据包"));
        return;
    }
    auto *dialog = new FrmMerge(owner, std::move(preview), path);
    dialog->reskin();
    m_merge = dialog;
    connect(dialog, &FrmMerge::mergeRequested, this, &DataExchange::applyMerge);
    dialog->showCentred();
}

void DataExchange::applyMerge()
{
    FrmMerge *dialog = m_merge;
    if (!dialog)
        return;
    const MergePlan plan = dialog->plan();
    MergeReport result;
    QString error;
    bool ok = false;
    // The preview's own connections do the work; the window's live connection is idle.
    runInBackground(dialog, QStringLiteral("正在合并数据包，请稍候……"),
                    [&] { ok = dialog->preview().apply(plan, &result, &error); });
    if (!ok) {
        ShowMessage(QStringLiteral("合并失败：") + error + QStringLiteral("。") + kCrLf +
                        QStringLiteral("资料库没有改动。"),
                    ConfirmCode::None, MessageStyle::Critical, QStringLiteral("合并数据包"), dialog);
        return;
    }
    dialog->close();
    m_host->reloadLibrary();
    report(mergeReportText(result), ConfirmCode::None, MessageStyle::Information, QStringLiteral("合并数据包"));
}

// ---- Partial export ----

void DataExchange::ExportPart()
{
    QWidget *owner = m_host->messageOwner();
    if (m_part) {
        m_part->showCentred();
        return;
    }
    QList<PartialItem> items;
    QString error;
    bool read = false;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(owner, QStringLiteral("正在读取资料库，请稍候……"),
                    [&] { read = PartialExport::items(library, key, &items, &error); });
    if (!read) {
        report(QStringLiteral("无法读取资料库：") + error + QStringLiteral("。"), ConfirmCode::None,
               MessageStyle::Critical, QStringLiteral("导出部分数据"));
        return;
    }
    auto *dialog = new FrmPartialExport(owner, items);
    dialog->reskin();
    dialog->setFolder(m_partFolder);
    m_part = dialog;
    connect(dialog, &FrmPartialExport::folderRequested, this, &DataExchange::choosePartFolder);
    connect(dialog, &FrmPartialExport::exportRequested, this, &DataExchange::writePart);
    dialog->showCentred();
}

void DataExchange::choosePartFolder()
{
    if (!m_part)
        return;
    const QString folder = ExchangeDialogs::chooseFolder(m_part, QStringLiteral("请选择需要导出的文件夹："));
    if (folder.trimmed().isEmpty())
        return;
    m_partFolder = folder;
    m_part->setFolder(folder);
}

void DataExchange::writePart()
{
    FrmPartialExport *dialog = m_part;
    if (!dialog)
        return;
    const PartialSelection selection = dialog->selection();
    if (selection.isEmpty())
        return;
    if (dialog->folder().isEmpty()) {
        choosePartFolder();
        if (dialog->folder().isEmpty())
            return;
    }
    QString problem;
    const QString destination = dialog->destination(&problem);
    if (destination.isEmpty()) {
        ShowMessage(problem, ConfirmCode::None, MessageStyle::Exclamation, QStringLiteral("导出部分数据"), dialog);
        return;
    }
    QString error;
    int written = 0;
    bool ok = false;
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    runInBackground(dialog, QStringLiteral("正在导出部分数据，请稍候……"),
                    [&] { ok = PartialExport::write(library, key, selection, destination, &error, &written); });
    if (!ok) {
        ShowMessage(QStringLiteral("导出失败！") + kCrLf + error + QStringLiteral("。"), ConfirmCode::None,
                    MessageStyle::Critical, QStringLiteral("导出部分数据"), dialog);
        return;
    }
    dialog->close();
    report(QStringLiteral("导出成功！共 %1 条，已保存为：").arg(written) + kCrLf +
               QDir::toNativeSeparators(destination),
           ConfirmCode::None, MessageStyle::Information, QStringLiteral("导出部分数据"));
}
