#include "libraryfixture.h"
#include "testfixture.h"

#include "data/database.h"
#include "data/differencestore.h"
#include "data/searchservice.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

using Outcome = DifferenceStore::Outcome;
using Problem = DifferenceSplit::Problem;

namespace {

// One LightIndex row as (keyword, entry name).
using KeywordRow = QPair<QString, QString>;

QString rtf(const QString &text)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "\\f0\\fs24 %1\\par}")
        .arg(text);
}

} // namespace

class TestDifferenceStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listIsSortedWithoutRegardToCase();
    void listOrderIsTheSortOrder_data();
    void listOrderIsTheSortOrder();
    void insertionIndexKeepsTheOrder_data();
    void insertionIndexKeepsTheOrder();
    void explanationOfOneEntry();
    void findPrefersTheExactName();

    void addWritesEntryAndKeywords();
    void oddNamesAreStoredAndFoundExactly_data();
    void oddNamesAreStoredAndFoundExactly();
    void addRefusesAnInvalidName_data();
    void addRefusesAnInvalidName();
    void namesAreUniqueWithoutRegardToCase_data();
    void namesAreUniqueWithoutRegardToCase();

    void renameRewritesTheKeywords();
    void reExplainKeepsTheKeywords();
    void renameMayChangeCaseOnly();
    void renameRefusesAnotherEntrysName();
    void renameOfAVanishedEntryChangesNothing_data();
    void renameOfAVanishedEntryChangesNothing();

    void removeTakesEntryAndKeywords();
    void entriesOfOneExactNameKeepTheirSharedKeywords();

    void failedWriteInTheMiddleLeavesNothingHalfDone_data();
    void failedWriteInTheMiddleLeavesNothingHalfDone();
    void lockedLibraryIsReportedAndUnchanged();

private:
    QList<KeywordRow> keywordRows();
    QStringList entryNames();
    qint64 rowidOf(const QString &name);

    std::unique_ptr<TempAppFolder> m_folder;
    QString m_path;
    Database m_db;
};

void TestDifferenceStore::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_path = m_folder->filePath(QStringLiteral("VQD/Lexdata.VQD"));
    QString error;
    QVERIFY2(writeTestLibrary(m_path,
                              {
                                  {"LightTell", {"look, see, watch", rtf("look")}},
                                  {"LightTell", {"affect, effect", rtf("affect")}},
                                  {"LightTell", {"borrow, lend", QVariant()}},
                                  {"LightIndex", {"look", "look, see, watch"}},
                                  {"LightIndex", {"see", "look, see, watch"}},
                                  {"LightIndex", {"watch", "look, see, watch"}},
                                  {"LightIndex", {"affect", "affect, effect"}},
                                  {"LightIndex", {"effect", "affect, effect"}},
                                  {"LightIndex", {"borrow", "borrow, lend"}},
                                  {"LightIndex", {"lend", "borrow, lend"}},
                              },
                              &error),
             qPrintable(error));
    QVERIFY(m_db.open(m_path, testDatabaseKey()));
}

void TestDifferenceStore::cleanup()
{
    m_db.close();
    m_folder.reset();
}

QList<KeywordRow> TestDifferenceStore::keywordRows()
{
    QList<KeywordRow> rows;
    Statement query(m_db, QStringLiteral("SELECT Index_Keywords, Index_Items FROM LightIndex ORDER BY rowid"));
    while (query.step())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

QStringList TestDifferenceStore::entryNames()
{
    QStringList names;
    Statement query(m_db, QStringLiteral("SELECT Light_Items FROM LightTell ORDER BY rowid"));
    while (query.step())
        names << query.value(0).toString();
    return names;
}

qint64 TestDifferenceStore::rowidOf(const QString &name)
{
    return m_db.scalar(QStringLiteral("SELECT rowid FROM LightTell WHERE Light_Items = ?"), {name}).toLongLong();
}

void TestDifferenceStore::listIsSortedWithoutRegardToCase()
{
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO LightTell (Light_Items) VALUES ('Accept, except'), (NULL), "
                                     "('ábc, abd'), ('看, 看见'), ('accept, agree'), ('')")));
    DifferenceStore store(m_db);
    NameListing rows;
    QVERIFY2(store.list(&rows), qPrintable(store.lastError()));
    QStringList names;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        names << rows.name(i).toString();
        QCOMPARE(rows.rowid(i), rowidOf(names.last()));
    }
    // A record without a name is not listed; an empty name is.
    QCOMPARE(names, (QStringList{"", "accept, agree", "Accept, except", "affect, effect", "borrow, lend",
                                 "look, see, watch", "ábc, abd", "看, 看见"}));
}

