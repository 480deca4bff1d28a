#include "data/backupstore.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/packageinspector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kPurpose = QStringLiteral("backup");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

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
        if (!BackupStore::parseName(name, &entry.made, &entry.serial))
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

} // namespace

QString BackupStore::folderFor(const QString &libraryPath)
{
    return QFileInfo(libraryPath).absoluteDir().filePath(QStringLiteral("Backup"));
}

QString BackupStore::fileName(const QDateTime &when, int serial)
{
    const QString stamp = when.toString(kStampFormat);
    return serial > 1 ? QStringLiteral("Lexdata-%1-%2.VQD").arg(stamp).arg(serial)
                      : QStringLiteral("Lexdata-%1.VQD").arg(stamp);
}

bool BackupStore::parseName(const QString &name, QDateTime *when, int *serial)
{
    static const QRegularExpression pattern(QStringLiteral("^Lexdata-(\\d{8}-\\d{6})(?:-(\\d{1,6}))?\\.VQD$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    const QDateTime made = QDateTime::fromString(match.captured(1), kStampFormat);
    if (!made.isValid())
        return false;
    const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    if (number < 2 && !match.captured(2).isEmpty())
        return false;
    if (when)
        *when = made;
    if (serial)
        *serial = number;
    return true;
}

QString BackupStore::backUp(const QString &libraryPath, const QString &key, QString *error, const QString &protect)
{
    const QString folder = folderFor(libraryPath);
    if (!QDir().mkpath(folder)) {
        const QString problem = FileSafety::folderProblem(QFileInfo(folder).absolutePath());
        setError(
            error,
            QStringLiteral("无法建立备份文件夹：%1").arg(problem.isEmpty() ? QStringLiteral("无法写入") : problem));
        return {};
    }
    const QString anchor = QDir(folder).filePath(QFileInfo(libraryPath).fileName());
    FileSafety::removeLeftovers(anchor, kPurpose);
    const QString temporary = FileSafety::temporaryBeside(anchor, kPurpose);

    if (!QFileInfo::exists(libraryPath)) {
        setError(error, QStringLiteral("无法备份现有数据库：数据库文件不存在"));
        return {};
    }
    QString reason;
    {
        // Opening the library settles a journal an interrupted write left; while this
        // connection reads, no one can commit a change, so the bytes are one state. A
        // library that does not open any more is still the teacher's: its bytes are kept.
        Database reader;
        const bool reading = reader.open(libraryPath, key) && reader.exec(QStringLiteral("BEGIN")) &&
                             reader.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
        const bool copied = FileSafety::copyFile(libraryPath, temporary, &reason);
        if (reading)
            reader.exec(QStringLiteral("COMMIT"));
        if (!copied) {
            setError(error, QStringLiteral("无法备份现有数据库：%1").arg(reason));
            return {};
        }
    }

    const QDateTime when = now();
    for (int serial = 1;; ++serial) {
        const QString path = QDir(folder).filePath(fileName(when, serial));
        if (QFileInfo::exists(path))
            continue;
        // QFile::rename never replaces an existing file.
        if (QFile::rename(temporary, path)) {
            FileSafety::syncFolder(folder);
            thin(libraryPath, kKeep, protect);
            return path;
        }
        if (!QFileInfo::exists(path)) {
            LibraryCopy::removeDatabaseFile(temporary);
            setError(error, QStringLiteral("无法备份现有数据库：无法命名备份文件"));
            return {};
        }
    }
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
    for (qsizetype i = qMax(0, keep); i < found.size(); ++i) {
        if (!samePath(found.at(i).path, protect))
            QFile::remove(found.at(i).path);
    }
}

void BackupStore::setClockForTesting(const QDateTime &clock)
{
    QMutexLocker lock(&clockMutex);
    fixedClock = clock;
}
