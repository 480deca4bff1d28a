/*
 * Writes images and raw bytes to paths relative to one root folder. Every call goes through
 * prepare, which creates the parent folder. Each success adds one to m_written and each failure
 * appends a message to m_errors, so later files are still attempted.
 */
#include "artworkwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ArtworkWriter::ArtworkWriter(const QString &root)
    : m_root(root)
{
}

QString ArtworkWriter::prepare(const QString &path)
{
    const QString full = m_root.filePath(path);
    const QString folder = QFileInfo(full).absolutePath();
    // A failed mkpath is recorded, but the path is still returned, so the write that follows
    // usually adds a second error for the same file.
    if (!QDir().mkpath(folder))
        m_errors << QStringLiteral("cannot create %1").arg(folder);
    return full;
}

void ArtworkWriter::save(const QString &path, const QImage &image, const char *format, int quality)
{
    const QString full = prepare(path);
    // A null image is counted as a write failure rather than producing an empty file.
    if (image.isNull() || !image.save(full, format, quality)) {
        m_errors << QStringLiteral("cannot write %1").arg(full);
        return;
    }
    ++m_written;
}

void ArtworkWriter::bmp(const QString &path, const QImage &image)
{
    // Without alpha Qt writes 24 bits per pixel, which every picture loader reads.
    save(path, image.convertToFormat(QImage::Format_RGB888), "BMP", -1);
}

void ArtworkWriter::jpg(const QString &path, const QImage &image)
{
    // Converting to RGB888 drops any alpha channel, which JPEG cannot store.
    save(path, image.convertToFormat(QImage::Format_RGB888), "JPG", 92);
}

void ArtworkWriter::png(const QString &path, const QImage &image)
{
    save(path, image.convertToFormat(QImage::Format_ARGB32), "PNG", -1);
}

void ArtworkWriter::text(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(prepare(path));
    // QSaveFile replaces the target only on commit, so a short write or a failed commit leaves any
    // earlier file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_errors << QStringLiteral("cannot write %1").arg(file.fileName());
        return;
    }
    ++m_written;
}