void TestDifferenceStore::listOrderIsTheSortOrder_data()
{
    QTest::addColumn<QStringList>("names"); // in record order
    QTest::addColumn<bool>("indexed");
    const QList<QPair<const char *, QStringList>> sets{
        {"plain ASCII", {"borrow, lend", "Affect, effect", "accept, except", "zero, nil", "Zeal, zest"}},
        // The index keeps names equal but for case in record order; the list puts upper case first.
        {"case alone, lower case recorded first", {"apple, pear", "Apple, pear", "APPLE, PEAR", "apple, Pear"}},
        {"one name twice", {"same, name", "other, one", "same, name"}},
        {"digits and punctuation", {"10 apples, 9 pears", "2 cats, 3 dogs", "a-b, a b", "a_b, a.b", "[x], {y}"}},
        // The engine folds A-Z only; the list folds every letter.
        {"letters beyond ASCII", {"éclair, x", "Éclat, y", "eclipse, z", "Ωmega, x", "ωmicron, y", "ábc, abd"}},
        {"full-width letters", {"Ａbc, x", "ａbd, y", "abe, z"}},
        {"Chinese", {"看, 看见", "听, 听见", "look, 看", "说, speak", "说，讲"}},
        // UTF-16 puts a character beyond the BMP before U+FF5E, UTF-8 after it.
        {"beyond the BMP", {"𝑥, y", "\uFF5E, x", "z, 𝑦"}},
    };
    for (const auto &[name, names] : sets) {
        QTest::addRow("%s", name) << names << true;
        QTest::addRow("%s, no name index", name) << names << false;
    }
}

void TestDifferenceStore::listOrderIsTheSortOrder()
{
    QFETCH(QStringList, names);
    QFETCH(bool, indexed);
    QVERIFY(m_db.exec(QStringLiteral("DELETE FROM LightTell")));
    if (!indexed)
        QVERIFY(m_db.exec(QStringLiteral("DROP INDEX ix_LightTell_Light_Items")));
    QList<qint64> records;
    for (const QString &name : names) {
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO LightTell (Light_Items) VALUES (?)"), {name}));
        records << m_db.lastInsertRowId();
    }
    // What the list shows: the names in record order, sorted stably by the list's order.
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return DifferenceStore::lessThan(names[a], names[b]); });
    DifferenceStore store(m_db);
    NameListing rows;
    QVERIFY2(store.list(&rows), qPrintable(store.lastError()));
    QCOMPARE(rows.size(), names.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.name(i).toString(), names[order[i]]);
        QCOMPARE(rows.rowid(i), records[order[i]]);
    }
}

void TestDifferenceStore::insertionIndexKeepsTheOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "Able, capable" << 0;
    QTest::newRow("between, upper case") << "BORROW, lend, loan" << 2;
    QTest::newRow("between, lower case") << "come, go" << 2;
    QTest::newRow("before its lower-case twin") << "Look, see, watch" << 2;
    QTest::newRow("after the name it begins with") << "look, see, watch, stare" << 3;
    QTest::newRow("last") << "看, 看见" << 3;
}

void TestDifferenceStore::insertionIndexKeepsTheOrder()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QStringList list{"affect, effect", "borrow, lend", "look, see, watch"};
    QCOMPARE(DifferenceStore::insertionIndex(list, name), qsizetype(index));
    list.insert(index, name);
    QVERIFY(std::is_sorted(list.begin(), list.end(), DifferenceStore::lessThan));
}

void TestDifferenceStore::explanationOfOneEntry()
{
    DifferenceStore store(m_db);
    QString text;
    QVERIFY(store.explanation(rowidOf(QStringLiteral("affect, effect")), &text));
    QCOMPARE(text, rtf(QStringLiteral("affect")));
    text = QStringLiteral("left over");
    QVERIFY(store.explanation(rowidOf(QStringLiteral("borrow, lend")), &text)); // Null
    QCOMPARE(text, QString());
    QVERIFY(!store.explanation(9999, &text)); // gone: no error
    QVERIFY(store.lastError().isEmpty());
}

