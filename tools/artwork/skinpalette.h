#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The colours one skin is drawn from. Every picture of a skin and every colour
// of its SkinIni.ini derive from these, so a new skin is one more palette.
struct SkinPalette final
{
    QString name; // folder name under Skin/

    QColor titleTop, titleBottom, titleText, titleGlyph;
    QColor titlePressed; // overlay behind a pressed title button (may be translucent)
    QColor emblemFill, emblemText;

    QColor border;     // outermost line of the window outline
    QColor frame;      // side edges and dialog edges
    QColor frameInner; // line between the edges and the window's content

    QColor menuTop, menuBottom, menuLine, menuText, menuHighlight;
    QColor statusTop, statusBottom, statusText;
    QColor sectionTop, sectionBottom;

    QColor accent, accentDark, accentSoft;
    QColor tabFill, tabBorder, tabText;

    QColor buttonTop, buttonBottom, buttonBorder;
    QColor buttonDownTop, buttonDownBottom;
    QColor buttonText, buttonDownText, buttonDisabledText;

    QColor panelTop, panelBottom, panelBorder, chooseFill, chooseBorder;
    QColor gridHeadTop, gridHeadBottom, gridLine, gridColumn;

    // The installed skins; the first one is the default.
    static QList<SkinPalette> all();
};
