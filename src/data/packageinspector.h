#pragma once

#include <QString>
#include <QStringList>

// What a library file or data package says about itself.
struct PackageInfo
{
    bool valid = false;
    QString error;             // why the file cannot be used, in Chinese; empty when valid
    int userVersion = 0;       // schema version; 0 for a file of bare tables, upgraded after the swap
    QString updateTime;        // UpDataTime of UpData as stored ("" when the table has no row)
    qint64 storedTotal = -1;   // TotalNumber of RecordCnt (-1 when missing or not a number)
    int countedTotal = 0;      // the records of the material tables, counted
    QStringList foreignTables; // tables that are not the program's (never imported)
    bool partial = false;      // a part of a library (PartialExport), for merging only

    // RecordCnt says something other than the tables hold.
    bool totalsDisagree() const { return storedTotal != countedTotal; }
    // The total to show: the real count.
    int total() const { return countedTotal; }
};

// Checks a data package (or any library file) before anything is handed over: it opens
// with the key, passes the integrity check, holds every table of the schema, every value
// is text of a sane size, and it tells its date and totals. Opens a connection of its
// own, read-only; safe on a worker thread.
class PackageInspector final
{
public:
    enum class Depth {
        Full,     // everything above: for a file whose rows are about to replace the library's
        InfoOnly, // opens it and reads date and totals: for the live library's side
        Merge,    // everything of Full, and a part of a library is accepted: its rows are only read
    };

    static PackageInfo inspect(const QString &path, const QString &key, Depth depth = Depth::Full);

    // Why a part of a library cannot replace the whole one.
    static QString partialPackageText();

    // "WordOut.VQD": the one name of a data package.
    static QString packageFileName();
    // Whether the last 11 characters of a chosen path are exactly the package name.
    static bool hasPackageName(const QString &path);
};
