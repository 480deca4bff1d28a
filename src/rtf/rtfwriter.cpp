#include "rtf/rtfwriter.h"

#include "rtf/rtfcodepages.h"
#include "rtf/rtfreader.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kChineseCharset = 134;
constexpr int kSymbolCharset = 2;
constexpr int kDefaultCellWidth = RtfDocument::TableCell::kDefaultWidth;
// The largest edge writeRowDefinition produces when it pads a row with default-width cells.
constexpr int kMaxCellEdge = RtfDocument::TableCell::kMaxLength;

// How a run's characters beyond the RTF syntax are written.
enum class Encoding : quint8 {
    Ascii,   // ASCII as is, the rest as \uN?
    Gbk,     // also GBK pairs for what GBK holds
    Unicode, // everything as \uN?: a symbol font's bytes would read as its symbols
};

// Every charset other than the Chinese and symbol ones, including 0, writes as Ascii.
Encoding encodingOf(int charset)
{
    if (charset == kChineseCharset)
        return Encoding::Gbk;
    return charset == kSymbolCharset ? Encoding::Unicode : Encoding::Ascii;
}

// A font table entry; runs with an equal family and charset share one \fN index.
struct FontKey
{
    QString family;
    int charset;

    friend bool operator==(const FontKey &, const FontKey &) = default;
    friend size_t qHash(const FontKey &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.family, key.charset);
    }
};

// What the written control words have set so far.
struct Written
{
    // -1 matches no real index or size, so the first run always writes \f and \fs.
    int font = -1;
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // 0 is the automatic colour, so runs with default colours write no \cf or \highlight.
    int color = 0;
    int highlight = 0;
    RtfCharFormat::Script script = RtfCharFormat::Script::Normal;
};

// RTF sizes are in half-points: 10.5 points give 21. Zero, negative, infinite and NaN sizes become
// 24, which is 12 points; all other sizes are clamped to 1 through 3276 half-points.
int halfPointsOf(double points)
{
    if (!std::isfinite(points) || points <= 0)
        return 24;
    return int(std::lround(std::clamp(points * 2, 1.0, 3276.0)));
}

class Writer final
{
public:
    explicit Writer(const RtfDocument &document)
        : m_document(document)
    {
    }

    QByteArray write()
    {
        // The tables must be complete before anything is written, since they come ahead of all
        // text.
        collectTables();
        m_out.reserve(estimatedSize());
        // \deff0 makes the first collected font the default font.
        m_out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            const FontKey &font = m_fonts.at(i);
            m_out += "{\\f";
            appendNumber(i);
            m_out += "\\fnil\\fcharset";
            appendNumber(font.charset);
            m_out += ' ';
            // Names are never in a symbol font's own encoding. A ";" would end
            // the name, so it goes as its byte.
            const Encoding encoding = font.charset == kChineseCharset ? Encoding::Gbk : Encoding::Ascii;
            const QStringView name(font.family);
            qsizetype from = 0;
            // Example: the name "A;B" writes A, then \'3b, then B, and then the closing ";".
            for (qsizetype semicolon; (semicolon = name.indexOf(QLatin1Char(';'), from)) >= 0; from = semicolon + 1) {
                appendText(name.sliced(from, semicolon - from), encoding);
                appendHexByte(';');
            }
            appendText(name.sliced(from), encoding);
            m_out += ";}";
        }
        m_out += "}\r\n";
        if (!m_colors.isEmpty()) {
            // The leading ";" is the empty entry 0, so the first collected colour is index 1,
            // matching colorIndex's numbering.
            m_out += "{\\colortbl ;";
            for (const QRgb rgb : std::as_const(m_colors)) {
                m_out += "\\red";
                appendNumber(qRed(rgb));
                m_out += "\\green";
                appendNumber(qGreen(rgb));
                m_out += "\\blue";
                appendNumber(qBlue(rgb));
                m_out += ';';
            }
            m_out += "}\r\n";
        }
        m_out += "\\viewkind4\\uc1\\pard\\lang2052";
        const QList<RtfDocument::Paragraph> &paragraphs = m_document.paragraphs;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const RtfDocument::Paragraph &paragraph = paragraphs.at(i);
            const RtfDocument::TableCell &cell = paragraph.cell;
            const auto sameRow = [&cell](const RtfDocument::Paragraph &other) {
                return other.cell.inTable() && other.cell.table == cell.table && other.cell.row == cell.row;
            };
            // A row definition goes before the first paragraph of each row, including a row of a
            // new table that directly follows another.
            if (cell.inTable() && (i == 0 || !sameRow(paragraphs.at(i - 1))))
                writeRowDefinition(paragraphs, i);
            writeParagraphFormat(paragraph.format, cell.inTable());
            for (const RtfDocument::Run &run : paragraph) {
                if (run.text.isEmpty())
                    continue;
                writeFormat(run.format);
                if (!run.picture.isNull())
                    writePicture(run.picture);
                else
                    appendText(run.text, encodingOf(m_fonts.at(fontIndex(run.format)).charset));
            }
            if (!cell.inTable()) {
                m_out += "\\par\r\n";
                continue;
            }
            // Inside a table, another paragraph of the same cell ends with \par and the end of a
            // cell with \cell; the last cell of a row is followed by \row as well.
            const bool rowEnds = i + 1 == paragraphs.size() || !sameRow(paragraphs.at(i + 1));
            if (!rowEnds && paragraphs.at(i + 1).cell.column == cell.column)
                m_out += "\\par\r\n";
            else
                m_out += "\\cell ";
            if (rowEnds)
                m_out += "\\row\r\n";
        }
        m_out += "}\r\n";
        return m_out;
    }

