#pragma once

#include <QString>

#include <atomic>

// The updater's work, without any window: read the hand-over, wait for Lexmira to let go
// of the library, put the package in place through the data layer's replace, clear the
// hand-over. Blocking; the window runs it on a worker thread.
class ImportJob final
{
public:
    enum class Outcome {
        NoHandOver, // FormFL empty or not ending in "VQD": started by hand
        Imported,
        Failed,    // the old library is live and in place; FormFL kept
        Cancelled, // the window was closed while waiting for Lexmira
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString reason;     // Chinese, for Failed
        QString backupPath; // the previous library's backup, for Imported
        bool handOverCleared = false;
    };

    struct Options
    {
        int lockWaitMs = 10000;                    // how long Lexmira may take to end
        const std::atomic<bool> *cancel = nullptr; // honoured until the copy begins
    };

    static bool hasHandOver();
    static Result run(const Options &options);

    // The lock Lexmira holds while it runs, in the application folder.
    static QString lexmiraLockFile();
};
