#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

struct SkinLook;
class QWidget;

// The window design: the colours and pictures the program shows before (and wherever)
// no skin provides its own, and the fallbacks drawn when a design picture is missing.
class DesignLook final
{
public:
    // The common background of windows, panes and tool bars (red 254, green 255, blue 249).
    static QColor backColour();
    // The search box's background (red 251, green 251, blue 253).
    static QColor searchBoxColour();

    // A picture of the Design folder; null when missing.
    static QPixmap picture(const QString &name);
    // The same, or the fallback when missing.
    static QPixmap pictureOr(const QString &name, const QPixmap &fallback);

    // Fallbacks, used only when the design pictures are missing from the application folder.
    static QPixmap fallbackTab(const QString &text, int look, int width);
    static QPixmap fallbackBar(bool vertical);
    static QPixmap fallbackToolPicture(const QString &caption, bool down);
    static QPixmap fallbackButton(bool down);

    // Fills a widget's background with a colour (its own palette; children inherit it).
    static void fillBackground(QWidget *widget, const QColor &colour);

    // The look of the window design, before any skin.
    static SkinLook initialSkinLook();
};
