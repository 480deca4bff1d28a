#pragma once

#include <QString>

// Compacts the library in place: under the library's write lock a backup of the content
// is made (unless the newest backup already holds the same rows), then the engine's VACUUM
// rewrites the live file compactly inside its own journalled transaction, so a crash
// leaves the file as it was and no row can be lost. When another program holds the
// library, nothing changes. Opens connections of its own; may run on a worker thread
// while the program keeps its connection, as long as that one is idle.
class LibraryCompactor final
{
public:
    struct Result
    {
        bool ok = false;
        QString error;      // Chinese, when !ok
        QString backupPath; // a backup with the content before the compaction
        qint64 sizeBefore = 0;
        qint64 sizeAfter = 0;
    };

    static Result compact(const QString &libraryPath, const QString &key);
};
