/*
 * Runs DataExchange's export, import, compaction and restore steps against a temporary application
 * folder, with FakeHost as the main window, counting each close, reopen, reload and quit it is
 * asked for. Before each test, init writes a fresh live library and default settings, builds the
 * host and the exchange, registers the confirmation actions, and replaces the folder and file
 * pickers with lambdas that record the prompt or filter and return m_chosenFolder or m_chosenFile.
 * Every step reports through the one FrmMsg box, so tests read its labels and pending code and
 * then answer it through answer(). cleanup unloads that box before the host is destroyed and
 * clears the pickers and the auto-answer variable.
 */
#include "../data/exchangefixture.h"

#include "core/confirmactions.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "exchange/dataexchange.h"
#include "exchange/exchangedialogs.h"
#include "exchange/exchangehost.h"
#include "exchange/frmrestore.h"
#include "child.h"

#include <QPlainTextEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The main window as the procedures see it, holding a real live connection.
class FakeHost final : public ExchangeHost
{
public:
    // Opens its own connection to the live library at construction, so each test starts with the
    // library held open while the steps run.
    FakeHost()
    {
        window.setObjectName(QStringLiteral("frmMain"));
        window.resize(400, 300);
        live.open(AppPaths::databaseFile(), testDatabaseKey());
    }
    // liveTotal returns whatever the test puts in total, not a count from the file, so a test can
    // give the window a counter that differs from the library, as importConfirmation does with
    // 33000.
    QWidget *messageOwner() override { return &window; }
    int liveTotal() const override { return total; }
    // Each override counts its call; close, reopen and reload also act on the single live
    // connection, so tests can compare the counters with live.isOpen().
    void closeLiveConnection() override
    {
        ++closes;
        live.close();
    }
    bool reopenLiveConnection() override
    {
        ++reopens;
        return live.open(AppPaths::databaseFile(), testDatabaseKey());
    }
    void reloadLibrary() override
    {
        ++reloads;
        live.open(AppPaths::databaseFile(), testDatabaseKey());
    }
    // Only counted: the test process keeps running, so tests check quits instead of an exit.
    void quitProgram() override { ++quits; }

    QWidget window;
    Database live;
    int total = 0;
    int closes = 0;
    int reopens = 0;
    int reloads = 0;
    int quits = 0;
};

// Polls done every 50 ms, letting events run in between, until it holds or ms milliseconds pass. A
// final call decides the result, so a condition that becomes true at the deadline still counts.
// The 15 s default leaves time for an external process to finish.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(50);
    return done();
}

