/*
 * Paints one palette's window chrome as whole sample windows and cuts the skin's bitmaps out of
 * them, so edges, corners and stretchable middles match their neighbours pixel for pixel.
 * writeSkin draws a main-window sample and cuts its frame pieces. It adds title buttons copied
 * from that same sample, then menus, buttons, the dialog set through writeDialogPictures, letter
 * tabs and section-bar pictures, and finally the settings text. Title buttons, the section mark
 * and the search buttons start from a copy of what lies behind them, so their corners blend in.
 * Layout constants are shared between the pictures and the settings file, which converts some of
 * them to twips.
 */
#include "skinartwork.h"

#include "artworkwriter.h"
#include "paintkit.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Converts pixel offsets to twips in settings, for the ClassTool and SearchBtnTop keys only; the
// other position keys are written in pixels.
constexpr int TwipsPerPixel = 15;

// Large enough that every piece can be cut from its own, untouched part.
constexpr int SampleWidth = 260;
constexpr int SampleHeight = 180;
constexpr int SampleMiddle = 120; // column where the stretched middles are cut
constexpr int SampleBodyRow = 80; // row where the stretched side pieces are cut
// writeDialogPictures still cuts its stretched pieces at SampleMiddle and SampleBodyRow, and those
// cut points, 120 and 80, fall inside this sample.
constexpr int DialogSampleWidth = 320;
constexpr int DialogSampleHeight = 150;

QString vbColour(const QColor &colour)
{
    // Packs blue, green and red into one value with red lowest, then prints eight uppercase hex
    // digits after &H: red 0x12, green 0x34, blue 0x56 gives &H00563412.
    const uint bgr = (uint(colour.blue()) << 16) | (uint(colour.green()) << 8) | uint(colour.red());
    return QStringLiteral("&H") + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QColor withAlpha(const QColor &colour, int alpha)
{
    QColor result = colour;
    result.setAlpha(alpha);
    return result;
}

// Sharp 1-pixel lines: fill whole pixels rather than stroking.
void hLine(QPainter &painter, int x, int y, int width, const QColor &colour)
{
    painter.fillRect(QRect(x, y, width, 1), colour);
}

void vLine(QPainter &painter, int x, int y, int height, const QColor &colour)
{
    painter.fillRect(QRect(x, y, 1, height), colour);
}

} // namespace

SkinArtwork::SkinArtwork(const SkinPalette &palette)
    : m_palette(palette)
{
}

// Draws a rounded square with corner radius 24% of each side, lightened 18% toward white at the
// top, holding an L at 72% of the box height centred by cap height. save/restore keeps the
// caller's pen, brush and render hints.
void SkinArtwork::drawEmblem(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, mixColors(m_palette.emblemFill, Qt::white, 0.18));
    fill.setColorAt(1, m_palette.emblemFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.width() * 0.24, box.height() * 0.24);
    drawLatinCentred(painter, box, QStringLiteral("L"), latinFont(box.height() * 0.72), m_palette.emblemText);
    painter.restore();
}

