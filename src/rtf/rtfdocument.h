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
    using Paragraph = QList<Run>;

    QList<Paragraph> paragraphs;

    // The text as a plain text box shows it: paragraphs and line breaks as
    // "\n", no-break spaces as spaces.
    QString plainText() const;

    // One paragraph per line of `text` ("\r\n", "\r" and "\n" end a line),
    // all in `format`.
    static RtfDocument fromPlainText(const QString &text, const RtfCharFormat &format = {});

    friend bool operator==(const RtfDocument &, const RtfDocument &) = default;
};
