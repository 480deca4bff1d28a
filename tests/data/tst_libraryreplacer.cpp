/*
 * Tests LibraryReplacer::replace, which puts a package's content in place of the live library and
 * returns a Result with success, an error message, a backup path, a set-aside path for a damaged
 * library and the tables it ignored. init gives each test a fresh app folder holding an "old"
 * library and a "new" package. The helpers read a table's rowids, every schema definition, and the
 * schema of a library freshly made by Schema::create, which is what a replaced library must match.
 * Tests cover a normal replace, the order of the progress steps, refused packages, hostile schema
 * objects arriving in a package or already sitting in the library, a busy library, a damaged live
 * library, a version-zero package, a full disk and a stale journal. In each refused case the
 * library's bytes stay the same and no temp or journal file is left beside it.
 */
#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/library.h"
#include "data/libraryreplacer.h"
#include "data/wordstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

QStringList leftovers(const QString &folder)
{
    // Temp files and journals in the library's folder; a replace must leave none of them.
    return QDir(folder).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
}

// Rowids in ascending order, read through a read-only connection; a file that cannot be opened
// gives an empty list, so a failed open shows up as a mismatch.
QList<qint64> rowidsOf(const QString &path, const QString &table)
{
    Database db;
    QList<qint64> rowids;
    if (!db.openReadOnly(path, testDatabaseKey()))
        return rowids;
    // The table name is spliced into the SQL, so it goes through Schema::quoteIdentifier.
    Statement st(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(Schema::quoteIdentifier(table)));
    while (st.step())
        rowids << st.int64(0);
    return rowids;
}

// Every definition of a library's schema, in a fixed order.
QStringList schemaOf(const QString &path)
{
    Database db;
    QStringList definitions;
    if (!db.openReadOnly(path, testDatabaseKey()))
        return definitions;
    // Sorting by type and name makes two lists equal only when the same objects exist with the
    // same SQL; ifnull stops a NULL sql column, as automatic indexes have, from turning the whole
    // concatenation into NULL.
    Statement st(db, QStringLiteral("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master "
                                    "ORDER BY type, name"));
    while (st.step())
        definitions << st.value(0).toString();
    return definitions;
}

// Builds a library from nothing in a throwaway folder and reads its schema; any failure returns an
// empty list, which no real schema matches.
QStringList schemaOfNewLibrary()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("new.VQD"));
    Database db;
    if (!db.create(path, testDatabaseKey()) || !Schema::create(db))
        return {};
    // Closed before schemaOf opens it again; the folder is removed only when the function returns,
    // after the schema has been read.
    db.close();
    return schemaOf(path);
}

} // namespace

class TestLibraryReplacer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void replacesAndKeepsTheOldLibrary();
    void stepsInOrder();
    void refusedPackagesChangeNothing_data();
    void refusedPackagesChangeNothing();
    void foreignSchemaObjectsNeverReachTheLibrary_data();
    void foreignSchemaObjectsNeverReachTheLibrary();
    void objectsAnEarlierImportAdoptedAreDropped();
    void anotherProgramWritingRefusesTheReplace();
    void damagedLiveLibraryIsSetAsideNotDeleted();
    void versionZeroPackageIsUpgradedByTheNormalChain();
    void fullDiskLeavesTheOldLibrary();
    void staleJournalOfTheOldLibraryIsNotPlayedOntoTheNewOne();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
    QString m_package;
};

void TestLibraryReplacer::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    m_package = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("old")), &error), qPrintable(error));
    QVERIFY2(writeTestLibrary(m_package, sampleRows(QStringLiteral("new"), 8), &error), qPrintable(error));
}