QImage SkinArtwork::mainWindow(int width, int height) const
{
    const SkinPalette &p = m_palette;
    // The image starts in the border colour, so whatever the rounded clip below excludes, the four
    // corners, stays border-coloured.
    QImage image = blankImage(width, height, p.border);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The radius is half of WindowCorner, while settings writes the full WindowCorner as RoundX
    // and RoundY.
    const qreal radius = WindowCorner / 2.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
    painter.setClipPath(outline);

    const int bodyTop = TitleHeight + MenuHeight;
    const int bodyHeight = height - bodyTop - BottomHeight;

    fillVertical(painter, QRectF(0, 0, width, TitleHeight), p.titleTop, p.titleBottom);
    // Row 1 gets a light highlight and the title's last row a line shaded toward the border,
    // framing the title gradient.
    hLine(painter, 0, 1, width, mixColors(p.titleTop, Qt::white, 0.35));
    hLine(painter, 0, TitleHeight - 1, width, mixColors(p.titleBottom, p.border, 0.3));

    fillVertical(painter, QRectF(0, TitleHeight, width, MenuHeight), p.menuTop, p.menuBottom);
    hLine(painter, 0, bodyTop - 1, width, p.menuLine);

    // The body is first filled in the frame colour across the full width, then overwritten by the
    // window background inset EdgeWidth on each side. That leaves EdgeWidth frame columns per
    // side, whose innermost column is then drawn in frameInner.
    painter.fillRect(QRect(0, bodyTop, width, bodyHeight), p.frame);
    painter.fillRect(QRect(EdgeWidth, bodyTop, width - 2 * EdgeWidth, bodyHeight), windowBackground());
    vLine(painter, EdgeWidth - 1, bodyTop, bodyHeight, p.frameInner);
    vLine(painter, width - EdgeWidth, bodyTop, bodyHeight, p.frameInner);

    const int bottomTop = height - BottomHeight;
    fillVertical(painter, QRectF(0, bottomTop, width, BottomHeight), p.statusTop, p.statusBottom);
    // The bottom bar's first row takes the menu line and its second row a translucent white
    // highlight.
    hLine(painter, 0, bottomTop, width, p.menuLine);
    hLine(painter, 0, bottomTop + 1, width, withAlpha(Qt::white, 150));

    // Size grip in the bottom bar's right end, where the bottom and right edges resize.
    const QColor dot = mixColors(p.statusText, p.statusBottom, 0.55);
    // Row 0 at the bottom has three dots and row 2 has one, stepping 4 pixels left and up, which
    // forms a triangle pointing into the bottom-right corner. Each 2-by-2 dot sits over a white
    // copy offset one pixel down and right, drawn first so the dot covers its upper-left part.
    const int gripRight = width - EdgeWidth - 5;
    const int gripBottom = height - 6;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3 - row; ++col) {
            const int x = gripRight - col * 4 - 2;
            const int y = gripBottom - row * 4 - 2;
            painter.fillRect(QRect(x + 1, y + 1, 2, 2), withAlpha(Qt::white, 200));
            painter.fillRect(QRect(x, y, 2, 2), dot);
        }
    }

    // The emblem is painted into the sample itself at x 12 to 28, so it lands in whichever title
    // piece is cut across those columns.
    drawEmblem(painter, QRectF(12, 7, 16, 16));

    // Clipping is turned off so the outline stroke reaches the edge pixels; the half-pixel offset
    // and the radius minus 0.5 centre the 1-pixel pen on the outermost pixel ring.
    painter.setClipping(false);
    painter.setPen(QPen(p.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), radius - 0.5, radius - 0.5);
    return image;
}

QImage SkinArtwork::dialogWindow(int width, int height) const
{
    const SkinPalette &p = m_palette;
    // Uses the same layering as mainWindow, with the dialog's own title height, no menu or status
    // bar, and a frame DialogBottom rows tall under the body.
    QImage image = blankImage(width, height, p.border);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal radius = DialogCorner / 2.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
    painter.setClipPath(outline);

    fillVertical(painter, QRectF(0, 0, width, DialogTitleHeight), p.titleTop, p.titleBottom);
    hLine(painter, 0, 1, width, mixColors(p.titleTop, Qt::white, 0.35));
    hLine(painter, 0, DialogTitleHeight - 1, width, mixColors(p.titleBottom, p.border, 0.3));

    const int bodyHeight = height - DialogTitleHeight;
    painter.fillRect(QRect(0, DialogTitleHeight, width, bodyHeight), p.frame);
    painter.fillRect(QRect(DialogEdge, DialogTitleHeight, width - 2 * DialogEdge, bodyHeight - DialogBottom),
                     windowBackground());
    // The vertical inner lines run one row past the background, and the horizontal line starts one
    // column left of it and is two columns wider. The three frameInner lines therefore meet at the
    // corners and enclose the background on its sides and bottom.
    vLine(painter, DialogEdge - 1, DialogTitleHeight, bodyHeight - DialogBottom + 1, p.frameInner);
    vLine(painter, width - DialogEdge, DialogTitleHeight, bodyHeight - DialogBottom + 1, p.frameInner);
    hLine(painter, DialogEdge - 1, height - DialogBottom, width - 2 * DialogEdge + 2, p.frameInner);

    drawEmblem(painter, QRectF(13, 7, 14, 14));

    painter.setClipping(false);
    painter.setPen(QPen(p.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), radius - 0.5, radius - 0.5);
    return image;
}