void TestDifferenceStore::findPrefersTheExactName()
{
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO LightTell (Light_Items) VALUES ('LOOK, SEE, WATCH')")));
    DifferenceStore store(m_db);
    DifferenceName entry;
    QVERIFY(store.find(QStringLiteral("LOOK, SEE, WATCH"), &entry));
    QCOMPARE(entry.rowid, rowidOf(QStringLiteral("LOOK, SEE, WATCH")));
    QVERIFY(store.find(QStringLiteral("Look, See, Watch"), &entry)); // no exact twin: the first without case
    QCOMPARE(entry.name, QStringLiteral("look, see, watch"));
    QVERIFY(!store.find(QStringLiteral("look"), &entry));
    QVERIFY(store.lastError().isEmpty());
}

void TestDifferenceStore::addWritesEntryAndKeywords()
{
    const QVariant totalBefore = m_db.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt"));
    const QVariant timeBefore = m_db.scalar(QStringLiteral("SELECT UpDataTime FROM UpData"));
    DifferenceStore store(m_db);
    DifferenceName added;
    QCOMPARE(store.add(QStringLiteral("  make ,do，have  "), rtf(QStringLiteral("make")), &added), Outcome::Saved);
    QCOMPARE(added.name, QStringLiteral("make ,do，have"));
    QCOMPARE(added.rowid, rowidOf(added.name));
    QString text;
    QVERIFY(store.explanation(added.rowid, &text));
    QCOMPARE(text, rtf(QStringLiteral("make")));
    const QList<KeywordRow> rows = keywordRows();
    QCOMPARE(rows.size(), 7 + 3);
    QCOMPARE(rows.mid(7),
             (QList<KeywordRow>{{"make", "make ,do，have"}, {"do", "make ,do，have"}, {"have", "make ,do，have"}}));

    // The search finds the new entry from each of its expressions.
    SearchService search(m_db);
    std::vector<DifferenceMatch> found;
    QVERIFY(search.differenceSearch(QStringLiteral("HAVE"), &found));
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found.front().entryName, added.name);

    // Comparisons leave the bookkeeping of word saves alone.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt")), totalBefore);
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT UpDataTime FROM UpData")), timeBefore);
}

void TestDifferenceStore::oddNamesAreStoredAndFoundExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("apostrophes") << "make up one's mind, decide" << QStringList{"make up one's mind", "decide"}
                                 << "it's";
    QTest::newRow("quotes and SQL") << "\"say\", x'); DROP TABLE LightTell;--"
                                    << QStringList{"\"say\"", "x'); DROP TABLE LightTell;--"} << "'\"";
    QTest::newRow("Chinese, full-width comma")
        << "看，看见，观看" << QStringList{"看", "看见", "观看"} << "{\\rtf1 \\'bf\\'b4}";
    QTest::newRow("percent, underscore, backslash")
        << "100%, a_b, c:\\d" << QStringList{"100%", "a_b", "c:\\d"} << "\\\\";
    const QString longWord(4000, QLatin1Char('x'));
    QTest::newRow("very long") << longWord + QStringLiteral(", ") + longWord + QLatin1Char('y')
                               << QStringList{longWord, longWord + QLatin1Char('y')} << QString(1 << 20, QChar(0x4E2D));
}

void TestDifferenceStore::oddNamesAreStoredAndFoundExactly()
{
    QFETCH(QString, name);
    QFETCH(QStringList, keywords);
    QFETCH(QString, explanation);
    DifferenceStore store(m_db);
    DifferenceName added;
    QCOMPARE(store.add(name, explanation, &added), Outcome::Saved);
    QCOMPARE(added.name, name);

    // Read back through a new connection: what was written to the file.
    m_db.close();
    QVERIFY(m_db.open(m_path, testDatabaseKey()));
    DifferenceName found;
    QVERIFY(store.find(name, &found));
    QCOMPARE(found.rowid, added.rowid);
    QCOMPARE(found.name, name);
    QString text;
    QVERIFY(store.explanation(found.rowid, &text));
    QCOMPARE(text, explanation);
    QStringList stored;
    QVERIFY(store.keywords(name, &stored));
    QCOMPARE(stored, keywords);
    NameListing rows;
    QVERIFY(store.list(&rows));
    QCOMPARE(rows.size(), qsizetype(4));

    for (const QString &keyword : keywords) {
        SearchService search(m_db);
        std::vector<DifferenceMatch> matches;
        QVERIFY(search.differenceSearch(keyword, &matches));
        QCOMPARE(matches.size(), size_t(1));
        QCOMPARE(matches.front().entryName, name);
    }

    QCOMPARE(store.change(found.rowid, name, name + QStringLiteral(", more"), explanation), Outcome::Saved);
    QVERIFY(store.keywords(name + QStringLiteral(", more"), &stored));
    QCOMPARE(stored, keywords + QStringList{"more"});
    QCOMPARE(store.remove(found.rowid), Outcome::Saved);
    QCOMPARE(entryNames().size(), 3);
    QCOMPARE(keywordRows().size(), 7);
}

