/*
 * Starts the main window in a temporary application folder, and separate copies of the built
 * program, to check the first start, how the settings and the library are kept, the splash timing
 * and the single-copy lock. In-process tests build FrmMain after a TempAppFolder and call
 * loadWithoutSplash or load, then read the files back through AppPaths. Out-of-process tests copy
 * the program into a fresh folder, start it on the offscreen platform and watch the files it
 * writes there, skipping when the program is not built one folder above the tests. Each
 * out-of-process test kills its copy at the end, and cleanup unloads FrmMsg after every test.
 */
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/schema.h"
#include "data/settings.h"
#include "lockfixture.h"
#include "mainwindowfixture.h"
#include "shell/frmflash.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// SHA-256 of the whole file, or an empty array when it cannot be opened, so two unopenable files
// hash the same.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Used inside polling macros, so a file that does not exist yet yields an empty array rather than
// a failure.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text of the total-count label, found by its object name.
QString totalLabel(FrmMain &frm)
{
    return frm.findChild<QLabel *>(QStringLiteral("lblTotalNumber"))->text();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Unloads the message form so no message carries over into the next test.
    void cleanup() { FrmMsg::unload(); }

    void firstStartCreatesSettingsAndLibrary()
    {
        // Made before the window, so as locals it outlives the window.
        TempAppFolder folder;
        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        QFile ini(AppPaths::settingsFile());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // With no settings file present, loading writes exactly the default content, byte for
        // byte.
        QCOMPARE(ini.readAll(), IniFile::defaultSettingsContent());
        QVERIFY(QFile::exists(AppPaths::databaseFile()));

        Database db;
        // The new library opens with the default key and passes the schema check.
        QVERIFY(db.open(AppPaths::databaseFile(), Settings::defaultDatabaseKey()));
        QVERIFY(Schema::verify(db));
        const int counted = Schema::countMaterial(db);
        QVERIFY(counted > 0);
        // The label and liveTotal both follow the counted material: with 120 rows counted, the
        // label reads its prefix followed by 120.
        QCOMPARE(totalLabel(frm), QStringLiteral("记录总数：%1").arg(counted));
        QCOMPARE(frm.liveTotal(), counted);
        QCOMPARE(frm.section<WordsSection>()->currentWordTable, QStringLiteral("A"));
        QCOMPARE(frm.currentSection(), SectionId::Words);
    }

    void existingSettingsAreNotRewritten()
    {
        TempAppFolder folder;
        // CRLF line ends, a comment line and no other keys: a byte comparison shows the load
        // neither adds default keys nor rewrites the file.
        const QByteArray own = "[skinNum]\r\nskinName=清新湖蓝\r\n; kept\r\n";
        QFile ini(AppPaths::settingsFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(own);
        ini.close();
        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), own);
    }

    void splashShowsTheWindowAfterSixteenTicks()
    {
        TempAppFolder folder;
        FrmMain frm;
        QElapsedTimer clock;
        clock.start();
        QString error;
        // load returns with the form loaded but the window still hidden, and the splash is found
        // by object name among the top-level widgets.
        QVERIFY2(frm.load(&error), qPrintable(error));
        QVERIFY(frm.formLoaded());
        QVERIFY(!frm.isVisible());
        QPointer<FrmFlash> flash;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmFlash") && w->isVisible())
                flash = qobject_cast<FrmFlash *>(w);
        }
        QVERIFY(flash);
        QTRY_VERIFY_WITH_TIMEOUT(frm.isVisible(), 5000);
        // The minimum is the clock's, even where the timer beats a little early.
        QVERIFY(clock.elapsed() >= FrmFlash::kMinimumTicks * 100);
        // The QPointer is null once the splash has deleted itself, and either outcome is accepted.
        QVERIFY(flash.isNull() || flash->splashTicks() >= FrmFlash::kMinimumTicks);
        QTRY_VERIFY(flash.isNull() || !flash->isVisible());
    }

    // The program shows its splash before it builds the window: the load takes that splash
    // over, and the time the window took to build counts towards the splash's minimum.
    void splashShownBeforeTheWindowIsTakenOver()
    {
        TempAppFolder folder;
        QElapsedTimer clock;
        clock.start();
        QPointer<FrmFlash> early = new FrmFlash;
        early->show();
        // Lets the early splash paint before the event loop is held up.
        QCoreApplication::processEvents();
        QThread::msleep(600); // a window that takes long to build, the event loop held up
        FrmMain frm;
        // Handed over before load, so load reuses this splash instead of making its own.
        frm.adoptSplash(early);
        QElapsedTimer sinceLoad;
        sinceLoad.start();
        QString error;
        QVERIFY2(frm.load(&error), qPrintable(error));
        QList<FrmFlash *> splashes;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *splash = qobject_cast<FrmFlash *>(w); splash && splash->isVisible())
                splashes << splash;
        }
        // Exactly one visible splash, the adopted one: load made no second splash.
        QCOMPARE(splashes, QList<FrmFlash *>{early.data()});
        QTRY_VERIFY_WITH_TIMEOUT(frm.isVisible(), 5000);
        QVERIFY(clock.elapsed() >= FrmFlash::kMinimumTicks * 100);
        // The sleep before load counts towards the minimum, so the wait measured from load stays
        // below the full minimum.
        QVERIFY2(sinceLoad.elapsed() < FrmFlash::kMinimumTicks * 100, "the minimum ran from the load, not the splash");
        QTRY_VERIFY(early.isNull() || !early->isVisible());
    }

    // LEXMIRA_SHOWN_FILE: the line by which a bench learns, from outside, that the window shows.
    void startedProgramTellsWhenItsWindowShows()
    {
        // The program is looked for one folder above the test binary.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../Lexmira");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        // Runs from a copy in a temporary folder, so the files it creates land there.
        const QString copy = dir.filePath(QStringLiteral("Lexmira"));
        QVERIFY(QFile::copy(program, copy));
        const QString told = dir.filePath(QStringLiteral("shown.txt"));
        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the copy run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LEXMIRA_SHOWN_FILE"), told);
        started.setProcessEnvironment(env);
        started.start(copy, {});
        QVERIFY(started.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(fileBytes(told), QByteArray("shown\n"), 15000);
        // Once: later paints add nothing.
        QTest::qWait(300);
        QCOMPARE(fileBytes(told), QByteArray("shown\n"));
        // The program never ends by itself, so the test kills it.
        started.kill();
        started.waitForFinished(5000);
    }

    void unopenableLibraryIsReportedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("damage");
        // A wrong password in the settings, or, with no settings written, a library whose first
        // 4096 bytes are overwritten with 'Z'.
        QTest::newRow("wrong key") << QByteArray("[Database]\r\nPassword=not-the-key\r\n") << false;
        QTest::newRow("damaged file") << QByteArray() << true;
    }
    void unopenableLibraryIsReportedAndLeftUntouched()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, damage);
        TempAppFolder folder;
        // A library holding one word in table A, so the file exists before the damage and the
        // hash.
        QVERIFY(writeWordLibrary({{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("x")}}));
        if (damage) {
            QFile f(AppPaths::databaseFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(0);
            f.write(QByteArray(4096, 'Z'));
        }
        if (!settings.isEmpty()) {
            QFile ini(AppPaths::settingsFile());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(settings);
        }
        // Hashed before the load, to prove a failed load writes nothing to the library.
        const QByteArray before = fileHash(AppPaths::databaseFile());
        FrmMain frm;
        QString error;
        QVERIFY(!frm.loadWithoutSplash(&error));
        // The error carries the fixed text and never echoes the password taken from the settings.
        QVERIFY(error.contains(QStringLiteral("密码不符或文件已损坏")));
        QVERIFY(!error.contains(QStringLiteral("not-the-key")));
        QVERIFY(!frm.isVisible());
        QCOMPARE(fileHash(AppPaths::databaseFile()), before);
    }

    void bareLibraryOfAnotherToolIsUpgradedAndShown()
    {
        TempAppFolder folder;
        // The library's folder is made here before Database::create is given the path.
        QDir().mkpath(QFileInfo(AppPaths::databaseFile()).absolutePath());
        {
            Database db;
            QVERIFY(db.create(AppPaths::databaseFile(), Settings::defaultDatabaseKey()));
            // Every table gets bare columns with no version stamp, TEXT everywhere except an
            // INTEGER TotalNumber; fields f1 and f2 would give "f1" TEXT,"f2" TEXT.
            for (const TableDef &t : Schema::tables()) {
                QStringList columns;
                for (const QString &f : t.fields)
                    columns.append(QStringLiteral("\"%1\" %2")
                                       .arg(f, f == QLatin1String("TotalNumber") ? QStringLiteral("INTEGER")
                                                                                 : QStringLiteral("TEXT")));
                QVERIFY(db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, columns.join(u','))));
            }
            QVERIFY(db.exec(QStringLiteral("INSERT INTO \"A\" VALUES (?, ?)"),
                            {QStringLiteral("anchor"), QStringLiteral("n. 锚")}));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO \"其它\" VALUES (?, ?)"),
                            {QStringLiteral("4D"), QStringLiteral("四维")}));
            // Two entries in all, one in A and one in 其它, match the RecordCnt value of 2.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO RecordCnt VALUES (2)")));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO UpData VALUES ('2024-05-01T08:30:00')")));
            // A user_version of 0 marks the file as unversioned, the case the load has to upgrade.
            QCOMPARE(db.userVersion(), 0);
        }
        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        auto *list = frm.findChild<NameList *>(QStringLiteral("lstWords"));
        // Only the entry in table A shows in the words list; the 其它 entry does not.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->text(0), QStringLiteral("anchor"));
        QCOMPARE(totalLabel(frm), QStringLiteral("记录总数：2"));
        Database db;
        QVERIFY(db.open(AppPaths::databaseFile(), Settings::defaultDatabaseKey()));
        // The upgrade stamps the current schema version into the file.
        QCOMPARE(db.userVersion(), Schema::kCurrentVersion);
    }

    void secondCopyExitsSilently()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../Lexmira");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Lexmira"));
        QVERIFY(QFile::copy(program, copy));
        // The test holds the lock with tryLock(0), so the started copy finds a live holder.
        QLockFile running(dir.filePath(QStringLiteral("Lexmira.lock")));
        QVERIFY(running.tryLock(0));
        QProcess second;
        second.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return env;
        }());
        second.start(copy, {});
        // It exits normally with code 0 and creates neither the library folder nor the settings
        // file, so it quit before touching any file.
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("VQD"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Lexset.ini"))));
    }

    // A lock file no running copy can have written (empty after a power cut, or from
    // another machine) does not keep the program from starting.
    void staleLockDoesNotStopTheStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // QLockFile writes its pid, application name and host name on separate lines; this one
        // names another host.
        QTest::newRow("other machine") << QByteArray("4242\nLexmira\nsome-other-host-xyz\n");
    }
    void staleLockDoesNotStopTheStart()
    {
        QFETCH(QByteArray, content);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../Lexmira");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Lexmira"));
        QVERIFY(QFile::copy(program, copy));
        QFile lock(dir.filePath(QStringLiteral("Lexmira.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        started.setProcessEnvironment(env);
        started.start(copy, {});
        QVERIFY(started.waitForStarted(5000));
        // It runs: it creates its library and does not end by itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("VQD/Lexdata.VQD"))), 15000);
        QVERIFY(!started.waitForFinished(500));
        started.kill();
        started.waitForFinished(5000);
    }

    // Qt's catalogue is only a nicety: a copy whose Qt has none still starts.
    void startsWithoutQtsCatalogue()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../Lexmira");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Lexmira"));
        QVERIFY(QFile::copy(program, copy));
        // qt.conf beside a program moves Qt's folders for it: the translations go nowhere.
        QFile conf(dir.filePath(QStringLiteral("qt.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Prefix and Plugins point to this Qt so the platform plugin still loads; only the
        // translations point to a folder that does not exist.
        conf.write("[Paths]\nPrefix=" + QLibraryInfo::path(QLibraryInfo::PrefixPath).toUtf8() +
                   "\nPlugins=" + QLibraryInfo::path(QLibraryInfo::PluginsPath).toUtf8() +
                   "\nTranslations=" + dir.filePath(QStringLiteral("nowhere")).toUtf8() + "\n");
        conf.close();
        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        started.setProcessEnvironment(env);
        started.start(copy, {});
        QVERIFY(started.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("VQD/Lexdata.VQD"))), 15000);
        QVERIFY(!started.waitForFinished(500));
        started.kill();
        started.waitForFinished(5000);
    }

    // What the program does with a lock file it finds, in a folder that takes files and in
    // a read-only one (a write-protected stick) holding a library of its own.
    void lockFoundAtStart_data()
    {
        QTest::addColumn<LockHolder>("holder");
        QTest::addColumn<bool>("readOnly");
        const std::pair<const char *, LockHolder> holders[] = {
            {"live holder", LockHolder::Live},      {"dead holder", LockHolder::Dead},
            {"unreadable", LockHolder::Unreadable}, {"other host", LockHolder::OtherHost},
            {"reused pid", LockHolder::ReusedPid},
        };
        // Five holders, each in a writable and in a read-only folder, give ten rows.
        for (const auto &[name, holder] : holders) {
            QTest::addRow("%s, writable", name) << holder << false;
            QTest::addRow("%s, read-only", name) << holder << true;
        }
    }
    void lockFoundAtStart()
    {
        QFETCH(LockHolder, holder);
        QFETCH(bool, readOnly);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../Lexmira");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        TempAppFolder folder;
        QVERIFY(writeWordLibrary({{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("x")}}));
        QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
        QVERIFY(QFile::copy(program, folder.filePath(QStringLiteral("Lexmira"))));
        // Writes a lock file of the given holder kind beside the copied program.
        PlacedLock left(folder.filePath(QStringLiteral("Lexmira.lock")), holder);
        QVERIFY(left.isPlaced());
        std::unique_ptr<ReadOnlyView> view;
        QString where = folder.path();
        if (readOnly) {
            // A read-only view of the same folder; the copy is started from the view's path, so it
            // finds the lock through the view.
            view = std::make_unique<ReadOnlyView>(folder.path());
            if (!view->isReadOnly())
                QSKIP("a read-only bind mount is not allowed here");
            where = view->path();
        }
        const QString lockFile = QDir(where).filePath(QStringLiteral("Lexmira.lock"));
        const QByteArray lockBefore = fileBytes(lockFile);
        const QByteArray libraryBefore = fileHash(AppPaths::databaseFile());

        QProcess started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        started.setProcessEnvironment(env);
        started.start(QDir(where).filePath(QStringLiteral("Lexmira")), {});
        QVERIFY(started.waitForStarted(5000));
        // With a live holder the copy ends at once with code 0 and leaves both the lock and the
        // library as they were.
        if (holder == LockHolder::Live) {
            // A running copy: the second one ends at once, without a word.
            QVERIFY(started.waitForFinished(10000));
            QCOMPARE(started.exitStatus(), QProcess::NormalExit);
            QCOMPARE(started.exitCode(), 0);
            QCOMPARE(fileBytes(lockFile), lockBefore);
            QCOMPARE(fileHash(AppPaths::databaseFile()), libraryBefore);
        } else if (!readOnly) {
            // The stale file is taken over: it now names the new copy.
            QTRY_COMPARE_WITH_TIMEOUT(fileBytes(lockFile).split('\n').value(0), QByteArray::number(started.processId()),
                                      15000);
            QCOMPARE(started.state(), QProcess::Running);
        } else {
            // It runs without the lock: the read-only warning, then the library read-only.
            QVERIFY(!started.waitForFinished(2500));
            QCOMPARE(fileBytes(lockFile), lockBefore);
        }
        started.kill();
        started.waitForFinished(5000);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