QImage SkinArtwork::titleButton(const QImage &window, int offset, int top, int height, Glyph glyph, bool pressed) const
{
    // The button starts as a copy of the window sample, offset pixels in from its right edge and
    // top pixels down, so an unpressed button is exactly the title bar behind it plus a glyph. The
    // same offsets are written as the Close, Min and Help keys in settings.
    QImage image = window.copy(window.width() - offset, top, TitleButtonWidth, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor ink = m_palette.titleGlyph;
    if (pressed) {
        // Pressed Close uses a fixed red with near-white ink in every palette; the other glyphs
        // take the palette's pressed colour, keep titleGlyph ink and get a dark inset strip along
        // the top.
        const QColor fill = glyph == Glyph::Close ? QColor(0xd6, 0x58, 0x4b) : m_palette.titlePressed;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(1, 0, TitleButtonWidth - 2, height), 4, 4);
        if (glyph == Glyph::Close) {
            ink = QColor(0xff, 0xfb, 0xf8);
        } else {
            // Pressed: an inset shadow along the top edge.
            painter.setBrush(QColor(0, 0, 0, 22));
            painter.drawRoundedRect(QRectF(1, 0, TitleButtonWidth - 2, 2.5), 1.2, 1.2);
        }
    }

    // Glyphs are 10 pixels when the button is at least TitleButtonHeight tall, otherwise 9, and
    // pressing shifts them one pixel right and down. Integer halving rounds down, so an odd
    // remainder puts the extra pixel on the right or bottom.
    const int size = height >= TitleButtonHeight ? 10 : 9;
    const int left = (TitleButtonWidth - size) / 2 + (pressed ? 1 : 0);
    const int glyphTop = (height - size) / 2 + (pressed ? 1 : 0);
    switch (glyph) {
    case Glyph::Minimise:
        // The minimise bar sits on row size / 2 of the glyph box: row 5 for size 10, row 4 for
        // size 9.
        painter.fillRect(QRect(left, glyphTop + size / 2, size, 1), ink);
        break;
    case Glyph::Maximise:
        // Antialiasing is off so the 1-pixel pen lands on whole pixels; an aliased drawRect covers
        // one pixel more than its rect, so size - 1 gives a frame exactly size pixels across.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(ink, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(left, glyphTop, size - 1, size - 1));
        painter.fillRect(QRect(left, glyphTop + 1, size, 1), ink); // heavier top, like a title bar
        break;
    case Glyph::Close: {
        painter.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        // The two diagonals run between pixel centres, 0.5 and size - 0.5, on both axes.
        const qreal a = 0.5, b = size - 0.5;
        painter.drawLine(QPointF(left + a, glyphTop + a), QPointF(left + b, glyphTop + b));
        painter.drawLine(QPointF(left + b, glyphTop + a), QPointF(left + a, glyphTop + b));
        break;
    }
    }
    return image;
}

QImage SkinArtwork::buttonFace(int width, int height, bool pressed, const QImage &behind) const
{
    const SkinPalette &p = m_palette;
    // With no background given, the face sits on the window background. Otherwise the top-left
    // width-by-height part of behind is copied, so the rounded corners show what lies underneath,
    // as the search buttons do over the section bar.
    QImage image = behind.isNull() ? blankImage(width, height, windowBackground()) : behind.copy(0, 0, width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, width - 1, height - 1);

    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, pressed ? p.buttonDownTop : p.buttonTop);
    fill.setColorAt(1, pressed ? p.buttonDownBottom : p.buttonBottom);
    painter.setBrush(fill);
    // Pressing swaps in the pressed gradient and darkens the border by 15%.
    painter.setPen(QPen(pressed ? p.buttonBorder.darker(115) : p.buttonBorder, 1));
    painter.drawRoundedRect(box, 4, 4);

    painter.setPen(Qt::NoPen);
    if (pressed) {
        // Inset: shadow under the top edge, no highlight.
        painter.setBrush(QColor(0, 0, 0, 34));
        painter.drawRoundedRect(QRectF(1.5, 1.5, width - 3, 1.6), 0.8, 0.8);
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRect(QRectF(2.5, 3.1, width - 5, 1));
    } else {
        // Raised face: a white highlight under the top edge and a faint shadow above the bottom
        // edge, both inset 3 pixels from the sides.
        painter.setBrush(QColor(255, 255, 255, 190));
        painter.drawRect(QRectF(3, 1.5, width - 6, 1));
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRect(QRectF(3, height - 2.5, width - 6, 1));
    }
    return image;
}

