/*
 * Tests merging a colleague's package into a teacher's library. Before each test, and before each
 * data row, two encrypted test libraries are written fresh, a MergePreview is built from library
 * and package, a MergePlan is filled, and apply is judged by its MergeReport and by the rows the
 * library holds afterwards. The fixture rows give every section new, same and different entries,
 * which adds up to 8 new, 5 same and 6 different. Other tests cover keeping both, the library's
 * bookkeeping, partial packages, spoiled packages, failed writes that must leave the file
 * unchanged, changes between preview and apply, and a process killed mid-apply. For the kill test
 * this executable runs itself again with --apply-until-killed, so the child can be stopped inside
 * its transaction.
 */
#include "exchangefixture.h"

#include "data/backupstore.h"
#include "data/librarylock.h"
#include "data/libraryreplacer.h"
#include "data/packageinspector.h"
#include "data/packagemerge.h"
#include "data/partialexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <functional>

using PlanSetup = std::function<void(MergePlan &, const MergePreview &)>;
using Spoiler = std::function<bool(const QString &path)>;
// Registering the std::function types lets a QTest data column carry code for each row: a plan
// setup for applyPlans and a package spoiler for hostilePackages.
Q_DECLARE_METATYPE(PlanSetup)
Q_DECLARE_METATYPE(Spoiler)

namespace {

// makeLibraries stamps this time into the library's UpData, so a test can tell whether apply wrote
// a new time; the kill test expects this time to survive.
const QString kOldTime = QStringLiteral("2020-01-02 03:04:05");

// A row of a letter table: WordName then Lexdata, the field order previewEntriesAndTexts expects
// from texts().
TestRow word(const QString &table, const QString &name, const QString &text)
{
    return {table, {name, text}};
}

TestRow vocabulary(const QString &unit, const QString &word, const QString &meaning)
{
    // Every vocabulary row goes to SeniorI with the same fixed columns; only unit, word and
    // meaning vary, and the preview groups the rows by unit, e.g. "高一 人教版 Unit 1".
    return {QStringLiteral("SeniorI"),
            {QStringLiteral("人教版"), unit, QString(QLatin1String("")), word, QStringLiteral("0"),
             QStringLiteral("/ b\\k/"), meaning}};
}

// A comparison with the keyword rows its section writes.
QList<TestRow> comparison(const QString &name, const QString &text)
{
    // The keyword rows come from splitting the name on ", ": "big, large（2）" gives LightIndex rows
    // "big" and "large（2）", each pointing back to the full name.
    QList<TestRow> rows{{QStringLiteral("LightTell"), {name, text}}};
    for (const QString &keyword : name.split(QStringLiteral(", ")))
        rows.append({QStringLiteral("LightIndex"), {keyword, name}});
    return rows;
}

// The teacher's own library.
QList<TestRow> mineRows()
{
    // Counts that the preview tests rely on: three A words, one B word, two phrases, one row each
    // in VerbA and VerbB, two "book" rows and one "pen" in Unit 1.
    QList<TestRow> rows{
        word(QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("苹果")),
        word(QStringLiteral("A"), QStringLiteral("Apple"), QStringLiteral("公司")),
        word(QStringLiteral("A"), QStringLiteral("ant"), QStringLiteral("蚂蚁")),
        word(QStringLiteral("B"), QStringLiteral("bee"), QStringLiteral("蜜蜂")),
        {QStringLiteral("EnPhrases"), {QStringLiteral("a lot of"), QStringLiteral("A"), QStringLiteral("许多")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("at last"), QStringLiteral("A"), QStringLiteral("最后")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")}},
        {QStringLiteral("VerbB"), {QStringLiteral("up"), QStringLiteral("make up"), QStringLiteral("编造")}},
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("book"), QStringLiteral("n. 书")),
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("book"), QStringLiteral("v. 预订")),
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("pen"), QStringLiteral("n. 钢笔")),
    };
    rows << comparison(QStringLiteral("big, large"), QStringLiteral("{\\rtf1 mine}"));
    // This row takes the "（2）" suffix, so keepBoth must go on to "（3）" when it renames the
    // package's entry.
    rows << comparison(QStringLiteral("big, large（2）"), QStringLiteral("{\\rtf1 older}"));
    rows << comparison(QStringLiteral("fast, quick"), QStringLiteral("{\\rtf1 speed}"));
    return rows;
}

