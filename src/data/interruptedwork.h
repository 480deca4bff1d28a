#pragma once

#include <QString>
#include <QStringList>

// What a run that was cut off (a killed program, a power cut) left behind, settled at the
// next start of Lexmira while no other copy of the programs runs: the programs' own
// temporary files go (a complete backup copy is kept under a backup name), and an import
// that was handed to Syncora is told as done or not, judged by what is in the library.
class InterruptedWork final
{
public:
    enum class Import {
        None,       // no import was pending
        Applied,    // the library holds the package's rows
        NotApplied, // the library is as it was before
        Unknown,    // the package is gone: nothing to compare with
    };

    struct Findings
    {
        Import import = Import::None;
        QString package;         // the package of the pending import
        QStringList removed;     // temporary files removed
        QStringList keptBackups; // complete backup copies given a backup name
    };

    // Call only while this program holds its instance lock. Does nothing while Syncora runs.
    static Findings settle(const QString &libraryPath, const QString &key);
    // What to tell the teacher, once ("" when nothing happened that concerns them).
    static QString notice(const Findings &findings);

    // An export notes where its temporary file goes, so that a killed export's file is
    // found again; done() forgets it.
    static void exportStarting(const QString &target);
    static void exportDone();
};
