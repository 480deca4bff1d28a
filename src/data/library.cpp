#include "data/library.h"

#include "data/backupstore.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/starterlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

QString withPath(const QString &message, const QString &path)
{
    return message + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// Builds the complete new library in `file`: schema, starter material, bookkeeping rows.
bool buildNewLibrary(Database &db, const QString &file, const QString &key)
{
    if (!db.create(file, key) || !Schema::create(db))
        return false;
    Transaction transaction(db);
    if (!transaction.isActive() || !Library::writeStarterLibrary(db))
        return false;
    const int total = Schema::countMaterial(db);
    if (total < 0 || !db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {total}) ||
        !db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = ?"), {Schema::currentTimestamp()}))
        return false;
    return transaction.commit();
}

} // namespace

Library::Health Library::health(const QString &path, const QString &key)
{
    const QFileInfo file(path);
    if (!file.exists())
        return Health::Missing;
    Database db;
    if (db.open(path, key)) {
        const int version = db.userVersion();
        if (version > Schema::kCurrentVersion)
            return Health::Newer;
        // A file of bare tables is completed by the upgrade; any other must be whole.
        if (version < 0 || (version > 0 && !Schema::verify(db)))
            return Health::Damaged;
        return Health::Sound;
    }
    const int code = db.lastErrorCode() & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return Health::Busy;
    if (!Database::isDamage(code))
        return Health::Unreadable;
    // Encrypted pages are whole multiples of the page size; anything else was cut short.
    constexpr qint64 kPage = 1024;
    if (Database::keyOpensFirstPage(path, key) || file.size() < kPage || file.size() % kPage != 0)
        return Health::Damaged;
    // The key is right for this program's files when a backup opens with it.
    const QList<BackupEntry> backups = BackupStore::list(path, key, false);
    bool anyOpens = false;
    for (const BackupEntry &backup : backups)
        anyOpens = anyOpens || Database::keyOpensFirstPage(backup.path, key);
    if (anyOpens)
        return Health::Damaged;
    return backups.isEmpty() ? Health::Unclear : Health::WrongKey;
}

Library::Status Library::openOrCreate(Database &db, const QString &path, const QString &key, QString *error)
{
    db.close();
    QString message;

    if (QFileInfo::exists(path)) {
        if (!db.open(path, key)) {
            message = withPath(QStringLiteral("无法打开数据库文件：密码不符或文件已损坏。"), path);
        } else if (const int version = db.userVersion(); !Schema::upgrade(db)) {
            // A newer file's refusal speaks for itself; an older one failed on the way up.
            const QString reason = db.lastError();
            message = withPath(version > Schema::kCurrentVersion || version < 0
                                   ? reason
                                   : QStringLiteral("数据库文件升级失败：%1").arg(reason),
                               path);
        } else {
            QString problem;
            if (Schema::verify(db, &problem))
                return Status::Opened;
            message = withPath(QStringLiteral("数据库文件结构不完整：\n%1").arg(problem), path);
        }
        db.close();
        if (error)
            *error = message;
        return Status::Failed;
    }

    // Built beside its final place and renamed in, so a half-written library never
    // stands under the real name.
    const QFileInfo info(path);
    const QString temporary = path + QStringLiteral(".new");
    bool built = QDir().mkpath(info.absolutePath());
    if (built) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        Database fresh;
        built = buildNewLibrary(fresh, temporary, key);
        message = fresh.lastError();
        fresh.close();
        built = built && QFile::rename(temporary, path);
    }
    if (!built || !db.open(path, key)) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        if (error) {
            *error = withPath(QStringLiteral("无法创建数据库文件。"), path);
            if (!message.isEmpty())
                *error += QLatin1Char('\n') + message;
        }
        db.close();
        return Status::Failed;
    }
    return Status::Created;
}

bool Library::openReadOnly(Database &db, const QString &path, const QString &key, QString *error)
{
    db.close();
    QString message;
    if (!QFileInfo::exists(path)) {
        message = withPath(QStringLiteral("资料库文件不存在，而程序文件夹不可写入，无法创建新的资料库。"), path);
    } else if (!db.openReadOnly(path, key)) {
        message = withPath(QStringLiteral("无法打开数据库文件：密码不符或文件已损坏。"), path);
    } else if (const int version = db.userVersion(); version > Schema::kCurrentVersion) {
        message = withPath(QStringLiteral("数据库文件由较新版本的程序写入，无法打开。"), path);
    } else if (version < 0) {
        message = withPath(QStringLiteral("数据库文件已损坏：版本号（%1）无效。").arg(version), path);
    } else {
        QString problem;
        if (Schema::verify(db, &problem))
            return true;
        message = withPath(QStringLiteral("数据库文件结构不完整：\n%1").arg(problem), path);
    }
    db.close();
    if (error)
        *error = message;
    return false;
}

bool Library::writeStarterLibrary(Database &db)
{
    return StarterLibrary::write(db);
}