// A colleague's package: new, same and different entries in every section.
QList<TestRow> theirsRows()
{
    // Paired against mineRows, these rows give A 1 new/1 same/1 different, B 0/0/1, 其它 1/0/0,
    // EnPhrases 1/1/1, VerbA 1/1/0, VerbB 1/0/1, Unit 1 1/1/1, Unit 2 1/0/0 and the comparisons
    // 1/1/1.
    QList<TestRow> rows{
        word(QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("苹果")),     // same
        word(QStringLiteral("A"), QStringLiteral("Apple"), QStringLiteral("苹果公司")), // different: names keep case
        word(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("斧头")),       // new
        word(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("斧子")),       // the package's own duplicate
        word(QStringLiteral("B"), QStringLiteral("bee"), QStringLiteral("蜂")),         // different
        word(QStringLiteral("其它"), QStringLiteral("123"), QStringLiteral("数字")),    // new
        {QStringLiteral("EnPhrases"), {QStringLiteral("A lot of"), QStringLiteral("A"), QStringLiteral("许多")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("at last"), QStringLiteral("A"), QStringLiteral("最后")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("as well as"), QStringLiteral("A"), QStringLiteral("也")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look up"), QStringLiteral("查")}},
        {QStringLiteral("VerbB"), {QStringLiteral("up"), QStringLiteral("make up"), QStringLiteral("化妆")}},
        {QStringLiteral("VerbB"), {QStringLiteral("up"), QStringLiteral("give up"), QStringLiteral("放弃")}},
        // Three of one key against the library's two: the equal one pairs first, then row order.
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("book"), QStringLiteral("n. 书本")),
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("book"), QStringLiteral("v. 预订")),
        vocabulary(QStringLiteral("Unit 1"), QStringLiteral("book"), QStringLiteral("n. 账簿")),
        vocabulary(QStringLiteral("Unit 2"), QStringLiteral("desk"), QStringLiteral("n. 书桌")),
    };
    rows << comparison(QStringLiteral("Big, Large"), QStringLiteral("{\\rtf1 theirs}")); // differs in case only
    rows << comparison(QStringLiteral("fast, quick"), QStringLiteral("{\\rtf1 speed}"));
    rows << comparison(QStringLiteral("small, little"), QStringLiteral("{\\rtf1 size}"));
    return rows;
}

// Reads the first column of every result row through a read-only connection. If the file cannot be
// opened it returns a marker string instead of an empty list, so a comparison fails visibly rather
// than matching an expected empty result.
QStringList column(const QString &path, const QString &sql, const QVariantList &values = {})
{
    Database db;
    QStringList result;
    if (!db.openReadOnly(path, testDatabaseKey()))
        return {QStringLiteral("<cannot open>")};
    Statement query(db, sql);
    query.bindAll(values);
    while (query.step())
        result << query.value(0).toString();
    return result;
}

QString single(const QString &path, const QString &sql, const QVariantList &values = {})
{
    // Joins the rows with '|' so several rows compare as one string, e.g. "n. 书|v. 预订"; no rows
    // give an empty string.
    return column(path, sql, values).join(QLatin1Char('|'));
}

// Returns an empty array when opening or hashing fails, so callers that compare digests also need
// a check that the digest is non-empty (as killDuringApply does).
QByteArray digestOf(const QString &path)
{
    Database db;
    QByteArray digest;
    // A read-write connection settles a journal left by an interrupted write first.
    if (!db.open(path, testDatabaseKey()) || !LibraryCopy::digest(db, &digest))
        return {};
    return digest;
}

// Changes a library outside the merge code. Statements run in order and the first failure stops
// the run with false; the key parameter lets a spoiler open the package with the test key before
// it rekeys it.
bool onLibrary(const QString &path, const QStringList &statements, const QString &key = testDatabaseKey())
{
    Database db;
    if (!db.open(path, key))
        return false;
    for (const QString &sql : statements) {
        if (!db.exec(sql))
            return false;
    }
    return true;
}

// Linear search by label that returns -1 when no group matches, so callers check the index before
// they use it.
int groupIndex(const MergePreview &preview, const QString &label)
{
    for (int i = 0; i < preview.groups().size(); ++i) {
        if (preview.groups().at(i).label == label)
            return i;
    }
    return -1;
}

QStringList keysOf(const QList<MergeEntry> &entries)
{
    QStringList keys;
    for (const MergeEntry &entry : entries)
        keys << entry.key;
    return keys;
}

// Ordering by rowid keeps the keywords in the order the name was split, e.g. "small|little".
QString keywordsOf(const QString &library, const QString &name)
{
    return single(library, QStringLiteral("SELECT Index_Keywords FROM LightIndex WHERE Index_Items = ? ORDER BY rowid"),
                  {name});
}

