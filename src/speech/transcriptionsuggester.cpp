#include "speech/transcriptionsuggester.h"

#include "data/phoneticipa.h"
#include "speech/espeakthread.h"
#include "speech/speechengine.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

constexpr QChar kPrimary(0x02C8);   // ˈ
constexpr QChar kSecondary(0x02CC); // ˌ
constexpr QChar kLength(0x02D0);    // ː

// One sound of a word and the stress mark written before it.
struct Phone
{
    QString sound;
    QChar stress; // ˈ, ˌ or null; on vowels only until the marks are placed
};

// Vowels (long ones and diphthongs first, so that the longest match wins).
const QStringList &vowels()
{
    static const QStringList list = {
        QStringLiteral("aɪ"), QStringLiteral("aʊ"), QStringLiteral("eɪ"), QStringLiteral("ɔɪ"), QStringLiteral("əʊ"),
        QStringLiteral("ɪə"), QStringLiteral("ɛə"), QStringLiteral("eə"), QStringLiteral("ʊə"), QStringLiteral("iə"),
        QStringLiteral("uə"), QStringLiteral("iː"), QStringLiteral("uː"), QStringLiteral("ɑː"), QStringLiteral("ɔː"),
        QStringLiteral("ɜː"), QStringLiteral("əː"), QStringLiteral("æ"),  QStringLiteral("ɐ"),  QStringLiteral("ʌ"),
        QStringLiteral("ɒ"),  QStringLiteral("ɔ"),  QStringLiteral("ə"),  QStringLiteral("ɛ"),  QStringLiteral("e"),
        QStringLiteral("ɪ"),  QStringLiteral("ʊ"),  QStringLiteral("i"),  QStringLiteral("u"),  QStringLiteral("ɑ"),
        QStringLiteral("a"),  QStringLiteral("o"),  QStringLiteral("ɜ"),  QStringLiteral("ᵻ"),  QStringLiteral("ɚ"),
    };
    return list;
}

bool isVowel(const QString &sound)
{
    return vowels().contains(sound);
}

// Consonants written with two letters.
const QStringList &affricates()
{
    static const QStringList list = {QStringLiteral("tʃ"), QStringLiteral("dʒ")};
    return list;
}

// The clusters an English syllable may begin with: a stress mark goes before the longest
// of them that ends at the stressed vowel (ɪkˈspɛnsɪv, not ɪˈkspɛnsɪv; ətˈlæntɪk).
const QSet<QString> &onsets()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        const QString all = QStringLiteral(
            "p b t d k ɡ f v θ ð s z ʃ ʒ h m n l r w j tʃ dʒ "
            "pl pr pj bl br bj tr tw tj dr dw dj kl kr kw kj ɡl ɡr ɡw fl fr fj θr θw θj ʃr "
            "sp st sk sm sn sl sw sf spl spr str skr skw skj spj stj sj mj nj hj lj vj");
        for (const QString &onset : all.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            s.insert(onset);
        return s;
    }();
    return set;
}

// Strict IPA letters and the library's own vowel symbols as the palette writes them.
QString paletteSound(const QString &sound)
{
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("ɹ"), QStringLiteral("r")},   // the textbooks' r
        {QStringLiteral("ɐ"), QStringLiteral("ə")},   // eSpeak's unstressed schwa-like a
        {QStringLiteral("ɒ"), QStringLiteral("ɔ")},   // the palette has no ɒ: hot is ɔ
        {QStringLiteral("ɛ"), QStringLiteral("e")},   // short e: the palette's ɛ is for ɛə only
        {QStringLiteral("eə"), QStringLiteral("ɛə")}, // hair: ɛə as the palette writes it
        {QStringLiteral("g"), QStringLiteral("ɡ")},
        {QStringLiteral("ᵻ"), QStringLiteral("ɪ")},
        {QStringLiteral("ɚ"), QStringLiteral("ə")},
        {QStringLiteral("əː"), QStringLiteral("ɜː")},
        {QStringLiteral("ɾ"), QStringLiteral("t")},
    };
    for (const auto &pair : map) {
        if (pair.first == sound)
            return pair.second;
    }
    return sound;
}

