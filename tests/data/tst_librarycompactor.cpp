/*
 * Tests LibraryCompactor::compact, which shrinks the library file and returns a Result with
 * success, an error message, sizes before and after, and the path of the backup it made. init
 * gives each test a fresh app folder holding a "live" library. Tests add bulk rows, compact, and
 * compare row counts, word names, the schema version and the folder's leftovers against what came
 * before. Others check how many backups BackupStore keeps after repeated compactions and an
 * import, that a connection held open through the compaction keeps working, and that a busy
 * library, a full disk, a read-only folder or a damaged file fails with the library's bytes
 * unchanged.
 */
#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/librarycompactor.h"
#include "data/libraryreplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

QStringList leftovers(const QString &folder)
{
    // Anything a compaction could leave behind: temp files and their journals through "*.tmp*",
    // any "-journal" file, and ".mdb" files; hidden files are listed too.
    return QDir(folder).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal"), QStringLiteral("*.mdb")},
                                  QDir::Files | QDir::Hidden);
}

// Inserts all rows inside one transaction, so 3000 rows cost a single commit; each row carries a
// 300-character value so the file grows noticeably. Returns false at the first failure.
bool addBulk(const QString &path, int rows)
{
    Database db;
    if (!db.open(path, testDatabaseKey()) || !db.exec(QStringLiteral("BEGIN")))
        return false;
    Statement insert(db, QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES (?, ?)"));
    for (int i = 0; i < rows; ++i) {
        // The one prepared insert is reset before each new binding, so it is reused for every row.
        insert.reset();
        insert.bindAll({QStringLiteral("bulk%1").arg(i), QString(300, QLatin1Char('x'))});
        if (!insert.exec())
            return false;
    }
    return db.exec(QStringLiteral("COMMIT"));
}

} // namespace

class TestLibraryCompactor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void compactionShrinksAndKeepsEveryRow();
    void repeatedCompactionsKeepOneBackupAndThePreImportOne();
    void connectionHeldAcrossTheCompactionSeesEveryRow();
    void anotherProgramWritingRefusesTheCompaction();
    void neverWritesIntoTheCurrentFolder();
    void failureLeavesTheOldFileLive_data();
    void failureLeavesTheOldFileLive();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
};

void TestLibraryCompactor::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("live")), &error), qPrintable(error));
}

void TestLibraryCompactor::compactionShrinksAndKeepsEveryRow()
{
    // 3000 bulk rows, then every row whose rowid is not a multiple of ten is deleted: about nine
    // tenths of the bulk goes, leaving free pages in a file that stays large.
    QVERIFY(addBulk(m_library, 3000));
    {
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM B WHERE rowid % 10 <> 0")));
    }
    const LibrarySnapshot before = snapshotOf(m_library);
    const QString names = wordNamesOf(m_library);
    const qint64 sizeBefore = QFileInfo(m_library).size();

    const LibraryCompactor::Result result = LibraryCompactor::compact(m_library, testDatabaseKey());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.sizeBefore, sizeBefore);
    QCOMPARE(result.sizeAfter, QFileInfo(m_library).size());
    // The backup holds the rows from before the compaction, not the shrunken file.
    QCOMPARE(snapshotOf(result.backupPath).rows, before.rows);
    QVERIFY(result.backupPath.endsWith(QStringLiteral("-compact.VQD")));
    // With about 90% of the bulk deleted, the file must end below a third of its old size; both
    // sizes are printed on failure.
    QVERIFY2(QFileInfo(m_library).size() < sizeBefore / 3,
             qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(m_library).size())));
    const LibrarySnapshot after = snapshotOf(m_library);
    QCOMPARE(after.rows, before.rows);
    QCOMPARE(after.userVersion, Schema::kCurrentVersion);
    QCOMPARE(wordNamesOf(m_library), names);
    QVERIFY(leftovers(m_app->filePath(QStringLiteral("VQD"))).isEmpty());
}

// Pressing 压缩数据库 again and again makes one backup, not ten, and never thins away the
// only copy from before an import.
void TestLibraryCompactor::repeatedCompactionsKeepOneBackupAndThePreImportOne()
{
    // An import first leaves a backup with reason Import that holds the old names.
    const QString package = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(package, sampleRows(QStringLiteral("new"), 8), &error));
    const QString oldNames = wordNamesOf(m_library);
    const LibraryReplacer::Result imported =
        LibraryReplacer::replace(m_library, package, testDatabaseKey(), BackupReason::Import);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    QCOMPARE(wordNamesOf(imported.backupPath), oldNames);

    // Twelve presses, each at its own second on the fixed clock; rows are added at presses 0, 4
    // and 8, so three distinct contents get compacted.
    for (int press = 0; press < 12; ++press) {
        // Two edits now and then: the backups that differ fill the count.
        if (press % 4 == 0)
            QVERIFY(addBulk(m_library, 1));
        BackupStore::setClockForTesting(QDateTime(QDate(2030, 1, 1), QTime(10, 0, press)));
        const LibraryCompactor::Result result = LibraryCompactor::compact(m_library, testDatabaseKey());
        QVERIFY2(result.ok, qPrintable(result.error));
    }
    // Clears the fixed clock so later calls are not pinned to it.
    BackupStore::setClockForTesting(QDateTime());
    const QList<BackupEntry> kept = BackupStore::list(m_library, testDatabaseKey(), false);
    QStringList names;
    for (const BackupEntry &entry : kept)
        names << QFileInfo(entry.path).fileName();
    // The import's backup, then one per different content.
    QCOMPARE(kept.size(), 4);
    QVERIFY2(names.contains(QFileInfo(imported.backupPath).fileName()), qPrintable(names.join(' ')));
    QCOMPARE(wordNamesOf(imported.backupPath), oldNames);

    // Ten different backups later, the one from before the import is still there.
    for (int edit = 0; edit < BackupStore::kKeep + 2; ++edit) {
        QVERIFY(addBulk(m_library, 1));
        BackupStore::setClockForTesting(QDateTime(QDate(2030, 1, 2), QTime(10, 0, edit)));
        QVERIFY(LibraryCompactor::compact(m_library, testDatabaseKey()).ok);
    }
    BackupStore::setClockForTesting(QDateTime());
    const QList<BackupEntry> later = BackupStore::list(m_library, testDatabaseKey(), false);
    // Thinning stops at kKeep of the compaction backups; the import's backup, listed last, is kept
    // on top of them with its reason intact.
    QCOMPARE(later.size(), BackupStore::kKeep + 1);
    QCOMPARE(later.last().path, imported.backupPath);
    QCOMPARE(later.last().reason, BackupReason::Import);
}

