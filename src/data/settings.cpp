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

namespace {

QString speechSection()
{
    return QStringLiteral("Speech");
}

} // namespace

int Settings::speechRate()
{
    bool ok = false;
    const int rate =
        ReadIni(speechSection(), QStringLiteral("Rate"), AppPaths::settingsFile()).trimmed().toInt(&ok);
    if (!ok)
        return kSpeechRateDefault;
    return qBound(kSpeechRateMinimum, rate, kSpeechRateMaximum);
}

bool Settings::setSpeechRate(int wordsPerMinute, QString *error)
{
    const int rate = qBound(kSpeechRateMinimum, wordsPerMinute, kSpeechRateMaximum);
    return IniFile(AppPaths::settingsFile()).write(speechSection(), QStringLiteral("Rate"), QString::number(rate), error);
}

QString Settings::speechVariant()
{
    return ReadIni(speechSection(), QStringLiteral("Variant"), AppPaths::settingsFile()).trimmed();
}

bool Settings::setSpeechVariant(const QString &variant, QString *error)
{
    return IniFile(AppPaths::settingsFile()).write(speechSection(), QStringLiteral("Variant"), variant.trimmed(), error);
}
