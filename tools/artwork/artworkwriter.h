#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

// Writes pictures and text files below one output folder, creating folders on
// the way. Failures are collected so one run reports all of them.
class ArtworkWriter final
{
public:
    explicit ArtworkWriter(const QString &root);

    void bmp(const QString &path, const QImage &image); // 24-bit BMP
    void jpg(const QString &path, const QImage &image); // quality 92
    void png(const QString &path, const QImage &image); // keeps alpha
    void text(const QString &path, const QByteArray &bytes);

    int written() const { return m_written; }
    const QStringList &errors() const { return m_errors; }

private:
    QString prepare(const QString &path);
    void save(const QString &path, const QImage &image, const char *format, int quality);

    QDir m_root;
    int m_written = 0;
    QStringList m_errors;
};