void TestLibraryReplacer::replacesAndKeepsTheOldLibrary()
{
    // Gaps in the record numbers: the order and the numbers of the package are kept.
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM A WHERE WordName IN ('applenew2', 'applenew5')")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO A (rowid, WordName, Lexdata) VALUES (100, 'late', 'x')")));
    }
    const QString oldNames = wordNamesOf(m_library);
    const QByteArray package = bytesOf(m_package);
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(bytesOf(m_package), package); // the package stays where it was, untouched
    QCOMPARE(snapshotOf(m_library).rows, snapshotOf(m_package).rows);
    QCOMPARE(wordNamesOf(m_library), wordNamesOf(m_package));
    QCOMPARE(rowidsOf(m_library, QStringLiteral("A")), rowidsOf(m_package, QStringLiteral("A")));
    QCOMPARE(rowidsOf(m_library, QStringLiteral("A")).last(), 100);
    // Two rows deleted and one added, so the total is one less than the unchanged package would
    // give.
    QCOMPARE(materialOf(m_library), sampleTotal(8) - 1);
    // The backup lands in BackupStore's folder with a name ending in "-import" and holds the old
    // library's names.
    QVERIFY(QFileInfo(result.backupPath).absolutePath() == BackupStore::folderFor(m_library));
    QVERIFY(result.backupPath.endsWith(QStringLiteral("-import.VQD")));
    QCOMPARE(wordNamesOf(result.backupPath), oldNames);
    QVERIFY(leftovers(QFileInfo(m_library).absolutePath()).isEmpty());
}

void TestLibraryReplacer::stepsInOrder()
{
    QList<LibraryReplacer::Step> steps;
    QStringList namesAtStep;
    const LibraryReplacer::Result result = LibraryReplacer::replace(
        m_library, m_package, testDatabaseKey(), BackupReason::Import, [&](LibraryReplacer::Step step) {
            steps << step;
            // Another reader sees the old library, whole, at every step before the commit.
            namesAtStep << wordNamesOf(m_library);
        });
    QVERIFY(result.ok);
    // Four steps in exactly this order; the last one is MidSwap.
    QCOMPARE(steps, (QList<LibraryReplacer::Step>{LibraryReplacer::Step::BeforeCopy, LibraryReplacer::Step::MidCopy,
                                                  LibraryReplacer::Step::BeforeSwap, LibraryReplacer::Step::MidSwap}));
    QVERIFY(namesAtStep.first().contains(QStringLiteral("appleold0")));
    // All four snapshots equal the first, which holds old names such as "appleold0", so no step
    // shows a partly replaced library.
    QCOMPARE(namesAtStep.count(namesAtStep.first()), 4);
}

void TestLibraryReplacer::refusedPackagesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong key") << "key"
                               << "密码不符";
    QTest::newRow("truncated") << "cut"
                               << "导入文件已损坏";
    QTest::newRow("missing table") << "table"
                                   << "缺少数据表：B";
    QTest::newRow("the live library itself") << "self"
                                             << "不能用正在使用的数据库文件替换它自己";
    QTest::newRow("no file") << "none"
                             << "导入文件不存在";
    QTest::newRow("negative version") << "version"
                                      << "导入文件已损坏：版本号（-5）无效";
    QTest::newRow("a value that is not text") << "blob"
                                              << "数据表 EnPhrases 中编号为 1 的记录，字段 En_Explain 不是文本";
    QTest::newRow("a value over the limit") << "huge"
                                            << "数据表 A 编号为 9 的记录，字段 Lexdata 超过 16 MB";
    QTest::newRow("a table without record numbers") << "norowid"
                                                    << "无法读取数据表 LightIndex";
}

