/*
 * Checks how TranscriptionSuggester turns eSpeak NG IPA into the palette's notation. fromEspeak is
 * tested as a pure string function; fromEspeakIpa also yields a Suggestion whose codes form is
 * compared as a whole. suggest runs a real SpeechEngine on trimmed text and must return the
 * converted IPA and codes, or an error for blank text.
 */
#include "speech/speechengine.h"
#include "speech/transcriptionsuggester.h"

#include <QtTest>

// eSpeak NG's IPA put into the palette's notation: one row per rule, each from a real
// word as the library gives it.
class TestTranscriptionSuggester final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rules_data();
    void rules();
    void codes_data();
    void codes();
    void suggestsFromTheLibrary_data();
    void suggestsFromTheLibrary();
    void emptyTextIsRefused();
};

void TestTranscriptionSuggester::rules_data()
{
    QTest::addColumn<QString>("espeak");
    QTest::addColumn<QString>("expected");

    // Stress marks.
    QTest::newRow("stress before the onset: campus") << QStringLiteral("kˈæmpəs") << QStringLiteral("ˈkæmpəs");
    // The mark moves before as much of the consonant cluster as forms a legal onset: in
    // ɪkspˈɛnsɪv, "sp" goes after the mark while k stays with the first syllable.
    QTest::newRow("stress before the longest legal onset: expensive")
        << QStringLiteral("ɪkspˈɛnsɪv") << QStringLiteral("ɪkˈspensɪv");
    // In one syllable the primary mark is removed altogether, and ɒ becomes ɔ.
    QTest::newRow("no stress in one syllable: hot") << QStringLiteral("hˈɒt") << QStringLiteral("hɔt");
    QTest::newRow("secondary after primary dropped: absolute")
        << QStringLiteral("ˈæbsəlˌuːt") << QStringLiteral("ˈæbsəluːt");
    // Of two primaries the earlier becomes secondary, and the final ən also becomes syllabic n.
    QTest::newRow("earlier of two primaries is secondary: superstition")
        << QStringLiteral("sˈuːpəstˈɪʃən") << QStringLiteral("ˌsuːpəˈstɪʃn");
    // eSpeak gives no mark to the first syllable; a secondary is added there, two syllables before
    // the primary.
    QTest::newRow("secondary added before a late primary: conversation")
        << QStringLiteral("kɒnvəsˈeɪʃən") << QStringLiteral("ˌkɔnvəˈseɪʃn");
    // The added secondary lands on "lek", not on the weak initial ɪ; ɹ becomes r and the final ɪ
    // becomes i.
    QTest::newRow("secondary skips a weak syllable: electricity")
        << QStringLiteral("ɪlɛktɹˈɪsɪtɪ") << QStringLiteral("ɪˌlekˈtrɪsɪti");
    QTest::newRow("secondary kept before primary: volunteer")
        << QStringLiteral("vˌɒləntˈiə") << QStringLiteral("ˌvɔlənˈtɪə");
    // Letters.
    QTest::newRow("ɹ is r, ɛ is e, final ɪ is i: very") << QStringLiteral("vˈɛɹɪ") << QStringLiteral("ˈveri");
    QTest::newRow("ɐ is ə: actor") << QStringLiteral("ˈæktɐ") << QStringLiteral("ˈæktə");
    QTest::newRow("eə is the palette's ɛə: hair") << QStringLiteral("hˈeə") << QStringLiteral("hɛə");
    QTest::newRow("length marks kept: survey") << QStringLiteral("sˈɜːveɪ") << QStringLiteral("ˈsɜːveɪ");
    QTest::newRow("tie bar removed: challenge") << QStringLiteral("t͡ʃˈælɪnd͡ʒ") << QStringLiteral("ˈtʃælɪndʒ");
    // The U+200D joiner is removed like the tie bar; the single syllable loses its stress mark.
    QTest::newRow("zero-width joiner removed: judge")
        << QStringLiteral("d\u200Dʒˈʌd\u200Dʒ") << QStringLiteral("dʒʌdʒ");
    // Vowels by position.
    QTest::newRow("ɪ before a vowel is i: appreciate")
        << QStringLiteral("ɐpɹˈiːʃɪˌeɪt") << QStringLiteral("əˈpriːʃieɪt");
    QTest::newRow("weak ɪə before a consonant is iə: convenient")
        << QStringLiteral("kənvˈiːnɪənt") << QStringLiteral("kənˈviːniənt");
    QTest::newRow("weak uː before a vowel is u: actually")
        << QStringLiteral("ˈæktʃuːəlɪ") << QStringLiteral("ˈæktʃuəli");
    QTest::newRow("weak juː before a weak syllable is jʊ: argument")
        << QStringLiteral("ˈɑːɡjuːmənt") << QStringLiteral("ˈɑːɡjʊmənt");
    // ɔː after j becomes ʊə, and ɹ becomes r.
    QTest::newRow("ɔː after j is ʊə: during") << QStringLiteral("djˈɔːɹɪŋ") << QStringLiteral("ˈdjʊərɪŋ");
    QTest::newRow("weak ʌ is ə: welcome") << QStringLiteral("wˈɛlkʌm") << QStringLiteral("ˈwelkəm");
    QTest::newRow("ʌ before a final cluster kept: adult") << QStringLiteral("ˈædʌlt") << QStringLiteral("ˈædʌlt");
    QTest::newRow("weak initial e is ɪ: escape") << QStringLiteral("ɛskˈeɪp") << QStringLiteral("ɪˈskeɪp");
    // ŋ before k becomes n here, kept as the prefix's n.
    QTest::newRow("in- keeps its n before k: include") << QStringLiteral("ɪŋklˈuːd") << QStringLiteral("ɪnˈkluːd");
    // Syllabic consonants at the end.
    QTest::newRow("syllabic l: official") << QStringLiteral("əfˈɪʃəl") << QStringLiteral("əˈfɪʃl");
    QTest::newRow("syllabic l after a stop: people") << QStringLiteral("pˈiːpəl") << QStringLiteral("ˈpiːpl");
    // Before r the syllabic-l rule does not apply, so əl stays.
    QTest::newRow("əl after r kept: natural") << QStringLiteral("nˈætʃəɹəl") << QStringLiteral("ˈnætʃərəl");
    QTest::newRow("syllabic n: garden") << QStringLiteral("ɡˈɑːdən") << QStringLiteral("ˈɡɑːdn");
    // After p the syllabic-n rule does not apply, so ən stays.
    QTest::newRow("ən after p kept: happen") << QStringLiteral("hˈæpən") << QStringLiteral("ˈhæpən");
    // Phrases.
    QTest::newRow("linking r dropped, words kept apart: in honour of")
        << QStringLiteral("ɪn ˈɒnɐɹ ɒv") << QStringLiteral("ɪn ˈɔnə ɔv");
    // Empty input gives empty output rather than an error.
    QTest::newRow("empty") << QString() << QString();
}

