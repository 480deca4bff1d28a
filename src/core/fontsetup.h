#pragma once

// Registers the phonetic font and maps the font names of the window design
// (宋体, 隶书, 楷体, 仿宋_GB2312) to the installed CJK fonts.
void setupFonts();
