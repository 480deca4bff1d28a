#pragma once

#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

// The look of the updater's window, read by the updater itself from the skin that
// Lexset.ini names: the dialog frame pieces, the dialog close button, a button face and
// the title and button colours of SkinIni.ini. Without that skin it takes the first skin
// installed, then the design pictures, then plain drawn pieces.
struct UpdaterSkin
{
    QMap<QString, QPixmap> frame; // "TL", "TM", "TR", "LT", "LM", "LB", "RT", "RM", "RB", "BL", "BM", "BR"
    QPixmap closeNormal, closeDown;
    QPixmap button0, button1;
    QString button0File, button1File; // the faces' files, "" for drawn faces
    QColor titleColor{40, 59, 91};
    QColor buttonColor{40, 59, 91};
    QColor buttonDownColor{156, 90, 54};
    QPoint titlePlace{36, 7};
    int closeTop = 5;
    int closeFromRight = 37;
    QSize corner{10, 10}; // empty: the outline is not clipped
    QString folder;       // where the pictures came from ("" for the drawn ones)

    // The skin Lexset.ini names, looked up where AppPaths keeps the skins.
    static UpdaterSkin load();
    // "&H00BBGGRR" or a decimal system colour value.
    static bool parseColour(const QString &text, QColor *colour);
};
