#include "data/settings.h"

#include "data/apppaths.h"
#include "data/inifile.h"

QString Settings::defaultDatabaseKey()
{
    return QStringLiteral("Qe47@PlumsK80524rain");
}

QString Settings::databaseKey()
{
    const QString key = ReadIni(QStringLiteral("Database"), QStringLiteral("Password"), AppPaths::settingsFile());
    return key.isEmpty() ? defaultDatabaseKey() : key;
}
