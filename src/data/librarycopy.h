#pragma once

#include <QMap>
#include <QString>

class Database;

// What one snapshot of a library holds: the schema version and the rows of each table.
struct LibrarySnapshot
{
    int userVersion = 0;
    QMap<QString, qint64> rows; // every schema table present, by its schema name
};

// Consistent, encrypted copies of a library file. Each call opens connections of its
// own, so it may run on a worker thread while the program keeps its live connection.
class LibraryCopy final
{
public:
    enum class Method {
        Backup, // the online backup API into a destination keyed first; page for page
        Export, // sqlcipher_export into an attached, keyed destination; rewrites compactly
    };

    // Writes a copy of the library at `source`, as one snapshot, into the new file
    // `destination` (which must not exist), with the same key and schema version. The
    // backup API is tried first unless `method` says Export; where the engine refuses an
    // encrypted backup, the export is used. The copy is then reopened and checked against
    // the snapshot. On failure nothing is left at `destination`; *error tells why.
    static bool copy(const QString &source, const QString &destination, const QString &key, QString *error,
                     Method method = Method::Backup, Method *used = nullptr);
    // The same, rewritten without free space.
    static bool compactCopy(const QString &source, const QString &destination, const QString &key, QString *error,
                            Method method = Method::Export);

    // Row counts of the schema tables present in `db`; false when a count fails.
    static bool snapshot(Database &db, LibrarySnapshot *result);
    // Opens `file`, runs the integrity check and compares it with `expected`.
    static bool check(const QString &file, const QString &key, const LibrarySnapshot &expected, QString *error);

    // Removes a database file and the journals the engine keeps beside it.
    static void removeDatabaseFile(const QString &path);
    // Removes journals left beside a database file that is not open.
    static void removeJournals(const QString &path);

    // A Chinese reason for the engine's error code, given where the write went.
    static QString writeProblem(int code, const QString &destination);
};
