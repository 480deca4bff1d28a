#pragma once

#include <QColor>
#include <QPixmap>

#include <array>

// What a skin gives the main window and its sections, as one value: the skin manager
// fills it and hands it on; the shell and every section apply their own part. Before any
// skin is applied it holds the window design's look (DesignLook::initialSkinLook).
struct SkinLook
{
    // Letter tabs and tiles, three looks each: 0 normal, 1 hover, 2 selected.
    std::array<std::array<QPixmap, 3>, 26> letters; // A .. Z
    std::array<QPixmap, 3> all;
    std::array<QPixmap, 3> other;

    // Grid header pictures: the vertical bar (number column) and the horizontal bar.
    QPixmap shuBar;
    QPixmap hengBar;

    // Custom buttons: the large and the small faces, normal and pressed.
    QPixmap button3Normal, button3Down;
    QPixmap button2Normal, button2Down;
    QColor buttonFore{0x33, 0x41, 0x50};
    QColor buttonDown{0x1e, 0x5a, 0xa0};
    QColor buttonDisabled{151, 167, 185};

    // The section bar: background, hover and current-section markers, label placement.
    QPixmap classTool, classToolOver, classToolDown;
    int classToolHeight = 34;        // pixels
    int toolTop1 = 0, toolLeft1 = 0; // twips: hover marker offsets
    int toolTop2 = 0, toolLeft2 = 0; // twips: current-section marker offsets
    int searchTop = -1;              // pixels; -1: the design place
    int classLabelTop = -1;          // pixels; -1: the design place
    QPixmap searchButton;            // the search button's face; null: drawn

    // The bottom bar's record labels.
    QColor recordColour{0x5a, 0x46, 0x32};
    int recordLeft = 16; // pixels

    bool fromSkin = false; // false while the window keeps its design look
};
