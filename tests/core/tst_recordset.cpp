#include "libraryfixture.h"
#include "testfixture.h"

#include "data/database.h"
#include "data/recordset.h"

#include <QTest>

#include <memory>

namespace {

const QStringList kWordFields{QStringLiteral("WordName"), QStringLiteral("Lexdata")};

QStringList namesOf(Database &db, const QString &table)
{
    Recordset rs;
    if (!rs.Open(db, table, kWordFields))
        return {QStringLiteral("<open failed>")};
    QStringList names;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        names << rs.Fields(0).toString();
    return names;
}

} // namespace

// Record-set behaviour against a real encrypted library file.
class TestRecordset final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsInInsertionOrder();
    void appendedRecordComesLast();
    void nullDistinctFromEmpty();
    void conditionIgnoresCase_data();
    void conditionIgnoresCase();
    void noMatchIsEmptyAndEof();
    void deleteStandsOnNextRecord();
    void updateWritesOnlyAssignedFields();
    void moveIsRelative();
    void chineseTableName();
    void unknownNamesRefused_data();
    void unknownNamesRefused();
    void countRecords();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    Database m_db;
};

void TestRecordset::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    const QString path = m_folder->filePath(QStringLiteral("VQD/Lexdata.VQD"));
    QString error;
    QVERIFY2(
        writeTestLibrary(path,
                         {
                             {QStringLiteral("A"), {QStringLiteral("pear"), QStringLiteral("梨")}},
                             {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("苹果")}},
                             {QStringLiteral("A"), {QStringLiteral("mango"), QStringLiteral("芒果")}},
                             {QStringLiteral("其它"), {QStringLiteral("3D"), QStringLiteral("三维的")}},
                             {QStringLiteral("EnPhrases"),
                              {QStringLiteral("Look After"), QStringLiteral("L"), QStringLiteral("照顾")}},
                             {QStringLiteral("EnPhrases"),
                              {QStringLiteral("make up one's mind"), QStringLiteral("M"), QStringLiteral("下定决心")}},
                         },
                         &error),
        qPrintable(error));
    QVERIFY2(m_db.open(path, testDatabaseKey()), qPrintable(m_db.lastError()));
}

void TestRecordset::cleanup()
{
    m_db.close();
    m_folder.reset();
}

void TestRecordset::readsInInsertionOrder()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.AbsolutePosition(), 0);
    QVERIFY(!rs.isEOF());
    QCOMPARE(namesOf(m_db, QStringLiteral("A")), (QStringList{"pear", "apple", "mango"}));
    // The same order on every read.
    QCOMPARE(namesOf(m_db, QStringLiteral("A")), (QStringList{"pear", "apple", "mango"}));
}

void TestRecordset::appendedRecordComesLast()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    // A freed place in the middle is not where the new record goes.
    rs.MoveNext();
    QVERIFY(rs.Delete());

    rs.AddNew();
    rs.setField(0, QStringLiteral("apricot"));
    rs.setField(1, QStringLiteral("杏"));
    QVERIFY2(rs.Update(), qPrintable(rs.lastError()));
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("apricot"));

    rs.AddNew();
    rs.setField(0, QStringLiteral("avocado"));
    QVERIFY(rs.Update());
    QCOMPARE(rs.AbsolutePosition(), 3);
    QCOMPARE(namesOf(m_db, QStringLiteral("A")), (QStringList{"pear", "mango", "apricot", "avocado"}));
}

void TestRecordset::nullDistinctFromEmpty()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("B"), kWordFields));
    rs.AddNew();
    QVERIFY(rs.Fields(1).isNull()); // a field never written reads as Null
    rs.setField(0, QStringLiteral("blank"));
    rs.setField(1, QString(QLatin1String("")));
    QVERIFY(rs.Update());
    rs.AddNew();
    rs.setField(0, QStringLiteral("unset"));
    QVERIFY(rs.Update());

    Recordset empty;
    QVERIFY(empty.Open(m_db, QStringLiteral("B"), kWordFields, QStringLiteral("Lexdata"), QString(QLatin1String(""))));
    QCOMPARE(empty.RecordCount(), 1);
    QCOMPARE(empty.Fields(0).toString(), QStringLiteral("blank"));
    QVERIFY(!empty.Fields(1).isNull());
    QCOMPARE(empty.Fields(1).toString(), QString());

    Recordset all;
    QVERIFY(all.Open(m_db, QStringLiteral("B"), kWordFields));
    all.MoveNext();
    QCOMPARE(all.Fields(0).toString(), QStringLiteral("unset"));
    QVERIFY(all.Fields(1).isNull());
}

void TestRecordset::conditionIgnoresCase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("whereField");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("count");

    const QStringList phraseFields{QStringLiteral("En_item"), QStringLiteral("En_Class"), QStringLiteral("En_Explain")};
    QTest::newRow("same case") << "EnPhrases" << phraseFields << "En_Item"
                               << "Look After" << 1;
    QTest::newRow("lower case") << "EnPhrases" << phraseFields << "En_Item"
                                << "look after" << 1;
    QTest::newRow("upper case") << "EnPhrases" << phraseFields << "En_Item"
                                << "LOOK AFTER" << 1;
    QTest::newRow("extra space") << "EnPhrases" << phraseFields << "En_Item"
                                 << "look  after" << 0;
    QTest::newRow("apostrophe") << "EnPhrases" << phraseFields << "En_Item"
                                << "Make Up One's Mind" << 1;
    QTest::newRow("names in any case") << "enphrases" << QStringList{"EN_ITEM", "en_class", "EN_EXPLAIN"} << "en_class"
                                       << "l" << 1;
    QTest::newRow("injection stays a value") << "A" << kWordFields << "WordName"
                                             << "x' OR '1'='1" << 0;
}

