/*
 * Tests BackupStore against real encrypted libraries written by the fixtures. It covers parsing
 * and building backup names and making a backup whose rows and version match the library. It also
 * covers thinning to the newest kKeep, listing with details, and refusing libraries that fail to
 * open or are held by another writer. Finally it covers returning the existing backup when the
 * rows are unchanged and settling temporary copies left by a killed run. Each test gets a fresh
 * application folder and sample library from init(). setClockForTesting fixes the time used in
 * backup names, so expected names can be written out in full, and cleanup() passes a null time so
 * no test inherits another's clock.
 */
#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/librarycopy.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// Lets BackupReason serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(BackupReason)

namespace {

// One more record, so that the next backup differs from the last.
bool touch(const QString &library, int n)
{
    Database db;
    // A distinct WordName for each n changes the rows. This matters because a backup whose rows
    // equal the newest one is not made again (see sameRowsAreNotBackedUpTwice).
    return db.open(library, testDatabaseKey()) &&
           db.exec(QStringLiteral("INSERT INTO Z (WordName, Lexdata) VALUES (?, 'z')"), {QStringLiteral("z%1").arg(n)});
}

} // namespace

class TestBackupStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void names_data();
    void names();
    void backupKeepsTheLibrary();
    void uniqueWithinOneSecond();
    void keepsTheTenNewest();
    void listsDateAndTotal();
    void libraryThatNoLongerOpensIsRefusedAndLeftAlone();
    void sameRowsAreNotBackedUpTwice();
    void anotherProgramWritingIsNeverCopied();
    void interruptedCopiesAreSettled();

private:
    std::unique_ptr<TempAppFolder> m_app;
    // The library path AppPaths gives for the current application folder, taken again in init().
    QString m_library;
};

void TestBackupStore::init()
{
    // The previous test's folder is destroyed before the next one is made, so only one exists at a
    // time.
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
    // Five A words plus one record of each other kind, tagged live; sampleTotal() gives its
    // material count of 10.
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("live")), &error), qPrintable(error));
}

void TestBackupStore::cleanup()
{
    BackupStore::setClockForTesting(QDateTime());
}

void TestBackupStore::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("serial");
    QTest::addColumn<BackupReason>("reason");
    const auto none = BackupReason::Unknown;
    // Serial 1 is written without a suffix and later serials as -N. A reason adds -import,
    // -restore or -compact after the serial, and each valid row must also round-trip through
    // fileName().
    QTest::newRow("plain") << "Lexdata-20240504-102030.VQD" << true << "2024-05-04 10:20:30" << 1 << none;
    QTest::newRow("second in a second") << "Lexdata-20240504-102030-2.VQD" << true << "2024-05-04 10:20:30" << 2
                                        << none;
    QTest::newRow("before an import") << "Lexdata-20240504-102030-import.VQD" << true << "2024-05-04 10:20:30" << 1
                                      << BackupReason::Import;
    QTest::newRow("second, before a restore")
        << "Lexdata-20240504-102030-2-restore.VQD" << true << "2024-05-04 10:20:30" << 2 << BackupReason::Restore;
    QTest::newRow("before a compaction") << "Lexdata-20240504-102030-compact.VQD" << true << "2024-05-04 10:20:30" << 1
                                         << BackupReason::Compact;
    QTest::newRow("unknown reason") << "Lexdata-20240504-102030-later.VQD" << false << "" << 0 << none;
    // Rejected: an unknown reason, an explicit -1, month 13, the live library's own name, a
    // lower-case .vqd and a temporary copy's name.
    QTest::newRow("serial 1 is never written") << "Lexdata-20240504-102030-1.VQD" << false << "" << 0 << none;
    QTest::newRow("no such time") << "Lexdata-20241304-102030.VQD" << false << "" << 0 << none;
    QTest::newRow("the library") << "Lexdata.VQD" << false << "" << 0 << none;
    QTest::newRow("lower-case suffix") << "Lexdata-20240504-102030.vqd" << false << "" << 0 << none;
    QTest::newRow("leftover") << "Lexdata.VQD.backup-12-1.tmp" << false << "" << 0 << none;
}

void TestBackupStore::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, made);
    QFETCH(int, serial);
    QFETCH(BackupReason, reason);
    QDateTime when;
    int number = 0;
    BackupReason why = BackupReason::Unknown;
    // Only validity is checked for rejected names; their outputs are left unexamined.
    QCOMPARE(BackupStore::parseName(name, &when, &number, &why), valid);
    if (!valid)
        return;
    QCOMPARE(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), made);
    QCOMPARE(number, serial);
    QCOMPARE(why, reason);
    // Building the name back from the parsed parts must give the exact input, so parsing and
    // naming agree.
    QCOMPARE(BackupStore::fileName(when, number, why), name);
}

