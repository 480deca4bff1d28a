#include "data/safefilewriter.h"

#include "data/filesafety.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Qt names only ENOSPC a full disk; a failed write with less room than this left is one too.
constexpr qint64 kLowSpace = 64 * 1024;

} // namespace

SafeFileWriter::SafeFileWriter(QString path, Target target, QObject *parent)
    : QIODevice(parent)
    , m_path(std::move(path))
    , m_finalPath(m_path)
    , m_target(target)
{
}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

bool SafeFileWriter::open(OpenMode mode)
{
    if (isOpen() || (mode & (ReadOnly | Append)) || !(mode & WriteOnly))
        return fail(Problem::Write, QStringLiteral("文件只能整个写入"));
    m_problem = Problem::None;
    setErrorString(QString());

    // A link stays a link: the file it points to is the one replaced.
    const QFileInfo link(m_path);
    m_finalPath = link.isSymbolicLink() ? link.symLinkTarget() : m_path;
    const QFileInfo target(m_finalPath);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(Problem::Folder, QStringLiteral("文件夹不存在"));
    if (target.isDir())
        return fail(Problem::Write, QStringLiteral("目标是一个文件夹"));
    if (m_target == Target::New && target.exists())
        return fail(Problem::Exists, QStringLiteral("文件已存在"));

    m_file.setFileName(FileSafety::temporaryBeside(m_finalPath, QStringLiteral("write")));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_file.setFileName(QString());
        const QStorageInfo disk(folder);
        if (disk.isValid() && !disk.isReadOnly() && disk.bytesAvailable() == 0)
            return fail(Problem::DiskFull, QStringLiteral("磁盘已满"));
        if (!QFileInfo(folder).isWritable() || (disk.isValid() && disk.isReadOnly()))
            return fail(Problem::Permission, QStringLiteral("文件夹只读"));
        return fail(Problem::Permission, QStringLiteral("无法在文件夹中建立文件"));
    }
    if (target.exists())
        m_file.setPermissions(target.permissions());
    return QIODevice::open(WriteOnly);
}

qint64 SafeFileWriter::readData(char *, qint64)
{
    return -1;
}

qint64 SafeFileWriter::writeData(const char *data, qint64 size)
{
    if (m_problem != Problem::None)
        return -1;
    qint64 done = 0;
    // A short write is retried for the rest: the retry either finishes or says why it stopped.
    while (done < size) {
        const qint64 written = m_file.write(data + done, size - done);
        if (written <= 0) {
            failWrite(size - done);
            return -1;
        }
        done += written;
    }
    return size;
}

bool SafeFileWriter::commit()
{
    if (!isOpen()) {
        if (m_problem == Problem::None)
            fail(Problem::Write, QStringLiteral("文件没有打开"));
        return false;
    }
    // Each step is checked here: QSaveFile on Qt 6.4 renamed a file whose last flush failed.
    if (m_problem == Problem::None && !m_file.flush())
        failWrite(0);
    if (m_problem == Problem::None && !FileSafety::syncFile(m_file))
        failWrite(0);
    if (m_problem == Problem::None) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            failWrite(0);
    }
    if (m_problem != Problem::None) {
        discard();
        return false;
    }

    QString why;
    bool moved = false;
    if (m_target == Target::Replace) {
        moved = FileSafety::replaceFile(m_file.fileName(), m_finalPath, &why);
    } else {
        // QFile::rename never replaces an existing file.
        moved = QFile::rename(m_file.fileName(), m_finalPath);
        if (!moved && QFileInfo::exists(m_finalPath)) {
            discard();
            return fail(Problem::Exists, QStringLiteral("文件已存在"));
        }
    }
    if (!moved) {
        discard();
        return fail(Problem::Write, why.isEmpty() ? QStringLiteral("无法把写好的文件换到原位") : why);
    }
    m_file.setFileName(QString());
    QIODevice::close();
    return true;
}

void SafeFileWriter::cancel()
{
    discard();
}

void SafeFileWriter::close()
{
    discard();
}

bool SafeFileWriter::writeFile(const QString &path, QByteArrayView bytes, QString *error, Target target)
{
    SafeFileWriter file(path, target);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool SafeFileWriter::fail(Problem problem, const QString &reason)
{
    // The first failure is the one to tell; later steps only follow from it.
    if (m_problem == Problem::None) {
        m_problem = problem;
        setErrorString(reason);
    }
    return false;
}

bool SafeFileWriter::failWrite(qint64 pending)
{
    const QStorageInfo disk(QFileInfo(m_file.fileName()).absolutePath());
    const bool full = m_file.error() == QFileDevice::ResourceError ||
                      (disk.isValid() && disk.bytesAvailable() < qMax(pending, kLowSpace));
    return full ? fail(Problem::DiskFull, QStringLiteral("磁盘已满"))
                : fail(Problem::Write, QStringLiteral("写入文件出错"));
}

void SafeFileWriter::discard()
{
    if (!m_file.fileName().isEmpty()) {
        // QFile::remove() gives up when its own close fails to flush what is still buffered.
        m_file.close();
        QFile::remove(m_file.fileName());
        m_file.setFileName(QString());
    }
    if (isOpen())
        QIODevice::close();
}
