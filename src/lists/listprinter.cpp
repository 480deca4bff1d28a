/*
 * Lays out and paints word lists and dictation sheets onto a paged device. Sheet builds one Part
 * for the sheet, plus a second Part printed as a word list for a dictation with answers. Each Part
 * measures every word's row height from its cell texts and splits the rows into pages that end
 * above the footer. paint() walks the Parts in order and draws each page's header, column titles,
 * rows and a page number counted across all Parts; the ListPrinter functions set an A4 layout,
 * count pages or render.
 */
#include "lists/listprinter.h"

#include "data/vocabularycsv.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {

enum class Role { Number, Word, Ipa, Meaning, Blank };

struct Column
{
    QString title;
    // In each column set of columnsOf() the shares add up to 1, e.g. 0.08 + 0.28 + 0.24 + 0.40.
    double share; // of the line width
    Role role;
};

// The fonts of the sheet; the families after the first are what other systems have.
QFont sheetFont(Role role, double points, bool bold = false)
{
    QFont font;
    switch (role) {
    case Role::Ipa:
        // Unicode IPA: a face with the IPA block, so the symbols print and can be copied.
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Lucida Sans Unicode"),
                          QStringLiteral("Arial Unicode MS"), QStringLiteral("WenQuanYi Micro Hei")});
        break;
    case Role::Word:
    case Role::Number:
        font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Times New Roman"),
                          QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun")});
        break;
    // Meaning and Blank cells use Chinese faces first; Blank cells never carry text.
    default:
        font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")});
        break;
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont headingFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("SimHei")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Body text size in points; Word cells use it in bold.
constexpr double kBodyPoints = 11;

