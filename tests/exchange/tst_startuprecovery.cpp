/*
 * Checks what happens at start when the word library cannot be opened. Each test begins from a
 * fresh application folder that holds a sound library and two backups of it, taken at different
 * test-clock times, the newer one with one more word. A test may damage the library and then calls
 * StartupRecovery::run, which shows a FrmRestore dialog and returns only once that dialog closes.
 * whenShown queues the test's clicks beforehand, and they run from inside the dialog's event loop.
 * The tests then check the outcome, the message, the set-aside copy of the damaged file and what
 * stands in the library's place.
 */
#include "../data/exchangefixture.h"
#include "child.h"

#include "core/frmmsg.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/inifile.h"
#include "exchange/frmrestore.h"
#include "exchange/startuprecovery.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Looks through the top-level widgets for a FrmRestore that is visible, so one that exists but is
// hidden is passed over; gives nullptr while none is shown.
FrmRestore *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<FrmRestore *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs `act` on the dialog as soon as it shows, from inside its event loop.
void whenShown(const std::function<void(FrmRestore *)> &act)
{
    // The timer has no parent and polls every 20 ms. It is stopped before `act` runs, so a timeout
    // during `act` cannot run it twice, and it deletes itself later. It must be started before
    // StartupRecovery::run, because run does not return while the dialog is open.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (FrmRestore *dialog = shownDialog()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

// File names only, not paths, of the copies set aside beside the library; an empty list means
// nothing was set aside.
QStringList setAside(const QString &library)
{
    return QFileInfo(library).absoluteDir().entryList({QStringLiteral("Lexdata-damaged-*.VQD")}, QDir::Files);
}

} // namespace

class TestStartupRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void soundOrMissingLibraryAsksNothing();
    void damagedLibraryOffersTheBackups_data();
    void damagedLibraryOffersTheBackups();
    void quitLeavesTheFileAlone();
    void wrongKeyIsToldApartFromDamage();
    void windowLoadsAfterARecovery();

private:
    void damageLibrary();

    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
    // The exact bytes damageLibrary wrote, compared with the set-aside copy and with the file a
    // quit leaves.
    QByteArray m_damaged;
};

void TestStartupRecovery::init()
{
    // Dropping the old folder first means it is gone before the new one is made; the assignment
    // alone would build the new folder while the old one still exists.
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("first")), &error), qPrintable(error));
    // Distinct clock times give the two backups different times: the first holds only the sample
    // rows, the second also the row 'second'. The clock gets a null time once both exist.
    BackupStore::setClockForTesting(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0)));
    QVERIFY2(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty(), qPrintable(error));
    {
        // The scope ends the Database before the second backup is taken.
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('second', 'x')")));
    }
    BackupStore::setClockForTesting(QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0)));
    QVERIFY2(!BackupStore::backUp(m_library, testDatabaseKey(), &error).isEmpty(), qPrintable(error));
    BackupStore::setClockForTesting(QDateTime());
}

void TestStartupRecovery::damageLibrary()
{
    m_damaged = bytesOf(m_library);
    // Overwrites 800 bytes from offset 100 with one repeated byte; the file keeps its length.
    m_damaged.replace(100, 800, QByteArray(800, '\x3c'));
    QVERIFY(writeBytes(m_library, m_damaged));
}

void TestStartupRecovery::soundOrMissingLibraryAsksNothing()
{
    QString message;
    QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &message), StartupRecovery::Outcome::NotNeeded);
    QVERIFY(QFile::remove(m_library));
    QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &message), StartupRecovery::Outcome::NotNeeded);
    QVERIFY(message.isEmpty());
}

void TestStartupRecovery::damagedLibraryOffersTheBackups_data()
{
    // `names` is the comma-joined word list expected after the choice: the newest backup has
    // 'second', the older one does not, and an empty value stands for a new library, where no file
    // should exist yet.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("message");
    QTest::newRow("newest backup") << "newest"
                                   << "applefirst0,applefirst1,applefirst2,applefirst3,applefirst4,second"
                                   << "资料库已从备份恢复";
    QTest::newRow("older backup") << "older"
                                  << "applefirst0,applefirst1,applefirst2,applefirst3,applefirst4"
                                  << "资料库已从备份恢复";
    QTest::newRow("new library") << "new" << QString() << "已换用新的资料库";
}

