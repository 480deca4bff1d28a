#include "libraryfixture.h"
#include "testfixture.h"

#include "data/database.h"
#include "data/searchservice.h"

#include <QFile>
#include <QTest>

#include <memory>

using Mode = SearchPattern::Mode;
Q_DECLARE_METATYPE(SearchPattern::Mode)

namespace {

TestRow phraseA(const QString &phrase, const QString &explanation = QString())
{
    return {QStringLiteral("VerbA"), {phrase.section(QLatin1Char(' '), 0, 0), phrase, explanation}};
}

TestRow phraseB(const QString &phrase, const QString &explanation = QString())
{
    return {QStringLiteral("VerbB"), {phrase.section(QLatin1Char(' '), -1), phrase, explanation}};
}

TestRow collected(const QString &phrase, const QString &explanation = QString())
{
    return {QStringLiteral("EnPhrases"), {phrase, phrase.left(1).toUpper(), explanation}};
}

TestRow word(const QString &grade, const QString &text, const QString &unit = QStringLiteral("Unit 1"))
{
    return {grade,
            {QStringLiteral("人教版（必修）"), unit, QString(), text, QStringLiteral("0"), QStringLiteral("/ 5kat/"),
             QStringLiteral("释义")}};
}

TestRow keyword(const QString &keyword, const QVariant &entry)
{
    return {QStringLiteral("LightIndex"), {keyword, entry}};
}

} // namespace

class TestSearchService final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pattern_data();
    void pattern();
    void phraseSearch_data();
    void phraseSearch();
    void phraseRowsCarryTheirRecord();
    void vocabularySearch_data();
    void vocabularySearch();
    void vocabularyRowsCarryGradeAndRecord();
    void differenceSearch_data();
    void differenceSearch();
    void damagedTableIsReportedNotEmpty();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    QString m_path;
    Database m_db;
};

void TestSearchService::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_path = m_folder->filePath(QStringLiteral("VQD/Lexdata.VQD"));
    const QList<TestRow> rows{
        // look after: groups A and B; take part in: both groups and the collection.
        phraseA("look after", "照顾"),
        phraseA("look at", "看"),
        phraseA("take part in", "参加 A"),
        phraseA("give up", "放弃 1"),
        phraseA("give up", "放弃 2"),
        phraseB("look after", "照顾"),
        phraseB("take part in", "参加 B"),
        phraseB("put up with", "忍受"),
        collected("take part in", "参加"),
        collected("make up one's mind", "下定决心"),
        collected("say \"hi\"", "打招呼"),
        collected("100% sure", "十分确定"),
        collected("a_b test", "下划线"),
        collected("axb test", "无下划线"),
        collected("c:\\path", "反斜杠"),
        collected("你好 world", "中文"),
        collected("5*3", "星号"),
        collected("café au lait", "牛奶咖啡"),
        collected(QString(60000, QLatin1Char('q')) + QStringLiteral("end"), "很长"),
        collected("ＡＢＣ", "全角"),
        TestRow{QStringLiteral("EnPhrases"), {QVariant(), QStringLiteral("N"), QStringLiteral("无词条")}},

        word("SeniorI", "apple"),
        word("SeniorI", "banana"),
        word("SeniorI", "Apple", "Unit 2"),
        word("SeniorII", "pear"),
        word("SeniorIII", "apple"),
        word("SeniorIII", "pineapple"),
        word("SeniorII", "one's own"),
        word("SeniorII", "naïve"),
        word("SeniorIII", "NAÏVE"),
        word("SeniorIII", "50%"),
        word("SeniorIII", "5_0"),
        TestRow{QStringLiteral("SeniorII"),
                {QVariant(), QVariant(), QVariant(), "grape", QVariant(), QVariant(), QVariant()}},

        keyword("make", "make, do"),
        keyword("do", "make, do"),
        keyword("make", "make, let"),
        keyword("let", "make, let"),
        keyword("one's", "one's, ones"),
        keyword("ones", "one's, ones"),
        keyword("Make", "Make sure, ensure"),
        keyword("look", QVariant()),
        keyword("看", "看, 看见"),
        keyword("看见", "看, 看见"),
        keyword("100%", "100%, 1_0"),
        keyword("1_0", "100%, 1_0"),
        keyword("", "empty, keyword"),
    };
    QString error;
    QVERIFY2(writeTestLibrary(m_path, rows, &error), qPrintable(error));
    QVERIFY(m_db.open(m_path, testDatabaseKey()));
}

