#include "../data/exchangefixture.h"
#include "child.h"
#include "lockfixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "data/instancelock.h"
#include "syncora/frmupdata.h"
#include "syncora/importjob.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// A stand-in for Lexmira in the application folder: it only notes that it was started.
bool writeStandInLexmira(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Lexmira"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/lexmira-started\"\n");
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

bool waitForFile(const QString &path, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QTest::qWait(50);
    return QFileInfo::exists(path);
}

QString formFL()
{
    return HandOver::read();
}

} // namespace

class TestSyncora : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // The program as a process, with a copy of it in the application folder.
    void importsBacksUpAndRestartsLexmira();
    void startedByHand_data();
    void startedByHand();
    void badPackageLeavesEverything_data();
    void badPackageLeavesEverything();
    void waitsForLexmiraToEnd();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void packageTriggersActNowhere();
    void libraryAnotherProgramIsWritingIsLeftAlone();

    // The job and the window in this process.
    void lexmiraThatNeverEndsIsReported();
    void lockLeftBehindIsNotARunningLexmira_data();
    void lockLeftBehindIsNotARunningLexmira();
    void windowAfterFailureCanBeClosed();
    void windowAfterSuccessRestartsOnOkOrClose_data();
    void windowAfterSuccessRestartsOnOkOrClose();

private:
    QString syncoraCopy() const { return m_app->filePath(QStringLiteral("Syncora")); }
    QProcess *startSyncora(const QByteArray &haltAt = {});
    QString runSyncora(int timeoutMs = 30000);
    QString shownBy(QProcess *process);
    bool m_expectRestart = false;

    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
    QString m_package;
    QString m_started;
    LibrarySnapshot m_oldRows;
    std::unique_ptr<QProcess> m_process;
};

void TestSyncora::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    m_package = m_app->filePath(QStringLiteral("usb stick/WordOut.VQD"));
    m_started = m_app->filePath(QStringLiteral("lexmira-started"));
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("old")), &error), qPrintable(error));
    QVERIFY2(writeTestLibrary(m_package, sampleRows(QStringLiteral("new"), 9), &error), qPrintable(error));
    m_oldRows = snapshotOf(m_library);
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
    QVERIFY(HandOver::write(m_package, &error));
    QVERIFY(writeStandInLexmira(m_app->path()));
    QVERIFY(QFile::copy(QStringLiteral(SYNCORA_EXECUTABLE), syncoraCopy()));
}

void TestSyncora::cleanup()
{
    // The restarted stand-in writes its note a moment later; let it, before the folder goes.
    if (m_expectRestart)
        waitForFile(m_started);
    m_expectRestart = false;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
    m_process.reset();
}

QProcess *TestSyncora::startSyncora(const QByteArray &haltAt)
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SYNCORA_TEST_AUTO_ANSWER"), QStringLiteral("1"));
    if (!haltAt.isEmpty())
        env.insert(QStringLiteral("SYNCORA_TEST_HALT_AT"), QString::fromLatin1(haltAt));
    m_process->setProcessEnvironment(env);
    m_process->setWorkingDirectory(m_app->path());
    m_process->start(syncoraCopy(), {});
    return m_process.get();
}

// Runs the updater to its end; returns what it showed.
QString TestSyncora::runSyncora(int timeoutMs)
{
    QProcess *process = startSyncora();
    if (!process->waitForFinished(timeoutMs))
        return QStringLiteral("<still running>");
    return shownBy(process);
}

// The texts the updater showed; the platform's own notes are left out.
QString TestSyncora::shownBy(QProcess *process)
{
    QStringList shown;
    const QStringList lines = QString::fromUtf8(process->readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("result: ")) || line.startsWith(QLatin1String("message: ")))
            shown << line;
    }
    if (shown.contains(QStringLiteral("result: 导入成功！将重新启动软件。")))
        m_expectRestart = true;
    return shown.join(QLatin1Char('\n'));
}

