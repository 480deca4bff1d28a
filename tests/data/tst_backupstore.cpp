#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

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
    void libraryThatNoLongerOpensIsKeptByteForByte();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
};

void TestBackupStore::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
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
    QTest::newRow("plain") << "Lexdata-20240504-102030.VQD" << true << "2024-05-04 10:20:30" << 1;
    QTest::newRow("second in a second") << "Lexdata-20240504-102030-2.VQD" << true << "2024-05-04 10:20:30" << 2;
    QTest::newRow("serial 1 is never written") << "Lexdata-20240504-102030-1.VQD" << false << "" << 0;
    QTest::newRow("no such time") << "Lexdata-20241304-102030.VQD" << false << "" << 0;
    QTest::newRow("the library") << "Lexdata.VQD" << false << "" << 0;
    QTest::newRow("lower-case suffix") << "Lexdata-20240504-102030.vqd" << false << "" << 0;
    QTest::newRow("leftover") << "Lexdata.VQD.backup-12-1.tmp" << false << "" << 0;
}

void TestBackupStore::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, made);
    QFETCH(int, serial);
    QDateTime when;
    int number = 0;
    QCOMPARE(BackupStore::parseName(name, &when, &number), valid);
    if (!valid)
        return;
    QCOMPARE(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), made);
    QCOMPARE(number, serial);
    QCOMPARE(BackupStore::fileName(when, number), name);
}

void TestBackupStore::backupKeepsTheLibrary()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(10, 20, 30)));
    QString error;
    const QString path = BackupStore::backUp(m_library, testDatabaseKey(), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(path, m_app->filePath(QStringLiteral("VQD/Backup/Lexdata-20240504-102030.VQD")));
    QCOMPARE(snapshotOf(path).rows, snapshotOf(m_library).rows);
    QCOMPARE(snapshotOf(path).userVersion, Schema::kCurrentVersion);
    // Only the backup in the folder: no temporary file, no journal.
    QCOMPARE(QDir(BackupStore::folderFor(m_library)).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lexdata-20240504-102030.VQD")});
}

void TestBackupStore::uniqueWithinOneSecond()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(10, 20, 30)));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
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
    for (int i = 0; i < 13; ++i) {
        BackupStore::setClockForTesting(start.addSecs(i * 3600));
        QVERIFY2(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty(), qPrintable(error));
    }
    const QList<BackupEntry> kept = BackupStore::list(m_library, testDatabaseKey(), false);
    QCOMPARE(kept.size(), BackupStore::kKeep);
    QCOMPARE(kept.first().made, start.addSecs(12 * 3600));
    QCOMPARE(kept.last().made, start.addSecs(3 * 3600));
    // Files that are not backups are never thinned.
    QVERIFY(writeBytes(QDir(BackupStore::folderFor(m_library)).filePath(QStringLiteral("notes.txt")), "mine"));
    BackupStore::thin(m_library, 2, kept.last().path);
    const QStringList left = QDir(BackupStore::folderFor(m_library)).entryList(QDir::Files, QDir::Name);
    QCOMPARE(left, (QStringList{"Lexdata-20240504-120000.VQD", "Lexdata-20240504-200000.VQD",
                                "Lexdata-20240504-210000.VQD", "notes.txt"}));
}

void TestBackupStore::listsDateAndTotal()
{
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 5, 4), QTime(8, 0, 0)));
    QString error;
    QVERIFY(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());
    Database db;
    QVERIFY(db.open(m_library, testDatabaseKey()));
    QVERIFY(db.exec(QStringLiteral("DELETE FROM A")));
    QVERIFY(db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = '2024-06-01 12:00:00'")));
    db.close();
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 1)));
    QVERIFY(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty());

    const QList<BackupEntry> listed = BackupStore::list(m_library, testDatabaseKey(), true);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed[0].made, QDateTime(QDate(2024, 6, 1), QTime(12, 0, 1)));
    QVERIFY(listed[0].readable);
    QCOMPARE(listed[0].updateTime, QStringLiteral("2024-06-01 12:00:00"));
    QCOMPARE(listed[0].total, sampleTotal() - 5);
    QCOMPARE(listed[1].total, sampleTotal());
}

void TestBackupStore::libraryThatNoLongerOpensIsKeptByteForByte()
{
    QByteArray damaged = bytesOf(m_library);
    damaged.replace(100, 200, QByteArray(200, '\0'));
    QVERIFY(writeBytes(m_library, damaged));
    QString error;
    const QString path = BackupStore::backUp(m_library, testDatabaseKey(), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(bytesOf(path), damaged);
    const QList<BackupEntry> listed = BackupStore::list(m_library, testDatabaseKey(), true);
    QCOMPARE(listed.size(), 1);
    QVERIFY(!listed[0].readable);
}

QTEST_GUILESS_MAIN(TestBackupStore)
#include "tst_backupstore.moc"
