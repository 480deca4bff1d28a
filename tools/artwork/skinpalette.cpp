/*
 * Builds the fixed set of skin palettes. Each builder fills every colour field of a SkinPalette
 * from hex strings or RGBA values, and SkinPalette::all gathers the results into a list in a set
 * order. Each call to all() builds the palettes anew, so no state is kept between calls. A new
 * skin needs one more builder here and one more entry in all().
 */
#include "skinpalette.h"

namespace {

// Parses a "#rrggbb" string with QColor's name parser. A string QColor cannot read gives an
// invalid QColor, and nothing here raises an error.
QColor c(const char *hex)
{
    return QColor(QLatin1StringView(hex));
}

// Warm and soft: cream, peach and brown.
SkinPalette warmMemories()
{
    // Every field is assigned because a default-constructed QColor is invalid. Any field skipped
    // here would stay invalid in the returned palette.
    SkinPalette p;
    // Doubles as the skin's folder name below Skin/, so changing it changes where the skin is
    // stored.
    p.name = QStringLiteral("温馨回忆");
    p.titleTop = c("#f9e6d5");
    p.titleBottom = c("#f0cfb3");
    p.titleText = c("#5b3b28");
    p.titleGlyph = c("#6b4630");
    // Translucent overlay: alpha 46 of 255 is about 18% opacity. A pressed title button therefore
    // tints the peach title slightly darker instead of covering it.
    p.titlePressed = QColor(120, 70, 40, 46);
    p.emblemFill = c("#c77b52");
    p.emblemText = c("#fffaf4");
    p.border = c("#c9a084");
    p.frame = c("#f6e4d3");
    p.frameInner = c("#e3c7ae");
    p.menuTop = c("#fdf6ee");
    p.menuBottom = c("#f8ebdd");
    p.menuLine = c("#e8d2be");
    p.menuText = c("#5b3b28");
    p.menuHighlight = c("#f3d7bf");
    p.statusTop = c("#fbf1e6");
    p.statusBottom = c("#f4e2d0");
    p.statusText = c("#7a5540");
    p.sectionTop = c("#fdf7f0");
    p.sectionBottom = c("#f5e6d6");
    p.accent = c("#c77b52");
    p.accentDark = c("#9c5a36");
    p.accentSoft = c("#f8e2cf");
    p.tabFill = c("#fcf5ed");
    p.tabBorder = c("#e8d3c0");
    p.tabText = c("#6b4630");
    p.buttonTop = c("#fffcf8");
    p.buttonBottom = c("#f5e6d7");
    p.buttonBorder = c("#d5b497");
    p.buttonDownTop = c("#e6cbb3");
    p.buttonDownBottom = c("#f0dcc9");
    p.buttonText = c("#5b3b28");
    p.buttonDownText = c("#9c5a36");
    p.buttonDisabledText = c("#b9a797");
    p.panelTop = c("#fffbf6");
    p.panelBottom = c("#fbf0e4");
    p.panelBorder = c("#dfc3aa");
    p.chooseFill = c("#f5dcc6");
    p.chooseBorder = c("#e6c2a3");
    p.gridHeadTop = c("#fcf1e6");
    p.gridHeadBottom = c("#f2dcc8");
    p.gridLine = c("#e0c3aa");
    p.gridColumn = c("#f9ede1");
    return p;
}

// Cool and fresh: lake blue and teal.
SkinPalette lakeBlue()
{
    SkinPalette p;
    p.name = QStringLiteral("清新湖蓝");
    p.titleTop = c("#def0f5");
    p.titleBottom = c("#bcdde8");
    p.titleText = c("#1d4654");
    p.titleGlyph = c("#24566a");
    // Uses the same alpha as the warm skin, with a deep blue tint, so a pressed button darkens the
    // light blue title.
    p.titlePressed = QColor(20, 70, 90, 46);
    p.emblemFill = c("#2e8c9c");
    p.emblemText = c("#f6fdff");
    p.border = c("#86b3c2");
    p.frame = c("#e6f3f7");
    p.frameInner = c("#bcd8e1");
    p.menuTop = c("#f4fafc");
    p.menuBottom = c("#e7f2f6");
    p.menuLine = c("#c8dfe7");
    p.menuText = c("#1d4654");
    p.menuHighlight = c("#c9e5ed");
    p.statusTop = c("#f0f8fa");
    p.statusBottom = c("#deedf2");
    p.statusText = c("#2b6374");
    p.sectionTop = c("#f5fbfc");
    p.sectionBottom = c("#e0eff4");
    p.accent = c("#2e8c9c");
    p.accentDark = c("#1f6776");
    p.accentSoft = c("#d6eef3");
    p.tabFill = c("#f2f9fb");
    p.tabBorder = c("#c6dfe6");
    p.tabText = c("#245666");
    p.buttonTop = c("#fbfeff");
    p.buttonBottom = c("#e1eff4");
    p.buttonBorder = c("#9cc5d2");
    p.buttonDownTop = c("#c5e0e9");
    p.buttonDownBottom = c("#d9ebf1");
    p.buttonText = c("#1d4654");
    p.buttonDownText = c("#1f6776");
    p.buttonDisabledText = c("#98aeb5");
    p.panelTop = c("#fbfeff");
    p.panelBottom = c("#eef7fa");
    p.panelBorder = c("#b5d3dd");
    p.chooseFill = c("#cfe8ef");
    p.chooseBorder = c("#a9d0dc");
    p.gridHeadTop = c("#f1f9fb");
    p.gridHeadBottom = c("#d8eaf0");
    p.gridLine = c("#b7d4de");
    p.gridColumn = c("#ebf5f8");
    return p;
}

// Quiet and refined: graphite title, silver surfaces.
SkinPalette inkGrey()
{
    SkinPalette p;
    p.name = QStringLiteral("雅致墨灰");
    p.titleTop = c("#5a6069");
    p.titleBottom = c("#41464e");
    // Uses light text and glyph colours against the dark title gradient, where the other two skins
    // put dark text on a light title.
    p.titleText = c("#f2f3f5");
    p.titleGlyph = c("#e6e8eb");
    // The graphite title is dark, so the pressed overlay is white at alpha 40 (about 16%) and
    // lightens the button area rather than darkening it.
    p.titlePressed = QColor(255, 255, 255, 40);
    p.emblemFill = c("#cfd4db");
    p.emblemText = c("#3a3f46");
    p.border = c("#33373d");
    p.frame = c("#e9ebee");
    p.frameInner = c("#c3c8cf");
    p.menuTop = c("#f3f4f6");
    p.menuBottom = c("#e4e7ea");
    p.menuLine = c("#c9ced4");
    p.menuText = c("#2f343b");
    p.menuHighlight = c("#d3d8de");
    p.statusTop = c("#eef0f2");
    p.statusBottom = c("#dde0e4");
    p.statusText = c("#3f454d");
    p.sectionTop = c("#f5f6f7");
    p.sectionBottom = c("#e0e3e7");
    p.accent = c("#4f5a68");
    p.accentDark = c("#353d48");
    p.accentSoft = c("#e2e6eb");
    p.tabFill = c("#f6f7f8");
    p.tabBorder = c("#cfd3d9");
    p.tabText = c("#39404a");
    p.buttonTop = c("#fdfdfd");
    p.buttonBottom = c("#e5e8eb");
    p.buttonBorder = c("#a9b0b9");
    p.buttonDownTop = c("#cdd2d8");
    p.buttonDownBottom = c("#dde0e4");
    p.buttonText = c("#2f343b");
    p.buttonDownText = c("#14181d");
    p.buttonDisabledText = c("#a3a8af");
    p.panelTop = c("#fcfcfd");
    p.panelBottom = c("#f0f2f4");
    p.panelBorder = c("#c2c7ce");
    p.chooseFill = c("#dbdfe4");
    p.chooseBorder = c("#bfc5cd");
    p.gridHeadTop = c("#f4f5f7");
    p.gridHeadBottom = c("#dde1e5");
    p.gridLine = c("#c0c6cd");
    p.gridColumn = c("#eef0f2");
    return p;
}

} // namespace

QList<SkinPalette> SkinPalette::all()
{
    // The list order follows the builder calls. warmMemories comes first, so reordering these
    // entries changes which skin is the default.
    return {warmMemories(), lakeBlue(), inkGrey()};
}