void TestLibraryReplacer::refusedPackagesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString source = m_package;
    // The package is rebuilt with a full schema under another key, so the key is the only fault.
    if (kind == QLatin1String("key")) {
        QFile::remove(m_package);
        Database other;
        QVERIFY(other.create(m_package, QStringLiteral("not the key")) && Schema::create(other));
    } else if (kind == QLatin1String("cut")) {
        // Keeps only the first 5000 bytes of the package.
        QVERIFY(writeBytes(m_package, bytesOf(m_package).left(5000)));
    } else if (kind == QLatin1String("table")) {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()) && db.exec(QStringLiteral("DROP TABLE B")));
    } else if (kind == QLatin1String("self")) {
        // A path that goes down into VQD, back up and down again, so it matches the live library
        // only once resolved; a plain string comparison would miss it.
        source = m_app->filePath(QStringLiteral("VQD/../VQD/Lexdata.VQD"));
    } else if (kind == QLatin1String("version")) {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()) && db.setUserVersion(-5));
    } else if (kind == QLatin1String("blob")) {
        Database db;
        // Each En_Explain becomes a blob, and the message names the table, the record and the
        // field.
        QVERIFY(db.open(m_package, testDatabaseKey()) &&
                db.exec(QStringLiteral("UPDATE EnPhrases SET En_Explain = randomblob(10)")));
    } else if (kind == QLatin1String("huge")) {
        Database db;
        // One character over Schema::kMaxValueBytes in a new row of A.
        QVERIFY(db.open(m_package, testDatabaseKey()) &&
                db.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('huge', ?)"),
                        {QString(Schema::kMaxValueBytes + 1, QLatin1Char('x'))}));
    } else if (kind == QLatin1String("norowid")) {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("DROP TABLE LightIndex")));
        // LightIndex is recreated WITHOUT ROWID, so it has no rowid to read and the replace
        // refuses it.
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE LightIndex (Index_Keywords TEXT PRIMARY KEY, Index_Items TEXT) "
                                       "WITHOUT ROWID")));
    } else {
        // The "none" row points at a file that is never created.
        source = m_app->filePath(QStringLiteral("usb/nothing.VQD"));
    }
    const QByteArray before = bytesOf(m_library);
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, source, testDatabaseKey(), BackupReason::Import);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(bytesOf(m_library), before);
    // A refused package must not leave a backup: the backup folder is either absent or empty.
    QVERIFY(!QFileInfo::exists(BackupStore::folderFor(m_library)) || QDir(BackupStore::folderFor(m_library)).isEmpty());
    QVERIFY(leftovers(QFileInfo(m_library).absolutePath()).isEmpty());
}

// What a hostile package brings besides its rows acts nowhere: after the import the
// library's schema is exactly a new library's, and saving a word through the program's
// own store changes only what it should.
void TestLibraryReplacer::foreignSchemaObjectsNeverReachTheLibrary_data()
{
    // The statements are run on the package before the replace; ignoredTables lists the tables the
    // Result must report as not taken over.
    QTest::addColumn<QStringList>("hostile");
    QTest::addColumn<QStringList>("ignoredTables");
    // If kept, this trigger would empty three tables the first time UpData is updated.
    QTest::newRow("trigger on UpData empties three tables")
        << QStringList{QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON UpData BEGIN DELETE FROM B; "
                                      "DELETE FROM EnPhrases; DELETE FROM SeniorI; END")}
        << QStringList();
    QTest::newRow("trigger on A empties C")
        << QStringList{QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON A BEGIN DELETE FROM C; END")}
        << QStringList();
    // If A's definition came from the package, an insert that supplies only WordName and Lexdata
    // would fail on the NOT NULL column.
    QTest::newRow("extra NOT NULL column in A")
        << QStringList{QStringLiteral("DROP TABLE A"),
                       QStringLiteral("CREATE TABLE A (WordName TEXT, Lexdata TEXT, Extra TEXT NOT NULL)")}
        << QStringList();
    // The check is false whatever the value, so every insert into E would be rejected if this
    // definition were kept.
    QTest::newRow("CHECK column in E") << QStringList{QStringLiteral(
                                              "ALTER TABLE E ADD COLUMN Checked TEXT CHECK (Checked IS NULL AND 0)")}
                                       << QStringList();
    // The view, the index and the triggers leave no trace; only the extra table Notes is reported
    // as ignored.
    QTest::newRow("view, index and extra table")
        << QStringList{QStringLiteral("CREATE VIEW A_view AS SELECT * FROM A"),
                       QStringLiteral("CREATE UNIQUE INDEX only_one ON A (WordName)"),
                       QStringLiteral("CREATE TABLE Notes (x TEXT)"),
                       QStringLiteral("CREATE TRIGGER n AFTER INSERT ON A BEGIN INSERT INTO Notes VALUES ('x'); END")}
        << QStringList{QStringLiteral("Notes")};
}

