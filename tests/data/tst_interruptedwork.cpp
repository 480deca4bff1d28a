/*
 * Tests InterruptedWork::settle, which clears what a killed run left behind: temporary files named
 * after the library, temporary files beside an export target recorded through exportStarting, and
 * an import left marked by HandOver. init gives each test a fresh app folder holding an "old"
 * library, a "new" package and default settings. settle returns Findings (removed files, an import
 * verdict and the package path), and notice turns those into the message for the user, which is
 * empty when there is nothing to tell. While the Syncora lock is held, settle leaves the files and
 * the pending mark alone.
 */
#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "data/instancelock.h"
#include "data/interruptedwork.h"
#include "data/libraryreplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

Q_DECLARE_METATYPE(InterruptedWork::Import)

class TestInterruptedWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void removesOnlyTheProgramsOwnLeftovers();
    void killedExportIsCleanedWhereItWrote();
    void pendingImportIsJudgedByTheLibrary_data();
    void pendingImportIsJudgedByTheLibrary();
    void nothingIsTouchedWhileSyncoraRuns();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
    QString m_package;
};

void TestInterruptedWork::init()
{
    // Resetting first destroys the previous fixture before the new one is built; plain assignment
    // would build the new one while the old one still exists.
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    m_package = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("old")), &error), qPrintable(error));
    // The package is built from other rows than the library, so the import verdict can tell the
    // two apart.
    QVERIFY2(writeTestLibrary(m_package, sampleRows(QStringLiteral("new"), 7), &error), qPrintable(error));
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
}

void TestInterruptedWork::removesOnlyTheProgramsOwnLeftovers()
{
    const QDir vqd(QFileInfo(m_library).absolutePath());
    // The library's file name followed by a replace, compact or export suffix with two numbers and
    // ".tmp", a journal beside one of them, and ".new": settle must remove each of these.
    const QStringList ours{QStringLiteral("Lexdata.VQD.replace-412-1.tmp"),
                           QStringLiteral("Lexdata.VQD.replace-412-1.tmp-journal"),
                           QStringLiteral("Lexdata.VQD.compact-77-3.tmp"), QStringLiteral("Lexdata.VQD.new"),
                           QStringLiteral("Lexdata.VQD.export-5-1.tmp")};
    // Lookalikes that must survive: a damaged copy, an unrelated .tmp file, and a .tmp file with a
    // word where the numbers go. The match is therefore stricter than "ends in .tmp".
    const QStringList theirs{QStringLiteral("Lexdata-damaged-20260101-101010.VQD"), QStringLiteral("notes.tmp"),
                             QStringLiteral("Lexdata.VQD.mine.tmp")};
    for (const QString &name : ours + theirs)
        QVERIFY(writeBytes(vqd.filePath(name), "x"));
    // Settle must never change the library while it clears files beside it.
    const QByteArray library = bytesOf(m_library);

    const InterruptedWork::Findings found = InterruptedWork::settle(m_library, testDatabaseKey());
    // Exactly the five own files are reported, none of the lookalikes.
    QCOMPARE(found.removed.size(), ours.size());
    for (const QString &name : ours)
        QVERIFY2(!QFileInfo::exists(vqd.filePath(name)), qPrintable(name));
    for (const QString &name : theirs)
        QVERIFY2(QFileInfo::exists(vqd.filePath(name)), qPrintable(name));
    QCOMPARE(bytesOf(m_library), library);
    QCOMPARE(found.import, InterruptedWork::Import::None);
    // Files alone are nothing the teacher needs to hear about.
    QCOMPARE(InterruptedWork::notice(found), QString());
}