void TestSearchService::cleanupTestCase()
{
    m_db.close();
    m_folder.reset();
}

void TestSearchService::pattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "look after" << Mode::Equal << "look after";
    QTest::newRow("surrounding spaces") << "  look after \t" << Mode::Equal << "look after";
    QTest::newRow("starts with") << "look*" << Mode::StartsWith << "look";
    QTest::newRow("ends with") << "*after" << Mode::EndsWith << "after";
    QTest::newRow("contains") << "*ook a*" << Mode::Contains << "ook a";
    QTest::newRow("runs of stars") << "**look***" << Mode::Contains << "look";
    QTest::newRow("star inside is a character") << "5*3" << Mode::Equal << "5*3";
    QTest::newRow("star inside a prefix") << "5*3*" << Mode::StartsWith << "5*3";
    QTest::newRow("spaces inside the stars stay") << " * look" << Mode::EndsWith << " look";
    QTest::newRow("full-width stars") << "＊look＊" << Mode::Contains << "look";
    QTest::newRow("star alone") << "*" << Mode::Equal << "";
    QTest::newRow("stars alone") << " *** " << Mode::Equal << "";
    QTest::newRow("empty") << "" << Mode::Equal << "";
}

void TestSearchService::pattern()
{
    QFETCH(QString, typed);
    QFETCH(Mode, mode);
    QFETCH(QString, text);
    const SearchPattern pattern = SearchPattern::parse(typed);
    QCOMPARE(pattern.text, text);
    QCOMPARE(pattern.isEmpty(), text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(pattern.mode, mode);
}

void TestSearchService::phraseSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QStringList>("explanations");

    // The last table in the order A, B, collection that has matches is shown.
    QTest::newRow("in A and B: B") << "look after"
                                   << "VerbB" << QStringList{"look after"} << QStringList{"照顾"};
    QTest::newRow("in A, B and the collection: collection")
        << "take part in"
        << "EnPhrases" << QStringList{"take part in"} << QStringList{"参加"};
    QTest::newRow("in A only") << "look at"
                               << "VerbA" << QStringList{"look at"} << QStringList{"看"};
    QTest::newRow("twice in A, table order")
        << "give up"
        << "VerbA" << QStringList{"give up", "give up"} << QStringList{"放弃 1", "放弃 2"};
    QTest::newRow("case ignored") << "Look After"
                                  << "VerbB" << QStringList{"look after"} << QStringList{"照顾"};
    QTest::newRow("surrounding spaces") << "  TAKE part in  "
                                        << "EnPhrases" << QStringList{"take part in"} << QStringList{"参加"};
    QTest::newRow("whole field only") << "look"
                                      << "" << QStringList{} << QStringList{};
    QTest::newRow("empty box") << ""
                               << "" << QStringList{} << QStringList{};
    QTest::newRow("spaces only") << "   "
                                 << "" << QStringList{} << QStringList{};
    QTest::newRow("apostrophe") << "Make up one's mind"
                                << "EnPhrases" << QStringList{"make up one's mind"} << QStringList{"下定决心"};
    QTest::newRow("lone apostrophe") << "'"
                                     << "" << QStringList{} << QStringList{};
    QTest::newRow("quotes") << "say \"HI\""
                            << "EnPhrases" << QStringList{"say \"hi\""} << QStringList{"打招呼"};
    QTest::newRow("percent is a character") << "100% SURE"
                                            << "EnPhrases" << QStringList{"100% sure"} << QStringList{"十分确定"};
    QTest::newRow("percent alone finds nothing") << "%"
                                                 << "" << QStringList{} << QStringList{};
    QTest::newRow("underscore is a character") << "a_b test"
                                               << "EnPhrases" << QStringList{"a_b test"} << QStringList{"下划线"};
    QTest::newRow("backslash") << "C:\\PATH"
                               << "EnPhrases" << QStringList{"c:\\path"} << QStringList{"反斜杠"};
    QTest::newRow("Chinese") << "你好 WORLD"
                             << "EnPhrases" << QStringList{"你好 world"} << QStringList{"中文"};
    QTest::newRow("accented capitals") << "CAFÉ AU LAIT"
                                       << "EnPhrases" << QStringList{"café au lait"} << QStringList{"牛奶咖啡"};
    QTest::newRow("full-width letters") << "ａｂｃ"
                                        << "EnPhrases" << QStringList{"ＡＢＣ"} << QStringList{"全角"};
    QTest::newRow("star inside is a character") << "5*3"
                                                << "EnPhrases" << QStringList{"5*3"} << QStringList{"星号"};

    // Wildcards: the same table rule.
    QTest::newRow("starts with") << "LOOK*"
                                 << "VerbB" << QStringList{"look after"} << QStringList{"照顾"};
    QTest::newRow("starts with, only in A") << "look a*"
                                            << "VerbB" << QStringList{"look after"} << QStringList{"照顾"};
    QTest::newRow("starts with, A only") << "give*"
                                         << "VerbA" << QStringList{"give up", "give up"}
                                         << QStringList{"放弃 1", "放弃 2"};
    QTest::newRow("ends with") << "*UP"
                               << "VerbA" << QStringList{"give up", "give up"} << QStringList{"放弃 1", "放弃 2"};
    QTest::newRow("ends with, several tables") << "*in"
                                               << "EnPhrases" << QStringList{"take part in"} << QStringList{"参加"};
    QTest::newRow("contains") << "*ART*"
                              << "EnPhrases" << QStringList{"take part in"} << QStringList{"参加"};
    QTest::newRow("contains, literal percent") << "*0% s*"
                                               << "EnPhrases" << QStringList{"100% sure"} << QStringList{"十分确定"};
    QTest::newRow("percent is no wildcard") << "*%*"
                                            << "EnPhrases" << QStringList{"100% sure"} << QStringList{"十分确定"};
    QTest::newRow("underscore is no wildcard") << "*_b*"
                                               << "EnPhrases" << QStringList{"a_b test"} << QStringList{"下划线"};
    QTest::newRow("underscore prefix") << "a_*"
                                       << "EnPhrases" << QStringList{"a_b test"} << QStringList{"下划线"};
    QTest::newRow("backslash suffix") << "*\\Path"
                                      << "EnPhrases" << QStringList{"c:\\path"} << QStringList{"反斜杠"};
    QTest::newRow("apostrophe inside") << "*one's*"
                                       << "EnPhrases" << QStringList{"make up one's mind"} << QStringList{"下定决心"};
    QTest::newRow("Chinese prefix") << "你好*"
                                    << "EnPhrases" << QStringList{"你好 world"} << QStringList{"中文"};
    QTest::newRow("accented, contains") << "*FÉ A*"
                                        << "EnPhrases" << QStringList{"café au lait"} << QStringList{"牛奶咖啡"};
    QTest::newRow("accented, prefix") << "CAFÉ*"
                                      << "EnPhrases" << QStringList{"café au lait"} << QStringList{"牛奶咖啡"};
    QTest::newRow("star inside a contains") << "*5*3*"
                                            << "EnPhrases" << QStringList{"5*3"} << QStringList{"星号"};
    // Texts beyond what the engine's LIKE takes.
    const QString longText(60000, QLatin1Char('Q'));
    QTest::newRow("very long, contains") << QLatin1Char('*') + longText + QLatin1Char('*') << "EnPhrases"
                                         << QStringList{longText.toLower() + QStringLiteral("end")}
                                         << QStringList{"很长"};
    QTest::newRow("very long, ends with")
        << QLatin1Char('*') + longText + QStringLiteral("END") << "EnPhrases"
        << QStringList{longText.toLower() + QStringLiteral("end")} << QStringList{"很长"};
    QTest::newRow("very long, no match") << QLatin1Char('*') + longText + QStringLiteral("x*") << "" << QStringList{}
                                         << QStringList{};
    QTest::newRow("no match") << "*zzz*"
                              << "" << QStringList{} << QStringList{};
    QTest::newRow("star alone") << "*"
                                << "" << QStringList{} << QStringList{};
}