// The child of the kill test: applies, and stops inside the transaction until it is killed.
int applyUntilKilled(const QString &library, const QString &package)
{
    // Child process of killDuringApply. It returns 2 when the preview cannot be built and 3 if
    // apply ever comes back; in both cases the parent never sees "midway" and fails.
    MergePreview preview;
    QString error;
    if (!preview.build(library, package, testDatabaseKey(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    MergePlan plan;
    // Taking theirs everywhere gives apply replacements as well as additions to write before the
    // midway hook runs.
    for (MergeSection section :
         {MergeSection::Words, MergeSection::Phrases, MergeSection::Vocabulary, MergeSection::Differences})
        plan.sectionChoice[section] = MergeChoice::TakeTheirs;
    // The hook prints and flushes so the parent sees "midway" through the pipe at once; it then
    // never returns, which keeps apply's transaction open until the kill.
    preview.setMidwayForTesting([] {
        std::printf("midway\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    });
    MergeReport report;
    preview.apply(plan, &report, &error);
    return 3;
}

} // namespace

// m_dir lives for the whole run and each test function gets its own subfolder in it; m_mine and
// m_theirs are reset by makeLibraries, including when a test moves them onto a small mounted disk.
class TestPackageMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void previewGroups_data();
    void previewGroups();
    void previewEntriesAndTexts();
    void applyPlans_data();
    void applyPlans();
    void keepBoth();
    void bookkeepingAfterApply();
    void partialPackageMerges();
    void partialPackageRefusedAsWhole();
    void hostilePackages_data();
    void hostilePackages();
    void failedApplyChangesNothing_data();
    void failedApplyChangesNothing();
    void changedAfterPreviewIsRefused();
    void killDuringApply();

private:
    void makeLibraries(const QString &folder);

    QTemporaryDir m_dir;
    QString m_mine;
    QString m_theirs;
};

void TestPackageMerge::makeLibraries(const QString &folder)
{
    m_mine = QDir(folder).filePath(QStringLiteral("VQD/Lexdata.VQD"));
    m_theirs = QDir(folder).filePath(QStringLiteral("share/Colleague.VQD"));
    // init runs before every data row as well, and rows of one function share a folder, so the old
    // files are removed to let each row start from fresh libraries.
    QDir(folder).removeRecursively();
    QString error;
    QVERIFY2(writeTestLibrary(m_mine, mineRows(), &error), qPrintable(error));
    QVERIFY2(writeTestLibrary(m_theirs, theirsRows(), &error), qPrintable(error));
    // The old timestamp lets bookkeepingAfterApply and killDuringApply detect whether apply
    // stamped UpData.
    QVERIFY(onLibrary(m_mine, {QStringLiteral("UPDATE UpData SET UpDataTime = '%1'").arg(kOldTime)}));
}

void TestPackageMerge::init()
{
    // The folder is named after the current test function, so a failed test leaves its files apart
    // from the others.
    makeLibraries(QDir(m_dir.path()).filePath(QString::fromLatin1(QTest::currentTestFunction())));
}

void TestPackageMerge::previewGroups_data()
{
    // One row per preview group: its label, section, table and the counts of new, same and
    // different entries it should report.
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<int>("sameCount");
    QTest::addColumn<int>("differentCount");
    // Words by exact name; the package's second "axe" is not a second entry.
    QTest::newRow("letter A") << "A" << int(MergeSection::Words) << "A" << 1 << 1 << 1;
    QTest::newRow("letter B") << "B" << int(MergeSection::Words) << "B" << 0 << 0 << 1;
    QTest::newRow("other") << "其它" << int(MergeSection::Words) << "其它" << 1 << 0 << 0;
    // Phrases by text as the section compares it: "A lot of" is "a lot of", changed.
    QTest::newRow("phrases") << "短语收集" << int(MergeSection::Phrases) << "EnPhrases" << 1 << 1 << 1;
    QTest::newRow("verb A") << "动词短语 A" << int(MergeSection::Phrases) << "VerbA" << 1 << 1 << 0;
    QTest::newRow("verb B") << "动词短语 B" << int(MergeSection::Phrases) << "VerbB" << 1 << 0 << 1;
    // Vocabulary groups share the SeniorI table; they are told apart by unit in the label, not by
    // table.
    QTest::newRow("unit 1") << "高一 人教版 Unit 1" << int(MergeSection::Vocabulary) << "SeniorI" << 1 << 1 << 1;
    QTest::newRow("unit 2") << "高一 人教版 Unit 2" << int(MergeSection::Vocabulary) << "SeniorI" << 1 << 0 << 0;
    // Comparisons: "fast, quick" is the same, "small, little" new, and "Big, Large" different from
    // "big, large".
    QTest::newRow("comparisons") << "词语辨析" << int(MergeSection::Differences) << "LightTell" << 1 << 1 << 1;
}

void TestPackageMerge::previewGroups()
{
    QFETCH(QString, label);
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    // Nine groups: A, B, 其它, three phrase tables, two vocabulary units and the comparisons; Unit 2
    // is a group although only the package holds it.
    QCOMPARE(preview.groups().size(), 9);
    const int index = groupIndex(preview, label);
    QVERIFY2(index >= 0, qPrintable(label));
    const MergeGroup &group = preview.groups().at(index);
    QTEST(int(group.section), "section");
    QTEST(group.table, "table");
    QTEST(group.newCount, "newCount");
    QTEST(group.sameCount, "sameCount");
    QTEST(group.differentCount, "differentCount");
    // The totals are the sums of the rows above: new 1+1+1+1+1+1+1+1 = 8, same 1+1+1+1+1 = 5,
    // different 1+1+1+1+1+1 = 6.
    QCOMPARE(preview.count(MergeState::New), 8);
    QCOMPARE(preview.count(MergeState::Same), 5);
    QCOMPARE(preview.count(MergeState::Different), 6);
    QVERIFY(!preview.isPartialPackage());
}

void TestPackageMerge::previewEntriesAndTexts()
{
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    const int letterA = groupIndex(preview, QStringLiteral("A"));

    // The first of the package's two "axe" rows is the entry.
    const QList<MergeEntry> added = preview.entries(letterA, MergeState::New);
    QCOMPARE(keysOf(added), QStringList{QStringLiteral("axe")});
    MergeTexts texts;
    QVERIFY2(preview.texts(added.first(), &texts, &error), qPrintable(error));
    QCOMPARE(texts.fields, (QStringList{QStringLiteral("WordName"), QStringLiteral("Lexdata")}));
    // A new entry has no library row, so mine is empty while theirs holds the package's values.
    QVERIFY(texts.mine.isEmpty());
    QCOMPARE(texts.theirs, (QStringList{QStringLiteral("axe"), QStringLiteral("斧头")}));

    const QList<MergeEntry> changed = preview.entries(letterA, MergeState::Different);
    QCOMPARE(keysOf(changed), QStringList{QStringLiteral("Apple")});
    QVERIFY2(preview.texts(changed.first(), &texts, &error), qPrintable(error));
    QCOMPARE(texts.mine, (QStringList{QStringLiteral("Apple"), QStringLiteral("公司")}));
    QCOMPARE(texts.theirs, (QStringList{QStringLiteral("Apple"), QStringLiteral("苹果公司")}));

    // Vocabulary: the package's "v. 预订" is the library's second row; "n. 书本" pairs with the first.
    const int unit1 = groupIndex(preview, QStringLiteral("高一 人教版 Unit 1"));
    // Pairing worked through: the library holds "n. 书" and "v. 预订", the package holds "n. 书本", "v.
    // 预订" and "n. 账簿". The equal "v. 预订" pairs first as Same, then "n. 书本" pairs with "n. 书" by
    // row order as Different, and "n. 账簿" is left over as New. "pen" has no package row and is not
    // counted.
    const QList<MergeEntry> different = preview.entries(unit1, MergeState::Different);
    QCOMPARE(different.size(), 1);
    QVERIFY2(preview.texts(different.first(), &texts, &error), qPrintable(error));
    QCOMPARE(texts.mine.last(), QStringLiteral("n. 书"));
    QCOMPARE(texts.theirs.last(), QStringLiteral("n. 书本"));
    QVERIFY(preview.texts(preview.entries(unit1, MergeState::New).first(), &texts, &error));
    QCOMPARE(texts.theirs.last(), QStringLiteral("n. 账簿"));

    // The comparison whose name differs in case only is the library's entry, changed.
    const int differences = groupIndex(preview, QStringLiteral("词语辨析"));
    QCOMPARE(keysOf(preview.entries(differences, MergeState::Different)), QStringList{QStringLiteral("Big, Large")});
    QCOMPARE(keysOf(preview.entries(differences, MergeState::New)), QStringList{QStringLiteral("small, little")});
}

void TestPackageMerge::applyPlans_data()
{
    QTest::addColumn<PlanSetup>("setup");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("appleText");
    QTest::addColumn<QString>("bigName");
    QTest::addColumn<QString>("bookMeanings");

    // The default plan adds the new "n. 账簿", so any row that keeps mine but adds new expects three
    // meanings.
    const QString mineBook = QStringLiteral("n. 书|v. 预订|n. 账簿");
    QTest::newRow("defaults: add new, keep mine")
        << PlanSetup([](MergePlan &, const MergePreview &) {}) << 8 << 0 << 6 << "公司"
        << "big, large" << mineBook;
    // With addNew off and everything kept, nothing is written: 0 added and all 6 differences kept.
    QTest::newRow("nothing new, keep mine")
        << PlanSetup([](MergePlan &plan, const MergePreview &) { plan.addNew = false; }) << 0 << 0 << 6 << "公司"
        << "big, large"
        << "n. 书|v. 预订";
    // Taking theirs in Words replaces the two word differences, Apple and bee, so kept falls from
    // 6 to 4.
    QTest::newRow("take theirs: words") << PlanSetup([](MergePlan &plan, const MergePreview &) {
        plan.sectionChoice[MergeSection::Words] = MergeChoice::TakeTheirs;
    }) << 8 << 2 << 4 << "苹果公司"
                                        << "big, large" << mineBook;
    // Every section takes theirs: all 6 differences are replaced, and "n. 书本" overwrites "n. 书" in
    // the first book row.
    QTest::newRow("take theirs: everything") << PlanSetup([](MergePlan &plan, const MergePreview &) {
        for (MergeSection section :
             {MergeSection::Words, MergeSection::Phrases, MergeSection::Vocabulary, MergeSection::Differences})
            plan.sectionChoice[section] = MergeChoice::TakeTheirs;
    }) << 8 << 6 << 0 << "苹果公司"
                                             << "Big, Large"
                                             << "n. 书本|v. 预订|n. 账簿";
    // An entry's own choice wins over its section's.
    QTest::newRow("take theirs: one entry against its section") << PlanSetup([](MergePlan &plan,
                                                                                const MergePreview &preview) {
        // Words take theirs but Apple is kept by its entry choice, so only bee is replaced from
        // Words; Big, Large is taken by its own choice although its section keeps mine, giving 2
        // replaced and 4 kept.
        plan.sectionChoice[MergeSection::Words] = MergeChoice::TakeTheirs;
        const int a = groupIndex(preview, QStringLiteral("A"));
        const MergeEntry apple = preview.entries(a, MergeState::Different).first();
        // Entry choices are keyed by table name and the package's row, which is why the setup
        // needs the built preview.
        plan.entryChoice[MergePlan::entryId(QStringLiteral("A"), apple.theirsRow)] = MergeChoice::KeepMine;
        const int d = groupIndex(preview, QStringLiteral("词语辨析"));
        const MergeEntry big = preview.entries(d, MergeState::Different).first();
        plan.entryChoice[MergePlan::entryId(QStringLiteral("LightTell"), big.theirsRow)] = MergeChoice::TakeTheirs;
    }) << 8 << 2 << 4 << "公司"
                                                                << "Big, Large" << mineBook;
}

void TestPackageMerge::applyPlans()
{
    QFETCH(PlanSetup, setup);
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    MergePlan plan;
    // The setup runs after build because entry choices refer to entries of this preview.
    setup(plan, preview);
    MergeReport report;
    QVERIFY2(preview.apply(plan, &report, &error), qPrintable(error));
    QTEST(report.added, "added");
    QTEST(report.replaced, "replaced");
    QTEST(report.kept, "kept");
    // Same entries are never written, whatever the plan, so every row reports 5.
    QCOMPARE(report.same, 5);
    QFETCH(int, added);
    QFETCH(int, replaced);
    // A backup only when something is written.
    if (added + replaced > 0) {
        QVERIFY(QFileInfo::exists(report.backupPath));
        QVERIFY(report.backupPath.endsWith(QStringLiteral("-merge.VQD")));
    } else {
        QVERIFY(report.backupPath.isEmpty());
    }

    QTEST(single(m_mine, QStringLiteral("SELECT Lexdata FROM A WHERE WordName = 'Apple'")), "appleText");
    // The library's own entries stay, and nothing is doubled.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM A WHERE WordName IN ('apple', 'ant')")),
             QStringLiteral("2"));
    // The package holds two "axe" rows, but adding may put only one into the library.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM A WHERE WordName = 'axe'")),
             added > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    QFETCH(QString, bigName);
    // SQLite's LIKE ignores ASCII case, so this finds the comparison under whichever case was
    // kept; a single result also shows that the entry was not doubled.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Light_Items FROM LightTell WHERE Light_Items LIKE 'big, large'")),
             bigName);
    // Keyword rows follow the name: the replaced name's rows are rebuilt, the old ones gone.
    QCOMPARE(keywordsOf(m_mine, bigName),
             bigName == QLatin1String("Big, Large") ? QStringLiteral("Big|Large") : QStringLiteral("big|large"));
    if (bigName == QLatin1String("Big, Large"))
        QCOMPARE(keywordsOf(m_mine, QStringLiteral("big, large")), QString());
    QTEST(single(m_mine, QStringLiteral("SELECT Vo_Meaning FROM SeniorI WHERE Vo_Word = 'book' ORDER BY rowid")),
          "bookMeanings");
    // The new comparison arrives with its keyword rows whenever new entries are added.
    if (added > 0)
        QCOMPARE(keywordsOf(m_mine, QStringLiteral("small, little")), QStringLiteral("small|little"));
}

void TestPackageMerge::keepBoth()
{
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    MergePlan plan;
    // With nothing new added, only the six different entries can change the library.
    plan.addNew = false;
    // Words cannot hold both: that falls back to keeping mine.
    for (MergeSection section : {MergeSection::Words, MergeSection::Vocabulary, MergeSection::Differences})
        plan.sectionChoice[section] = MergeChoice::KeepBoth;
    MergeReport report;
    QVERIFY2(preview.apply(plan, &report, &error), qPrintable(error));
    // 2 added: the package's "n. 书本" as an extra book row and its comparison under a new name. 4
    // kept: Apple and bee, because Words fall back to keeping mine, and both phrase differences,
    // because Phrases keep the default choice.
    QCOMPARE(report.added, 2);
    QCOMPARE(report.kept, 4);

    // "（2）" is taken (without regard to case): the package's entry gets "（3）".
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Light_Items || '=' || Light_Explain FROM LightTell ORDER BY rowid")),
             QStringLiteral("big, large={\\rtf1 mine}|big, large（2）={\\rtf1 older}|fast, quick={\\rtf1 speed}|"
                            "Big, Large（3）={\\rtf1 theirs}"));
    // The keywords come from splitting the new name, so the suffix stays on the last keyword:
    // "Big" and "Large（3）".
    QCOMPARE(keywordsOf(m_mine, QStringLiteral("Big, Large（3）")), QStringLiteral("Big|Large（3）"));
    QCOMPARE(keywordsOf(m_mine, QStringLiteral("big, large")), QStringLiteral("big|large"));
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Vo_Meaning FROM SeniorI WHERE Vo_Word = 'book' ORDER BY rowid")),
             QStringLiteral("n. 书|v. 预订|n. 书本"));
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Lexdata FROM A WHERE WordName = 'Apple'")), QStringLiteral("公司"));
}

