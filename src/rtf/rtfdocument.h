#pragma once

#include "rtf/rtfcharformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Formatted text as paragraphs of runs: what an RTF document says about its
// text, independent of any widget. A document has at least one paragraph
// when read; a run's text holds no paragraph break, a line break within a
// paragraph is U+2028 and a tab is "\t".
struct RtfDocument
{
    // A picture in the text, kept as the document stores it.
    struct Picture
    {
        enum class Kind : quint8 { Png, Jpeg, Emf, Wmf, Other };
        // The control word naming the picture's format as written ("pngblip", "wmetafile8" …);
        // empty when the format is not named (a damaged file): the picture is still kept.
        QByteArray type;
        QByteArray data;         // the picture's bytes
        int width = 0;           // \picw, \pich: the picture's own size
        int height = 0;
        int widthGoal = 0;       // \picwgoal, \pichgoal: the size it is shown at, in twips
        int heightGoal = 0;
        int scaleX = 100;        // \picscalex, \picscaley, in percent
        int scaleY = 100;

        bool isNull() const { return type.isEmpty() && data.isEmpty(); }
        Kind kind() const;
        // The kind as a reader is told it: "PNG", "JPEG", "EMF", "WMF" or the control word.
        QString kindName() const;

        friend bool operator==(const Picture &, const Picture &) = default;
    };

    // A stretch of text in one format, or a picture: then its text is U+FFFC.
    struct Run
    {
        QString text;
        RtfCharFormat format;
        Picture picture;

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
    // Where a paragraph stands in a table. Consecutive paragraphs of one table number share it;
    // a cell holds one or more paragraphs.
    struct TableCell
    {
        // A cell's width when the document gives none (1¼ inch), and the largest length a
        // reader keeps (about 55 cm: beyond any page), in twips.
        static constexpr int kDefaultWidth = 1800;
        static constexpr int kMaxLength = 31680;

        int table = 0; // 0: not in a table; tables count from 1
        int row = 0;
        int column = 0;
        QList<int> edges; // the row's cell right edges (\\cellx), in twips

        bool inTable() const { return table > 0; }
        friend bool operator==(const TableCell &, const TableCell &) = default;
    };
    // The runs of a paragraph, its format and its place in a table.
    struct Paragraph : QList<Run>
    {
        using QList<Run>::QList;
        ParagraphFormat format;
        TableCell cell;

        friend bool operator==(const Paragraph &a, const Paragraph &b)
        {
            return a.format == b.format && a.cell == b.cell &&
                   static_cast<const QList<Run> &>(a) == static_cast<const QList<Run> &>(b);
        }
    };

    QList<Paragraph> paragraphs;

    // The text as a plain text box shows it: paragraphs and line breaks as
    // "\n", no-break spaces as spaces, a picture as kPictureText; a table row is
    // one line, its cells separated by tabs and the paragraphs of a cell by spaces.
    QString plainText() const;
    static const QString kPictureText;
    // What stands between the plain texts of two paragraphs that follow each other.
    static QChar separatorBetween(const TableCell &before, const TableCell &after);

    // One paragraph per line of `text` ("\r\n", "\r" and "\n" end a line),
    // all in `format`.
    static RtfDocument fromPlainText(const QString &text, const RtfCharFormat &format = {});

    friend bool operator==(const RtfDocument &, const RtfDocument &) = default;
};
