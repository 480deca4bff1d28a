#include "data/filesafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <atomic>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kChunk = 1 << 20;

std::atomic<int> temporaryCounter{0};

#ifdef Q_OS_WIN
QString systemErrorText(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("磁盘已满");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("文件夹只读");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("没有写入权限（文件夹只读或文件正被使用）");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("文件正被其他程序使用");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case ERROR_NOT_SAME_DEVICE:
        return QStringLiteral("文件不在同一磁盘上");
    default:
        return QStringLiteral("文件操作失败（系统错误 %1）").arg(code);
    }
}
#else
QString systemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EROFS:
        return QStringLiteral("文件夹只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    case ENOENT:
        return QStringLiteral("文件不存在");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    case EXDEV:
        return QStringLiteral("文件不在同一磁盘上");
    case EIO:
        return QStringLiteral("读写磁盘出错");
    default:
        return QStringLiteral("文件操作失败（系统错误 %1）").arg(code);
    }
}
#endif

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Qt does not always tell a full disk from other write errors; the free space does.
QString writeFailure(const QFile &file)
{
    const QStorageInfo disk(QFileInfo(file.fileName()).absolutePath());
    if (file.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() < kChunk))
        return QStringLiteral("磁盘已满");
    return QStringLiteral("写入文件出错");
}

} // namespace

bool FileSafety::syncFile(QFile &file)
{
    if (!file.isOpen() || !file.flush())
        return false;
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool FileSafety::syncFile(const QString &path)
{
    QFile file(path);
    // Flushing needs a handle that may write on some systems; nothing is written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && !file.open(QIODevice::ReadOnly))
        return false;
    return syncFile(file);
}

bool FileSafety::syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // NTFS journals its metadata; renames are written through by replaceFile.
    Q_UNUSED(folder);
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

bool FileSafety::replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    setError(error, systemErrorText(GetLastError()));
    return false;
#else
    if (QFileInfo(to).isDir()) {
        setError(error, systemErrorText(EISDIR));
        return false;
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        syncFolder(QFileInfo(to).absolutePath());
        return true;
    }
    setError(error, systemErrorText(errno));
    return false;
#endif
}

bool FileSafety::copyFile(const QString &from, const QString &to, QString *error, const Progress &progress)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QFileInfo::exists(from) ? QStringLiteral("无法读取文件") : QStringLiteral("文件不存在"));
        return false;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const QString problem = folderProblem(QFileInfo(to).absolutePath());
        setError(error, problem.isEmpty() ? QStringLiteral("无法创建文件") : problem);
        return false;
    }
    const qint64 total = source.size();
    qint64 copied = 0;
    QString failure;
    QByteArray buffer;
    while (failure.isEmpty()) {
        buffer = source.read(kChunk);
        if (buffer.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                failure = QStringLiteral("无法读取文件");
            break;
        }
        if (target.write(buffer) != buffer.size()) {
            failure = writeFailure(target);
            break;
        }
        copied += buffer.size();
        if (progress && !progress(copied, total))
            failure = QStringLiteral("复制已取消");
    }
    if (failure.isEmpty() && copied != total)
        failure = QStringLiteral("文件在复制时被改动");
    // A full disk often shows only when the data reaches it.
    if (failure.isEmpty() && !syncFile(target))
        failure = writeFailure(target);
    target.close();
    if (failure.isEmpty() && target.error() != QFileDevice::NoError)
        failure = writeFailure(target);
    if (failure.isEmpty())
        return true;
    QFile::remove(to);
    setError(error, failure);
    return false;
}

QString FileSafety::temporaryBeside(const QString &target, const QString &purpose)
{
    for (;;) {
        const QString name = QStringLiteral("%1.%2-%3-%4.tmp")
                                 .arg(target, purpose)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++temporaryCounter);
        if (!QFileInfo::exists(name) && !QFileInfo::exists(name + QStringLiteral("-journal")))
            return name;
    }
}

void FileSafety::removeLeftovers(const QString &target, const QString &purpose)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString pattern = info.fileName() + QStringLiteral(".%1-*.tmp*").arg(purpose);
    for (const QString &name : folder.entryList({pattern}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

QString FileSafety::folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("文件夹不存在");
    if (!info.isDir())
        return QStringLiteral("所选位置不是文件夹");
    if (!info.isWritable())
        return QStringLiteral("文件夹只读");
    // Write permission alone does not show a read-only medium or a full disk.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".lexmira-probe-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("文件夹只读");
    return {};
}