// Writes a shell script named Lexmira into folder that only creates lexmira-started next to
// itself, so the marker file shows that something started Lexmira from that folder. Returns false
// if the file cannot be written or made executable.
bool writeStandInLexmira(const QString &folder)
{
    QFile script(QDir(folder).filePath(QStringLiteral("Lexmira")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/lexmira-started\"\n");
    script.close();
    // Without the execute bits the script could not be started and the marker would never appear.
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

// Each slot runs between init and cleanup, which rebuild the folder, host and exchange. The
// private members carry what the picker lambdas record and return, and a count of SaveCertain
// runs.
class TestDataExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exportThroughTheFolderPicker();
    void exportCancelledDoesNothing();
    void exportFailureIsNeverSuccess_data();
    void exportFailureIsNeverSuccess();
    void importWrongName();
    void importBadPackage_data();
    void importBadPackage();
    void importConfirmation();
    void importConfirmationSaysWhenTotalsDisagree();
    void importCancelledChangesNothing();
    void importPathTheSettingsCannotHold_data();
    void importPathTheSettingsCannotHold();
    void fileInHandsOverToSyncora();
    void fileInWithoutSyncoraKeepsTheProgram();
    void compactionEveryCloseRunsSaveCertain_data();
    void compactionEveryCloseRunsSaveCertain();
    void compactionFailureLeavesTheLibrary();
    void refusedMaintenanceLeavesTheWindowAlone_data();
    void refusedMaintenanceLeavesTheWindowAlone();
    void restoreDialogListsAndRestores();
    void importConfirmationNamesForeignTables();

private:
    // Answers the open message box the way a user would; fails the test if there is none.
    void answer(const QString &how);

    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<DataExchange> m_exchange;
    // The prompt the folder picker was last called with.
    QString m_folderPrompt;
    // Returned by the folder picker; a blank value makes export do nothing (see
    // exportCancelledDoesNothing).
    QString m_chosenFolder;
    QString m_chosenFile;
    // The filter the file picker was last called with.
    QString m_fileFilter;
    // Number of times the SaveCertain action has run in the current test.
    int m_saveCertain = 0;
};

// The exchange was built with the host's pointer, so it is dropped before the host, and both
// before the folder they work in.
void TestDataExchange::init()
{
    m_exchange.reset();
    m_host.reset();
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    QString error;
    QVERIFY2(writeTestLibrary(AppPaths::databaseFile(), sampleRows(QStringLiteral("live")), &error), qPrintable(error));
    {
        // Scoped so this connection is closed before the host opens its own.
        Database db;
        QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
        // Gives the live library a known update time, which the confirmation text and the restore
        // list are compared with.
        QVERIFY(db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = '2024-03-01 08:00:00'")));
    }
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
    m_host = std::make_unique<FakeHost>();
    // The window's counter agrees with the file unless a test changes it.
    m_host->total = sampleTotal();
    m_host->window.show();
    // With the host window set, tests see it disabled while a message is open and enabled again
    // once the message is answered.
    FrmMsg::setMainWindow(&m_host->window);
    m_exchange = std::make_unique<DataExchange>(m_host.get());
    m_saveCertain = 0;
    ConfirmActions::registerAction(ConfirmCode::None, &m_host->window, [] { command_1(); });
    // Runs when a message carrying the SaveCertain code is closed; the compaction message carries
    // code 7 and, closed in any way, runs this once. It enables the window and reopens the live
    // connection through the host, which counts a reopen.
    ConfirmActions::registerAction(ConfirmCode::SaveCertain, &m_host->window, [this] {
        ++m_saveCertain;
        m_host->window.setEnabled(true);
        m_host->reopenLiveConnection();
    });
    // No dialog is shown: the lambda records the prompt and returns the folder the test set before
    // calling the step.
    ExchangeDialogs::setFolderChooser([this](QWidget *, const QString &prompt) {
        m_folderPrompt = prompt;
        return m_chosenFolder;
    });
    // Records the filter and returns the file the test set; an empty m_chosenFile stands for no
    // choice.
    ExchangeDialogs::setFileChooser([this](QWidget *, const QString &, const QString &filter) {
        m_fileFilter = filter;
        return m_chosenFile;
    });
}

// The box is unloaded and pending events run before the exchange and host are destroyed; the
// window pointer FrmMsg holds is cleared only after that, so no later test reaches a destroyed
// window.
void TestDataExchange::cleanup()
{
    FrmMsg::unload();
    QTest::qWait(0);
    ExchangeDialogs::setFolderChooser({});
    ExchangeDialogs::setFileChooser({});
    m_exchange.reset();
    m_host.reset();
    FrmMsg::setMainWindow(nullptr);
    // Set only by fileInHandsOverToSyncora for the process it starts; clearing it keeps it out of
    // the processes of later tests.
    qunsetenv("SYNCORA_TEST_AUTO_ANSWER");
}

void TestDataExchange::answer(const QString &how)
{
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    // "ok" and "cancel" click the picOk and picCancel labels, "close button" clicks the title-bar
    // close label near its corner, and any other value closes the box directly.
    if (how == QLatin1String("ok"))
        QTest::mouseClick(child<QLabel>(box, QStringLiteral("picOk")), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(child<QLabel>(box, QStringLiteral("picCancel")), Qt::LeftButton);
    else if (how == QLatin1String("close button"))
        QTest::mouseClick(child<QLabel>(box, QStringLiteral("imgTitleClose")), Qt::LeftButton, {}, QPoint(4, 4));
    else
        box->close(); // the window system's close (Alt+F4)
    // Lets the reaction to the click run before the caller checks the window and counters.
    QTest::qWait(0);
}

void TestDataExchange::exportThroughTheFolderPicker()
{
    // The folder must exist; a missing one is a failure case in exportFailureIsNeverSuccess.
    m_chosenFolder = m_app->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_chosenFolder));
    m_exchange->ExportPackage();
    QCOMPARE(m_folderPrompt, QStringLiteral("请选择需要导出的文件夹："));
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblMsg"))->text(), QStringLiteral("文件导出成功！"));
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("Lexmira"));
    // A code of -1 runs no action when the box closes; the window stays disabled until OK is
    // clicked.
    QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
    QVERIFY(child<QLabel>(box, QStringLiteral("imgInformation"))->isVisible());
    QVERIFY(!m_host->window.isEnabled());
    QCOMPARE(m_host->closes, 0); // the live connection stays open
    // Export writes a package named WordOut.VQD with the same rows as the live library, without
    // closing the live connection.
    const QString package = QDir(m_chosenFolder).filePath(QStringLiteral("WordOut.VQD"));
    QCOMPARE(snapshotOf(package).rows, snapshotOf(AppPaths::databaseFile()).rows);
    answer(QStringLiteral("ok"));
    QVERIFY(m_host->window.isEnabled());
}

