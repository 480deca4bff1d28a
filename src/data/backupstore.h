#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One kept copy of the library.
struct BackupEntry
{
    QString path;
    QDateTime made;        // from the file name
    int serial = 1;        // 2, 3, ... for further backups within the same second
    bool readable = false; // opens with the key (filled by list() with info)
    QString updateTime;    // UpDataTime of the copy
    int total = 0;         // records of the material tables, counted
};

// The library's backups, "Backup/Lexdata-yyyyMMdd-HHmmss.VQD" beside the library file
// ("-2", "-3" ... before the suffix for more than one in a second). The newest ten are
// kept. Every call opens connections of its own; safe on a worker thread.
class BackupStore final
{
public:
    static constexpr int kKeep = 10;

    static QString folderFor(const QString &libraryPath);
    // The name of a backup made at `when` with the given serial (1 = none).
    static QString fileName(const QDateTime &when, int serial = 1);
    // Reads a backup's time and serial from its name; false for any other file.
    static bool parseName(const QString &name, QDateTime *when, int *serial);

    // Copies the library into a new backup, byte for byte while a read lock holds off any
    // writer, and thins the folder to the newest kKeep (`protect` is never removed). A
    // library that no longer opens is copied all the same, so nothing is lost even then.
    // Returns the backup's path, "" on failure.
    static QString backUp(const QString &libraryPath, const QString &key, QString *error,
                          const QString &protect = QString());
    // Newest first; with info, each backup is opened for its date and total.
    static QList<BackupEntry> list(const QString &libraryPath, const QString &key, bool withInfo);
    // Removes all but the newest `keep` backups (and never `protect`).
    static void thin(const QString &libraryPath, int keep = kKeep, const QString &protect = QString());

    // The clock the names are made from; tests set a fixed time (an invalid time
    // restores the real clock).
    static void setClockForTesting(const QDateTime &now);
};
