#include "libraryfixture.h"
#include "testfixture.h"

#include "data/database.h"
#include "data/library.h"
#include "data/recordset.h"
#include "data/schema.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file as another tool leaves it: bare tables, some of them and some fields missing,
// no indexes, user_version 0.
bool writeVersion0File(const QString &path, bool withBookkeepingRows)
{
    Database db;
    if (!db.create(path, testDatabaseKey()))
        return false;
    const QStringList statements{
        QStringLiteral("CREATE TABLE A (WordName TEXT, Lexdata TEXT)"),
        QStringLiteral("CREATE TABLE \"其它\" (WordName TEXT, Lexdata TEXT)"),
        QStringLiteral("CREATE TABLE EnPhrases (en_item TEXT, En_Class TEXT)"),
        QStringLiteral("CREATE TABLE RecordCnt (TotalNumber INTEGER)"),
        QStringLiteral("CREATE TABLE UpData (UpDataTime TEXT)"),
        QStringLiteral("INSERT INTO A VALUES ('zebra', '斑马')"),
        QStringLiteral("INSERT INTO A VALUES ('ant', '蚂蚁')"),
        QStringLiteral("INSERT INTO \"其它\" VALUES ('e-mail', '电子邮件')"),
        QStringLiteral("INSERT INTO EnPhrases VALUES ('at first', 'A')"),
    };
    for (const QString &sql : statements) {
        if (!db.exec(sql))
            return false;
    }
    if (withBookkeepingRows) {
        return db.exec(QStringLiteral("INSERT INTO RecordCnt VALUES (99)")) &&
               db.exec(QStringLiteral("INSERT INTO UpData VALUES ('2023-05-04T10:20:30')"));
    }
    return true;
}

QStringList column(Database &db, const QString &table, const QString &field)
{
    Recordset rs;
    if (!rs.Open(db, table, {field}))
        return {QStringLiteral("<open failed>")};
    QStringList values;
    for (; !rs.isEOF(); rs.MoveNext())
        values << (rs.Fields(0).isNull() ? QStringLiteral("<null>") : rs.Fields(0).toString());
    return values;
}

} // namespace

class TestSchema final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void createdSchemaIsComplete();
    void lookupsUseCaseIgnoringIndexes_data();
    void lookupsUseCaseIgnoringIndexes();
    void verifyReportsWhatIsMissing();
    void version0UpgradedInPlace_data();
    void version0UpgradedInPlace();
    void newerVersionRefusedUntouched();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    QString m_path;
};

void TestSchema::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_path = m_folder->filePath(QStringLiteral("Lexdata.VQD"));
}

void TestSchema::cleanup()
{
    m_folder.reset();
}

void TestSchema::createdSchemaIsComplete()
{
    Database db;
    QVERIFY(db.create(m_path, testDatabaseKey()));
    QVERIFY2(Schema::create(db), qPrintable(db.lastError()));
    QCOMPARE(db.userVersion(), Schema::kCurrentVersion);
    QString problem;
    QVERIFY2(Schema::verify(db, &problem), qPrintable(problem));

    QCOMPARE(Schema::tables().size(), 27 + 3 + 3 + 2 + 2);
    for (const TableDef &table : Schema::tables()) {
        Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(Schema::quoteIdentifier(table.name)));
        QStringList names;
        while (info.step()) {
            names << info.value(1).toString();
            const QString expected =
                names.last() == QLatin1String("TotalNumber") ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
            QCOMPARE(info.value(2).toString(), expected);
        }
        QCOMPARE(names, table.fields);
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt")).toInt(), 0);
    const QString stamp = db.scalar(QStringLiteral("SELECT UpDataTime FROM UpData")).toString();
    QVERIFY2(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(stamp));
}

void TestSchema::lookupsUseCaseIgnoringIndexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    for (const auto &[table, field] : QList<QPair<QString, QString>>{
             {"其它", "WordName"},
             {"A", "WordName"},
             {"Z", "WordName"},
             {"EnPhrases", "En_item"},
             {"VerbA", "Verb1_Phrase"},
             {"VerbA", "Verb1_Class"},
             {"VerbB", "Verb2_Phrase"},
             {"VerbB", "Verb2_Class"},
             {"SeniorI", "Vo_Word"},
             {"SeniorIII", "Vo_Word"},
             {"LightTell", "Light_Items"},
             {"LightIndex", "Index_Keywords"},
             {"LightIndex", "Index_Items"},
         })
        QTest::newRow(qPrintable(table + QLatin1Char('.') + field)) << table << field;
}

