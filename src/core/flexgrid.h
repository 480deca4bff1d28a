#pragma once

#include "core/flexgridmodel.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <vector>

class QAbstractButton;

// A grid of text cells with one fixed header row (row 0) and one fixed first
// column (column 0), addressed by grid row and column. Geometry arguments are
// in twips. Row 0 is the horizontal header and column 0 the vertical header,
// so both stay in place while the cells scroll.
//
// The "current cell" (Row, Col) is what the cell attribute setters act on; the
// rows from Row to RowSel are the selection, drawn highlighted. Redraw(false)
// silences the grid for bulk fills; Redraw(true) shows the result in one go.
//
// A row's height is the least it is shown at: a row whose texts wrap to more
// lines grows to show them whole. Its height is estimated from the texts'
// extents when the row is laid out and measured exactly once it is shown.
class FlexGrid final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlexGrid)

public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const { return 1; }
    int FixedCols() const { return 1; }

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, QString text);
    // Fills one column of many rows with UTF-8 texts converted only when first shown or read.
    void setColumnUtf8(int col, int firstRow, QByteArray block, const std::vector<Utf8Span> &spans);
    // The same for `cols` adjacent columns, the spans row after row (cols to a row).
    void setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block, const std::vector<Utf8Span> &spans);

    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);

    int RowHeight(int row) const;
    // Takes twips (QTableView's pixel setter is deliberately hidden).
    void setRowHeight(int row, int twips);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The column takes the room the other columns leave in the grid. A grid narrower than the
    // columns' own widths narrows each column wider than leastTwips, in proportion to its width
    // above that, down to it. -1 ends the stretch. ColWidth keeps what was set.
    void setStretchColumn(int col, int leastTwips);
    // A column's width as shown, in pixels.
    int shownColWidth(int col) const;

    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    // Attributes of the current cell (Row, Col).
    Qt::Alignment CellAlignment() const;
    void setCellAlignment(Qt::Alignment alignment);
    QPixmap CellPicture() const;
    void setCellPicture(const QPixmap &picture);
    QString CellFontName() const;
    void setCellFontName(const QString &family);

    // Ascending on column Col() over rows 1 .. Rows() - 1; rows keep their attributes.
    void Sort();

    int TopRow() const;
    bool setTopRow(int row);

    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);

    void RemoveItem(int row);
    // Rows first .. last take the cell attributes and height of row `source`: for
    // listings whose rows all look alike.
    void copyRowLook(int source, int first, int last);

    // A number kept with each row, moving with it on Sort and RemoveItem.
    qint64 RowData(int row) const;
    void setRowData(int row, qint64 data);

    FlexGridModel *gridModel() const { return m_model; }

    // The text of a row number, made once and shared: numbering a listing of tens of
    // thousands of rows then allocates nothing.
    static QString rowNumber(int number);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, QPoint pos);
    void MouseMove(Qt::MouseButtons buttons, QPoint pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct CellStyle
    {
        QPixmap picture;
        QString fontName;
        Qt::Alignment alignment; // empty: the column's alignment
    };
    struct StyleKey
    {
        qint64 picture;
        QString fontName;
        int alignment;
        bool operator==(const StyleKey &other) const = default;
        friend size_t qHash(const StyleKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.picture, key.fontName, key.alignment);
        }
    };
    struct Hit
    {
        int row = -1;
        int col = -1;
    };

    const CellStyle &styleOf(int row, int col) const;
    int styleId(const CellStyle &style);
    void setCurrentStyle(const CellStyle &style);
    void compactStyles();

    Qt::Alignment effectiveAlignment(int row, int col) const;
    void paintCell(QPainter &painter, const QRect &rect, int row, int col) const;
    void paintHorizontalHeader(QPaintEvent *event);
    void paintVerticalHeader(QPaintEvent *event);

    void applyGeometry();
    void applyColumns();
    void applyDataColumns();
    std::vector<int> shownWidths() const;
    void applyRowHeights(int firstRow, int lastRow);
    // A shown column and the width its texts wrap at, in pixels.
    struct TextColumn
    {
        int col;
        int width;
        bool operator==(const TextColumn &other) const = default;
    };
    // Lines estimated while a fill of every data cell was stored, and what they hold for:
    // the layout that follows takes them instead of going over the rows again.
    struct FillLines
    {
        std::vector<TextColumn> columns;
        int narrow = 0;
        int wide = 0;
        int rows = 0;
        int cols = 0;
        qsizetype pending = 0;
        std::vector<int> lines; // per data row; empty: none
    };
    bool takeFillLines(std::vector<int> &lines);
    std::vector<TextColumn> textColumns() const;
    int heightForLines(int row, int lines) const;
    int measuredRowHeight(int row, const std::vector<TextColumn> &columns) const;
    void measureFont();
    void widthsChanged();
    bool prepareFitting();
    int fitRow(int section, const std::vector<TextColumn> &columns, bool *resized);
    void fitShownRows();
    void applyHeaderRow();
    void onRowHeightChanged(int row);
    void updateCell(int row, int col);
    void updateRows();

    Hit hitTest(QObject *source, QPoint pos) const;
    void handlePress(QObject *source, QMouseEvent *event);
    void handleMove(QObject *source, QMouseEvent *event);
    void handleRelease(QObject *source, QMouseEvent *event);
    void handleDoubleClick(QObject *source, QMouseEvent *event);
    int rowForDrag(QObject *source, QPoint pos) const;
    QPoint toGrid(QObject *source, QPoint pos) const;
    void ensureRowVisible(int row);
    void scrollToTop(int row);
    void clampCurrent();

    FlexGridModel *m_model = nullptr;
    QPointer<QAbstractButton> m_corner;
    std::vector<int> m_colWidths;               // twips per grid column
    std::vector<Qt::Alignment> m_colAlignments; // per grid column; empty = left-centre
    std::vector<CellStyle> m_styles;            // style 0: no attributes
    QHash<StyleKey, int> m_styleIds;

    // The grid font's measures for estimating a row's height, in pixels.
    int m_narrowWidth = 7;
    int m_wideWidth = 13;
    int m_lineSpacing = 16;
    // Per grid row: its height was measured exactly at the present widths.
    std::vector<char> m_fitted;
    FillLines m_fillLines;
    bool m_refitPending = false;
    bool m_fitting = false;
    int m_stretchCol = -1;
    int m_leastWidth = 0; // twips
    bool m_placingColumns = false;

    int m_row = 0;
    int m_col = 1;
    int m_rowSel = 0;
    bool m_redraw = true;
    int m_pendingTopRow = 0;

    bool m_selecting = false;
    bool m_pressOnDataRow = false;
    bool m_afterDoubleClick = false;
};
