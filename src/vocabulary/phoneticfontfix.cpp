#include "vocabulary/phoneticfontfix.h"

#include "data/apppaths.h"
#include "data/safefilewriter.h"
#include "data/vocabularyrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#include <qt_windows.h>
#else
#include <QProcess>
#endif

namespace {

using Status = PhoneticFontFix::Result::Status;

PhoneticFontFix::Result failure(Status status, const QString &fontFile, const QString &reason)
{
    PhoneticFontFix::Result result;
    result.status = status;
    result.fontFile = fontFile;
    result.reason = reason;
    return result;
}

// Why a folder cannot be made: the nearest part of its path that exists is a file, or a
// folder that takes no files.
QString folderProblem(const QString &folder)
{
    QFileInfo info(folder);
    while (!info.exists() && !info.isRoot()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.exists() && !info.isDir())
        return QStringLiteral("%1 是一个文件，不是文件夹").arg(path);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("文件夹 %1 只读").arg(path);
    return QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder));
}

#ifdef Q_OS_WIN
// The per-user font registry entry makes the font load at every sign-in; the notice tells
// running programs to look again.
bool registerFont(const QString &fontFile)
{
    const QString native = QDir::toNativeSeparators(fontFile);
    QSettings fonts(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"),
                    QSettings::NativeFormat);
    fonts.setValue(VocabularyRules::phoneticFamily() + QStringLiteral(" (TrueType)"), native);
    fonts.sync();
    const bool added = AddFontResourceW(reinterpret_cast<LPCWSTR>(native.utf16())) > 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    return added && fonts.status() == QSettings::NoError;
}
#else
// fontconfig finds a new file in the user's folder by itself, but only after its cache
// expires; fc-cache makes the font usable at once.
bool registerFont(const QString &fontFile)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("fc-cache"), {QStringLiteral("-f"), QFileInfo(fontFile).absolutePath()});
    if (!process.waitForStarted(PhoneticFontFix::kCacheTimeoutMs))
        return false;
    if (!process.waitForFinished(PhoneticFontFix::kCacheTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
#endif

} // namespace

QString PhoneticFontFix::successText()
{
    return QStringLiteral("音标文件修正完成，请重新启动本软件。");
}

QString PhoneticFontFix::failureText()
{
    return QStringLiteral("字体文件复制失败！\r\n请检查或手动复制。");
}

QString PhoneticFontFix::Result::message() const
{
    if (ok())
        return successText();
    return reason.isEmpty() ? failureText() : failureText() + QStringLiteral("\r\n（") + reason + QStringLiteral("）");
}

QString PhoneticFontFix::Result::title() const
{
    return ok() ? QStringLiteral("音标修正") : QStringLiteral("修正字体");
}

QString PhoneticFontFix::userFontFolder()
{
#if defined(Q_OS_WIN)
    // %LOCALAPPDATA%\Microsoft\Windows\Fonts: fonts installed for this user only.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Microsoft/Windows/Fonts"));
#elif defined(Q_OS_MACOS)
    return QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
        .filePath(QStringLiteral("Library/Fonts"));
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("fonts"));
#endif
}

PhoneticFontFix::Result PhoneticFontFix::run()
{
    return install(AppPaths::phoneticFontFile(), userFontFolder());
}

PhoneticFontFix::Result PhoneticFontFix::install(const QString &sourceFile, const QString &fontFolder)
{
    const QString target = QDir(fontFolder).filePath(QFileInfo(sourceFile).fileName());

    QFile source(sourceFile);
    if (!QFileInfo(sourceFile).isFile())
        return failure(Status::SourceMissing, target,
                       QStringLiteral("找不到字体文件 %1").arg(QDir::toNativeSeparators(sourceFile)));
    if (!source.open(QIODevice::ReadOnly))
        return failure(Status::SourceMissing, target,
                       QStringLiteral("无法读取字体文件 %1").arg(QDir::toNativeSeparators(sourceFile)));
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError || bytes.isEmpty())
        return failure(Status::SourceMissing, target,
                       QStringLiteral("无法读取字体文件 %1").arg(QDir::toNativeSeparators(sourceFile)));

    const QFileInfo folder(fontFolder);
    if (folder.exists() && !folder.isDir())
        return failure(Status::FolderFailed, target, folderProblem(fontFolder));
    if (!folder.exists() && !QDir().mkpath(fontFolder))
        return failure(Status::FolderFailed, target, folderProblem(fontFolder));

    if (QFileInfo(target).isDir())
        return failure(Status::CopyFailed, target,
                       QStringLiteral("%1 是一个文件夹，不是文件").arg(QDir::toNativeSeparators(target)));

    // Written beside the old file and swapped in, so a failed copy leaves the old font.
    SafeFileWriter out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        const QString why =
            QFileInfo(fontFolder).isWritable()
                ? QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(target), out.errorString())
                : QStringLiteral("字体文件夹 %1 只读").arg(QDir::toNativeSeparators(fontFolder));
        return failure(Status::CopyFailed, target, why);
    }
    if (out.write(bytes) != bytes.size() || !out.commit())
        return failure(Status::CopyFailed, target,
                       QStringLiteral("写入 %1 失败：%2").arg(QDir::toNativeSeparators(target), out.errorString()));

    Result result;
    result.fontFile = target;
    result.cacheRefreshed = registerFont(target);
    return result;
}
