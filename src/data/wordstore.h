#pragma once

#include "data/namelisting.h"

#include <QString>

class Database;

// Every read and write of the word tables (其它, A … Z). Entries are addressed by their
// record, never by a list position, so a write can only reach the entry it was meant for.
class WordStore final
{
public:
    enum class Outcome {
        Saved,
        Duplicate, // the name already stands in the target table (exactly, with case)
        Missing,   // the entry was removed underneath
        Failed,    // the database refused; nothing was changed (lastError() says why)
    };

    explicit WordStore(Database &db);

    // The names of a table in record order. False on a failed read: a damaged table is
    // never taken for an empty one.
    bool list(const QString &table, NameListing *rows);
    // The explanation of one entry (a Null explanation reads as ""). False when the read
    // fails (lastError() says why) or the entry is gone (lastError() is empty).
    bool explanation(const QString &table, qint64 rowid, QString *text);
    // Whether an entry of exactly this name (with case) stands in the table.
    bool contains(const QString &table, const QString &name, bool *found);

    // Adds an entry and writes the bookkeeping with the new total, all or nothing.
    Outcome add(const QString &table, const QString &name, const QString &explanation, int newTotal,
                qint64 *rowid = nullptr);
    // Changes an entry; a different target table moves it there (added last, removed from
    // its old table). The bookkeeping is written with the total, all or nothing.
    Outcome change(const QString &table, qint64 rowid, const QString &targetTable, const QString &name,
                   const QString &explanation, int total, qint64 *newRowid = nullptr);
    // Removes one entry. Deleting writes no bookkeeping.
    Outcome remove(const QString &table, qint64 rowid);

    // The last failure, for a teacher (Chinese, the engine's text as detail).
    QString lastError() const { return m_error; }

    static bool isWordTable(const QString &table);

private:
    bool fail();
    Outcome failed();

    Database &m_db;
    QString m_error;
};
