#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Small drawing helpers shared by the skin and design pictures.

// The window background every opaque picture is painted on: red 254, green 255, blue 249.
QColor windowBackground();

QImage blankImage(int width, int height, const QColor &fill);
QColor mixColors(const QColor &from, const QColor &to, qreal amount);

// Fills rect with a top-to-bottom gradient; the end colours land on the first and last row.
void fillVertical(QPainter &painter, const QRectF &rect, const QColor &top, const QColor &bottom);

QFont latinFont(qreal pixelSize, bool bold = true);
QFont serifFont(qreal pixelSize);
QFont cjkFont(qreal pixelSize);

// Latin text: centred by advance width and cap height, so capitals sit in the optical middle.
void drawLatinCentred(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                      const QColor &colour);
// Any text: centred by its ink box.
void drawInkCentred(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                    const QColor &colour);