void TestSchema::lookupsUseCaseIgnoringIndexes()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    Database db;
    QVERIFY(db.create(m_path, testDatabaseKey()));
    QVERIFY(Schema::create(db));
    Statement plan(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM %1 WHERE %2 = ? COLLATE NOCASE")
                           .arg(Schema::quoteIdentifier(table), Schema::quoteIdentifier(field)));
    QString details;
    while (plan.step())
        details += plan.value(3).toString();
    QVERIFY2(details.contains(QLatin1String("USING INDEX")) || details.contains(QLatin1String("USING COVERING INDEX")),
             qPrintable(details));
}

void TestSchema::verifyReportsWhatIsMissing()
{
    QVERIFY(writeVersion0File(m_path, false));
    Database db;
    QVERIFY(db.open(m_path, testDatabaseKey()));
    QString problem;
    QVERIFY(!Schema::verify(db, &problem));
    QVERIFY2(problem.contains(QLatin1String("LightIndex")), qPrintable(problem));
    QVERIFY2(problem.contains(QLatin1String("En_Explain")), qPrintable(problem));
    QVERIFY2(problem.contains(QLatin1String("RecordCnt")), qPrintable(problem));
    QVERIFY2(!problem.contains(QLatin1String("WordName")), qPrintable(problem));
}

void TestSchema::version0UpgradedInPlace_data()
{
    QTest::addColumn<bool>("withBookkeepingRows");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("bookkeeping rows present") << true << 99 << QStringLiteral("2023-05-04 10:20:30");
    QTest::newRow("bookkeeping rows missing") << false << 4 << QString();
}

void TestSchema::version0UpgradedInPlace()
{
    QFETCH(bool, withBookkeepingRows);
    QFETCH(int, total);
    QFETCH(QString, stamp);
    QVERIFY(writeVersion0File(m_path, withBookkeepingRows));

    Database db;
    QString error;
    QCOMPARE(Library::openOrCreate(db, m_path, testDatabaseKey(), &error), Library::Status::Opened);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(db.path(), m_path);
    QCOMPARE(db.userVersion(), Schema::kCurrentVersion);
    QString problem;
    QVERIFY2(Schema::verify(db, &problem), qPrintable(problem));

    // The data stays, in its order; nothing is added to the material.
    QCOMPARE(column(db, QStringLiteral("A"), QStringLiteral("WordName")), (QStringList{"zebra", "ant"}));
    QCOMPARE(column(db, QStringLiteral("其它"), QStringLiteral("Lexdata")), QStringList{"电子邮件"});
    QCOMPARE(column(db, QStringLiteral("EnPhrases"), QStringLiteral("En_Explain")), QStringList{"<null>"});
    QCOMPARE(Recordset::CountRecords(db, QStringLiteral("B")), 0);
    QCOMPARE(column(db, QStringLiteral("RecordCnt"), QStringLiteral("TotalNumber")),
             QStringList{QString::number(total)});
    const QStringList stamps = column(db, QStringLiteral("UpData"), QStringLiteral("UpDataTime"));
    QCOMPARE(stamps.size(), 1);
    if (!stamp.isEmpty())
        QCOMPARE(stamps.first(), stamp);
    else
        QVERIFY(QDateTime::fromString(stamps.first(), Schema::timestampFormat()).secsTo(QDateTime::currentDateTime()) <
                60);

    // The upgrade is written into the file itself.
    QVERIFY(!QFile::exists(m_path + QStringLiteral(".new")));
    db.close();
    QVERIFY(db.open(m_path, testDatabaseKey()));
    QCOMPARE(db.userVersion(), Schema::kCurrentVersion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")).toInt() > 0, true);
}

void TestSchema::newerVersionRefusedUntouched()
{
    QVERIFY(writeTestLibrary(m_path, {{QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("苹果")}}}));
    {
        Database db;
        QVERIFY(db.open(m_path, testDatabaseKey()));
        QVERIFY(db.setUserVersion(Schema::kCurrentVersion + 1));
        QVERIFY(!Schema::upgrade(db));
        QVERIFY(db.lastError().contains(QStringLiteral("版本")));
        QCOMPARE(db.userVersion(), Schema::kCurrentVersion + 1);
    }
    const QByteArray before = fileBytes(m_path);

    Database db;
    QString error;
    QCOMPARE(Library::openOrCreate(db, m_path, testDatabaseKey(), &error), Library::Status::Failed);
    QVERIFY(!db.isOpen());
    QVERIFY2(error.contains(QStringLiteral("版本")), qPrintable(error));
    QVERIFY(!error.contains(testDatabaseKey()));
    QCOMPARE(fileBytes(m_path), before);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