// One word of eSpeak's output as sounds, stress marks kept on the vowel they stand before.
QList<Phone> splitWord(const QString &word)
{
    QList<Phone> phones;
    QChar pending;
    qsizetype i = 0;
    while (i < word.size()) {
        const QChar c = word.at(i);
        if (c == kPrimary || c == kSecondary) {
            pending = c;
            ++i;
            continue;
        }
        QString sound;
        for (const QString &v : vowels()) {
            if (QStringView(word).mid(i).startsWith(v)) {
                sound = v;
                break;
            }
        }
        if (sound.isEmpty()) {
            for (const QString &a : affricates()) {
                if (QStringView(word).mid(i).startsWith(a))
                    sound = a;
            }
        }
        if (sound.isEmpty()) {
            sound = c;
            // A length mark after a letter that makes no long vowel stays with that letter.
            if (i + 1 < word.size() && word.at(i + 1) == kLength)
                sound += kLength;
        }
        i += sound.size();
        Phone phone{paletteSound(sound), QChar()};
        if (isVowel(sound) && !pending.isNull()) {
            phone.stress = pending;
            pending = QChar();
        }
        phones.append(phone);
    }
    return phones;
}

bool isVowelPhone(const Phone &p)
{
    return isVowel(p.sound);
}

bool isStressedAfter(const QList<Phone> &phones, qsizetype i)
{
    for (qsizetype k = i + 1; k < phones.size(); ++k) {
        if (isVowelPhone(phones.at(k)))
            return !phones.at(k).stress.isNull();
    }
    return false;
}

bool isLastVowel(const QList<Phone> &phones, qsizetype i)
{
    for (qsizetype k = i + 1; k < phones.size(); ++k) {
        if (isVowelPhone(phones.at(k)))
            return false;
    }
    return true;
}

bool isFirstVowel(const QList<Phone> &phones, qsizetype i)
{
    for (qsizetype k = 0; k < i; ++k) {
        if (isVowelPhone(phones.at(k)))
            return false;
    }
    return true;
}

// Whether the vowel is followed by two or more consonants and the end of the word.
bool closedByCluster(const QList<Phone> &phones, qsizetype i)
{
    if (!isLastVowel(phones, i))
        return false;
    return phones.size() - i - 1 >= 2;
}

void adjustVowels(QList<Phone> &phones)
{
    const qsizetype n = phones.size();
    for (qsizetype i = 0; i < n; ++i) {
        Phone &p = phones[i];
        const bool last = i + 1 == n;
        const bool beforeVowel = !last && isVowelPhone(phones.at(i + 1));
        const bool afterJ = i > 0 && phones.at(i - 1).sound == QStringLiteral("j");
        // The vowel of cure and during: eSpeak's RP has ɔː there, the textbooks ʊə.
        if (p.sound == QStringLiteral("ɔː") && afterJ) {
            p.sound = QStringLiteral("ʊə");
            continue;
        }
        if (!p.stress.isNull()) {
            // A stressed iə is the diphthong of here.
            if (p.sound == QStringLiteral("iə"))
                p.sound = QStringLiteral("ɪə");
            continue;
        }
        // Happy-tensing: a weak ɪ at the end of a word or before a vowel is written i.
        if (p.sound == QStringLiteral("ɪ") && (last || beforeVowel)) {
            p.sound = QStringLiteral("i");
        } else if (p.sound == QStringLiteral("uː")) {
            // A weak uː is short before a vowel (actually) and in ju before a weak
            // syllable (argument); before the stress (unique) and in the last syllable
            // (contribute) it keeps its length.
            if (beforeVowel)
                p.sound = QStringLiteral("u");
            else if (afterJ && !isLastVowel(phones, i) && !isStressedAfter(phones, i))
                p.sound = QStringLiteral("ʊ");
        } else if (p.sound == QStringLiteral("ɪə") && !last) {
            p.sound = QStringLiteral("iə");
        } else if (p.sound == QStringLiteral("ʊə") && !last) {
            p.sound = QStringLiteral("uə");
        } else if (p.sound == QStringLiteral("ʌ") && !isFirstVowel(phones, i) && !closedByCluster(phones, i)) {
            // A weak ʌ is ə (welcome, industry), unless a final cluster closes it (adult).
            p.sound = QStringLiteral("ə");
        } else if (p.sound == QStringLiteral("e") && isFirstVowel(phones, i) && i == 0) {
            // A weak initial e- is ɪ (escape, environment, experiment).
            p.sound = QStringLiteral("ɪ");
        }
        // The in- and en- of include and encourage keep their n before k and ɡ.
        if (i == 0 && (p.sound == QStringLiteral("ɪ") || p.sound == QStringLiteral("e")) && i + 2 < n
            && phones.at(i + 1).sound == QStringLiteral("ŋ")
            && (phones.at(i + 2).sound == QStringLiteral("k") || phones.at(i + 2).sound == QStringLiteral("ɡ"))
            && isStressedAfter(phones, i)) {
            p.sound = QStringLiteral("ɪ");
            phones[i + 1].sound = QStringLiteral("n");
        }
    }
}

