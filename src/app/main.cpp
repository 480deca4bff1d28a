#include "core/fontsetup.h"
#include "data/apppaths.h"
#include "data/instancelock.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace {

// Why a folder does not take the lock file, in the teacher's words.
QString unwritableFolderText(const QString &folder)
{
    const QFileInfo info(folder);
    const QString why = info.exists() && !info.isWritable() ? QStringLiteral("该文件夹只读")
                                                            : QStringLiteral("该文件夹无法写入（磁盘已满或没有权限）");
    return QStringLiteral(
               "无法在程序文件夹中写入文件：\n%1\n%2。\n\n资料库将以只读方式打开：可以浏览和查找，所作修改无法保存。")
        .arg(QDir::toNativeSeparators(folder), why);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexmira"));

    setupFonts();
    QApplication::setWindowIcon(QIcon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Lexmira.png"))));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));

    // A second copy on this machine ends silently while the first runs.
    const QString folder = AppPaths::appFolder();
    InstanceLock lock(QDir(folder).filePath(QStringLiteral("Lexmira.lock")));
    bool readOnly = false;
    switch (lock.acquire()) {
    case InstanceLock::Status::Acquired:
        break;
    case InstanceLock::Status::AnotherCopy:
        return 0;
    case InstanceLock::Status::CannotWrite:
        QMessageBox::warning(nullptr, QStringLiteral("Lexmira"), unwritableFolderText(folder));
        readOnly = true;
        break;
    }

    FrmMain frmMain;
    frmMain.setReadOnly(readOnly);
    QString error;
    if (!frmMain.load(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Lexmira"), error);
        return 1;
    }
    return QApplication::exec();
}
