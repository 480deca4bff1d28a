/*
 * Paints the program's interface artwork with QPainter and writes it out through ArtworkWriter.
 * Each picture function returns a QImage, most of them filled with windowBackground() so that BMPs
 * without alpha blend into the window. Toolbar and output icons share drawing routines that take
 * an Inks palette. Their pressed look adds a translucent plate, a one-pixel shift and the darker
 * palette, and the output tools also get a greyed look. write() is the single place that names
 * every file and picks its format.
 */
#include "designartwork.h"

#include "artworkwriter.h"
#include "paintkit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Takes "#rrggbb" text; a malformed code gives an invalid QColor.
QColor hex(const char *code)
{
    return QColor(QLatin1StringView(code));
}

// Round caps and joins make the short strokes of the 32-pixel icons end softly instead of square.
QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

// Colours of the line icons; a pressed button uses a darker set.
struct DesignArtwork::Inks
{
    // Each strong colour is paired with a Soft one, used as the fill inside its outline; line and
    // paper are the neutral outline and page colours.
    QColor line = hex("#4a5666");
    QColor paper = hex("#ffffff");
    QColor green = hex("#3f9c74");
    QColor greenSoft = hex("#e2f2e9");
    QColor red = hex("#cf5b4f");
    QColor redSoft = hex("#fbe4e0");
    QColor blue = hex("#3b7fc0");
    QColor blueSoft = hex("#e1edf9");
    QColor amber = hex("#d99a3a");
    QColor amberSoft = hex("#f8e6c4");

    // QColor::darker(f) divides brightness by f/100. The strong inks use 125, so a brightness of
    // 255 becomes 204, while the soft fills and paper use 108 (255 to 236). That keeps pressed
    // fills close to their normal look.
    Inks darker() const
    {
        Inks d;
        // The pairs map each of this palette's colours to the same field in d. The two loops
        // together cover all ten fields, so none of d's defaults survive.
        for (auto [mine, theirs] :
             {std::pair{&line, &d.line}, {&green, &d.green}, {&red, &d.red}, {&blue, &d.blue}, {&amber, &d.amber}})
            *theirs = mine->darker(125);
        for (auto [mine, theirs] : {std::pair{&paper, &d.paper},
                                    {&greenSoft, &d.greenSoft},
                                    {&redSoft, &d.redSoft},
                                    {&blueSoft, &d.blueSoft},
                                    {&amberSoft, &d.amberSoft}})
            *theirs = mine->darker(108);
        return d;
    }
};

