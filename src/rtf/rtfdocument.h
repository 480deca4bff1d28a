#pragma once

#include "rtf/rtfcharformat.h"

#include <QList>
#include <QString>

// Formatted text as paragraphs of runs: what an RTF document says about its
// text, independent of any widget. A document has at least one paragraph
// when read; a run's text holds no paragraph break, a line break within a
// paragraph is U+2028 and a tab is "\t".
struct RtfDocument
{
    struct Run
    {
        QString text;
        RtfCharFormat format;

        friend bool operator==(const Run &, const Run &) = default;
    };
    // How a paragraph is placed; lengths in twips.
    struct ParagraphFormat
    {
        enum class Alignment : quint8 { Left, Centre, Right, Justify };
        Alignment alignment = Alignment::Left;
        int leftIndent = 0;
        int rightIndent = 0;
        int firstLineIndent = 0; // from the left indent; negative for a hanging first line
        int spaceBefore = 0;
        int spaceAfter = 0;

        friend bool operator==(const ParagraphFormat &, const ParagraphFormat &) = default;
    };
    // The runs of a paragraph, and its format.
    struct Paragraph : QList<Run>
    {
        using QList<Run>::QList;
        ParagraphFormat format;

        friend bool operator==(const Paragraph &a, const Paragraph &b)
        {
            return a.format == b.format && static_cast<const QList<Run> &>(a) == static_cast<const QList<Run> &>(b);
        }
    };

    QList<Paragraph> paragraphs;

    // The text as a plain text box shows it: paragraphs and line breaks as
    // "\n", no-break spaces as spaces.
    QString plainText() const;

    // One paragraph per line of `text` ("\r\n", "\r" and "\n" end a line),
    // all in `format`.
    static RtfDocument fromPlainText(const QString &text, const RtfCharFormat &format = {});

    friend bool operator==(const RtfDocument &, const RtfDocument &) = default;
};
