#include "output/docxwriter.h"

#include "data/phoneticipa.h"
#include "data/safefilewriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 kEmuPerTwip = 635;
constexpr qint64 kEmuPerMeter = 36'000'000;
constexpr int kDefaultDotsPerMeter = 3780; // 96 dpi

const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char kNsW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kNsR[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kNsWp[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char kNsA[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char kNsPic[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char kRelBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kRootRels = QStringLiteral("_rels/.rels");
const QString kCore = QStringLiteral("docProps/core.xml");
const QString kApp = QStringLiteral("docProps/app.xml");
const QString kDocument = QStringLiteral("word/document.xml");
const QString kDocumentRels = QStringLiteral("word/_rels/document.xml.rels");
const QString kStyles = QStringLiteral("word/styles.xml");
const QString kSettings = QStringLiteral("word/settings.xml");
const QString kHeader = QStringLiteral("word/header1.xml");
const QString kHeaderRels = QStringLiteral("word/_rels/header1.xml.rels");
const QString kFooter = QStringLiteral("word/footer1.xml");

QString attr(const QString &text)
{
    QString out = DocxWriter::escapeText(text);
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029;
}

// Characters XML 1.0 can hold.
bool isXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The text of one run: tabs become tab elements, everything else escaped text.
void appendRunContent(QString &out, QStringView text)
{
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start) {
            const QString escaped = DocxWriter::escapeText(text.mid(start, end - start));
            if (!escaped.isEmpty()) {
                out += u"<w:t xml:space=\"preserve\">";
                out += escaped;
                out += u"</w:t>";
            }
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\t') {
            flush(i);
            out += u"<w:tab/>";
            start = i + 1;
        }
    }
    flush(text.size());
}

char32_t codePointAt(QStringView line, qsizetype i)
{
    const QChar ch = line.at(i);
    if (ch.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(ch, line.at(i + 1));
    return ch.unicode();
}

bool holdsIpa(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (PhoneticIpa::isIpaSymbol(codePointAt(text, i)))
            return true;
    }
    return false;
}

// A transcription between slashes, and any word that holds a phonetic symbol, is set
// wholly in the IPA font, so that it is not split between two typefaces.
QList<std::pair<QStringView, bool>> runsOf(QStringView line)
{
    const qsizetype n = line.size();
    QList<bool> ipa(n, false);
    for (qsizetype i = 0; i < n;) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !line.at(end).isSpace())
            ++end;
        if (holdsIpa(line.mid(i, end - i)))
            std::fill(ipa.begin() + i, ipa.begin() + end, true);
        i = end;
    }
    for (qsizetype open = line.indexOf(u'/'); open >= 0 && open + 1 < n;) {
        const qsizetype close = line.indexOf(u'/', open + 1);
        if (close < 0)
            break;
        if (holdsIpa(line.mid(open, close - open + 1))) {
            std::fill(ipa.begin() + open, ipa.begin() + close + 1, true);
            open = line.indexOf(u'/', close + 1);
        } else {
            open = close;
        }
    }

    QList<std::pair<QStringView, bool>> runs;
    qsizetype runStart = 0;
    bool runIpa = false;
    bool started = false;
    for (qsizetype i = 0; i < n; ++i) {
        // Spaces between words stay in the run before them.
        if (line.at(i).isSpace() && !ipa.at(i))
            continue;
        if (!started) {
            runIpa = ipa.at(i);
            started = true;
        } else if (ipa.at(i) != runIpa) {
            runs.append({line.mid(runStart, i - runStart), runIpa});
            runStart = i;
            runIpa = ipa.at(i);
        }
    }
    if (n > runStart)
        runs.append({line.mid(runStart), runIpa});
    return runs;
}

void appendRuns(QString &out, QStringView text)
{
    static const QString ipaRun = QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>"
                                                 "</w:rPr>")
                                      .arg(attr(DocxWriter::ipaFont()));
    for (const auto &[run, ipa] : runsOf(text)) {
        out += ipa ? ipaRun : QStringLiteral("<w:r>");
        appendRunContent(out, run);
        out += u"</w:r>";
    }
}