// Draws on a 32 by 32 grid for toolbar button index. Indexes 9 and 10 share the help look, and any
// index outside 0 to 11 draws nothing. Pen and brush are left as the last case set them; only the
// rotated pencil saves and restores the painter.
void DesignArtwork::drawToolIcon(QPainter &p, int index, const Inks &k)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // add
        p.setPen(roundPen(k.green, 1.6));
        p.setBrush(k.greenSoft);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setPen(roundPen(k.green, 2.4));
        p.drawLine(QPointF(16, 10.5), QPointF(16, 21.5));
        p.drawLine(QPointF(10.5, 16), QPointF(21.5, 16));
        break;
    case 1: { // modify
        p.setPen(roundPen(k.line, 1.3));
        p.drawLine(QPointF(7, 27), QPointF(25, 27));
        p.save();
        // After the turn of -45 degrees about (15, 15), the x axis points up and to the right. The
        // pencil is laid out along x: eraser at -12, body, then tip and lead ending at 11.
        p.translate(15, 15);
        p.rotate(-45);
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.amberSoft.darker(104));
        p.drawRoundedRect(QRectF(-12, -3.5, 4, 7), 1.2, 1.2); // eraser
        p.setBrush(k.amber);
        p.drawRect(QRectF(-8, -3.5, 13, 7));
        QPainterPath tip;
        tip.moveTo(5, -3.5);
        tip.lineTo(11, 0);
        tip.lineTo(5, 3.5);
        tip.closeSubpath();
        p.setBrush(k.amberSoft);
        p.drawPath(tip);
        p.setPen(Qt::NoPen);
        p.setBrush(k.line);
        QPainterPath lead;
        lead.moveTo(9, -1.2);
        lead.lineTo(11.2, 0);
        lead.lineTo(9, 1.2);
        lead.closeSubpath();
        p.drawPath(lead);
        p.restore();
        break;
    }
    case 2: { // delete
        p.setPen(roundPen(k.red, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(13, 5.5, 6, 3.5), 1, 1);
        p.drawLine(QPointF(8, 9.5), QPointF(24, 9.5));
        QPainterPath body;
        body.moveTo(10, 12);
        body.lineTo(22, 12);
        body.lineTo(20.8, 26);
        body.lineTo(11.2, 26);
        body.closeSubpath();
        p.setBrush(k.redSoft);
        p.drawPath(body);
        p.setPen(roundPen(k.red, 1.3));
        p.drawLine(QPointF(14, 15), QPointF(14.4, 23));
        p.drawLine(QPointF(18, 15), QPointF(17.6, 23));
        break;
    }
    case 3: // cut
        p.setPen(roundPen(k.line, 1.8));
        p.drawLine(QPointF(12.8, 19.2), QPointF(21.5, 5.5));
        p.drawLine(QPointF(19.2, 19.2), QPointF(10.5, 5.5));
        p.setPen(roundPen(k.blue, 1.7));
        p.setBrush(k.blueSoft);
        p.drawEllipse(QPointF(11, 22.5), 3.8, 3.8);
        p.drawEllipse(QPointF(21, 22.5), 3.8, 3.8);
        p.setPen(Qt::NoPen);
        p.setBrush(k.line);
        p.drawEllipse(QPointF(16, 14), 1.3, 1.3);
        break;
    case 4: // copy
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.paper);
        p.drawRoundedRect(QRectF(7.5, 5.5, 13, 16), 2, 2);
        p.setPen(roundPen(k.blue, 1.5));
        p.setBrush(k.blueSoft);
        p.drawRoundedRect(QRectF(12.5, 10.5, 13, 16), 2, 2);
        p.setPen(roundPen(k.blue, 1.2));
        p.drawLine(QPointF(15.5, 15.5), QPointF(22.5, 15.5));
        p.drawLine(QPointF(15.5, 18.5), QPointF(22.5, 18.5));
        p.drawLine(QPointF(15.5, 21.5), QPointF(20, 21.5));
        break;
    case 5: // paste
        p.setPen(roundPen(k.amber.darker(120), 1.5));
        p.setBrush(k.amberSoft);
        p.drawRoundedRect(QRectF(7.5, 7, 17, 20), 2.5, 2.5);
        p.setPen(roundPen(k.line, 1.2));
        p.setBrush(k.paper);
        p.drawRect(QRectF(11, 11.5, 10, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(k.line);
        p.drawRoundedRect(QRectF(12, 4.5, 8, 5), 1.5, 1.5);
        p.setPen(roundPen(k.line, 1));
        p.drawLine(QPointF(13, 15), QPointF(19, 15));
        p.drawLine(QPointF(13, 17.8), QPointF(19, 17.8));
        p.drawLine(QPointF(13, 20.6), QPointF(17, 20.6));
        break;
    case 6: { // back
        QPainterPath path;
        path.moveTo(24, 25);
        path.lineTo(24, 18);
        path.quadTo(24, 11, 17, 11);
        path.lineTo(9, 11);
        p.setPen(roundPen(k.blue, 2.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.drawLine(QPointF(9, 11), QPointF(13.5, 6.5));
        p.drawLine(QPointF(9, 11), QPointF(13.5, 15.5));
        break;
    }
    case 7: { // save
        QPainterPath disk;
        disk.moveTo(7.5, 8.5);
        disk.quadTo(7.5, 6.5, 9.5, 6.5);
        disk.lineTo(21.5, 6.5);
        disk.lineTo(25.5, 10.5);
        disk.lineTo(25.5, 23.5);
        disk.quadTo(25.5, 25.5, 23.5, 25.5);
        disk.lineTo(9.5, 25.5);
        disk.quadTo(7.5, 25.5, 7.5, 23.5);
        disk.closeSubpath();
        p.setPen(roundPen(k.blue.darker(125), 1.3));
        p.setBrush(k.blue);
        p.drawPath(disk);
        p.setPen(Qt::NoPen);
        p.setBrush(k.blueSoft);
        p.drawRect(QRectF(11, 7.2, 9, 5.5));
        p.setBrush(k.blue);
        p.drawRect(QRectF(16.5, 8.2, 2, 3.5));
        p.setBrush(k.paper);
        p.drawRoundedRect(QRectF(10.5, 16, 12, 8.5), 1, 1);
        p.setPen(roundPen(k.blueSoft.darker(125), 1));
        p.drawLine(QPointF(12.5, 19), QPointF(20.5, 19));
        p.drawLine(QPointF(12.5, 21.5), QPointF(20.5, 21.5));
        break;
    }
    case 8: { // export
        QPainterPath page;
        page.moveTo(6.5, 5.5);
        page.lineTo(16.5, 5.5);
        page.lineTo(21.5, 10.5);
        page.lineTo(21.5, 26.5);
        page.lineTo(6.5, 26.5);
        page.closeSubpath();
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.paper);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(16.5, 5.5), QPointF(16.5, 10.5), QPointF(21.5, 10.5)}));
        p.setPen(roundPen(k.line, 1.1));
        p.drawLine(QPointF(9.5, 13.5), QPointF(14.5, 13.5));
        p.drawLine(QPointF(9.5, 22.5), QPointF(17.5, 22.5));
        // A wide stroke in the background colour first cuts a gap through the page outline, so the
        // green arrow drawn next stands apart from it.
        p.setPen(roundPen(windowBackground(), 5.5));
        p.drawLine(QPointF(13, 18), QPointF(27, 18));
        p.setPen(roundPen(k.green, 2.4));
        p.drawLine(QPointF(12, 18), QPointF(27, 18));
        p.drawLine(QPointF(27, 18), QPointF(23, 14));
        p.drawLine(QPointF(27, 18), QPointF(23, 22));
        break;
    }
    case 9:
    case 10: { // help
        // The top of the disc is lighter than its bottom, blending down to the plain blue.
        QLinearGradient fill(0, 5, 0, 27);
        fill.setColorAt(0, k.blue.lighter(118));
        fill.setColorAt(1, k.blue);
        p.setPen(roundPen(k.blue.darker(118), 1.2));
        p.setBrush(fill);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        drawInkCentred(p, QRectF(5, 5.5, 22, 22), QStringLiteral("?"), latinFont(16), Qt::white);
        break;
    }
    case 11: // font
        drawInkCentred(p, QRectF(4, 3, 24, 21), QStringLiteral("A"), serifFont(22), k.line);
        p.setPen(Qt::NoPen);
        p.setBrush(k.red);
        p.drawRoundedRect(QRectF(7, 25, 18, 3), 1.5, 1.5);
        break;
    default:
        break;
    }
}

