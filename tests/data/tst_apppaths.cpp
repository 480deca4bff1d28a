/*
 * Checks how AppPaths places the program's files. When the program's folder takes files,
 * everything stays beside the program (Portable). When it does not, the library, settings, locks
 * and user skins go to the user's data and configuration folders (PerUser), while shipped skins,
 * design, help and font are still read from the program folder. init() points HOME at a fresh
 * temporary folder and clears the XDG variables, so per-user paths are predictable and can be
 * listed; cleanup() restores both the environment and the writability probe. installed() fakes an
 * unwritable folder, and realPermissions uses a folder the user really cannot write.
 */
#include "lockfixture.h"
#include "testfixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/database.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "data/instancelock.h"
#include "data/library.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file and folder below a folder, relative to it.
QStringList contentsOf(const QString &folder)
{
    QStringList entries;
    // Hidden entries are included so that dot-folders such as .local or .config in the temporary
    // home count. The list is sorted so comparisons do not depend on the iterator's walking order.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

bool makeFolder(const QString &path)
{
    // mkpath creates missing parents and succeeds when the folder already exists, so a nested path
    // like Skin/温馨回忆 is made in one call.
    return QDir().mkpath(path);
}

// The variables init() overrides; cleanup() restores each one from m_savedEnvironment.
const QByteArray kEnvironment[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

} // namespace

class TestAppPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writableFolderKeepsEverything();
    void readOnlyFolderUsesTheUsersFolders_data();
    void readOnlyFolderUsesTheUsersFolders();
    void readOnlyFolderWithItsOwnLibraryStaysInPlace();
    void decidedOncePerFolder();
    void skinsFromBothFolders();
    void realPermissions();

private:
    // Plays an installed program: the application folder does not take files.
    static void installed()
    {
        // Every folder is reported unwritable, so the layout becomes PerUser unless a library
        // already sits in the application folder (see
        // readOnlyFolderWithItsOwnLibraryStaysInPlace).
        AppPaths::setWritableCheck([](const QString &) { return false; });
    }

    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<QTemporaryDir> m_home;
    // Name and previous value of each variable in kEnvironment; a null value means the variable
    // was not set.
    QList<QPair<QByteArray, QByteArray>> m_savedEnvironment;
};

void TestAppPaths::init()
{
    m_savedEnvironment.clear();
    // qgetenv yields a null array for an unset variable, which lets cleanup() unset it again
    // rather than set it to an empty string.
    for (const QByteArray &name : kEnvironment)
        m_savedEnvironment.append({name, qgetenv(name.constData())});
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // With the XDG variables gone, per-user folders are derived from HOME, so everything the
    // PerUser layout writes lands inside this temporary folder.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    m_app = std::make_unique<TempAppFolder>();
    // A shipped skin and a Design folder give skinPaths(), designFolder() and the realPermissions
    // listing something to find.
    QVERIFY(makeFolder(m_app->filePath(QStringLiteral("Skin/温馨回忆"))));
    QVERIFY(makeFolder(m_app->filePath(QStringLiteral("Design"))));
}

void TestAppPaths::cleanup()
{
    // An empty function brings back the real writability probe, so one test's fake check does not
    // carry over into the next.
    AppPaths::setWritableCheck({});
    m_app.reset();
    for (const auto &[name, value] : m_savedEnvironment) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
    // The home is removed only after HOME points back to its previous value.
    m_home.reset();
}

// The build tree and a portable folder: every file where it always was, nothing in the home.
void TestAppPaths::writableFolderKeepsEverything()
{
    const QString app = m_app->path();
    // No check was replaced and the temporary folder takes files, so the real probe picks Portable
    // and every path below hangs off that one folder.
    QCOMPARE(AppPaths::layout(), AppPaths::Layout::Portable);
    QCOMPARE(AppPaths::dataFolder(), app);
    QCOMPARE(AppPaths::configFolder(), app);
    QCOMPARE(AppPaths::databaseFile(), m_app->filePath(QStringLiteral("VQD/Lexdata.VQD")));
    QCOMPARE(AppPaths::settingsFile(), m_app->filePath(QStringLiteral("Lexset.ini")));
    QCOMPARE(AppPaths::lockFile(QStringLiteral("Lexmira")), m_app->filePath(QStringLiteral("Lexmira.lock")));
    QCOMPARE(AppPaths::skinFolders(), QStringList{m_app->filePath(QStringLiteral("Skin"))});
    QCOMPARE(AppPaths::skinPaths(), QStringList{m_app->filePath(QStringLiteral("Skin/温馨回忆"))});
    QCOMPARE(AppPaths::designFolder(), m_app->filePath(QStringLiteral("Design")));
    // Nothing may have been created in the home, not even a hidden .config.
    QCOMPARE(contentsOf(m_home->path()), QStringList());
}

