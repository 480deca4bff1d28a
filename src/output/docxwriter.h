#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

// A word-processor document (.docx, Office Open XML in a zip) made of plain text:
// one paragraph per line, a picture centred in the page header, a footer line with
// the page number centred and a text right-aligned, on A4 portrait. Latin text is
// set in a Latin font, Chinese in a CJK font and phonetic symbols in a font that has
// them, so the document reads the same in Word, WPS and LibreOffice.
class DocxWriter final
{
public:
    enum class Failure {
        None,
        Folder,     // the target folder does not exist
        Permission, // the folder does not take new files
        DiskFull,
        Write, // any other write or rename error
        Exists,
        Archive, // the zip could not be built
    };

    // Page geometry in twips (1/20 pt). A4: 210 × 297 mm.
    static constexpr int kPageWidth = 11906;
    static constexpr int kPageHeight = 16838;
    // 2000 ÷ 28.2 pt top and bottom, 1600 ÷ 28.2 pt left and right.
    static constexpr int kMarginTop = 1418;
    static constexpr int kMarginBottom = 1418;
    static constexpr int kMarginLeft = 1135;
    static constexpr int kMarginRight = 1135;
    static constexpr int kHeaderDistance = 851;
    static constexpr int kFooterDistance = 992;
    static constexpr int kTextWidth = kPageWidth - kMarginLeft - kMarginRight;
    static constexpr int kBodyHalfPoints = 21; // 10.5 pt
    static constexpr int kFooterHalfPoints = 18;

    static QString latinFont() { return QStringLiteral("Times New Roman"); }
    static QString cjkFont() { return QStringLiteral("宋体"); }
    static QString ipaFont() { return QStringLiteral("Lucida Sans Unicode"); }

    DocxWriter();

    // The body: lines separated by CR LF, LF or CR become paragraphs; one empty
    // paragraph follows them.
    void setBody(const QString &text);
    void setFooterText(const QString &text);
    // The header picture from a BMP, JPG or PNG file: a JPEG keeps its bytes, any other
    // picture goes in as PNG. Its size on the page comes from its resolution, at most
    // the text width. False when the file is not a readable picture (no picture then).
    bool setHeaderPictureFile(const QString &path);
    void setHeaderPicture(const QImage &image);
    void clearHeaderPicture();
    bool hasHeaderPicture() const { return !m_picture.bytes.isEmpty(); }
    // Size of the header picture on the page, in EMU (914 400 per inch).
    QSize headerPictureExtent() const { return QSize(int(m_picture.cx), int(m_picture.cy)); }
    void setCreated(const QDateTime &when) { m_created = when; }

    // Names of the package's parts in the order they are zipped, and their bytes.
    QStringList partNames() const;
    QByteArray part(const QString &name) const;

    // The whole package in memory; empty with *error set when libzip fails.
    QByteArray toZip(QString *error = nullptr) const;
    // Zips given parts as they are (also the baseline of the benchmark).
    static QByteArray zipParts(const QList<std::pair<QString, QByteArray>> &parts, const QDateTime &stamp,
                               QString *error = nullptr);

    // Writes the package beside path and renames it into place; an existing file is never
    // replaced and nothing is left under path or beside it when writing fails.
    bool write(const QString &path, Failure *failure = nullptr, QString *detail = nullptr) const;

    // Text for an XML element: markup characters escaped, characters XML cannot hold
    // (controls, lone surrogates, U+FFFE, U+FFFF) dropped.
    static QString escapeText(QStringView text);
    static QStringList splitLines(const QString &text);

private:
    struct Picture
    {
        QByteArray bytes;
        QString extension; // "png" or "jpeg"
        QString contentType;
        qint64 cx = 0;
        qint64 cy = 0;
    };

    QByteArray contentTypesXml() const;
    QByteArray documentXml() const;
    QByteArray documentRelsXml() const;
    QByteArray headerXml() const;
    QByteArray headerRelsXml() const;
    QByteArray footerXml() const;
    QString pictureName() const;
    void setPicture(QByteArray bytes, const QString &extension, const QSize &pixels, int dotsPerMeterX,
                    int dotsPerMeterY);

    QStringList m_lines;
    QString m_footer;
    Picture m_picture;
    QDateTime m_created;
};