void TestTranscriptionSuggester::rules()
{
    QFETCH(QString, espeak);
    QFETCH(QString, expected);
    QCOMPARE(TranscriptionSuggester::fromEspeak(espeak), expected);
}

void TestTranscriptionSuggester::codes_data()
{
    QTest::addColumn<QString>("espeak");
    QTest::addColumn<QString>("codes");

    // The same forms the starter library stores.
    QTest::newRow("survey") << QStringLiteral("sˈɜːveɪ") << QStringLiteral("5s\\:veI");
    QTest::newRow("official") << QStringLiteral("əfˈɪʃəl") << QStringLiteral("E5fIFl");
    QTest::newRow("volunteer") << QStringLiteral("vˌɒləntˈiə") << QStringLiteral("7vClEn5tIE");
    QTest::newRow("outbreak") << QStringLiteral("ˈaʊtbɹeɪk") << QStringLiteral("5aJtbreIk");
    QTest::newRow("hair") << QStringLiteral("hˈeə") << QStringLiteral("hZE");
}

void TestTranscriptionSuggester::codes()
{
    QFETCH(QString, espeak);
    QFETCH(QString, codes);
    // The same conversion as fromEspeak, also filling codes; each row must give a valid
    // Suggestion.
    const TranscriptionSuggester::Suggestion s = TranscriptionSuggester::fromEspeakIpa(espeak);
    QVERIFY(s.isValid());
    QCOMPARE(s.codes, codes);
}

void TestTranscriptionSuggester::suggestsFromTheLibrary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ipa");
    QTest::addColumn<QString>("codes");

    // The expected IPA is already in the palette's notation, not in eSpeak's form.
    QTest::newRow("word") << QStringLiteral("campus") << QStringLiteral("ˈkæmpəs") << QStringLiteral("5kAmpEs");
    QTest::newRow("starter word") << QStringLiteral("destination") << QStringLiteral("ˌdestɪˈneɪʃn")
                                  << QStringLiteral("7destI5neIFn");
    // Leading and trailing spaces are trimmed, and the words come back separated by one space.
    QTest::newRow("phrase") << QStringLiteral("  apart from ") << QStringLiteral("əˈpɑːt frɔm")
                            << QStringLiteral("E5pa:t frCm");
}

void TestTranscriptionSuggester::suggestsFromTheLibrary()
{
    QFETCH(QString, text);
    QFETCH(QString, ipa);
    QFETCH(QString, codes);
    SpeechEngine engine;
    const TranscriptionSuggester::Suggestion s = TranscriptionSuggester::suggest(engine, text);
    QCOMPARE(s.error, QString());
    QCOMPARE(s.ipa, ipa);
    QCOMPARE(s.codes, codes);
}

void TestTranscriptionSuggester::emptyTextIsRefused()
{
    SpeechEngine engine;
    // Text of spaces only counts as empty; the test asks only for some non-empty error, not a
    // particular wording.
    const TranscriptionSuggester::Suggestion s = TranscriptionSuggester::suggest(engine, QStringLiteral("   "));
    QVERIFY(!s.isValid());
    QVERIFY(!s.error.isEmpty());
}

QTEST_GUILESS_MAIN(TestTranscriptionSuggester)
#include "tst_transcriptionsuggester.moc"