void TestSyncora::importsBacksUpAndRestartsLexmira()
{
    const QByteArray package = bytesOf(m_package);
    const QString shown = runSyncora();
    QCOMPARE(shown, QStringLiteral("result: 导入成功！将重新启动软件。"));
    QCOMPARE(m_process->exitCode(), 0);
    QCOMPARE(snapshotOf(m_library).rows, snapshotOf(m_package).rows);
    QCOMPARE(wordNamesOf(m_library), wordNamesOf(m_package));
    QCOMPARE(materialOf(m_library), sampleTotal(9));
    QCOMPARE(bytesOf(m_package), package);
    QCOMPARE(formFL(), QString());
    QVERIFY(IniFile(AppPaths::settingsFile()).read(QStringLiteral("skinNum"), QStringLiteral("skinName")) ==
            QStringLiteral("温馨回忆"));
    const QList<BackupEntry> backups = BackupStore::list(m_library, testDatabaseKey(), false);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(snapshotOf(backups.first().path).rows, m_oldRows.rows);
    QVERIFY(waitForFile(m_started));
    QCOMPARE(QDir(m_app->filePath(QStringLiteral("VQD"))).entryList({QStringLiteral("*.tmp")}, QDir::Files),
             QStringList());

    // Started again by hand, the hand-over is gone.
    QFile::remove(m_started);
    QCOMPARE(runSyncora(), QStringLiteral("message: 此程序不能单独运行！"));
}

void TestSyncora::startedByHand_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("no value") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("lower-case suffix") << QStringLiteral("/media/usb/WordOut.vqd");
    QTest::newRow("cut at 254 characters")
        << QStringLiteral("/media/") + QString(260, QLatin1Char('d')) + QStringLiteral("/WordOut.VQD");
}

void TestSyncora::startedByHand()
{
    QFETCH(QString, value);
    // Written as another tool might: the program's own write refuses such values.
    QVERIFY(IniFile(AppPaths::settingsFile()).write(QStringLiteral("User"), QStringLiteral("FormFL"), value));
    const QByteArray before = bytesOf(m_library);
    QCOMPARE(runSyncora(), QStringLiteral("message: 此程序不能单独运行！"));
    QCOMPARE(bytesOf(m_library), before);
    QVERIFY(!QFileInfo::exists(BackupStore::folderFor(m_library)));
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(m_started));
}

void TestSyncora::badPackageLeavesEverything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong key") << "key"
                               << "密码不符";
    QTest::newRow("truncated") << "cut"
                               << "导入文件已损坏";
    QTest::newRow("gone") << "gone"
                          << "导入文件不存在";
    QTest::newRow("the live library") << "self"
                                      << "导入文件就是正在使用的数据库文件";
}

void TestSyncora::badPackageLeavesEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString error;
    if (kind == QLatin1String("key")) {
        QFile::remove(m_package);
        Database other;
        QVERIFY(other.create(m_package, QStringLiteral("not the key")) && Schema::create(other));
    } else if (kind == QLatin1String("cut")) {
        QVERIFY(writeBytes(m_package, bytesOf(m_package).left(3000)));
    } else if (kind == QLatin1String("gone")) {
        QVERIFY(QFile::remove(m_package));
    } else {
        QVERIFY(HandOver::write(m_app->filePath(QStringLiteral("VQD/./Lexdata.VQD")), &error));
    }
    const QString handOver = formFL();
    const QByteArray before = bytesOf(m_library);
    const QString shown = runSyncora();
    QVERIFY2(shown.startsWith(QStringLiteral("result: 文件导入失败！|")), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("|原有数据没有改动。")));
    QCOMPARE(bytesOf(m_library), before);
    QCOMPARE(formFL(), handOver);
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(m_started));
}

void TestSyncora::waitsForLexmiraToEnd()
{
    auto lexmira = std::make_unique<InstanceLock>(ImportJob::lexmiraLockFile());
    QCOMPARE(lexmira->acquire(), InstanceLock::Status::Acquired);
    QProcess *process = startSyncora();
    QVERIFY(!process->waitForFinished(1500));
    QCOMPARE(snapshotOf(m_library).rows, m_oldRows.rows);
    lexmira.reset();
    QVERIFY(process->waitForFinished(20000));
    QCOMPARE(shownBy(process), QStringLiteral("result: 导入成功！将重新启动软件。"));
    QCOMPARE(materialOf(m_library), sampleTotal(9));
    QVERIFY(waitForFile(m_started));
}

void TestSyncora::killedAtEachStep_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::newRow("before the copy") << QByteArray("before-copy");
    QTest::newRow("in the middle of the copy") << QByteArray("mid-copy");
    QTest::newRow("before the new content goes in") << QByteArray("before-swap");
    QTest::newRow("new content written, not committed") << QByteArray("mid-swap");
}

