// The word store against a real encrypted library: entries addressed by record, the
// duplicate rule, moves between classes and the bookkeeping, all or nothing.
#include "data/apppaths.h"
#include "data/bookkeeping.h"
#include "data/database.h"
#include "data/wordstore.h"
#include "libraryfixture.h"
#include "testfixture.h"

#include <QTest>

namespace {

// Fixture rows: class A holds apple, Able and a second apple with another meaning, and 其它 holds
// 3D. So A starts with three entries and the library with four.
QList<TestRow> sample()
{
    return {
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 苹果")}},
        {QStringLiteral("A"), {QStringLiteral("Able"), QStringLiteral("adj. 能够的")}},
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 另一个苹果")}},
        {QStringLiteral("其它"), {QStringLiteral("3D"), QStringLiteral("三维")}},
    };
}

// Collects a table's names in the order the store lists them, as plain strings, for whole-list
// comparisons.
QStringList names(WordStore &store, const QString &table)
{
    NameListing rows;
    store.list(table, &rows);
    QStringList out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        out << rows.name(i).toString();
    return out;
}

} // namespace

class TestWordStore : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can create a fresh temporary app folder for each test and
    // cleanup can drop it.
    std::unique_ptr<TempAppFolder> m_folder;
    Database m_db;

private Q_SLOTS:
    // Runs before every test: a new folder, with the sample library written into it and opened
    // with the test key, so no test sees another test's changes.
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        QVERIFY(writeTestLibrary(AppPaths::databaseFile(), sample()));
        QVERIFY(m_db.open(AppPaths::databaseFile(), testDatabaseKey()));
    }
    void cleanup()
    {
        // Closes the database before the folder holding its file is removed.
        m_db.close();
        m_folder.reset();
    }

    void addFollowsTheDuplicateRule_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        // An exact match in the same table is refused, while a change of case, a different table
        // or an apostrophe in the name still gets stored.
        QTest::newRow("same name, same case") << "A"
                                              << "apple" << int(WordStore::Outcome::Duplicate);
        QTest::newRow("other case") << "A"
                                    << "Apple" << int(WordStore::Outcome::Saved);
        QTest::newRow("same name, other table") << "其它"
                                                << "apple" << int(WordStore::Outcome::Saved);
        QTest::newRow("apostrophe") << "A"
                                    << "a bird's eye view" << int(WordStore::Outcome::Saved);
        // A table name that is not in the schema must give Failed.
        QTest::newRow("no schema table") << "A; DROP TABLE A"
                                         << "x" << int(WordStore::Outcome::Failed);
    }
    void addFollowsTheDuplicateRule()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(int, outcome);
        WordStore store(m_db);
        qint64 rowid = 0;
        QCOMPARE(int(store.add(table, name, QStringLiteral("x"), 5, &rowid)), outcome);
        if (outcome == int(WordStore::Outcome::Saved)) {
            // A saved entry is listed last, and the bookkeeping total rises from the sample's 4 to
            // 5.
            QVERIFY(rowid > 0);
            QCOMPARE(names(store, table).last(), name);
            QCOMPARE(Bookkeeping::storedTotal(m_db), 5);
        } else {
            // On Duplicate or Failed, A still holds its three sample entries.
            QCOMPARE(names(store, QStringLiteral("A")).size(), 3);
        }
    }

    // Two entries of the same name: a change reaches exactly the one it names.
    void changeAndRemoveReachOnlyTheirRecord()
    {
        WordStore store(m_db);
        NameListing rows;
        QVERIFY(store.list(QStringLiteral("A"), &rows));
        // Index 2 is the second apple; index 0 is the first one, with the same name.
        const qint64 second = rows.rowid(2);
        // Keeping the name apple is accepted even though the record at index 0 carries it too.
        QCOMPARE(store.change(QStringLiteral("A"), second, QStringLiteral("A"), QStringLiteral("apple"),
                              QStringLiteral("changed"), 4),
                 WordStore::Outcome::Saved);
        QString text;
        QVERIFY(store.explanation(QStringLiteral("A"), rows.rowid(0), &text));
        QCOMPARE(text, QStringLiteral("n. 苹果"));
        QVERIFY(store.explanation(QStringLiteral("A"), second, &text));
        QCOMPARE(text, QStringLiteral("changed"));

        // Removing the first apple leaves Able and the changed apple, in that order.
        QCOMPARE(store.remove(QStringLiteral("A"), rows.rowid(0)), WordStore::Outcome::Saved);
        QCOMPARE(names(store, QStringLiteral("A")), (QStringList{QStringLiteral("Able"), QStringLiteral("apple")}));
        // Gone already: nothing else is touched.
        QCOMPARE(store.remove(QStringLiteral("A"), rows.rowid(0)), WordStore::Outcome::Missing);
        // A change aimed at a removed record also gives Missing and adds no entry.
        QCOMPARE(store.change(QStringLiteral("A"), rows.rowid(0), QStringLiteral("A"), QStringLiteral("x"),
                              QStringLiteral("x"), 4),
                 WordStore::Outcome::Missing);
        QCOMPARE(names(store, QStringLiteral("A")).size(), 2);
    }

    void moveToAnotherClassIsAddAndRemove()
    {
        WordStore store(m_db);
        NameListing rows;
        QVERIFY(store.list(QStringLiteral("A"), &rows));
        qint64 moved = 0;
        // Index 1 is Able. Naming another table moves it there, and the new record id comes back
        // through moved.
        QCOMPARE(store.change(QStringLiteral("A"), rows.rowid(1), QStringLiteral("其它"), QStringLiteral("Able"),
                              QStringLiteral("adj."), 4, &moved),
                 WordStore::Outcome::Saved);
        // A keeps both apples, and in 其它 Able is now listed after 3D.
        QCOMPARE(names(store, QStringLiteral("A")), (QStringList{QStringLiteral("apple"), QStringLiteral("apple")}));
        QCOMPARE(names(store, QStringLiteral("其它")), (QStringList{QStringLiteral("3D"), QStringLiteral("Able")}));
        // Into a class that holds the name already: refused, nothing moves.
        QCOMPARE(store.change(QStringLiteral("A"), rows.rowid(0), QStringLiteral("其它"), QStringLiteral("3D"),
                              QStringLiteral("x"), 4),
                 WordStore::Outcome::Duplicate);
        // The refused move left both apples in A.
        QCOMPARE(names(store, QStringLiteral("A")).size(), 2);
    }

    // The names are read in index order and kept in one text: each must come back whole, at
    // its record's position, whatever plain or other names stand before it.
    void listsEveryKindOfNameInRecordOrder()
    {
        // Empties A so that only the records inserted below are listed.
        QVERIFY(m_db.exec(QStringLiteral("DELETE FROM A")));
        // Record ids go in out of order, so the listing below must sort them into 10, 20, up to
        // 90.
        const QList<std::pair<qint64, QVariant>> stored = {
            {40, QStringLiteral("zebra")},
            {10, QStringLiteral("déjà vu")},
            {70, QVariant()}, // a record without a name
            {20, QStringLiteral("a")},
            {60, QString::fromUtf8("\xF0\x9D\x92\x9Cpha")}, // outside the BMP
            {30, QString()},
            {50, QStringLiteral("日本 English")},
            {80, QStringLiteral("e\u0301te\u0301")},
        };
        for (const auto &[rowid, name] : stored) {
            // Bound parameters store each name exactly as given, including an empty string and a
            // null.
            Statement insert(m_db, QStringLiteral("INSERT INTO A (rowid, WordName, Lexdata) VALUES (?, ?, 'x')"));
            insert.bind(1, rowid);
            insert.bind(2, name);
            QVERIFY2(insert.exec(), qPrintable(insert.error()));
        }
        // Bytes another program wrote that are not UTF-8 read as the replacement character.
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO A (rowid, WordName) VALUES (90, CAST(X'61FF62' AS TEXT))")));

        WordStore store(m_db);
        NameListing rows;
        QVERIFY(store.list(QStringLiteral("A"), &rows));
        const QStringList expected = {QStringLiteral("déjà vu"),
                                      QStringLiteral("a"),
                                      QString(),
                                      QStringLiteral("zebra"),
                                      QStringLiteral("日本 English"),
                                      QString::fromUtf8("\xF0\x9D\x92\x9Cpha"),
                                      QString(),
                                      QStringLiteral("e\u0301te\u0301"),
                                      QStringLiteral("a\uFFFDb")};
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Position i holds record (i + 1) * 10. Record 30 (empty string) and record 70 (no
            // value) both read as an empty name.
            QCOMPARE(rows.rowid(i), (i + 1) * 10);
            QCOMPARE(rows.name(i).toString(), expected.at(i));
        }
        // indexOf matches case exactly: zebra is at position 3, and Zebra is found nowhere.
        QCOMPARE(rows.indexOf(QStringLiteral("zebra")), 3);
        QCOMPARE(rows.indexOf(QStringLiteral("Zebra")), -1);

        // A removed entry takes only its own place.
        rows.remove(2);
        QCOMPARE(rows.size(), expected.size() - 1);
        QCOMPARE(rows.name(2).toString(), QStringLiteral("zebra"));
        QCOMPARE(rows.rowid(2), 40);
        QCOMPARE(rows.indexOfRecord(50), 3);
        QCOMPARE(rows.indexOfRecord(30), -1);
        // The last name still reads whole after the removal has shifted the others.
        QCOMPARE(rows.name(rows.size() - 1).toString(), QStringLiteral("a\uFFFDb"));
    }

    // A write the database refuses leaves entry and bookkeeping as they were.
    void refusedWriteChangesNothing()
    {
        Database other;
        // A second connection to the same file takes an exclusive lock, so the store's write
        // through m_db cannot go through.
        QVERIFY(other.open(AppPaths::databaseFile(), testDatabaseKey()));
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        WordStore store(m_db);
        QCOMPARE(store.add(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("n."), 5),
                 WordStore::Outcome::Failed);
        // The error must say that another program holds the database.
        QVERIFY2(store.lastError().startsWith(QStringLiteral("数据库被其他程序占用")), qPrintable(store.lastError()));
        // Releases the lock so that the checks below can read.
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(names(store, QStringLiteral("A")).size(), 3);
        // The total is still 4, as before the refused add.
        QCOMPARE(Bookkeeping::storedTotal(m_db), 4);
    }
};

QTEST_MAIN(TestWordStore)
#include "tst_wordstore.moc"
