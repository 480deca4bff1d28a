/*
 * Keeps a grid's cell texts, styles, row heights and per-row numbers in flat row-major vectors,
 * with grid row 0 and column 0 exposed to Qt views as headers and the rest as model cells. Texts
 * handed over as UTF-8 blocks are only recorded as offsets into m_utf8 and become QStrings when
 * text(), sorting or a column change first needs them, so m_pending, m_pendingCount and m_texts
 * must change together. Text extents are counted lazily and cached per cell with a marker bit.
 * While deferred, every mutator only sets m_layoutDirty or m_contentDirty, and publish() sends one
 * reset or change signal when deferral ends.
 */
#include "core/flexgridmodel.h"

#include <QLocale>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A static empty string, because text() returns a reference and needs something that outlives the
// call for cells outside the grid.
const QString kEmpty;

// Returns true and stores the value only for a finite number in C-locale notation, for example "
// -3.5 " gives -3.5; leaves *value untouched otherwise.
bool readsAsNumber(const QString &text, double *value)
{
    // Most cells are words: a number starts with a digit, a sign or a point after any spaces.
    const auto first = std::find_if_not(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSpace(); });
    if (first == text.cend())
        return false;
    const char16_t lead = first->unicode();
    if (!((lead >= u'0' && lead <= u'9') || lead == u'+' || lead == u'-' || lead == u'.'))
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(trimmed, &ok);
    // "inf" and "nan" are words here, not numbers.
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

// A packed extent: 14 bits narrow, 12 bits wide, 5 bits breaks, and the top bit set, so
// that an empty text's extent is not taken for one not counted yet.
constexpr quint32 kNarrowMax = (1u << 14) - 1;
constexpr quint32 kWideMax = (1u << 12) - 1;
constexpr quint32 kBreaksMax = (1u << 5) - 1;
constexpr quint32 kCounted = 1u << 31;

// Each count is clamped to its field before shifting, so an overflowing count cannot spill into
// the next field. For example "ab\n" gives narrow 2, since the line break is below 0x20 and not
// counted as narrow, wide 0 and breaks 1.
quint32 pack(quint32 narrow, quint32 wide, quint32 breaks)
{
    return kCounted | std::min(narrow, kNarrowMax) | std::min(wide, kWideMax) << 14 |
           std::min(breaks, kBreaksMax) << 26;
}

// East Asian wide and full-width characters: about twice the width of a Latin letter.
inline bool isWide(char32_t c)
{
    return c >= 0x1100 &&
           ((c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
            (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x10000);
}

} // namespace

// Walks UTF-16 code units. The common Latin and CJK ranges are tested before the general isWide
// range check, and a surrogate pair counts once, as wide.
quint32 TextExtent::of(QStringView text)
{
    quint32 narrow = 0;
    quint32 wide = 0;
    quint32 breaks = 0;
    for (const char16_t *p = text.utf16(), *end = p + text.size(); p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            narrow += c >= 0x20;
            breaks += c == u'\n';
        } else if (c >= 0x3040 && c < 0xA000) {
            ++wide; // kana and the unified ideographs, most of a Chinese text
        } else if (c < 0x1100) {
            ++narrow;
        } else if (QChar::isLowSurrogate(c)) {
            continue; // the pair counted at its first half
        } else if (QChar::isHighSurrogate(c) || isWide(c)) {
            ++wide;
        } else {
            ++narrow;
        }
    }
    return pack(narrow, wide, breaks);
}

// Classifies by UTF-8 lead byte and skips the whole sequence: one byte below 0x80, two for 0xC0 to
// 0xDF, three for 0xE0 to 0xEF and four from 0xF0. Lead bytes 0xE3 to 0xE9 are counted wide
// without decoding the code point.
quint32 TextExtent::ofUtf8(const char *bytes, qsizetype size)
{
    quint32 narrow = 0;
    quint32 wide = 0;
    quint32 breaks = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    const uchar *end = p + size;
    while (p < end) {
        const uchar b = *p;
        if (b < 0x80) {
            narrow += b >= 0x20;
            breaks += b == '\n';
            ++p;
        } else if (b >= 0xE3 && b <= 0xE9) {
            ++wide; // U+3000 to U+9FFF: Chinese punctuation, kana and ideographs
            p += 3;
        } else if (b < 0xC0) {
            ++p; // a stray continuation byte
        } else if (b < 0xE0) {
            ++narrow;
            p += 2;
        } else if (b < 0xF0) {
            // Decodes the three-byte code point only when all three bytes are inside the span;
            // otherwise 0 is used, which isWide treats as narrow.
            const char32_t c = end - p >= 3 ? char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F) : 0;
            isWide(c) ? ++wide : ++narrow;
            p += 3;
        } else {
            ++wide;
            p += 4;
        }
    }
    return pack(narrow, wide, breaks);
}

