#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps one running copy of a program per application folder. A lock file counts only
// while the process that wrote it runs: QLockFile keeps an operating-system lock on its
// file (flock on Unix, a handle that lets others only read on Windows), and the system
// drops it when the process ends, however it ends. Any other lock file (left by a killed
// copy, carried over from another machine, unreadable after a power cut) is stale, and
// is taken over where the folder allows it. Whether the file can be removed says nothing
// about its owner.
class InstanceLock final
{
public:
    enum class Status {
        Acquired,    // this copy holds the lock
        AnotherCopy, // a running copy holds it
        CannotWrite, // no running copy holds it, but the folder does not take the lock file (read-only, full disk)
    };

    explicit InstanceLock(const QString &lockFile);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Tries once, then waits up to timeoutMs for a running holder to let go.
    Status acquire(int timeoutMs = 0);
    void release();
    bool isHeld() const;
    QString fileName() const { return m_fileName; }

    // Whether a running copy holds the lock (without taking it).
    static bool heldByLiveCopy(const QString &lockFile);

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
