#pragma once

#include <QString>
#include <QStringList>

// The word rules of the verb-phrase groups: where a phrase's words end, its last
// word (the particle test) and its verb word.
class PhraseSplit final
{
public:
    // Trims the text in place and takes its last word, when the text has 1 to 9
    // separators. endsWithParticle is set when that word is exactly one of the
    // particles; it is never cleared here (the callers clear it first).
    static void run(QString &text, const QStringList &particles, QString &lastWord, bool &endsWithParticle);

    // A character that, upper-cased, is not A-Z, the apostrophe or the hyphen.
    static bool isSeparator(QChar c);

    // The text up to and including the first character that, upper-cased, is not
    // A-Z (apostrophe and hyphen end it too), trimmed; empty when there is none.
    static QString verbWord(const QString &phrase);

    // Above this many separators a phrase has no last word.
    static constexpr int kMaxSeparators = 9;
};
