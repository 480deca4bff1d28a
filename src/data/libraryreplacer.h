#pragma once

#include <QString>

#include <functional>

// Puts another library file (an imported package, a backup) in place of the live one:
// look at it (key, version), copy it beside the live file under a temporary name, flush it, check
// the copy in full, keep the current library as a timestamped backup, then rename it into
// place. Until that rename the old library stays live and untouched; the rename replaces
// it in one step. The program must have closed its connection to the live file.
class LibraryReplacer final
{
public:
    // The points an observer is told about, in this order.
    enum class Step {
        BeforeCopy,   // the source is validated; nothing is written yet
        MidCopy,      // the first part of the copy is on the disk
        BeforeRename, // the copy is complete and checked, the backup is made
    };
    using StepHook = std::function<void(Step)>;

    struct Result
    {
        bool ok = false;
        QString error;      // Chinese, when !ok
        QString backupPath; // the previous library's backup ("" when there was none)
    };

    static Result replace(const QString &libraryPath, const QString &source, const QString &key,
                          const StepHook &hook = {});

    // Whether two paths name the same file (the live library must not replace itself).
    static bool sameFile(const QString &a, const QString &b);
};