// A power cut at any step leaves the old library, whole; the next run finishes the job.
void TestSyncora::killedAtEachStep()
{
    QFETCH(QByteArray, step);
    {
        // A package of several copy chunks, so that "the middle" is a real middle.
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES ('big', ?)"),
                        {QString(1500000, QLatin1Char('b'))}));
    }
    QProcess *process = startSyncora(step);
    QDeadlineTimer deadline(20000);
    QByteArray said;
    while (!said.contains("halted at " + step) && !deadline.hasExpired() && process->state() != QProcess::NotRunning) {
        process->waitForReadyRead(100);
        said += process->readAllStandardError();
    }
    QVERIFY2(said.contains("halted at " + step), said.constData());
    process->kill();
    QVERIFY(process->waitForFinished());

    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QVERIFY(live.integrityCheck());
    LibrarySnapshot rows;
    QVERIFY(LibraryCopy::snapshot(live, &rows));
    QCOMPARE(rows.rows, m_oldRows.rows);
    live.close();
    QCOMPARE(formFL(), m_package);

    QCOMPARE(runSyncora(), QStringLiteral("result: 导入成功！将重新启动软件。"));
    QCOMPARE(materialOf(m_library), sampleTotal(9) + 1);
    QCOMPARE(QDir(m_app->filePath(QStringLiteral("VQD"))).entryList({QStringLiteral("*.tmp")}, QDir::Files),
             QStringList());
}

// The package holds a trigger that would empty three tables at the next save; after the
// import it is nowhere, and saving leaves every table as it was.
void TestSyncora::packageTriggersActNowhere()
{
    {
        Database db;
        QVERIFY(db.open(m_package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON UpData BEGIN DELETE FROM B; "
                                       "DELETE FROM EnPhrases; DELETE FROM SeniorI; END")));
    }
    QCOMPARE(runSyncora(), QStringLiteral("result: 导入成功！将重新启动软件。"));
    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 0);
    QVERIFY(live.exec(QStringLiteral("UPDATE UpData SET UpDataTime = '2030-01-01 00:00:00'")));
    live.close();
    QCOMPARE(snapshotOf(m_library).rows, snapshotOf(m_package).rows);
}

// Another program holds the library in the middle of a write: the import is refused, its
// journal and its lock stay, its commit works, and the hand-over is kept for another try.
void TestSyncora::libraryAnotherProgramIsWritingIsLeftAlone()
{
    {
        ForeignWriter writer(m_library, QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('theirs', "
                                                       "randomblob(500000));"));
        if (!writer.isHolding())
            QSKIP("the sqlcipher command-line tool is not installed");
        const QString shown = runSyncora();
        QCOMPARE(shown, QStringLiteral("result: 文件导入失败！|数据库被其他程序占用，请稍后再试。|原有数据没有改动。"));
        QVERIFY(QFileInfo::exists(m_library + QStringLiteral("-journal")));
        QVERIFY(BackupStore::list(m_library, testDatabaseKey(), false).isEmpty());
        QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    }
    QCOMPARE(materialOf(m_library), sampleTotal() + 1);
    QCOMPARE(formFL(), m_package);
    QCOMPARE(runSyncora(), QStringLiteral("result: 导入成功！将重新启动软件。"));
    const QList<BackupEntry> backups = BackupStore::list(m_library, testDatabaseKey(), false);
    QCOMPARE(backups.size(), 1);
    QVERIFY(wordNamesOf(backups.first().path).endsWith(QStringLiteral(",theirs")));
}

void TestSyncora::lexmiraThatNeverEndsIsReported()
{
    InstanceLock lexmira(ImportJob::lexmiraLockFile());
    QCOMPARE(lexmira.acquire(), InstanceLock::Status::Acquired);
    const QByteArray before = bytesOf(m_library);
    ImportJob::Options options;
    options.lockWaitMs = 300;
    const ImportJob::Result result = ImportJob::run(options);
    QCOMPARE(int(result.outcome), int(ImportJob::Outcome::Failed));
    QVERIFY2(result.reason.contains(QStringLiteral("Lexmira 仍在运行")), qPrintable(result.reason));
    QCOMPARE(bytesOf(m_library), before);
    QCOMPARE(formFL(), m_package);
}

void TestSyncora::lockLeftBehindIsNotARunningLexmira_data()
{
    QTest::addColumn<LockHolder>("holder");
    QTest::addColumn<bool>("readOnly");
    const std::pair<const char *, LockHolder> holders[] = {
        {"live holder", LockHolder::Live},      {"dead holder", LockHolder::Dead},
        {"unreadable", LockHolder::Unreadable}, {"other host", LockHolder::OtherHost},
        {"reused pid", LockHolder::ReusedPid},
    };
    for (const auto &[name, holder] : holders) {
        QTest::addRow("%s, writable", name) << holder << false;
        QTest::addRow("%s, read-only", name) << holder << true;
    }
}

