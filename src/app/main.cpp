#include "data/apppaths.h"
#include "core/fontsetup.h"
#include "core/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLockFile>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexmira"));

    // A second copy ends silently while the first runs.
    QLockFile lock(QDir(AppPaths::appFolder()).filePath(QStringLiteral("Lexmira.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;

    setupFonts();
    QApplication::setWindowIcon(QIcon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Lexmira.png"))));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));

    FrmMain frmMain;
    QString error;
    if (!frmMain.load(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Lexmira"), error);
        return 1;
    }
    return QApplication::exec();
}