// Starts as a single corner cell, grid row 0 and column 0, so every per-cell and per-row vector
// matches the one-by-one default size.
FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_texts(1)
    , m_styles(1, 0)
    , m_extents(1, 0)
    , m_heights(1, kDefaultRowHeight)
    , m_rowData(1, 0)
{
}

// Grid rows below 1 are raised to 1 so the header row always exists. Model row r is grid row r +
// 1, so growing from 5 to 8 grid rows inserts model rows 4 to 6.
void FlexGridModel::setGridRows(int rows)
{
    rows = std::max(rows, 1);
    if (rows == m_rows)
        return;
    const int oldRows = m_rows;
    const bool tell = !m_deferred;
    if (tell) {
        if (rows > oldRows)
            beginInsertRows(QModelIndex(), oldRows - 1, rows - 2);
        else
            beginRemoveRows(QModelIndex(), rows - 1, oldRows - 2);
    }
    m_rows = rows;
    // The layout is row-major, so changing the row count only appends or trims cells at the end,
    // and kept cells keep their indexes and pending entries.
    const std::size_t cells = std::size_t(rows) * std::size_t(m_cols);
    if (!m_pending.empty()) {
        // Trimmed cells that still wait for conversion are uncounted first, so m_pendingCount
        // stays equal to the number of live pending entries.
        if (cells < m_pending.size())
            dropPending(cells, m_pending.size());
        m_pending.resize(cells);
        // Once nothing waits, the pending table and the byte block are freed, which restores the
        // rule that m_pending is empty while no cell waits.
        if (m_pendingCount == 0) {
            m_pending = {};
            m_utf8 = {};
        }
    }
    m_texts.resize(cells);
    m_styles.resize(m_texts.size(), 0);
    m_extents.resize(m_texts.size(), 0);
    m_heights.resize(std::size_t(rows), kDefaultRowHeight);
    m_rowData.resize(std::size_t(rows), 0);
    if (tell) {
        // m_shownRows only follows m_rows when views are told; while deferred, rowCount keeps
        // reporting the old size until publish().
        m_shownRows = rows;
        if (rows > oldRows)
            endInsertRows();
        else
            endRemoveRows();
    } else {
        m_layoutDirty = true;
    }
}

// A new column count changes the row stride and with it every cell index, so cell data is copied
// into freshly laid-out vectors.
void FlexGridModel::setGridCols(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    if (!m_deferred)
        beginResetModel();
    // Pending entries are tied to old cell indexes, so every waiting text is converted under the
    // old stride before the table is discarded.
    for (int c = 0; c < m_cols && !m_pending.empty(); ++c)
        convertColumn(c);
    m_pending = {};
    m_pendingCount = 0;
    m_utf8 = {};
    std::vector<QString> texts(std::size_t(m_rows) * std::size_t(cols));
    std::vector<int> styles(texts.size(), 0);
    std::vector<quint32> extents(texts.size(), 0);
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r) {
        // Only the first min(old, new) columns survive. Going from 3 columns to 2, cell (r, 1)
        // moves from index r*3+1 to r*2+1.
        for (int c = 0; c < keep; ++c) {
            const std::size_t to = std::size_t(r) * std::size_t(cols) + std::size_t(c);
            texts[to] = std::move(m_texts[at(r, c)]);
            styles[to] = m_styles[at(r, c)];
            extents[to] = m_extents[at(r, c)];
        }
    }
    m_texts = std::move(texts);
    m_styles = std::move(styles);
    m_extents = std::move(extents);
    m_cols = cols;
    if (!m_deferred) {
        m_shownRows = m_rows;
        m_shownCols = m_cols;
        endResetModel();
    } else {
        m_layoutDirty = true;
    }
}

