#include "data/apppaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppPaths::appFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void AppPaths::setAppFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString AppPaths::databaseFile()
{
    return QDir(appFolder()).filePath(QStringLiteral("VQD/Lexdata.VQD"));
}

QString AppPaths::settingsFile()
{
    return QDir(appFolder()).filePath(QStringLiteral("Lexset.ini"));
}

QString AppPaths::skinFolder()
{
    return QDir(appFolder()).filePath(QStringLiteral("Skin"));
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
