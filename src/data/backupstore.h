#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// Why a backup was made; kept in its name.
enum class BackupReason {
    Unknown,    // older backups, and copies found complete after an interrupted run
    Import,     // before a data package replaced the library
    Restore,    // before a backup replaced the library
    Compact,    // before a compaction
    ListImport, // before a vocabulary list was imported
    Merge,      // before a data package was merged into the library
};

// One kept copy of the library.
struct BackupEntry
{
    QString path;
    QDateTime made; // from the file name
    int serial = 1; // 2, 3, ... for further backups within the same second
    BackupReason reason = BackupReason::Unknown;
    bool readable = false; // opens with the key (filled by list() with info)
    QString updateTime;    // UpDataTime of the copy
    int total = 0;         // records of the material tables, counted
};

// The library's backups, "Backup/Lexdata-yyyyMMdd-HHmmss[-N][-why].VQD" beside the library
// file ("-2", "-3" ... for more than one in a second; "-import", "-restore" ... for the
// reason). Every backup is a copy made by the engine under the library's write lock. At
// most ten different backups are kept: a backup with the same rows as the newest one is
// not made again, and the newest backup taken before an import or a restore stays until
// a later import or restore, whatever the count. Every call opens connections of its
// own; safe on a worker thread.
class BackupStore final
{
public:
    static constexpr int kKeep = 10;

    static QString folderFor(const QString &libraryPath);
    // The name of a backup made at `when` with the given serial (1 = none) and reason.
    static QString fileName(const QDateTime &when, int serial = 1, BackupReason reason = BackupReason::Unknown);
    // Reads a backup's time, serial and reason from its name; false for any other file.
    static bool parseName(const QString &name, QDateTime *when, int *serial, BackupReason *reason = nullptr);
    // "导入数据包前" ...; "" for Unknown.
    static QString reasonText(BackupReason reason);

    // Copies the library into a new backup, taking the library's write lock first (a
    // library another program is writing is refused, LibraryLock::busyText()). Returns
    // the backup's path, or the newest backup's when that one already holds the same rows
    // (*created false then); "" on failure.
    static QString backUp(const QString &libraryPath, const QString &key, QString *error,
                          BackupReason reason = BackupReason::Unknown, bool *created = nullptr);
    // The same while the caller holds the write lock through `locked` (a LibraryLock);
    // `protect` is never thinned away (the backup about to be restored).
    static QString backUpHeld(Database &locked, const QString &libraryPath, const QString &key, QString *error,
                              BackupReason reason, const QString &protect = QString(), bool *created = nullptr);
    // Newest first; with info, each backup is opened for its date and total.
    static QList<BackupEntry> list(const QString &libraryPath, const QString &key, bool withInfo);
    // Removes all but the newest `keep` backups, never the newest taken before an import
    // or a restore, and never `protect`.
    static void thin(const QString &libraryPath, int keep = kKeep, const QString &protect = QString());
    // After an interrupted run (no other copy of the programs running): a backup copy that
    // was complete is given its backup name, one that was not is removed. Returns what was
    // given a name.
    static QStringList settleLeftovers(const QString &libraryPath, const QString &key);

    // The clock the names are made from; tests set a fixed time (an invalid time
    // restores the real clock).
    static void setClockForTesting(const QDateTime &now);
};
