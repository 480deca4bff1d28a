#pragma once

#include "data/database.h"

#include <QString>

// SQLite's own write lock on a library, held through a connection of its own: while it
// is held no other connection or program can commit, so everything read through any
// connection is one state, and a program in the middle of a write is waited for (as
// long as any write waits) instead of being copied half-way. Released on destruction.
class LibraryLock final
{
public:
    LibraryLock() = default;
    ~LibraryLock();
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;

    // Opens the library; *error says why not, in Chinese.
    bool open(const QString &path, const QString &key, QString *error);
    // Attaches another library file under `alias`; only before lock().
    bool attach(const QString &file, const QString &alias, const QString &key, QString *error);
    // Takes the write lock. A library that cannot be written at all (a read-only medium)
    // is only held for reading: nobody can change it then either.
    bool lock(QString *error);
    // Ends the lock, keeping what was written meanwhile through db().
    bool commit(QString *error);
    // Ends the lock, undoing anything written through db().
    void release();

    bool isLocked() const { return m_locked; }
    Database &db() { return m_db; }

    // What a step says when another program holds the library.
    static QString busyText();

private:
    Database m_db;
    bool m_locked = false;
};