void TestSearchService::phraseSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, table);
    QFETCH(QStringList, phrases);
    QFETCH(QStringList, explanations);
    SearchService search(m_db);
    PhraseSearchResult result;
    QVERIFY2(search.phraseSearch(typed, &result), qPrintable(search.lastError()));
    QCOMPARE(result.table, table);
    QStringList foundPhrases;
    QStringList foundExplanations;
    for (const PhraseMatch &row : result.rows) {
        foundPhrases << row.phrase;
        foundExplanations << row.explanation;
    }
    QCOMPARE(foundPhrases, phrases);
    QCOMPARE(foundExplanations, explanations);
}

void TestSearchService::phraseRowsCarryTheirRecord()
{
    SearchService search(m_db);
    PhraseSearchResult result;
    QVERIFY(search.phraseSearch(QStringLiteral("give up"), &result));
    QCOMPARE(result.rows.size(), size_t(2));
    for (const PhraseMatch &row : result.rows) {
        QCOMPARE(row.className, QStringLiteral("give"));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT Verb1_Explain FROM VerbA WHERE rowid = ?"), {row.rowid}).toString(),
                 row.explanation);
    }
    QVERIFY(result.rows.at(0).rowid < result.rows.at(1).rowid);
}

void TestSearchService::vocabularySearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found"); // grade name, number, word

    QTest::newRow("two grades, each numbered from 1")
        << "apple" << QStringList{"高一 1 apple", "高一 2 Apple", "高三 1 apple"};
    QTest::newRow("case ignored") << "APPLE" << QStringList{"高一 1 apple", "高一 2 Apple", "高三 1 apple"};
    QTest::newRow("surrounding spaces") << " pear  " << QStringList{"高二 1 pear"};
    QTest::newRow("whole field only") << "app" << QStringList{};
    QTest::newRow("empty box") << "" << QStringList{};
    QTest::newRow("apostrophe") << "ONE'S OWN" << QStringList{"高二 1 one's own"};
    QTest::newRow("accented capitals") << "Naïve" << QStringList{"高二 1 naïve", "高三 1 NAÏVE"};
    QTest::newRow("Null fields") << "grape" << QStringList{"高二 1 grape"};
    QTest::newRow("percent is a character") << "50%" << QStringList{"高三 1 50%"};
    QTest::newRow("underscore is a character") << "5_0" << QStringList{"高三 1 5_0"};

    QTest::newRow("starts with") << "app*" << QStringList{"高一 1 apple", "高一 2 Apple", "高三 1 apple"};
    QTest::newRow("ends with") << "*APPLE"
                               << QStringList{"高一 1 apple", "高一 2 Apple", "高三 1 apple", "高三 2 pineapple"};
    QTest::newRow("contains") << "*an*" << QStringList{"高一 1 banana"};
    QTest::newRow("contains, literal percent") << "*0%*" << QStringList{"高三 1 50%"};
    QTest::newRow("underscore is no wildcard") << "*_*" << QStringList{"高三 1 5_0"};
    QTest::newRow("percent is no wildcard") << "5%*" << QStringList{};
    QTest::newRow("accented, ends with") << "*ÏVE" << QStringList{"高二 1 naïve", "高三 1 NAÏVE"};
    QTest::newRow("no match") << "*zzz*" << QStringList{};
}

