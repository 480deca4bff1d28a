#include "exchangefixture.h"

#include "data/partialexport.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(PartialSelection)

namespace {

QList<TestRow> libraryRows()
{
    QList<TestRow> rows{
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("苹果")}},
        {QStringLiteral("A"), {QStringLiteral("ant"), QStringLiteral("蚂蚁")}},
        {QStringLiteral("B"), {QStringLiteral("bee"), QStringLiteral("蜜蜂")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("a lot of"), QStringLiteral("A"), QStringLiteral("许多")}},
        {QStringLiteral("VerbB"), {QStringLiteral("up"), QStringLiteral("give up"), QStringLiteral("放弃")}},
        {QStringLiteral("LightTell"), {QStringLiteral("big, large"), QStringLiteral("{\\rtf1 size}")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("big"), QStringLiteral("big, large")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("large"), QStringLiteral("big, large")}},
        {QStringLiteral("LightTell"), {QStringLiteral("fast, quick"), QStringLiteral("{\\rtf1 speed}")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("fast"), QStringLiteral("fast, quick")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("quick"), QStringLiteral("fast, quick")}},
    };
    const auto vocabulary = [](const QString &grade, const QString &unit, const QString &word) {
        return TestRow{grade,
                       {QStringLiteral("人教版"), unit, QString(QLatin1String("")), word, QStringLiteral("0"),
                        QString(QLatin1String("")), QStringLiteral("词")}};
    };
    rows << vocabulary(QStringLiteral("SeniorI"), QStringLiteral("Unit 3"), QStringLiteral("desk"));
    rows << vocabulary(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("book"));
    rows << vocabulary(QStringLiteral("SeniorI"), QStringLiteral("Unit 3"), QStringLiteral("chair"));
    rows << vocabulary(QStringLiteral("SeniorII"), QStringLiteral("Unit 3"), QStringLiteral("lamp"));
    return rows;
}

QStringList column(const QString &path, const QString &sql)
{
    Database db;
    QStringList result;
    if (!db.openReadOnly(path, testDatabaseKey()))
        return {QStringLiteral("<cannot open>")};
    Statement query(db, sql);
    while (query.step())
        result << query.value(0).toString();
    return result;
}

PartialItem unitItem(const QString &table, const QString &unit)
{
    PartialItem item;
    item.table = table;
    item.edition = QStringLiteral("人教版");
    item.unit = unit;
    return item;
}

} // namespace

class TestPartialExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void items();
    void writesOnlyTheChosenRows();
    void packageOpensWithTheCommandLineTool();
    void defaultFileName_data();
    void defaultFileName();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();

private:
    QTemporaryDir m_dir;
    QString m_library;
    QString m_out;
};

void TestPartialExport::init()
{
    const QString folder = QDir(m_dir.path()).filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir(folder).removeRecursively();
    m_library = QDir(folder).filePath(QStringLiteral("VQD/Lexdata.VQD"));
    m_out = QDir(folder).filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_out));
    QString error;
    QVERIFY2(writeTestLibrary(m_library, libraryRows(), &error), qPrintable(error));
}

void TestPartialExport::items()
{
    QList<PartialItem> items;
    QString error;
    QVERIFY2(PartialExport::items(m_library, testDatabaseKey(), &items, &error), qPrintable(error));
    QStringList seen;
    for (const PartialItem &item : items)
        seen << QStringLiteral("%1/%2=%3").arg(item.table, item.label).arg(item.count);
    // Empty letters and tables are left out; units in the order they were entered.
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("A/A=2"), QStringLiteral("B/B=1"), QStringLiteral("EnPhrases/短语收集=1"),
                       QStringLiteral("VerbB/动词短语 B=1"), QStringLiteral("SeniorI/高一 人教版 Unit 3=2"),
                       QStringLiteral("SeniorI/高一 人教版 Unit 1=1"), QStringLiteral("SeniorII/高二 人教版 Unit 3=1"),
                       QStringLiteral("LightTell/big, large=1"), QStringLiteral("LightTell/fast, quick=1")}));
    QCOMPARE(items.at(4).unit, QStringLiteral("Unit 3"));
    QCOMPARE(items.at(4).edition, QStringLiteral("人教版"));
    QCOMPARE(items.at(7).name, QStringLiteral("big, large"));
}

