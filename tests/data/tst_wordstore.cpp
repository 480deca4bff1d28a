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

QList<TestRow> sample()
{
    return {
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 苹果")}},
        {QStringLiteral("A"), {QStringLiteral("Able"), QStringLiteral("adj. 能够的")}},
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 另一个苹果")}},
        {QStringLiteral("其它"), {QStringLiteral("3D"), QStringLiteral("三维")}},
    };
}

QStringList names(WordStore &store, const QString &table)
{
    std::vector<ListedWord> rows;
    store.list(table, &rows);
    QStringList out;
    for (const ListedWord &r : rows)
        out << r.name;
    return out;
}

} // namespace

class TestWordStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    Database m_db;

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        QVERIFY(writeTestLibrary(AppPaths::databaseFile(), sample()));
        QVERIFY(m_db.open(AppPaths::databaseFile(), testDatabaseKey()));
    }
    void cleanup()
    {
        m_db.close();
        m_folder.reset();
    }

    void addFollowsTheDuplicateRule_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        QTest::newRow("same name, same case") << "A"
                                              << "apple" << int(WordStore::Outcome::Duplicate);
        QTest::newRow("other case") << "A"
                                    << "Apple" << int(WordStore::Outcome::Saved);
        QTest::newRow("same name, other table") << "其它"
                                                << "apple" << int(WordStore::Outcome::Saved);
        QTest::newRow("apostrophe") << "A"
                                    << "a bird's eye view" << int(WordStore::Outcome::Saved);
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
            QVERIFY(rowid > 0);
            QCOMPARE(names(store, table).last(), name);
            QCOMPARE(Bookkeeping::storedTotal(m_db), 5);
        } else {
            QCOMPARE(names(store, QStringLiteral("A")).size(), 3);
        }
    }

    // Two entries of the same name: a change reaches exactly the one it names.
    void changeAndRemoveReachOnlyTheirRecord()
    {
        WordStore store(m_db);
        std::vector<ListedWord> rows;
        QVERIFY(store.list(QStringLiteral("A"), &rows));
        const qint64 second = rows[2].rowid;
        QCOMPARE(store.change(QStringLiteral("A"), second, QStringLiteral("A"), QStringLiteral("apple"),
                              QStringLiteral("changed"), 4),
                 WordStore::Outcome::Saved);
        QString text;
        QVERIFY(store.explanation(QStringLiteral("A"), rows[0].rowid, &text));
        QCOMPARE(text, QStringLiteral("n. 苹果"));
        QVERIFY(store.explanation(QStringLiteral("A"), second, &text));
        QCOMPARE(text, QStringLiteral("changed"));

        QCOMPARE(store.remove(QStringLiteral("A"), rows[0].rowid), WordStore::Outcome::Saved);
        QCOMPARE(names(store, QStringLiteral("A")), (QStringList{QStringLiteral("Able"), QStringLiteral("apple")}));
        // Gone already: nothing else is touched.
        QCOMPARE(store.remove(QStringLiteral("A"), rows[0].rowid), WordStore::Outcome::Missing);
        QCOMPARE(store.change(QStringLiteral("A"), rows[0].rowid, QStringLiteral("A"), QStringLiteral("x"),
                              QStringLiteral("x"), 4),
                 WordStore::Outcome::Missing);
        QCOMPARE(names(store, QStringLiteral("A")).size(), 2);
    }

    void moveToAnotherClassIsAddAndRemove()
    {
        WordStore store(m_db);
        std::vector<ListedWord> rows;
        QVERIFY(store.list(QStringLiteral("A"), &rows));
        qint64 moved = 0;
        QCOMPARE(store.change(QStringLiteral("A"), rows[1].rowid, QStringLiteral("其它"), QStringLiteral("Able"),
                              QStringLiteral("adj."), 4, &moved),
                 WordStore::Outcome::Saved);
        QCOMPARE(names(store, QStringLiteral("A")), (QStringList{QStringLiteral("apple"), QStringLiteral("apple")}));
        QCOMPARE(names(store, QStringLiteral("其它")), (QStringList{QStringLiteral("3D"), QStringLiteral("Able")}));
        // Into a class that holds the name already: refused, nothing moves.
        QCOMPARE(store.change(QStringLiteral("A"), rows[0].rowid, QStringLiteral("其它"), QStringLiteral("3D"),
                              QStringLiteral("x"), 4),
                 WordStore::Outcome::Duplicate);
        QCOMPARE(names(store, QStringLiteral("A")).size(), 2);
    }

    // A write the database refuses leaves entry and bookkeeping as they were.
    void refusedWriteChangesNothing()
    {
        Database other;
        QVERIFY(other.open(AppPaths::databaseFile(), testDatabaseKey()));
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        WordStore store(m_db);
        QCOMPARE(store.add(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("n."), 5),
                 WordStore::Outcome::Failed);
        QVERIFY2(store.lastError().startsWith(QStringLiteral("数据库被其他程序占用")), qPrintable(store.lastError()));
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(names(store, QStringLiteral("A")).size(), 3);
        QCOMPARE(Bookkeeping::storedTotal(m_db), 4);
    }
};

QTEST_MAIN(TestWordStore)
#include "tst_wordstore.moc"