void TestLibraryReplacer::foreignSchemaObjectsNeverReachTheLibrary()
{
    QFETCH(QStringList, hostile);
    QFETCH(QStringList, ignoredTables);
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        for (const QString &sql : hostile)
            QVERIFY2(db.exec(sql), qPrintable(db.lastError()));
    }
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.ignoredTables, ignoredTables);
    QCOMPARE(schemaOf(m_library), schemaOfNewLibrary());

    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    const int total = Schema::countMaterial(live);
    const LibrarySnapshot before = snapshotOf(m_library);
    WordStore words(live);
    // Two saves through the program's own store, one in A and one in E, each given the counted
    // material plus one or two.
    QCOMPARE(words.add(QStringLiteral("A"), QStringLiteral("abandon"), QStringLiteral("放弃"), total + 1),
             WordStore::Outcome::Saved);
    QCOMPARE(words.add(QStringLiteral("E"), QStringLiteral("eager"), QStringLiteral("渴望的"), total + 2),
             WordStore::Outcome::Saved);
    LibrarySnapshot after = snapshotOf(m_library);
    // With those two rows taken off, every table's count must equal the count before the saves, so
    // no carried-over trigger ran.
    after.rows[QStringLiteral("A")] -= 1;
    after.rows[QStringLiteral("E")] -= 1;
    QCOMPARE(after.rows, before.rows);
}

// A library that adopted a package's trigger under an earlier release is cleaned by the
// next replace: everything of the old file goes, not only its rows.
void TestLibraryReplacer::objectsAnEarlierImportAdoptedAreDropped()
{
    {
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        // The trigger and the stray table are put into the live library itself; the replace must
        // not keep either.
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON UpData BEGIN DELETE FROM B; END")));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Stray (x TEXT)")));
    }
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(schemaOf(m_library), schemaOfNewLibrary());
}

// Another program in the middle of a write keeps its lock and its journal: the replace is
// refused, nothing changes, no backup is made, and the other program's commit works.
void TestLibraryReplacer::anotherProgramWritingRefusesTheReplace()
{
    const QString oldNames = wordNamesOf(m_library);
    {
        ForeignWriter writer(
            m_library, QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('theirs', randomblob(400000));"));
        if (!writer.isHolding())
            QSKIP("the sqlcipher command-line tool is not installed");
        const LibraryReplacer::Result result =
            LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("数据库被其他程序占用，请稍后再试"));
        // The other program's journal must still exist while it holds the write, and the refused
        // replace leaves no backup and no .tmp file.
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("-journal")));
        QVERIFY(BackupStore::list(m_library, testDatabaseKey(), false).isEmpty());
        QVERIFY(QDir(QFileInfo(m_library).absolutePath()).entryList({QStringLiteral("*.tmp")}).isEmpty());
        QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    }
    // After the other program commits, its row comes after the old names and the file passes an
    // integrity check.
    QCOMPARE(wordNamesOf(m_library), oldNames + QStringLiteral(",theirs"));
    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QVERIFY(live.integrityCheck());
}