// Both looks are 32 by 32. The pressed one draws a faint rounded plate and then the icon one pixel
// down and right in the darker inks.
QImage DesignArtwork::toolButton(int index, bool pressed)
{
    QImage image = blankImage(32, 32, windowBackground());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Inks inks;
    if (pressed) {
        painter.setPen(QPen(QColor(74, 86, 102, 60), 1));
        painter.setBrush(QColor(74, 86, 102, 26));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
        painter.translate(1, 1);
        drawToolIcon(painter, index, inks.darker());
    } else {
        drawToolIcon(painter, index, inks);
    }
    return image;
}

// index selects one of the four tips and must be 0 to 3. The 150 by 36 picture holds a coloured
// 30-pixel emblem at the left and the section's name from x = 42.
QImage DesignArtwork::sectionTip(int index)
{
    struct Tip
    {
        QString name;
        QColor colour;
    };
    const Tip tips[] = {
        {QStringLiteral("词语解释"), hex("#c7794f")},
        {QStringLiteral("短语收集"), hex("#2f8a9a")},
        {QStringLiteral("词汇表"), hex("#5a955a")},
        {QStringLiteral("词语辨析"), hex("#7a67a8")},
    };
    const Tip &tip = tips[index];
    QImage image = blankImage(150, 36, windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF emblem(3, 3, 30, 30);
    QLinearGradient fill(emblem.topLeft(), emblem.bottomLeft());
    // The gradient runs from a whiter mix of the section colour at the top to the plain colour at
    // the bottom.
    fill.setColorAt(0, mixColors(tip.colour, Qt::white, 0.2));
    fill.setColorAt(1, tip.colour);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(emblem, 8, 8);

    const QColor ink(255, 255, 255);
    switch (index) {
    case 0:
        drawLatinCentred(p, emblem, QStringLiteral("Aa"), latinFont(13), ink);
        break;
    case 1:
        drawInkCentred(p, emblem.adjusted(0, 4, 0, 4), QStringLiteral("\u201C\u201D"), serifFont(22), ink);
        break;
    case 2:
        p.setBrush(ink);
        // Three bullet rows at y = 11.5, 17.5 and 23.5, with the last bar 10 wide instead of 13,
        // like a short final line of text.
        for (int row = 0; row < 3; ++row) {
            const qreal y = 11.5 + row * 6;
            p.drawEllipse(QPointF(11.5, y), 1.6, 1.6);
            p.drawRoundedRect(QRectF(15, y - 1.1, row == 2 ? 10 : 13, 2.2), 1.1, 1.1);
        }
        break;
    default:
        drawLatinCentred(p, emblem, QStringLiteral("\u2260"), latinFont(20), ink);
        break;
    }
    const QFont font = cjkFont(17);
    // The text box is exactly as wide as the name's tight bounds, so centring inside it keeps the
    // caption starting at x = 42.
    const qreal textWidth = QFontMetricsF(font).tightBoundingRect(tip.name).width();
    drawInkCentred(p, QRectF(42, 0, textWidth, 36), tip.name, font, hex("#3f4a57"));
    return image;
}

// Accordion headers of the Phrases section: 0 group A, 1 group B, 2 the phrase
// collection. The hover look tints the plate with the header's own colour.
QImage DesignArtwork::phraseHeader(int index, bool hover)
{
    struct Header
    {
        QString caption;
        QColor colour;
    };
    // index must be 0 to 2; the caption holds one " · " separator at most, which the drawing below
    // splits on.
    const Header headers[] = {
        {QStringLiteral("A组 · 动词"), hex("#3f7fb3")},
        {QStringLiteral("B组 · 介副词"), hex("#7a67a8")},
        {QStringLiteral("短语集"), hex("#2f8a9a")},
    };
    const Header &header = headers[index];
    const int w = 104;
    const int h = 28;
    QImage image = blankImage(w, h, windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF plate(0.5, 0.5, w - 1, h - 1);
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    // The hover plate mixes a little of the header colour into white, and the border takes a
    // stronger share of it.
    if (hover) {
        fill.setColorAt(0, mixColors(Qt::white, header.colour, 0.06));
        fill.setColorAt(1, mixColors(Qt::white, header.colour, 0.16));
        p.setPen(QPen(mixColors(hex("#d5dacd"), header.colour, 0.45), 1));
    } else {
        fill.setColorAt(0, hex("#ffffff"));
        fill.setColorAt(1, hex("#f2f4ec"));
        p.setPen(QPen(hex("#d5dacd"), 1));
    }
    p.setBrush(fill);
    p.drawRoundedRect(plate, 6, 6);

    const QRectF emblem(5, 6, 16, 16);
    QLinearGradient badge(emblem.topLeft(), emblem.bottomLeft());
    const QColor base = hover ? header.colour.lighter(108) : header.colour;
    badge.setColorAt(0, mixColors(base, Qt::white, 0.2));
    badge.setColorAt(1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    p.drawRoundedRect(emblem, 4.5, 4.5);
    const QColor white(255, 255, 255);
    if (index < 2)
        drawLatinCentred(p, emblem, index == 0 ? QStringLiteral("A") : QStringLiteral("B"), latinFont(10), white);
    else
        drawInkCentred(p, emblem.adjusted(0, 2.5, 0, 2.5), QStringLiteral("\u201C\u201D"), serifFont(13), white);

    // A shared baseline keeps the three captions level when the headers stack.
    const QFont font = cjkFont(13);
    const QFontMetricsF metrics(font);
    const QRectF reference = metrics.tightBoundingRect(QStringLiteral("组"));
    // Centres the ink of 组 vertically and rounds to a whole pixel. For example, if its tight box
    // had height 12 and top -11, then (28 − 12) / 2 + 11 = 19. All three headers get the same
    // baseline whatever their other glyphs.
    const qreal baseline = qRound((h - reference.height()) / 2 - reference.top());
    const QColor ink = hover ? mixColors(hex("#3f4a57"), header.colour, 0.35) : hex("#3f4a57");
    p.setFont(font);
    p.setPen(ink);
    // The separating dot is drawn, narrower than the font's spaced middle dot.
    qreal x = emblem.right() + 5;
    // A caption without the separator, such as index 2, gives one part, so no dot is drawn.
    const QStringList parts = header.caption.split(QStringLiteral(" \u00B7 "));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(mixColors(ink, Qt::white, 0.3));
            // The dot sits 4 pixels into an 8-pixel gap, at half the height of the reference glyph
            // above the baseline.
            p.drawEllipse(QPointF(x + 4, baseline - reference.height() / 2 + 0.5), 1.2, 1.2);
            p.setPen(ink);
            x += 8;
        }
        p.drawText(QPointF(x, baseline), parts.at(i));
        x += metrics.horizontalAdvance(parts.at(i));
    }
    return image;
}

// Indexes 0 to 2 pick information, question and exclamation; every other index draws the critical
// look.
QImage DesignArtwork::messageIcon(int index)
{
    QImage image = blankImage(32, 32, windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shared round badge: a vertical gradient with an outline a little darker than its bottom
    // colour.
    const auto disc = [&p](const QColor &top, const QColor &bottom) {
        QLinearGradient fill(0, 2, 0, 30);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(QPen(bottom.darker(115), 1));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    };
    switch (index) {
    case 0: // information
        disc(hex("#5d9ad6"), hex("#3274b8"));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.8), 2, 2);
        p.drawRoundedRect(QRectF(14.2, 13.5, 3.6, 11), 1.4, 1.4);
        break;
    case 1: // question
        disc(hex("#4aaab5"), hex("#2a7f8c"));
        drawInkCentred(p, QRectF(2, 2, 28, 28), QStringLiteral("?"), latinFont(18), Qt::white);
        break;
    case 2: { // exclamation
        QPainterPath triangle;
        triangle.moveTo(16, 3);
        triangle.lineTo(30, 28);
        triangle.lineTo(2, 28);
        triangle.closeSubpath();
        QLinearGradient fill(0, 3, 0, 28);
        fill.setColorAt(0, hex("#f6c760"));
        fill.setColorAt(1, hex("#e39a2d"));
        p.setPen(QPen(hex("#c98119"), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(hex("#4d3208"));
        p.drawRoundedRect(QRectF(14.4, 10, 3.2, 10.5), 1.4, 1.4);
        p.drawEllipse(QPointF(16, 24), 1.8, 1.8);
        break;
    }
    default: // critical
        disc(hex("#e2766b"), hex("#c4463c"));
        p.setPen(roundPen(Qt::white, 2.8));
        p.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
        p.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
        break;
    }
    return image;
}

// Drawn in a 256-unit space scaled to size, on a transparent background unlike the other pictures.
// For size 57 the scale is 57 / 256 ≈ 0.223.
QImage DesignArtwork::programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient back(0, 8, 0, 248);
    back.setColorAt(0, hex("#eeae83"));
    back.setColorAt(1, hex("#c2653d"));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 54, 54);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawEllipse(QRectF(-40, -150, 336, 290));

    // Builds one page of the open book from the spine at x = 128. s = -1 mirrors it to the left,
    // so both pages share one outline.
    const auto page = [](bool left) {
        const qreal s = left ? -1 : 1;
        QPainterPath path;
        path.moveTo(128, 86);
        path.cubicTo(128 + s * 22, 72, 128 + s * 56, 66, 128 + s * 86, 72);
        path.lineTo(128 + s * 86, 186);
        path.cubicTo(128 + s * 56, 180, 128 + s * 22, 184, 128, 198);
        path.closeSubpath();
        return path;
    };
    // The translucent copies 7 units lower are drawn first, so they show only as a shadow below
    // the pages.
    p.setBrush(QColor(90, 40, 20, 50));
    p.drawPath(page(true).translated(0, 7));
    p.drawPath(page(false).translated(0, 7));
    p.setPen(QPen(hex("#e6c6ad"), 2.5));
    p.setBrush(hex("#fffaf3"));
    p.drawPath(page(true));
    p.drawPath(page(false));
    p.setPen(QPen(hex("#d9b394"), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 88), QPointF(128, 196));

    drawInkCentred(p, QRectF(52, 92, 70, 78), QStringLiteral("A"), serifFont(62), hex("#b55d37"));
    drawInkCentred(p, QRectF(136, 94, 70, 74), QStringLiteral("文"), cjkFont(56), hex("#6e4630"));

    QPainterPath ribbon;
    ribbon.moveTo(158, 180);
    ribbon.lineTo(174, 179);
    ribbon.lineTo(174, 222);
    ribbon.lineTo(166, 212);
    ribbon.lineTo(158, 222);
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(hex("#f4c64f"));
    p.drawPath(ribbon);
    return image;
}

