#pragma once

#include <QColor>
#include <QString>

// The character attributes of a stretch of RTF text.
struct RtfCharFormat
{
    // The family as the document names it (宋体 stays 宋体); empty when the
    // document names none, and the showing box's own font applies.
    QString family;
    // The font's \fcharsetN (134 GB2312/GBK, 0 ANSI, 2 symbol …); -1 when the
    // document gives none and the writer decides from the family.
    int charset = -1;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Invalid: the automatic colour (the box's text colour).
    QColor color;
    // Invalid: no highlight.
    QColor highlight;
    // Raised and smaller, or lowered and smaller.
    enum class Script : quint8 { Normal, Super, Sub };
    Script script = Script::Normal;

    friend bool operator==(const RtfCharFormat &, const RtfCharFormat &) = default;
};
