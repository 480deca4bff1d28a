#pragma once

#include <QString>

class QTextDocument;

// The text a save writes for a word's explanation: one the teacher did not touch goes back
// exactly as stored; a changed one keeps the stored line ends (CR LF for a new entry, as
// libraries hold them).
namespace ExplanationText {

// The box's text as the teacher sees it: no-break spaces and other characters kept, lines
// ended by '\n'.
QString boxText(const QTextDocument *document);
// What to store for the box's text; `stored` is the entry's text as read (empty when adding).
QString forSave(const QTextDocument *document, const QString &stored, bool adding);

} // namespace ExplanationText
