#include "data/librarycopy.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlcipher/sqlite3.h>

namespace {

const QString kAttached = QStringLiteral("lexcopy");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString sourceProblem(const Database &db)
{
    if (!QFileInfo::exists(db.path()) && db.lastErrorCode() == 0)
        return QStringLiteral("数据库文件不存在");
    return Database::isDamage(db.lastErrorCode()) ? QStringLiteral("无法打开数据库文件：密码不符或文件已损坏")
                                                  : QStringLiteral("无法打开数据库文件：%1").arg(db.lastErrorReport());
}

// Ends a read transaction the copy opened on the source, whatever happened.
class ReadSnapshot final
{
public:
    explicit ReadSnapshot(Database &db)
        : m_db(db)
    {
        m_active = m_db.exec(QStringLiteral("BEGIN"));
    }
    ~ReadSnapshot()
    {
        if (m_active)
            m_db.exec(QStringLiteral("ROLLBACK"));
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    bool isActive() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.exec(QStringLiteral("COMMIT"));
    }

private:
    Database &m_db;
    bool m_active = false;
};

enum class Outcome { Done, Refused, Failed };

// Page for page into a destination whose key is set before the first page arrives
// (a destination without a key would receive the pages in plain text).
Outcome backupInto(Database &source, const QString &destination, const QString &key, LibrarySnapshot *snap,
                   QString *error)
{
    ReadSnapshot reading(source);
    if (!reading.isActive() || !LibraryCopy::snapshot(source, snap)) {
        setError(error, QStringLiteral("无法读取数据库：%1").arg(source.lastErrorReport()));
        return Outcome::Failed;
    }
    Database target;
    if (!target.create(destination, key)) {
        setError(error, LibraryCopy::writeProblem(target.lastErrorCode(), destination));
        return Outcome::Failed;
    }
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        return Outcome::Refused;
    int rc = SQLITE_OK;
    // The source is held for reading by this connection, so only the destination can be
    // busy, and only briefly (someone looking at the new file).
    for (int attempt = 0; attempt < 40; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = finish;
    if (rc == SQLITE_DONE || rc == SQLITE_OK) {
        reading.commit();
        // The backup carries user_version over; written again so that the copy never
        // depends on that.
        if (target.userVersion() != snap->userVersion && !target.setUserVersion(snap->userVersion)) {
            setError(error, LibraryCopy::writeProblem(target.lastErrorCode(), destination));
            return Outcome::Failed;
        }
        return Outcome::Done;
    }
    const int primary = rc & 0xff;
    // Some engine releases refuse encrypted-to-encrypted backups (or differing page
    // layouts); the export reaches the same result another way.
    if (primary == SQLITE_READONLY || primary == SQLITE_ERROR || primary == SQLITE_MISUSE)
        return Outcome::Refused;
    setError(error, LibraryCopy::writeProblem(rc, destination));
    return Outcome::Failed;
}

// Attaches the destination with its key and lets the engine write every table, index
// and row into it. user_version is not part of the export; it is set afterwards.
Outcome exportInto(Database &source, const QString &destination, const QString &key, LibrarySnapshot *snap,
                   QString *error)
{
    // The program's connections never create files, and an attachment inherits that:
    // the destination is made first, keyed, in the format the program writes.
    {
        Database target;
        if (!target.create(destination, key)) {
            setError(error, LibraryCopy::writeProblem(target.lastErrorCode(), destination));
            return Outcome::Failed;
        }
    }
    if (!source.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(kAttached), {destination, key})) {
        setError(error, LibraryCopy::writeProblem(source.lastErrorCode(), destination));
        return Outcome::Failed;
    }
    // SQLCipher 4 would otherwise write its own format; 3.x ignores the pragma.
    source.exec(QStringLiteral("PRAGMA %1.cipher_compatibility = 3").arg(kAttached));
    Outcome outcome = Outcome::Failed;
    {
        ReadSnapshot reading(source);
        if (!reading.isActive() || !LibraryCopy::snapshot(source, snap)) {
            setError(error, QStringLiteral("无法读取数据库：%1").arg(source.lastErrorReport()));
        } else {
            Statement exporting(source, QStringLiteral("SELECT sqlcipher_export('%1')").arg(kAttached));
            exporting.step();
            if (!exporting.isValid() || !exporting.error().isEmpty() ||
                !source.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(kAttached).arg(snap->userVersion)) ||
                !reading.commit())
                setError(error, LibraryCopy::writeProblem(source.lastErrorCode(), destination));
            else
                outcome = Outcome::Done;
        }
    }
    source.exec(QStringLiteral("DETACH DATABASE %1").arg(kAttached));
    return outcome;
}

