#include "core/allocator.h"
#include "core/fontsetup.h"
#include "data/apppaths.h"
#include "data/instancelock.h"
#include "data/interruptedwork.h"
#include "data/qttranslations.h"
#include "data/settings.h"
#include "exchange/startuprecovery.h"
#include "shell/frmflash.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

namespace {

// Why a folder does not take the lock file, in the teacher's words.
QString unwritableFolderText(const QString &folder)
{
    const QFileInfo info(folder);
    const QString why = info.exists() && !info.isWritable() ? QStringLiteral("该文件夹只读")
                                                            : QStringLiteral("该文件夹无法写入（磁盘已满或没有权限）");
    const QString which = AppPaths::isPortable() ? QStringLiteral("程序文件夹") : QStringLiteral("个人资料文件夹");
    return QStringLiteral(
               "无法在%1中写入文件：\n%2\n%3。\n\n资料库将以只读方式打开：可以浏览和查找，所作修改无法保存。")
        .arg(which, QDir::toNativeSeparators(folder), why);
}

// For timing the start from outside: with LEXMIRA_SHOWN_FILE set, one line goes to that
// file once the main window has been painted for the first time. Nothing when unset.
class ShownReport final : public QObject
{
public:
    static void watch(QWidget *window)
    {
        const QString file = qEnvironmentVariable("LEXMIRA_SHOWN_FILE");
        if (!file.isEmpty())
            window->installEventFilter(new ShownReport(file, window));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen, not before it.
            QTimer::singleShot(0, this, [this] {
                QFile out(m_file);
                if (out.open(QIODevice::WriteOnly | QIODevice::Append))
                    out.write("shown\n");
                deleteLater();
            });
        }
        return false;
    }

private:
    ShownReport(const QString &file, QObject *parent)
        : QObject(parent)
        , m_file(file)
    {
    }

    QString m_file;
};

} // namespace

int main(int argc, char *argv[])
{
    keepListingMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexmira"));
    // Lets the desktop match the window to the installed menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("org.lexmira.Lexmira"));
    // Before the first widget: buttons and dialogs take Qt's texts when they are made.
    QtTranslations::install();

    mapDesignFontNames();
    QApplication::setWindowIcon(QIcon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Lexmira.png"))));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));

    // A second copy ends silently while the first runs; a stale lock in a folder that
    // cannot take it over opens the library read-only.
    const QString folder = AppPaths::dataFolder();
    InstanceLock lock(AppPaths::lockFile(QStringLiteral("Lexmira")));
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

    // The splash shows first: the phonetic font, the window and the library are made
    // while it stands, within its minimum time rather than before it.
    auto *flash = new FrmFlash;
    flash->show();
    QCoreApplication::processEvents();
    registerPhoneticFont();
    FrmMain frmMain;
    frmMain.adoptSplash(flash);
    ShownReport::watch(&frmMain);
    frmMain.setReadOnly(readOnly);
    const QString library = AppPaths::databaseFile();
    const QString key = Settings::databaseKey();
    // What an interrupted run left is settled before anything reads the library; the
    // teacher hears of it once the window shows.
    QString notice;
    if (!readOnly)
        notice = InterruptedWork::notice(InterruptedWork::settle(library, key));
    frmMain.setStartupNotice(notice);
    QString error;
    bool loaded = frmMain.load(&error);
    if (!loaded && !readOnly) {
        // A library that does not open: a backup or a new library instead of the end.
        QString told;
        switch (StartupRecovery::run(library, key, &told)) {
        case StartupRecovery::Outcome::NotNeeded:
            break;
        case StartupRecovery::Outcome::Recovered:
            frmMain.setStartupNotice(notice.isEmpty() ? told : notice + QStringLiteral("\n\n") + told);
            loaded = frmMain.load(&error);
            break;
        case StartupRecovery::Outcome::Quit:
            if (told.isEmpty())
                return 1;
            error = told;
            break;
        }
    }
    if (!loaded) {
        QMessageBox::critical(nullptr, QStringLiteral("Lexmira"), error);
        return 1;
    }
    return QApplication::exec();
}
