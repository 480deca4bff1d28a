/*
 * Reads many damaged variants of each fixture and checks that the reader survives them and stays
 * consistent with itself. The data function gives each fixture row its own seed. The test function
 * feeds that seed to a Random, and for each of kMutantsPerFixture rounds mutate applies one to
 * four random edits to a fresh copy of the original. Each mutant is read as a document and as
 * plain text, written, read again and written again, and then read once more as a Latin-1 QString.
 * preview tags every failure message so the failing mutant can be recognised.
 */
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include "rtftestsupport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <array>

// Damaged copies of the real fixtures, made by a fixed random sequence: every
// one reads without a crash or a hang, reads the same through both reading
// paths, and its text survives write → read → write unchanged. The fuzz
// harness in fuzz/ does the same without bounds.
class TestRtfMutation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mutatedFixtures_data();
    void mutatedFixtures();
};

namespace {

// Number of mutants read per fixture row; the elapsed time logged at the end of each row grows
// with it.
constexpr int kMutantsPerFixture = 1000;

// splitmix64: small, fast and the same on every platform.
class Random final
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next()
    {
        // Each call advances the state by a fixed increment, so the whole output sequence depends
        // only on the seed; the following lines mix the bits of that state.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces by modulo to a value in [0, bound); a bound of zero or less yields 0, so
    // below(data.size()) stays callable on empty data.
    qsizetype below(qsizetype bound) { return bound > 0 ? qsizetype(next() % quint64(bound)) : 0; }

private:
    quint64 m_state;
};

// Pieces of RTF that reach the reader's corners.
const std::array<QByteArray, 52> kTokens = {"{",
                                            "}",
                                            "\\",
                                            "\\'",
                                            "\\'d6",
                                            "\\'ff",
                                            "\\'0",
                                            "\\*",
                                            "\\*\\x ",
                                            "\\bin",
                                            "\\bin4 ",
                                            "\\bin999999999 ",
                                            "\\bin-3 ",
                                            "\\u",
                                            "\\u-10179?",
                                            "\\u-9047?",
                                            "\\u99999999999 ",
                                            "\\u-70000?",
                                            "\\uc0 ",
                                            "\\uc5 ",
                                            "\\uc2147483647 ",
                                            "\\par ",
                                            "\\line ",
                                            "\\tab ",
                                            "\\b ",
                                            "\\b0 ",
                                            "\\f ",
                                            "\\f99 ",
                                            "\\f-2 ",
                                            "\\fs0 ",
                                            "\\fs99999 ",
                                            "\\cf255 ",
                                            "\\highlight3 ",
                                            "\\plain ",
                                            "{\\fonttbl",
                                            "{\\colortbl;",
                                            "\\fcharset134 ",
                                            "\\fcharset2 ",
                                            "\\ansicpg932 ",
                                            "\\ansicpg99999 ",
                                            "\\deff7 ",
                                            "\\cpg1251 ",
                                            "{\\*\\falt x}",
                                            "\\red300 ",
                                            ";",
                                            "\xd6",
                                            "\x95\\",
                                            "\r\n",
                                            QByteArray(1, '\0'),
                                            "{\\pict ",
                                            "{\\field{\\fldrslt ",
                                            "\\~\\-\\_"};

// Takes the data by value, so every mutant starts again from the unchanged original. It makes 1 to
// 4 edits. Each edit first picks a position in [0, size] and then one of seven cases, so inserting
// a token (cases 1 and 2) is twice as likely as any other kind.
QByteArray mutate(QByteArray data, Random &random)
{
    const int steps = 1 + int(random.below(4));
    for (int step = 0; step < steps; ++step) {
        const qsizetype at = random.below(data.size() + 1);
        switch (random.below(7)) {
        case 0: // one byte changed
            // Needed because below(0) returns 0, and indexing an empty array at 0 would be out of
            // range.
            if (!data.isEmpty())
                data[random.below(data.size())] = char(random.next());
            break;
        case 1:
        case 2: // a token inserted
            data.insert(at, kTokens[size_t(random.below(qsizetype(kTokens.size())))]);
            break;
        case 3: // a stretch removed
            // Removes 1 to 64 bytes; QByteArray::remove clips a count that runs past the end, and
            // a position equal to size removes nothing.
            data.remove(at, 1 + random.below(64));
            break;
        case 4: // a stretch repeated
            // Copies up to 256 bytes from a random start (mid clips at the end) and inserts them
            // at the chosen position, duplicating groups, control words or partial escapes.
            data.insert(at, data.mid(random.below(data.size()), 1 + random.below(256)));
            break;
        case 5: // cut short
            // When at equals the size, nothing is cut; at 0 the mutant becomes empty.
            data.truncate(at);
            break;
        default: // a number made long
            // A run of 1 to 30 nines placed after a control word's digits can make its number
            // overflow any integer type; for example, \fs24 can become \fs2999924.
            data.insert(at, QByteArray(1 + random.below(30), '9'));
            break;
        }
    }
    return data;
}

QByteArray preview(const QByteArray &data)
{
    // Keeps the first 120 bytes and percent-encodes everything except unreserved characters and
    // the listed RTF punctuation, so a failure message stays on one readable line even with NULs
    // or high bytes.
    return data.left(120).toPercentEncoding("{}\\;' ");
}

} // namespace

