#include "core/fontsetup.h"

#include "data/apppaths.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void setupFonts()
{
    QFontDatabase::addApplicationFont(AppPaths::phoneticFontFile());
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
