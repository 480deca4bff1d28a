#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps one running copy of a program per application folder. Only a lock held by a
// live copy on this machine counts as another copy: a lock file that cannot be read
// (a power cut right after start), or one written on another machine (a portable
// folder carried between computers), is stale and taken over.
class InstanceLock final
{
public:
    enum class Status {
        Acquired,    // this copy holds the lock
        AnotherCopy, // a live copy on this machine holds it
        CannotWrite, // the folder does not take the lock file (read-only, full disk)
    };

    explicit InstanceLock(const QString &lockFile);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Tries once, then waits up to timeoutMs for a live holder to let go.
    Status acquire(int timeoutMs = 0);
    void release();
    bool isHeld() const;
    QString fileName() const { return m_fileName; }

    // Whether a live copy on this machine holds the lock (without taking it).
    static bool heldByLiveCopy(const QString &lockFile);

private:
    bool takeOverIfStale();

    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
