#include "data/database.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <atomic>

namespace {

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// A tail made only of blanks and semicolons holds no further statement.
bool isBlankTail(const char *tail)
{
    for (; tail && *tail; ++tail) {
        const char c = *tail;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';')
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Statement

Statement::Statement(Database &db, const QString &sql)
    : m_db(db)
{
    if (!db.handle()) {
        m_error = QStringLiteral("database is not open");
        return;
    }
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        m_error = sqliteMessage(db.handle());
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    } else if (!m_stmt) {
        m_error = QStringLiteral("empty statement");
    } else if (!isBlankTail(tail)) {
        m_error = QStringLiteral("more than one statement in one text");
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    if (!m_error.isEmpty()) {
        m_db.setLastError(m_error);
        m_db.setLastErrorCode(db.handle() && rc != SQLITE_OK ? sqlite3_extended_errcode(db.handle()) : 0);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::isValid() const
{
    return m_stmt != nullptr;
}

QString Statement::error() const
{
    return m_error;
}

void Statement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        default: {
            // An empty text is bound as "" so that it stays distinct from NULL.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.isNull() ? "" : text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        m_error = sqliteMessage(m_db.handle());
        m_db.setLastError(m_error);
        m_db.setLastErrorCode(rc);
    }
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_error = sqliteMessage(m_db.handle());
        m_db.setLastError(m_error);
        m_db.setLastErrorCode(sqlite3_extended_errcode(m_db.handle()));
    }
    return false;
}

bool Statement::exec()
{
    if (!m_stmt)
        return false;
    m_error.clear();
    while (step()) {
    }
    return m_error.isEmpty();
}

void Statement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    m_error.clear();
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return QVariant(size > 0 ? QString::fromUtf8(text, size) : QString(QLatin1String("")));
    }
    }
}

