/*
 * WordStore reads and writes the entries of the word tables through a shared Database, and it
 * addresses each entry by its SQLite rowid. Every method first checks the table name against
 * Schema::wordTables() before formatting it, quoted, into the SQL. A failed step copies the
 * database's last error report into m_error through fail() or failed(), which is what lastError()
 * returns. add and change run their duplicate check, their writes and Bookkeeping::write inside
 * one Transaction and return before commit on any failure. remove is a single DELETE with no
 * transaction and no bookkeeping.
 */
#include "data/wordstore.h"

#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/schema.h"

#include <algorithm>

WordStore::WordStore(Database &db)
    : m_db(db)
{
}

bool WordStore::isWordTable(const QString &table)
{
    // Only names in the schema's list ever reach the query text.
    return Schema::wordTables().contains(table);
}

bool WordStore::fail()
{
    // Returns false so that bool methods can end with `return fail();`.
    m_error = m_db.lastErrorReport();
    return false;
}

WordStore::Outcome WordStore::failed()
{
    // The Outcome-returning counterpart of fail().
    fail();
    return Outcome::Failed;
}

bool WordStore::list(const QString &table, NameListing *rows)
{
    // Clearing first means a false return never leaves a partial listing behind.
    rows->clear();
    m_error.clear();
    if (!isWordTable(table)) {
        // An unknown table is the one failure here whose message is set without the database.
        m_error = QStringLiteral("未知的类别：%1").arg(table);
        return false;
    }
    // Without an order SQLite reads the names from the name index, a few pages, instead of
    // every page of the explanations; the record order is restored here.
    Statement query(m_db, QStringLiteral("SELECT rowid, WordName FROM %1").arg(Schema::quoteIdentifier(table)));
    if (!query.isValid())
        return fail();
    while (query.step())
        rows->appendUtf8(query.int64(0), query.utf8(1));
    // step() is false both at the end and on an error, so the error text tells them apart.
    if (!query.error().isEmpty()) {
        rows->clear();
        return fail();
    }
    rows->sortByRecord();
    return true;
}

bool WordStore::explanation(const QString &table, qint64 rowid, QString *text)
{
    text->clear();
    m_error.clear();
    // An unknown table returns false with lastError() empty, the same as a missing entry.
    if (!isWordTable(table))
        return false;
    Statement query(m_db, QStringLiteral("SELECT Lexdata FROM %1 WHERE rowid = ?").arg(Schema::quoteIdentifier(table)));
    query.bind(1, rowid);
    if (query.step()) {
        *text = query.value(0).toString();
        return true;
    }
    if (!query.error().isEmpty())
        return fail();
    return false; // gone: no error to report
}

bool WordStore::contains(const QString &table, const QString &name, bool *found)
{
    *found = false;
    if (!isWordTable(table))
        return false;
    // The index of the name compares without case; the exact comparison decides.
    Statement query(m_db, QStringLiteral("SELECT WordName FROM %1 WHERE WordName = ? COLLATE NOCASE")
                              .arg(Schema::quoteIdentifier(table)));
    query.bind(1, name);
    // Several rows can match without case, such as "Make" and "make" for "make"; only an exact
    // match sets found.
    while (query.step()) {
        if (query.value(0).toString() == name) {
            *found = true;
            return true;
        }
    }
    // A loop that ended without an error means not found, which is true; otherwise fail() returns
    // false.
    return query.error().isEmpty() || fail();
}

WordStore::Outcome WordStore::add(const QString &table, const QString &name, const QString &explanation, int newTotal,
                                  qint64 *rowid)
{
    m_error.clear();
    // An unknown table gives Failed with lastError() empty.
    if (!isWordTable(table))
        return Outcome::Failed;
    // The check and the insert share one transaction, so the duplicate rule is judged on the data
    // the insert writes into.
    Transaction tx(m_db);
    bool found = false;
    if (!tx.isActive() || !contains(table, name, &found))
        return failed();
    if (found)
        return Outcome::Duplicate;
    if (!m_db.exec(
            QStringLiteral("INSERT INTO %1 (WordName, Lexdata) VALUES (?, ?)").arg(Schema::quoteIdentifier(table)),
            {name, explanation}))
        return failed();
    // Read before Bookkeeping::write issues its own statements.
    const qint64 added = m_db.lastInsertRowId();
    if (!Bookkeeping::write(m_db, newTotal) || !tx.commit())
        return failed();
    // The rowid is handed out only after a successful commit.
    if (rowid)
        *rowid = added;
    return Outcome::Saved;
}

WordStore::Outcome WordStore::change(const QString &table, qint64 rowid, const QString &targetTable,
                                     const QString &name, const QString &explanation, int total, qint64 *newRowid)
{
    m_error.clear();
    if (!isWordTable(table) || !isWordTable(targetTable))
        return Outcome::Failed;
    Transaction tx(m_db);
    if (!tx.isActive())
        return failed();
    qint64 written = rowid;
    if (targetTable == table) {
        if (!m_db.exec(QStringLiteral("UPDATE %1 SET WordName = ?, Lexdata = ? WHERE rowid = ?")
                           .arg(Schema::quoteIdentifier(table)),
                       {name, explanation, rowid}))
            return failed();
        // No row with that rowid means the entry is gone, so the transaction is not committed.
        if (m_db.changes() != 1)
            return Outcome::Missing;
    } else {
        // Moving into another class is adding there: the same duplicate rule holds.
        bool found = false;
        // This duplicate check covers only a move; an update within the same table is not checked
        // here.
        if (!contains(targetTable, name, &found))
            return failed();
        if (found)
            return Outcome::Duplicate;
        // The delete comes first: a missing source returns Missing before anything is inserted
        // into the target.
        if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Schema::quoteIdentifier(table)), {rowid}))
            return failed();
        if (m_db.changes() != 1)
            return Outcome::Missing;
        if (!m_db.exec(QStringLiteral("INSERT INTO %1 (WordName, Lexdata) VALUES (?, ?)")
                           .arg(Schema::quoteIdentifier(targetTable)),
                       {name, explanation}))
            return failed();
        // The moved entry gets a new rowid in the target table, returned through newRowid.
        written = m_db.lastInsertRowId();
    }
    if (!Bookkeeping::write(m_db, total) || !tx.commit())
        return failed();
    if (newRowid)
        *newRowid = written;
    return Outcome::Saved;
}

WordStore::Outcome WordStore::remove(const QString &table, qint64 rowid)
{
    m_error.clear();
    if (!isWordTable(table))
        return Outcome::Failed;
    if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Schema::quoteIdentifier(table)), {rowid}))
        return failed();
    // Zero rows deleted means the entry was already gone.
    return m_db.changes() == 1 ? Outcome::Saved : Outcome::Missing;
}
