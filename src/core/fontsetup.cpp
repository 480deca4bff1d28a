#include "core/fontsetup.h"

#include "data/apppaths.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void setupFonts()
{
    mapDesignFontNames();
    registerPhoneticFont();
}

void registerPhoneticFont()
{
    QFontDatabase::addApplicationFont(AppPaths::phoneticFontFile());
}

void mapDesignFontNames()
{
    // Latin text reads better in a Latin serif; Chinese falls through to the Ming face.
    const QStringList ming = {QStringLiteral("DejaVu Serif"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("WenQuanYi Micro Hei")};
    const QStringList kai = {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), ming);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), ming);
    QFont::insertSubstitutions(QStringLiteral("隶书"), kai);
    QFont::insertSubstitutions(QStringLiteral("楷体"), kai);
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), kai);
    QFont::insertSubstitutions(QStringLiteral("仿宋_GB2312"), kai);
}

QString chineseFaceOf(const QString &family)
{
    // The installed families themselves, not what the system would put in for a name it
    // lacks (fontconfig answers any name with some face).
    const QStringList installed = QFontDatabase::families();
    const auto hasChinese = [](const QString &face) {
        return QFontDatabase::writingSystems(face).contains(QFontDatabase::SimplifiedChinese);
    };
    const auto installedAs = [&installed](const QString &name) {
        for (const QString &face : installed) {
            if (face.compare(name, Qt::CaseInsensitive) == 0)
                return face;
        }
        return QString();
    };
    if (const QString own = installedAs(family); !own.isEmpty())
        return own;
    // Substitutes come back in lower case: the installed spelling is the one to show.
    for (const QString &substitute : QFont::substitutes(family)) {
        const QString face = installedAs(substitute);
        if (!face.isEmpty() && hasChinese(face))
            return face;
    }
    return QString();
}
