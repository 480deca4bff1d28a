#pragma once

#include <QString>

// Opens a document with the desktop's default application for its type. False when
// the desktop has no application for it or could not start one.
class DocumentOpener final
{
public:
    static bool open(const QString &path);
};
