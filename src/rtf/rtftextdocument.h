#pragma once

#include "rtf/rtfdocument.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

// Between RtfDocument and QTextDocument (what a QTextEdit shows and edits):
// one block per paragraph, one fragment per run. Attributes a document
// leaves unset (no family, not bold …) are left to the showing box's font.
class RtfTextDocument final
{
public:
    RtfTextDocument() = delete;

    // Replaces the whole content of `target` by `document`, as one edit.
    static void fill(QTextDocument *target, const RtfDocument &document);
    // Inserts `document` at the cursor, its pictures' images with it; its text takes
    // `font` where the document names none. False when there is nothing to insert.
    static bool insert(QTextCursor &cursor, const RtfDocument &document, const QFont &font);
    // The content of `source`; what its formats leave unset comes from
    // `baseFont`, the font of the box that shows it.
    static RtfDocument capture(const QTextDocument *source, const QFont &baseFont);

    static QTextCharFormat toCharFormat(const RtfCharFormat &format);
    static RtfCharFormat fromCharFormat(const QTextCharFormat &format, const QFont &baseFont);
    static QTextBlockFormat toBlockFormat(const RtfDocument::ParagraphFormat &format);
    static RtfDocument::ParagraphFormat fromBlockFormat(const QTextBlockFormat &format);
};
