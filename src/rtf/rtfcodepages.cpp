/*
 * Turns RTF byte text into Unicode for the reader and answers code-page questions for reader and
 * writer. decode takes one of three paths. Symbol pages go byte by byte through symbolCharacter.
 * Pages Qt has a codec for use a QStringDecoder cached per thread. Any other page, or a codec Qt
 * lacks, falls back to decodeWithoutCodec. gbkCode builds its reverse GBK table once, on its first
 * call, by decoding every candidate pair in one go.
 */
#include "rtf/rtfcodepages.h"

#include <QStringDecoder>

#include <array>
#include <vector>

namespace {

// Qt codec names for the Windows code page numbers decode knows; nullptr for any other number,
// which sends decode to decodeWithoutCodec.
const char *encodingName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 20936:
        return "GB2312";
    case 28591:
        return "ISO-8859-1";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// 0x80-0x9F of Windows-1252, for a Qt without the windows-1252 codec.
constexpr std::array<char16_t, 32> kWindows1252High = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The Adobe Symbol encoding from 0x20 on; the font's own private-use
// characters (U+F0xx) where it has no Unicode equivalent.
constexpr std::array<char16_t, 224> kAdobeSymbol = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220D, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F, 0xF080, 0xF081,
    0xF082, 0xF083, 0xF084, 0xF085, 0xF086, 0xF087, 0xF088, 0xF089, 0xF08A, 0xF08B, 0xF08C, 0xF08D, 0xF08E, 0xF08F,
    0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097, 0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D,
    0xF09E, 0xF09F, 0xF0A0, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0xF8E6, 0xF8E7, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F,
    0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x22C4, 0x2329, 0xF8E8, 0xF8E9,
    0xF8EA, 0x2211, 0xF8EB, 0xF8EC, 0xF8ED, 0xF8EE, 0xF8EF, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3, 0xF8F4, 0xF8FF, 0x232A,
    0x222B, 0x2320, 0xF8F5, 0x2321, 0xF8F6, 0xF8F7, 0xF8F8, 0xF8F9, 0xF8FA, 0xF8FB, 0xF8FC, 0xF8FD, 0xF8FE, 0xF0FF};

// Reads each byte as the character of the same number (Latin-1), with two exceptions. Bytes
// 0x80–0x9F of code page 1252 come from kWindows1252High. Every byte from 0x80 of a double-byte
// page becomes U+FFFD, because its pair cannot be read here. Example: 0x80 in 1252 is
// kWindows1252High[0]; 0xE9 in a single-byte page without a codec is U+00E9.
QString decodeWithoutCodec(int codePage, QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = uchar(byte);
        if (codePage == 1252 && value >= 0x80 && value < 0xA0)
            text += QChar(kWindows1252High[value - 0x80]);
        else if (RtfCodePages::isDoubleByte(codePage) && value >= 0x80)
            text += QChar(QChar::ReplacementCharacter);
        else
            text += QChar(char16_t(value));
    }
    return text;
}

// Returns a table indexed by UTF-16 unit. Each entry holds the first GBK pair (lowest lead, then
// lowest trail) that decodes to exactly that one character, or 0 where no pair does. When Qt has
// no GBK codec every entry stays 0, so gbkCode then answers 0 for every character.
std::vector<quint16> buildGbkTable()
{
    std::vector<quint16> table(0x10000, 0);
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return table;
    // Every candidate pair in one call, each followed by a space that no
    // pair decodes to, so that an invalid pair cannot shift the rest.
    QByteArray pairs;
    // 126 lead bytes × 191 trail bytes, three bytes each: 72,198 bytes.
    pairs.reserve(126 * 191 * 3);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            pairs += char(lead);
            pairs += char(trail);
            pairs += ' ';
        }
    }
    const QString text = decoder.decode(pairs);
    qsizetype pos = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // The second loop walks the pairs in the same order as the first, so each pair's text
            // runs from pos up to the next space.
            const qsizetype end = text.indexOf(QLatin1Char(' '), pos);
            // If a space is lost in decoding, the pairs can no longer be matched; the entries
            // found so far are kept.
            if (end < 0)
                return table;
            // Only a pair that decodes to a single character counts; an empty or longer result is
            // skipped.
            if (end - pos == 1) {
                const char16_t ch = text.at(pos).unicode();
                // ASCII, U+FFFD and lone surrogates are never stored. The table[ch] == 0 test
                // keeps the first of several pairs that decode to one character: if lead 0xB0,
                // trail 0xA1 decodes to one character c, table[c] becomes 0xB0A1 unless an earlier
                // pair set it.
                if (ch >= 0x80 && ch != QChar::ReplacementCharacter && !QChar::isSurrogate(ch) && table[ch] == 0)
                    table[ch] = quint16(lead << 8 | trail);
            }
            pos = end + 1;
        }
    }
    return table;
}

} // namespace