void TestDataExchange::exportCancelledDoesNothing()
{
    // A folder of blanks counts as no choice: no message appears and the window is never disabled.
    m_chosenFolder = QStringLiteral("  ");
    m_exchange->ExportPackage();
    QVERIFY(!FrmMsg::existing());
    QVERIFY(m_host->window.isEnabled());
}

void TestDataExchange::exportFailureIsNeverSuccess_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "missing"
                                    << "文件夹不存在";
    QTest::newRow("read-only folder") << "readonly"
                                      << "文件夹只读";
}

void TestDataExchange::exportFailureIsNeverSuccess()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    std::unique_ptr<TinyFilesystem> disk;
    if (kind == QLatin1String("readonly")) {
        // A small read-only file system gives a folder that exists but cannot be written; where it
        // cannot be mounted the row is skipped.
        disk = std::make_unique<TinyFilesystem>(128, true);
        if (!disk->isMounted())
            QSKIP("cannot mount a read-only file system here");
        m_chosenFolder = disk->path();
    } else {
        // This folder is never created.
        m_chosenFolder = m_app->filePath(QStringLiteral("nowhere"));
    }
    m_exchange->ExportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    // The message is the failure line, CR LF, then the row's reason followed by a full-width full
    // stop.
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblMsg"))->text(), QStringLiteral("文件导出失败！\r\n%1。").arg(reason));
    // A failed export leaves no package behind.
    QVERIFY(!QFileInfo::exists(QDir(m_chosenFolder).filePath(QStringLiteral("WordOut.VQD"))));
    answer(QStringLiteral("ok"));
    QVERIFY(m_host->window.isEnabled());
}

void TestDataExchange::importWrongName()
{
    // The name differs from WordOut.VQD only in case and the file does not exist, yet the message
    // is the name mismatch: the name is refused before the file is looked at, and no package path
    // is kept.
    m_chosenFile = m_app->filePath(QStringLiteral("usb/wordout.vqd"));
    m_exchange->ImportPackage();
    QCOMPARE(m_fileFilter, QStringLiteral("*.vqd (导入文件) (*.vqd *.VQD)"));
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblMsg"))->text(), QStringLiteral("文件不匹配！"));
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("导入提示"));
    QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
    QVERIFY(child<QLabel>(box, QStringLiteral("imgCritical"))->isVisible());
    QVERIFY(m_exchange->packagePath().isEmpty());
}

void TestDataExchange::importBadPackage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong key") << "key"
                               << "密码不符";
    QTest::newRow("truncated") << "cut"
                               << "导入文件已损坏";
    QTest::newRow("missing table") << "table"
                                   << "缺少数据表：LightTell";
}

void TestDataExchange::importBadPackage()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    if (kind == QLatin1String("key")) {
        QVERIFY(QDir().mkpath(m_app->filePath(QStringLiteral("usb"))));
        Database other;
        // A valid schema under another key, so only the key is wrong.
        QVERIFY(other.create(m_chosenFile, QStringLiteral("other key")) && Schema::create(other));
    } else {
        QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg")), &error));
        if (kind == QLatin1String("cut")) {
            // Keeps the first 7000 bytes, cutting the package short.
            QVERIFY(writeBytes(m_chosenFile, bytesOf(m_chosenFile).left(7000)));
        } else {
            Database db;
            // Drops one required table from an otherwise valid package.
            QVERIFY(db.open(m_chosenFile, testDatabaseKey()) && db.exec(QStringLiteral("DROP TABLE LightTell")));
        }
    }
    m_exchange->ImportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().contains(reason), qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("导入提示"));
    QVERIFY(child<QLabel>(box, QStringLiteral("imgCritical"))->isVisible());
    QVERIFY(m_exchange->packagePath().isEmpty());
    // A refused package leaves no hand-over behind.
    QCOMPARE(HandOver::read(), QString());
}