// Only a running Lexmira is waited for and named; a lock file it left behind is not one.
void TestSyncora::lockLeftBehindIsNotARunningLexmira()
{
    QFETCH(LockHolder, holder);
    QFETCH(bool, readOnly);
    PlacedLock left(ImportJob::lexmiraLockFile(), holder);
    QVERIFY(left.isPlaced());
    std::unique_ptr<ReadOnlyView> view;
    if (readOnly) {
        view = std::make_unique<ReadOnlyView>(m_app->path());
        if (!view->isReadOnly())
            QSKIP("a read-only bind mount is not allowed here");
        AppPaths::setAppFolder(view->path());
    }
    const auto back = qScopeGuard([this] { AppPaths::setAppFolder(m_app->path()); });
    const QByteArray before = bytesOf(m_library);

    ImportJob::Options options;
    // Without a live holder the job must not sit out the lock wait: a long wait shows that
    // apart from the machine's load.
    options.lockWaitMs = holder == LockHolder::Live ? 1500 : 20000;
    QElapsedTimer timer;
    timer.start();
    const ImportJob::Result result = ImportJob::run(options);
    if (holder == LockHolder::Live) {
        QCOMPARE(int(result.outcome), int(ImportJob::Outcome::Failed));
        QVERIFY2(result.reason.contains(QStringLiteral("Lexmira 仍在运行")), qPrintable(result.reason));
        QVERIFY(timer.elapsed() >= 1400);
        QCOMPARE(bytesOf(m_library), before);
    } else {
        QVERIFY2(!result.reason.contains(QStringLiteral("仍在运行")), qPrintable(result.reason));
        QVERIFY2(timer.elapsed() < options.lockWaitMs, qPrintable(QString::number(timer.elapsed())));
        if (readOnly) {
            // Nothing can be written there: the import fails and changes nothing.
            QCOMPARE(int(result.outcome), int(ImportJob::Outcome::Failed));
            QCOMPARE(bytesOf(m_library), before);
        } else {
            QCOMPARE(int(result.outcome), int(ImportJob::Outcome::Imported));
            QCOMPARE(materialOf(m_library), sampleTotal(9));
        }
    }
    QCOMPARE(formFL(), result.outcome == ImportJob::Outcome::Imported ? QString() : m_package);
}

void TestSyncora::windowAfterFailureCanBeClosed()
{
    FrmUpData frm;
    QCOMPARE(frm.objectName(), QStringLiteral("frmUpData"));
    frm.show();
    auto *lblInfor = frm.findChild<QLabel *>(QStringLiteral("lblInfor"));
    auto *ok = frm.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(lblInfor && ok);
    QCOMPARE(lblInfor->text(), QStringLiteral("正在处理数据……"));
    QVERIFY(!ok->isVisible());
    ImportJob::Result failed;
    failed.reason = QStringLiteral("密码不符：导入文件不能用本程序的密码打开");
    frm.showResult(failed);
    QCOMPARE(lblInfor->text(),
             QStringLiteral("文件导入失败！\n密码不符：导入文件不能用本程序的密码打开。\n原有数据没有改动。"));
    QVERIFY(ok->isVisible());
    QVERIFY(frm.width() >= lblInfor->x() + lblInfor->width());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!frm.isVisible());
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(m_started));
}

void TestSyncora::windowAfterSuccessRestartsOnOkOrClose_data()
{
    QTest::addColumn<bool>("viaCloseButton");
    QTest::newRow("确定") << false;
    QTest::newRow("close button") << true;
}

void TestSyncora::windowAfterSuccessRestartsOnOkOrClose()
{
    QFETCH(bool, viaCloseButton);
    FrmUpData frm;
    frm.show();
    ImportJob::Result done;
    done.outcome = ImportJob::Outcome::Imported;
    done.handOverCleared = true;
    frm.showResult(done);
    QCOMPARE(child<QLabel>(&frm, QStringLiteral("lblInfor"))->text(), FrmUpData::successText());
    QVERIFY(child<QPushButton>(&frm, QStringLiteral("Command1"))->isVisible());
    if (viaCloseButton) {
        auto *close = frm.findChild<QLabel *>(QStringLiteral("imgTitleClose"));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        QTest::keyClick(child<QPushButton>(&frm, QStringLiteral("Command1")), Qt::Key_Space);
    }
    QVERIFY(!frm.isVisible());
    QVERIFY(waitForFile(m_started));
    m_expectRestart = true;
}

QTEST_MAIN(TestSyncora)
#include "tst_syncora.moc"