private:
    // Cleans the family as the reader would, so a written name reads back unchanged. An empty name
    // takes the default family, and a negative charset is derived from the family.
    FontKey fontKey(const RtfCharFormat &format) const
    {
        QString family = RtfReader::fontName(format.family);
        if (family.isEmpty())
            family = RtfWriter::defaultFamily();
        return FontKey{family, format.charset >= 0 ? format.charset : RtfWriter::charsetForFamily(family)};
    }

    qsizetype fontIndex(const RtfCharFormat &format)
    {
        // Runs mostly repeat the font of the run before.
        if (m_lastFontFormat && m_lastFontFormat->family == format.family &&
            m_lastFontFormat->charset == format.charset)
            return m_lastFontIndex;
        const qsizetype index = addFont(fontKey(format));
        m_lastFontFormat = &format;
        m_lastFontIndex = index;
        return index;
    }

    // Indices follow first appearance; a repeated key returns its earlier index.
    qsizetype addFont(const FontKey &key)
    {
        const auto known = m_fontIndex.constFind(key);
        if (known != m_fontIndex.cend())
            return *known;
        m_fonts.append(key);
        m_fontIndex.insert(key, m_fonts.size() - 1);
        return m_fonts.size() - 1;
    }

    int colorIndex(const QColor &color)
    {
        if (!color.isValid())
            return 0;
        // Alpha is dropped, so colours that differ only in transparency share one entry.
        const QRgb rgb = qRgb(color.red(), color.green(), color.blue());
        const auto known = m_colorIndex.constFind(rgb);
        if (known != m_colorIndex.cend())
            return *known;
        m_colors.append(rgb);
        // Numbering from 1 leaves 0 for the automatic colour.
        const int index = int(m_colors.size());
        m_colorIndex.insert(rgb, index);
        return index;
    }

    void collectTables()
    {
        for (const RtfDocument::Paragraph &paragraph : m_document.paragraphs) {
            for (const RtfDocument::Run &run : paragraph) {
                if (run.text.isEmpty())
                    continue;
                fontIndex(run.format);
                colorIndex(run.format.color);
                colorIndex(run.format.highlight);
            }
        }
        // An empty document still gets one font, so the table is never empty and \deff0 names a
        // real entry.
        if (m_fonts.isEmpty())
            addFont(fontKey(RtfCharFormat()));
    }

    qsizetype estimatedSize() const
    {
        // A rough reservation: some overhead per paragraph and run, up to four bytes per
        // character, and two hex digits per picture byte.
        qsizetype size = 256 + m_fonts.size() * 64 + m_colors.size() * 32;
        for (const RtfDocument::Paragraph &paragraph : m_document.paragraphs) {
            size += 8;
            for (const RtfDocument::Run &run : paragraph)
                size += 24 + run.text.size() * 4 + run.picture.data.size() * 2 + run.picture.data.size() / 64;
        }
        return size;
    }

    void writeFormat(const RtfCharFormat &format)
    {
        // Each attribute is written only when it differs from what m_written records. \par and
        // \pard leave character formatting alone, so the record stays true from one paragraph to
        // the next.
        const qsizetype before = m_out.size();
        const int font = int(fontIndex(format));
        if (font != m_written.font) {
            m_out += "\\f";
            appendNumber(font);
            m_written.font = font;
        }
        const int halfPoints = halfPointsOf(format.pointSize);
        if (halfPoints != m_written.halfPoints) {
            m_out += "\\fs";
            appendNumber(halfPoints);
            m_written.halfPoints = halfPoints;
        }
        if (format.bold != m_written.bold) {
            m_out += format.bold ? "\\b" : "\\b0";
            m_written.bold = format.bold;
        }
        if (format.italic != m_written.italic) {
            m_out += format.italic ? "\\i" : "\\i0";
            m_written.italic = format.italic;
        }
        if (format.underline != m_written.underline) {
            m_out += format.underline ? "\\ul" : "\\ulnone";
            m_written.underline = format.underline;
        }
        if (format.strikeOut != m_written.strikeOut) {
            m_out += format.strikeOut ? "\\strike" : "\\strike0";
            m_written.strikeOut = format.strikeOut;
        }
        const int color = colorIndex(format.color);
        if (color != m_written.color) {
            m_out += "\\cf";
            appendNumber(color);
            m_written.color = color;
        }
        const int highlight = colorIndex(format.highlight);
        if (highlight != m_written.highlight) {
            m_out += "\\highlight";
            appendNumber(highlight);
            m_written.highlight = highlight;
        }
        if (format.script != m_written.script) {
            m_out += format.script == RtfCharFormat::Script::Super ? "\\super"
                     : format.script == RtfCharFormat::Script::Sub ? "\\sub"
                                                                    : "\\nosupersub";
            m_written.script = format.script;
        }
        // The space ends the last control word so that the text after it is not read as part of
        // the word; a reader consumes it.
        if (m_out.size() != before)
            m_out += ' ';
    }

    // A picture as a group of its own: its format, sizes, then its bytes in lines of hex digits.
    void writePicture(const RtfDocument::Picture &picture)
    {
        m_out += "{\\pict";
        // The type is written as a control word of its own directly after \pict.
        if (!picture.type.isEmpty()) {
            m_out += '\\';
            m_out += picture.type;
        }
        const std::pair<const char *, int> sizes[] = {{"\\picw", picture.width},
                                                      {"\\pich", picture.height},
                                                      {"\\picwgoal", picture.widthGoal},
                                                      {"\\pichgoal", picture.heightGoal}};
        // Zero sizes are left out, and scales of 100, the default, are left out too.
        for (const auto &[word, value] : sizes) {
            if (value != 0) {
                m_out += word;
                appendNumber(value);
            }
        }
        if (picture.scaleX != 100) {
            m_out += "\\picscalex";
            appendNumber(picture.scaleX);
        }
        if (picture.scaleY != 100) {
            m_out += "\\picscaley";
            appendNumber(picture.scaleY);
        }
        static constexpr char kHex[] = "0123456789abcdef";
        const QByteArray &data = picture.data;
        // Every 64 bytes, which is 128 hex digits, start a new line, and the first line break
        // comes right after the control words.
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (i % 64 == 0)
                m_out += "\r\n";
            const uchar byte = uchar(data.at(i));
            m_out += kHex[byte >> 4];
            m_out += kHex[byte & 0x0F];
        }
        m_out += '}';
    }

    // A table row: its cell edges as the document gave them, else cells of a standard width.
    void writeRowDefinition(const QList<RtfDocument::Paragraph> &paragraphs, qsizetype first)
    {
        const RtfDocument::TableCell &cell = paragraphs.at(first).cell;
        QList<int> edges = cell.edges;
        int cells = 0;
        // The cell count is the highest column number in the row plus one, so a row whose
        // paragraphs skip a column still defines that column.
        for (qsizetype i = first; i < paragraphs.size() && paragraphs.at(i).cell.inTable() &&
                                  paragraphs.at(i).cell.table == cell.table && paragraphs.at(i).cell.row == cell.row;
             ++i)
            cells = std::max(cells, paragraphs.at(i).cell.column + 1);
        // Edges as a reader bounds them, so that what is written reads back the same.
        for (int right = edges.isEmpty() ? 0 : edges.last(); edges.size() < cells;)
            edges << (right = std::min(right + kDefaultCellWidth, kMaxCellEdge));
        m_out += "\\trowd";
        for (const int edge : std::as_const(edges)) {
            m_out += "\\cellx";
            appendNumber(edge);
        }
        m_out += "\r\n";
    }

    // A paragraph's placement, written where it differs from the paragraph before.
    void writeParagraphFormat(const RtfDocument::ParagraphFormat &format, bool inTable)
    {
        // The paragraph format and the in-table state must both match to skip. Because the initial
        // record is the default format outside a table, a plain first paragraph relies on the
        // header's \pard.
        if (format == m_writtenParagraph && inTable == m_writtenInTable)
            return;
        using Alignment = RtfDocument::ParagraphFormat::Alignment;
        // \pard resets every paragraph property, so each non-default property is written again
        // every time.
        m_out += "\\pard";
        if (inTable)
            m_out += "\\intbl";
        switch (format.alignment) {
        case Alignment::Left:
            break;
        case Alignment::Centre:
            m_out += "\\qc";
            break;
        case Alignment::Right:
            m_out += "\\qr";
            break;
        case Alignment::Justify:
            m_out += "\\qj";
            break;
        }
        const std::pair<const char *, int> lengths[] = {{"\\li", format.leftIndent},
                                                        {"\\ri", format.rightIndent},
                                                        {"\\fi", format.firstLineIndent},
                                                        {"\\sb", format.spaceBefore},
                                                        {"\\sa", format.spaceAfter}};
        for (const auto &[word, value] : lengths) {
            if (value != 0) {
                m_out += word;
                appendNumber(value);
            }
        }
        // Ends the last control word before the text that follows.
        m_out += ' ';
        m_writtenParagraph = format;
        m_writtenInTable = inTable;
    }

    void appendNumber(qint64 number)
    {
        // 24 characters hold any qint64, which needs at most 20 including the sign.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        m_out.append(buffer, result.ptr - buffer);
    }

    void appendHexByte(int byte)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        m_out += "\\'";
        m_out += kDigits[(byte >> 4) & 0xF];
        m_out += kDigits[byte & 0xF];
    }

    void appendText(QStringView text, Encoding encoding)
    {
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if ((c == u'\\' || c == u'{' || c == u'}') && encoding != Encoding::Unicode) {
                m_out += '\\';
                m_out += char(c);
                continue;
            }
            switch (c) {
            case u'\t':
                m_out += "\\tab ";
                continue;
            case u'\n':
            // U+2029 is the paragraph separator, U+2028 the line separator and 0xA0 the no-break
            // space.
            case 0x2029:
                m_out += "\\par\r\n";
                continue;
            case 0x2028:
                m_out += "\\line ";
                continue;
            case 0xA0:
                m_out += "\\~";
                continue;
            default:
                break;
            }
            // All other control characters and DEL are dropped.
            if (c < 0x20 || c == 0x7F)
                continue; // no text a reader could show
            if (c < 0x80 && encoding != Encoding::Unicode) {
                m_out += char(c);
                continue;
            }
            if (encoding == Encoding::Gbk) {
                if (const quint16 code = RtfCodePages::gbkCode(c)) {
                    appendHexByte(code >> 8);
                    appendHexByte(code & 0xFF);
                    continue;
                }
            }
            // \uN takes a signed 16-bit number; "?" is the fallback that \uc1 skips.
            m_out += "\\u";
            appendNumber(qint16(c));
            m_out += '?';
        }
    }

    const RtfDocument &m_document;
    QByteArray m_out;
    QList<FontKey> m_fonts;
    QHash<FontKey, qsizetype> m_fontIndex;
    // Colour table entries from 1; 0 is the automatic colour.
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    // Points into one of m_document's runs; only its family and charset are compared.
    const RtfCharFormat *m_lastFontFormat = nullptr;
    qsizetype m_lastFontIndex = 0;
    Written m_written;
    RtfDocument::ParagraphFormat m_writtenParagraph;
    bool m_writtenInTable = false;
};

} // namespace

