#include "core/screenrules.h"

#include "core/twips.h"

#include <algorithm>

namespace {

// The size asked for, in pixels: the stored value, or the design value where none is readable.
int wanted(const QString &stored, int designTwips)
{
    bool ok = false;
    const int twips = stored.trimmed().toInt(&ok);
    return twipsToPixels(ok && twips > 0 ? twips : designTwips);
}

} // namespace

int ScreenRules::minFormWidth(int screenWidthPx)
{
    if (screenWidthPx == 1024)
        return 11185;
    if (screenWidthPx == 800)
        return 9000;
    return 0;
}

int ScreenRules::minFormHeight(int screenWidthPx)
{
    if (screenWidthPx == 1024)
        return 9010;
    if (screenWidthPx == 800)
        return 7000;
    return 0;
}

int ScreenRules::formWidth(int screenWidthPx, const QString &formWide, int designWidth)
{
    bool ok = false;
    const int stored = formWide.trimmed().toInt(&ok);
    if (ok && stored == 0)
        return designWidth;
    int floor = 0;
    if (screenWidthPx == 800)
        floor = 9000;
    else if (screenWidthPx == 1024)
        floor = 11185;
    else
        return designWidth;
    // A missing or unreadable value counts as out of range.
    if (!ok || stored < floor || stored >= pixelsToTwips(screenWidthPx))
        return floor;
    return stored;
}

int ScreenRules::formHeight(int screenHeightPx, const QString &formHeight, int designHeight)
{
    bool ok = false;
    const int stored = formHeight.trimmed().toInt(&ok);
    if (!ok || stored == 0)
        return designHeight;
    const int screenTwips = pixelsToTwips(screenHeightPx);
    if (screenHeightPx == 600)
        return (stored < 6000 || stored > screenTwips) ? 6000 : stored;
    if (screenHeightPx == 768)
        return (stored < 8500 || stored > screenTwips) ? 9150 : stored;
    return designHeight;
}

QSize ScreenRules::firstWindowSize(QSize screenPx, QSize availablePx, const QString &formWide,
                                   const QString &formHeightText)
{
    int width = twipsToPixels(formWidth(screenPx.width(), formWide));
    int height = twipsToPixels(formHeight(screenPx.height(), formHeightText));
    const int wantedWidth = wanted(formWide, kDesignWidth);
    const int wantedHeight = wanted(formHeightText, kDesignHeight);
    if (wantedWidth > width)
        width = std::min(wantedWidth, availablePx.width());
    if (wantedHeight > height)
        height = std::min(wantedHeight, availablePx.height());
    return {std::min(width, availablePx.width()), std::min(height, availablePx.height())};
}

int ScreenRules::listFontSize(int screenWidthPx, int designSize)
{
    if (screenWidthPx == 800)
        return 10;
    if (screenWidthPx == 1024)
        return 12;
    return designSize;
}

int ScreenRules::explanationFontSize(int screenWidthPx)
{
    if (screenWidthPx == 800)
        return 10;
    if (screenWidthPx == 1024)
        return 12;
    return 0;
}
