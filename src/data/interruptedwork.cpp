#include "data/interruptedwork.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/database.h"
#include "data/filesafety.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "data/instancelock.h"
#include "data/librarycopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("User");
const QString kExportKey = QStringLiteral("ExportTo");

// The purposes of the temporary files beside the library, by the programs of every release.
const char *const kPurposes[] = {"replace", "compact", "export", "backup"};

QStringList removeBeside(const QString &target, const QString &purpose)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({info.fileName() + QStringLiteral(".%1-*.tmp*").arg(purpose)}, QDir::Files | QDir::Hidden);
    QStringList removed;
    for (const QString &name : names) {
        if (QFile::remove(folder.filePath(name)))
            removed << folder.filePath(name);
    }
    return removed;
}

bool sameMaterial(const QString &library, const QString &package, const QString &key, bool *comparable)
{
    *comparable = false;
    Database live;
    Database other;
    if (!live.openReadOnly(library, key) || !other.openReadOnly(package, key))
        return false;
    QByteArray mine;
    QByteArray theirs;
    if (!LibraryCopy::digest(live, &mine, false) || !LibraryCopy::digest(other, &theirs, false))
        return false;
    *comparable = true;
    return mine == theirs;
}

} // namespace

InterruptedWork::Findings InterruptedWork::settle(const QString &libraryPath, const QString &key)
{
    Findings findings;
    if (InstanceLock::heldByLiveCopy(AppPaths::lockFile(QStringLiteral("Syncora"))))
        return findings;

    for (const char *purpose : kPurposes)
        findings.removed << removeBeside(libraryPath, QString::fromLatin1(purpose));
    // A new library that was being built when the program was stopped.
    for (const QString &suffix : {QStringLiteral(".new"), QStringLiteral(".new-journal")}) {
        if (QFile::remove(libraryPath + suffix))
            findings.removed << libraryPath + suffix;
    }
    findings.keptBackups = BackupStore::settleLeftovers(libraryPath, key);

    IniFile settings(AppPaths::settingsFile());
    const QString exportTarget = settings.read(kSection, kExportKey);
    if (!exportTarget.isEmpty()) {
        findings.removed << removeBeside(exportTarget, QStringLiteral("export"));
        exportDone();
    }

    const QString package = HandOver::read();
    if (!package.trimmed().isEmpty()) {
        findings.package = package;
        bool comparable = false;
        const bool same = QFileInfo::exists(package) && sameMaterial(libraryPath, package, key, &comparable);
        findings.import = !comparable ? Import::Unknown : same ? Import::Applied : Import::NotApplied;
        HandOver::clear();
    }
    return findings;
}

QString InterruptedWork::notice(const Findings &findings)
{
    switch (findings.import) {
    case Import::None:
        break;
    case Import::Applied:
        return QStringLiteral("上次的数据同步（导入数据包）已经完成，资料库现在是导入后的内容。");
    case Import::NotApplied:
        return QStringLiteral("上次的数据同步（导入数据包）没有完成，资料库保持导入前的状态。\n"
                              "如需导入，请重新选择“工具 › 数据同步—导入”。");
    case Import::Unknown:
        return QStringLiteral("上次的数据同步（导入数据包）被中断，导入文件已不在原处，无法判断是否已经导入。\n"
                              "资料库完好可用；导入前的内容可在“文件 › 恢复备份…”中找回。");
    }
    if (!findings.keptBackups.isEmpty())
        return QStringLiteral("上次的操作被中断。中断前做好的备份已保存，可在“文件 › 恢复备份…”中找到。");
    return {};
}

void InterruptedWork::exportStarting(const QString &target)
{
    if (HandOver::fits(target))
        IniFile(AppPaths::settingsFile()).write(kSection, kExportKey, QDir::cleanPath(target));
}

void InterruptedWork::exportDone()
{
    IniFile settings(AppPaths::settingsFile());
    if (!settings.read(kSection, kExportKey).isEmpty())
        settings.write(kSection, kExportKey, QString());
}
