#include "data/librarycopy.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/librarylock.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

const QString kAttached = QStringLiteral("lexcopy");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Attaches the destination with its key and lets the engine write every table, index
// and row into it from one state of the source. user_version is not part of the export;
// it is set afterwards. The source must be held (locked or in a read transaction).
bool exportInto(Database &source, LibrarySnapshot *snap, const QString &destination, QString *error)
{
    if (!LibraryCopy::snapshot(source, snap)) {
        setError(error, QStringLiteral("无法读取数据库：%1").arg(source.lastErrorReport()));
        return false;
    }
    Statement exporting(source, QStringLiteral("SELECT sqlcipher_export('%1')").arg(kAttached));
    exporting.step();
    if (!exporting.isValid() || !exporting.error().isEmpty() ||
        !source.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(kAttached).arg(snap->userVersion))) {
        setError(error, LibraryCopy::writeProblem(source.lastErrorCode(), destination));
        return false;
    }
    return true;
}

// The program's connections never create files, and an attachment inherits that: the
// destination is made first, keyed, in the format the program writes.
bool createDestination(const QString &destination, const QString &key, QString *error)
{
    Database target;
    if (target.create(destination, key))
        return true;
    setError(error, LibraryCopy::writeProblem(target.lastErrorCode(), destination));
    return false;
}

// The cache that keeps every page of a copy of `source` once written, so that the checks
// after the copy read no page from the disk again.
qint64 cacheKibFor(const QString &source)
{
    constexpr qint64 kMostKib = 512 * 1024;
    // A page takes about a fifth more room in the cache than in the file.
    return qMin(kMostKib, QFileInfo(source).size() / 1024 * 3 / 2 + 2048);
}

// Copies the library page by page with the backup API. Its reading connection must not
// be the one holding the write lock (the API refuses a source in a write transaction),
// so the lock is held through a connection of its own. The copy's structure check and
// its row counts read the pages the copy has just written, still in its cache; the
// source's counts share their read with the copy. *created tells whether `destination` was
// made, to be removed on failure.
bool copyPages(const QString &source, const QString &destination, const QString &key, QString *error,
               LibraryCopy::Locking locking, bool *created)
{
    LibraryLock holder;
    if (locking == LibraryCopy::Locking::Take && (!holder.open(source, key, error) || !holder.lock(error)))
        return false;
    LibraryLock reader;
    if (!reader.open(source, key, error))
        return false;
    LibrarySnapshot read;
    const QVariant pages = reader.db().scalar(QStringLiteral("PRAGMA main.page_count"));
    if (!pages.isValid() || !LibraryCopy::snapshot(reader.db(), &read)) {
        setError(error, QStringLiteral("无法读取数据库：%1").arg(reader.db().lastErrorReport()));
        return false;
    }

    Database target;
    if (!target.create(destination, key)) {
        setError(error, LibraryCopy::writeProblem(target.lastErrorCode(), destination));
        return false;
    }
    *created = true;
    target.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-cacheKibFor(source)));
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", reader.db().handle(), "main");
    int code = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE) {
        const int reported = sqlite3_extended_errcode(target.handle());
        code = reported != SQLITE_OK ? reported : code;
        setError(error, LibraryCopy::writeProblem(code, destination));
        return false;
    }
    // The copy is whole: the library is free again before the checks.
    reader.db().close();
    holder.release();
    holder.db().close();

    // A page copy carries over whatever is wrong in the pages, so the copy's structure is
    // checked as well as its rows.
    bool sound = false;
    {
        Statement quick(target, QStringLiteral("PRAGMA quick_check"));
        sound = quick.step() && quick.value(0).toString() == QLatin1String("ok");
    }
    if (!sound) {
        setError(error, QStringLiteral("复制出的文件未通过完整性检查"));
        return false;
    }
    LibrarySnapshot found;
    if (!LibraryCopy::snapshot(target, &found) || found.userVersion != read.userVersion || found.rows != read.rows ||
        target.scalar(QStringLiteral("PRAGMA main.page_count")) != pages) {
        setError(error, QStringLiteral("复制出的文件与原文件的记录不一致"));
        return false;
    }
    target.close();
    // What a reader of the copy does first: derive the key anew and read the schema.
    Database fresh;
    if (!fresh.openReadOnly(destination, key) || fresh.userVersion() != read.userVersion) {
        setError(error, QStringLiteral("复制出的文件无法打开"));
        return false;
    }
    fresh.close();
    if (!FileSafety::syncFile(destination)) {
        setError(error, QStringLiteral("读写磁盘出错"));
        return false;
    }
    return true;
}

