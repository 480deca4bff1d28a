#pragma once

#include <QString>

// Writes a data package: a consistent copy of the library, never a byte copy of an open
// file. The package is built beside its place under a temporary name, checked, and only
// then renamed to "WordOut.VQD", so an existing package is replaced only by a complete
// one. Opens connections of its own; safe on a worker thread while the program keeps
// its live connection open.
class PackageExport final
{
public:
    // Exports the library at `libraryPath` into `folder`; the path of the new package in
    // *written. On failure nothing new is left in the folder and *error says why, in
    // Chinese ("磁盘已满", "文件夹只读", ...).
    static bool write(const QString &libraryPath, const QString &key, const QString &folder, QString *error,
                      QString *written = nullptr);
};
