#pragma once

#include <QString>

// Registers the phonetic font and maps the font names of the window design
// (宋体, 隶书, 楷体, 仿宋_GB2312) to the installed CJK fonts.
void setupFonts();
// The two halves of it: the names are mapped before the first window (the splash) shows;
// the phonetic font, which takes longer to read, is registered while the splash shows.
void mapDesignFontNames();
void registerPhoneticFont();

// The installed face that Chinese text in the named font is drawn with: the font itself
// when it is installed, else the first installed face it is mapped to that has Chinese;
// empty when there is none.
QString chineseFaceOf(const QString &family);