// Converts a waiting cell on first read, which is why conversion works on mutable members from a
// const method. The returned reference stays valid only until that cell or the grid shape changes.
const QString &FlexGridModel::text(int row, int col) const
{
    if (!contains(row, col))
        return kEmpty;
    const std::size_t cell = at(row, col);
    if (!m_pending.empty())
        convert(cell);
    return m_texts[cell];
}

void FlexGridModel::setText(int row, int col, QString text)
{
    if (!contains(row, col))
        return;
    const std::size_t cell = at(row, col);
    // Drops any pending bytes for this cell so a later conversion cannot overwrite the new text.
    if (!m_pending.empty())
        dropPending(cell, cell + 1);
    // Zero marks the extent as not counted, so textExtent() recounts it for the new text.
    m_extents[cell] = 0;
    m_texts[cell] = std::move(text);
    cellChanged(row, col);
}

void FlexGridModel::setColumnUtf8(int col, int firstRow, QByteArray block, const std::vector<Utf8Span> &spans)
{
    setCellsUtf8(firstRow, col, 1, std::move(block), spans);
}

void FlexGridModel::setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block,
                                 const std::vector<Utf8Span> &spans)
{
    setCellsUtf8(firstRow, firstCol, cols, std::move(block), spans, LineGauge(), nullptr);
}

void FlexGridModel::setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block,
                                 const std::vector<Utf8Span> &spans, const LineGauge &gauge, std::vector<int> *lines)
{
    if (lines)
        lines->clear();
    // The whole request is ignored unless the target rectangle fits the grid and the span count is
    // a whole number of rows; for example, 12 spans with cols 3 fill 4 rows.
    if (cols < 1 || firstCol < 0 || firstCol + cols > m_cols || firstRow < 0 || spans.empty() ||
        spans.size() % std::size_t(cols) != 0)
        return;
    const int count = int(spans.size() / std::size_t(cols));
    if (firstRow + count > m_rows)
        return;
    qint32 base = 0;
    // With nothing waiting, the old block is no longer referenced and is replaced. Otherwise the
    // new bytes are appended and offsets are shifted by base.
    if (m_pendingCount == 0) {
        m_utf8 = std::move(block);
    } else {
        base = qint32(m_utf8.size());
        m_utf8.append(block);
    }
    if (m_pending.empty())
        m_pending.resize(m_texts.size());
    // The limits estimateLines judges bytes by, per block column.
    const bool gauging = lines && gauge.widths.size() == std::size_t(cols);
    std::vector<qsizetype> oneLineBytes;
    if (gauging) {
        lines->assign(std::size_t(count), 1);
        for (const int width : gauge.widths)
            oneLineBytes.push_back(width > 0 ? width / std::max({gauge.narrow, (gauge.wide + 2) / 3, 1})
                                             : std::numeric_limits<qsizetype>::max());
    }
    const char *bytes = m_utf8.constData() + base;
    const Utf8Span *span = spans.data();
    for (int k = 0; k < count; ++k) {
        for (int c = 0; c < cols; ++c, ++span) {
            if (gauging && span->size > oneLineBytes[std::size_t(c)]) {
                const int width = gauge.widths[std::size_t(c)];
                const bool broken = std::memchr(bytes + span->offset, '\n', std::size_t(span->size));
                // Estimates as if every three bytes were one wide character. For example, 60 bytes
                // at wide 14 need 280 pixels, which is (280 + 99) / 100 = 3 lines at width 100.
                const int byWidth = int((qint64(span->size) * gauge.wide / 3 + width - 1) / width);
                int &n = (*lines)[std::size_t(k)];
                n = std::max({n, broken ? 2 : 1, byWidth});
            }
            const std::size_t cell = at(firstRow + k, firstCol + c);
            Pending &p = m_pending[cell];
            m_texts[cell] = QString();
            // A cell that already waited is uncounted before its entry is replaced, so rewriting a
            // cell keeps m_pendingCount exact.
            if (p.offset >= 0)
                --m_pendingCount;
            p = {};
            m_extents[cell] = 0;
            // An empty text needs no conversion.
            if (span->size > 0) {
                p = Pending{base + span->offset, span->size};
                ++m_pendingCount;
            }
        }
    }
    const int lastCol = firstCol + cols - 1;
    if (m_deferred) {
        m_contentDirty = true;
    } else if (firstCol > 0 && firstRow > 0) {
        Q_EMIT dataChanged(index(firstRow - 1, firstCol - 1), index(firstRow + count - 2, lastCol - 1));
    } else {
        beginResetModel();
        endResetModel();
    }
}

