#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One choosable node of the partial export tree, with the number of entries it holds.
struct PartialItem
{
    QString table;   // schema table ("A", "EnPhrases", "SeniorI", "LightTell")
    QString edition; // vocabulary only
    QString unit;    // vocabulary only
    QString name;    // comparisons only: one comparison's name
    QString label;   // how the tree shows it
    int count = 0;
};

// What goes into a partial package.
struct PartialSelection
{
    QStringList wordTables;        // letter tables, whole
    QStringList phraseTables;      // EnPhrases, VerbA, VerbB, whole
    QList<PartialItem> vocabulary; // grade table + edition + unit
    QStringList comparisons;       // comparison names (their keyword rows go with them)
    bool isEmpty() const;
};

// Writes a package of the library's own format that holds only the chosen rows. It is
// marked as a part (a schema version no whole-library import accepts), so it can only be
// merged. Written under a temporary name and renamed when whole. Opens connections of its
// own; safe on a worker thread.
class PartialExport final
{
public:
    // The user_version of a partial package; no release accepts it as a whole library.
    static int partialVersion();
    static bool isPartialVersion(int userVersion);
    // The schema version a part was written with (a whole library's version as it is).
    static int schemaVersion(int userVersion);

    // What the library holds, for the tree: letters, phrase tables, grade/edition/unit
    // groups and each comparison, each with its count. Empty letters and tables are left out.
    static bool items(const QString &libraryPath, const QString &key, QList<PartialItem> *result, QString *error);

    // A default file name, e.g. "Lexmira-高一-Unit3-2026-12-13.VQD".
    static QString defaultFileName(const PartialSelection &selection);

    // Writes the chosen rows to `destination` (replaced only when the new file is whole).
    // *written counts the records written. Failure leaves nothing new and says why.
    static bool write(const QString &libraryPath, const QString &key, const PartialSelection &selection,
                      const QString &destination, QString *error, int *written = nullptr);
};