void TestSearchService::vocabularySearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    SearchService search(m_db);
    std::vector<VocabularyMatch> rows;
    QVERIFY2(search.vocabularySearch(typed, &rows), qPrintable(search.lastError()));
    QStringList actual;
    for (const VocabularyMatch &row : rows)
        actual << QStringLiteral("%1 %2 %3").arg(row.gradeName).arg(row.number).arg(row.word);
    QCOMPARE(actual, found);
}

void TestSearchService::vocabularyRowsCarryGradeAndRecord()
{
    SearchService search(m_db);
    std::vector<VocabularyMatch> rows;
    QVERIFY(search.vocabularySearch(QStringLiteral("apple"), &rows));
    QCOMPARE(rows.size(), size_t(3));
    for (const VocabularyMatch &row : rows) {
        QCOMPARE(SearchService::gradeName(row.gradeTable), row.gradeName);
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT Vo_Word FROM %1 WHERE rowid = ?").arg(row.gradeTable), {row.rowid})
                     .toString(),
                 row.word);
        QCOMPARE(row.edition, QStringLiteral("人教版（必修）"));
        QCOMPARE(row.sound, QStringLiteral("/ 5kat/"));
        QCOMPARE(row.meaning, QStringLiteral("释义"));
        QCOMPARE(row.level, QStringLiteral("0"));
    }
    QCOMPARE(rows.at(1).unit, QStringLiteral("Unit 2"));
    QCOMPARE(rows.at(2).gradeTable, QStringLiteral("SeniorIII"));

    QVERIFY(search.vocabularySearch(QStringLiteral("grape"), &rows));
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.front().edition, QString());
    QCOMPARE(rows.front().signal, QString());
    QCOMPARE(rows.front().meaning, QString());
}

