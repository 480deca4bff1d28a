#include "testfixture.h"

#include "data/apppaths.h"
#include "data/settings.h"

#include <QDir>

TempAppFolder::TempAppFolder()
    : m_previous(AppPaths::appFolder())
{
    AppPaths::setAppFolder(m_dir.path());
}

TempAppFolder::~TempAppFolder()
{
    AppPaths::setAppFolder(m_previous);
}

QString TempAppFolder::path() const
{
    return m_dir.path();
}

QString TempAppFolder::filePath(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString testDatabaseKey()
{
    return Settings::defaultDatabaseKey();
}
