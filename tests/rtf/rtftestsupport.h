/*
 * Gives the rich-text codec's tests their fixture files and turns parsed documents into short
 * strings, so a failed comparison prints something readable. describeFormat, describeParagraph and
 * describePicture each describe one piece. describeParagraphs and describeRuns apply them across a
 * whole RtfDocument, one line per paragraph or one line per run.
 */
#pragma once

// Fixture access and readable descriptions for the rich-text codec's tests.

#include "rtf/rtfdocument.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

// The fixtures written by real word processors, in tests/data/rtf.
inline QStringList rtfFixtureNames()
{
    return {QStringLiteral("richedit-gbk-fonts.rtf"), QStringLiteral("word-ansicpg936.rtf"),
            QStringLiteral("richedit-surrogates.rtf"), QStringLiteral("richedit-colors.rtf"),
            QStringLiteral("richedit-paragraphs.rtf"), QStringLiteral("cocoa-sup-sub.rtf"),
            QStringLiteral("word-bullet-list.rtf"), QStringLiteral("minimal-picture-png.rtf"),
            QStringLiteral("library-generated-tables.rtf")};
}

// Returns an empty array when the file cannot be found or opened, so callers can check for a
// missing fixture with isEmpty.
inline QByteArray readRtfTestData(const QString &name)
{
    // The path is relative to the test's source folder, so it finds the files in the data folder
    // next to the tests folder.
    const QString path = QFINDTESTDATA(QStringLiteral("../data/rtf/") + name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// "宋体/134/12 B I U S #ff0000 ^#00ff00" – what a run looks like, for comparisons that print well.
inline QString describeFormat(const RtfCharFormat &format)
{
    // Charset and point size print as bare numbers, and an empty family still keeps both slashes.
    QString text = format.family + QLatin1Char('/') + QString::number(format.charset) + QLatin1Char('/') +
                   QString::number(format.pointSize);
    if (format.bold)
        text += QStringLiteral(" B");
    if (format.italic)
        text += QStringLiteral(" I");
    if (format.underline)
        text += QStringLiteral(" U");
    if (format.strikeOut)
        text += QStringLiteral(" S");
    // A colour that was never set is invalid and prints nothing, so a run in the default colour
    // shows no colour.
    if (format.color.isValid())
        text += QLatin1Char(' ') + format.color.name();
    if (format.highlight.isValid())
        text += QStringLiteral(" ^") + format.highlight.name();
    if (format.script == RtfCharFormat::Script::Super)
        text += QStringLiteral(" sup");
    else if (format.script == RtfCharFormat::Script::Sub)
        text += QStringLiteral(" sub");
    return text;
}

// "T1 r0 c1 |1000,2000| centre li720 fi-360: text" – a paragraph's table cell (table, row,
// column, the row's cell edges), its placement (lengths in twips, the zero ones left
// out) and its text.
inline QString describeParagraph(const RtfDocument::Paragraph &paragraph)
{
    using Alignment = RtfDocument::ParagraphFormat::Alignment;
    const RtfDocument::ParagraphFormat &f = paragraph.format;
    QString cell;
    // Paragraphs outside a table have no cell prefix at all.
    if (paragraph.cell.inTable()) {
        QStringList edges;
        for (const int edge : paragraph.cell.edges)
            edges << QString::number(edge);
        cell = QStringLiteral("T%1 r%2 c%3 |%4| ")
                   .arg(paragraph.cell.table)
                   .arg(paragraph.cell.row)
                   .arg(paragraph.cell.column)
                   .arg(edges.join(QLatin1Char(',')));
    }
    // Any alignment other than the three named ones prints as "left".
    QString text = cell + (f.alignment == Alignment::Centre    ? QStringLiteral("centre")
                           : f.alignment == Alignment::Right   ? QStringLiteral("right")
                           : f.alignment == Alignment::Justify ? QStringLiteral("justify")
                                                               : QStringLiteral("left"));
    // The lengths always print in this fixed order, li, ri, fi, sb, sa, so the same format always
    // gives the same string.
    const std::pair<const char *, int> lengths[] = {{"li", f.leftIndent},
                                                    {"ri", f.rightIndent},
                                                    {"fi", f.firstLineIndent},
                                                    {"sb", f.spaceBefore},
                                                    {"sa", f.spaceAfter}};
    for (const auto &[name, value] : lengths) {
        // Zero lengths are left out, so a plain paragraph prints only its alignment and text.
        if (value != 0)
            text += QLatin1Char(' ') + QLatin1String(name) + QString::number(value);
    }
    text += QStringLiteral(": ");
    // The text of all runs is joined with nothing between them, so run boundaries do not show.
    for (const RtfDocument::Run &run : paragraph)
        text += run.text;
    return text;
}

inline QStringList describeParagraphs(const RtfDocument &document)
{
    QStringList lines;
    for (const RtfDocument::Paragraph &paragraph : document.paragraphs)
        lines << describeParagraph(paragraph);
    return lines;
}

// "[pngblip 4 bytes, 1500x900 twips]" – a picture run, with its own size and scale where given.
inline QString describePicture(const RtfDocument::Picture &picture)
{
    // The picture type is a Latin-1 byte string. The size counts the picture's bytes after
    // decoding.
    QString text = QStringLiteral("[%1 %2 bytes").arg(QString::fromLatin1(picture.type)).arg(picture.data.size());
    if (picture.width || picture.height)
        text += QStringLiteral(", %1x%2").arg(picture.width).arg(picture.height);
    if (picture.widthGoal || picture.heightGoal)
        text += QStringLiteral(", %1x%2 twips").arg(picture.widthGoal).arg(picture.heightGoal);
    // A scale is shown only when one axis is not 100 percent. For example, 50 and 100 print ",
    // 50%x100%".
    if (picture.scaleX != 100 || picture.scaleY != 100)
        text += QStringLiteral(", %1%x%2%").arg(picture.scaleX).arg(picture.scaleY);
    return text + QLatin1Char(']');
}

// One line per run, "¶" between paragraphs.
inline QStringList describeRuns(const RtfDocument &document)
{
    QStringList lines;
    for (qsizetype i = 0; i < document.paragraphs.size(); ++i) {
        // The ¶ marker goes only between paragraphs, so a document with one paragraph has none.
        if (i > 0)
            lines << QStringLiteral("¶");
        // A run holding a picture prints the picture's description in place of its text.
        for (const RtfDocument::Run &run : document.paragraphs.at(i))
            lines << describeFormat(run.format) + QStringLiteral(": ") +
                         (run.picture.isNull() ? run.text : describePicture(run.picture));
    }
    return lines;
}
