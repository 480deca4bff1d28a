#include "data/apppaths.h"
#include "data/instancelock.h"
#include "data/qttranslations.h"
#include "syncora/frmupdata.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Syncora"));
    QtTranslations::install();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    QApplication::setWindowIcon(QIcon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Syncora.png"))));

    // One updater at a time; a second copy ends silently.
    InstanceLock own(AppPaths::lockFile(QStringLiteral("Syncora")));
    if (own.acquire(0) == InstanceLock::Status::AnotherCopy)
        return 0;

    FrmUpData frmUpData;
    if (!frmUpData.start())
        return 0;
    return QApplication::exec();
}