void TestAppPaths::readOnlyFolderUsesTheUsersFolders_data()
{
    QTest::addColumn<QString>("dataHome"); // relative to the home; "" leaves XDG_DATA_HOME unset
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expectedData");
    QTest::addColumn<QString>("expectedConfig");
    // With neither variable set, the defaults are HOME/.local/share and HOME/.config. With
    // dataHome set to xdg/data, the data folder becomes HOME/xdg/data/lexmira.
    QTest::newRow("default folders") << QString() << QString() << QStringLiteral(".local/share/lexmira")
                                     << QStringLiteral(".config/lexmira");
    QTest::newRow("XDG folders") << QStringLiteral("xdg/data") << QStringLiteral("xdg/config")
                                 << QStringLiteral("xdg/data/lexmira") << QStringLiteral("xdg/config/lexmira");
}

// Installed: assets from the program's folder, the teacher's files in her own folders,
// and nothing written beside the program.
void TestAppPaths::readOnlyFolderUsesTheUsersFolders()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, configHome);
    QFETCH(QString, expectedData);
    QFETCH(QString, expectedConfig);
    const QDir home(m_home->path());
    if (!dataHome.isEmpty())
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(dataHome)));
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(configHome)));
    installed();
    // Listing of the application folder, compared at the end to prove that nothing in this test
    // wrote beside the program.
    const QStringList before = contentsOf(m_app->path());

    const QString data = home.filePath(expectedData);
    const QString config = home.filePath(expectedConfig);
    QCOMPARE(AppPaths::layout(), AppPaths::Layout::PerUser);
    QCOMPARE(AppPaths::dataFolder(), data);
    QCOMPARE(AppPaths::configFolder(), config);
    QCOMPARE(AppPaths::databaseFile(), QDir(data).filePath(QStringLiteral("VQD/Lexdata.VQD")));
    QCOMPARE(AppPaths::settingsFile(), QDir(config).filePath(QStringLiteral("Lexset.ini")));
    // Lock files go to the data folder, not to the configuration folder.
    QCOMPARE(AppPaths::lockFile(QStringLiteral("Syncora")), QDir(data).filePath(QStringLiteral("Syncora.lock")));
    QCOMPARE(AppPaths::userSkinFolder(), QDir(data).filePath(QStringLiteral("Skin")));
    // What comes with the program is read where it was installed.
    QCOMPARE(AppPaths::appFolder(), m_app->path());
    QCOMPARE(AppPaths::skinFolder(), m_app->filePath(QStringLiteral("Skin")));
    QCOMPARE(AppPaths::designFolder(), m_app->filePath(QStringLiteral("Design")));
    QCOMPARE(AppPaths::helpFile(), m_app->filePath(QStringLiteral("Help/VocaloEchm.chm")));
    QCOMPARE(AppPaths::phoneticFontFile(), m_app->filePath(QStringLiteral("Phonetra.ttf")));

    // What a first start and a first import write lands in the user's folders.
    InstanceLock lock(AppPaths::lockFile(QStringLiteral("Lexmira")));
    // The lock is taken first, as at a real start, and released before the final listing.
    QCOMPARE(lock.acquire(), InstanceLock::Status::Acquired);
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
    {
        Database db;
        QString error;
        QCOMPARE(Library::openOrCreate(db, AppPaths::databaseFile(), testDatabaseKey(), &error),
                 Library::Status::Created);
    }
    QString error;
    const QString backup = BackupStore::backUp(AppPaths::databaseFile(), testDatabaseKey(), &error);
    QVERIFY2(!backup.isEmpty(), qPrintable(error));
    // Backups are made below the data folder's VQD subfolder, never next to the program.
    QVERIFY(backup.startsWith(QDir(data).filePath(QStringLiteral("VQD/"))));
    QVERIFY(HandOver::write(home.filePath(QStringLiteral("WordOut.VQD")), &error));
    QCOMPARE(HandOver::read(), home.filePath(QStringLiteral("WordOut.VQD")));
    QVERIFY(QFileInfo::exists(QDir(data).filePath(QStringLiteral("VQD/Lexdata.VQD"))));
    QVERIFY(QFileInfo::exists(QDir(config).filePath(QStringLiteral("Lexset.ini"))));
    QVERIFY(QFileInfo(AppPaths::userSkinFolder()).isDir());
    lock.release();
    // Taking the lock, writing settings, creating the library, backing up and writing the
    // hand-over together leave the application folder exactly as it was listed before.
    QCOMPARE(contentsOf(m_app->path()), before);
}

// A portable folder on a write-protected medium keeps showing its own library (read-only)
// rather than an empty one from the home folder.
void TestAppPaths::readOnlyFolderWithItsOwnLibraryStaysInPlace()
{
    {
        // Created while the real probe still finds the folder writable, so the library lands in
        // the application folder's VQD.
        Database db;
        QString error;
        QCOMPARE(Library::openOrCreate(db, AppPaths::databaseFile(), testDatabaseKey(), &error),
                 Library::Status::Created);
    }
    installed();
    // Even when the folder is then reported unwritable, the existing library there keeps the
    // layout Portable, and both the library and the settings stay beside the program.
    QCOMPARE(AppPaths::layout(), AppPaths::Layout::Portable);
    QCOMPARE(AppPaths::databaseFile(), m_app->filePath(QStringLiteral("VQD/Lexdata.VQD")));
    QCOMPARE(AppPaths::settingsFile(), m_app->filePath(QStringLiteral("Lexset.ini")));
    QCOMPARE(contentsOf(m_home->path()), QStringList());
}