bool finishCopy(Outcome outcome, const QString &destination, const QString &key, const LibrarySnapshot &snap,
                QString *error)
{
    if (outcome == Outcome::Done && LibraryCopy::check(destination, key, snap, error))
        return true;
    LibraryCopy::removeDatabaseFile(destination);
    return false;
}

} // namespace

bool LibraryCopy::copy(const QString &source, const QString &destination, const QString &key, QString *error,
                       Method method, Method *used)
{
    Database db;
    if (!db.open(source, key)) {
        setError(error, sourceProblem(db));
        return false;
    }
    LibrarySnapshot snap;
    Outcome outcome = Outcome::Refused;
    if (method == Method::Backup) {
        outcome = backupInto(db, destination, key, &snap, error);
        if (used)
            *used = Method::Backup;
    }
    if (outcome == Outcome::Refused) {
        removeDatabaseFile(destination);
        outcome = exportInto(db, destination, key, &snap, error);
        if (used)
            *used = Method::Export;
    }
    db.close();
    return finishCopy(outcome, destination, key, snap, error);
}

bool LibraryCopy::compactCopy(const QString &source, const QString &destination, const QString &key, QString *error,
                              Method method)
{
    Database db;
    if (!db.open(source, key)) {
        setError(error, sourceProblem(db));
        return false;
    }
    LibrarySnapshot snap;
    Outcome outcome = Outcome::Refused;
    if (method == Method::Backup) {
        outcome = backupInto(db, destination, key, &snap, error);
        if (outcome == Outcome::Done) {
            // The backup keeps the free pages; VACUUM on the copy drops them.
            Database copy;
            if (!copy.open(destination, key) || !copy.exec(QStringLiteral("VACUUM"))) {
                setError(error, writeProblem(copy.lastErrorCode(), destination));
                outcome = Outcome::Failed;
            }
        }
    }
    if (outcome == Outcome::Refused) {
        removeDatabaseFile(destination);
        outcome = exportInto(db, destination, key, &snap, error);
    }
    db.close();
    return finishCopy(outcome, destination, key, snap, error);
}

bool LibraryCopy::snapshot(Database &db, LibrarySnapshot *result)
{
    LibrarySnapshot snap;
    const QVariant version = db.scalar(QStringLiteral("PRAGMA main.user_version"));
    if (!version.isValid())
        return false;
    snap.userVersion = version.toInt();
    for (const TableDef &table : Schema::tables()) {
        const QVariant present = db.scalar(
            QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {table.name});
        if (!present.isValid())
            return false;
        if (present.toInt() == 0)
            continue;
        const QVariant rows =
            db.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(Schema::quoteIdentifier(table.name)));
        if (!rows.isValid())
            return false;
        snap.rows.insert(table.name, rows.toLongLong());
    }
    if (result)
        *result = snap;
    return true;
}

bool LibraryCopy::check(const QString &file, const QString &key, const LibrarySnapshot &expected, QString *error)
{
    Database db;
    if (!db.openReadOnly(file, key)) {
        setError(error, QStringLiteral("复制出的文件无法打开"));
        return false;
    }
    // The engine wrote the copy from a sound library: the page structure is what a bad
    // write would break, and the row counts below catch anything lost.
    Statement quick(db, QStringLiteral("PRAGMA quick_check"));
    if (!quick.step() || quick.value(0).toString() != QLatin1String("ok")) {
        setError(error, QStringLiteral("复制出的文件未通过完整性检查"));
        return false;
    }
    LibrarySnapshot found;
    if (!snapshot(db, &found) || found.userVersion != expected.userVersion || found.rows != expected.rows) {
        setError(error, QStringLiteral("复制出的文件与原文件的记录不一致"));
        return false;
    }
    return true;
}

void LibraryCopy::removeDatabaseFile(const QString &path)
{
    QFile::remove(path);
    removeJournals(path);
}

void LibraryCopy::removeJournals(const QString &path)
{
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

QString LibraryCopy::writeProblem(int code, const QString &destination)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR: {
        const QString problem = FileSafety::folderProblem(QFileInfo(destination).absolutePath());
        if (!problem.isEmpty())
            return problem;
        return (code & 0xff) == SQLITE_IOERR ? QStringLiteral("读写磁盘出错") : QStringLiteral("无法写入文件");
    }
    default:
        return Database::describeError(code, QString());
    }
}
