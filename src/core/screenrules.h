#pragma once

#include <QSize>
#include <QString>

// Window sizes that start-up derives from the screen and the stored settings. All sizes in twips.
class ScreenRules final
{
public:
    static constexpr int kDesignWidth = 12645;
    static constexpr int kDesignHeight = 9195;

    // Minimum window size for the screen width; 0 when the screen sets none.
    static int minFormWidth(int screenWidthPx);
    static int minFormHeight(int screenWidthPx);

    // Width from the stored FormWide text; designWidth when the rule keeps it.
    static int formWidth(int screenWidthPx, const QString &formWide, int designWidth = kDesignWidth);
    // Height from the stored FormHeight text; designHeight when the rule keeps it.
    static int formHeight(int screenHeightPx, const QString &formHeight, int designHeight = kDesignHeight);
    // The window's size at start, in pixels: the two rules above, except that a stored or
    // design size the screen cannot take gives the screen's available area rather than the
    // smallest window; never larger than that area.
    static QSize firstWindowSize(QSize screenPx, QSize availablePx, const QString &formWide,
                                 const QString &formHeight);

    // Point size of the word list; designSize when the screen keeps it.
    static int listFontSize(int screenWidthPx, int designSize);
    // Point size the explanation box is kept at; 0 when the screen leaves it alone.
    static int explanationFontSize(int screenWidthPx);
};