// Lays the text out in lines of the given width from (0, 0); returns its height. Lines
// break between words, and inside a word only when the word alone is wider than a line.
double layOut(QTextLayout &layout, double width, Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Every line gets the full width; layOutCell passes at least 1 so the width is never zero
        // or negative.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A word cell's indent is drawn as room before the text, so a word that wraps keeps it.
struct IndentedText
{
    QString indent;
    QString text;
};

IndentedText splitIndent(const QString &cell)
{
    // Only leading ASCII spaces count as indent, e.g. "  cat" splits into "  " and "cat".
    qsizetype n = 0;
    while (n < cell.size() && cell.at(n) == QLatin1Char(' '))
        ++n;
    return {cell.left(n), cell.mid(n)};
}

QList<Column> columnsOf(ListSheet::Kind kind, ListSheet::Blank blank)
{
    // A list shows all four fields. A word dictation shows the meaning and leaves the word to
    // write, and a meaning dictation shows word and IPA and leaves the meaning to write.
    if (kind == ListSheet::Kind::List)
        return {{QStringLiteral("序号"), 0.08, Role::Number},
                {QStringLiteral("单词"), 0.28, Role::Word},
                {QStringLiteral("音标"), 0.24, Role::Ipa},
                {QStringLiteral("意思"), 0.40, Role::Meaning}};
    if (blank == ListSheet::Blank::Word)
        return {{QStringLiteral("序号"), 0.08, Role::Number},
                {QStringLiteral("意思"), 0.47, Role::Meaning},
                {QStringLiteral("单词"), 0.45, Role::Blank}};
    return {{QStringLiteral("序号"), 0.08, Role::Number},
            {QStringLiteral("单词"), 0.28, Role::Word},
            {QStringLiteral("音标"), 0.22, Role::Ipa},
            {QStringLiteral("意思"), 0.42, Role::Blank}};
}

QString textOf(const PrintedWord &w, Role role, int number, bool gridWords)
{
    switch (role) {
    case Role::Number:
        return QString::number(number);
    case Role::Word:
        // In gridWords mode the grid's cell text, with its indent and mark, is used when present;
        // otherwise the bare word is used.
        return gridWords && !w.cell.isEmpty() ? w.cell : w.word;
    case Role::Ipa:
        return w.ipa;
    case Role::Meaning:
        return w.meaning;
    case Role::Blank:
        break;
    }
    // Blank cells return "", so makePart skips them when measuring rows.
    return QString();
}

// One run of pages: the sheet itself, or its answers.
struct Part
{
    QString title;
    bool dictation = false;
    bool gridWords = false; // words with the grid's indent and mark
    QList<Column> columns;
    QList<QList<int>> pages; // word indices per page
    QList<double> heights;   // per word
};

class Sheet final
{
public:
    Sheet(const ListSheet &sheet, QPagedPaintDevice *device)
        : m_sheet(sheet)
        , m_device(device)
        , m_dpi(device->logicalDpiY())
    {
        // Both sizes are in device units; mm() converts millimetres using the vertical DPI for
        // both axes.
        m_width = device->width();
        m_height = device->height();
        m_parts.append(makePart(ListPrinter::title(sheet), sheet.kind, sheet.blank));
        // The answers reuse the blank choice but use the list kind, so they show word, IPA and
        // meaning under the title plus " · 答案".
        if (sheet.kind == ListSheet::Kind::Dictation && sheet.answers)
            m_parts.append(
                makePart(ListPrinter::title(sheet) + QStringLiteral(" · 答案"), ListSheet::Kind::List, sheet.blank));
    }

    int pages() const
    {
        int n = 0;
        for (const Part &p : m_parts)
            n += int(p.pages.size());
        return n;
    }

    bool paint()
    {
        QPainter painter;
        if (!painter.begin(m_device))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        int number = 0;
        // The total spans both parts, so a sheet with two dictation pages and two answer pages
        // prints "第 3 页 / 共 4 页" on its third page.
        const int total = pages();
        for (const Part &part : m_parts) {
            for (int p = 0; p < part.pages.size(); ++p) {
                // A new page is started only between pages, since the device is already on the
                // first one.
                if (number > 0)
                    m_device->newPage();
                ++number;
                paintPage(painter, part, p, number, total);
            }
        }
        // render() reports the page count only when both begin() and end() succeed.
        return painter.end();
    }

private:
    // Millimetres to device units, e.g. at 1200 dpi 1.6 mm is about 75.6 units.
    double mm(double v) const { return v * m_dpi / 25.4; }

    // This must match how far paintPage advances: the title, 1.5 mm, the subtitle, 1.5 mm, the
    // rule and another 1.5 mm. The name line adds 1.5 mm, one subtitle height and 2.5 mm. If the
    // two drift apart, rows can overrun the footer.
    double headerHeight(bool first, bool dictation) const
    {
        const QFontMetricsF title(headingFont(16, true), m_device);
        const QFontMetricsF sub(headingFont(10.5, false), m_device);
        double h = title.height() + mm(1.5) + sub.height() + mm(3);
        if (first && dictation)
            h += sub.height() + mm(4);
        return h;
    }
    double columnHeaderHeight() const { return QFontMetricsF(headingFont(10, true), m_device).height() + mm(3); }
    double footerHeight() const { return QFontMetricsF(headingFont(9, false), m_device).height() + mm(4); }

    // Lays out the text of one cell, its indent aside, in the cell's width; returns its
    // height, and in *offset where the text starts.
    double layOutCell(QTextLayout &layout, const QString &text, Role role, double width, double *offset) const
    {
        const QFont font = sheetFont(role, kBodyPoints, role == Role::Word);
        const IndentedText parts = splitIndent(text);
        *offset = parts.indent.isEmpty() ? 0 : QFontMetricsF(font, m_device).horizontalAdvance(parts.indent);
        layout.setText(parts.text);
        // Ties the font's size to the device's resolution, so the measured heights match what is
        // painted.
        layout.setFont(QFont(font, m_device)); // sized for the device's resolution
        return layOut(layout, qMax(1.0, width - *offset), role == Role::Number ? Qt::AlignHCenter : Qt::AlignLeft);
    }

    Part makePart(const QString &title, ListSheet::Kind kind, ListSheet::Blank blank)
    {
        Part part;
        part.title = title;
        part.dictation = kind == ListSheet::Kind::Dictation;
        part.gridWords = m_sheet.kind == ListSheet::Kind::List;
        part.columns = columnsOf(kind, blank);
        const double pad = mm(1.6);
        // Dictation rows are at least 11 mm tall to leave room for writing; list rows are at least
        // 7 mm.
        const double minHeight = part.dictation ? mm(11) : mm(7);
        for (int i = 0; i < m_sheet.words.size(); ++i) {
            double h = minHeight;
            for (const Column &c : std::as_const(part.columns)) {
                // Numbers follow the word's position in the whole sheet, so they keep running
                // across pages.
                const QString text = textOf(m_sheet.words.at(i), c.role, i + 1, part.gridWords);
                if (text.isEmpty())
                    continue;
                QTextLayout layout(QString(), QFont(), m_device);
                double offset = 0;
                // A row takes its tallest cell plus padding above and below, never less than the
                // minimum, e.g. three 5 mm lines give 15 + 3.2 = 18.2 mm.
                h = qMax(h, layOutCell(layout, text, c.role, c.share * m_width - 2 * pad, &offset) + 2 * pad);
            }
            part.heights.append(h);
        }
        // Rows fill a page down to the footer; a row is never split.
        QList<int> page;
        double y = headerHeight(true, part.dictation) + columnHeaderHeight();
        const double bottom = m_height - footerHeight();
        for (int i = 0; i < part.heights.size(); ++i) {
            // A row that does not fit starts a new page, but only when the current page already
            // holds a row, so a row taller than a page still sits alone on one page.
            if (!page.isEmpty() && y + part.heights.at(i) > bottom) {
                part.pages.append(page);
                page.clear();
                // Later pages have no name line, so their header is shorter.
                y = headerHeight(false, part.dictation) + columnHeaderHeight();
            }
            page.append(i);
            y += part.heights.at(i);
        }
        part.pages.append(page); // an empty list still prints its header
        return part;
    }

    void paintPage(QPainter &painter, const Part &part, int index, int number, int total)
    {
        const QColor ink(34, 34, 34);
        const QColor rule(150, 150, 150);
        const QColor shade(242, 242, 242);
        const double pad = mm(1.6);
        // Only a part's first page carries the name line.
        const bool first = index == 0;

        // Header: title, then grade and unit.
        double y = 0;
        painter.setPen(ink);
        painter.setFont(headingFont(16, true));
        const double titleHeight = QFontMetricsF(painter.font(), m_device).height();
        painter.drawText(QRectF(0, y, m_width, titleHeight), Qt::AlignHCenter | Qt::AlignTop, part.title);
        y += titleHeight + mm(1.5);
        painter.setFont(headingFont(10.5, false));
        const double subHeight = QFontMetricsF(painter.font(), m_device).height();
        painter.drawText(QRectF(0, y, m_width, subHeight), Qt::AlignHCenter | Qt::AlignTop,
                         ListPrinter::subtitle(m_sheet));
        y += subHeight + mm(1.5);
        // The answers part is not a dictation, so it never gets the name line.
        if (first && part.dictation) {
            y += mm(1.5);
            painter.drawText(QRectF(0, y, m_width, subHeight), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("姓名：________________    班级：____________    得分：________"));
            y += subHeight + mm(2.5);
        }
        painter.setPen(QPen(ink, mm(0.35)));
        painter.drawLine(QPointF(0, y), QPointF(m_width, y));
        y += mm(1.5);

        // Column titles.
        const double headHeight = columnHeaderHeight();
        painter.fillRect(QRectF(0, y, m_width, headHeight), shade);
        painter.setFont(headingFont(10, true));
        painter.setPen(ink);
        double x = 0;
        for (const Column &c : part.columns) {
            const double w = c.share * m_width;
            const Qt::Alignment align = c.role == Role::Number ? Qt::AlignHCenter : Qt::AlignLeft;
            painter.drawText(QRectF(x + pad, y, w - 2 * pad, headHeight), align | Qt::AlignVCenter, c.title);
            x += w;
        }
        y += headHeight;

        // Rows.
        for (const int i : part.pages.at(index)) {
            const double h = part.heights.at(i);
            x = 0;
            for (const Column &c : part.columns) {
                const double w = c.share * m_width;
                const QRectF cell(x + pad, y + pad, w - 2 * pad, h - 2 * pad);
                if (c.role == Role::Blank) {
                    painter.setPen(QPen(rule, mm(0.25)));
                    painter.drawLine(QPointF(cell.left(), y + h - mm(2)), QPointF(cell.right(), y + h - mm(2)));
                } else {
                    painter.setPen(c.role == Role::Number ? QColor(110, 110, 110) : ink);
                    QTextLayout layout(QString(), QFont(), m_device);
                    double offset = 0;
                    // The width here equals the one used in makePart, share × width − 2 × pad, so
                    // the text wraps exactly as it was measured.
                    layOutCell(layout, textOf(m_sheet.words.at(i), c.role, i + 1, part.gridWords), c.role, cell.width(),
                               &offset);
                    layout.draw(&painter, cell.topLeft() + QPointF(offset, 0));
                }
                x += w;
            }
            y += h;
            // List rows are parted by light rules; dictation rows are not, since their writing
            // lines already part them.
            if (!part.dictation) {
                painter.setPen(QPen(QColor(215, 215, 215), mm(0.2)));
                painter.drawLine(QPointF(0, y), QPointF(m_width, y));
            }
        }

        // Footer.
        painter.setFont(headingFont(9, false));
        painter.setPen(QColor(90, 90, 90));
        const double footHeight = QFontMetricsF(painter.font(), m_device).height();
        // Drawn at the page's bottom edge, inside the height footerHeight() reserved, which
        // includes 4 mm extra.
        painter.drawText(QRectF(0, m_height - footHeight, m_width, footHeight), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页 / 共 %2 页").arg(number).arg(total));
    }

    // A reference to the caller's sheet: a Sheet must not outlive the ListSheet it was built from,
    // and in ListPrinter it lives only for one call.
    const ListSheet &m_sheet;
    QPagedPaintDevice *m_device;
    double m_dpi;
    double m_width = 0;
    double m_height = 0;
    QList<Part> m_parts;
};

void prepare(QPagedPaintDevice *device)
{
    // A4 portrait with 15 mm margins on every side.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
}

} // namespace

// Word and meaning are trimmed, the IPA comes from the stored sound, and the grid cell is built
// for the given list kind.
QList<PrintedWord> ListSheet::wordsOf(const std::vector<VocabularyRow> &rows, VocabularyRules::ListKind kind)
{
    QList<PrintedWord> words;
    words.reserve(qsizetype(rows.size()));
    for (const VocabularyRow &row : rows) {
        const QString word = VocabularyRules::trimSpaces(row.word);
        // The cell is built from a copy that holds the trimmed word, so it matches the word
        // printed in the other columns.
        VocabularyEntry shown = row;
        shown.word = word;
        words.append({word, VocabularyCsv::ipaOf(row.sound), VocabularyRules::trimSpaces(row.meaning),
                      VocabularyRules::wordCell(shown, kind)});
    }
    return words;
}

QString ListPrinter::title(const ListSheet &sheet)
{
    if (sheet.kind == ListSheet::Kind::List)
        return QStringLiteral("词汇表");
    return sheet.blank == ListSheet::Blank::Word ? QStringLiteral("单词默写") : QStringLiteral("词义默写");
}

QString ListPrinter::subtitle(const ListSheet &sheet)
{
    QStringList parts;
    if (!sheet.grade.isEmpty())
        parts.append(sheet.grade);
    if (!sheet.scope.isEmpty())
        parts.append(sheet.scope);
    parts.append(QStringLiteral("共 %1 词").arg(sheet.words.size()));
    return parts.join(QStringLiteral("　"));
}

int ListPrinter::pageCount(const ListSheet &sheet, QPagedPaintDevice *device)
{
    // Sets the device to A4 before measuring, so the device's page layout changes as a side
    // effect.
    prepare(device);
    return Sheet(sheet, device).pages();
}

void ListPrinter::setA4(QPagedPaintDevice *device)
{
    prepare(device);
}

int ListPrinter::render(const ListSheet &sheet, QPagedPaintDevice *device, bool a4)
{
    // Without a4 the device's current page layout is used as it stands.
    if (a4)
        prepare(device);
    // The sheet is laid out afresh here, so the count matches the pages painted on this device.
    Sheet layout(sheet, device);
    return layout.paint() ? layout.pages() : 0;
}
