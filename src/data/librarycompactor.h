#pragma once

#include <QString>

// Compacts the library: a compacted copy is written beside the live file under a
// temporary name (never in the process's current folder), carries the schema version
// over, is checked row for row, the old file is kept as a timestamped backup and the copy
// is renamed into place. Any failure leaves the old file live and no temporary file
// behind. The program must have closed its connection to the live file; the work opens
// connections of its own, so it may run on a worker thread.
class LibraryCompactor final
{
public:
    struct Result
    {
        bool ok = false;
        QString error;      // Chinese, when !ok
        QString backupPath; // where the file before the compaction is kept
        qint64 sizeBefore = 0;
        qint64 sizeAfter = 0;
    };

    static Result compact(const QString &libraryPath, const QString &key);
};