// Turns one waiting cell into its QString and clears its entry. The bytes stay in m_utf8 until a
// later block replaces it once nothing waits.
void FlexGridModel::convert(std::size_t cell) const
{
    Pending &p = m_pending[cell];
    if (p.offset < 0)
        return;
    m_texts[cell] = QString::fromUtf8(QByteArrayView(m_utf8.constData() + p.offset, p.size));
    p = {};
    --m_pendingCount;
}

void FlexGridModel::convertColumn(int col) const
{
    if (m_pending.empty())
        return;
    for (int r = 0; r < m_rows; ++r)
        convert(at(r, col));
}

// Clears waiting entries in cells first up to, but not including, last, decrementing the count for
// each one actually pending.
void FlexGridModel::dropPending(std::size_t first, std::size_t last)
{
    for (std::size_t cell = first; cell < last; ++cell) {
        if (m_pending[cell].offset >= 0) {
            m_pending[cell] = {};
            --m_pendingCount;
        }
    }
}

void FlexGridModel::estimateLines(int col, int width, int narrow, int wide, int firstRow, std::vector<int> &lines) const
{
    // Excludes the fixed column and the header row, and a non-positive width, leaving lines
    // untouched.
    if (col < 1 || col >= m_cols || width <= 0 || firstRow < 1)
        return;
    const auto linesOf = [width](qint64 pixels) { return int((pixels + width - 1) / width); };
    // Texts up to these lengths fit on one line whatever their characters.
    const qsizetype oneLineChars = width / std::max({narrow, wide, 1});
    const qsizetype oneLineBytes = width / std::max({narrow, (wide + 2) / 3, 1});
    const bool pending = !m_pending.empty();
    // Only rows that both exist and have a slot in lines are visited.
    const int last = std::min(m_rows - 1, firstRow + int(lines.size()) - 1);
    for (int row = firstRow; row <= last; ++row) {
        const std::size_t cell = at(row, col);
        int &count = lines[std::size_t(row - firstRow)];
        if (pending && m_pending[cell].offset >= 0) {
            const Pending &p = m_pending[cell];
            if (p.size <= oneLineBytes)
                continue;
            const bool broken = std::memchr(m_utf8.constData() + p.offset, '\n', std::size_t(p.size));
            // Gives at least 2 lines for a text containing a line break, and otherwise the width
            // estimate at three bytes per wide character.
            count = std::max({count, broken ? 2 : 1, linesOf(qint64(p.size) * wide / 3)});
        } else if (m_texts[cell].size() > oneLineChars) {
            const TextExtent extent = TextExtent::unpack(textExtent(row, col));
            // Uses break count plus one and pixel width separately, taking the larger. For
            // example, 20 narrow characters at 7 pixels give 140 pixels, which is 2 lines at width
            // 100.
            count = std::max(
                {count, extent.breaks + 1, linesOf(qint64(extent.narrow) * narrow + qint64(extent.wide) * wide)});
        }
    }
}

quint32 FlexGridModel::countExtent(std::size_t cell) const
{
    // A text not converted yet is counted in its UTF-8 bytes.
    const Pending *p = m_pending.empty() || m_pending[cell].offset < 0 ? nullptr : &m_pending[cell];
    // Caches the result. pack always sets the top bit, so even an empty text's extent is nonzero
    // and is not counted again.
    return m_extents[cell] =
               p ? TextExtent::ofUtf8(m_utf8.constData() + p->offset, p->size) : TextExtent::of(m_texts[cell]);
}

int FlexGridModel::cellStyle(int row, int col) const
{
    return contains(row, col) ? m_styles[at(row, col)] : 0;
}

void FlexGridModel::setCellStyle(int row, int col, int style)
{
    // Unchanged styles return early and emit nothing.
    if (!contains(row, col) || m_styles[at(row, col)] == style)
        return;
    m_styles[at(row, col)] = style;
    cellChanged(row, col);
}

