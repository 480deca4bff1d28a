#include "data/librarylock.h"

#include "data/librarycopy.h"

#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool isBusy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

LibraryLock::~LibraryLock()
{
    release();
}

QString LibraryLock::busyText()
{
    return Database::describeError(SQLITE_BUSY, QString());
}

bool LibraryLock::open(const QString &path, const QString &key, QString *error)
{
    release();
    if (!QFileInfo::exists(path)) {
        setError(error, QStringLiteral("数据库文件不存在"));
        return false;
    }
    if (m_db.open(path, key))
        return true;
    if (isBusy(m_db.lastErrorCode()))
        setError(error, busyText());
    else if (Database::isDamage(m_db.lastErrorCode()))
        setError(error, QStringLiteral("无法打开数据库文件：密码不符或文件已损坏"));
    else
        setError(error, QStringLiteral("无法打开数据库文件：%1").arg(m_db.lastErrorReport()));
    return false;
}

bool LibraryLock::attach(const QString &file, const QString &alias, const QString &key, QString *error)
{
    // The alias is the program's own word, never outside text.
    if (m_db.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(alias), {file, key})) {
        // SQLCipher 4 would otherwise write its own format; 3.x ignores the pragma.
        m_db.exec(QStringLiteral("PRAGMA %1.cipher_compatibility = 3").arg(alias));
        return true;
    }
    setError(error, LibraryCopy::writeProblem(m_db.lastErrorCode(), file));
    return false;
}

bool LibraryLock::lock(QString *error)
{
    if (m_locked)
        return true;
    // The busy timeout of the connection makes this wait for a writer to finish.
    if (m_db.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_locked = true;
        return true;
    }
    const int code = m_db.lastErrorCode();
    if ((code & 0xff) == SQLITE_READONLY) {
        // A read transaction holds the file still for as long as it lasts once a page is read.
        if (m_db.exec(QStringLiteral("BEGIN")) &&
            m_db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master")).isValid()) {
            m_locked = true;
            return true;
        }
        m_db.exec(QStringLiteral("ROLLBACK"));
    }
    setError(error, isBusy(m_db.lastErrorCode()) ? busyText() : m_db.lastErrorReport());
    return false;
}

bool LibraryLock::commit(QString *error)
{
    if (!m_locked)
        return false;
    // COMMIT waits for readers to let go; when they do not, the lock is still held and
    // everything is undone below.
    if (m_db.exec(QStringLiteral("COMMIT"))) {
        m_locked = false;
        return true;
    }
    setError(error, LibraryCopy::writeProblem(m_db.lastErrorCode(), m_db.path()));
    release();
    return false;
}

void LibraryLock::release()
{
    if (!m_locked)
        return;
    const QString lastError = m_db.lastError();
    const int lastCode = m_db.lastErrorCode();
    m_db.exec(QStringLiteral("ROLLBACK"));
    m_db.setLastError(lastError);
    m_db.setLastErrorCode(lastCode);
    m_locked = false;
}