// Same 256-unit scaling and transparent background as programIcon, with two circling arrows around
// a small database drawing.
QImage DesignArtwork::updaterIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient back(0, 8, 0, 248);
    back.setColorAt(0, hex("#5fc2c6"));
    back.setColorAt(1, hex("#277a8a"));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 54, 54);
    p.setBrush(QColor(255, 255, 255, 24));
    p.drawEllipse(QRectF(-40, -150, 336, 290));

    const QPointF centre(128, 128);
    const qreal radius = 74;
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const QColor white(255, 255, 255);
    p.setPen(QPen(white, 16, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Two arcs, each ending in an arrow head that points along the turn.
    for (const qreal start : {20.0, 200.0}) {
        const qreal span = 125;
        p.drawArc(ring, qRound(start * 16), qRound(span * 16));
        const qreal end = qDegreesToRadians(start + span);
        const QPointF tip(centre.x() + radius * qCos(end), centre.y() - radius * qSin(end));
        // along is the screen tangent at the arc's end in the direction of travel, and out is the
        // outward radius. The head's tip lies 24 units ahead, and its base is 44 wide and 2 units
        // back so it overlaps the arc end.
        const QPointF along(-qSin(end), -qCos(end)); // screen direction of increasing angle
        const QPointF out(qCos(end), -qSin(end));
        QPainterPath head;
        head.moveTo(tip + along * 24);
        head.lineTo(tip + out * 22 - along * 2);
        head.lineTo(tip - out * 22 - along * 2);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawPath(head);
        // The pen and brush are put back because the head drawing cleared them and the next arc
        // needs the thick white pen.
        p.setPen(QPen(white, 16, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
    }

    // A small database in the middle.
    const QColor cream = hex("#fffaf3");
    const QColor line = hex("#9fd3d6");
    p.setPen(QPen(line, 3));
    p.setBrush(cream);
    const QRectF body(100, 100, 56, 58);
    // The outline runs down the left side and along the lower half of the bottom ellipse. It then
    // climbs the right side and returns clockwise along the front half of the top ellipse. The
    // full lid ellipse drawn next closes the top.
    QPainterPath can;
    can.moveTo(body.left(), body.top() + 8);
    can.lineTo(body.left(), body.bottom() - 8);
    can.arcTo(QRectF(body.left(), body.bottom() - 16, body.width(), 16), 180, 180);
    can.lineTo(body.right(), body.top() + 8);
    can.arcTo(QRectF(body.left(), body.top(), body.width(), 16), 0, -180);
    p.drawPath(can);
    p.drawEllipse(QRectF(body.left(), body.top(), body.width(), 16));
    p.setBrush(Qt::NoBrush);
    // The arcs from 180° to 360° are lower halves, drawing two bands across the front of the can.
    p.drawArc(QRectF(body.left(), body.top() + 17, body.width(), 16), 180 * 16, 180 * 16);
    p.drawArc(QRectF(body.left(), body.top() + 34, body.width(), 16), 180 * 16, 180 * 16);
    return image;
}

// 320 by 240 with an opaque white base, since it is saved as JPEG.
QImage DesignArtwork::splash()
{
    const int w = 320;
    const int h = 240;
    QImage image = blankImage(w, h, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    QLinearGradient back(0, 0, w, h);
    back.setColorAt(0, hex("#fdf8f2"));
    back.setColorAt(1, hex("#f0d9c4"));
    p.fillRect(image.rect(), back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(292, 18), 118, 118);
    p.setBrush(QColor(226, 178, 140, 46));
    p.drawEllipse(QPointF(10, 262), 130, 130);
    p.setBrush(QColor(226, 178, 140, 30));
    p.drawEllipse(QPointF(330, 250), 90, 90);

    // The icon is rendered at 256 and scaled down into 68 by 68 with smooth sampling.
    p.drawImage(QRectF(24, 58, 68, 68), programIcon(256));

    const QColor deep = hex("#4e3426");
    p.setFont(latinFont(36));
    p.setPen(deep);
    p.drawText(QPointF(104, 94), QStringLiteral("Lexmira"));
    p.setFont(cjkFont(15));
    p.setPen(hex("#7a5540"));
    p.drawText(QPointF(106, 119), QStringLiteral("英语教师的素材库"));
    p.fillRect(QRectF(106, 131, 180, 1), hex("#ddb08f"));
    p.setFont(latinFont(12, false));
    p.setPen(hex("#9a7560"));
    p.drawText(QPointF(106, 151), QStringLiteral("V1.52"));

    p.setFont(latinFont(11, false));
    const QString maker = QStringLiteral("Quorvane");
    // Right-aligned: the text ends 20 pixels before the right edge and sits 18 above the bottom.
    p.drawText(QPointF(w - 20 - QFontMetricsF(p.font()).horizontalAdvance(maker), h - 18), maker);
    return image;
}

// A 60 by 60 rounded frame drawn twice, the lighter copy one pixel lower, so a faint line shows
// under the bottom edge. write() cuts it into eight border pieces.
QImage DesignArtwork::contentFrame()
{
    QImage image = blankImage(60, 60, windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xec, 0xee, 0xe6), 1));
    p.drawRoundedRect(QRectF(2.5, 3.5, 55, 55), 7, 7);
    p.setPen(QPen(QColor(0xd5, 0xda, 0xcd), 1));
    p.drawRoundedRect(QRectF(2.5, 2.5, 55, 55), 7, 7);
    return image;
}

// Same 32-unit grid as drawToolIcon for the output window's four buttons; other indexes draw
// nothing.
void DesignArtwork::drawOutputIcon(QPainter &p, int index, const Inks &k)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: { // export to a word-processor document
        QPainterPath page;
        page.moveTo(6.5, 4.5);
        page.lineTo(18.5, 4.5);
        page.lineTo(23.5, 9.5);
        page.lineTo(23.5, 27.5);
        page.lineTo(6.5, 27.5);
        page.closeSubpath();
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.paper);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(18.5, 4.5), QPointF(18.5, 9.5), QPointF(23.5, 9.5)}));
        p.setPen(Qt::NoPen);
        p.setBrush(k.blue);
        p.drawRoundedRect(QRectF(9, 8, 7, 3), 1, 1);
        p.setPen(roundPen(k.blueSoft.darker(135), 1.2));
        for (const qreal y : {14.5, 17.5, 20.5})
            p.drawLine(QPointF(9.5, y), QPointF(y < 20 ? 20.5 : 15.5, y));
        // The background-coloured outline separates the green badge from the page beneath it.
        p.setPen(QPen(windowBackground(), 2));
        p.setBrush(k.green);
        p.drawEllipse(QPointF(23, 23), 6.5, 6.5);
        p.setPen(roundPen(Qt::white, 1.8));
        p.drawLine(QPointF(19.8, 23), QPointF(26, 23));
        p.drawLine(QPointF(26, 23), QPointF(23.4, 20.4));
        p.drawLine(QPointF(26, 23), QPointF(23.4, 25.6));
        break;
    }
    case 1: { // copy to the clipboard
        p.setPen(roundPen(k.amber.darker(120), 1.5));
        p.setBrush(k.amberSoft);
        p.drawRoundedRect(QRectF(5.5, 7, 17, 20.5), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(k.line);
        p.drawRoundedRect(QRectF(10, 4.5, 8, 5), 1.5, 1.5);
        p.setPen(roundPen(k.blue, 1.4));
        p.setBrush(k.blueSoft);
        p.drawRoundedRect(QRectF(13.5, 12.5, 13, 15.5), 2, 2);
        p.setPen(roundPen(k.blue, 1.2));
        p.drawLine(QPointF(16.5, 17), QPointF(23.5, 17));
        p.drawLine(QPointF(16.5, 20), QPointF(23.5, 20));
        p.drawLine(QPointF(16.5, 23), QPointF(21, 23));
        break;
    }
    case 2: { // table of contents
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.paper);
        p.drawRoundedRect(QRectF(6.5, 4.5, 19, 23), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(k.blue);
        p.drawRoundedRect(QRectF(10, 8, 12, 2.6), 1.2, 1.2);
        for (int row = 0; row < 3; ++row) {
            const qreal y = 14.5 + row * 4.5;
            p.setPen(Qt::NoPen);
            p.setBrush(k.amber);
            p.drawEllipse(QPointF(11, y), 1.7, 1.7);
            p.setPen(roundPen(k.line, 1.1));
            p.drawLine(QPointF(14, y), QPointF(row == 1 ? 19 : 22, y));
        }
        QPainterPath ribbon;
        ribbon.moveTo(19.5, 3);
        ribbon.lineTo(24.5, 3);
        ribbon.lineTo(24.5, 11);
        ribbon.lineTo(22, 9);
        ribbon.lineTo(19.5, 11);
        ribbon.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(k.red);
        p.drawPath(ribbon);
        break;
    }
    case 3: { // empty and leave
        p.setPen(roundPen(k.line, 1.4));
        p.setBrush(k.paper);
        p.drawRoundedRect(QRectF(5.5, 5.5, 13, 22), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(k.line);
        p.drawEllipse(QPointF(15.5, 17), 1.2, 1.2);
        p.setPen(roundPen(windowBackground(), 5));
        p.drawLine(QPointF(14, 16.5), QPointF(27, 16.5));
        p.setPen(roundPen(k.red, 2.4));
        p.drawLine(QPointF(13.5, 16.5), QPointF(27, 16.5));
        p.drawLine(QPointF(27, 16.5), QPointF(23, 12.5));
        p.drawLine(QPointF(27, 16.5), QPointF(23, 20.5));
        break;
    }
    default:
        break;
    }
}

