#pragma once

// Lock files as running and killed copies leave them, a read-only view of a folder to find
// them in, and folders no file can be created in. Shared by the lock, start-up, updater,
// path and document tests.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaType>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

// Who left the lock file that a program finds.
enum class LockHolder {
    Live,       // a running process holds it
    Dead,       // a copy that was killed
    Unreadable, // no owner can be read from it
    OtherHost,  // another machine (a portable folder carried over); its process id runs here too
    ReusedPid,  // a process that ended; its id now belongs to another program
};
Q_DECLARE_METATYPE(LockHolder)

// The lock file `holder` leaves at `path`; a live one is held for the object's lifetime.
class PlacedLock final
{
public:
    PlacedLock(const QString &path, LockHolder holder)
    {
        if (holder == LockHolder::Live) {
            m_live = std::make_unique<QLockFile>(path);
            m_placed = m_live->tryLock(0);
            return;
        }
        QByteArray content;
        const QByteArray here = QSysInfo::machineHostName().toUtf8();
        const QByteArray self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
        switch (holder) {
        case LockHolder::Live:
            break;
        case LockHolder::Dead: {
            const qint64 ended = endedProcessId();
            if (ended == 0)
                return;
            content = lines(ended, "Lexmira", here, QSysInfo::machineUniqueId());
            break;
        }
        case LockHolder::Unreadable:
            content = QByteArray("\x01\x02 not a lock\n\xff");
            break;
        case LockHolder::OtherHost:
            // On this machine the id would name a running holder.
            content =
                lines(QCoreApplication::applicationPid(), self, "classroom-pc-7", "0123456789abcdef0123456789abcdef");
            break;
        case LockHolder::ReusedPid:
            content = lines(QCoreApplication::applicationPid(), "Lexmira", here, QSysInfo::machineUniqueId());
            break;
        }
        QFile file(path);
        m_placed = file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    PlacedLock(const PlacedLock &) = delete;
    PlacedLock &operator=(const PlacedLock &) = delete;

    bool isPlaced() const { return m_placed; }

private:
    // As QLockFile writes them: process id, program, host, machine id, boot id.
    static QByteArray lines(qint64 pid, const QByteArray &program, const QByteArray &host, const QByteArray &machine)
    {
        return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n' +
               QSysInfo::bootUniqueId() + '\n';
    }

    static qint64 endedProcessId()
    {
        QProcess child;
        child.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
        if (!child.waitForStarted())
            return 0;
        const qint64 pid = child.processId();
        child.waitForFinished();
        return pid;
    }

    std::unique_ptr<QLockFile> m_live;
    bool m_placed = false;
};

// The folder bind-mounted read-only on a temporary folder for the object's lifetime: what
// the folder holds shows through it, nothing changes through it. The tests that need one
// skip where mounting is not allowed.
class ReadOnlyView final
{
public:
    explicit ReadOnlyView(const QString &folder)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty())
            return;
        m_bound = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, m_dir.path()}) == 0;
        m_readOnly =
            m_bound && QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), m_dir.path()}) == 0;
    }
    ~ReadOnlyView()
    {
        if (m_bound)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    ReadOnlyView(const ReadOnlyView &) = delete;
    ReadOnlyView &operator=(const ReadOnlyView &) = delete;

    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

private:
    QTemporaryDir m_dir;
    bool m_bound = false;
    bool m_readOnly = false;
};

// While it lives, a folder in which no file can be created, by root as well: its permissions
// where they stop this user, else a read-only view of it. path() is where writes are tried;
// what the folder held shows there.
class UnwritableFolder final
{
public:
    explicit UnwritableFolder(const QString &folder)
        : m_folder(folder)
        , m_permissions(QFile::permissions(folder))
    {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (!canCreateIn(folder)) {
            m_path = folder;
            return;
        }
        QFile::setPermissions(folder, m_permissions);
        m_view = std::make_unique<ReadOnlyView>(folder);
        if (m_view->isReadOnly() && !canCreateIn(m_view->path()))
            m_path = m_view->path();
    }
    ~UnwritableFolder() { release(); }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool isUnwritable() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &relative) const { return QDir(m_path).filePath(relative); }
    // The folder as it was: writable at its own path again.
    void release()
    {
        m_view.reset();
        QFile::setPermissions(m_folder, m_permissions);
    }

private:
    static bool canCreateIn(const QString &folder)
    {
        QFile probe(QDir(folder).filePath(QStringLiteral(".probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }

    QString m_folder;
    QFileDevice::Permissions m_permissions;
    std::unique_ptr<ReadOnlyView> m_view;
    QString m_path;
};
