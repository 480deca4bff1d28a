#pragma once

#include <QString>

// Every path of the program derives from one application folder: the folder of
// the executable in production, a temporary folder in tests.
class AppPaths final
{
public:
    static QString appFolder();
    static void setAppFolder(const QString &folder);

    static QString databaseFile();     // VQD/Lexdata.VQD
    static QString settingsFile();     // Lexset.ini
    static QString skinFolder();       // Skin
    static QString helpFile();         // Help/VocaloEchm.chm
    static QString phoneticFontFile(); // Phonetra.ttf
    static QString designFolder();     // Design: pictures that belong to the window design, not to a skin
};