void TestBackupStore::backupKeepsTheLibrary()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(10, 20, 30)));
    QString error;
    const QString path = BackupStore::backUp(m_library, testDatabaseKey(), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    // Backups go into a Backup folder below the library's folder, named after the fixed clock.
    QCOMPARE(path, m_app->filePath(QStringLiteral("VQD/Backup/Lexdata-20240504-102030.VQD")));
    // Contents are compared as rows read through fresh read-only snapshots, not as bytes.
    QCOMPARE(snapshotOf(path).rows, snapshotOf(m_library).rows);
    QCOMPARE(snapshotOf(path).userVersion, Schema::kCurrentVersion);
    // Only the backup in the folder: no temporary file, no journal.
    QCOMPARE(QDir(BackupStore::folderFor(m_library)).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lexdata-20240504-102030.VQD")});
}

void TestBackupStore::uniqueWithinOneSecond()
{
    // With the clock fixed, all three backups share one second and differ only by serial.
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(10, 20, 30)));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // Each round adds a row first; without it, the backup call would hand back the previous
        // file instead of writing a new one.
        QVERIFY(touch(m_library, i));
        QString error;
        const QString path = BackupStore::backUp(m_library, testDatabaseKey(), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        names << QFileInfo(path).fileName();
    }
    QCOMPARE(names, (QStringList{"Lexdata-20240504-102030.VQD", "Lexdata-20240504-102030-2.VQD",
                                 "Lexdata-20240504-102030-3.VQD"}));
    const QList<BackupEntry> listed = BackupStore::list(m_library, testDatabaseKey(), false);
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed.first().serial, 3); // newest first
}

void TestBackupStore::keepsTheTenNewest()
{
    const QDateTime start(QDate(2024, 5, 4), QTime(9, 0, 0));
    QString error;
    // Thirteen backups an hour apart, from 09:00 to 21:00.
    for (int i = 0; i < 13; ++i) {
        QVERIFY(touch(m_library, i));
        BackupStore::setClockForTesting(start.addSecs(i * 3600));
        QVERIFY2(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty(), qPrintable(error));
    }
    const QList<BackupEntry> kept = BackupStore::list(m_library, testDatabaseKey(), false);
    // Ten remain, from 21:00 down to 12:00; the 09:00, 10:00 and 11:00 backups were removed.
    QCOMPARE(kept.size(), BackupStore::kKeep);
    QCOMPARE(kept.first().made, start.addSecs(12 * 3600));
    QCOMPARE(kept.last().made, start.addSecs(3 * 3600));
    // Files that are not backups are never thinned.
    QVERIFY(writeBytes(QDir(BackupStore::folderFor(m_library)).filePath(QStringLiteral("notes.txt")), "mine"));
    // Thinning to 2 keeps the two newest (20:00 and 21:00) plus the path passed in, here the 12:00
    // backup, which would otherwise go.
    BackupStore::thin(m_library, 2, kept.last().path);
    const QStringList left = QDir(BackupStore::folderFor(m_library)).entryList(QDir::Files, QDir::Name);
    QCOMPARE(left, (QStringList{"Lexdata-20240504-120000.VQD", "Lexdata-20240504-200000.VQD",
                                "Lexdata-20240504-210000.VQD", "notes.txt"}));
}

void TestBackupStore::listsDateAndTotal()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(8, 0, 0)));
    QString error;
    // The first backup, at 08:00, holds every sample row.
    QVERIFY(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());
    Database db;
    QVERIFY(db.open(m_library, testDatabaseKey()));
    // Removes the five A words and stamps a new update time, so the second backup differs in both
    // total and date.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM A")));
    QVERIFY(db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = '2024-06-01 12:00:00'")));
    db.close();
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 1)));
    QVERIFY(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());

    // true asks for the details read from each backup: readable, updateTime and total.
    const QList<BackupEntry> listed = BackupStore::list(m_library, testDatabaseKey(), true);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].made, QDateTime(QDate(2024, 6, 1), QTime(12, 0, 1)));
    QVERIFY(listed[0].readable);
    QCOMPARE(listed[0].updateTime, QStringLiteral("2024-06-01 12:00:00"));
    // Newest first: 10 material records minus the 5 deleted words gives 5 for the 12:00:01 backup,
    // while the older one still counts 10.
    QCOMPARE(listed[0].total, sampleTotal() - 5);
    QCOMPARE(listed[1].total, sampleTotal());
}

// A library that does not open cannot be copied through the engine; it is left exactly
// as it is (the replace sets such a file aside instead).
void TestBackupStore::libraryThatNoLongerOpensIsRefusedAndLeftAlone()
{
    QByteArray damaged = bytesOf(m_library);
    // Zeroes 200 bytes starting at offset 100, so the library no longer opens with the key.
    damaged.replace(100, 200, QByteArray(200, '\0'));
    QVERIFY(writeBytes(m_library, damaged));
    QString error;
    QVERIFY(BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());
    QVERIFY2(error.contains(QStringLiteral("密码不符或文件已损坏")), qPrintable(error));
    // The damaged library must be byte for byte as it was, neither repaired nor moved.
    QCOMPARE(bytesOf(m_library), damaged);
    // No backup file was left behind either.
    QVERIFY(BackupStore::list(m_library, testDatabaseKey(), false).isEmpty());
}

