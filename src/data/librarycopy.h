#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class Database;

// What one snapshot of a library holds: the schema version and the rows of each table.
struct LibrarySnapshot
{
    int userVersion = 0;
    QMap<QString, qint64> rows; // every schema table present, by its schema name
};

// Consistent, encrypted copies of a library file, always made by the engine from one
// state of the library, never by copying bytes of a file someone may be writing. Each
// call opens connections of its own, so it may run on a worker thread while the program
// keeps its live connection.
class LibraryCopy final
{
public:
    enum class Locking {
        Take,         // the copy takes the library's write lock itself
        HeldByCaller, // the caller holds it (LibraryLock) through another connection
    };

    enum class Layout {
        Compact, // rebuilt table by table (sqlcipher_export): no free pages, slower
        Pages,   // page by page (the backup API), free pages included: the engine's fastest copy
    };

    // Writes a copy of the library at `source` into the new file `destination` (which
    // must not exist), with the same key and schema version, and checks it: it passes the
    // engine's structure check, holds what was read, and opens anew with the key. When
    // another program holds the library, the copy is refused (LibraryLock::busyText()).
    // On failure nothing is left at `destination`.
    static bool copy(const QString &source, const QString &destination, const QString &key, QString *error,
                     Locking locking = Locking::Take, Layout layout = Layout::Compact);

    // Row counts of the schema tables present in `db`; false when a count fails.
    static bool snapshot(Database &db, LibrarySnapshot *result);
    // A digest of every row of the schema tables, in record order; equal digests mean
    // equal content, whatever the bytes of the files (copies made by the engine differ).
    // Without bookkeeping, RecordCnt and UpData are left out: the material alone.
    static bool digest(Database &db, QByteArray *result, bool withBookkeeping = true);
    // Opens `file`, runs the integrity check and compares it with `expected`.
    static bool check(const QString &file, const QString &key, const LibrarySnapshot &expected, QString *error);

    // Removes a file the program made and the journals beside it; only for its own
    // temporary files, never for the live library, whose journal is the engine's.
    static void removeDatabaseFile(const QString &path);

    // A Chinese reason for the engine's error code, given where the write went.
    static QString writeProblem(int code, const QString &destination);
};