// look 0 is normal, 1 pressed (plate, shift and darker inks, as in toolButton), and 2 disabled.
// The pressed look returns early, so only looks 0 and 2 reach the pixel pass.
QImage DesignArtwork::outputTool(int index, int look)
{
    QImage image = blankImage(32, 32, windowBackground());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Inks inks;
    if (look == 1) {
        painter.setPen(QPen(QColor(74, 86, 102, 60), 1));
        painter.setBrush(QColor(74, 86, 102, 26));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
        painter.translate(1, 1);
        drawOutputIcon(painter, index, inks.darker());
        return image;
    }
    drawOutputIcon(painter, index, inks);
    // The painter must be ended before the pixels are changed directly through scanLine.
    painter.end();
    if (look == 2) {
        // Grey and faded into the window background.
        const QColor back = windowBackground();
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Each pixel becomes 45% of its grey level plus 55% of the background channel. For
                // example, grey 200 against a channel of 240 gives 90 + 132 = 222. qRgb makes the
                // result fully opaque.
                const int grey = qGray(line[x]);
                const auto fade = [grey](int to) { return qRound(grey * 0.45 + to * 0.55); };
                line[x] = qRgb(fade(back.red()), fade(back.green()), fade(back.blue()));
            }
        }
    }
    return image;
}

