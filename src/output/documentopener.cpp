#include "output/documentopener.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
#include <QProcess>
#include <QStandardPaths>
#endif

namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// xdg-open starts even when no application is registered for the type and then fails
// on its own, so the association is asked for first. Where xdg-mime is missing or
// fails, the opener's own answer has to do.
bool hasDefaultApplication(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return true;
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}
#endif

} // namespace

bool DocumentOpener::open(const QString &path)
{
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    if (!hasDefaultApplication(path))
        return false;
#endif
    // Windows and macOS report a missing association through the call itself.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
