#pragma once

#include "rtf/rtfdocument.h"

#include <QByteArray>
#include <QString>

// Writes RTF as a rich-edit control does: \ansi\ansicpg936, a font table
// with \fcharset134 for Chinese fonts, GBK \'hh pairs for the text of those
// fonts that GBK holds, \uN? for everything else beyond ASCII, a colour
// table, the character formats of RtfCharFormat and one \par per paragraph.
// The result is 7-bit ASCII; RtfReader reads it back to the same document.
class RtfWriter final
{
public:
    RtfWriter() = delete;

    // The family written for runs that name none.
    static QString defaultFamily();
    // 134 (GB2312) for the families of Chinese fonts, 0 (ANSI) for others.
    static int charsetForFamily(const QString &family);

    static QByteArray write(const RtfDocument &document);
    // write() as text, for a text field.
    static QString writeText(const RtfDocument &document);
};
