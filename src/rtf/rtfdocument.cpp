/*
 * Answers questions about an RtfDocument: a picture's format, the document's text as a plain text
 * box shows it, and a document built from plain text. plainText and the reader's plain-only mode
 * both use separatorBetween, so a table reads the same either way.
 */
#include "rtf/rtfdocument.h"

const QString RtfDocument::kPictureText = QStringLiteral("[图片]");

RtfDocument::Picture::Kind RtfDocument::Picture::kind() const
{
    if (type == "pngblip")
        return Kind::Png;
    if (type == "jpegblip")
        return Kind::Jpeg;
    if (type == "emfblip")
        return Kind::Emf;
    // A prefix match, because the reader appends \wmetafileN's parameter, as in "wmetafile8".
    if (type.startsWith("wmetafile"))
        return Kind::Wmf;
    return Kind::Other;
}

QString RtfDocument::Picture::kindName() const
{
    switch (kind()) {
    case Kind::Png:
        return QStringLiteral("PNG");
    case Kind::Jpeg:
        return QStringLiteral("JPEG");
    case Kind::Emf:
        return QStringLiteral("EMF");
    case Kind::Wmf:
        return QStringLiteral("WMF");
    case Kind::Other:
        break;
    }
    return QString::fromLatin1(type);
}

QString RtfDocument::plainText() const
{
    // Reserves one character per paragraph for its separator, plus the run texts. A picture's
    // kPictureText may be longer than its U+FFFC, so this is only a first estimate.
    qsizetype size = paragraphs.size();
    for (const Paragraph &paragraph : paragraphs) {
        for (const Run &run : paragraph)
            size += run.text.size();
    }
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += separatorBetween(paragraphs.at(i - 1).cell, paragraphs.at(i).cell);
        for (const Run &run : paragraphs.at(i))
            text += run.picture.isNull() ? run.text : kPictureText;
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QChar RtfDocument::separatorBetween(const TableCell &before, const TableCell &after)
{
    // Cells are (table, row, column). (1,0,0) then (1,0,1) gives a tab; (1,0,0) then (1,0,0) gives
    // a space; (1,0,1) then (1,1,0) gives a newline.
    if (!after.inTable() || after.table != before.table || after.row != before.row)
        return QLatin1Char('\n');
    return after.column == before.column ? QLatin1Char(' ') : QLatin1Char('\t');
}

RtfDocument RtfDocument::fromPlainText(const QString &text, const RtfCharFormat &format)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RtfDocument document;
    // split keeps empty parts: "a" followed by one line end gives a paragraph "a" and an empty
    // one, and empty text gives one empty paragraph.
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        Paragraph paragraph;
        if (!line.isEmpty())
            paragraph.append(Run{line, format});
        document.paragraphs.append(paragraph);
    }
    return document;
}
