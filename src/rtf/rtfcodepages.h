#pragma once

#include <QByteArrayView>
#include <QString>

#include <QtGlobal>

// Byte text of RTF documents: which code page a font's bytes are in, and
// the conversions the reader and writer need. Code pages are Windows numbers
// (936 GBK, 1252 Western …).
class RtfCodePages final
{
public:
    RtfCodePages() = delete;

    // Pseudo code pages of \fcharset2 fonts: the Symbol font itself, whose
    // bytes have Unicode equivalents, and the others (Wingdings …), whose
    // bytes stay the font's private-use characters U+F0xx.
    static constexpr int kSymbol = 42;
    static constexpr int kPrivateSymbol = 43;

    // The code page of a font with \fcharsetN; fonts without one, and the
    // "default" charset 1, use the document's \ansicpgN.
    static int codePageForCharset(int charset, int documentCodePage);
    static bool isDoubleByte(int codePage);
    // Whether `byte` opens a two-byte character in a double-byte code page.
    static bool isLeadByte(int codePage, uchar byte);

    // Bytes of one code page as text. Malformed sequences become U+FFFD,
    // a lead byte without its trail byte included.
    static QString decode(int codePage, QByteArrayView bytes);
    // A symbol font's byte as the character it draws.
    static char16_t symbolCharacter(uchar byte, bool adobeSymbol);
    static bool isSymbol(int codePage) { return codePage == kSymbol || codePage == kPrivateSymbol; }

    // The GBK (code page 936) bytes of a character as lead << 8 | trail, or
    // 0 when GBK has no two-byte code for it that reads back as the same
    // character.
    static quint16 gbkCode(char16_t character);
};