QByteArrayView Statement::utf8(int column) const
{
    if (!m_stmt)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

bool Statement::isNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

Statement::Type Statement::type(int column) const
{
    switch (m_stmt ? sqlite3_column_type(m_stmt, column) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

void Statement::bindStored(int index, const Statement &from, int column)
{
    if (!m_stmt || !from.m_stmt)
        return;
    const int rc = sqlite3_bind_value(m_stmt, index, sqlite3_column_value(from.m_stmt, column));
    if (rc != SQLITE_OK) {
        m_error = sqliteMessage(m_db.handle());
        m_db.setLastError(m_error);
        m_db.setLastErrorCode(rc);
    }
}

// ---------------------------------------------------------------------------
// Database

Database::~Database()
{
    close();
}

bool Database::open(const QString &path, const QString &key)
{
    close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        m_lastError = QStringLiteral("file not found");
        return false;
    }
    // An empty file would open with any key as an empty database; it is no library.
    if (info.size() == 0) {
        m_lastError = QStringLiteral("file is encrypted or is not a database");
        return false;
    }
    return openWithFlags(path, key, SQLITE_OPEN_READWRITE);
}

bool Database::openReadOnly(const QString &path, const QString &key)
{
    close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() == 0) {
        m_lastError =
            info.exists() ? QStringLiteral("file is encrypted or is not a database") : QStringLiteral("file not found");
        m_lastErrorCode = info.exists() ? SQLITE_NOTADB : SQLITE_CANTOPEN;
        return false;
    }
    return openWithFlags(path, key, SQLITE_OPEN_READONLY);
}

bool Database::create(const QString &path, const QString &key)
{
    close();
    if (QFileInfo::exists(path)) {
        m_lastError = QStringLiteral("file already exists");
        return false;
    }
    if (!openWithFlags(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    // Writes the first, encrypted page, so the new file is never an empty one.
    if (!setUserVersion(0)) {
        close();
        return false;
    }
    return true;
}

bool Database::openWithFlags(const QString &path, const QString &key, int flags)
{
    m_lastError.clear();
    m_lastErrorCode = 0;
    const QByteArray file = path.toUtf8();
    // A connection is only ever used by the thread that opened it (background work opens
    // its own), so SQLite need not lock around every call.
    int rc = sqlite3_open_v2(file.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = sqliteMessage(m_db);
        m_lastErrorCode = rc;
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another program holding the file briefly (a backup tool, a second reader) is waited for.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // The key goes through the API, never into SQL text.
    const QByteArray secret = key.toUtf8();
    rc = sqlite3_key(m_db, secret.constData(), int(secret.size()));
    if (rc != SQLITE_OK) {
        m_lastError = sqliteMessage(m_db);
        close();
        return false;
    }
    // SQLCipher 4 reads the version 3 format after this; 3.x ignores it.
    exec(QStringLiteral("PRAGMA cipher_compatibility = 3"));

    // A wrong key or a damaged file fails only at the first read.
    Statement check(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!check.isValid() || !check.step()) {
        const QString error = check.error().isEmpty() ? sqliteMessage(m_db) : check.error();
        const int code = sqlite3_extended_errcode(m_db);
        close();
        m_lastError = error;
        m_lastErrorCode = code;
        return false;
    }
    // Pages are decrypted on every read from the file: a page cache that holds the indexes a
    // search scans (the default holds 2 MB) keeps searches of large libraries fast.
    exec(QStringLiteral("PRAGMA cache_size = -32768"));
    m_path = path;
    static std::atomic<quint64> openings{0};
    m_opened = ++openings;
    m_readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    m_lastError.clear();
    m_lastErrorCode = 0;
    return true;
}

Database::Generation Database::generation()
{
    Generation g;
    if (!m_db)
        return g;
    Statement version(*this, QStringLiteral("PRAGMA data_version"));
    if (!version.step())
        return g;
    g.dataVersion = version.value(0).toLongLong();
    g.changes = sqlite3_total_changes(m_db);
    g.opened = m_opened;
    return g;
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_opened = 0;
    m_path.clear();
    m_readOnly = false;
}

bool Database::isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Database::keyOpensFirstPage(const QString &path, const QString &key)
{
    sqlite3 *handle = nullptr;
    bool opens = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const QByteArray secret = key.toUtf8();
        sqlite3_key(handle, secret.constData(), int(secret.size()));
        sqlite3_exec(handle, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        // user_version lives in the header of the first page; nothing else is read.
        if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK)
            opens = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return opens;
}

QString Database::describeError(int code, const QString &detail)
{
    QString text;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("数据库被其他程序占用，请稍后再试");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("磁盘已满");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("文件只读，无法写入");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        text = QStringLiteral("没有写入该文件的权限");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("数据库文件已损坏");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("读写磁盘出错");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("无法打开数据库文件");
        break;
    case SQLITE_NOMEM:
        text = QStringLiteral("内存不足");
        break;
    default:
        text = QStringLiteral("数据库出错");
        break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral("（%1）").arg(detail);
    return text;
}

bool Database::exec(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    if (!statement.isValid())
        return false;
    statement.bindAll(params);
    if (!statement.error().isEmpty())
        return false;
    return statement.exec();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    if (!statement.isValid())
        return {};
    statement.bindAll(params);
    if (!statement.error().isEmpty() || !statement.step())
        return {};
    return statement.value(0);
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

int Database::userVersion()
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

bool Database::setUserVersion(int version)
{
    // A pragma takes no parameter; the value is an integer, not user text.
    return exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

bool Database::integrityCheck(QString *detail)
{
    Statement statement(*this, QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    while (statement.step())
        lines << statement.value(0).toString();
    if (!statement.error().isEmpty())
        lines << statement.error();
    const bool ok = lines.size() == 1 && lines.first() == QLatin1String("ok");
    if (detail)
        *detail = lines.join(QLatin1Char('\n'));
    return ok;
}

// ---------------------------------------------------------------------------
// Transaction

namespace {
std::atomic<int> savepointCounter{0};
}

// A savepoint behaves like BEGIN outside a transaction and nests inside one, so a
// helper that makes its own transaction can run within a caller's.
Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_name = QStringLiteral("tx%1").arg(++savepointCounter);
    m_active = m_db.exec(QStringLiteral("SAVEPOINT %1").arg(m_name));
}

Transaction::~Transaction()
{
    if (m_active) {
        // Keeps the error that made the caller give up.
        const QString error = m_db.lastError();
        const int code = m_db.lastErrorCode();
        m_db.exec(QStringLiteral("ROLLBACK TO %1").arg(m_name));
        m_db.exec(QStringLiteral("RELEASE %1").arg(m_name));
        m_db.setLastError(error);
        m_db.setLastErrorCode(code);
    }
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!m_db.exec(QStringLiteral("RELEASE %1").arg(m_name)))
        return false;
    m_active = false;
    return true;
}