void TestDifferenceStore::addRefusesAnInvalidName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Problem>("problem");
    QTest::newRow("empty") << "  " << Problem::EmptyName;
    QTest::newRow("one expression") << "make" << Problem::TooFewExpressions;
    QTest::newRow("one expression and a comma") << "make，" << Problem::TooFewExpressions;
    QTest::newRow("eleven expressions") << "a,b,c,d,e,f,g,h,i,j,k" << Problem::TooManyExpressions;
}

void TestDifferenceStore::addRefusesAnInvalidName()
{
    QFETCH(QString, name);
    QFETCH(Problem, problem);
    DifferenceStore store(m_db);
    QCOMPARE(store.add(name, rtf(QStringLiteral("x"))), Outcome::Invalid);
    QCOMPARE(store.lastProblem(), problem);
    QCOMPARE(entryNames().size(), 3);
    QCOMPARE(keywordRows().size(), 7);

    const qint64 rowid = rowidOf(QStringLiteral("borrow, lend"));
    QCOMPARE(store.change(rowid, QStringLiteral("borrow, lend"), name, QString()), Outcome::Invalid);
    QCOMPARE(store.lastProblem(), problem);
    QCOMPARE(entryNames().at(2), QStringLiteral("borrow, lend"));
    QCOMPARE(keywordRows().size(), 7);
}

void TestDifferenceStore::namesAreUniqueWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("name");
    QTest::newRow("same") << ""
                          << "affect, effect";
    QTest::newRow("other case") << ""
                                << "Affect, EFFECT";
    QTest::newRow("surrounding spaces") << ""
                                        << "  AFFECT, effect ";
    QTest::newRow("accented capitals") << "café, tea"
                                       << "CAFÉ, TEA";
    QTest::newRow("full-width letters") << "ｍａｋｅ, do"
                                        << "ＭＡＫＥ, DO";
}

void TestDifferenceStore::namesAreUniqueWithoutRegardToCase()
{
    QFETCH(QString, existing);
    QFETCH(QString, name);
    DifferenceStore store(m_db);
    if (!existing.isEmpty())
        QCOMPARE(store.add(existing, QString()), Outcome::Saved);
    const QStringList names = entryNames();
    const QList<KeywordRow> keywords = keywordRows();

    QCOMPARE(store.add(name, rtf(QStringLiteral("new"))), Outcome::Duplicate);
    QCOMPARE(entryNames(), names);
    QCOMPARE(keywordRows(), keywords);

    // Renaming another entry to that name is refused the same way.
    const qint64 rowid = rowidOf(QStringLiteral("borrow, lend"));
    QCOMPARE(store.change(rowid, QStringLiteral("borrow, lend"), name, QString()), Outcome::Duplicate);
    QCOMPARE(entryNames(), names);
    QCOMPARE(keywordRows(), keywords);
}

void TestDifferenceStore::renameRewritesTheKeywords()
{
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("look, see, watch"));
    DifferenceName changed;
    QCOMPARE(store.change(rowid, QStringLiteral("look, see, watch"), QStringLiteral(" look， glance "),
                          rtf(QStringLiteral("new")), &changed),
             Outcome::Saved);
    QCOMPARE(changed.rowid, rowid);
    QCOMPARE(changed.name, QStringLiteral("look， glance"));
    QCOMPARE(entryNames(), (QStringList{"look， glance", "affect, effect", "borrow, lend"}));
    QString text;
    QVERIFY(store.explanation(rowid, &text));
    QCOMPARE(text, rtf(QStringLiteral("new")));
    QCOMPARE(keywordRows(), (QList<KeywordRow>{{"affect", "affect, effect"},
                                               {"effect", "affect, effect"},
                                               {"borrow", "borrow, lend"},
                                               {"lend", "borrow, lend"},
                                               {"look", "look， glance"},
                                               {"glance", "look， glance"}}));
}

