#pragma once

#include "data/library.h"

#include <QString>

// A start whose library does not open: instead of ending, the program offers the newest
// good backup (the restore list) or a new library with the starter material. Either way
// the file that did not open is first set aside under a dated name, never deleted, and
// the chosen content is put in its place.
class StartupRecovery final
{
public:
    enum class Outcome {
        NotNeeded, // the library opens, or is simply missing (a new one is made)
        Recovered, // a backup or a new library is in place; *notice says which
        Quit,      // the teacher chose to end, or the problem has no way out here
    };

    // Looks at the library; when it does not open, asks and acts. *message is what to
    // tell (after a recovery, in the main window; on Quit, before ending).
    static Outcome run(const QString &libraryPath, const QString &key, QString *message);

    // The teacher's words for what is wrong with the file.
    static QString problemText(Library::Health health);
};
