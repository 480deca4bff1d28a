#include "data/qttranslations.h"

#include "data/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList QtTranslations::folders()
{
    return {QDir(AppPaths::appFolder()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QTranslator *QtTranslations::install(const QStringList &folders)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto *translator = new QTranslator(app);
    for (const QString &folder : folders) {
        if (!folder.isEmpty() && translator->load(QStringLiteral("qtbase_zh_CN"), folder) &&
            QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
}