void TestDifferenceStore::reExplainKeepsTheKeywords()
{
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    QCOMPARE(store.change(rowid, QStringLiteral("affect, effect"), QStringLiteral("affect, effect"),
                          rtf(QStringLiteral("better"))),
             Outcome::Saved);
    QString text;
    QVERIFY(store.explanation(rowid, &text));
    QCOMPARE(text, rtf(QStringLiteral("better")));
    QStringList keywords;
    QVERIFY(store.keywords(QStringLiteral("affect, effect"), &keywords));
    QCOMPARE(keywords, (QStringList{"affect", "effect"}));
    QCOMPARE(keywordRows().size(), 7);
}

void TestDifferenceStore::renameMayChangeCaseOnly()
{
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    QCOMPARE(store.change(rowid, QStringLiteral("affect, effect"), QStringLiteral("Affect, Effect"), QString()),
             Outcome::Saved);
    QCOMPARE(entryNames().at(1), QStringLiteral("Affect, Effect"));
    QStringList keywords;
    QVERIFY(store.keywords(QStringLiteral("Affect, Effect"), &keywords));
    QCOMPARE(keywords, (QStringList{"Affect", "Effect"}));
    QVERIFY(store.keywords(QStringLiteral("affect, effect"), &keywords));
    QVERIFY(keywords.isEmpty());
}

void TestDifferenceStore::renameRefusesAnotherEntrysName()
{
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    QCOMPARE(store.change(rowid, QStringLiteral("affect, effect"), QStringLiteral("BORROW, LEND"), QString()),
             Outcome::Duplicate);
    QCOMPARE(entryNames(), (QStringList{"look, see, watch", "affect, effect", "borrow, lend"}));
    QCOMPARE(keywordRows().size(), 7);
}

void TestDifferenceStore::renameOfAVanishedEntryChangesNothing_data()
{
    QTest::addColumn<QString>("underneath");
    QTest::newRow("deleted") << "DELETE FROM LightTell WHERE Light_Items = 'affect, effect'";
    QTest::newRow("renamed")
        << "UPDATE LightTell SET Light_Items = 'affect, impact' WHERE Light_Items = 'affect, effect'";
}

void TestDifferenceStore::renameOfAVanishedEntryChangesNothing()
{
    QFETCH(QString, underneath);
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    // Another program (or an older copy of the list) changed the entry meanwhile.
    {
        Database other;
        QVERIFY(other.open(m_path, testDatabaseKey()));
        QVERIFY(other.exec(underneath));
    }
    const QStringList names = entryNames();
    const QList<KeywordRow> keywords = keywordRows();

    DifferenceStore store(m_db);
    QCOMPARE(store.change(rowid, QStringLiteral("affect, effect"), QStringLiteral("affect, effect, influence"),
                          rtf(QStringLiteral("x"))),
             Outcome::Missing);
    QCOMPARE(entryNames(), names);
    QCOMPARE(keywordRows(), keywords);
    QCOMPARE(store.remove(9999), Outcome::Missing);
}

void TestDifferenceStore::removeTakesEntryAndKeywords()
{
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("look, see, watch"));
    QCOMPARE(store.remove(rowid), Outcome::Saved);
    QCOMPARE(entryNames(), (QStringList{"affect, effect", "borrow, lend"}));
    QCOMPARE(keywordRows(), (QList<KeywordRow>{{"affect", "affect, effect"},
                                               {"effect", "affect, effect"},
                                               {"borrow", "borrow, lend"},
                                               {"lend", "borrow, lend"}}));
    QCOMPARE(store.remove(rowid), Outcome::Missing);

    // The last entries go too, leaving both tables empty.
    QCOMPARE(store.remove(rowidOf(QStringLiteral("affect, effect"))), Outcome::Saved);
    QCOMPARE(store.remove(rowidOf(QStringLiteral("borrow, lend"))), Outcome::Saved);
    NameListing rows;
    QVERIFY(store.list(&rows));
    QVERIFY(rows.isEmpty());
    QVERIFY(keywordRows().isEmpty());
}

