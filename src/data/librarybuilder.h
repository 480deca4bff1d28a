#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// Builds a library in a new file from another library file, which is only read: first
// the program's own schema, as for a new library, then the source's rows of the known
// tables and fields, each keeping its rowid (record order), each value checked, in one
// transaction. Nothing else of the source (triggers, views, indexes, extra tables or
// columns, constraints) reaches the new file. A source of an older version is brought
// up by the same upgrade chain as a library in use.
class LibraryBuilder final
{
public:
    // `midway` is told once the first table is copied (for tests that stop there).
    static bool build(const QString &source, const QString &destination, const QString &key, QString *error,
                      const std::function<void()> &midway = {});

    // Reads every value of the known tables and fields and refuses one that is not text
    // where text is stored, or is larger than the schema's limit; *error names the table,
    // the field and the limit. For a file from outside, before anything is written.
    static bool checkValues(Database &source, QString *error);

    // The tables of `db` that are not the program's (its own sqlite_ tables aside).
    static QStringList foreignTables(Database &db);
};