void hashValue(QCryptographicHash &hash, const Statement &row, int column)
{
    // Type and length before the bytes, so that no two rows run together alike.
    char type = 'n';
    QByteArray number;
    QByteArrayView bytes;
    switch (row.type(column)) {
    case Statement::Type::Null:
        break;
    case Statement::Type::Integer:
        type = 'i';
        number = QByteArray::number(row.int64(column));
        bytes = number;
        break;
    default:
        type = 't';
        bytes = row.utf8(column);
        break;
    }
    const qint64 size = bytes.size();
    hash.addData(QByteArrayView(&type, 1));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    hash.addData(bytes);
}

} // namespace

bool LibraryCopy::copy(const QString &source, const QString &destination, const QString &key, QString *error,
                       Locking locking, Layout layout)
{
    if (layout == Layout::Pages) {
        bool created = false;
        if (copyPages(source, destination, key, error, locking, &created))
            return true;
        if (created)
            removeDatabaseFile(destination);
        return false;
    }
    if (!createDestination(destination, key, error))
        return false;
    LibraryLock holder;
    LibrarySnapshot snap;
    bool done = holder.open(source, key, error) && holder.attach(destination, kAttached, key, error);
    if (done) {
        if (locking == Locking::Take) {
            done = holder.lock(error);
        } else {
            // The caller's lock keeps writers out; a read transaction is one state.
            done = holder.db().exec(QStringLiteral("BEGIN"));
            if (!done)
                setError(error, holder.db().lastErrorReport());
        }
    }
    if (done)
        done = exportInto(holder.db(), &snap, destination, error);
    if (done) {
        // Nothing was written to the source: the commit only ends the export's own write.
        if (locking == Locking::Take) {
            done = holder.commit(nullptr);
            if (!done)
                setError(error, writeProblem(holder.db().lastErrorCode(), destination));
        } else if (!holder.db().exec(QStringLiteral("COMMIT"))) {
            setError(error, writeProblem(holder.db().lastErrorCode(), destination));
            holder.db().exec(QStringLiteral("ROLLBACK"));
            done = false;
        }
    } else if (locking == Locking::HeldByCaller) {
        holder.db().exec(QStringLiteral("ROLLBACK"));
    }
    holder.release();
    holder.db().exec(QStringLiteral("DETACH DATABASE %1").arg(kAttached));
    holder.db().close();
    if (done && check(destination, key, snap, error) && FileSafety::syncFile(destination))
        return true;
    removeDatabaseFile(destination);
    return false;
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

bool LibraryCopy::digest(Database &db, QByteArray *result, bool withBookkeeping)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TableDef &table : Schema::tables()) {
        if (!withBookkeeping && (table.name == QLatin1String("RecordCnt") || table.name == QLatin1String("UpData")))
            continue;
        const QVariant present = db.scalar(
            QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {table.name});
        if (!present.isValid())
            return false;
        hash.addData(table.name.toUtf8());
        if (present.toInt() == 0) {
            hash.addData(QByteArrayView("-", 1));
            continue;
        }
        QStringList fields;
        for (const QString &field : table.fields)
            fields << Schema::quoteIdentifier(field);
        Statement rows(db, QStringLiteral("SELECT %1 FROM main.%2 ORDER BY rowid")
                               .arg(fields.join(QStringLiteral(", ")), Schema::quoteIdentifier(table.name)));
        if (!rows.isValid())
            return false;
        while (rows.step()) {
            hash.addData(QByteArrayView("r", 1));
            for (int column = 0; column < fields.size(); ++column)
                hashValue(hash, rows, column);
        }
        if (!rows.error().isEmpty())
            return false;
    }
    if (result)
        *result = hash.result();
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
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

QString LibraryCopy::writeProblem(int code, const QString &destination)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LibraryLock::busyText();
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
