#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Thrown by the skin loading steps; the description is shown to the user.
struct SkinError
{
    QString description;
};

// Conversions of the text values of a skin's SkinIni.ini. Decimal numbers (sign,
// fraction, exponent) and the prefixes &H (hexadecimal) and &O (octal) are accepted;
// anything else, the empty string included, is a type mismatch.
class SkinValue final
{
public:
    static std::optional<double> number(const QString &text);

    // 16-bit whole number, halves rounded to even; throws SkinError.
    static int toInteger(const QString &text, const QString &key);
    // 32-bit whole number; throws SkinError.
    static qint32 toLong(const QString &text, const QString &key);
    // Single-precision number; throws SkinError.
    static double toReal(const QString &text, const QString &key);
    // A colour value laid out 0x00BBGGRR; system colours (0x80000000 + index) map to
    // the palette. Throws SkinError.
    static QColor toColour(const QString &text, const QString &key);
    static QColor fromColourValue(qint64 value, bool *ok = nullptr);

    static QString typeMismatch(const QString &key);
    // A value outside what a window can show is refused like a type mismatch.
    static double inRange(double value, double lowest, double highest, const QString &key);
};
