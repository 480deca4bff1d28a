#include "data/backupstore.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/librarylock.h"
#include "data/packageinspector.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kPurpose = QStringLiteral("backup");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

struct ReasonName
{
    BackupReason reason;
    const char *name;
};

const ReasonName kReasonNames[] = {
    {BackupReason::Import, "import"},   {BackupReason::Restore, "restore"}, {BackupReason::Compact, "compact"},
    {BackupReason::ListImport, "list"}, {BackupReason::Merge, "merge"},
};

QMutex clockMutex;
QDateTime fixedClock;

QDateTime now()
{
    QMutexLocker lock(&clockMutex);
    return fixedClock.isValid() ? fixedClock : QDateTime::currentDateTime();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool protects(BackupReason reason)
{
    return reason == BackupReason::Import || reason == BackupReason::Restore;
}

bool newerFirst(const BackupEntry &a, const BackupEntry &b)
{
    if (a.made != b.made)
        return a.made > b.made;
    return a.serial > b.serial;
}

QList<BackupEntry> entries(const QString &libraryPath)
{
    QList<BackupEntry> found;
    const QDir folder(BackupStore::folderFor(libraryPath));
    for (const QString &name : folder.entryList({QStringLiteral("Lexdata-*.VQD")}, QDir::Files)) {
        BackupEntry entry;
        if (!BackupStore::parseName(name, &entry.made, &entry.serial, &entry.reason))
            continue;
        entry.path = folder.filePath(name);
        found.append(entry);
    }
    std::sort(found.begin(), found.end(), newerFirst);
    return found;
}

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Whether the backup at `path` holds exactly the rows of the locked library.
bool sameRows(Database &locked, const LibrarySnapshot &live, const QString &path, const QString &key)
{
    Database backup;
    if (!backup.openReadOnly(path, key))
        return false;
    LibrarySnapshot kept;
    if (!LibraryCopy::snapshot(backup, &kept) || kept.rows != live.rows)
        return false;
    QByteArray mine;
    QByteArray theirs;
    return LibraryCopy::digest(backup, &theirs) && LibraryCopy::digest(locked, &mine) && mine == theirs;
}

// Gives a file its backup name at `when`; the first free serial. QFile::rename never
// replaces an existing file.
QString nameInto(const QString &file, const QString &folder, const QDateTime &when, BackupReason reason)
{
    for (int serial = 1;; ++serial) {
        const QString path = QDir(folder).filePath(BackupStore::fileName(when, serial, reason));
        if (QFileInfo::exists(path))
            continue;
        if (QFile::rename(file, path)) {
            FileSafety::syncFolder(folder);
            return path;
        }
        if (!QFileInfo::exists(path))
            return {};
    }
}

} // namespace

QString BackupStore::folderFor(const QString &libraryPath)
{
    return QFileInfo(libraryPath).absoluteDir().filePath(QStringLiteral("Backup"));
}

QString BackupStore::fileName(const QDateTime &when, int serial, BackupReason reason)
{
    QString name = QStringLiteral("Lexdata-") + when.toString(kStampFormat);
    if (serial > 1)
        name += QStringLiteral("-%1").arg(serial);
    for (const ReasonName &known : kReasonNames) {
        if (known.reason == reason)
            name += QLatin1Char('-') + QLatin1String(known.name);
    }
    return name + QStringLiteral(".VQD");
}

bool BackupStore::parseName(const QString &name, QDateTime *when, int *serial, BackupReason *reason)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Lexdata-(\\d{8}-\\d{6})(?:-(\\d{1,6}))?(?:-([a-z]+))?\\.VQD$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    const QDateTime made = QDateTime::fromString(match.captured(1), kStampFormat);
    if (!made.isValid())
        return false;
    const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    if (number < 2 && !match.captured(2).isEmpty())
        return false;
    BackupReason why = BackupReason::Unknown;
    if (!match.captured(3).isEmpty()) {
        const auto known = std::find_if(std::begin(kReasonNames), std::end(kReasonNames), [&](const ReasonName &r) {
            return match.captured(3) == QLatin1String(r.name);
        });
        if (known == std::end(kReasonNames))
            return false;
        why = known->reason;
    }
    if (when)
        *when = made;
    if (serial)
        *serial = number;
    if (reason)
        *reason = why;
    return true;
}

QString BackupStore::reasonText(BackupReason reason)
{
    switch (reason) {
    case BackupReason::Import:
        return QStringLiteral("导入数据包前");
    case BackupReason::Restore:
        return QStringLiteral("恢复备份前");
    case BackupReason::Compact:
        return QStringLiteral("压缩数据库前");
    case BackupReason::ListImport:
        return QStringLiteral("导入词汇表前");
    case BackupReason::Merge:
        return QStringLiteral("合并数据包前");
    case BackupReason::Unknown:
        break;
    }
    return {};
}