void TestPackageMerge::bookkeepingAfterApply()
{
    // 8 is the number of new entries the default plan adds; the material count and RecordCnt's
    // TotalNumber must both grow by that much.
    const int before = materialOf(m_mine);
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    MergeReport report;
    QVERIFY2(preview.apply(MergePlan(), &report, &error), qPrintable(error));
    QCOMPARE(materialOf(m_mine), before + 8);
    QCOMPARE(single(m_mine, QStringLiteral("SELECT TotalNumber FROM RecordCnt")), QString::number(before + 8));
    const QString time = single(m_mine, QStringLiteral("SELECT UpDataTime FROM UpData"));
    QVERIFY(time != kOldTime);
    // The stamp must be a time parseable in the schema's format and less than a minute old, and
    // UpData must still hold a single row.
    QVERIFY(QDateTime::fromString(time, Schema::timestampFormat()).secsTo(QDateTime::currentDateTime()) < 60);
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM UpData")), QStringLiteral("1"));

    // Applied once more, everything is the same and nothing is written.
    const QByteArray merged = digestOf(m_mine);
    MergePreview again;
    QVERIFY2(again.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    QCOMPARE(again.count(MergeState::New), 0);
    // The six differences remain, because the default plan keeps mine; after the first merge no
    // new entries are left.
    QCOMPARE(again.count(MergeState::Different), 6);
    QVERIFY2(again.apply(MergePlan(), &report, &error), qPrintable(error));
    QCOMPARE(report.added, 0);
    QVERIFY(report.backupPath.isEmpty());
    // An equal digest and an empty backup path show that the second apply wrote nothing.
    QCOMPARE(digestOf(m_mine), merged);
}

void TestPackageMerge::partialPackageMerges()
{
    QList<PartialItem> items;
    QString error;
    QVERIFY2(PartialExport::items(m_theirs, testDatabaseKey(), &items, &error), qPrintable(error));
    PartialSelection selection;
    selection.wordTables << QStringLiteral("A");
    selection.comparisons << QStringLiteral("Big, Large") << QStringLiteral("small, little");
    // Only Unit 1 is picked from the package's items, so Unit 2's "desk" stays out of the part.
    for (const PartialItem &item : items) {
        if (item.table == QLatin1String("SeniorI") && item.unit == QLatin1String("Unit 1"))
            selection.vocabulary << item;
    }
    QCOMPARE(selection.vocabulary.size(), 1);
    const QString part = QDir(m_dir.path()).filePath(QStringLiteral("part.VQD"));
    int written = 0;
    QVERIFY2(PartialExport::write(m_theirs, testDatabaseKey(), selection, part, &error, &written), qPrintable(error));
    // 4 rows of A (both "axe" rows included), 2 comparisons and 3 Unit 1 "book" rows.
    QCOMPARE(written, 4 + 2 + 3);

    MergePreview preview;
    QVERIFY2(preview.build(m_mine, part, testDatabaseKey(), &error), qPrintable(error));
    QVERIFY(preview.isPartialPackage());
    // Only the sections the part holds form groups: A, Unit 1 and the comparisons.
    QCOMPARE(preview.groups().size(), 3);
    // New are axe, "n. 账簿" and "small, little"; same are apple and "v. 预订"; different are Apple,
    // "n. 书本" and "Big, Large". "fast, quick" was not exported, so it is not same here.
    QCOMPARE(preview.count(MergeState::New), 1 + 1 + 1);
    QCOMPARE(preview.count(MergeState::Same), 1 + 1);
    QCOMPARE(preview.count(MergeState::Different), 1 + 1 + 1);
    MergeReport report;
    QVERIFY2(preview.apply(MergePlan(), &report, &error), qPrintable(error));
    QCOMPARE(report.added, 3);
    QCOMPARE(report.kept, 3);
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Lexdata FROM A WHERE WordName = 'axe'")), QStringLiteral("斧头"));
    QCOMPARE(keywordsOf(m_mine, QStringLiteral("small, little")), QStringLiteral("small|little"));
    // Sections the part does not hold are untouched.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM 其它")), QStringLiteral("0"));
}

void TestPackageMerge::partialPackageRefusedAsWhole()
{
    PartialSelection selection;
    selection.wordTables << QStringLiteral("A");
    // The part is written into a folder of its own, created first.
    const QString part = QDir(m_dir.path()).filePath(QStringLiteral("refused/WordOut.VQD"));
    QVERIFY(QDir().mkpath(QFileInfo(part).absolutePath()));
    QString error;
    QVERIFY2(PartialExport::write(m_theirs, testDatabaseKey(), selection, part, &error), qPrintable(error));
    // Byte snapshots taken before any refusing code touches the files; both must be unchanged at
    // the end.
    const QByteArray partBytes = bytesOf(part);
    const QByteArray libraryBytes = bytesOf(m_mine);

    // Lexmira's import checks the package first.
    const PackageInfo info = PackageInspector::inspect(part, testDatabaseKey());
    QVERIFY(!info.valid);
    QCOMPARE(info.error, PackageInspector::partialPackageText());
    QVERIFY(info.error.contains(QStringLiteral("合并")));
    // The updater's replace of the whole library.
    const LibraryReplacer::Result replaced =
        LibraryReplacer::replace(m_mine, part, testDatabaseKey(), BackupReason::Import);
    // Replacing the whole library with a part is refused with the same text, and the library keeps
    // its bytes.
    QVERIFY(!replaced.ok);
    QCOMPARE(replaced.error, PackageInspector::partialPackageText());
    QCOMPARE(bytesOf(m_mine), libraryBytes);
    // A build that knows nothing of parts opens it as a library of a newer version and stops.
    Database db;
    QVERIFY(db.open(part, testDatabaseKey()));
    // Opening the part read-write succeeds, but upgrading fails, and the error names the version
    // number parts carry.
    QVERIFY(!Schema::upgrade(db));
    QVERIFY(db.lastError().contains(QString::number(PartialExport::partialVersion())));
    db.close();
    // Neither the open nor the failed upgrade may write to the part.
    QCOMPARE(bytesOf(part), partBytes);
}

void TestPackageMerge::hostilePackages_data()
{
    // Each spoiler edits the package file before preview; an empty refusal means the spoiled
    // package must still merge with only its rows.
    QTest::addColumn<Spoiler>("spoil");
    QTest::addColumn<QString>("refusal"); // empty: harmless, merged

    // Were these triggers carried over or fired in the library, B would be emptied or A cleared;
    // hostilePackages checks both tables afterwards.
    QTest::newRow("trigger") << Spoiler([](const QString &path) {
        return onLibrary(path,
                         {QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON A BEGIN DELETE FROM B; END"),
                          QStringLiteral("CREATE TRIGGER wipe2 BEFORE UPDATE ON UpData BEGIN DELETE FROM A; END")});
    }) << QString();
    // The second column is named rowid, so it shadows SQLite's implicit rowid name in B.
    QTest::newRow("extra column") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("ALTER TABLE A ADD COLUMN evil TEXT DEFAULT 'x'"),
                                QStringLiteral("ALTER TABLE B ADD COLUMN rowid TEXT DEFAULT '1'")});
    }) << QString();
    QTest::newRow("extra table") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("CREATE TABLE Evil (x TEXT)")});
    }) << QString();
    // Sets one word's text to 17,000,000 characters; the preview must refuse with "超过" in its
    // error.
    QTest::newRow("huge value") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("UPDATE A SET Lexdata = printf('%.*c', 17000000, 'x') "
                                               "WHERE WordName = 'axe'")});
    }) << QStringLiteral("超过");
    QTest::newRow("bytes where text is stored") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("UPDATE B SET Lexdata = X'0102' WHERE WordName = 'bee'")});
    }) << QStringLiteral("不是文本");
    // Rekeying means the package no longer opens with the test key.
    QTest::newRow("wrong key") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("PRAGMA rekey = 'another key'")});
    }) << QStringLiteral("密码不符");
    // A view replaces the table under the same name; the refusal must name LightIndex.
    QTest::newRow("view named like a table") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("DROP TABLE LightIndex"),
                                QStringLiteral("CREATE VIEW LightIndex AS SELECT 'x' AS Index_Keywords, "
                                               "'y' AS Index_Items")});
    }) << QStringLiteral("LightIndex");
    // A user_version above the library's own marks the package as from a newer build.
    QTest::newRow("newer version") << Spoiler([](const QString &path) {
        return onLibrary(path, {QStringLiteral("PRAGMA user_version = 7")});
    }) << QStringLiteral("新");
}

