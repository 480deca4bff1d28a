#pragma once

// Fixture access and readable descriptions for the rich-text codec's tests.

#include "rtf/rtfdocument.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

// The fixtures written by real word processors, in tests/data/rtf.
inline QStringList rtfFixtureNames()
{
    return {QStringLiteral("richedit-gbk-fonts.rtf"), QStringLiteral("word-ansicpg936.rtf"),
            QStringLiteral("richedit-surrogates.rtf"), QStringLiteral("richedit-colors.rtf")};
}

inline QByteArray readRtfTestData(const QString &name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("../data/rtf/") + name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// "宋体/134/12 B I U S #ff0000 ^#00ff00" – what a run looks like, for comparisons that print well.
inline QString describeFormat(const RtfCharFormat &format)
{
    QString text = format.family + QLatin1Char('/') + QString::number(format.charset) + QLatin1Char('/') +
                   QString::number(format.pointSize);
    if (format.bold)
        text += QStringLiteral(" B");
    if (format.italic)
        text += QStringLiteral(" I");
    if (format.underline)
        text += QStringLiteral(" U");
    if (format.strikeOut)
        text += QStringLiteral(" S");
    if (format.color.isValid())
        text += QLatin1Char(' ') + format.color.name();
    if (format.highlight.isValid())
        text += QStringLiteral(" ^") + format.highlight.name();
    return text;
}

// One line per run, "¶" between paragraphs.
inline QStringList describeRuns(const RtfDocument &document)
{
    QStringList lines;
    for (qsizetype i = 0; i < document.paragraphs.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("¶");
        for (const RtfDocument::Run &run : document.paragraphs.at(i))
            lines << describeFormat(run.format) + QStringLiteral(": ") + run.text;
    }
    return lines;
}