void TestRtfMutation::mutatedFixtures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<quint64>("seed");
    // Consecutive seeds per fixture make every row replay the same mutants on every run; the seed
    // a fixture gets depends on its position in rtfFixtureNames.
    quint64 seed = 20240611;
    for (const QString &name : rtfFixtureNames())
        QTest::newRow(qPrintable(name)) << name << seed++;
}

void TestRtfMutation::mutatedFixtures()
{
    QFETCH(QString, fixture);
    QFETCH(quint64, seed);
    const QByteArray original = readRtfTestData(fixture);
    // An empty fixture would turn every mutant into a few random bytes and make the row
    // meaningless.
    QVERIFY(!original.isEmpty());
    Random random(seed);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kMutantsPerFixture; ++i) {
        const QByteArray mutant = mutate(original, random);
        // Built before reading, so each check below can report the mutant's index and its opening
        // bytes.
        const QByteArray where = QByteArray("mutant ") + QByteArray::number(i) + ": " + preview(mutant);

        const RtfDocument document = RtfReader::read(mutant);
        // Even badly damaged input is expected to yield at least one paragraph.
        QVERIFY2(!document.paragraphs.isEmpty(), where.constData());
        const QString text = document.plainText();
        // The fast plain-text path must give exactly the text of the full document read.
        QVERIFY2(RtfReader::plainText(mutant) == text, where.constData());

        const QByteArray written = RtfWriter::write(document);
        const RtfDocument again = RtfReader::read(written);
        // Round trip: text written from the document must read back unchanged, and writing that
        // second document must reproduce the same bytes, so the writer's output is stable after
        // one pass.
        QVERIFY2(again.plainText() == text, where.constData());
        QVERIFY2(RtfWriter::write(again) == written, where.constData());

        // The same bytes as a stored string: characters, not code-page bytes.
        const QString stored = QString::fromLatin1(mutant);
        // Latin-1 maps each byte to one character, so high bytes arrive as ready characters rather
        // than code-page bytes; both QString reading paths must still agree.
        QVERIFY2(RtfReader::plainText(stored) == RtfReader::read(stored).plainText(), where.constData());
    }
    // Reports the time per row, so a slow reader is visible in the test log without failing the
    // test.
    qInfo("%d mutants of %s in %lld ms", kMutantsPerFixture, qPrintable(fixture), timer.elapsed());
}

QTEST_GUILESS_MAIN(TestRtfMutation)
#include "tst_rtfmutation.moc"