QImage SkinArtwork::sectionBar(int width) const
{
    // The fill colour is sectionBottom and the gradient covers every row; row 0 then takes the
    // menu line and row 1 a translucent white highlight. sectionMark and the search buttons cut
    // their backgrounds from this same bar.
    QImage image = blankImage(width, SectionBarHeight, m_palette.sectionBottom);
    QPainter painter(&image);
    fillVertical(painter, QRectF(0, 0, width, SectionBarHeight), m_palette.sectionTop, m_palette.sectionBottom);
    hLine(painter, 0, 0, width, m_palette.menuLine);
    hLine(painter, 0, 1, width, withAlpha(Qt::white, 170));
    return image;
}

QImage SkinArtwork::sectionMark(bool selected) const
{
    const SkinPalette &p = m_palette;
    // Cut from a bar of the mark's own width at SectionMarkTop, the offset also written in twips
    // as ClassToolT1 and ClassToolT2, so the corners outside the rounded box match the bar
    // underneath.
    QImage image = sectionBar(SectionMarkWidth).copy(0, SectionMarkTop, SectionMarkWidth, SectionMarkHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, SectionMarkWidth - 1, SectionMarkHeight - 1);
    if (selected) {
        QLinearGradient fill(0, 0, 0, SectionMarkHeight);
        fill.setColorAt(0, QColor(255, 255, 255));
        fill.setColorAt(1, mixColors(Qt::white, p.sectionBottom, 0.45));
        painter.setBrush(fill);
        painter.setPen(QPen(p.tabBorder.darker(104), 1));
        painter.drawRoundedRect(box, 5, 5);
        painter.setPen(Qt::NoPen);
        // The selected mark adds an accent underline 3 pixels tall, 5 pixels up from the bottom,
        // inset 16 pixels on each side.
        painter.setBrush(p.accent);
        painter.drawRoundedRect(QRectF(16, SectionMarkHeight - 5, SectionMarkWidth - 32, 3), 1.5, 1.5);
    } else {
        // The unselected mark, written as ClassToolOver, is a nearly opaque soft accent with a
        // border 30% of the way toward the accent colour.
        painter.setBrush(withAlpha(p.accentSoft, 235));
        painter.setPen(QPen(mixColors(p.accentSoft, p.accent, 0.3), 1));
        painter.drawRoundedRect(box, 5, 5);
    }
    return image;
}

QImage SkinArtwork::letterTab(int width, const QString &text, bool latin, TabLook look) const
{
    const SkinPalette &p = m_palette;
    // The corners outside the rounded tab keep the window background.
    QImage image = blankImage(width, TabHeight, windowBackground());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0.5, 0.5, width - 1, TabHeight - 1);

    QColor ink;
    switch (look) {
    case TabLook::Normal:
        painter.setBrush(p.tabFill);
        painter.setPen(QPen(p.tabBorder, 1));
        painter.drawRoundedRect(box, 4, 4);
        ink = p.tabText;
        break;
    case TabLook::Hover:
        painter.setBrush(p.accentSoft);
        painter.setPen(QPen(mixColors(p.accentSoft, p.accent, 0.45), 1));
        painter.drawRoundedRect(box, 4, 4);
        ink = p.accentDark;
        break;
    case TabLook::Selected: {
        QLinearGradient fill(0, 0, 0, TabHeight);
        fill.setColorAt(0, mixColors(p.accent, Qt::white, 0.12));
        fill.setColorAt(1, p.accent);
        painter.setBrush(fill);
        painter.setPen(QPen(p.accentDark, 1));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 45));
        painter.drawRect(QRectF(3, 1.5, width - 6, 1));
        ink = QColor(255, 255, 255);
        break;
    }
    }
    // Latin letters are centred by cap height at 12 pixels; the All and Other labels are centred
    // by their ink box in the CJK font at 13 pixels.
    if (latin)
        drawLatinCentred(painter, QRectF(0, 0, width, TabHeight), text, latinFont(12), ink);
    else
        drawInkCentred(painter, QRectF(0, 0, width, TabHeight), text, cjkFont(13), ink);
    return image;
}