void TestDifferenceStore::entriesOfOneExactNameKeepTheirSharedKeywords()
{
    // A library from elsewhere may hold two entries of exactly one name.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO LightTell (Light_Items) VALUES ('affect, effect')")));
    const qint64 second = m_db.lastInsertRowId();
    const qint64 first = rowidOf(QStringLiteral("affect, effect"));
    QVERIFY(first != second);
    DifferenceStore store(m_db);
    QCOMPARE(store.remove(first), Outcome::Saved);
    QStringList keywords;
    QVERIFY(store.keywords(QStringLiteral("affect, effect"), &keywords));
    QCOMPARE(keywords, (QStringList{"affect", "effect"}));
    QCOMPARE(store.remove(second), Outcome::Saved);
    QVERIFY(store.keywords(QStringLiteral("affect, effect"), &keywords));
    QVERIFY(keywords.isEmpty());
}

void TestDifferenceStore::failedWriteInTheMiddleLeavesNothingHalfDone_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("operation");
    // Each trigger fails a later statement of the write, after earlier ones succeeded.
    QTest::newRow("add: second keyword row")
        << "CREATE TRIGGER fail BEFORE INSERT ON LightIndex WHEN NEW.Index_Keywords = 'boom' "
           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"
        << "add";
    QTest::newRow("rename: new keyword rows")
        << "CREATE TRIGGER fail BEFORE INSERT ON LightIndex WHEN NEW.Index_Keywords = 'boom' "
           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"
        << "rename";
    QTest::newRow("rename: removing the old keywords")
        << "CREATE TRIGGER fail BEFORE DELETE ON LightIndex BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"
        << "rename";
    QTest::newRow("remove: keyword rows")
        << "CREATE TRIGGER fail BEFORE DELETE ON LightIndex BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"
        << "remove";
}

void TestDifferenceStore::failedWriteInTheMiddleLeavesNothingHalfDone()
{
    QFETCH(QString, trigger);
    QFETCH(QString, operation);
    QVERIFY(m_db.exec(trigger));
    const QStringList names = entryNames();
    const QList<KeywordRow> keywords = keywordRows();
    QString explanation;
    DifferenceStore store(m_db);
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    QVERIFY(store.explanation(rowid, &explanation));

    Outcome outcome = Outcome::Saved;
    if (operation == QLatin1String("add"))
        outcome = store.add(QStringLiteral("blast, boom"), rtf(QStringLiteral("x")));
    else if (operation == QLatin1String("rename"))
        outcome = store.change(rowid, QStringLiteral("affect, effect"), QStringLiteral("affect, boom"),
                               rtf(QStringLiteral("x")));
    else
        outcome = store.remove(rowid);
    QCOMPARE(outcome, Outcome::Failed);
    QVERIFY2(store.lastError().contains(QStringLiteral("数据库")), qPrintable(store.lastError()));

    QCOMPARE(entryNames(), names);
    QCOMPARE(keywordRows(), keywords);
    QString after;
    QVERIFY(store.explanation(rowid, &after));
    QCOMPARE(after, explanation);

    // Nothing is left open: the next write goes through.
    QVERIFY(m_db.exec(QStringLiteral("DROP TRIGGER fail")));
    QCOMPARE(store.add(QStringLiteral("blast, boom"), QString()), Outcome::Saved);
}

void TestDifferenceStore::lockedLibraryIsReportedAndUnchanged()
{
    const QStringList names = entryNames();
    const QList<KeywordRow> keywords = keywordRows();
    const qint64 rowid = rowidOf(QStringLiteral("affect, effect"));
    Database other;
    QVERIFY(other.open(m_path, testDatabaseKey()));
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));

    DifferenceStore store(m_db);
    QCOMPARE(store.add(QStringLiteral("make, do"), QString()), Outcome::Failed);
    QVERIFY2(store.lastError().contains(QStringLiteral("占用")), qPrintable(store.lastError()));
    QCOMPARE(store.remove(rowid), Outcome::Failed);

    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(entryNames(), names);
    QCOMPARE(keywordRows(), keywords);
}

QTEST_GUILESS_MAIN(TestDifferenceStore)
#include "tst_differencestore.moc"
