#pragma once

#include <QString>

class Database;

// Opening the content database: an existing file is opened and upgraded; a missing
// one is created with the full schema and the starter library. A file that does not
// open is reported and left untouched.
class Library final
{
public:
    enum class Status { Opened, Created, Failed };

    static Status openOrCreate(Database &db, const QString &path, const QString &key, QString *error);
    // Opens an existing library without writing anything (no upgrade, no creation), for a
    // folder that cannot be written.
    static bool openReadOnly(Database &db, const QString &path, const QString &key, QString *error);
    // Writes the starter material into an empty library (one transaction).
    static bool writeStarterLibrary(Database &db);
};