// Copies through the engine differ in their bytes; the rows decide. A backup with the rows
// of the newest is not made again; made before an import, the newest becomes the import's.
void TestBackupStore::sameRowsAreNotBackedUpTwice()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(8, 0, 0)));
    QString error;
    bool created = false;
    // created reports whether a new file was written. When it is false, the returned path is the
    // existing backup with the same rows.
    const QString first = BackupStore::backUp(m_library, testDatabaseKey(), &error, BackupReason::Compact, &created);
    QVERIFY2(created, qPrintable(error));
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(9, 0, 0)));
    // An hour later with unchanged rows, the 08:00 backup is returned instead of a new one.
    QCOMPARE(BackupStore::backUp(m_library, testDatabaseKey(), &error, BackupReason::Compact, &created), first);
    QVERIFY(!created);

    // Before an import the same rows are kept under the import's name, at the first time.
    const QString imported = BackupStore::backUp(m_library, testDatabaseKey(), &error, BackupReason::Import, &created);
    QVERIFY(!created);
    // The existing backup is renamed: its 08:00 time is kept and -import is added, so the
    // Compact-time name no longer exists.
    QCOMPARE(QFileInfo(imported).fileName(), QStringLiteral("Lexdata-20240504-080000-import.VQD"));
    QVERIFY(!QFileInfo::exists(first));

    // One changed value (same counts) makes a new one.
    {
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        // Same row counts but one different value, so the comparison covers content, not only
        // totals.
        QVERIFY(db.exec(QStringLiteral("UPDATE A SET Lexdata = 'changed' WHERE rowid = 1")));
    }
    const QString later = BackupStore::backUp(m_library, testDatabaseKey(), &error, BackupReason::Compact, &created);
    QVERIFY(created);
    QVERIFY(later != imported);
    // Two backups remain: the import one and this new one.
    QCOMPARE(BackupStore::list(m_library, testDatabaseKey(), false).size(), 2);
}

void TestBackupStore::anotherProgramWritingIsNeverCopied()
{
    // Holds an exclusive transaction on the library with every A word deleted but not committed.
    ForeignWriter writer(m_library, QStringLiteral("DELETE FROM A;"));
    // Without a writer holding the library, the refusal cannot be exercised.
    if (!writer.isHolding())
        QSKIP("the sqlcipher command-line tool is not installed");
    QString error;
    QVERIFY(BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());
    QCOMPARE(error, QStringLiteral("无法备份现有数据库：数据库被其他程序占用，请稍后再试"));
    // The backup folder may not exist yet; if it does, no partial copy or journal may be in it.
    QVERIFY(!QFileInfo::exists(BackupStore::folderFor(m_library)) ||
            QDir(BackupStore::folderFor(m_library)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    // The foreign delete was committed after the refused backup: 10 minus the 5 words leaves 5.
    QCOMPARE(materialOf(m_library), sampleTotal() - 5);
}

// What a killed run left in the backup folder: a copy that was complete is kept under a
// backup name, anything else goes; files that are not the program's stay.
void TestBackupStore::interruptedCopiesAreSettled()
{
    const QDir folder(BackupStore::folderFor(m_library));
    // mkpath(".") creates the backup folder itself.
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // A finished engine copy under a temporary copy's name.
    const QString complete = folder.filePath(QStringLiteral("Lexdata.VQD.backup-77-1.tmp"));
    QString error;
    QVERIFY(LibraryCopy::copy(m_library, complete, testDatabaseKey(), &error));
    const QString uncommitted = folder.filePath(QStringLiteral("Lexdata.VQD.backup-77-2.tmp"));
    // The same bytes with a journal file beside them.
    QVERIFY(QFile::copy(complete, uncommitted));
    QVERIFY(writeBytes(uncommitted + QStringLiteral("-journal"), QByteArray(512, 'j')));
    // A file made only by Database::create, with nothing copied into it.
    const QString empty = folder.filePath(QStringLiteral("Lexdata.VQD.backup-77-3.tmp"));
    {
        Database db;
        QVERIFY(db.create(empty, testDatabaseKey()));
    }
    // A journal whose database file does not exist.
    const QString orphan = folder.filePath(QStringLiteral("Lexdata.VQD.backup-77-4.tmp-journal"));
    QVERIFY(writeBytes(orphan, "j"));
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("notes.txt")), "mine"));

    // Returns the paths of the leftovers it kept under backup names.
    const QStringList named = BackupStore::settleLeftovers(m_library, testDatabaseKey());
    QCOMPARE(named.size(), 1);
    // The one copy kept holds the live library's rows.
    QCOMPARE(snapshotOf(named.first()).rows, snapshotOf(m_library).rows);
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Every .tmp file and journal is gone; only the renamed backup and the user's notes.txt
    // remain.
    QCOMPARE(left, (QStringList{QFileInfo(named.first()).fileName(), QStringLiteral("notes.txt")}));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestBackupStore)
#include "tst_backupstore.moc"