// Any charset not listed, including 1 and the -1 of a font without \fcharset, yields
// documentCodePage. Charset 2 maps to kSymbol, which the reader turns into kPrivateSymbol for
// fonts not named Symbol.
int RtfCodePages::codePageForCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return kSymbol;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return documentCodePage;
    }
}

bool RtfCodePages::isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 20936 ||
           codePage == 54936;
}

// Shift_JIS (932) has two lead ranges, 0x81–0x9F and 0xE0–0xFC. The other double-byte pages take
// 0x81–0xFE. A single-byte page has no lead bytes at all.
bool RtfCodePages::isLeadByte(int codePage, uchar byte)
{
    if (codePage == 932)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return isDoubleByte(codePage) && byte >= 0x81 && byte <= 0xFE;
}

QString RtfCodePages::decode(int codePage, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    // Symbol pages never use a codec: each byte maps to exactly one character, through
    // kAdobeSymbol only for kSymbol.
    if (isSymbol(codePage)) {
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text += QChar(symbolCharacter(uchar(byte), codePage == kSymbol));
        return text;
    }
    // A decoder per code page and thread; converters are cheap to keep and
    // slow to look up by name.
    struct Cached
    {
        int codePage;
        QStringDecoder decoder;
    };
    // The cache holds one entry per code page met on this thread and is searched linearly. An
    // entry whose decoder is invalid stays in it, so that page goes to decodeWithoutCodec on every
    // call without another lookup by name.
    thread_local std::vector<Cached> decoders;
    QStringDecoder *decoder = nullptr;
    for (Cached &cached : decoders) {
        if (cached.codePage == codePage)
            decoder = &cached.decoder;
    }
    if (!decoder) {
        const char *name = encodingName(codePage);
        if (!name)
            return decodeWithoutCodec(codePage, bytes);
        decoders.push_back(Cached{codePage, QStringDecoder(name, QStringConverter::Flag::Stateless)});
        // The pointer is taken only after push_back, since the push may move the vector's
        // elements.
        decoder = &decoders.back().decoder;
    }
    if (!decoder->isValid())
        return decodeWithoutCodec(codePage, bytes);
    if (!isDoubleByte(codePage))
        return decoder->decode(bytes);
    // The converter keeps a trailing lead byte back for a trail byte that
    // will never come: a space after it turns it into U+FFFD.
    QByteArray terminated;
    terminated.reserve(bytes.size() + 1);
    terminated.append(bytes.data(), bytes.size());
    terminated.append(' ');
    QString text = decoder->decode(terminated);
    // Only the added space is removed. If the input itself ended in a space, that space stays. If
    // the converter took the added space into a sequence, the text does not end in a space and
    // nothing is chopped.
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Below 0x20, and for every byte of a kPrivateSymbol font, the result is the private-use U+F000 +
// byte: byte 0x41 gives U+F041. For the Symbol font from 0x20 on, it is kAdobeSymbol[byte - 0x20].
char16_t RtfCodePages::symbolCharacter(uchar byte, bool adobeSymbol)
{
    if (adobeSymbol && byte >= 0x20)
        return kAdobeSymbol[byte - 0x20];
    return char16_t(0xF000 + byte);
}

quint16 RtfCodePages::gbkCode(char16_t character)
{
    // Built on the first call, once per process. A char16_t index is always below the table's
    // 0x10000 entries, so every character is in range.
    static const std::vector<quint16> table = buildGbkTable();
    return table[character];
}