int FlexGridModel::rowHeight(int row) const
{
    // Rows outside the grid report height 0.
    return row >= 0 && row < m_rows ? m_heights[std::size_t(row)] : 0;
}

void FlexGridModel::setRowHeight(int row, int twips)
{
    // Negative heights and unchanged heights are ignored. Outside deferral, the dedicated
    // rowHeightChanged signal is used instead of a model reset.
    if (row < 0 || row >= m_rows || twips < 0 || m_heights[std::size_t(row)] == twips)
        return;
    m_heights[std::size_t(row)] = twips;
    if (m_deferred)
        m_layoutDirty = true;
    else
        Q_EMIT rowHeightChanged(row);
}

qint64 FlexGridModel::rowData(int row) const
{
    return row >= 0 && row < m_rows ? m_rowData[std::size_t(row)] : 0;
}

// Row data is not shown, so setting it emits no signal.
void FlexGridModel::setRowData(int row, qint64 data)
{
    if (row >= 0 && row < m_rows)
        m_rowData[std::size_t(row)] = data;
}

// The target range is clamped to the grid, and the source row is skipped when it lies inside it.
// Texts and row data are left alone.
void FlexGridModel::copyRowLook(int source, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    if (source < 0 || source >= m_rows || first > last)
        return;
    for (int row = first; row <= last; ++row) {
        if (row == source)
            continue;
        // Styles are contiguous per row in the row-major layout, so one copy_n of m_cols values
        // copies a whole row.
        std::copy_n(m_styles.begin() + std::ptrdiff_t(at(source, 0)), m_cols,
                    m_styles.begin() + std::ptrdiff_t(at(row, 0)));
        m_heights[std::size_t(row)] = m_heights[std::size_t(source)];
    }
    if (m_deferred) {
        m_layoutDirty = true;
        return;
    }
    // Styles may change across many rows, so views get a full reset rather than per-cell signals.
    beginResetModel();
    endResetModel();
}

void FlexGridModel::removeGridRow(int row)
{
    // The header row, grid row 0, cannot be removed; grid row r is model row r - 1.
    if (row < 1 || row >= m_rows)
        return;
    const bool tell = !m_deferred;
    if (tell)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    const auto first = std::ptrdiff_t(at(row, 0));
    if (!m_pending.empty()) {
        // Waiting entries are uncounted before they are erased, so the pending table stays aligned
        // with m_texts and the count stays exact.
        dropPending(std::size_t(first), std::size_t(first + m_cols));
        m_pending.erase(m_pending.begin() + first, m_pending.begin() + first + m_cols);
    }
    m_texts.erase(m_texts.begin() + first, m_texts.begin() + first + m_cols);
    m_styles.erase(m_styles.begin() + first, m_styles.begin() + first + m_cols);
    m_extents.erase(m_extents.begin() + first, m_extents.begin() + first + m_cols);
    m_heights.erase(m_heights.begin() + row);
    m_rowData.erase(m_rowData.begin() + row);
    --m_rows;
    if (tell) {
        m_shownRows = m_rows;
        endRemoveRows();
    } else {
        m_layoutDirty = true;
    }
}