QImage SkinArtwork::menuPanel(int width, int height) const
{
    const SkinPalette &p = m_palette;
    // A gradient panel with a 1-pixel panelBorder line on all four sides.
    QImage image = blankImage(width, height, p.panelBottom);
    QPainter painter(&image);
    fillVertical(painter, QRectF(0, 0, width, height), p.panelTop, p.panelBottom);
    hLine(painter, 0, 0, width, p.panelBorder);
    hLine(painter, 0, height - 1, width, p.panelBorder);
    vLine(painter, 0, 0, height, p.panelBorder);
    vLine(painter, width - 1, 0, height, p.panelBorder);
    return image;
}

QImage SkinArtwork::menuChoose() const
{
    const SkinPalette &p = m_palette;
    // A 142-by-20 highlight; the corners outside its rounded box take a colour 40% of the way from
    // panelTop to panelBottom.
    QImage image = blankImage(142, 20, mixColors(p.panelTop, p.panelBottom, 0.4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(p.chooseFill);
    painter.setPen(QPen(p.chooseBorder, 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 141, 19), 3, 3);
    return image;
}

QImage SkinArtwork::menuSplit() const
{
    // Two rows: the menu line on top, white below.
    QImage image = blankImage(142, 2, Qt::white);
    QPainter painter(&image);
    hLine(painter, 0, 0, 142, m_palette.menuLine);
    return image;
}

QImage SkinArtwork::gridHeader() const
{
    const SkinPalette &p = m_palette;
    // A 400-by-24 gradient with a translucent white top row and the grid line on the last row, 23.
    QImage image = blankImage(400, 24, p.gridHeadBottom);
    QPainter painter(&image);
    fillVertical(painter, QRectF(0, 0, 400, 24), p.gridHeadTop, p.gridHeadBottom);
    hLine(painter, 0, 0, 400, withAlpha(Qt::white, 200));
    hLine(painter, 0, 23, 400, p.gridLine);
    return image;
}

QImage SkinArtwork::gridColumn() const
{
    const SkinPalette &p = m_palette;
    QImage image = blankImage(40, 60, p.gridColumn);
    QPainter painter(&image);
    // Horizontal gradient: the left column is 45% toward white, fading to gridColumn at the right.
    QLinearGradient fill(0, 0, 40, 0);
    fill.setColorAt(0, mixColors(p.gridColumn, Qt::white, 0.45));
    fill.setColorAt(1, p.gridColumn);
    painter.fillRect(QRect(0, 0, 40, 60), fill);
    return image;
}

void SkinArtwork::writeDialogPictures(ArtworkWriter &writer, const QString &folder) const
{
    // Each piece is written as BMP under folder; only the two grid pictures below are written as
    // JPEG.
    const auto put = [&](const QString &name, const QImage &image) {
        writer.bmp(folder + QLatin1Char('/') + name, image);
    };
    const int w = DialogSampleWidth;
    const int h = DialogSampleHeight;
    const QImage dialog = dialogWindow(w, h);
    const int tallTop = DialogTitleHeight;
    // Twelve frame pieces: corners and sides DialogEdge wide, title ends of their own widths, and
    // stretchable middles MiddleWidth wide cut at SampleMiddle. The side middles are MiddleWidth
    // tall from SampleBodyRow, and the bottom ends BL and BR are MiddleWidth wide.
    put(QStringLiteral("LT.bmp"), dialog.copy(0, 0, DialogEdge, tallTop));
    put(QStringLiteral("LM.bmp"), dialog.copy(0, SampleBodyRow, DialogEdge, MiddleWidth));
    put(QStringLiteral("LB.bmp"), dialog.copy(0, h - DialogBottom, DialogEdge, DialogBottom));
    put(QStringLiteral("TL.bmp"), dialog.copy(DialogEdge, 0, DialogTitleLeftWidth, tallTop));
    put(QStringLiteral("TM.bmp"), dialog.copy(SampleMiddle, 0, MiddleWidth, tallTop));
    put(QStringLiteral("TR.bmp"),
        dialog.copy(w - DialogEdge - DialogTitleRightWidth, 0, DialogTitleRightWidth, tallTop));
    put(QStringLiteral("RT.bmp"), dialog.copy(w - DialogEdge, 0, DialogEdge, tallTop));
    put(QStringLiteral("RM.bmp"), dialog.copy(w - DialogEdge, SampleBodyRow, DialogEdge, MiddleWidth));
    put(QStringLiteral("RB.bmp"), dialog.copy(w - DialogEdge, h - DialogBottom, DialogEdge, DialogBottom));
    put(QStringLiteral("BL.bmp"), dialog.copy(DialogEdge, h - DialogBottom, MiddleWidth, DialogBottom));
    put(QStringLiteral("BM.bmp"), dialog.copy(SampleMiddle, h - DialogBottom, MiddleWidth, DialogBottom));
    put(QStringLiteral("BR.bmp"),
        dialog.copy(w - DialogEdge - MiddleWidth, h - DialogBottom, MiddleWidth, DialogBottom));

    const int top = TitleButtonTop;
    const int bh = DialogButtonHeight;
    // Dialog buttons reuse the main window's offsets and top but the dialog's own height, so their
    // glyph size follows DialogButtonHeight compared with TitleButtonHeight; only close and
    // minimise are drawn.
    put(QStringLiteral("MsgCloseNormal.bmp"), titleButton(dialog, CloseOffset, top, bh, Glyph::Close, false));
    put(QStringLiteral("MsgCloseDown.bmp"), titleButton(dialog, CloseOffset, top, bh, Glyph::Close, true));
    put(QStringLiteral("MsgMinNormal.bmp"), titleButton(dialog, MinimiseOffset, top, bh, Glyph::Minimise, false));
    put(QStringLiteral("MsgMinDown.bmp"), titleButton(dialog, MinimiseOffset, top, bh, Glyph::Minimise, true));

    // Plain dialog buttons, 70 and 49 wide by 25 tall, on the window background; suffix 0 is
    // raised and 1 is pressed.
    put(QStringLiteral("Button2_0.bmp"), buttonFace(70, 25, false, {}));
    put(QStringLiteral("Button2_1.bmp"), buttonFace(70, 25, true, {}));
    put(QStringLiteral("Button3_0.bmp"), buttonFace(49, 25, false, {}));
    put(QStringLiteral("Button3_1.bmp"), buttonFace(49, 25, true, {}));

    put(QStringLiteral("Split.bmp"), menuSplit());
    writer.jpg(folder + QStringLiteral("/HengBar.jpg"), gridHeader());
    writer.jpg(folder + QStringLiteral("/ShuBar.jpg"), gridColumn());

    // Search buttons are centred vertically in the section bar and copy that strip of it as their
    // background; settings writes the same centring, in twips, as SearchBtnTop.
    const int searchTop = (SectionBarHeight - SearchButtonHeight) / 2;
    const QImage behind = sectionBar(SearchButtonWidth).copy(0, searchTop, SearchButtonWidth, SearchButtonHeight);
    put(QStringLiteral("Class/SearchButton1.bmp"), buttonFace(SearchButtonWidth, SearchButtonHeight, false, behind));
    put(QStringLiteral("Class/SearchButton2.bmp"), buttonFace(SearchButtonWidth, SearchButtonHeight, true, behind));
}

void SkinArtwork::writeSkin(ArtworkWriter &writer, const QString &folder) const
{
    const auto put = [&](const QString &name, const QImage &image) {
        writer.bmp(folder + QLatin1Char('/') + name, image);
    };
    const int w = SampleWidth;
    const int h = SampleHeight;
    // A single 260-by-180 sample window is the source of every main-window piece.
    const QImage window = mainWindow(w, h);

    // Edge pieces are EdgeWidth wide: the top ones EdgeTopHeight tall from row 0, the middle ones
    // EdgeMiddleHeight tall from row SampleBodyRow, and the bottom ones BottomHeight tall at the
    // bottom.
    put(QStringLiteral("lefttop.bmp"), window.copy(0, 0, EdgeWidth, EdgeTopHeight));
    put(QStringLiteral("leftmiddle.bmp"), window.copy(0, SampleBodyRow, EdgeWidth, EdgeMiddleHeight));
    put(QStringLiteral("leftbottom.bmp"), window.copy(0, h - BottomHeight, EdgeWidth, BottomHeight));
    put(QStringLiteral("RightTop.bmp"), window.copy(w - EdgeWidth, 0, EdgeWidth, EdgeTopHeight));
    put(QStringLiteral("RightMiddle.bmp"), window.copy(w - EdgeWidth, SampleBodyRow, EdgeWidth, EdgeMiddleHeight));
    put(QStringLiteral("Rightbottom.bmp"), window.copy(w - EdgeWidth, h - BottomHeight, EdgeWidth, BottomHeight));
    // The title, menu and bottom bars each split into a left end starting after the left edge, a
    // MiddleWidth piece from column SampleMiddle, and a right end stopping before the right edge.
    put(QStringLiteral("titleL.bmp"), window.copy(EdgeWidth, 0, TitleLeftWidth, TitleHeight));
    put(QStringLiteral("titleM.bmp"), window.copy(SampleMiddle, 0, MiddleWidth, TitleHeight));
    put(QStringLiteral("titleR.bmp"), window.copy(w - EdgeWidth - TitleRightWidth, 0, TitleRightWidth, TitleHeight));
    put(QStringLiteral("MenubarL.bmp"), window.copy(EdgeWidth, TitleHeight, MenuEndWidth, MenuHeight));
    put(QStringLiteral("MenubarM.bmp"), window.copy(SampleMiddle, TitleHeight, MiddleWidth, MenuHeight));
    put(QStringLiteral("MenubarR.bmp"),
        window.copy(w - EdgeWidth - MenuEndWidth, TitleHeight, MenuEndWidth, MenuHeight));
    put(QStringLiteral("BottomL.bmp"), window.copy(EdgeWidth, h - BottomHeight, BottomLeftWidth, BottomHeight));
    put(QStringLiteral("BottomM.bmp"), window.copy(SampleMiddle, h - BottomHeight, MiddleWidth, BottomHeight));
    put(QStringLiteral("BottomR.bmp"),
        window.copy(w - EdgeWidth - BottomRightWidth, h - BottomHeight, BottomRightWidth, BottomHeight));

    const int top = TitleButtonTop;
    const int bh = TitleButtonHeight;
    put(QStringLiteral("CloseNormal.bmp"), titleButton(window, CloseOffset, top, bh, Glyph::Close, false));
    put(QStringLiteral("CloseDown.bmp"), titleButton(window, CloseOffset, top, bh, Glyph::Close, true));
    // The Help pictures carry the maximise glyph at MaximiseOffset, the value written under the
    // Help key.
    put(QStringLiteral("HelpNormal.bmp"), titleButton(window, MaximiseOffset, top, bh, Glyph::Maximise, false));
    put(QStringLiteral("HelpDown.bmp"), titleButton(window, MaximiseOffset, top, bh, Glyph::Maximise, true));
    put(QStringLiteral("MinNormal.bmp"), titleButton(window, MinimiseOffset, top, bh, Glyph::Minimise, false));
    put(QStringLiteral("MinDown.bmp"), titleButton(window, MinimiseOffset, top, bh, Glyph::Minimise, true));

    put(QStringLiteral("MenubackBig.bmp"), menuPanel(220, 160));
    put(QStringLiteral("MenubackSmall.bmp"), menuPanel(150, 100));
    put(QStringLiteral("MenuChoose.bmp"), menuChoose());

    put(QStringLiteral("Button1_0.bmp"), buttonFace(100, 25, false, {}));
    put(QStringLiteral("Button1_1.bmp"), buttonFace(100, 25, true, {}));

    // The dialog set goes into this skin's own folder, alongside the main pieces.
    writeDialogPictures(writer, folder);

    const QString looks[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const TabLook tabLooks[] = {TabLook::Normal, TabLook::Hover, TabLook::Selected};
    // Three looks with suffixes 1 normal, 2 hover and 3 selected, each with 26 letter tabs plus
    // All and Other, give 84 tab pictures in all.
    for (int i = 0; i < 3; ++i) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const QString text(QLatin1Char{letter});
            put(QStringLiteral("Class/%1%2.bmp").arg(text, looks[i]), letterTab(TabWidth, text, true, tabLooks[i]));
        }
        put(QStringLiteral("Class/All%1.bmp").arg(looks[i]),
            letterTab(AllTabWidth, QStringLiteral("全部"), false, tabLooks[i]));
        put(QStringLiteral("Class/Other%1.bmp").arg(looks[i]),
            letterTab(OtherTabWidth, QStringLiteral("其它"), false, tabLooks[i]));
    }
    // ClassTool is a 64-pixel slice of the plain bar; Over and Down are the unselected and
    // selected marks.
    put(QStringLiteral("Class/ClassTool.bmp"), sectionBar(64));
    put(QStringLiteral("Class/ClassToolOver.bmp"), sectionMark(false));
    put(QStringLiteral("Class/ClassToolDown.bmp"), sectionMark(true));

    writer.text(folder + QStringLiteral("/SkinIni.ini"), settings());
}

QByteArray SkinArtwork::settings() const
{
    const SkinPalette &p = m_palette;
    // Twips are pixels times 15, so an offset of 4 pixels would be written as 60.
    const int markTop = SectionMarkTop * TwipsPerPixel;
    const int markInset = SectionMarkInset * TwipsPerPixel;
    // Halving happens before the conversion, so an odd gap is rounded down first: a 7-pixel gap
    // gives 3 pixels, which is 45 twips.
    const int searchTop = (SectionBarHeight - SearchButtonHeight) / 2 * TwipsPerPixel;
    const int labelTop = (SectionBarHeight - SectionLabelHeight) / 2 * TwipsPerPixel;
    // Keys are written in this order. T1/T2 and L1/L2 share one value each, and RoundX/RoundY hold
    // the full corner sizes while the pictures use half of them as the radius.
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("ForeColor"), vbColour(p.titleText)},
        {QStringLiteral("Color2"), vbColour(p.statusText)},
        {QStringLiteral("Left2"), QString::number(StatusTextLeft)},
        {QStringLiteral("TitleTop"), QString::number(TitleTextTop)},
        {QStringLiteral("TitleLeft"), QString::number(TitleTextLeft)},
        {QStringLiteral("Top"), QString::number(TitleButtonTop)},
        {QStringLiteral("Close"), QString::number(CloseOffset)},
        {QStringLiteral("Min"), QString::number(MinimiseOffset)},
        {QStringLiteral("Help"), QString::number(MaximiseOffset)},
        {QStringLiteral("MenuLeft"), QString::number(MenuTextLeft)},
        {QStringLiteral("ButtonForeColor"), vbColour(p.buttonText)},
        {QStringLiteral("ButtonDownColor"), vbColour(p.buttonDownText)},
        {QStringLiteral("ButtonDisaColor"), vbColour(p.buttonDisabledText)},
        {QStringLiteral("MenuForeColor"), vbColour(p.menuText)},
        {QStringLiteral("MenuBackColor"), vbColour(p.menuHighlight)},
        {QStringLiteral("ClassToolH"), QString::number(SectionBarHeight)},
        {QStringLiteral("ClassToolT1"), QString::number(markTop)},
        {QStringLiteral("ClassToolL1"), QString::number(markInset)},
        {QStringLiteral("ClassToolT2"), QString::number(markTop)},
        {QStringLiteral("ClassToolL2"), QString::number(markInset)},
        {QStringLiteral("SearchBtnTop"), QString::number(searchTop)},
        {QStringLiteral("ClassToolMT"), QString::number(labelTop)},
        {QStringLiteral("RoundX"), QString::number(WindowCorner)},
        {QStringLiteral("RoundY"), QString::number(WindowCorner)},
        {QStringLiteral("RoundX2"), QString::number(DialogCorner)},
        {QStringLiteral("RoundY2"), QString::number(DialogCorner)},
    };
    // A single [skin] section with CRLF line ends, returned as UTF-8 bytes.
    QString text = QStringLiteral("[skin]\r\n");
    for (const auto &[key, value] : values)
        text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    return text.toUtf8();
}
