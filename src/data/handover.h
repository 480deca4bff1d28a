#pragma once

#include <QString>

// The hand-over between Lexmira and Syncora: the package path in key FormFL of section
// User of the settings file. Lexmira writes it just before it starts Syncora; Syncora
// reads it and clears it once the package is in place.
class HandOver final
{
public:
    static QString read();
    // Refuses a path the settings file cannot give back unchanged (longer than a value
    // may be, a line break, blanks at either end); *error says why, in Chinese.
    static bool write(const QString &packagePath, QString *error);
    static bool clear();

    // Whether the settings file can hold the path exactly; *reason when not.
    static bool fits(const QString &packagePath, QString *reason = nullptr);
    // What Syncora accepts as a hand-over: not blank and ending in exactly "VQD".
    static bool looksValid(const QString &value);
};