QString ns(const char *prefix, const char *uri)
{
    return QStringLiteral(" xmlns:%1=\"%2\"").arg(QLatin1String(prefix), QLatin1String(uri));
}

QString relationship(const QString &id, const char *type, const QString &target)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"/>")
        .arg(id, QLatin1String(kRelBase), QLatin1String(type), target);
}

QByteArray utf8(const QString &xml)
{
    return QByteArray(kXmlDeclaration) + xml.toUtf8();
}

// Closes an archive that was not closed on purpose; zip_discard leaves the source alone.
struct ArchiveGuard
{
    zip_t *archive = nullptr;
    ~ArchiveGuard()
    {
        if (archive)
            zip_discard(archive);
    }
};

struct SourceGuard
{
    zip_source_t *source = nullptr;
    ~SourceGuard()
    {
        if (source)
            zip_source_free(source);
    }
};

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

DocxWriter::Failure failureOf(SafeFileWriter::Problem problem)
{
    switch (problem) {
    case SafeFileWriter::Problem::Folder:
        return DocxWriter::Failure::Folder;
    case SafeFileWriter::Problem::Permission:
        return DocxWriter::Failure::Permission;
    case SafeFileWriter::Problem::DiskFull:
        return DocxWriter::Failure::DiskFull;
    case SafeFileWriter::Problem::Exists:
        return DocxWriter::Failure::Exists;
    case SafeFileWriter::Problem::Write:
    case SafeFileWriter::Problem::None:
        break;
    }
    return DocxWriter::Failure::Write;
}

} // namespace

DocxWriter::DocxWriter()
    : m_lines{QString()}
    , m_created(QDateTime::currentDateTimeUtc())
{
}

QStringList DocxWriter::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        if (isLineBreak(c)) {
            lines.append(text.mid(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

void DocxWriter::setBody(const QString &text)
{
    m_lines = splitLines(text);
}

void DocxWriter::setFooterText(const QString &text)
{
    m_footer = text;
}

QString DocxWriter::escapeText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (ch.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += ch;
                out += text.at(++i);
            }
            continue;
        }
        if (!isXmlChar(c))
            continue;
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        default:
            out += ch;
            break;
        }
    }
    return out;
}

void DocxWriter::setPicture(QByteArray bytes, const QString &extension, const QSize &pixels, int dotsPerMeterX,
                            int dotsPerMeterY)
{
    m_picture = Picture();
    if (bytes.isEmpty() || pixels.isEmpty())
        return;
    const qint64 dpmX = dotsPerMeterX > 0 ? dotsPerMeterX : kDefaultDotsPerMeter;
    const qint64 dpmY = dotsPerMeterY > 0 ? dotsPerMeterY : kDefaultDotsPerMeter;
    qint64 cx = pixels.width() * kEmuPerMeter / dpmX;
    qint64 cy = pixels.height() * kEmuPerMeter / dpmY;
    const qint64 room = qint64(kTextWidth) * kEmuPerTwip;
    if (cx > room) {
        cy = cy * room / cx;
        cx = room;
    }
    m_picture.bytes = std::move(bytes);
    m_picture.extension = extension;
    m_picture.contentType =
        extension == QLatin1String("jpeg") ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");
    m_picture.cx = qMax<qint64>(cx, 1);
    m_picture.cy = qMax<qint64>(cy, 1);
}

bool DocxWriter::setHeaderPictureFile(const QString &path)
{
    clearHeaderPicture();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    if (format == "jpeg" || format == "jpg") {
        setPicture(bytes, QStringLiteral("jpeg"), image.size(), image.dotsPerMeterX(), image.dotsPerMeterY());
        return true;
    }
    setHeaderPicture(image);
    return hasHeaderPicture();
}

void DocxWriter::setHeaderPicture(const QImage &image)
{
    clearHeaderPicture();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    setPicture(png, QStringLiteral("png"), image.size(), image.dotsPerMeterX(), image.dotsPerMeterY());
}

