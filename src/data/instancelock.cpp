#include "data/instancelock.h"

#include "data/filesafety.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Rounds of taking over a stale file before the folder counts as not taking it: another
// copy may be clearing the same file at that moment.
constexpr int kStaleRounds = 10;
constexpr int kStaleRetryMs = 50;

// Whether a running process keeps the lock QLockFile holds on its file. A file that
// cannot be opened shows none.
bool lockedByRunningProcess(const QString &path)
{
#ifdef Q_OS_WIN
    // The holder writes and lets others only read: asking for reading while refusing
    // writers fails for as long as its handle is open.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return false;
#else
    // Read access is enough for flock, so this works in a read-only folder too.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
#endif
}

} // namespace

InstanceLock::InstanceLock(const QString &lockFile)
    : m_fileName(lockFile)
    , m_lock(std::make_unique<QLockFile>(lockFile))
{
    // Age alone never makes a lock stale: a copy may run for weeks.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Status InstanceLock::acquire(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    int staleRounds = 0;
    for (;;) {
        if (m_lock->tryLock(0))
            return Status::Acquired;
        const QLockFile::LockError error = m_lock->error();
        if (error == QLockFile::PermissionError || error == QLockFile::UnknownError)
            return Status::CannotWrite;

        if (!lockedByRunningProcess(m_fileName)) {
            if (++staleRounds > kStaleRounds)
                return Status::CannotWrite;
            // QLockFile clears a file whose process is gone only when it can tell from the
            // file; the rest (unreadable, from another machine) is cleared here.
            if (m_lock->removeStaleLockFile() || !QFileInfo::exists(m_fileName))
                continue;
            // The file stays though nothing holds it: a read-only folder, or another copy
            // taking it over at this moment.
            if (!lockedByRunningProcess(m_fileName)) {
                if (!FileSafety::folderProblem(QFileInfo(m_fileName).absolutePath()).isEmpty())
                    return Status::CannotWrite;
                QThread::msleep(kStaleRetryMs);
            }
            continue;
        }

        if (deadline.hasExpired())
            return Status::AnotherCopy;
        QThread::msleep(100);
    }
}

void InstanceLock::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool InstanceLock::isHeld() const
{
    return m_lock->isLocked();
}

bool InstanceLock::heldByLiveCopy(const QString &lockFile)
{
    return lockedByRunningProcess(lockFile);
}
