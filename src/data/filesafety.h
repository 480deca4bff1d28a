#pragma once

#include <QString>

#include <functional>

class QFile;

// File operations that never leave a half-written file under a real name: copies
// that reach the disk before they count, and a rename that replaces its target in one
// step. The one place with the platform's own calls for this.
class FileSafety final
{
public:
    // Flushes an open file, or the file at a path, to the disk.
    static bool syncFile(QFile &file);
    static bool syncFile(const QString &path);
    // Makes a rename in the folder durable (nothing to do where the system journals it).
    static bool syncFolder(const QString &folder);

    // Moves `from` over `to` in one step, replacing an existing `to`; both in one folder.
    static bool replaceFile(const QString &from, const QString &to, QString *error);

    // Called after every chunk with the bytes copied so far; false stops the copy.
    using Progress = std::function<bool(qint64 copied, qint64 total)>;
    // Copies into a new file `to` (which must not exist) and flushes it to the disk. On
    // failure `to` is removed and *error holds the reason in Chinese.
    static bool copyFile(const QString &from, const QString &to, QString *error, const Progress &progress = {});

    // A name beside `target` that no file has yet, for work that is renamed into place:
    // "<target>.<purpose>-<process>-<n>.tmp".
    static QString temporaryBeside(const QString &target, const QString &purpose);
    // Removes the leftovers of `purpose` beside `target` that an interrupted run left.
    static void removeLeftovers(const QString &target, const QString &purpose);

    // The reason a folder cannot take a new file, or "" when it can.
    static QString folderProblem(const QString &folder);
};
