#include "data/handover.h"

#include "data/apppaths.h"
#include "data/inifile.h"

namespace {

const QString kSection = QStringLiteral("User");
const QString kKey = QStringLiteral("FormFL");

void setText(QString *target, const QString &text)
{
    if (target)
        *target = text;
}

} // namespace

QString HandOver::read()
{
    return ReadIni(kSection, kKey, AppPaths::settingsFile());
}

bool HandOver::fits(const QString &packagePath, QString *reason)
{
    if (packagePath.contains(QLatin1Char('\n')) || packagePath.contains(QLatin1Char('\r'))) {
        setText(reason, QStringLiteral("导入文件的路径含有换行符"));
        return false;
    }
    if (packagePath.size() > IniFile::kMaxValueLength) {
        setText(reason, QStringLiteral("导入文件的路径太长（超过 %1 个字符），请把文件放到路径较短的文件夹里")
                            .arg(IniFile::kMaxValueLength));
        return false;
    }
    if (packagePath != packagePath.trimmed()) {
        setText(reason, QStringLiteral("导入文件的路径以空格开头或结尾"));
        return false;
    }
    return true;
}

bool HandOver::write(const QString &packagePath, QString *error)
{
    if (!fits(packagePath, error))
        return false;
    IniFile settings(AppPaths::settingsFile());
    QString reason;
    if (!settings.write(kSection, kKey, packagePath, &reason) || settings.read(kSection, kKey) != packagePath) {
        setText(error, reason.isEmpty() ? QStringLiteral("无法写入设置文件 Lexset.ini")
                                        : QStringLiteral("无法写入设置文件 Lexset.ini（%1）").arg(reason));
        return false;
    }
    return true;
}

bool HandOver::clear()
{
    IniFile settings(AppPaths::settingsFile());
    return settings.write(kSection, kKey, QString()) && settings.read(kSection, kKey).isEmpty();
}

bool HandOver::looksValid(const QString &value)
{
    return !value.trimmed().isEmpty() && value.endsWith(QLatin1String("VQD"), Qt::CaseSensitive);
}