// Either way the damaged file is set aside, byte for byte, and the chosen content stands
// in its place.
void TestStartupRecovery::damagedLibraryOffersTheBackups()
{
    QFETCH(QString, choice);
    QFETCH(QString, names);
    QFETCH(QString, message);
    damageLibrary();
    QString hint;
    int listed = 0;
    // All is captured by reference; `hint` and `listed` are read only after run returns, once the
    // dialog has closed.
    whenShown([&](FrmRestore *dialog) {
        hint = child<QLabel>(dialog, QStringLiteral("lblHint"))->text();
        listed = child<QTreeWidget>(dialog, QStringLiteral("lstBackups"))->topLevelItemCount();
        // The newest readable backup is chosen already.
        QCOMPARE(child<QTreeWidget>(dialog, QStringLiteral("lstBackups"))->currentItem(),
                 child<QTreeWidget>(dialog, QStringLiteral("lstBackups"))->topLevelItem(0));
        if (choice == QLatin1String("new")) {
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdNewLibrary")), Qt::LeftButton);
            return;
        }
        // The newest backup is row 0 and already current, so choosing the older one means moving
        // to row 1 before Restore.
        if (choice == QLatin1String("older"))
            child<QTreeWidget>(dialog, QStringLiteral("lstBackups"))
                ->setCurrentItem(child<QTreeWidget>(dialog, QStringLiteral("lstBackups"))->topLevelItem(1));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRestore")), Qt::LeftButton);
    });
    QString told;
    QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &told), StartupRecovery::Outcome::Recovered);
    QVERIFY2(hint.startsWith(QStringLiteral("资料库文件已损坏，无法打开。")), qPrintable(hint));
    QCOMPARE(listed, 2);
    QVERIFY2(told.startsWith(message), qPrintable(told));
    const QStringList aside = setAside(m_library);
    // Exactly one copy is set aside, its name appears in the message, and its bytes match the
    // damaged file.
    QCOMPARE(aside.size(), 1);
    QVERIFY(told.contains(aside.first()));
    QCOMPARE(bytesOf(QFileInfo(m_library).absoluteDir().filePath(aside.first())), m_damaged);
    if (names.isEmpty()) {
        QVERIFY(!QFileInfo::exists(m_library)); // the start makes the new library
    } else {
        QCOMPARE(wordNamesOf(m_library), names);
        // After a restore the library opens, so a second run has nothing to do.
        QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &told), StartupRecovery::Outcome::NotNeeded);
    }
}

void TestStartupRecovery::quitLeavesTheFileAlone()
{
    damageLibrary();
    whenShown([](FrmRestore *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    QString told;
    // Closing the dialog quits: the file keeps its damaged bytes and nothing is set aside.
    QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &told), StartupRecovery::Outcome::Quit);
    QCOMPARE(bytesOf(m_library), m_damaged);
    QVERIFY(setAside(m_library).isEmpty());
}

// A file that the key in the settings does not open, while the file looks whole and no
// backup opens either, is told as a key problem, not as damage.
void TestStartupRecovery::wrongKeyIsToldApartFromDamage()
{
    QVERIFY(IniFile(AppPaths::settingsFile())
                .write(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("changed")));
    const QByteArray whole = bytesOf(m_library);
    // While the backups are still there, a wrong key on the whole file and the right key on a
    // damaged file are told apart.
    QCOMPARE(Library::health(m_library, QStringLiteral("changed")), Library::Health::WrongKey);
    QCOMPARE(Library::health(m_library, testDatabaseKey()), Library::Health::Sound);
    damageLibrary();
    QCOMPARE(Library::health(m_library, testDatabaseKey()), Library::Health::Damaged);
    // Without backups a wrong key and a damaged first page look alike.
    QVERIFY(writeBytes(m_library, whole));
    QVERIFY(QDir(BackupStore::folderFor(m_library)).removeRecursively());
    QCOMPARE(Library::health(m_library, QStringLiteral("changed")), Library::Health::Unclear);

    QString hint;
    whenShown([&](FrmRestore *dialog) {
        hint = child<QLabel>(dialog, QStringLiteral("lblHint"))->text();
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    QString told;
    // The run uses the changed key and reaches the Unclear case, whose hint names both a wrong
    // password and damage; closing quits and leaves the whole file as it was.
    QCOMPARE(StartupRecovery::run(m_library, QStringLiteral("changed"), &told), StartupRecovery::Outcome::Quit);
    QVERIFY2(hint.startsWith(QStringLiteral("无法打开资料库文件：密码不符或文件已损坏。")), qPrintable(hint));
    QCOMPARE(bytesOf(m_library), whole);
}

// As the program starts: the window fails to load the damaged library, the recovery puts
// a backup in place, and the same window then loads it and tells what happened.
void TestStartupRecovery::windowLoadsAfterARecovery()
{
    damageLibrary();
    FrmMain frm;
    QString error;
    // The first load fails on the damaged file, as at a real start, before recovery runs.
    QVERIFY(!frm.load(&error));
    whenShown([](FrmRestore *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdRestore")), Qt::LeftButton);
    });
    QString told;
    QCOMPARE(StartupRecovery::run(m_library, testDatabaseKey(), &told), StartupRecovery::Outcome::Recovered);
    // The recovery message is handed to the window, which shows it in a FrmMsg after loading.
    frm.setStartupNotice(told);
    QVERIFY2(frm.load(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(frm.isVisible(), 5000);
    auto *words = frm.findChild<NameList *>(QStringLiteral("lstWords"));
    QVERIFY(words);
    // Six words: the five sample rows plus 'second', because Restore with no change of row takes
    // the newest backup.
    QCOMPARE(words->count(), 6);
    QTRY_VERIFY(FrmMsg::existing() && FrmMsg::existing()->isVisible());
    QVERIFY(child<QLabel>(FrmMsg::existing(), QStringLiteral("lblMsg"))->text().startsWith(QStringLiteral("资料库已从备份恢复")));
    FrmMsg::unload();
}

QTEST_MAIN(TestStartupRecovery)
#include "tst_startuprecovery.moc"