void FlexGridModel::sortRows(int col)
{
    // Needs at least two data rows. Only grid rows 1 and up are sorted; the header row stays
    // first.
    if (col < 0 || col >= m_cols || m_rows < 3)
        return;

    // What decides most comparisons sits in the entry itself: a number's value, or a text's
    // first four case-folded code units; the texts themselves are read only on a tie. Plain
    // ASCII texts, most of a listing, fold by lowering A-Z and need no folded copy.
    struct Entry
    {
        double value;
        quint64 prefix;
        int index;
        bool number;
    };
    struct Text
    {
        QString folded; // made only for a text beyond plain ASCII
        const QString *text;
        // What the order compares after lowering A-Z: a folded text has no A-Z left.
        QStringView key() const { return folded.isNull() ? QStringView(*text) : QStringView(folded); }
    };
    const auto lower = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const auto prefixOf = [&lower](QStringView s) {
        quint64 prefix = 0;
        for (qsizetype k = 0; k < 4; ++k)
            prefix = (prefix << 16) | (k < s.size() ? lower(s[k].unicode()) : 0u);
        return prefix;
    };
    // Every text in the sort column must be a QString before entries point at it.
    convertColumn(col);
    const int count = m_rows - 1;
    std::vector<Text> texts(static_cast<std::size_t>(count), Text{QString(), nullptr});
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString &cell = m_texts[at(i + 1, col)];
        Entry &entry = entries[std::size_t(i)];
        entry = Entry{0.0, 0, i, false};
        entry.number = readsAsNumber(cell, &entry.value);
        Text &text = texts[std::size_t(i)];
        text.text = &cell;
        if (entry.number)
            continue;
        bool ascii = true;
        for (qsizetype k = 0; k < cell.size() && ascii; ++k)
            ascii = cell.at(k).unicode() < 0x80;
        // Only non-ASCII texts get a case-folded copy; ASCII texts are lowered on the fly by
        // lower().
        if (!ascii)
            text.folded = cell.toCaseFolded();
        entry.prefix = prefixOf(text.key());
    }
    const auto foldedCompare = [&lower](QStringView a, QStringView b) {
        const qsizetype n = qMin(a.size(), b.size());
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t p = lower(a[k].unicode());
            const char16_t q = lower(b[k].unicode());
            if (p != q)
                return p < q ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    };
    // Numbers sort before texts and by value. Texts compare by prefix, then by the full lowered
    // key, then case-sensitively, so "Apple" sorts before "apple". The stable sort keeps the
    // original order of identical texts.
    std::stable_sort(entries.begin(), entries.end(), [&texts, &foldedCompare](const Entry &a, const Entry &b) {
        if (a.number != b.number)
            return a.number;
        if (a.number)
            return a.value < b.value;
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const Text &x = texts[std::size_t(a.index)];
        const Text &y = texts[std::size_t(b.index)];
        const int folded = foldedCompare(x.key(), y.key());
        if (folded != 0)
            return folded < 0;
        return x.text->compare(*y.text) < 0;
    });
    // order[i] is the original data-row index of the row that ends up at data position i.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = entries[std::size_t(i)].index;

    bool moved = false;
    for (int i = 0; i < int(order.size()) && !moved; ++i)
        moved = order[std::size_t(i)] != i;
    // An already sorted column returns without a reset.
    if (!moved)
        return;

    const bool tell = !m_deferred;
    if (tell)
        beginResetModel();
    // Text::text points into m_texts, whose strings are about to be moved.
    texts.clear(); // holds pointers into the texts that move now
    // Rows move along the cycles of the order, in place: no second copy of the grid.
    std::vector<QString> heldTexts(static_cast<std::size_t>(m_cols));
    std::vector<int> heldStyles(static_cast<std::size_t>(m_cols));
    std::vector<quint32> heldExtents(static_cast<std::size_t>(m_cols));
    std::vector<Pending> heldPending(static_cast<std::size_t>(m_cols));
    std::vector<bool> placed(order.size(), false);
    const bool pending = !m_pending.empty();
    const auto moveRow = [this, pending](int to, int from) {
        for (int c = 0; c < m_cols; ++c) {
            m_texts[at(to, c)] = std::move(m_texts[at(from, c)]);
            m_styles[at(to, c)] = m_styles[at(from, c)];
            m_extents[at(to, c)] = m_extents[at(from, c)];
            // Pending entries move with their rows, so unconverted texts in other columns follow
            // their rows and the count does not change.
            if (pending)
                m_pending[at(to, c)] = m_pending[at(from, c)];
        }
        m_heights[std::size_t(to)] = m_heights[std::size_t(from)];
        m_rowData[std::size_t(to)] = m_rowData[std::size_t(from)];
    };
    // Each cycle holds its first row aside, pulls each row from order[to] into to, and drops the
    // held row into the last slot. For order [2, 0, 1]: 2 goes to 0, then 1 goes to 2, and the
    // held 0 goes to 1.
    for (int start = 0; start < int(order.size()); ++start) {
        if (placed[std::size_t(start)] || order[std::size_t(start)] == start)
            continue;
        const int startRow = start + 1;
        for (int c = 0; c < m_cols; ++c) {
            heldTexts[std::size_t(c)] = std::move(m_texts[at(startRow, c)]);
            heldStyles[std::size_t(c)] = m_styles[at(startRow, c)];
            heldExtents[std::size_t(c)] = m_extents[at(startRow, c)];
            if (pending)
                heldPending[std::size_t(c)] = m_pending[at(startRow, c)];
        }
        const int heldHeight = m_heights[std::size_t(startRow)];
        const qint64 heldData = m_rowData[std::size_t(startRow)];
        int to = start;
        for (;;) {
            placed[std::size_t(to)] = true;
            const int from = order[std::size_t(to)];
            if (from == start) {
                const int row = to + 1;
                for (int c = 0; c < m_cols; ++c) {
                    m_texts[at(row, c)] = std::move(heldTexts[std::size_t(c)]);
                    m_styles[at(row, c)] = heldStyles[std::size_t(c)];
                    m_extents[at(row, c)] = heldExtents[std::size_t(c)];
                    if (pending)
                        m_pending[at(row, c)] = heldPending[std::size_t(c)];
                }
                m_heights[std::size_t(row)] = heldHeight;
                m_rowData[std::size_t(row)] = heldData;
                break;
            }
            moveRow(to + 1, from + 1);
            to = from;
        }
    }
    if (tell)
        endResetModel();
    else
        m_layoutDirty = true;
}

