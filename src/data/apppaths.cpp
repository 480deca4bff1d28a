#include "data/apppaths.h"

#include "data/filesafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>

namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

const QString kLibrary = QStringLiteral("VQD/Lexdata.VQD");
const QString kSkin = QStringLiteral("Skin");

struct Decision
{
    bool made = false;
    QString appFolder;
    AppPaths::Layout layout = AppPaths::Layout::Portable;
    QString data;
    QString config;
};

// The import of Syncora runs on a worker thread and asks for paths too.
struct State
{
    QMutex mutex;
    QString overrideFolder;
    AppPaths::WritableCheck check;
    Decision decision;
};

State &state()
{
    static State s;
    return s;
}

QString currentAppFolder(const State &s)
{
    return s.overrideFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s.overrideFolder;
}

// "lexmira" in one of the user's standard folders; "" when the system names none.
QString userFolder(QStandardPaths::StandardLocation location)
{
#ifdef Q_OS_WIN
    // Roaming application data (%APPDATA%), named the same for both programs: the
    // locations Qt derives from the application name differ between them.
    Q_UNUSED(location)
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return QDir(QDir::fromNativeSeparators(roaming)).filePath(QStringLiteral("Lexmira"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("Lexmira"));
#else
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("lexmira"));
#endif
}

Decision decide(const QString &appFolder, const AppPaths::WritableCheck &check)
{
    Decision d;
    d.made = true;
    d.appFolder = appFolder;
    d.data = appFolder;
    d.config = appFolder;
    const bool takesFiles = check ? check(appFolder) : AppPaths::folderTakesFiles(appFolder);
    if (takesFiles || QFileInfo::exists(QDir(appFolder).filePath(kLibrary)))
        return d;
    const QString data = userFolder(QStandardPaths::GenericDataLocation);
    const QString config = userFolder(QStandardPaths::GenericConfigLocation);
    // Without a home there is nowhere else: the folder is used read-only, as it is.
    if (data.isEmpty() || config.isEmpty())
        return d;
    d.layout = AppPaths::Layout::PerUser;
    d.data = data;
    d.config = config;
    // The lock file and the settings need their folders before anything is written.
    QDir().mkpath(QDir(data).filePath(kSkin));
    QDir().mkpath(config);
    return d;
}

Decision decision()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    const QString folder = currentAppFolder(s);
    if (!s.decision.made || s.decision.appFolder != folder)
        s.decision = decide(folder, s.check);
    return s.decision;
}

QStringList skinsIn(const QString &folder)
{
    const QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        paths << dir.filePath(name);
    return paths;
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QString AppPaths::appFolder()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return currentAppFolder(s);
}

void AppPaths::setAppFolder(const QString &folder)
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.overrideFolder = folder;
    s.decision = {};
}

void AppPaths::setWritableCheck(WritableCheck check)
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.check = std::move(check);
    s.decision = {};
}

bool AppPaths::folderTakesFiles(const QString &folder)
{
    // A real probe file: permission bits alone miss read-only media, and on Windows
    // they do not show that Program Files refuses a normal user.
    return FileSafety::folderProblem(folder).isEmpty();
}

AppPaths::Layout AppPaths::layout()
{
    return decision().layout;
}

bool AppPaths::isPortable()
{
    return layout() == Layout::Portable;
}

QString AppPaths::dataFolder()
{
    return decision().data;
}

QString AppPaths::configFolder()
{
    return decision().config;
}

QString AppPaths::userSkinFolder()
{
    return QDir(dataFolder()).filePath(kSkin);
}

QStringList AppPaths::skinFolders()
{
    QStringList folders{skinFolder()};
    if (!isPortable())
        folders << userSkinFolder();
    return folders;
}

QStringList AppPaths::skinPaths()
{
    const QStringList folders = skinFolders();
    if (folders.size() == 1)
        return skinsIn(folders.first());
    QStringList paths;
    for (const QString &folder : folders) {
        for (const QString &path : skinsIn(folder)) {
            const QString name = nameOf(path);
            paths.erase(std::remove_if(paths.begin(), paths.end(),
                                       [&](const QString &p) { return nameOf(p).compare(name, kFileNameCase) == 0; }),
                        paths.end());
            paths << path;
        }
    }
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return nameOf(a).compare(nameOf(b), Qt::CaseInsensitive) < 0;
    });
    return paths;
}

QString AppPaths::skinFolderOf(const QString &name)
{
    const QStringList folders = skinFolders();
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const QString path = QDir(*folder).filePath(name);
        if (QFileInfo(path).isDir())
            return path;
    }
    // A skin that is nowhere is named where it would come with the program.
    return QDir(skinFolder()).filePath(name);
}

QString AppPaths::lockFile(const QString &program)
{
    return QDir(dataFolder()).filePath(program + QStringLiteral(".lock"));
}

QString AppPaths::databaseFile()
{
    return QDir(dataFolder()).filePath(kLibrary);
}

QString AppPaths::settingsFile()
{
    return QDir(configFolder()).filePath(QStringLiteral("Lexset.ini"));
}

QString AppPaths::skinFolder()
{
    return QDir(appFolder()).filePath(kSkin);
}

QString AppPaths::helpFile()
{
    return QDir(appFolder()).filePath(QStringLiteral("Help/VocaloEchm.chm"));
}

QString AppPaths::phoneticFontFile()
{
    return QDir(appFolder()).filePath(QStringLiteral("Phonetra.ttf"));
}

QString AppPaths::designFolder()
{
    return QDir(appFolder()).filePath(QStringLiteral("Design"));
}
