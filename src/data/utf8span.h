#pragma once

#include <QtGlobal>

// A stretch of UTF-8 text in a block that holds many texts one after another.
struct Utf8Span
{
    qint32 offset = 0;
    qint32 size = 0;
};