void TestRecordset::conditionIgnoresCase()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, whereField);
    QFETCH(QString, value);
    QFETCH(int, count);

    Recordset rs;
    QVERIFY2(rs.Open(m_db, table, fields, whereField, value), qPrintable(rs.lastError()));
    QCOMPARE(rs.RecordCount(), count);
    QCOMPARE(rs.isEOF(), count == 0);
    if (table == QLatin1String("enphrases")) {
        QCOMPARE(rs.table(), QStringLiteral("EnPhrases"));
        QCOMPARE(rs.fields(), (QStringList{"En_item", "En_Class", "En_Explain"}));
    }
}

void TestRecordset::noMatchIsEmptyAndEof()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields, QStringLiteral("WordName"), QStringLiteral("banana")));
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(rs.isEOF());
    QVERIFY(rs.Fields(0).isNull());
    QVERIFY(!rs.Delete());
    QVERIFY(!rs.Update());

    Recordset emptyTable;
    QVERIFY(emptyTable.Open(m_db, QStringLiteral("Z"), kWordFields));
    QCOMPARE(emptyTable.RecordCount(), 0);
    QVERIFY(emptyTable.isEOF());
}

void TestRecordset::deleteStandsOnNextRecord()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    rs.MoveNext();
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("apple"));
    QVERIFY(rs.Delete());
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("mango"));
    QVERIFY(rs.Delete());
    QVERIFY(rs.isEOF());
    QVERIFY(!rs.Delete());
    QCOMPARE(namesOf(m_db, QStringLiteral("A")), QStringList{"pear"});
}

void TestRecordset::updateWritesOnlyAssignedFields()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    rs.Move(2);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("mango"));
    // Someone else renames the record after it was read.
    QVERIFY(m_db.exec(QStringLiteral("UPDATE A SET WordName = 'Mango' WHERE WordName = 'mango'")));

    rs.setField(1, QStringLiteral("芒果；杧果"));
    QCOMPARE(rs.Fields(1).toString(), QStringLiteral("芒果；杧果"));
    QVERIFY(rs.Update());
    QCOMPARE(rs.AbsolutePosition(), 2);

    Recordset check;
    QVERIFY(check.Open(m_db, QStringLiteral("A"), kWordFields));
    QCOMPARE(check.RecordCount(), 3);
    check.Move(2);
    QCOMPARE(check.Fields(0).toString(), QStringLiteral("Mango"));
    QCOMPARE(check.Fields(1).toString(), QStringLiteral("芒果；杧果"));
    check.MoveFirst();
    QCOMPARE(check.Fields(1).toString(), QStringLiteral("梨"));
}

void TestRecordset::moveIsRelative()
{
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    rs.Move(2);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("mango"));
    rs.Move(-1);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("apple"));
    rs.Move(5);
    QVERIFY(rs.isEOF());
    rs.Move(-10);
    QVERIFY(rs.isBOF());
    QVERIFY(rs.Fields(0).isNull());
    rs.MoveFirst();
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("pear"));
}

void TestRecordset::chineseTableName()
{
    Recordset rs;
    QVERIFY2(rs.Open(m_db, QStringLiteral("其它"), kWordFields), qPrintable(rs.lastError()));
    QCOMPARE(rs.table(), QStringLiteral("其它"));
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Fields(0).toString(), QStringLiteral("3D"));
    rs.AddNew();
    rs.setField(0, QStringLiteral("24/7"));
    rs.setField(1, QStringLiteral("全天候"));
    QVERIFY(rs.Update());
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("其它")), 2);
    QCOMPARE(namesOf(m_db, QStringLiteral("其它")), (QStringList{"3D", "24/7"}));
}

void TestRecordset::unknownNamesRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("whereField");

    QTest::newRow("unknown table") << "Words" << kWordFields << QString();
    QTest::newRow("table with SQL") << "A; DROP TABLE A" << kWordFields << QString();
    QTest::newRow("other table's field") << "A" << QStringList{"WordName", "En_item"} << QString();
    QTest::newRow("unknown condition field") << "A" << kWordFields << "rowid";
    QTest::newRow("no field") << "A" << QStringList() << QString();
}

void TestRecordset::unknownNamesRefused()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, whereField);

    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("A"), kWordFields));
    QVERIFY(!rs.Open(m_db, table, fields, whereField, QStringLiteral("x")));
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(!rs.lastError().isEmpty());
    QCOMPARE(namesOf(m_db, QStringLiteral("A")).size(), 3);
}

void TestRecordset::countRecords()
{
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("A")), 3);
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("enphrases")), 2);
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("Z")), 0);
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("Words")), -1);
}

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
