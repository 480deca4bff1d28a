#pragma once

#include <QFont>
#include <QString>

// The face of the vocabulary pane's captions, boxes and lists.
inline QFont vocabularyFont(double points = 10)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}
