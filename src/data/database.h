#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

class Database;

// One prepared statement: binds, steps and reads values. SQL holding more than
// one statement is rejected.
class Statement final
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const;
    QString error() const;

    // Index counts from 1. A null QVariant binds NULL, integers bind as integers,
    // everything else as text.
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values);

    bool step(); // true while a row is available; false at the end or on error (error() tells)
    bool exec(); // steps to the end; false on error
    void reset();

    int columnCount() const;
    QVariant value(int column) const; // NULL reads as a null QVariant; text as QString; integers as qlonglong
    // A column as UTF-8 text without a copy, valid until the next step or reset; NULL reads as
    // empty. For reads of many rows, where a QVariant per value costs more than the read.
    QByteArrayView utf8(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    // The storage class of a column's value in the current row.
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int column) const;
    // A value as it is stored, for binding into another statement unchanged.
    void bindStored(int index, const Statement &from, int column);

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

// One SQLCipher connection, opened with its key.
class Database final
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file; never creates one. The key is verified with a first
    // read, so a wrong key or a damaged file fails here.
    bool open(const QString &path, const QString &key);
    // The same, without writing: for a library in a folder or on a medium that is read-only.
    bool openReadOnly(const QString &path, const QString &key);
    bool isReadOnly() const { return m_readOnly; }
    // Creates a new, empty encrypted file (fails if the file exists).
    bool create(const QString &path, const QString &key);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    bool exec(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // A value that differs whenever the library may have changed since it was last taken:
    // a write through this connection, a write by another connection or program, or the
    // connection opened again. Invalid (0) when closed or unreadable.
    struct Generation
    {
        quint64 opened = 0;
        qint64 changes = 0;
        qint64 dataVersion = 0;
        bool operator==(const Generation &) const = default;
        bool isValid() const { return opened != 0; }
    };
    Generation generation();

    int userVersion();
    bool setUserVersion(int version);
    bool integrityCheck(QString *detail = nullptr);

    QString lastError() const { return m_lastError; }
    void setLastError(const QString &error) { m_lastError = error; }
    // The engine's result code of the last error (0 when it was not the engine's).
    int lastErrorCode() const { return m_lastErrorCode; }
    void setLastErrorCode(int code) { m_lastErrorCode = code; }
    // The last error for a teacher: a Chinese description, the engine's text as detail.
    QString lastErrorReport() const { return describeError(m_lastErrorCode, m_lastError); }
    static QString describeError(int code, const QString &detail);
    // Whether an error code means the file itself is damaged or no library.
    static bool isDamage(int code);
    // Whether the key decrypts the first page of the file: then a file that fails to open
    // is the program's, damaged further on, rather than one with another key.
    static bool keyOpensFirstPage(const QString &path, const QString &key);

    // How long a write waits for another program's lock before it fails.
    static constexpr int kBusyTimeoutMs = 2000;

private:
    bool openWithFlags(const QString &path, const QString &key, int flags);

    sqlite3 *m_db = nullptr;
    quint64 m_opened = 0; // which opening of a connection this is, over all connections
    QString m_path;
    QString m_lastError;
    int m_lastErrorCode = 0;
    bool m_readOnly = false;
};

// Rolls back unless committed. Nests inside an open transaction (as a savepoint).
class Transaction final
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    Database &m_db;
    QString m_name;
    bool m_active = false;
};
