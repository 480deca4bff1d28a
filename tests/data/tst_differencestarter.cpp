#include "testfixture.h"

#include "data/database.h"
#include "data/differencestore.h"
#include "data/library.h"
#include "data/searchservice.h"
#include "rtf/rtfreader.h"

#include <QSet>
#include <QTest>

#include <memory>

// The comparisons a new library starts with: each explanation reads as rich text, each
// expression of a name finds its entry.
class TestDifferenceStarter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyComparisonReadsAndIsIndexed();
    void formattedComparisonShowsItsLook();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    Database m_db;
};

void TestDifferenceStarter::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    QString error;
    QCOMPARE(
        Library::openOrCreate(m_db, m_folder->filePath(QStringLiteral("VQD/Lexdata.VQD")), testDatabaseKey(), &error),
        Library::Status::Created);
}

void TestDifferenceStarter::cleanupTestCase()
{
    m_db.close();
    m_folder.reset();
}

void TestDifferenceStarter::everyComparisonReadsAndIsIndexed()
{
    DifferenceStore store(m_db);
    NameListing listing;
    QVERIFY(store.list(&listing));
    std::vector<DifferenceName> entries;
    QStringList names;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        entries.push_back({listing.rowid(i), listing.name(i).toString()});
        names << entries.back().name;
    }
    QCOMPARE(names,
             (QStringList{"affect, effect", "borrow, lend", "few, a few, little, a little", "look, see, watch"}));

    SearchService search(m_db);
    for (const DifferenceName &entry : entries) {
        QString rtf;
        QVERIFY(store.explanation(entry.rowid, &rtf));
        QVERIFY(RtfReader::isRtf(rtf));
        const QString text = RtfReader::plainText(rtf);
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(entry.name));
        // Each explanation begins with its first expression.
        QVERIFY2(text.startsWith(entry.name.section(QLatin1Char(','), 0, 0)), qPrintable(text));

        QStringList keywords;
        QVERIFY(store.keywords(entry.name, &keywords));
        QCOMPARE(keywords, DifferenceSplit::run(entry.name).keywords);
        for (const QString &keyword : keywords) {
            std::vector<DifferenceMatch> found;
            QVERIFY(search.differenceSearch(keyword, &found));
            QStringList foundNames;
            for (const DifferenceMatch &match : found)
                foundNames << match.entryName;
            QVERIFY2(foundNames.contains(entry.name), qPrintable(keyword));
        }
    }
}

void TestDifferenceStarter::formattedComparisonShowsItsLook()
{
    DifferenceStore store(m_db);
    DifferenceName entry;
    QVERIFY(store.find(QStringLiteral("few, a few, little, a little"), &entry));
    QString rtf;
    QVERIFY(store.explanation(entry.rowid, &rtf));
    const RtfDocument document = RtfReader::read(rtf);
    QCOMPARE(document.plainText().split(QLatin1Char('\n')).mid(0, 11),
             (QStringList{
                 "few, a few, little, a little",
                 "一、修饰可数名词复数",
                 "few：几乎没有，表示否定。",
                 "a few：有一些，表示肯定。",
                 "Few students knew the answer, but a few of them tried.",
                 "二、修饰不可数名词",
                 "little：几乎没有，表示否定。",
                 "a little：有一点，表示肯定。",
                 "There is little milk left, but we still have a little tea.",
                 "口诀：有 a 肯定，无 a 否定；可数用 few，不可数用 little。",
                 "注意：quite a few 意为“相当多”，表示肯定；only a few 意为“只有几个”，强调少。",
             }));

    QSet<QString> families;
    bool boldRed = false;
    bool italic = false;
    bool underline = false;
    bool greenKai = false;
    for (const RtfDocument::Paragraph &paragraph : document.paragraphs) {
        for (const RtfDocument::Run &run : paragraph) {
            if (run.text.trimmed().isEmpty())
                continue;
            families.insert(run.format.family);
            boldRed |= run.format.bold && run.format.color == QColor(192, 0, 0) && run.text == QLatin1String("few");
            italic |= run.format.italic && run.format.family == QLatin1String("Arial");
            underline |= run.format.underline && run.text == QStringLiteral("注意");
            greenKai |= run.format.color == QColor(0, 128, 64) && run.format.family == QStringLiteral("楷体") &&
                        run.format.pointSize == 14.0;
        }
    }
    QCOMPARE(families, (QSet<QString>{"宋体", "楷体", "Arial"}));
    QVERIFY(boldRed);
    QVERIFY(italic);
    QVERIFY(underline);
    QVERIFY(greenKai);
}

QTEST_GUILESS_MAIN(TestDifferenceStarter)
#include "tst_differencestarter.moc"