void TestDataExchange::importConfirmation()
{
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    // The package gets its own update time, which the second line of the question must show.
    QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg"), 20), &error));
    {
        Database db;
        QVERIFY(db.open(m_chosenFile, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = '2024-05-04 10:20:30'")));
    }
    m_host->total = 33000; // the window's own counter, beyond 16 bits
    m_exchange->ImportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    const QString expected = QStringLiteral("现有文件更新日期： 2024-03-01 08:00:00\u3000记录总数为： 33000\r\n"
                                            "导入文件更新日期： 2024-05-04 10:20:30\u3000记录总数为： 25\r\n"
                                            "\r\n"
                                            "导入后原有数据不可恢复，是否继续？");
    // The text builder is checked on its own with the same values. The first line takes the
    // window's 33000, not a count from the live file.
    QCOMPARE(DataExchange::importConfirmationText(QStringLiteral("2024-03-01 08:00:00"), 33000,
                                                  QStringLiteral("2024-05-04 10:20:30"), 25),
             expected);
    // The box's text edit holds line breaks as LF, so they are turned back into CR LF before
    // comparing with the builder's text.
    QCOMPARE(child<QPlainTextEdit>(box, QStringLiteral("txtMsg"))->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")), expected);
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("提示"));
    // Code 22 is pending, so OK has an action to run; the chosen path is kept for it, and nothing
    // is closed while the question is open.
    QCOMPARE(box->pendingCode(), QStringLiteral("22"));
    QVERIFY(child<QLabel>(box, QStringLiteral("imgQuestion"))->isVisible() && child<QLabel>(box, QStringLiteral("picCancel"))->isVisible());
    QCOMPARE(m_exchange->packagePath(), m_chosenFile);
    QCOMPARE(m_host->closes, 0);
}

void TestDataExchange::importConfirmationSaysWhenTotalsDisagree()
{
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg")), &error));
    {
        Database db;
        QVERIFY(db.open(m_chosenFile, testDatabaseKey()));
        // The package now records a total of 7, which differs from its real count.
        QVERIFY(db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = 7")));
    }
    m_exchange->ImportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    const QStringList lines = child<QPlainTextEdit>(box, QStringLiteral("txtMsg"))->toPlainText().split(QLatin1Char('\n'));
    // Five lines: the live line, the package line with the counted total, the note naming the
    // recorded 7, an empty line and the question.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[1].endsWith(QStringLiteral("记录总数为： %1").arg(sampleTotal())));
    QCOMPARE(lines[2], QStringLiteral("（导入文件记下的记录总数为 7，与实际不符，以上是实际的记录数）"));
    QCOMPARE(lines[3], QString());
}

void TestDataExchange::importCancelledChangesNothing()
{
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg")), &error));
    // The settings file's bytes, to show that cancelling writes nothing to it.
    const QByteArray settings = bytesOf(AppPaths::settingsFile());
    m_exchange->ImportPackage();
    answer(QStringLiteral("cancel"));
    // After cancel the box is gone or hidden, either of which is accepted.
    QVERIFY(!FrmMsg::existing() || !FrmMsg::existing()->isVisible());
    QVERIFY(m_host->window.isEnabled());
    QCOMPARE(bytesOf(AppPaths::settingsFile()), settings);
    QCOMPARE(m_host->closes, 0);
    QCOMPARE(m_host->quits, 0);
    // The live connection still reads words.
    QCOMPARE(m_host->live.scalar(QStringLiteral("SELECT count(*) FROM A")).toInt(), 5);
}

void TestDataExchange::importPathTheSettingsCannotHold_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("line break") << QStringLiteral("usb/a\nb") << QStringLiteral("换行符");
    // Two 120-character folders make the path longer than the settings can hold.
    QTest::newRow("longer than a setting")
        << QStringLiteral("usb/") + QString(120, QLatin1Char('x')) + QLatin1Char('/') + QString(120, QLatin1Char('y'))
        << QStringLiteral("路径太长");
}

void TestDataExchange::importPathTheSettingsCannotHold()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // The package itself is valid; the refusal comes only from the form of its path, and no
    // hand-over is written.
    m_chosenFile = m_app->filePath(folder + QStringLiteral("/WordOut.VQD"));
    QString error;
    QVERIFY2(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg")), &error), qPrintable(error));
    m_exchange->ImportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().contains(reason), qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
    QCOMPARE(HandOver::read(), QString());
}

// OK on the confirmation: the hand-over is written, the real updater is started, the
// program ends; the updater replaces the library and starts "Lexmira" again.
void TestDataExchange::fileInHandsOverToSyncora()
{
    // The updater program is copied into the application folder as Syncora, and the script named
    // Lexmira goes beside it; the environment variable set next is inherited by the process the
    // import starts.
    QVERIFY(QFile::copy(QStringLiteral(SYNCORA_EXECUTABLE), m_app->filePath(QStringLiteral("Syncora"))));
    QVERIFY(writeStandInLexmira(m_app->path()));
    qputenv("SYNCORA_TEST_AUTO_ANSWER", "1");
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg"), 12), &error));
    m_exchange->ImportPackage();
    answer(QStringLiteral("ok"));
    // OK closes the live connection once and asks to quit without reopening it: the library is
    // replaced outside this process.
    QCOMPARE(m_host->closes, 1);
    QCOMPARE(m_host->quits, 1);
    QCOMPARE(m_host->reopens, 0);
    QVERIFY(!m_host->live.isOpen());
    // Waits for the script's marker, then checks that the library holds the package's content, the
    // hand-over reads empty again, and exactly one backup exists.
    QVERIFY(waitFor([this] { return QFileInfo::exists(m_app->filePath(QStringLiteral("lexmira-started"))); }));
    QCOMPARE(materialOf(AppPaths::databaseFile()), sampleTotal(12));
    QCOMPARE(HandOver::read(), QString());
    QCOMPARE(BackupStore::list(AppPaths::databaseFile(), testDatabaseKey(), false).size(), 1);
}

void TestDataExchange::fileInWithoutSyncoraKeepsTheProgram()
{
    m_chosenFile = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(m_chosenFile, sampleRows(QStringLiteral("pkg")), &error));
    const QByteArray library = bytesOf(AppPaths::databaseFile());
    m_exchange->ImportPackage();
    answer(QStringLiteral("ok"));
    QCOMPARE(m_host->quits, 0);
    // With no Syncora beside the program, the connection closed for the hand-over is reopened once
    // and the program keeps running.
    QCOMPARE(m_host->closes, 1);
    QCOMPARE(m_host->reopens, 1);
    QVERIFY(m_host->live.isOpen());
    QCOMPARE(HandOver::read(), QString());
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().startsWith(QStringLiteral("文件导入失败！\r\n找不到数据同步程序 Syncora")),
             qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    // The library file is byte-for-byte unchanged.
    QCOMPARE(bytesOf(AppPaths::databaseFile()), library);
    // Answering the failure message enables the window again.
    answer(QStringLiteral("ok"));
    QVERIFY(m_host->window.isEnabled());
}

void TestDataExchange::compactionEveryCloseRunsSaveCertain_data()
{
    QTest::addColumn<QString>("how");
    // The three ways a message can be closed; each must run SaveCertain once.
    QTest::newRow("OK") << "ok";
    QTest::newRow("close button") << "close button";
    QTest::newRow("window system close") << "window";
}

void TestDataExchange::compactionEveryCloseRunsSaveCertain()
{
    QFETCH(QString, how);
    {
        Database db;
        QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
        // 2000 rows of 300 characters in one transaction, then deleted, leave enough free pages
        // for the file to shrink to less than half.
        QVERIFY(db.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO C (WordName, Lexdata) VALUES (?, ?)"), {i, QString(300, 'c')}));
        QVERIFY(db.exec(QStringLiteral("COMMIT")));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM C")));
    }
    const qint64 before = QFileInfo(AppPaths::databaseFile()).size();
    m_exchange->CompactData();
    // The file is compacted in place: the window's connection stays and reads it.
    QCOMPARE(m_host->closes, 0);
    QVERIFY(m_host->live.isOpen());
    QCOMPARE(Schema::countMaterial(m_host->live), sampleTotal());
    QVERIFY(QFileInfo(AppPaths::databaseFile()).size() < before / 2);
    QCOMPARE(materialOf(AppPaths::databaseFile()), sampleTotal());
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblMsg"))->text(), QStringLiteral("压缩成功！"));
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("压缩文件"));
    // Code 7 runs SaveCertain when the message closes; until then the window stays disabled.
    QCOMPARE(box->pendingCode(), QStringLiteral("7"));
    QVERIFY(!m_host->window.isEnabled());
    answer(how);
    QCOMPARE(m_saveCertain, 1);
    QVERIFY(m_host->window.isEnabled());
}

void TestDataExchange::compactionFailureLeavesTheLibrary()
{
    // The host's connection is closed before the file's bytes are overwritten.
    m_host->live.close();
    QByteArray bytes = bytesOf(AppPaths::databaseFile());
    // Overwrites 800 bytes from offset 30, damaging the file so that compaction fails.
    bytes.replace(30, 800, QByteArray(800, '\x22'));
    QVERIFY(writeBytes(AppPaths::databaseFile(), bytes));
    m_exchange->CompactData();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().startsWith(QStringLiteral("压缩失败：")), qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    QCOMPARE(child<QLabel>(box, QStringLiteral("lblTitle"))->text(), QStringLiteral("压缩错误"));
    // Nothing changed, so nothing is read again.
    QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
    QVERIFY(child<QLabel>(box, QStringLiteral("imgCritical"))->isVisible());
    // The damaged file is left exactly as written, and no temporary file is left in the VQD
    // folder.
    QCOMPARE(bytesOf(AppPaths::databaseFile()), bytes);
    QVERIFY(QDir(m_app->filePath(QStringLiteral("VQD"))).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    // Closed by the window system, the message runs no action because its code is -1.
    answer(QStringLiteral("window"));
    QCOMPARE(m_saveCertain, 0);
}

// Another program holds the library mid-write: compaction and restore are refused with
// the same words, the window keeps its connection and what it shows, and nothing is
// read again when the message is closed.
void TestDataExchange::refusedMaintenanceLeavesTheWindowAlone_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("compaction") << "compact"
                                << "压缩失败：数据库被其他程序占用，请稍后再试。\r\n原有数据没有改动。";
    QTest::newRow("restore") << "restore"
                             << "恢复失败：数据库被其他程序占用，请稍后再试。\r\n原有数据没有改动。";
}

void TestDataExchange::refusedMaintenanceLeavesTheWindowAlone()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    QString error;
    // A backup of the full library, for the restore row to restore from.
    const QString backup = BackupStore::backUp(AppPaths::databaseFile(), testDatabaseKey(), &error);
    QVERIFY2(!backup.isEmpty(), qPrintable(error));
    QVERIFY(m_host->live.exec(QStringLiteral("DELETE FROM A")));
    // The word names read after the deletion, which a refused step must leave as they are.
    const QString names = wordNamesOf(AppPaths::databaseFile());
    {
        // ForeignWriter holds the library mid-write with the given SQL while the step runs; the
        // row is skipped if it cannot.
        ForeignWriter writer(AppPaths::databaseFile(), QStringLiteral("DELETE FROM B;"));
        if (!writer.isHolding())
            QSKIP("the sqlcipher command-line tool is not installed");
        if (step == QLatin1String("compact"))
            m_exchange->CompactData();
        else
            m_exchange->restoreBackup(backup);
        FrmMsg *box = FrmMsg::existing();
        QVERIFY(box && box->isVisible());
        QCOMPARE(child<QLabel>(box, QStringLiteral("lblMsg"))->text(), message);
        QCOMPARE(box->pendingCode(), QStringLiteral("-1"));
        answer(QStringLiteral("ok"));
        // The foreign write completes only after the refusal has been answered.
        QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    }
    QCOMPARE(m_host->closes, 0);
    QCOMPARE(m_host->reloads, 0);
    QCOMPARE(m_saveCertain, 0);
    QVERIFY(m_host->live.isOpen());
    QCOMPARE(wordNamesOf(AppPaths::databaseFile()), names);
    // The refused step made no backup of its own.
    QCOMPARE(BackupStore::list(AppPaths::databaseFile(), testDatabaseKey(), false).size(), 1);
}