void TestPartialExport::writesOnlyTheChosenRows()
{
    PartialSelection selection;
    selection.wordTables << QStringLiteral("A");
    selection.phraseTables << QStringLiteral("VerbB");
    selection.vocabulary << unitItem(QStringLiteral("SeniorI"), QStringLiteral("Unit 3"));
    selection.comparisons << QStringLiteral("big, large");
    const QString target = QDir(m_out).filePath(QStringLiteral("part.VQD"));
    QVERIFY(writeBytes(target, "an older file of this name"));
    QString error;
    int written = 0;
    QVERIFY2(PartialExport::write(m_library, testDatabaseKey(), selection, target, &error, &written),
             qPrintable(error));
    QCOMPARE(written, 2 + 1 + 2 + 1);

    QCOMPARE(column(target, QStringLiteral("SELECT WordName FROM A ORDER BY rowid")),
             (QStringList{QStringLiteral("apple"), QStringLiteral("ant")}));
    QCOMPARE(column(target, QStringLiteral("SELECT count(*) FROM B")), QStringList{QStringLiteral("0")});
    QCOMPARE(column(target, QStringLiteral("SELECT count(*) FROM EnPhrases")), QStringList{QStringLiteral("0")});
    QCOMPARE(column(target, QStringLiteral("SELECT Verb2_Phrase FROM VerbB")), QStringList{QStringLiteral("give up")});
    QCOMPARE(column(target, QStringLiteral("SELECT Vo_Word FROM SeniorI ORDER BY rowid")),
             (QStringList{QStringLiteral("desk"), QStringLiteral("chair")}));
    QCOMPARE(column(target, QStringLiteral("SELECT count(*) FROM SeniorII")), QStringList{QStringLiteral("0")});
    QCOMPARE(column(target, QStringLiteral("SELECT Light_Items FROM LightTell")),
             QStringList{QStringLiteral("big, large")});
    QCOMPARE(
        column(target, QStringLiteral("SELECT Index_Keywords || '>' || Index_Items FROM LightIndex ORDER BY rowid")),
        (QStringList{QStringLiteral("big>big, large"), QStringLiteral("large>big, large")}));
    QCOMPARE(column(target, QStringLiteral("SELECT TotalNumber FROM RecordCnt")), QStringList{QStringLiteral("6")});
    const QStringList time = column(target, QStringLiteral("SELECT UpDataTime FROM UpData"));
    QCOMPARE(time.size(), 1);
    QVERIFY(time.first().startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    QCOMPARE(column(target, QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(PartialExport::partialVersion())});
    QVERIFY(PartialExport::isPartialVersion(PartialExport::partialVersion()));
    QVERIFY(!PartialExport::isPartialVersion(Schema::kCurrentVersion));
    QCOMPARE(PartialExport::schemaVersion(PartialExport::partialVersion()), Schema::kCurrentVersion);
    // Nothing but the package is left in the folder.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("part.VQD")});
}

void TestPartialExport::packageOpensWithTheCommandLineTool()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        QSKIP("the sqlcipher tool is not at hand");
    PartialSelection selection;
    selection.wordTables << QStringLiteral("A") << QStringLiteral("B");
    const QString target = QDir(m_out).filePath(QStringLiteral("Lexmira-词语解释-2026-12-13.VQD"));
    QString error;
    QVERIFY2(PartialExport::write(m_library, testDatabaseKey(), selection, target, &error), qPrintable(error));

    QProcess cli;
    cli.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), target});
    QVERIFY(cli.waitForStarted());
    cli.write(QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_compatibility = 3;\nPRAGMA user_version;\n"
                             "SELECT count(*) FROM A;\nSELECT TotalNumber FROM RecordCnt;\n")
                  .arg(testDatabaseKey())
                  .toUtf8());
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(20000));
    const QStringList lines =
        QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Newer builds of the tool print "ok" for the key.
    QStringList values = lines;
    values.removeAll(QStringLiteral("ok"));
    QCOMPARE(values,
             (QStringList{QString::number(PartialExport::partialVersion()), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestPartialExport::defaultFileName_data()
{
    QTest::addColumn<PartialSelection>("selection");
    QTest::addColumn<QString>("name");

    PartialSelection unit;
    unit.vocabulary << unitItem(QStringLiteral("SeniorI"), QStringLiteral("Unit 3"));
    QTest::newRow("one unit") << unit << "高一-Unit3";
    PartialSelection grade = unit;
    grade.vocabulary << unitItem(QStringLiteral("SeniorI"), QStringLiteral("Unit 4"));
    QTest::newRow("units of one grade") << grade << "高一";
    PartialSelection odd;
    odd.vocabulary << unitItem(QStringLiteral("SeniorIII"), QStringLiteral("Unit/5: \"A*B?\" <x>|y."));
    QTest::newRow("unit with illegal characters") << odd << "高三-Unit5ABxy";
    PartialSelection comparisons;
    comparisons.comparisons << QStringLiteral("big, large");
    QTest::newRow("comparisons") << comparisons << "词语辨析";
    PartialSelection letter;
    letter.wordTables << QStringLiteral("其它");
    QTest::newRow("one letter") << letter << "词语解释-其它";
    PartialSelection mixed = unit;
    mixed.comparisons << QStringLiteral("big, large");
    QTest::newRow("mixed") << mixed << "部分";
}

void TestPartialExport::defaultFileName()
{
    QFETCH(PartialSelection, selection);
    QFETCH(QString, name);
    QString made = PartialExport::defaultFileName(selection);
    // A day may turn over between the call and the check.
    for (const QDate day : {QDate::currentDate(), QDate::currentDate().addDays(-1)}) {
        if (made == QStringLiteral("Lexmira-%1-%2.VQD").arg(name, day.toString(QStringLiteral("yyyy-MM-dd"))))
            return;
    }
    QFAIL(qPrintable(made));
}

void TestPartialExport::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing chosen") << "empty"
                                    << "没有选择";
    QTest::newRow("unknown table") << "unknown"
                                   << "未知的数据表";
    QTest::newRow("the library itself") << "library"
                                        << "数据库文件本身";
    QTest::newRow("missing folder") << "folder"
                                    << "文件夹不存在";
    QTest::newRow("full disk") << "full"
                               << "磁盘已满";
}

void TestPartialExport::failuresLeaveNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    PartialSelection selection;
    selection.wordTables << QStringLiteral("A");
    QString target = QDir(m_out).filePath(QStringLiteral("part.VQD"));
    std::unique_ptr<TinyFilesystem> disk;
    if (kind == QLatin1String("empty")) {
        selection = {};
    } else if (kind == QLatin1String("unknown")) {
        selection.wordTables << QStringLiteral("sqlite_master");
    } else if (kind == QLatin1String("library")) {
        target = m_library;
    } else if (kind == QLatin1String("folder")) {
        target = QDir(m_out).filePath(QStringLiteral("no/such/part.VQD"));
    } else {
        disk = std::make_unique<TinyFilesystem>(256);
        if (!disk->isMounted())
            QSKIP("cannot mount a small file system here");
        Database live;
        QVERIFY(live.open(m_library, testDatabaseKey()));
        QVERIFY(live.exec(QStringLiteral("UPDATE A SET Lexdata = ? WHERE WordName = 'ant'"),
                          {QString(300000, QLatin1Char('a'))}));
        live.close();
        m_out = disk->path();
        target = QDir(m_out).filePath(QStringLiteral("part.VQD"));
        QVERIFY(writeBytes(target, "kept as it was"));
        QVERIFY(disk->fill(16));
    }
    const QByteArray library = bytesOf(m_library);
    const QByteArray before = bytesOf(target);
    const QStringList files = QDir(m_out).entryList(QDir::Files | QDir::Hidden);
    QString error;
    QVERIFY(!PartialExport::write(m_library, testDatabaseKey(), selection, target, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(bytesOf(m_library), library);
    QCOMPARE(bytesOf(target), before);
    QStringList after = QDir(m_out).entryList(QDir::Files | QDir::Hidden);
    after.removeAll(QStringLiteral("filler"));
    QStringList expected = files;
    expected.removeAll(QStringLiteral("filler"));
    QCOMPARE(after, expected);
}

QTEST_GUILESS_MAIN(TestPartialExport)

#include "tst_partialexport.moc"