void TestInterruptedWork::killedExportIsCleanedWhereItWrote()
{
    const QString target = m_app->filePath(QStringLiteral("desk/WordOut.VQD"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    InterruptedWork::exportStarting(target);
    QVERIFY(writeBytes(target + QStringLiteral(".export-31-1.tmp"), "half"));
    QVERIFY(writeBytes(target + QStringLiteral(".export-31-1.tmp-journal"), "j"));
    // A finished package at the target itself is kept; only the two suffixed files go, so two
    // removals are reported.
    QVERIFY(writeBytes(target, "an older package"));

    const InterruptedWork::Findings found = InterruptedWork::settle(m_library, testDatabaseKey());
    QCOMPARE(found.removed.size(), 2);
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{"WordOut.VQD"});
    QCOMPARE(bytesOf(target), QByteArray("an older package"));
    QCOMPARE(IniFile(AppPaths::settingsFile()).read(QStringLiteral("User"), QStringLiteral("ExportTo")), QString());
}

// Syncora clears FormFL only after the new content is in: a kill in between leaves an
// import that is done, with FormFL still set. What is in the library decides.
void TestInterruptedWork::pendingImportIsJudgedByTheLibrary_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<InterruptedWork::Import>("import");
    QTest::addColumn<QString>("notice");
    // "applied" puts the package's rows into the library, "old" leaves the library as it is, and
    // "gone" deletes the package so there is nothing to compare; each notice must contain the
    // given phrase.
    QTest::newRow("applied") << "applied" << InterruptedWork::Import::Applied << "已经完成";
    QTest::newRow("not applied") << "old" << InterruptedWork::Import::NotApplied << "资料库保持导入前的状态";
    QTest::newRow("package gone") << "gone" << InterruptedWork::Import::Unknown << "无法判断是否已经导入";
}

void TestInterruptedWork::pendingImportIsJudgedByTheLibrary()
{
    QFETCH(QString, state);
    QFETCH(InterruptedWork::Import, import);
    QFETCH(QString, notice);
    QString error;
    // Marks the package as a pending import, the state a kill leaves behind before the mark is
    // cleared.
    QVERIFY(HandOver::write(m_package, &error));
    if (state == QLatin1String("applied")) {
        // The package's rows, as the import writes them (its own bookkeeping differs).
        QVERIFY(LibraryReplacer::replace(m_library, m_package, testDatabaseKey(), BackupReason::Import).ok);
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = 999")));
    } else if (state == QLatin1String("gone")) {
        QVERIFY(QFile::remove(m_package));
    }
    const QByteArray library = bytesOf(m_library);
    const InterruptedWork::Findings found = InterruptedWork::settle(m_library, testDatabaseKey());
    QCOMPARE(found.import, import);
    QCOMPARE(found.package, m_package);
    QVERIFY2(InterruptedWork::notice(found).contains(notice), qPrintable(InterruptedWork::notice(found)));
    // The pending mark is cleared whatever the verdict, and judging never writes to the library.
    QCOMPARE(HandOver::read(), QString());
    QCOMPARE(bytesOf(m_library), library);
    // Told once: the next start finds nothing.
    QCOMPARE(InterruptedWork::notice(InterruptedWork::settle(m_library, testDatabaseKey())), QString());
}

void TestInterruptedWork::nothingIsTouchedWhileSyncoraRuns()
{
    QString error;
    QVERIFY(HandOver::write(m_package, &error));
    const QString leftover = m_library + QStringLiteral(".replace-9-1.tmp");
    QVERIFY(writeBytes(leftover, "in use"));
    // This process takes the lock file that AppPaths names for Syncora, so settle finds that
    // program running.
    InstanceLock syncora(AppPaths::lockFile(QStringLiteral("Syncora")));
    QCOMPARE(syncora.acquire(), InstanceLock::Status::Acquired);
    const InterruptedWork::Findings found = InterruptedWork::settle(m_library, testDatabaseKey());
    QCOMPARE(found.import, InterruptedWork::Import::None);
    QVERIFY(found.removed.isEmpty());
    // The leftover file and the pending mark must both remain while that lock is held.
    QVERIFY(QFileInfo::exists(leftover));
    QCOMPARE(HandOver::read(), m_package);
}

QTEST_GUILESS_MAIN(TestInterruptedWork)
#include "tst_interruptedwork.moc"
