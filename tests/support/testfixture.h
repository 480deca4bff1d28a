#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh application folder in a temporary directory for the lifetime of the object.
class TempAppFolder final
{
public:
    TempAppFolder();
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder &) = delete;
    TempAppFolder &operator=(const TempAppFolder &) = delete;

    QString path() const;
    QString filePath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The key the library files of the tests are written with (the program's default).
QString testDatabaseKey();