void TestDataExchange::restoreDialogListsAndRestores()
{
    QString error;
    // The fixed clock gives each backup a known time stamp; it is moved forward before the restore
    // so the restore's own stamp differs.
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 4, 1), QTime(9, 0, 0)));
    QVERIFY(!BackupStore::backUp(AppPaths::databaseFile(), testDatabaseKey(), &error).isEmpty());
    QVERIFY(m_host->live.exec(QStringLiteral("DELETE FROM A")));
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 4, 2), QTime(9, 0, 0)));
    QVERIFY(!BackupStore::backUp(AppPaths::databaseFile(), testDatabaseKey(), &error).isEmpty());
    BackupStore::setClockForTesting(QDateTime(QDate(2024, 4, 3), QTime(9, 0, 0)));

    m_exchange->showRestoreDialog();
    FrmRestore *dialog = m_exchange->restoreDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("lstBackups"));
    auto *restore = dialog->findChild<QPushButton *>(QStringLiteral("cmdRestore"));
    QVERIFY(list && restore);
    // Newest backup first; the newer one was taken after deleting A's 5 words, so its total is 5
    // less.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("2024-04-02 09:00:00"));
    QCOMPARE(list->topLevelItem(0)->text(3), QString::number(sampleTotal() - 5));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("2024-04-01 09:00:00"));
    // The third column shows the library's own update time as set in init.
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("2024-03-01 08:00:00"));
    QCOMPARE(list->topLevelItem(1)->text(3), QString::number(sampleTotal()));

    // Chooses the older, full backup.
    list->setCurrentItem(list->topLevelItem(1));
    QVERIFY(restore->isEnabled());
    QTest::mouseClick(restore, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Restoring reloads the library once through the host, and the full total comes back.
    QCOMPARE(m_host->reloads, 1);
    QCOMPARE(materialOf(AppPaths::databaseFile()), sampleTotal());
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box);
    QVERIFY(child<QLabel>(box, QStringLiteral("lblMsg"))->text().startsWith(QStringLiteral("恢复成功！")));
    // The state before the restore was already the newest backup: it is kept as the
    // backup from before this restore, not copied again, and the dialog says so.
    const QList<BackupEntry> backups = BackupStore::list(AppPaths::databaseFile(), testDatabaseKey(), true);
    QCOMPARE(backups.size(), 2);
    QCOMPARE(backups.first().total, sampleTotal() - 5);
    QCOMPARE(backups.first().reason, BackupReason::Restore);
    answer(QStringLiteral("ok"));
    m_exchange->showRestoreDialog();
    // Shown again, the newest backup now carries its reason text in the second column; the older
    // one has none.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("恢复备份前"));
    QCOMPARE(list->topLevelItem(1)->text(1), QString());
    dialog->close();
    // A null QDateTime clears the fixed clock before the test ends.
    BackupStore::setClockForTesting(QDateTime());
}

// Tables of a package that are not the program's are named in the question: they are
// not imported.
void TestDataExchange::importConfirmationNamesForeignTables()
{
    const QString package = m_app->filePath(QStringLiteral("usb/WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(package, sampleRows(QStringLiteral("pkg"), 3), &error));
    {
        Database db;
        QVERIFY(db.open(package, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Notes (x TEXT)")));
        // A 40-character table name, to be shortened in the question.
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE \"%1\" (x TEXT)").arg(QString(40, QLatin1Char('n')))));
    }
    m_chosenFile = package;
    m_exchange->ImportPackage();
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    // The names are joined by a full-width comma, and the long one is cut to 24 characters
    // followed by an ellipsis.
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().contains(
                 QStringLiteral("（导入文件中另有不属于本程序的数据表 Notes、%1…，不会导入）").arg(QString(24, 'n'))),
             qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    // Foreign tables do not stop the import: the question is still pending with code 22.
    QCOMPARE(box->pendingCode(), QStringLiteral("22"));
    answer(QStringLiteral("cancel"));
}

QTEST_MAIN(TestDataExchange)
#include "tst_dataexchange.moc"