// The folder is judged once; a different application folder is judged again.
void TestAppPaths::decidedOncePerFolder()
{
    QStringList asked;
    // Records every folder the probe is asked about; returning false makes the layout PerUser.
    AppPaths::setWritableCheck([&asked](const QString &folder) {
        asked << folder;
        return false;
    });
    // Three rounds of several path queries must still consult the probe only once, because the
    // decision is kept for the folder.
    for (int i = 0; i < 3; ++i) {
        AppPaths::databaseFile();
        AppPaths::settingsFile();
        AppPaths::lockFile(QStringLiteral("Lexmira"));
        AppPaths::skinPaths();
    }
    QCOMPARE(asked, QStringList{m_app->path()});
    QCOMPARE(AppPaths::layout(), AppPaths::Layout::PerUser);

    QTemporaryDir other;
    // Changing the application folder drops the kept decision, so the probe is asked once more,
    // this time about the new folder.
    AppPaths::setAppFolder(other.path());
    QCOMPARE(AppPaths::layout(), AppPaths::Layout::PerUser);
    QCOMPARE(asked, (QStringList{m_app->path(), other.path()}));
    // Puts the fixture's folder back so cleanup() and later tests see it.
    AppPaths::setAppFolder(m_app->path());
}

void TestAppPaths::skinsFromBothFolders()
{
    // The shipped skins are now Alpha, beta and 温馨回忆 (from init()); the user folder then gets beta
    // and Gamma.
    for (const char *name : {"Alpha", "beta"})
        QVERIFY(makeFolder(m_app->filePath(QStringLiteral("Skin/") + QLatin1String(name))));
    installed();
    const QDir user(AppPaths::userSkinFolder());
    for (const char *name : {"beta", "Gamma"})
        QVERIFY(makeFolder(user.filePath(QLatin1String(name))));
    const QDir shipped(AppPaths::skinFolder());

    // In PerUser the shipped folder comes first and the user's folder second.
    QCOMPARE(AppPaths::skinFolders(), (QStringList{shipped.path(), user.path()}));
    // One entry per name, by name ignoring case; the user's copy of "beta" wins.
    QCOMPARE(AppPaths::skinPaths(),
             (QStringList{shipped.filePath(QStringLiteral("Alpha")), user.filePath(QStringLiteral("beta")),
                          user.filePath(QStringLiteral("Gamma")), shipped.filePath(QStringLiteral("温馨回忆"))}));
    QCOMPARE(AppPaths::skinFolderOf(QStringLiteral("beta")), user.filePath(QStringLiteral("beta")));
    QCOMPARE(AppPaths::skinFolderOf(QStringLiteral("Gamma")), user.filePath(QStringLiteral("Gamma")));
    QCOMPARE(AppPaths::skinFolderOf(QStringLiteral("温馨回忆")), shipped.filePath(QStringLiteral("温馨回忆")));
    // A name found in neither folder still resolves to a path in the shipped folder, which need
    // not exist.
    QCOMPARE(AppPaths::skinFolderOf(QStringLiteral("Missing")), shipped.filePath(QStringLiteral("Missing")));

    // A portable folder has one skin folder, as before.
    AppPaths::setWritableCheck({});
    // Back on the real probe the folder is writable, so only the shipped folder is listed. Gamma,
    // which exists only in the user folder, is then looked up beside the program.
    QCOMPARE(AppPaths::skinFolders(), QStringList{shipped.path()});
    QCOMPARE(AppPaths::skinFolderOf(QStringLiteral("Gamma")), shipped.filePath(QStringLiteral("Gamma")));
}

// The real check: a folder this user cannot write to, root included.
void TestAppPaths::realPermissions()
{
    const QString app = m_app->path();
    UnwritableFolder locked(app);
    QVERIFY2(locked.isUnwritable(), "neither permissions nor a read-only mount stop this user");
    AppPaths::setAppFolder(locked.path());
    // Results are captured, the folder released and AppPaths reset before any QCOMPARE. A failing
    // comparison returns at once and would otherwise leave the folder locked and AppPaths pointing
    // at it.
    const AppPaths::Layout readOnly = AppPaths::layout();
    const QStringList untouched = contentsOf(app);
    locked.release();
    AppPaths::setAppFolder(app);
    const AppPaths::Layout writableAgain = AppPaths::layout();

    QCOMPARE(readOnly, AppPaths::Layout::PerUser);
    // Only the folders init() made are there: judging the real permissions wrote nothing into the
    // folder.
    QCOMPARE(untouched,
             (QStringList{QStringLiteral("Design"), QStringLiteral("Skin"), QStringLiteral("Skin/温馨回忆")}));
    QCOMPARE(writableAgain, AppPaths::Layout::Portable);
}

QTEST_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
