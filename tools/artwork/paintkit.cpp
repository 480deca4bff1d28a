/*
 * Supplies the colour, gradient, font and text-placement helpers that the picture generators build
 * on. Colours are mixed channel by channel, and gradients are pinned to pixel centres. Fonts come
 * from three fixed families with full hinting. Both text helpers compute a starting point, round
 * it to whole pixels and draw inside a save/restore pair, so the caller's pen and font survive.
 */
#include "paintkit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QColor windowBackground()
{
    return QColor(254, 255, 249);
}

QImage blankImage(int width, int height, const QColor &fill)
{
    // RGB32 has no alpha channel, so every picture built on this is opaque, and the fill sets
    // every pixel before any drawing starts.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QColor mixColors(const QColor &from, const QColor &to, qreal amount)
{
    // Linear blend per channel, alpha included, rounded to the nearest integer: amount 0 gives
    // from, 1 gives to, and 0.35 between red 0 and red 200 gives 70.
    const auto lerp = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()),
                  lerp(from.alpha(), to.alpha()));
}

void fillVertical(QPainter &painter, const QRectF &rect, const QColor &top, const QColor &bottom)
{
    // Both x coordinates are 0, so only the row picks the colour; the stops sit half a pixel
    // inside each edge, on the pixel centres.
    QLinearGradient gradient(0, rect.top() + 0.5, 0, rect.bottom() - 0.5);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

namespace {

QFont makeFont(const QString &family, qreal pixelSize, bool bold)
{
    QFont font(family);
    // Pixel size is rounded to a whole number, so a request of 11.52 becomes 12.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QFont latinFont(qreal pixelSize, bool bold)
{
    return makeFont(QStringLiteral("DejaVu Sans"), pixelSize, bold);
}

QFont serifFont(qreal pixelSize)
{
    return makeFont(QStringLiteral("DejaVu Serif"), pixelSize, true);
}

QFont cjkFont(qreal pixelSize)
{
    return makeFont(QStringLiteral("WenQuanYi Micro Hei"), pixelSize, false);
}

void drawLatinCentred(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                      const QColor &colour)
{
    const QFontMetricsF metrics(font);
    const qreal x = rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    // Capitals span from the baseline minus the cap height up to the baseline, so a baseline at
    // half of height plus cap height centres that span in rect.
    const qreal baseline = rect.top() + (rect.height() + metrics.capHeight()) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(qRound(x), qRound(baseline)), text);
    painter.restore();
}

void drawInkCentred(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &colour)
{
    const QFontMetricsF metrics(font);
    // The ink box is measured from the text origin, so subtracting its left and top below moves
    // the origin until the ink itself is centred.
    const QRectF ink = metrics.tightBoundingRect(text);
    const qreal x = rect.left() + (rect.width() - ink.width()) / 2 - ink.left();
    const qreal y = rect.top() + (rect.height() - ink.height()) / 2 - ink.top();
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(qRound(x), qRound(y)), text);
    painter.restore();
}