// The page-header picture of an exported document: 7545 × 345 twips, drawn at
// 288 dpi so that it prints sharply; the resolution is stored in the file.
QImage DesignArtwork::headerPicture(bool colour)
{
    // 503 by 23 units at three times scale gives 1509 by 69 pixels. 96 × 3 = 288 dpi, or 288 /
    // 0.0254 ≈ 11339 dots per metre.
    constexpr int kScale = 3;
    constexpr qreal w = 503;
    constexpr qreal h = 23;
    QImage image = blankImage(int(w) * kScale, int(h) * kScale, Qt::white);
    const int dotsPerMeter = qRound(96 * kScale / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(kScale, kScale);

    const QColor deep = colour ? hex("#6e4630") : QColor(20, 20, 20);
    const QColor soft = colour ? hex("#b55d37") : QColor(90, 90, 90);
    const QColor faint = colour ? hex("#ecc7ab") : QColor(170, 170, 170);

    // Rendered at 57 pixels and drawn into 19 units, which the scale of 3 makes 57 pixels again,
    // so the emblem is not resampled.
    QImage emblem = programIcon(19 * kScale);
    if (!colour)
        emblem = emblem.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    p.drawImage(QRectF(1, 0.5, 19, 19), emblem);

    QFont name = serifFont(12);
    p.setFont(name);
    p.setPen(deep);
    p.drawText(QPointF(25, 14.5), QStringLiteral("Lexmira"));
    // The dot goes 6 units after the name and the tagline 12 units after it, so the spacing
    // follows the name's measured width.
    const qreal nameEnd = 25 + QFontMetricsF(name).horizontalAdvance(QStringLiteral("Lexmira"));
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(QPointF(nameEnd + 6, 10.5), 1.1, 1.1);
    const QFont tag = cjkFont(9);
    p.setFont(tag);
    p.setPen(soft);
    p.drawText(QPointF(nameEnd + 12, 14), QStringLiteral("英语教学资料"));

    const QString motto = QStringLiteral("English Teaching Material");
    QFont latin = latinFont(8, false);
    latin.setItalic(true);
    p.setFont(latin);
    p.setPen(soft);
    // Right-aligned so the motto ends 2 units before the right edge.
    p.drawText(QPointF(w - 2 - QFontMetricsF(latin).horizontalAdvance(motto), 14), motto);

    // A strong rule over a hairline along the bottom.
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, deep);
    // In the monochrome picture both gradient stops are the same colour, so the rule is flat.
    rule.setColorAt(1, colour ? soft : deep);
    p.fillRect(QRectF(0, 19.6, w, 1.2), rule);
    p.fillRect(QRectF(0, 21.6, w, 0.5), faint);
    return image;
}

