#include "appearance/skinvalue.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

std::optional<qint64> radixNumber(const QString &digits, int base)
{
    if (digits.isEmpty() || digits.size() > (base == 16 ? 8 : 11))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    // Up to four hex digits make a 16-bit number, more a 32-bit one: the sign bit of
    // that width makes the value negative.
    if (base == 16 && digits.size() <= 4)
        return static_cast<qint64>(static_cast<qint16>(value));
    return static_cast<qint64>(static_cast<qint32>(static_cast<quint32>(value)));
}

} // namespace

std::optional<double> SkinValue::number(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.size() > 2 && t.at(0) == QLatin1Char('&')) {
        const QChar prefix = t.at(1).toUpper();
        std::optional<qint64> value;
        if (prefix == QLatin1Char('H'))
            value = radixNumber(t.mid(2), 16);
        else if (prefix == QLatin1Char('O'))
            value = radixNumber(t.mid(2), 8);
        if (!value)
            return std::nullopt;
        return static_cast<double>(*value);
    }
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString SkinValue::typeMismatch(const QString &key)
{
    return QStringLiteral("类型不匹配：%1").arg(key);
}

double SkinValue::inRange(double value, double lowest, double highest, const QString &key)
{
    if (!(value >= lowest && value <= highest))
        throw SkinError{QStringLiteral("数值超出范围：%1=%2（应在 %3 到 %4 之间）")
                            .arg(key, QString::number(value), QString::number(lowest), QString::number(highest))};
    return value;
}

int SkinValue::toInteger(const QString &text, const QString &key)
{
    const std::optional<double> value = number(text);
    if (!value)
        throw SkinError{typeMismatch(key)};
    const double rounded = std::nearbyint(*value);
    if (rounded < -32768.0 || rounded > 32767.0)
        throw SkinError{QStringLiteral("溢出：%1").arg(key)};
    return static_cast<int>(rounded);
}

qint32 SkinValue::toLong(const QString &text, const QString &key)
{
    const std::optional<double> value = number(text);
    if (!value)
        throw SkinError{typeMismatch(key)};
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        throw SkinError{QStringLiteral("溢出：%1").arg(key)};
    return static_cast<qint32>(rounded);
}

double SkinValue::toReal(const QString &text, const QString &key)
{
    const std::optional<double> value = number(text);
    if (!value)
        throw SkinError{typeMismatch(key)};
    if (std::fabs(*value) > std::numeric_limits<float>::max())
        throw SkinError{QStringLiteral("溢出：%1").arg(key)};
    return static_cast<double>(static_cast<float>(*value));
}

QColor SkinValue::fromColourValue(qint64 value, bool *ok)
{
    if (ok)
        *ok = true;
    if (value >= 0 && value <= 0xFFFFFF)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    const quint32 bits = static_cast<quint32>(static_cast<qint32>(value));
    if ((bits & 0xFFFFFF00u) == 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (bits & 0xFF) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x0D:
            return palette.color(QPalette::Highlight);
        case 0x0E:
            return palette.color(QPalette::HighlightedText);
        case 0x0F:
            return palette.color(QPalette::Button);
        case 0x11:
            return palette.color(QPalette::Disabled, QPalette::ButtonText);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    if (ok)
        *ok = false;
    return {};
}

QColor SkinValue::toColour(const QString &text, const QString &key)
{
    const std::optional<double> value = number(text);
    if (!value)
        throw SkinError{typeMismatch(key)};
    bool ok = false;
    const QColor colour = fromColourValue(static_cast<qint64>(std::nearbyint(*value)), &ok);
    if (!ok)
        throw SkinError{QStringLiteral("无效的属性值：%1").arg(key)};
    return colour;
}