void DocxWriter::clearHeaderPicture()
{
    m_picture = Picture();
}

QString DocxWriter::pictureName() const
{
    return QStringLiteral("word/media/header1.") + m_picture.extension;
}

QStringList DocxWriter::partNames() const
{
    QStringList names{kContentTypes, kRootRels, kCore,     kApp,    kDocument,
                      kDocumentRels, kStyles,   kSettings, kHeader, kFooter};
    if (hasHeaderPicture())
        names << kHeaderRels << pictureName();
    return names;
}

QByteArray DocxWriter::part(const QString &name) const
{
    if (name == kContentTypes)
        return contentTypesXml();
    if (name == kRootRels) {
        return utf8(QStringLiteral("<Relationships "
                                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
                    relationship(QStringLiteral("rId1"), "officeDocument", QStringLiteral("word/document.xml")) +
                    QStringLiteral("<Relationship Id=\"rId2\" "
                                   "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                   "core-properties\" Target=\"docProps/core.xml\"/>") +
                    relationship(QStringLiteral("rId3"), "extended-properties", QStringLiteral("docProps/app.xml")) +
                    QStringLiteral("</Relationships>"));
    }
    if (name == kCore) {
        const QString stamp = m_created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        return utf8(QStringLiteral("<cp:coreProperties "
                                   "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                                   "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                                   "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                   "<dc:title>Lexmira 导出</dc:title><dc:creator>Lexmira</dc:creator>"
                                   "<dcterms:created xsi:type=\"dcterms:W3CDTF\">%1</dcterms:created>"
                                   "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">%1</dcterms:modified>"
                                   "</cp:coreProperties>")
                        .arg(stamp));
    }
    if (name == kApp) {
        return utf8(QStringLiteral("<Properties "
                                   "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                   "extended-properties\"><Application>Lexmira</Application></Properties>"));
    }
    if (name == kDocument)
        return documentXml();
    if (name == kDocumentRels)
        return documentRelsXml();
    if (name == kStyles) {
        const QString latin = attr(latinFont());
        return utf8(QStringLiteral(
                        "<w:styles%1><w:docDefaults><w:rPrDefault><w:rPr>"
                        "<w:rFonts w:ascii=\"%2\" w:eastAsia=\"%3\" w:hAnsi=\"%2\" w:cs=\"%2\"/>"
                        "<w:kern w:val=\"2\"/><w:sz w:val=\"%4\"/><w:szCs w:val=\"%4\"/>"
                        "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/>"
                        "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
                        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
                        "<w:qFormat/><w:pPr><w:widowControl w:val=\"0\"/><w:jc w:val=\"both\"/></w:pPr></w:style>"
                        "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
                        "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
                        "<w:unhideWhenUsed/></w:style>"
                        "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/>"
                        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                        "<w:rPr><w:sz w:val=\"%5\"/><w:szCs w:val=\"%5\"/></w:rPr></w:style>"
                        "<w:style w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/>"
                        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"left\"/></w:pPr>"
                        "<w:rPr><w:sz w:val=\"%5\"/><w:szCs w:val=\"%5\"/></w:rPr></w:style>"
                        "</w:styles>")
                        .arg(ns("w", kNsW), latin, attr(cjkFont()))
                        .arg(kBodyHalfPoints)
                        .arg(kFooterHalfPoints));
    }
    if (name == kSettings) {
        return utf8(QStringLiteral("<w:settings%1><w:view w:val=\"print\"/><w:zoom w:percent=\"100\"/>"
                                   "<w:defaultTabStop w:val=\"420\"/>"
                                   "<w:characterSpacingControl w:val=\"compressPunctuation\"/>"
                                   "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                                   "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
                                   "<w:themeFontLang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
                                   "<w:decimalSymbol w:val=\".\"/><w:listSeparator w:val=\",\"/></w:settings>")
                        .arg(ns("w", kNsW)));
    }
    if (name == kHeader)
        return headerXml();
    if (name == kHeaderRels && hasHeaderPicture())
        return headerRelsXml();
    if (hasHeaderPicture() && name == pictureName())
        return m_picture.bytes;
    if (name == kFooter)
        return footerXml();
    return QByteArray();
}

QByteArray DocxWriter::contentTypesXml() const
{
    QString xml = QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    if (hasHeaderPicture()) {
        xml += QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>")
                   .arg(m_picture.extension, m_picture.contentType);
    }
    const auto override = [&xml](const QString &part, const char *type) {
        xml += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, QLatin1String(type));
    };
    override(kDocument, "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    override(kStyles, "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    override(kSettings, "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    override(kHeader, "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
    override(kFooter, "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
    override(kCore, "application/vnd.openxmlformats-package.core-properties+xml");
    override(kApp, "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    xml += QStringLiteral("</Types>");
    return utf8(xml);
}

QByteArray DocxWriter::documentRelsXml() const
{
    return utf8(
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
        relationship(QStringLiteral("rId1"), "styles", QStringLiteral("styles.xml")) +
        relationship(QStringLiteral("rId2"), "settings", QStringLiteral("settings.xml")) +
        relationship(QStringLiteral("rId3"), "header", QStringLiteral("header1.xml")) +
        relationship(QStringLiteral("rId4"), "footer", QStringLiteral("footer1.xml")) +
        QStringLiteral("</Relationships>"));
}

QByteArray DocxWriter::headerRelsXml() const
{
    return utf8(
        QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
        relationship(QStringLiteral("rId1"), "image", QStringLiteral("media/header1.") + m_picture.extension) +
        QStringLiteral("</Relationships>"));
}

QByteArray DocxWriter::documentXml() const
{
    QString xml;
    qsizetype total = 0;
    for (const QString &line : m_lines)
        total += line.size() + 64;
    xml.reserve(total + 1024);
    xml += QStringLiteral("<w:document") + ns("w", kNsW) + ns("r", kNsR) + QStringLiteral("><w:body>");
    for (const QString &line : m_lines) {
        if (line.isEmpty()) {
            xml += u"<w:p/>";
            continue;
        }
        xml += u"<w:p>";
        appendRuns(xml, line);
        xml += u"</w:p>";
    }
    // The paragraph typed after the text.
    xml += u"<w:p/>";
    xml += QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
                          "<w:footerReference w:type=\"default\" r:id=\"rId4\"/>"
                          "<w:pgSz w:w=\"%1\" w:h=\"%2\"/>"
                          "<w:pgMar w:top=\"%3\" w:right=\"%4\" w:bottom=\"%5\" w:left=\"%6\" w:header=\"%7\" "
                          "w:footer=\"%8\" w:gutter=\"0\"/>"
                          "<w:cols w:space=\"425\"/><w:docGrid w:linePitch=\"312\"/></w:sectPr>")
               .arg(kPageWidth)
               .arg(kPageHeight)
               .arg(kMarginTop)
               .arg(kMarginRight)
               .arg(kMarginBottom)
               .arg(kMarginLeft)
               .arg(kHeaderDistance)
               .arg(kFooterDistance);
    xml += u"</w:body></w:document>";
    return utf8(xml);
}

QByteArray DocxWriter::headerXml() const
{
    QString xml = QStringLiteral("<w:hdr") + ns("w", kNsW) + ns("r", kNsR) + ns("wp", kNsWp) + ns("a", kNsA) +
                  ns("pic", kNsPic) +
                  QStringLiteral("><w:p><w:pPr><w:pStyle w:val=\"Header\"/>"
                                 "<w:jc w:val=\"center\"/></w:pPr>");
    if (hasHeaderPicture()) {
        xml +=
            QStringLiteral("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                           "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
                           "<wp:docPr id=\"1\" name=\"%3\"/>"
                           "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
                           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"%3\"/><pic:cNvPicPr/></pic:nvPicPr>"
                           "<pic:blipFill><a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                           "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
                .arg(m_picture.cx)
                .arg(m_picture.cy)
                .arg(QStringLiteral("header1.") + m_picture.extension);
    }
    xml += QStringLiteral("</w:p></w:hdr>");
    return utf8(xml);
}

QByteArray DocxWriter::footerXml() const
{
    // One line: the page number on a centre tab, the text ending on a right tab at the margin.
    QString xml = QStringLiteral("<w:ftr") + ns("w", kNsW) + ns("r", kNsR) +
                  QStringLiteral("><w:p><w:pPr><w:pStyle w:val=\"Footer\"/><w:tabs>"
                                 "<w:tab w:val=\"center\" w:pos=\"%1\"/><w:tab w:val=\"right\" w:pos=\"%2\"/>"
                                 "</w:tabs></w:pPr>"
                                 "<w:r><w:tab/></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                                 "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                                 "<w:r><w:t>1</w:t></w:r>"
                                 "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
                                 "<w:r><w:tab/></w:r>")
                      .arg(kTextWidth / 2)
                      .arg(kTextWidth);
    if (!m_footer.isEmpty())
        appendRuns(xml, m_footer);
    xml += QStringLiteral("</w:p></w:ftr>");
    return utf8(xml);
}

QByteArray DocxWriter::zipParts(const QList<std::pair<QString, QByteArray>> &parts, const QDateTime &stamp,
                                QString *error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    SourceGuard memory{zip_source_buffer_create(nullptr, 0, 0, &zerror)};
    if (!memory.source) {
        if (error)
            *error = zipErrorText(&zerror);
        zip_error_fini(&zerror);
        return {};
    }
    ArchiveGuard archive{zip_open_from_source(memory.source, ZIP_TRUNCATE, &zerror)};
    if (!archive.archive) {
        if (error)
            *error = zipErrorText(&zerror);
        zip_error_fini(&zerror);
        return {};
    }
    zip_error_fini(&zerror);
    // The memory outlives the archive: its bytes are read back after zip_close.
    zip_source_keep(memory.source);
    const time_t mtime = time_t(stamp.toSecsSinceEpoch());
    const auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(archive.archive));
        return QByteArray();
    };
    for (const auto &[name, bytes] : parts) {
        zip_source_t *data = zip_source_buffer(archive.archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data)
            return fail(name);
        const zip_int64_t index = zip_file_add(archive.archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return fail(name);
        }
        // Pictures are compressed already.
        const bool media = name.startsWith(QLatin1String("word/media/"));
        zip_set_file_compression(archive.archive, zip_uint64_t(index), media ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive.archive, zip_uint64_t(index), mtime, 0);
    }
    zip_t *closing = archive.archive;
    if (zip_close(closing) != 0)
        return fail(QStringLiteral("zip"));
    archive.archive = nullptr;

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(memory.source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(memory.source) != 0) {
        if (error)
            *error = QStringLiteral("zip: cannot read the archive back");
        return {};
    }
    QByteArray out(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(memory.source, out.data(), stat.size);
    zip_source_close(memory.source);
    if (read != zip_int64_t(stat.size)) {
        if (error)
            *error = QStringLiteral("zip: short read");
        return {};
    }
    return out;
}

QByteArray DocxWriter::toZip(QString *error) const
{
    QList<std::pair<QString, QByteArray>> parts;
    for (const QString &name : partNames())
        parts.append({name, part(name)});
    return zipParts(parts, m_created, error);
}

bool DocxWriter::write(const QString &path, Failure *failure, QString *detail) const
{
    const auto fail = [&](Failure why, const QString &text) {
        if (failure)
            *failure = why;
        if (detail)
            *detail = text;
        return false;
    };
    if (failure)
        *failure = Failure::None;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(Failure::Folder, folder);
    if (target.exists())
        return fail(Failure::Exists, path);

    QString zipError;
    const QByteArray bytes = toZip(&zipError);
    if (bytes.isEmpty())
        return fail(Failure::Archive, zipError);

    // Never under its real name until all of it is written; an existing file is never replaced.
    SafeFileWriter file(path, SafeFileWriter::Target::New);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(failureOf(file.problem()), file.errorString());
    return true;
}
