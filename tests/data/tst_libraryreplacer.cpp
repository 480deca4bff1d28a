#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/library.h"
#include "data/libraryreplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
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
    const QString oldNames = wordNamesOf(m_library);
    const QByteArray package = bytesOf(m_package);
    const LibraryReplacer::Result result = LibraryReplacer::replace(m_library, m_package, testDatabaseKey());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(bytesOf(m_library), package);
    QCOMPARE(bytesOf(m_package), package); // the package stays where it was
    QCOMPARE(materialOf(m_library), sampleTotal(8));
    QVERIFY(QFileInfo(result.backupPath).absolutePath() == BackupStore::folderFor(m_library));
    QCOMPARE(wordNamesOf(result.backupPath), oldNames);
    QVERIFY(leftovers(QFileInfo(m_library).absolutePath()).isEmpty());
}

void TestLibraryReplacer::stepsInOrder()
{
    QList<LibraryReplacer::Step> steps;
    QStringList namesAtStep;
    const LibraryReplacer::Result result =
        LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), [&](LibraryReplacer::Step step) {
            steps << step;
            // The old library is live and whole at every step before the rename.
            namesAtStep << wordNamesOf(m_library);
        });
    QVERIFY(result.ok);
    QCOMPARE(steps, (QList<LibraryReplacer::Step>{LibraryReplacer::Step::BeforeCopy, LibraryReplacer::Step::MidCopy,
                                                  LibraryReplacer::Step::BeforeRename}));
    QVERIFY(namesAtStep.first().contains(QStringLiteral("appleold0")));
    QCOMPARE(namesAtStep.count(namesAtStep.first()), 3);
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
}

void TestLibraryReplacer::refusedPackagesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString source = m_package;
    if (kind == QLatin1String("key")) {
        QFile::remove(m_package);
        Database other;
        QVERIFY(other.create(m_package, QStringLiteral("not the key")) && Schema::create(other));
    } else if (kind == QLatin1String("cut")) {
        QVERIFY(writeBytes(m_package, bytesOf(m_package).left(5000)));
    } else if (kind == QLatin1String("table")) {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()) && db.exec(QStringLiteral("DROP TABLE B")));
    } else if (kind == QLatin1String("self")) {
        source = m_app->filePath(QStringLiteral("VQD/../VQD/Lexdata.VQD"));
    } else {
        source = m_app->filePath(QStringLiteral("usb/nothing.VQD"));
    }
    const QByteArray before = bytesOf(m_library);
    const LibraryReplacer::Result result = LibraryReplacer::replace(m_library, source, testDatabaseKey());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(bytesOf(m_library), before);
    QVERIFY(!QFileInfo::exists(BackupStore::folderFor(m_library)) || QDir(BackupStore::folderFor(m_library)).isEmpty());
    QVERIFY(leftovers(QFileInfo(m_library).absolutePath()).isEmpty());
}

void TestLibraryReplacer::versionZeroPackageIsUpgradedByTheNormalChain()
{
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")) && db.exec(QStringLiteral("DELETE FROM RecordCnt")));
    }
    const LibraryReplacer::Result result = LibraryReplacer::replace(m_library, m_package, testDatabaseKey());
    QVERIFY2(result.ok, qPrintable(result.error));
    Database live;
    QString error;
    QCOMPARE(Library::openOrCreate(live, m_library, testDatabaseKey(), &error), Library::Status::Opened);
    QCOMPARE(live.userVersion(), Schema::kCurrentVersion);
    QCOMPARE(live.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt")).toInt(), sampleTotal(8));
}

void TestLibraryReplacer::fullDiskLeavesTheOldLibrary()
{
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
    const LibraryReplacer::Result result = LibraryReplacer::replace(library, m_package, testDatabaseKey());
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("磁盘已满"));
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
        QVERIFY(db.exec(QStringLiteral("PRAGMA cache_size = 1")) && db.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO C (WordName, Lexdata) VALUES (?, ?)"), {i, QString(400, 'c')});
        const QByteArray file = bytesOf(m_library);
        const QByteArray journal = bytesOf(m_library + QStringLiteral("-journal"));
        QVERIFY(!journal.isEmpty());
        db.exec(QStringLiteral("ROLLBACK"));
        db.close();
        QVERIFY(writeBytes(m_library, file) && writeBytes(m_library + QStringLiteral("-journal"), journal));
    }
    const LibraryReplacer::Result result = LibraryReplacer::replace(m_library, m_package, testDatabaseKey());
    QVERIFY2(result.ok, qPrintable(result.error));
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
