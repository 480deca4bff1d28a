#pragma once

// Reads a .docx back for the tests: the zip with libzip, the parts with QXmlStreamReader.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

// Every entry of a zip, by name; empty when the bytes are not a readable zip.
inline QMap<QString, QByteArray> unzipAll(const QByteArray &bytes)
{
    QMap<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        return entries;
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            continue;
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read == zip_int64_t(stat.size))
            entries.insert(QString::fromUtf8(stat.name), data);
    }
    zip_close(archive);
    return entries;
}

inline QMap<QString, QByteArray> unzipFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return unzipAll(file.readAll());
}

// Whether the bytes are well-formed XML; the reader's message otherwise.
inline QString xmlProblem(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// One element met while reading: its qualified name and attributes.
struct XmlElement
{
    QString name;
    QXmlStreamAttributes attributes;
    QString attribute(const QString &qualified) const { return attributes.value(qualified).toString(); }
};

inline QList<XmlElement> xmlElements(const QByteArray &xml, const QString &qualifiedName = QString())
{
    QList<XmlElement> found;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            (qualifiedName.isEmpty() || reader.qualifiedName() == qualifiedName))
            found.append({reader.qualifiedName().toString(), reader.attributes()});
    }
    return found;
}

// The text of each w:p of a WordprocessingML part; a tab in a run reads as a tab.
inline QStringList paragraphTexts(const QByteArray &xml)
{
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QString current;
    bool inText = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.qualifiedName() == QLatin1String("w:p"))
                current.clear();
            else if (reader.qualifiedName() == QLatin1String("w:t"))
                inText = true;
            else if (reader.qualifiedName() == QLatin1String("w:tab") && reader.attributes().isEmpty())
                current += QLatin1Char('\t'); // a tab stop of w:tabs has attributes

            break;
        case QXmlStreamReader::EndElement:
            if (reader.qualifiedName() == QLatin1String("w:p"))
                paragraphs.append(current);
            else if (reader.qualifiedName() == QLatin1String("w:t"))
                inText = false;
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                current += reader.text();
            break;
        default:
            break;
        }
    }
    return paragraphs;
}

// Relationship targets by id.
inline QMap<QString, QString> relationshipTargets(const QByteArray &rels)
{
    QMap<QString, QString> targets;
    for (const XmlElement &e : xmlElements(rels, QStringLiteral("Relationship")))
        targets.insert(e.attribute(QStringLiteral("Id")), e.attribute(QStringLiteral("Target")));
    return targets;
}
