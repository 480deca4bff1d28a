#pragma once

#include "data/utf8span.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

// How much room a text takes on one line: characters of ordinary width, wide (CJK)
// characters and line breaks. Counts stop at their largest value.
struct TextExtent
{
    int narrow = 0;
    int wide = 0;
    int breaks = 0;

    static quint32 of(QStringView text);
    static quint32 ofUtf8(const char *bytes, qsizetype size);
    // Packed: 14 bits narrow, 12 bits wide, 5 bits breaks.
    static constexpr TextExtent unpack(quint32 packed)
    {
        return {int(packed & 0x3FFFu), int(packed >> 14 & 0xFFFu), int(packed >> 26 & 0x1Fu)};
    }
};

// Cell store of FlexGrid. Grid row 0 is the header row and grid column 0 the
// fixed column; the model's own rows and columns are the scrollable cells
// (model row r is grid row r + 1, model column c is grid column c + 1).
//
// Texts live in one flat row-major vector, each cell carries a style number
// (0 = no attributes; the grid owns the style table) and, once asked for, the
// packed extent of its text, and each row a height in twips. While deferred, changes are silent
// and publish() tells the views once.
class FlexGridModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlexGridModel)

public:
    static constexpr int kDefaultRowHeight = 300; // twips

    explicit FlexGridModel(QObject *parent = nullptr);

    int gridRows() const { return m_rows; }
    int gridCols() const { return m_cols; }
    void setGridRows(int rows);
    void setGridCols(int cols);

    bool contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    const QString &text(int row, int col) const;
    void setText(int row, int col, QString text);

    // Fills `spans.size()` cells of one column from `firstRow` on with texts kept as read and
    // converted on first use, so a listing of tens of thousands of rows converts only what
    // is shown, sorted on or asked for.
    void setColumnUtf8(int col, int firstRow, QByteArray block, const std::vector<Utf8Span> &spans);
    // The same for `cols` adjacent columns from `firstCol` on: spans run row after row, `cols`
    // to a row, so a listing read row by row lands in one block.
    void setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block, const std::vector<Utf8Span> &spans);
    // How wide the block's columns are shown, for estimating lines while the texts are stored.
    struct LineGauge
    {
        std::vector<int> widths; // pixels per block column; 0: not shown
        int narrow = 1;
        int wide = 1;
    };
    // The same, with `lines` receiving per row of the block what estimateLines would raise
    // 1 to over the block's columns, in the pass that stores the texts.
    void setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block, const std::vector<Utf8Span> &spans,
                      const LineGauge &gauge, std::vector<int> *lines);
    // Cells whose text waits for conversion.
    qsizetype pendingCount() const { return m_pendingCount; }
    // The packed TextExtent of a data cell's text, counted when first asked for and kept
    // with the text; 0 for the fixed row and column.
    quint32 textExtent(int row, int col) const
    {
        // The fixed row and column never wrap: their extent is not needed.
        if (row < 1 || col < 1 || !contains(row, col))
            return 0;
        const quint32 known = m_extents[at(row, col)];
        return known ? known : countExtent(at(row, col));
    }
    // Raises lines[k] to about how many lines the text of row firstRow + k in column `col`
    // takes at `width` pixels, a character of ordinary width taking `narrow` pixels and a
    // wide one `wide`. A text too short to wrap is not counted; one not converted yet is
    // judged from its bytes, three to a wide character.
    void estimateLines(int col, int width, int narrow, int wide, int firstRow, std::vector<int> &lines) const;
    int cellStyle(int row, int col) const;
    void setCellStyle(int row, int col, int style);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);

    // A number kept with each row (the record it shows); 0 until set. It moves with its
    // row on sorting and removal.
    qint64 rowData(int row) const;
    void setRowData(int row, qint64 data);

    // Gives rows first .. last the cell styles and height of row `source`.
    void copyRowLook(int source, int first, int last);

    void removeGridRow(int row);
    // Stable ascending sort of rows 1 .. rows - 1 on one column; numbers first.
    void sortRows(int col);

    // Style numbers in use, as a flag per number below styleCount.
    std::vector<bool> usedStyles(int styleCount) const;
    void remapStyles(const std::vector<int> &map);

    bool isDeferred() const { return m_deferred; }
    void setDeferred(bool deferred);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A single row changed height outside a deferred stretch.
    void rowHeightChanged(int row);

private:
    std::size_t at(int row, int col) const { return std::size_t(row) * std::size_t(m_cols) + std::size_t(col); }
    void convert(std::size_t cell) const;
    quint32 countExtent(std::size_t cell) const;
    void convertColumn(int col) const;
    void dropPending(std::size_t first, std::size_t last);
    void publish();
    void cellChanged(int row, int col);

    int m_rows = 1;
    int m_cols = 1;
    // What the views were last told; differs from m_rows/m_cols only while deferred.
    int m_shownRows = 1;
    int m_shownCols = 1;
    // A cell waiting for conversion has its bytes in m_utf8; m_pending is empty while none waits.
    struct Pending
    {
        qint32 offset = -1;
        qint32 size = 0;
    };
    mutable std::vector<QString> m_texts;
    mutable std::vector<Pending> m_pending;
    mutable qsizetype m_pendingCount = 0;
    QByteArray m_utf8;
    std::vector<int> m_styles;
    mutable std::vector<quint32> m_extents; // 0: not counted yet
    std::vector<int> m_heights;
    std::vector<qint64> m_rowData;
    bool m_deferred = false;
    bool m_layoutDirty = false;
    bool m_contentDirty = false;
};
