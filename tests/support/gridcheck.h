#pragma once

#include <QString>

class FlexGrid;

// Each row on screen that is lower than one of its texts as its cell wraps it, as
// "row 3 column 2: 27 < 34; "; empty when every shown row shows its texts whole.
QString rowsCutShort(FlexGrid *grid);