QString BackupStore::backUp(const QString &libraryPath, const QString &key, QString *error, BackupReason reason,
                            bool *created)
{
    LibraryLock holder;
    QString reasonWhy;
    if (!holder.open(libraryPath, key, &reasonWhy) || !holder.lock(&reasonWhy)) {
        setError(error, QStringLiteral("无法备份现有数据库：%1").arg(reasonWhy));
        return {};
    }
    return backUpHeld(holder.db(), libraryPath, key, error, reason, QString(), created);
}

QString BackupStore::backUpHeld(Database &locked, const QString &libraryPath, const QString &key, QString *error,
                                BackupReason reason, const QString &protect, bool *created)
{
    if (created)
        *created = false;
    const QString folder = folderFor(libraryPath);
    if (!QDir().mkpath(folder)) {
        const QString problem = FileSafety::folderProblem(QFileInfo(folder).absolutePath());
        setError(
            error,
            QStringLiteral("无法建立备份文件夹：%1").arg(problem.isEmpty() ? QStringLiteral("无法写入") : problem));
        return {};
    }
    LibrarySnapshot live;
    if (!LibraryCopy::snapshot(locked, &live)) {
        setError(error, QStringLiteral("无法备份现有数据库：%1").arg(locked.lastErrorReport()));
        return {};
    }

    // Copies made by the engine differ byte for byte even when their rows are the same,
    // so the rows are compared.
    const QList<BackupEntry> kept = entries(libraryPath);
    if (!kept.isEmpty() && sameRows(locked, live, kept.first().path, key)) {
        QString path = kept.first().path;
        if (protects(reason) && kept.first().reason != reason) {
            // It is now the copy from before this import or restore, and is kept as that.
            const QString renamed = nameInto(path, folder, kept.first().made, reason);
            if (!renamed.isEmpty())
                path = renamed;
        }
        thin(libraryPath, kKeep, protect);
        return path;
    }

    const QString anchor = QDir(folder).filePath(QFileInfo(libraryPath).fileName());
    const QString temporary = FileSafety::temporaryBeside(anchor, kPurpose);
    QString why;
    if (!LibraryCopy::copy(libraryPath, temporary, key, &why, LibraryCopy::Locking::HeldByCaller)) {
        setError(error, QStringLiteral("无法备份现有数据库：%1").arg(why));
        return {};
    }
    const QString path = nameInto(temporary, folder, now(), reason);
    if (path.isEmpty()) {
        LibraryCopy::removeDatabaseFile(temporary);
        setError(error, QStringLiteral("无法备份现有数据库：无法命名备份文件"));
        return {};
    }
    if (created)
        *created = true;
    thin(libraryPath, kKeep, protect.isEmpty() ? path : protect);
    return path;
}

QList<BackupEntry> BackupStore::list(const QString &libraryPath, const QString &key, bool withInfo)
{
    QList<BackupEntry> found = entries(libraryPath);
    if (withInfo) {
        for (BackupEntry &entry : found) {
            const PackageInfo info = PackageInspector::inspect(entry.path, key, PackageInspector::Depth::InfoOnly);
            entry.readable = info.valid;
            entry.updateTime = info.updateTime;
            entry.total = info.total();
        }
    }
    return found;
}

void BackupStore::thin(const QString &libraryPath, int keep, const QString &protect)
{
    const QList<BackupEntry> found = entries(libraryPath);
    const auto guarded =
        std::find_if(found.begin(), found.end(), [](const BackupEntry &e) { return protects(e.reason); });
    for (qsizetype i = qMax(0, keep); i < found.size(); ++i) {
        if (samePath(found.at(i).path, protect))
            continue;
        if (guarded != found.end() && samePath(found.at(i).path, guarded->path))
            continue;
        QFile::remove(found.at(i).path);
    }
}

QStringList BackupStore::settleLeftovers(const QString &libraryPath, const QString &key)
{
    QStringList named;
    const QString folder = folderFor(libraryPath);
    const QDir dir(folder);
    const QString anchor = QFileInfo(libraryPath).fileName();
    for (const QString &name :
         dir.entryList({anchor + QStringLiteral(".%1-*.tmp").arg(kPurpose)}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        bool complete = false;
        // A journal beside it means the copy never committed.
        if (!QFileInfo::exists(path + QStringLiteral("-journal"))) {
            Database copy;
            complete = copy.openReadOnly(path, key) && Schema::verify(copy) && copy.userVersion() > 0;
        }
        const QString kept =
            complete ? nameInto(path, folder, QFileInfo(path).lastModified(), BackupReason::Unknown) : QString();
        if (kept.isEmpty())
            LibraryCopy::removeDatabaseFile(path);
        else
            named << kept;
    }
    // Journals whose copy is gone.
    for (const QString &name :
         dir.entryList({anchor + QStringLiteral(".%1-*.tmp-journal").arg(kPurpose)}, QDir::Files | QDir::Hidden)) {
        if (!QFileInfo::exists(dir.filePath(name.chopped(8))))
            QFile::remove(dir.filePath(name));
    }
    return named;
}

void BackupStore::setClockForTesting(const QDateTime &clock)
{
    QMutexLocker lock(&clockMutex);
    fixedClock = clock;
}