void TestPackageMerge::hostilePackages()
{
    QFETCH(Spoiler, spoil);
    QFETCH(QString, refusal);
    // A spoiler that fails to run its statements fails the test here rather than leaving a
    // harmless package.
    QVERIFY(spoil(m_theirs));
    const QByteArray before = digestOf(m_mine);
    MergePreview preview;
    QString error;
    const bool built = preview.build(m_mine, m_theirs, testDatabaseKey(), &error);
    if (!refusal.isEmpty()) {
        QVERIFY(!built);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // A refused preview must leave the library's digest unchanged.
        QCOMPARE(digestOf(m_mine), before);
        return;
    }
    QVERIFY2(built, qPrintable(error));
    // The accepted spoilers change no rows, so the 8 new entries are still found.
    QCOMPARE(preview.count(MergeState::New), 8);
    MergePlan plan;
    // Taking theirs in Words makes apply write to A and B, the tables the triggers watch.
    plan.sectionChoice[MergeSection::Words] = MergeChoice::TakeTheirs;
    MergeReport report;
    QVERIFY2(preview.apply(plan, &report, &error), qPrintable(error));
    QCOMPARE(report.added, 8);
    // Nothing of the package but its rows arrived.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                           "OR name = 'Evil'")),
             QStringLiteral("0"));
    // B still holds only "bee", now with the package's text, so the DELETE in the trigger never
    // ran.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT WordName FROM B ORDER BY rowid")), QStringLiteral("bee"));
    QCOMPARE(single(m_mine, QStringLiteral("SELECT Lexdata FROM B")), QStringLiteral("蜂"));
    // 4 rows: apple, Apple, ant and the added axe.
    QCOMPARE(single(m_mine, QStringLiteral("SELECT count(*) FROM A")), QStringLiteral("4"));
    Database db;
    QVERIFY(db.openReadOnly(m_mine, testDatabaseKey()));
    // The package's extra columns must not reach the library's A.
    QCOMPARE(Schema::columns(db, QStringLiteral("A")),
             (QStringList{QStringLiteral("WordName"), QStringLiteral("Lexdata")}));
}