// A program that kept its connection open across the compaction (the engine rewrote the
// file in place, not another file renamed over it) reads and writes the compacted file.
void TestLibraryCompactor::connectionHeldAcrossTheCompactionSeesEveryRow()
{
    QVERIFY(addBulk(m_library, 500));
    Database held;
    // Opened before the compaction and written through afterwards.
    QVERIFY(held.open(m_library, testDatabaseKey()));
    QVERIFY(LibraryCompactor::compact(m_library, testDatabaseKey()).ok);
    QVERIFY(held.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('after', 'x')")));
    held.close();
    QVERIFY(wordNamesOf(m_library).endsWith(QStringLiteral(",after")));
    // The sample rows, the 500 bulk rows and the one insert made through the held connection.
    QCOMPARE(materialOf(m_library), sampleTotal() + 500 + 1);
}

void TestLibraryCompactor::anotherProgramWritingRefusesTheCompaction()
{
    QVERIFY(addBulk(m_library, 200));
    {
        // The test skips unless the writer reports that it holds the library.
        ForeignWriter writer(m_library, QStringLiteral("DELETE FROM B;"));
        if (!writer.isHolding())
            QSKIP("the sqlcipher command-line tool is not installed");
        const LibraryCompactor::Result result = LibraryCompactor::compact(m_library, testDatabaseKey());
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("数据库被其他程序占用，请稍后再试"));
        // A refused compaction makes no backup.
        QVERIFY(BackupStore::list(m_library, testDatabaseKey(), false).isEmpty());
        // The other program's change goes through; nothing of ours was in its way.
        QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    }
    QCOMPARE(materialOf(m_library), sampleTotal());
}

void TestLibraryCompactor::neverWritesIntoTheCurrentFolder()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const LibraryCompactor::Result result = LibraryCompactor::compact(m_library, testDatabaseKey());
    // The old current folder comes back before any check, because a failed QVERIFY returns at once
    // and would leave the change in place.
    QDir::setCurrent(previous);
    QVERIFY2(result.ok, qPrintable(result.error));
    // The compaction must create no file relative to the current folder.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TestLibraryCompactor::failureLeavesTheOldFileLive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << "full"
                               << "磁盘已满";
    QTest::newRow("read-only folder") << "readonly"
                                      << "文件夹只读";
    QTest::newRow("damaged library") << "damaged"
                                     << "密码不符或文件已损坏";
}

void TestLibraryCompactor::failureLeavesTheOldFileLive()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    std::unique_ptr<TinyFilesystem> disk;
    QString library = m_library;
    // The full and read-only rows use their own tiny file system with a library plus 1500 bulk
    // rows; it is then filled, or remounted read-only, and the mount command must exit with 0.
    if (kind != QLatin1String("damaged")) {
        disk = std::make_unique<TinyFilesystem>(1024);
        if (!disk->isMounted())
            QSKIP("cannot mount a small file system here");
        library = QDir(disk->path()).filePath(QStringLiteral("VQD/Lexdata.VQD"));
        QString error;
        QVERIFY(writeTestLibrary(library, sampleRows(QStringLiteral("tiny")), &error));
        QVERIFY(addBulk(library, 1500));
        if (kind == QLatin1String("full"))
            QVERIFY(disk->fill(20));
        else
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk->path()}),
                     0);
    } else {
        QByteArray bytes = bytesOf(library);
        // The damaged row overwrites 900 bytes at offset 40 of the normal library.
        bytes.replace(40, 900, QByteArray(900, '\x11'));
        QVERIFY(writeBytes(library, bytes));
    }
    const QByteArray before = bytesOf(library);
    const LibraryCompactor::Result result = LibraryCompactor::compact(library, testDatabaseKey());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // The file is byte for byte the same and no leftovers remain; outside the damaged case every
    // row is still there.
    QCOMPARE(bytesOf(library), before);
    QVERIFY(leftovers(QFileInfo(library).absolutePath()).isEmpty());
    if (kind != QLatin1String("damaged"))
        QCOMPARE(materialOf(library), sampleTotal() + 1500);
}

QTEST_GUILESS_MAIN(TestLibraryCompactor)
#include "tst_librarycompactor.moc"
