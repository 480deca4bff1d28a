#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Every path of both programs comes from here. The application folder is the folder of
// the executable (a temporary folder in tests); the programs and their assets (Skin,
// Design, Help, Phonetra.ttf) are always read from it. Where the teacher's own files go
// is decided once per application folder:
// - it takes files (the build tree, a portable folder): everything stays in it;
// - it does not (installed under /usr/lib/lexmira or Program Files): the library and
//   its backups, the lock files and the user's own skins go to the user's data folder
//   (~/.local/share/lexmira, %APPDATA%\Lexmira), Lexset.ini to the user's configuration
//   folder (~/.config/lexmira).
// A folder that does not take files but holds a library of its own (a portable folder on
// a write-protected stick) stays in place, so that library opens read-only.
class AppPaths final
{
public:
    enum class Layout {
        Portable, // everything in the application folder
        PerUser,  // assets in the application folder, the teacher's files in the user's folders
    };

    static QString appFolder();
    static void setAppFolder(const QString &folder);

    // Whether a folder takes new files. Replaceable so tests can play an installed,
    // read-only folder where permissions do not stop them (root); an empty function
    // brings back the real check. Either call makes the decision again. The check runs
    // while the decision is made and must not ask AppPaths itself.
    using WritableCheck = std::function<bool(const QString &folder)>;
    static void setWritableCheck(WritableCheck check);
    static bool folderTakesFiles(const QString &folder);

    static Layout layout();
    static bool isPortable();

    static QString dataFolder();   // the application folder, or the user's data folder
    static QString configFolder(); // the application folder, or the user's configuration folder

    // Skins: the ones that come with the program (skinFolder()), then, when the data is
    // the user's, the user's own folder. A user's skin hides an installed one of the
    // same name.
    static QString userSkinFolder();                  // Skin in the data folder
    static QStringList skinFolders();                 // the folders that hold skins, installed first
    static QStringList skinPaths();                   // every skin's folder, ordered by name ignoring case
    static QString skinFolderOf(const QString &name); // the folder of the named skin

    // "<data folder>/<program>.lock": the single-instance lock Lexmira and Syncora share.
    static QString lockFile(const QString &program);

    static QString databaseFile();     // VQD/Lexdata.VQD in the data folder; backups beside it
    static QString settingsFile();     // Lexset.ini in the configuration folder
    static QString skinFolder();       // Skin: the skins that come with the program
    static QString helpFile();         // Help/VocaloEchm.chm
    static QString phoneticFontFile(); // Phonetra.ttf
    static QString designFolder();     // Design: pictures that belong to the window design, not to a skin
};
