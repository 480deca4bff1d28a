/*
 * Turns the explanation box's document into '\n'-lined text and picks the text to store, returning
 * an unchanged explanation verbatim.
 */
#include "words/explanationtext.h"

#include <QTextDocument>

namespace ExplanationText {

QString boxText(const QTextDocument *document)
{
    // toRawText keeps characters such as no-break spaces; Qt's paragraph and line separators
    // become '\n'.
    QString text = document->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QString forSave(const QTextDocument *document, const QString &stored, bool adding)
{
    QString explanation = boxText(document);
    QString storedLines = stored;
    // Stored CR LF and lone CR become '\n', so comparing with the box ignores line-end style.
    storedLines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!adding && explanation == storedLines)
        return stored;
    // Stored "a\nb" keeps '\n'; a new entry, or stored "a\r\nb" or single-line text, gets CR LF.
    const bool lfOnly = !adding && stored.contains(QLatin1Char('\n')) && !stored.contains(QStringLiteral("\r\n"));
    if (!lfOnly)
        explanation.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return explanation;
}

} // namespace ExplanationText
