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

    // What a look at the library file at start finds.
    enum class Health {
        Sound,      // opens; the program can work on it
        Missing,    // no file yet: a new library is made
        Damaged,    // the key opens it (or it was cut short) but it is damaged or incomplete
        WrongKey,   // the key does not open it, nor any backup, while the file looks whole
        Unclear,    // does not open, and whether the key or the file is at fault cannot be told
        Newer,      // written by a newer release
        Busy,       // another program holds it
        Unreadable, // no permission, or the disk cannot be read
    };
    static Health health(const QString &path, const QString &key);

    static Status openOrCreate(Database &db, const QString &path, const QString &key, QString *error);
    // Opens an existing library without writing anything (no upgrade, no creation), for a
    // folder that cannot be written.
    static bool openReadOnly(Database &db, const QString &path, const QString &key, QString *error);
    // Writes the starter material into an empty library (one transaction).
    static bool writeStarterLibrary(Database &db);
};