std::vector<bool> FlexGridModel::usedStyles(int styleCount) const
{
    // The vector is at least one long and style 0 is always marked, so an empty style table still
    // reports the default style. Out-of-range styles are ignored.
    std::vector<bool> used(std::size_t(std::max(styleCount, 1)), false);
    used[0] = true;
    for (const int style : m_styles) {
        if (style >= 0 && style < styleCount)
            used[std::size_t(style)] = true;
    }
    return used;
}

void FlexGridModel::remapStyles(const std::vector<int> &map)
{
    // Styles without an entry in map are left unchanged. No signal is emitted.
    for (int &style : m_styles) {
        if (style >= 0 && std::size_t(style) < map.size())
            style = map[std::size_t(style)];
    }
}

void FlexGridModel::setDeferred(bool deferred)
{
    if (deferred == m_deferred)
        return;
    m_deferred = deferred;
    // Leaving deferral sends the stored changes to views at once.
    if (!deferred)
        publish();
}

void FlexGridModel::publish()
{
    // A shape change or any layout change is sent as a reset, which also brings the shown counts
    // up to date. Otherwise only content changed, and all data cells and both header ranges are
    // reported.
    if (m_layoutDirty || m_shownRows != m_rows || m_shownCols != m_cols) {
        beginResetModel();
        m_shownRows = m_rows;
        m_shownCols = m_cols;
        endResetModel();
    } else if (m_contentDirty) {
        if (m_rows > 1 && m_cols > 1)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 2, m_cols - 2));
        if (m_cols > 1)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_cols - 2);
        if (m_rows > 1)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rows - 2);
    }
    m_layoutDirty = false;
    m_contentDirty = false;
}

// Maps a grid cell to a model signal. The corner, grid row 0 and column 0, belongs to neither
// header and emits nothing.
void FlexGridModel::cellChanged(int row, int col)
{
    if (m_deferred) {
        m_contentDirty = true;
        return;
    }
    if (row > 0 && col > 0) {
        const QModelIndex cell = index(row - 1, col - 1);
        Q_EMIT dataChanged(cell, cell);
    } else if (row == 0 && col > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0 && row > 0) {
        Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
    }
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    // Reports shown counts minus the header row, so views see a consistent size while deferred.
    return parent.isValid() ? 0 : m_shownRows - 1;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownCols - 1;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Shifts model coordinates by one to skip the header row and the fixed column; only
    // DisplayRole has data.
    return text(index.row() + 1, index.column() + 1);
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The grid sizes its headers and their sections itself: a header asking for its size hint
    // (the first and last hundred sections after every reset) measures no texts.
    if (role == Qt::SizeHintRole)
        return QSize(0, 0);
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal header sections are row 0 texts and vertical ones are column 0 texts, both
    // shifted by one.
    return orientation == Qt::Horizontal ? text(0, section + 1) : text(section + 1, 0);
}