// eSpeak may mark two syllables of a word as primary: the earlier one is secondary.
void demoteEarlyPrimary(QList<Phone> &phones)
{
    qsizetype lastPrimary = -1;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        if (phones.at(i).stress == kPrimary)
            lastPrimary = i;
    }
    for (qsizetype i = 0; i < lastPrimary; ++i) {
        if (phones.at(i).stress == kPrimary)
            phones[i].stress = kSecondary;
    }
}

// A word stressed on its third syllable or later has a secondary stress before it, on
// the first syllable that is not weak (ˌkɔnvəˈseɪʃn, ɪˌlekˈtrɪsəti): eSpeak leaves it out.
void addSecondary(QList<Phone> &phones)
{
    QList<qsizetype> vowelAt;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        if (isVowelPhone(phones.at(i)))
            vowelAt.append(i);
    }
    qsizetype primary = -1;
    for (qsizetype k = 0; k < vowelAt.size(); ++k) {
        const QChar mark = phones.at(vowelAt.at(k)).stress;
        if (mark == kSecondary)
            return;
        if (mark == kPrimary) {
            primary = k;
            break;
        }
    }
    if (primary < 2)
        return;
    for (qsizetype k = 0; k < primary; ++k) {
        const qsizetype v = vowelAt.at(k);
        const QString &sound = phones.at(v).sound;
        // Weak: ə, and a short i or ɪ ending its syllable (one consonant, then a vowel).
        const bool open = vowelAt.at(k + 1) - v <= 2;
        const bool weak = sound == QStringLiteral("ə")
                          || ((sound == QStringLiteral("ɪ") || sound == QStringLiteral("i")) && open);
        if (!weak) {
            phones[v].stress = kSecondary;
            return;
        }
    }
}

// Secondary stress after the primary one is not written.
void dropLateSecondary(QList<Phone> &phones)
{
    bool primarySeen = false;
    for (Phone &p : phones) {
        if (p.stress == kPrimary)
            primarySeen = true;
        else if (p.stress == kSecondary && primarySeen)
            p.stress = QChar();
    }
}

// Moves each mark from its vowel to the start of the syllable: before the longest
// possible onset after the previous vowel. A word of one syllable has no mark.
void placeStress(QList<Phone> &phones)
{
    QList<qsizetype> vowelAt;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        if (isVowelPhone(phones.at(i)))
            vowelAt.append(i);
    }
    if (vowelAt.size() <= 1) {
        for (Phone &p : phones)
            p.stress = QChar();
        return;
    }
    qsizetype previous = -1;
    for (const qsizetype v : vowelAt) {
        const QChar mark = phones.at(v).stress;
        if (!mark.isNull()) {
            qsizetype start = v;
            for (qsizetype j = previous + 1; j < v; ++j) {
                QString cluster;
                for (qsizetype k = j; k < v; ++k)
                    cluster += phones.at(k).sound;
                if (onsets().contains(cluster)) {
                    start = j;
                    break;
                }
            }
            phones[v].stress = QChar();
            phones[start].stress = mark;
        }
        previous = v;
    }
}

bool isConsonant(const Phone &p)
{
    return !isVowelPhone(p);
}

