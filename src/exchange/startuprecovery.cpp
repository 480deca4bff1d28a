/*
 * Decides at start whether the library needs rescuing and, when it does, runs the restore window
 * in recovery mode inside a local event loop. run() checks Library::health. A sound or missing
 * file needs nothing. A newer, busy or unreadable file returns Quit with a message. A damaged,
 * wrong-key or unclear file opens FrmRestore. Each restore or new-library request goes through
 * tryOnce in the background. A failure puts the error back into the window for another try. A
 * success sets the message, marks the outcome Recovered and quits the loop.
 */
#include "exchange/startuprecovery.h"

#include "core/backgroundtask.h"
#include "data/libraryreplacer.h"
#include "exchange/frmrestore.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Writes only when a target is given, so callers may pass a null message.
void setText(QString *target, const QString &text)
{
    if (target)
        *target = text;
}

// An empty path adds nothing. Otherwise it adds a line naming the renamed file, with native
// separators.
QString asideText(const QString &aside)
{
    return aside.isEmpty() ? QString()
                           : QStringLiteral("\n无法打开的文件已改名保留为：\n%1").arg(QDir::toNativeSeparators(aside));
}

} // namespace

QString StartupRecovery::problemText(Library::Health health)
{
    // Sound and Missing give "", but run returns before it asks for them.
    switch (health) {
    case Library::Health::Damaged:
        return QStringLiteral("资料库文件已损坏，无法打开。");
    case Library::Health::WrongKey:
        return QStringLiteral("资料库文件不能用设置文件 Lexset.ini 中的密码（[Database] 一节的 Password）打开，"
                              "备份也都打不开：多半是密码被改过。请先改回原来的密码；文件本身看来是完好的。");
    case Library::Health::Unclear:
        return QStringLiteral("无法打开资料库文件：密码不符或文件已损坏。");
    case Library::Health::Newer:
        return QStringLiteral("资料库文件由较新版本的程序写入，本程序无法打开，请使用新版本的程序。");
    case Library::Health::Busy:
        return QStringLiteral("资料库文件正被其他程序占用，请关闭那个程序后再启动。");
    case Library::Health::Unreadable:
        return QStringLiteral("无法读取资料库文件（没有权限或读写磁盘出错）。");
    case Library::Health::Sound:
    case Library::Health::Missing:
        break;
    }
    return {};
}

StartupRecovery::Outcome StartupRecovery::run(const QString &libraryPath, const QString &key, QString *message)
{
    const Library::Health health = Library::health(libraryPath, key);
    if (health == Library::Health::Sound || health == Library::Health::Missing)
        return Outcome::NotNeeded;
    const QString problem = problemText(health);
    // Only these three cases can be helped by a backup or a new library.
    if (health != Library::Health::Damaged && health != Library::Health::WrongKey &&
        health != Library::Health::Unclear) {
        // Nothing here can help; the file is left as it is.
        setText(message, problem + QLatin1Char('\n') + QDir::toNativeSeparators(libraryPath));
        return Outcome::Quit;
    }

    // The window has no owner and lives on the stack, so it is destroyed when run returns.
    FrmRestore dialog(nullptr);
    dialog.setRecovery(problem + QLatin1Char('\n') + QDir::toNativeSeparators(libraryPath));
    dialog.refresh();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));

    // Stays Quit unless a try succeeds, so closing the window without success means Quit.
    Outcome outcome = Outcome::Quit;
    QEventLoop loop;
    // Everything is captured by reference, which holds because the lambda runs only while
    // loop.exec() is on the stack.
    const auto tryOnce = [&](const QString &backup) {
        LibraryReplacer::Result result;
        QString aside;
        QString error;
        runInBackground(&dialog, QStringLiteral("正在恢复资料库，请稍候……"), [&] {
            if (!backup.isEmpty()) {
                result = LibraryReplacer::replace(libraryPath, backup, key, BackupReason::Restore);
                aside = result.setAsidePath;
                error = result.error;
                return;
            }
            // No lock is needed on a file that does not open; a new library is made in its place.
            aside = LibraryReplacer::setAside(libraryPath, &error);
        });
        // Success is tested differently for each path: replace reports result.ok, while setAside
        // reports by returning a non-empty path.
        if (!backup.isEmpty() ? !result.ok : aside.isEmpty()) {
            // On failure the hint shows the error and the list is read again. The loop keeps
            // running so the user can try something else.
            dialog.setRecovery(problem + QStringLiteral("\n刚才的操作没有成功：%1。").arg(error));
            dialog.refresh();
            return;
        }
        if (!backup.isEmpty()) {
            // The notice names the backup by its file's modification time, to the minute.
            const QString made = QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            setText(message, QStringLiteral("资料库已从备份恢复（%1 的备份）。").arg(made) + asideText(aside));
        } else {
            setText(message, QStringLiteral("已换用新的资料库（含示例内容）。") + asideText(aside));
        }
        outcome = Outcome::Recovered;
        loop.quit();
    };
    // The loop is the context object, so these connections go away with it.
    QObject::connect(&dialog, &FrmRestore::restoreRequested, &loop, [&](const QString &path) { tryOnce(path); });
    QObject::connect(&dialog, &FrmRestore::newLibraryRequested, &loop, [&] { tryOnce(QString()); });
    // Closing the dialog (退出, the close box, Esc) ends the start.
    QObject::connect(&dialog, &FrmRestore::closed, &loop, &QEventLoop::quit);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec();
    dialog.hide();
    return outcome;
}