void TestPackageMerge::failedApplyChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Each row names a way for the write to fail and a text the error must contain.
    QTest::newRow("another program writing") << "locked" << LibraryLock::busyText();
    QTest::newRow("read-only medium") << "read-only"
                                      << "只读";
    QTest::newRow("full disk") << "full"
                               << "磁盘已满";
}

void TestPackageMerge::failedApplyChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    std::unique_ptr<TinyFilesystem> disk;
    if (kind != QLatin1String("locked")) {
        // Libraries on a small mounted file system let the test make the disk read-only or full;
        // where mounting is not possible the row is skipped.
        disk = std::make_unique<TinyFilesystem>(1024);
        if (!disk->isMounted())
            QSKIP("cannot mount a small file system here");
        // The libraries are rebuilt on that disk, so m_mine and m_theirs point there from now on.
        makeLibraries(disk->path());
    }
    MergePreview preview;
    QString error;
    // The preview is built before the failure is set up, so only apply meets it.
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));
    const QByteArray before = digestOf(m_mine);
    // Both the digest and the raw bytes are kept: the file itself must not change, not only its
    // content.
    const QByteArray bytes = bytesOf(m_mine);

    std::unique_ptr<ForeignWriter> writer;
    if (kind == QLatin1String("locked")) {
        // Another process holds a write on the library with a pending insert; the row is skipped
        // if that tool is not available.
        writer = std::make_unique<ForeignWriter>(m_mine, QStringLiteral("INSERT INTO C (WordName) VALUES ('cat');"));
        if (!writer->isHolding())
            QSKIP("the sqlcipher tool is not at hand");
    } else if (kind == QLatin1String("read-only")) {
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk->path()}),
                 0);
    } else {
        QVERIFY(disk->fill(8));
    }

    MergeReport report;
    // The default plan would add 8 entries, so this apply does try to write.
    QVERIFY(!preview.apply(MergePlan(), &report, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The foreign writer is finished before the files are compared.
    if (writer)
        QVERIFY(writer->finish(false));
    QCOMPARE(bytesOf(m_mine), bytes);
    QCOMPARE(digestOf(m_mine), before);
}

void TestPackageMerge::changedAfterPreviewIsRefused()
{
    MergePreview preview;
    QString error;
    QVERIFY2(preview.build(m_mine, m_theirs, testDatabaseKey(), &error), qPrintable(error));

    // The library's compared entry changed underneath: taking theirs over it is refused.
    QVERIFY(onLibrary(m_mine, {QStringLiteral("UPDATE A SET Lexdata = '改过' WHERE WordName = 'Apple'")}));
    // The digest is taken after the outside change, so it is the state a refused apply must keep.
    const QByteArray before = digestOf(m_mine);
    MergePlan plan;
    plan.sectionChoice[MergeSection::Words] = MergeChoice::TakeTheirs;
    MergeReport report;
    QVERIFY(!preview.apply(plan, &report, &error));
    QVERIFY2(error.contains(QStringLiteral("重新预览")), qPrintable(error));
    QCOMPARE(digestOf(m_mine), before);

    // An entry of a new entry's name came into the library meanwhile: adding it would double it.
    QVERIFY(preview.build(m_mine, m_theirs, testDatabaseKey(), &error));
    // "SMALL, little" differs from the new "small, little" only in case, which the preview treats
    // as the same name.
    QVERIFY(onLibrary(m_mine, {QStringLiteral("INSERT INTO LightTell (Light_Items) VALUES ('SMALL, little')")}));
    const QByteArray grown = digestOf(m_mine);
    QVERIFY(!preview.apply(MergePlan(), &report, &error));
    QVERIFY2(error.contains(QStringLiteral("重新预览")), qPrintable(error));
    QCOMPARE(digestOf(m_mine), grown);

    // A package replaced after the preview.
    QVERIFY(preview.build(m_mine, m_theirs, testDatabaseKey(), &error));
    // The package changes after the preview, and the refusal must mention the package (数据包).
    QVERIFY(onLibrary(m_theirs, {QStringLiteral("UPDATE A SET Lexdata = '别的' WHERE WordName = 'axe'")}));
    QVERIFY(!preview.apply(MergePlan(), &report, &error));
    QVERIFY2(error.contains(QStringLiteral("数据包")), qPrintable(error));
    // The library still holds the outside insert from the case before, and nothing else.
    QCOMPARE(digestOf(m_mine), grown);
}

void TestPackageMerge::killDuringApply()
{
    // The digest must not be empty, otherwise comparing it after the kill would prove nothing.
    const QByteArray before = digestOf(m_mine);
    QVERIFY(!before.isEmpty());
    QProcess child;
    // The child is this test binary, whose main runs applyUntilKilled when given the flag and two
    // paths.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--apply-until-killed"), m_mine, m_theirs});
    child.start();
    QVERIFY(child.waitForStarted());
    QByteArray seen;
    // Output is collected until "midway" appears; each wait lasts up to 20 seconds, and a timeout
    // leaves the loop so the check below fails with the child's stderr.
    while (!seen.contains("midway")) {
        if (!child.waitForReadyRead(20000))
            break;
        seen += child.readAllStandardOutput();
    }
    QVERIFY2(seen.contains("midway"), child.readAllStandardError().constData());
    child.kill(); // SIGKILL: no chance to roll back
    QVERIFY(child.waitForFinished());
    // A kill must be reported as a crash exit, not as a normal exit code.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // Killed inside the transaction: its journal is left for the next opening to undo.
    QVERIFY(QFileInfo::exists(m_mine + QStringLiteral("-journal")));

    // digestOf opens read-write, which settles the left journal first, so the digest must match
    // the state before the apply began.
    QCOMPARE(digestOf(m_mine), before);
    Database db;
    QVERIFY(db.open(m_mine, testDatabaseKey()));
    // The rolled-back library must also pass the integrity check and keep the old UpData time.
    QVERIFY(db.integrityCheck());
    QCOMPARE(single(m_mine, QStringLiteral("SELECT UpDataTime FROM UpData")), kOldTime);
}

int main(int argc, char **argv)
{
    // The child mode is checked before QTest sees the arguments, which it would not accept as test
    // options.
    if (argc == 4 && qstrcmp(argv[1], "--apply-until-killed") == 0) {
        QCoreApplication app(argc, argv);
        return applyUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestPackageMerge test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_packagemerge.moc"