// Word-final əl and ən after a consonant are syllabic l and n (official əˈfɪʃl,
// garden ˈɡɑːdn); ən stays after the consonants where the textbooks keep it (happen).
void makeSyllabic(QList<Phone> &phones)
{
    const qsizetype n = phones.size();
    if (n < 3)
        return;
    const Phone &schwa = phones.at(n - 2);
    const Phone &before = phones.at(n - 3);
    const QString last = phones.at(n - 1).sound;
    if (schwa.sound != QStringLiteral("ə") || !schwa.stress.isNull() || !isConsonant(before))
        return;
    static const QSet<QString> notBeforeL = {QStringLiteral("r"), QStringLiteral("l"), QStringLiteral("j"),
                                             QStringLiteral("w"), QStringLiteral("ŋ")};
    static const QSet<QString> beforeN = {QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("s"),
                                          QStringLiteral("z"), QStringLiteral("ʃ"), QStringLiteral("ʒ"),
                                          QStringLiteral("v"), QStringLiteral("f")};
    if ((last == QStringLiteral("l") && !notBeforeL.contains(before.sound))
        || (last == QStringLiteral("n") && beforeN.contains(before.sound))) {
        if (!before.stress.isNull() || !phones.at(n - 1).stress.isNull())
            return;
        phones.removeAt(n - 2);
    }
}

// A final r after a vowel is only heard before a vowel of the next word: not written.
void dropLinkingR(QList<Phone> &phones)
{
    const qsizetype n = phones.size();
    if (n >= 2 && phones.at(n - 1).sound == QStringLiteral("r") && isVowelPhone(phones.at(n - 2)))
        phones.removeLast();
}

QString convertWord(const QString &word)
{
    QList<Phone> phones = splitWord(word);
    dropLinkingR(phones);
    demoteEarlyPrimary(phones);
    addSecondary(phones);
    adjustVowels(phones);
    dropLateSecondary(phones);
    placeStress(phones);
    makeSyllabic(phones);
    QString out;
    for (const Phone &p : phones) {
        if (!p.stress.isNull())
            out += p.stress;
        out += p.sound;
    }
    return out;
}

} // namespace

QString TranscriptionSuggester::fromEspeak(const QString &espeakIpa)
{
    QString text = espeakIpa;
    // Tie bars and zero-width joiners only bind letters of one sound.
    text.remove(QChar(0x0361)).remove(QChar(0x035C)).remove(QChar(0x200D)).remove(QChar(0x200C));
    QStringList words;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.append(convertWord(word));
    return words.join(QLatin1Char(' '));
}

TranscriptionSuggester::Suggestion TranscriptionSuggester::fromEspeakIpa(const QString &espeakIpa)
{
    Suggestion s;
    s.ipa = fromEspeak(espeakIpa);
    s.codes = PhoneticIpa::toCodes(s.ipa).text;
    return s;
}

TranscriptionSuggester::Suggestion TranscriptionSuggester::suggest(SpeechEngine &engine, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {QString(), QString(), QStringLiteral("请先输入要注音的英文词语")};
    QString error;
    const QString ipa = engine.ipaNow(text, &error);
    if (!error.isEmpty())
        return {QString(), QString(), error};
    if (ipa.trimmed().isEmpty())
        return {QString(), QString(), QStringLiteral("无法为“%1”注音").arg(text.trimmed())};
    return fromEspeakIpa(ipa);
}

QList<TranscriptionSuggester::Suggestion> TranscriptionSuggester::suggestAll(const QStringList &texts)
{
    QList<EspeakThread::Ipa> made;
    made.reserve(texts.size());
    EspeakThread::instance().run([&] {
        for (const QString &text : texts)
            made.append(text.trimmed().isEmpty() ? EspeakThread::Ipa{} : EspeakThread::ipa(text));
    });
    QList<Suggestion> suggestions;
    suggestions.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const EspeakThread::Ipa &ipa = made.at(i);
        if (!ipa.error.isEmpty())
            suggestions.append({QString(), QString(), ipa.error});
        else if (ipa.text.trimmed().isEmpty())
            suggestions.append({QString(), QString(), QStringLiteral("无法为“%1”注音").arg(texts.at(i).trimmed())});
        else
            suggestions.append(fromEspeakIpa(ipa.text));
    }
    return suggestions;
}
