#include "data/instancelock.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

InstanceLock::InstanceLock(const QString &lockFile)
    : m_fileName(lockFile)
    , m_lock(std::make_unique<QLockFile>(lockFile))
{
    // Age alone never makes a lock stale: a copy may run for weeks.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::takeOverIfStale()
{
    qint64 pid = 0;
    QString host;
    QString app;
    const bool readable = m_lock->getLockInfo(&pid, &host, &app);
    // A dead owner on this machine is already cleared by QLockFile itself; what is
    // left to judge here is a file without readable owner data or from another host.
    if (readable && pid > 0 && (host.isEmpty() || host == QSysInfo::machineHostName()))
        return false;
    return m_lock->removeStaleLockFile();
}

InstanceLock::Status InstanceLock::acquire(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (m_lock->tryLock(0))
            return Status::Acquired;
        switch (m_lock->error()) {
        case QLockFile::LockFailedError:
            if (takeOverIfStale())
                continue;
            break;
        case QLockFile::PermissionError:
        case QLockFile::UnknownError:
            return Status::CannotWrite;
        case QLockFile::NoError:
            break;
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
    if (!QFileInfo::exists(lockFile))
        return false;
    InstanceLock probe(lockFile);
    switch (probe.acquire(0)) {
    case Status::Acquired:
        probe.release();
        return false;
    case Status::AnotherCopy:
        return true;
    case Status::CannotWrite:
        break;
    }
    // Without write access the file can only be judged by what it says.
    qint64 pid = 0;
    QString host;
    QString app;
    return probe.m_lock->getLockInfo(&pid, &host, &app) && pid > 0 && host == QSysInfo::machineHostName();
}