// The strip above the Differences list: on the left two overlapping circles (what two
// expressions share and where they part) with the section's caption, on the right a quiet
// motto in the section's purple.
QImage DesignArtwork::differenceBanner(int index)
{
    const QColor purple = hex("#7a67a8");
    const QColor teal = hex("#2f8a9a");
    const int h = 32;
    // Index 0 draws the 214-wide left banner; any other index draws the 176-wide right banner with
    // the motto.
    if (index == 0) {
        const int w = 214;
        QImage image = blankImage(w, h, windowBackground());
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Centres 11 apart with radius 10 overlap by 9 pixels. The translucent fills mix in the
        // overlap, and the outlines are drawn after both fills.
        const QPointF left(13.5, 16);
        const QPointF right(24.5, 16);
        const qreal r = 10;
        p.setPen(Qt::NoPen);
        QColor a = purple;
        a.setAlphaF(0.55);
        QColor b = teal;
        b.setAlphaF(0.55);
        p.setBrush(a);
        p.drawEllipse(left, r, r);
        p.setBrush(b);
        p.drawEllipse(right, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(mixColors(purple, Qt::white, 0.1), 1.2));
        p.drawEllipse(left, r, r);
        p.setPen(QPen(mixColors(teal, Qt::white, 0.1), 1.2));
        p.drawEllipse(right, r, r);

        const QFont font = cjkFont(14);
        const QFontMetricsF metrics(font);
        const QRectF reference = metrics.tightBoundingRect(QStringLiteral("辨"));
        // Same baseline rule as phraseHeader, here centring the ink of 辨.
        const qreal baseline = qRound((h - reference.height()) / 2 - reference.top());
        const QColor ink = hex("#3f4a57");
        p.setFont(font);
        qreal x = 44;
        const QString parts[] = {QStringLiteral("易混词语"), QStringLiteral("辨析对比")};
        for (int i = 0; i < 2; ++i) {
            if (i > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(mixColors(purple, Qt::white, 0.2));
                p.drawEllipse(QPointF(x + 5, baseline - reference.height() / 2 + 0.5), 1.4, 1.4);
                x += 10;
            }
            p.setPen(i == 0 ? ink : purple);
            p.drawText(QPointF(x, baseline), parts[i]);
            x += metrics.horizontalAdvance(parts[i]);
        }
        return image;
    }

    const int w = 176;
    QImage image = blankImage(w, h, windowBackground());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = serifFont(14);
    QFont italic = font;
    italic.setItalic(true);
    italic.setBold(false);
    const QString motto = QStringLiteral("compare & contrast");
    const QFontMetricsF metrics(italic);
    const qreal textWidth = metrics.horizontalAdvance(motto);
    // Right-aligned 4 pixels from the edge; the rule below stops 8 pixels before the motto.
    const qreal x = w - textWidth - 4;
    const QColor ink = mixColors(purple, windowBackground(), 0.25);
    // A fading rule leads into the motto.
    QLinearGradient rule(QPointF(0, 0), QPointF(x - 8, 0));
    rule.setColorAt(0, windowBackground());
    rule.setColorAt(1, mixColors(purple, windowBackground(), 0.55));
    p.setPen(QPen(QBrush(rule), 1));
    p.drawLine(QPointF(2, h / 2.0 + 0.5), QPointF(x - 8, h / 2.0 + 0.5));
    p.setFont(italic);
    p.setPen(ink);
    const QRectF box = metrics.tightBoundingRect(motto);
    // The tight bounds centre the motto's ink vertically, not its font line height.
    p.drawText(QPointF(x, qRound((h - box.height()) / 2 - box.top())), motto);
    return image;
}

