/*
 * Cuts verb phrases at separators, which are any characters other than a Latin letter in either
 * case, the apostrophe or the hyphen. run takes the word after the last separator, and verbWord
 * takes the text up to the first non-letter.
 */
#include "phrases/phrasesplit.h"

namespace {

bool isUpperLatin(QChar c)
{
    const QChar upper = c.toUpper();
    return upper >= u'A' && upper <= u'Z';
}

} // namespace

bool PhraseSplit::isSeparator(QChar c)
{
    if (isUpperLatin(c))
        return false;
    return c != u'\'' && c != u'-';
}

void PhraseSplit::run(QString &text, const QStringList &particles, QString &lastWord, bool &endsWithParticle)
{
    text = text.trimmed();
    lastWord.clear();
    int count = 0;
    int last = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (!isSeparator(text.at(i)))
            continue;
        ++count;
        // Example: "look up to" has spaces at 4 and 7, so count is 2, last is 7 and lastWord is
        // "to". A phrase with no separator gets no last word.
        if (count <= kMaxSeparators + 1)
            last = i;
    }
    if (count < 1 || count > kMaxSeparators)
        return;
    lastWord = text.mid(last + 1).trimmed();
    if (particles.contains(lastWord, Qt::CaseSensitive))
        endsWithParticle = true;
}

QString PhraseSplit::verbWord(const QString &phrase)
{
    for (int i = 0; i < phrase.size(); ++i) {
        if (!isUpperLatin(phrase.at(i)))
            return phrase.left(i + 1).trimmed();
    }
    return QString();
}
