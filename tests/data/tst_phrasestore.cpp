// The phrase store: records addressed by rowid, the duplicate rule (case ignored), the
// copy into the other group and its all-or-nothing write.
#include "data/apppaths.h"
#include "data/database.h"
#include "data/phrasestore.h"
#include "libraryfixture.h"
#include "testfixture.h"

#include <QTest>

namespace {

QList<TestRow> sample()
{
    return {
        {QStringLiteral("EnPhrases"), {QStringLiteral("apple pie"), QStringLiteral("A"), QStringLiteral("苹果派")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("Look After"), QStringLiteral("另一条")}},
        {QStringLiteral("VerbB"), {QStringLiteral("up"), QStringLiteral("give up"), QStringLiteral("放弃")}},
    };
}

std::vector<PhraseRow> rowsOf(Database &db, PhraseTable table, const QString &filter = QString())
{
    std::vector<PhraseRow> rows;
    PhraseStore(db).list(table, filter, &rows);
    return rows;
}

} // namespace

class TestPhraseStore : public QObject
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

    void collectionSaves_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("cls");
        QTest::newRow("new") << "banana split" << int(PhraseStore::Outcome::Saved) << "B";
        QTest::newRow("duplicate ignoring case") << "Apple Pie" << int(PhraseStore::Outcome::Duplicate) << "";
        QTest::newRow("apostrophe") << "make up one's mind" << int(PhraseStore::Outcome::Saved) << "M";
    }
    void collectionSaves()
    {
        QFETCH(QString, phrase);
        QFETCH(int, outcome);
        QFETCH(QString, cls);
        PhraseStore store(m_db);
        QCOMPARE(int(store.saveCollection(true, 0, phrase, QStringLiteral("x"))), outcome);
        const auto rows = rowsOf(m_db, PhraseTable::Collection);
        if (outcome == int(PhraseStore::Outcome::Saved)) {
            QCOMPARE(rows.back().phrase.toString(), phrase);
            QCOMPARE(rows.back().cls, cls);
        } else {
            QCOMPARE(rows.size(), std::size_t(1));
        }
    }

    // The listing of the collection leaves out records without a phrase but counts them; an
    // empty phrase is still a phrase.
    void collectionListing()
    {
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO EnPhrases (En_Class, En_item, En_Explain) VALUES "
                                         "('A', NULL, 'no phrase'), ('a', '', 'empty'), ('B', 'be off', 'go')")));
        PhraseStore store(m_db);
        CollectionListing rows;
        QVERIFY(store.listCollection(QString(), &rows));
        QCOMPARE(rows.records, 4);
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(rows.phrases[0], QStringLiteral("apple pie"));
        QCOMPARE(rows.explanation(0), QStringLiteral("苹果派"));
        QVERIFY(rows.phrases[1].isEmpty() && !rows.phrases[1].isNull());
        QCOMPARE(rows.explanation(1), QStringLiteral("empty"));
        QCOMPARE(rows.phrases[2], QStringLiteral("be off"));
        QCOMPARE(rows.explanation(2), QStringLiteral("go"));
        QVERIFY(rows.rowids[0] < rows.rowids[1] && rows.rowids[1] < rows.rowids[2]);

        QVERIFY(store.listCollection(QStringLiteral("a"), &rows));
        QCOMPARE(rows.records, 3);
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows.explanation(1), QStringLiteral("empty"));
    }

    // Two records of one text (an older library): a change or a delete reaches the one meant.
    void groupChangeReachesItsRecordOnly()
    {
        const auto rows = rowsOf(m_db, PhraseTable::GroupA);
        QCOMPARE(rows.size(), std::size_t(2));
        PhraseStore store(m_db);
        PhraseStore::GroupSave save;
        save.group = PhraseTable::GroupA;
        save.adding = false;
        save.rowid = rows[1].rowid;
        save.phrase = QStringLiteral("look after");
        save.explanation = QStringLiteral("新的");
        save.alsoOther = false;
        QCOMPARE(store.saveGroup(save).outcome, PhraseStore::Outcome::Saved);
        const auto after = rowsOf(m_db, PhraseTable::GroupA);
        QCOMPARE(after[0].explanation, QStringLiteral("照顾"));
        QCOMPARE(after[1].explanation, QStringLiteral("新的"));
        QCOMPARE(store.remove(PhraseTable::GroupA, rows[0].rowid), PhraseStore::Outcome::Saved);
        QCOMPARE(rowsOf(m_db, PhraseTable::GroupA).size(), std::size_t(1));
        QCOMPARE(rowsOf(m_db, PhraseTable::GroupA)[0].explanation, QStringLiteral("新的"));
    }

    // A new phrase in group B is copied to group A; an existing group A record takes the
    // new text and explanation but keeps its verb.
    void copyIntoTheOtherGroup_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("otherAdded");
        QTest::addColumn<QString>("otherClass");
        QTest::newRow("new in both") << "take off" << true << "take";
        QTest::newRow("group A has it") << "look after" << false << "look";
    }
    void copyIntoTheOtherGroup()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, otherAdded);
        QFETCH(QString, otherClass);
        PhraseStore store(m_db);
        PhraseStore::GroupSave save;
        save.group = PhraseTable::GroupB;
        save.ownClass = phrase.section(u' ', -1);
        save.otherClass = phrase.section(u' ', 0, 0);
        save.phrase = phrase;
        save.explanation = QStringLiteral("解释");
        const PhraseStore::GroupResult result = store.saveGroup(save);
        QCOMPARE(result.outcome, PhraseStore::Outcome::Saved);
        QCOMPARE(result.otherAdded, otherAdded);
        bool found = false;
        for (const PhraseRow &r : rowsOf(m_db, PhraseTable::GroupA)) {
            if (r.phrase.toString() == phrase && r.explanation == QStringLiteral("解释")) {
                found = true;
                QCOMPARE(r.cls, otherClass);
            }
        }
        QVERIFY(found);
    }

    void refusedCopyWritesNeither()
    {
        // The copy into group A fails: the group B record must not stay alone.
        QVERIFY(m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VerbA BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END")));
        PhraseStore store(m_db);
        PhraseStore::GroupSave save;
        save.group = PhraseTable::GroupB;
        save.ownClass = QStringLiteral("off");
        save.otherClass = QStringLiteral("take");
        save.phrase = QStringLiteral("take off");
        save.explanation = QStringLiteral("起飞");
        QCOMPARE(store.saveGroup(save).outcome, PhraseStore::Outcome::Failed);
        QCOMPARE(rowsOf(m_db, PhraseTable::GroupB).size(), std::size_t(1));
        QCOMPARE(rowsOf(m_db, PhraseTable::GroupA).size(), std::size_t(2));
    }

    void classFilterIgnoresCase()
    {
        QCOMPARE(rowsOf(m_db, PhraseTable::GroupA, QStringLiteral("LOOK")).size(), std::size_t(2));
        QCOMPARE(rowsOf(m_db, PhraseTable::Collection, QStringLiteral("a")).size(), std::size_t(1));
    }
};

QTEST_MAIN(TestPhraseStore)
#include "tst_phrasestore.moc"