void TestSearchService::differenceSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("a keyword of several entries")
        << "make" << QStringList{"make, do", "make, let", "Make sure, ensure"};
    QTest::newRow("case ignored") << "LET" << QStringList{"make, let"};
    QTest::newRow("surrounding spaces") << "  do " << QStringList{"make, do"};
    QTest::newRow("apostrophe") << "one's" << QStringList{"one's, ones"};
    QTest::newRow("Chinese") << "看见" << QStringList{"看, 看见"};
    QTest::newRow("percent is a character") << "100%" << QStringList{"100%, 1_0"};
    QTest::newRow("not a keyword") << "make, do" << QStringList{};
    QTest::newRow("a keyword row without its entry") << "look" << QStringList{};
    QTest::newRow("empty box, even with an empty keyword") << "" << QStringList{};
    QTest::newRow("spaces only") << "  " << QStringList{};

    QTest::newRow("starts with") << "ma*" << QStringList{"make, do", "make, let", "Make sure, ensure"};
    QTest::newRow("ends with: once per keyword row")
        << "*e" << QStringList{"make, do", "make, let", "Make sure, ensure"};
    QTest::newRow("contains") << "*NE*" << QStringList{"one's, ones", "one's, ones"};
    QTest::newRow("underscore is no wildcard") << "*_*" << QStringList{"100%, 1_0"};
    QTest::newRow("no match") << "*zzz*" << QStringList{};
}

void TestSearchService::differenceSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    SearchService search(m_db);
    std::vector<DifferenceMatch> rows;
    QVERIFY2(search.differenceSearch(typed, &rows), qPrintable(search.lastError()));
    QStringList actual;
    for (const DifferenceMatch &row : rows)
        actual << row.entryName;
    QCOMPARE(actual, entries);
    if (!rows.empty())
        QCOMPARE(SearchService::foundText(int(rows.size())), QStringLiteral("找到相关记录：%1").arg(rows.size()));
}

void TestSearchService::damagedTableIsReportedNotEmpty()
{
    // A copy of the library that lost a table: the search fails with a reason, it does not
    // report "nothing found".
    const QString copy = m_folder->filePath(QStringLiteral("damaged.VQD"));
    QVERIFY(QFile::copy(m_path, copy));
    Database db;
    QVERIFY(db.open(copy, testDatabaseKey()));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE SeniorII")));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE VerbB")));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE LightIndex")));
    SearchService search(db);
    std::vector<VocabularyMatch> words;
    QVERIFY(!search.vocabularySearch(QStringLiteral("apple"), &words));
    QVERIFY(words.empty());
    QVERIFY2(search.lastError().contains(QStringLiteral("数据库出错")), qPrintable(search.lastError()));
    PhraseSearchResult phrases;
    QVERIFY(!search.phraseSearch(QStringLiteral("look after"), &phrases));
    QVERIFY(phrases.rows.empty());
    std::vector<DifferenceMatch> keywords;
    QVERIFY(!search.differenceSearch(QStringLiteral("make"), &keywords));
    QVERIFY(!search.lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TestSearchService)
#include "tst_searchservice.moc"