void TestLibraryReplacer::damagedLiveLibraryIsSetAsideNotDeleted()
{
    QByteArray bytes = bytesOf(m_library);
    // Overwrites 900 bytes at offset 40 of the live library, then replaces it with reason Restore.
    bytes.replace(40, 900, QByteArray(900, '\x11'));
    QVERIFY(writeBytes(m_library, bytes));
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Restore);
    QVERIFY2(result.ok, qPrintable(result.error));
    // No backup is made; instead the damaged file is moved under a name starting
    // "Lexdata-damaged-" with its bytes intact.
    QVERIFY(result.backupPath.isEmpty());
    QVERIFY(QFileInfo(result.setAsidePath).fileName().startsWith(QStringLiteral("Lexdata-damaged-")));
    QCOMPARE(bytesOf(result.setAsidePath), bytes);
    QCOMPARE(wordNamesOf(m_library), wordNamesOf(m_package));
}

void TestLibraryReplacer::versionZeroPackageIsUpgradedByTheNormalChain()
{
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        // Version 0 with RecordCnt empty; the replace must still give a fresh library's schema.
        QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")) && db.exec(QStringLiteral("DELETE FROM RecordCnt")));
    }
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(schemaOf(m_library), schemaOfNewLibrary());
    Database live;
    QString error;
    // Opening the replaced library must raise it to the current version and fill TotalNumber from
    // the package's rows.
    QCOMPARE(Library::openOrCreate(live, m_library, testDatabaseKey(), &error), Library::Status::Opened);
    QCOMPARE(live.userVersion(), Schema::kCurrentVersion);
    QCOMPARE(live.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt")).toInt(), sampleTotal(8));
}

void TestLibraryReplacer::fullDiskLeavesTheOldLibrary()
{
    // The package gains a 200000-character row and the small disk is then filled, so copying the
    // package cannot fit.
    TinyFilesystem disk(512);
    if (!disk.isMounted())
        QSKIP("cannot mount a small file system here");
    const QString library = QDir(disk.path()).filePath(QStringLiteral("VQD/Lexdata.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(library, sampleRows(QStringLiteral("old")), &error));
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES ('big', ?)"), {QString(200000, 'b')}));
    }
    QVERIFY(disk.fill(100));
    const QByteArray before = bytesOf(library);
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("磁盘已满"));
    // The exact full-disk message comes back, the old library's bytes and count are unchanged, and
    // no leftovers remain.
    QCOMPARE(bytesOf(library), before);
    QCOMPARE(materialOf(library), sampleTotal());
    QVERIFY(leftovers(QFileInfo(library).absolutePath()).isEmpty());
}

// A journal left beside the old file (a crash of the program long ago) belongs to the
// old file; the new library must not be "rolled back" with it.
void TestLibraryReplacer::staleJournalOfTheOldLibraryIsNotPlayedOntoTheNewOne()
{
    {
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        // A cache of one page makes the inserts spill changed pages into the file before any
        // commit, so both the file and the journal hold the state in the middle of the
        // transaction.
        QVERIFY(db.exec(QStringLiteral("PRAGMA cache_size = 1")) && db.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO C (WordName, Lexdata) VALUES (?, ?)"), {i, QString(400, 'c')});
        const QByteArray file = bytesOf(m_library);
        const QByteArray journal = bytesOf(m_library + QStringLiteral("-journal"));
        QVERIFY(!journal.isEmpty());
        db.exec(QStringLiteral("ROLLBACK"));
        db.close();
        // Writing back the copies taken before the rollback puts the half-written file and its
        // journal back in place.
        QVERIFY(writeBytes(m_library, file) && writeBytes(m_library + QStringLiteral("-journal"), journal));
    }
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(result.ok, qPrintable(result.error));
    // No journal may remain beside the replaced library, and the library must hold exactly the
    // package's count.
    QVERIFY(!QFileInfo::exists(m_library + QStringLiteral("-journal")));
    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QVERIFY(live.integrityCheck());
    QCOMPARE(Schema::countMaterial(live), sampleTotal(8));
    // The backup is the old library as its journal left it: whole, without the half insert.
    QCOMPARE(materialOf(result.backupPath), sampleTotal());
}

QTEST_GUILESS_MAIN(TestLibraryReplacer)
#include "tst_libraryreplacer.moc"