QString RtfWriter::defaultFamily()
{
    return QStringLiteral("宋体");
}

int RtfWriter::charsetForFamily(const QString &family)
{
    // A name containing any non-ASCII character is taken as a Chinese name.
    if (std::any_of(family.cbegin(), family.cend(), [](QChar ch) { return ch.unicode() >= 0x80; }))
        return kChineseCharset;
    static const QStringList chinese = {
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("SimHei"),
        QStringLiteral("SimKai"),
        QStringLiteral("KaiTi"),
        QStringLiteral("KaiTi_GB2312"),
        QStringLiteral("FangSong"),
        QStringLiteral("FangSong_GB2312"),
        QStringLiteral("LiSu"),
        QStringLiteral("YouYuan"),
        QStringLiteral("STSong"),
        QStringLiteral("STKaiti"),
        QStringLiteral("STFangsong"),
        QStringLiteral("STHeiti"),
        QStringLiteral("STXihei"),
        QStringLiteral("DengXian"),
        QStringLiteral("Microsoft YaHei"),
        QStringLiteral("Microsoft YaHei UI"),
        QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UKai CN"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("Source Han Serif SC"),
    };
    // Whole names are matched without regard to case; any other ASCII name gets charset 0.
    return chinese.contains(family, Qt::CaseInsensitive) ? kChineseCharset : 0;
}

QByteArray RtfWriter::write(const RtfDocument &document)
{
    return Writer(document).write();
}

QString RtfWriter::writeText(const RtfDocument &document)
{
    // Each byte becomes one character of the same code, so the text holds exactly the same RTF as
    // the bytes.
    return QString::fromLatin1(write(document));
}
