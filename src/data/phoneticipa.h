#pragma once

#include <QList>
#include <QString>

// Transcriptions are stored as the characters the phonetic font draws as symbols
// (phonetic-font codes, e.g. "5s\:veI"). Where text leaves the program for a reader,
// it goes as Unicode IPA ("ˈsɜːveɪ"); an importer of IPA text goes the other way.
class PhoneticIpa final
{
public:
    // A character of IPA input that has no phonetic-font code. It is kept as it is.
    struct Unmapped
    {
        qsizetype position = 0; // in the input, UTF-16 units
        QString character;      // one code point (two units for a surrogate pair)
        friend bool operator==(const Unmapped &, const Unmapped &) = default;
    };

    struct Codes
    {
        QString text;
        QList<Unmapped> unmapped;
        bool isComplete() const { return unmapped.isEmpty(); }
    };

    // Phonetic-font codes to IPA. The diphthongs the font's users type as "aI", "au",
    // "Ci" and "uE" read aɪ, aʊ, ɔɪ and ʊə (a before the second vowel is the plain a,
    // lower-case i and u there the short vowels); every other code maps on its own.
    // Characters without a mapping (letters and digits that draw as themselves, the
    // frame's slashes and spaces, anything else) are kept unchanged.
    static QString toIpa(const QString &codes);

    // IPA to phonetic-font codes that the font draws as that IPA, the canonical code where
    // several draw the same symbol ("ɑ" → "a", "ʊ" → "J", "θ" → "P", so "aʊ" → "aJ").
    // Characters that have no code, or whose code would draw something else (upper-case
    // letters, the code digits 5 7 9, \ ^, a lone a), are kept and listed, so an
    // importer can flag the transcription.
    static Codes toCodes(const QString &ipa);

    // Whether the code point is one of the symbols this table produces (used to choose a
    // font with IPA glyphs for such text).
    static bool isIpaSymbol(char32_t codePoint);
};
