#pragma once

#include "rtf/rtfdocument.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Reads RTF as word processors and rich-edit controls write it: code pages
// by \ansicpgN and by each font's \fcharsetN (GBK \'hh pairs in
// \fcharset134 fonts), \uN with its \ucN fallback, font and colour tables,
// the character formats of RtfCharFormat, \par, \line, \tab. Destinations
// that hold no document text (\*, pictures, style sheets, document
// information, headers …) are skipped, unknown control words ignored.
//
// Any input ends cleanly: unbalanced or truncated groups close at the end,
// malformed bytes become U+FFFD, and every format ends with its group at any
// depth (past kMaxGroupDepth changes of format between nested groups, a group
// that closes falls back to an enclosing group's formats). Text
// after the group that closes the document is ignored.
//
// Bytes are RTF as stored in a file; a QString holds RTF whose characters
// above 0x7F are already text (as a database field keeps it).
class RtfReader final
{
public:
    RtfReader() = delete;

    // Distinct saved formats kept for nested groups.
    static constexpr int kMaxGroupDepth = 256;

    // Whether the text starts (after white space) with "{\rtf".
    static bool isRtf(QStringView text);
    static bool isRtf(QByteArrayView data);

    static RtfDocument read(QByteArrayView rtf);
    static RtfDocument read(QStringView rtf);

    // read(rtf).plainText(), without building the runs.
    static QString plainText(QByteArrayView rtf);
    static QString plainText(QStringView rtf);

    // A font name as the reader keeps it: no control characters, no surrounding spaces.
    static QString fontName(const QString &name);
};