// The vocabulary pane's recitation button (imgMWords): a small card with a red bullet,
// the bar's own mark, and "背单词".
QImage DesignArtwork::reciteButton()
{
    QImage image = blankImage(58, 25, windowBackground());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient fills inside the 1-pixel rounded border drawn next.
    fillVertical(painter, QRectF(1, 1, 56, 23), hex("#fbfcfe"), hex("#e9eff6"));
    painter.setPen(QPen(hex("#9ab0c8"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 57, 24), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hex("#e04a3a"));
    painter.drawEllipse(QRectF(6, 8, 9, 9));
    drawInkCentred(painter, QRectF(17, 0, 38, 25), QStringLiteral("背单词"), cjkFont(12), hex("#334150"));
    return image;
}

void DesignArtwork::write(ArtworkWriter &writer, const QString &folder) const
{
    // Every BMP goes through this helper, which joins folder and name with '/'.
    const auto put = [&](const QString &name, const QImage &image) {
        writer.bmp(folder + QLatin1Char('/') + name, image);
    };
    // Twelve buttons, 0 to 11, matching drawToolIcon's cases, each in a normal and a pressed file.
    for (int i = 0; i < 12; ++i) {
        put(QStringLiteral("BarNormal%1.bmp").arg(i), toolButton(i, false));
        put(QStringLiteral("BarDown%1.bmp").arg(i), toolButton(i, true));
    }
    const QString tips[] = {QStringLiteral("TipWords"), QStringLiteral("TipPhrases"), QStringLiteral("TipVocabulary"),
                            QStringLiteral("TipDifferences")};
    for (int i = 0; i < 4; ++i)
        put(tips[i] + QStringLiteral(".bmp"), sectionTip(i));
    // 1 normal, 2 hover.
    const QString headers[] = {QStringLiteral("VerbA"), QStringLiteral("VerbB"), QStringLiteral("VerbC")};
    for (int i = 0; i < 3; ++i) {
        put(headers[i] + QStringLiteral("1.bmp"), phraseHeader(i, false));
        put(headers[i] + QStringLiteral("2.bmp"), phraseHeader(i, true));
    }
    // The names are numbered from 1: Differ1 is index 0, Differ2 index 1.
    for (int i = 0; i < 2; ++i)
        put(QStringLiteral("Differ%1.bmp").arg(i + 1), differenceBanner(i));
    put(QStringLiteral("MWords.bmp"), reciteButton());
    const QString icons[] = {QStringLiteral("MsgInformation"), QStringLiteral("MsgQuestion"),
                             QStringLiteral("MsgExclamation"), QStringLiteral("MsgCritical")};
    for (int i = 0; i < 4; ++i)
        put(icons[i] + QStringLiteral(".bmp"), messageIcon(i));

    const QImage frame = contentFrame();
    // Corners are 10 by 10. The edge pieces are 8 pixels cut from the middle (24 to 32) of the
    // frame's sides, so they can be tiled along any length.
    const QRect pieces[] = {
        {0, 0, 10, 10},  {24, 0, 8, 10},  {50, 0, 10, 10},  // top-left, top, top-right
        {0, 24, 10, 8},  {50, 24, 10, 8},                   // left, right
        {0, 50, 10, 10}, {24, 50, 8, 10}, {50, 50, 10, 10}, // bottom-left, bottom, bottom-right
    };
    for (int i = 0; i < 8; ++i)
        put(QStringLiteral("Box%1.bmp").arg(i), frame.copy(pieces[i]));

    writer.jpg(folder + QStringLiteral("/Splash.jpg"), splash());
    writer.png(folder + QStringLiteral("/Lexmira.png"), programIcon(256));
    writer.png(folder + QStringLiteral("/Syncora.png"), updaterIcon(256));

    // Output window.
    for (int i = 0; i < 4; ++i) {
        put(QStringLiteral("OutNormal%1.bmp").arg(i), outputTool(i, 0));
        put(QStringLiteral("OutDown%1.bmp").arg(i), outputTool(i, 1));
        put(QStringLiteral("OutDis%1.bmp").arg(i), outputTool(i, 2));
    }
    // The monochrome header is a BMP and the colour one a JPEG.
    put(QStringLiteral("Header1.bmp"), headerPicture(false));
    writer.jpg(folder + QStringLiteral("/Header2.jpg"), headerPicture(true));
}
