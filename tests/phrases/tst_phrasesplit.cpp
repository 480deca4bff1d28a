/*
 * Checks the word splitting used for phrases. PhraseSplit::run trims the text in place, writes the
 * last word to its output string, and sets the flag when that word is in the particle list it is
 * given. PhraseSplit::verbWord returns the leading word of a phrase. The data rows pin down which
 * characters end a word, the limit of ten words, and that capitals block a particle match.
 */
#include "phrases/phrasesplit.h"

#include <QTest>

namespace {

// Every entry is lowercase and the match is by exact text, so "At" in the capitals row is not a
// particle.
const QStringList kParticles{
    QStringLiteral("about"),   QStringLiteral("above"),  QStringLiteral("across"), QStringLiteral("after"),
    QStringLiteral("against"), QStringLiteral("ahead"),  QStringLiteral("along"),  QStringLiteral("around"),
    QStringLiteral("as"),      QStringLiteral("at"),     QStringLiteral("away"),   QStringLiteral("back"),
    QStringLiteral("before"),  QStringLiteral("behind"), QStringLiteral("below"),  QStringLiteral("between"),
    QStringLiteral("beyond"),  QStringLiteral("by"),     QStringLiteral("down"),   QStringLiteral("for"),
    QStringLiteral("from"),    QStringLiteral("in"),     QStringLiteral("into"),   QStringLiteral("like"),
    QStringLiteral("of"),      QStringLiteral("off"),    QStringLiteral("on"),     QStringLiteral("out"),
    QStringLiteral("over"),    QStringLiteral("past"),   QStringLiteral("round"),  QStringLiteral("through"),
    QStringLiteral("to"),      QStringLiteral("under"),  QStringLiteral("up"),     QStringLiteral("upon"),
    QStringLiteral("with"),
};

} // namespace

class TestPhraseSplit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void particleTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("lastWord");
        QTest::addColumn<bool>("ends");

        // Columns: the text as given, the text run should leave after trimming it in place, the
        // last word it should report, and whether that word is a particle.
        QTest::newRow("look at") << "look at"
                                 << "look at"
                                 << "at" << true;
        // A trailing full stop leaves no last word at all, so the flag stays false.
        QTest::newRow("full stop at the end") << "look at."
                                              << "look at."
                                              << "" << false;
        QTest::newRow("capitals") << "Look At"
                                  << "Look At"
                                  << "At" << false;
        QTest::newRow("two spaces") << "look  at"
                                    << "look  at"
                                    << "at" << true;
        // A single word gives no last word, so a one-word phrase never ends with a particle.
        QTest::newRow("one word") << "look"
                                  << "look"
                                  << "" << false;
        QTest::newRow("surrounding spaces") << "  look after  "
                                            << "look after"
                                            << "after" << true;
        // Ten words still split: the last word is found and matched.
        QTest::newRow("ten words") << "run a b c d e f g h up"
                                   << "run a b c d e f g h up"
                                   << "up" << true;
        // One word more than the previous row and no last word is found, so nothing is matched.
        QTest::newRow("eleven words") << "run a b c d e f g h i up"
                                      << "run a b c d e f g h i up"
                                      << "" << false;
        QTest::newRow("not a particle") << "make up one's mind"
                                        << "make up one's mind"
                                        << "mind" << false;
        QTest::newRow("apostrophe word") << "keep one's eye on"
                                         << "keep one's eye on"
                                         << "on" << true;
        QTest::newRow("hyphen word") << "get-together with"
                                     << "get-together with"
                                     << "with" << true;
        // The hyphen stays inside the last word, so "after-" fails to match "after".
        QTest::newRow("hyphen ends the last word") << "look after-"
                                                   << "look after-"
                                                   << "after-" << false;
        // A digit, a tab and a Chinese character each act like a space before the last word.
        QTest::newRow("digit separates") << "look2at"
                                         << "look2at"
                                         << "at" << true;
        QTest::newRow("tab separates") << "look\tat"
                                       << "look\tat"
                                       << "at" << true;
        QTest::newRow("Chinese separates") << "看at"
                                           << "看at"
                                           << "at" << true;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << false;
    }
    void particleTest()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QFETCH(QString, lastWord);
        QFETCH(bool, ends);

        // Starting from a non-empty value shows that run overwrites the word even where the
        // expected result is empty.
        QString word = QStringLiteral("stale");
        // The flag starts false in every row, so each row tests only whether run sets it.
        bool endsWithParticle = false;
        PhraseSplit::run(text, kParticles, word, endsWithParticle);
        QCOMPARE(text, trimmed);
        QCOMPARE(word, lastWord);
        QCOMPARE(endsWithParticle, ends);
    }

    // run sets the flag but never resets it: one word gives no particle, yet a flag that was
    // already true stays true.
    void flagIsNeverCleared()
    {
        QString text = QStringLiteral("look");
        QString word;
        bool endsWithParticle = true;
        PhraseSplit::run(text, kParticles, word, endsWithParticle);
        QVERIFY(endsWithParticle);
    }

    // The particle list is a parameter: "thru" is not in kParticles but matches once a list
    // holding it is passed.
    void readsWhateverListItGets()
    {
        QString text = QStringLiteral("look thru");
        QString word;
        bool endsWithParticle = false;
        PhraseSplit::run(text, kParticles, word, endsWithParticle);
        QVERIFY(!endsWithParticle);
        // The flag is still false from the first call, so turning true here comes from the new
        // list alone.
        PhraseSplit::run(text, {QStringLiteral("thru")}, word, endsWithParticle);
        QVERIFY(endsWithParticle);
    }

    // In these rows the verb word stops after an apostrophe, hyphen or digit but keeps that
    // character, keeps capitals, and is empty when the phrase has only one word.
    void verbWord_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("verb");
        QTest::newRow("two words") << "take off"
                                   << "take";
        QTest::newRow("apostrophe ends it") << "one's own"
                                            << "one'";
        QTest::newRow("hyphen ends it") << "look-after x"
                                        << "look-";
        QTest::newRow("capitals kept") << "Take Off"
                                       << "Take";
        QTest::newRow("one word") << "take"
                                  << "";
        QTest::newRow("digit ends it") << "go2 to"
                                       << "go2";
    }
    void verbWord()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, verb);
        QCOMPARE(PhraseSplit::verbWord(phrase), verb);
    }
};

QTEST_GUILESS_MAIN(TestPhraseSplit)
#include "tst_phrasesplit.moc"
