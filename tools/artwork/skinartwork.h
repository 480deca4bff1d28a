#pragma once

#include "skinpalette.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class ArtworkWriter;
class QPainter;

// Draws one skin: window chrome, menu panels, button faces, dialog frame,
// section bar and letter tabs, plus its SkinIni.ini. Sizes are shared by all
// skins (tools/artwork/README.md lists them).
class SkinArtwork final
{
public:
    explicit SkinArtwork(const SkinPalette &palette);

    // Every file of a skin folder, below folder (for example "Skin/温馨回忆").
    void writeSkin(ArtworkWriter &writer, const QString &folder) const;
    // The pictures a dialog needs before any skin is applied.
    void writeDialogPictures(ArtworkWriter &writer, const QString &folder) const;
    // SkinIni.ini: UTF-8 with CR LF line ends.
    QByteArray settings() const;

    // Main window chrome, pixels.
    static constexpr int TitleHeight = 30;
    static constexpr int MenuHeight = 24;
    static constexpr int EdgeWidth = 5;
    static constexpr int EdgeTopHeight = TitleHeight + MenuHeight + 2;
    static constexpr int EdgeMiddleHeight = 8;
    static constexpr int BottomHeight = 26;
    static constexpr int TitleLeftWidth = 34;
    static constexpr int MiddleWidth = 8; // every stretched middle piece
    static constexpr int TitleRightWidth = 12;
    static constexpr int MenuEndWidth = 12;
    static constexpr int BottomLeftWidth = 12;
    static constexpr int BottomRightWidth = 24;
    static constexpr int TitleButtonWidth = 28;
    static constexpr int TitleButtonHeight = 20;
    static constexpr int TitleButtonTop = 5;
    static constexpr int CloseOffset = 37;
    static constexpr int MaximiseOffset = 67;
    static constexpr int MinimiseOffset = 97;
    static constexpr int TitleTextTop = 7;
    static constexpr int TitleTextLeft = 36;
    static constexpr int MenuTextLeft = 24;
    static constexpr int StatusTextLeft = 16;
    static constexpr int WindowCorner = 12; // corner ellipse width and height

    // Dialog frame, pixels.
    static constexpr int DialogTitleHeight = 28;
    static constexpr int DialogEdge = 4;
    static constexpr int DialogBottom = 4;
    static constexpr int DialogTitleLeftWidth = 40;
    static constexpr int DialogTitleRightWidth = 12;
    static constexpr int DialogButtonHeight = 18;
    static constexpr int DialogCorner = 10;

    // Section bar: pixels for sizes, twips (15 per pixel) for the settings.
    static constexpr int SectionBarHeight = 34;
    static constexpr int SectionMarkWidth = 84;
    static constexpr int SectionMarkHeight = 28;
    static constexpr int SectionMarkTop = 3;
    static constexpr int SectionMarkInset = 14; // marker left of a 56-pixel section label
    static constexpr int SectionLabelHeight = 16;
    static constexpr int SearchButtonWidth = 56;
    static constexpr int SearchButtonHeight = 22;

    // Letter tabs.
    static constexpr int TabWidth = 31;
    static constexpr int TabHeight = 22;
    static constexpr int OtherTabWidth = 64; // spans both Words columns
    static constexpr int AllTabWidth = 96;   // spans the three Phrases columns

private:
    enum class Glyph { Minimise, Maximise, Close };
    enum class TabLook { Normal, Hover, Selected };

    QImage mainWindow(int width, int height) const;
    QImage dialogWindow(int width, int height) const;
    void drawEmblem(QPainter &painter, const QRectF &box) const;
    QImage titleButton(const QImage &window, int offset, int top, int height, Glyph glyph, bool pressed) const;
    QImage buttonFace(int width, int height, bool pressed, const QImage &behind) const;
    QImage sectionBar(int width) const;
    QImage sectionMark(bool selected) const;
    QImage letterTab(int width, const QString &text, bool latin, TabLook look) const;
    QImage menuPanel(int width, int height) const;
    QImage menuChoose() const;
    QImage menuSplit() const;
    QImage gridHeader() const;
    QImage gridColumn() const;

    SkinPalette m_palette;
};
