#pragma once

#include "data/backupstore.h"

#include <QString>

#include <functional>

// Puts the content of another library file (an imported package, a backup) in place of
// the live library's. The other file is read, never adopted: after a full look at it (key,
// version, integrity, schema, values) a new file is built from the program's own schema
// and the other file's rows (LibraryBuilder) and checked. Then, under the live library's
// write lock, a backup of the current content is made, and the new content is written
// into the live file by the engine in one transaction, which its journal makes atomic: a
// program still holding the live file sees the new content, and a crash leaves the old.
// When another program holds the library, nothing changes. A live file that no longer
// opens is set aside under a dated name, never deleted.
class LibraryReplacer final
{
public:
    // The points an observer is told about, in this order.
    enum class Step {
        BeforeCopy, // the source is validated; nothing is written yet
        MidCopy,    // the new file is partly built
        BeforeSwap, // the new file is complete and checked, the backup is made, the lock held
        MidSwap,    // the new content is written into the live file, not yet committed
    };
    using StepHook = std::function<void(Step)>;

    struct Result
    {
        bool ok = false;
        QString error;             // Chinese, when !ok
        QString backupPath;        // the backup of the content before ("" when there was none)
        bool backupMade = false;   // false when an equal backup already existed
        QString setAsidePath;      // where a live file that did not open was put
        QStringList ignoredTables; // tables of the source that are not the program's
    };

    static Result replace(const QString &libraryPath, const QString &source, const QString &key, BackupReason reason,
                          const StepHook &hook = {});

    // Moves a library file that does not open (and its journal) aside under a dated name
    // in its folder; returns the new path, "" on failure.
    static QString setAside(const QString &libraryPath, QString *error);

    // Whether two paths name the same file (the live library must not replace itself).
    static bool sameFile(const QString &a, const QString &b);
};
