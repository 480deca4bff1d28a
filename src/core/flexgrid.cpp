#include "core/flexgrid.h"

#include "core/flexgridmodel.h"
#include "core/twips.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kDefaultColWidth = 1000; // twips
// Style numbers are cheap, but a long session of skin changes leaves unused
// ones behind; past this many the table is compacted.
constexpr int kStyleCompactLimit = 4096;

const QColor kCellColour(0xff, 0xff, 0xff);
const QColor kOutsideColour(0xf7, 0xf8, 0xfa);
const QColor kGridLineColour(0xe2, 0xe6, 0xeb);
const QColor kFixedTopColour(0xf8, 0xf9, 0xfb);
const QColor kFixedBottomColour(0xe8, 0xec, 0xf1);
const QColor kFixedLineColour(0xc8, 0xcf, 0xd8);
const QColor kSelectionColour(0xd8, 0xe7, 0xf6);
const QColor kSelectionVeil(0xd8, 0xe7, 0xf6, 150); // over a cell picture
const QColor kTextColour(0x1f, 0x23, 0x28);
const QColor kSelectedTextColour(0x12, 0x24, 0x38);

constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// A cell's text keeps this much room from the cell's left and right, and top and bottom
// edges; a row grown for its text adds kGrownPadding around the text.
constexpr int kTextMarginX = 3;
constexpr int kTextMarginY = 1;
constexpr int kGrownPadding = 10;
// Deeper than any row: the height a text is measured in.
constexpr int kMeasureDepth = 1 << 20;

qint64 pictureKey(const QPixmap &picture)
{
    return picture.isNull() ? 0 : picture.cacheKey();
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new FlexGridModel(this))
    , m_colWidths(1, kDefaultColWidth)
    , m_colAlignments(1)
{
    m_styles.push_back(CellStyle{});
    m_styleIds.insert(StyleKey{0, QString(), 0}, 0);

    setModel(m_model);
    setFont(QFont(QStringLiteral("宋体"), 10));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(true);
    setTabKeyNavigation(false);
    // Whole rows scroll, so the top row is never cut in half.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setMouseTracking(true);

    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->viewport()->setMouseTracking(true);
        header->viewport()->installEventFilter(this);
    }
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(kDefaultColWidth));
    // Rows share one default section size; only rows of another height get their own.
    verticalHeader()->setDefaultSectionSize(twipsToPixels(FlexGridModel::kDefaultRowHeight));

    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner) {
        m_corner->setMouseTracking(true);
        m_corner->installEventFilter(this);
    }

    connect(m_model, &FlexGridModel::modelReset, this, &FlexGrid::applyGeometry);
    connect(m_model, &FlexGridModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { applyRowHeights(first + 1, last + 1); });
    connect(m_model, &FlexGridModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (std::size_t(last) + 2 <= m_fitted.size())
            m_fitted.erase(m_fitted.begin() + first + 1, m_fitted.begin() + last + 2);
    });
    // A changed text may need another height.
    connect(m_model, &FlexGridModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) { applyRowHeights(from.row() + 1, to.row() + 1); });
    connect(m_model, &FlexGridModel::rowHeightChanged, this, &FlexGrid::onRowHeightChanged);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::widthsChanged);

    measureFont();
    applyGeometry();
}

FlexGrid::~FlexGrid() = default;

// ---- Rows, columns and texts ----

int FlexGrid::Rows() const
{
    return m_model->gridRows();
}

void FlexGrid::setRows(int rows)
{
    const int oldRows = Rows();
    m_model->setGridRows(std::max(rows, 1));
    if (m_pendingTopRow >= Rows())
        m_pendingTopRow = 0;
    // The first data row becomes current when a grid of a header alone gets rows.
    if (oldRows == 1 && Rows() > 1 && m_row == 0) {
        m_row = 1;
        m_rowSel = 1;
    }
    clampCurrent();
}

int FlexGrid::Cols() const
{
    return m_model->gridCols();
}

void FlexGrid::setCols(int cols)
{
    cols = std::max(cols, 1);
    m_colWidths.resize(std::size_t(cols), kDefaultColWidth);
    m_colAlignments.resize(std::size_t(cols));
    m_model->setGridCols(cols);
    clampCurrent();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, QString text)
{
    if (row >= FixedRows() && col >= FixedCols())
        m_fillLines = {};
    m_model->setText(row, col, std::move(text));
    if (row == 0 && col == 0 && m_redraw && m_corner)
        m_corner->update();
}

void FlexGrid::setColumnUtf8(int col, int firstRow, QByteArray block, const std::vector<Utf8Span> &spans)
{
    m_fillLines = {};
    m_model->setColumnUtf8(col, firstRow, std::move(block), spans);
}

void FlexGrid::setCellsUtf8(int firstRow, int firstCol, int cols, QByteArray block, const std::vector<Utf8Span> &spans)
{
    m_fillLines = {};
    const bool everyCell = firstRow == FixedRows() && firstCol == FixedCols() && firstCol + cols == Cols() &&
                           spans.size() == std::size_t(Rows() - FixedRows()) * std::size_t(std::max(cols, 1));
    if (!everyCell || Rows() <= FixedRows()) {
        m_model->setCellsUtf8(firstRow, firstCol, cols, std::move(block), spans);
        return;
    }
    FillLines fill;
    fill.columns = textColumns();
    fill.narrow = m_narrowWidth;
    fill.wide = m_wideWidth;
    FlexGridModel::LineGauge gauge;
    gauge.widths.assign(std::size_t(cols), 0);
    for (const TextColumn &column : fill.columns)
        gauge.widths[std::size_t(column.col - firstCol)] = column.width;
    gauge.narrow = m_narrowWidth;
    gauge.wide = m_wideWidth;
    m_model->setCellsUtf8(firstRow, firstCol, cols, std::move(block), spans, gauge, &fill.lines);
    fill.rows = Rows();
    fill.cols = Cols();
    fill.pending = m_model->pendingCount();
    m_fillLines = std::move(fill);
}

bool FlexGrid::takeFillLines(std::vector<int> &lines)
{
    FillLines fill = std::move(m_fillLines);
    m_fillLines = {};
    // Only while nothing changed since the fill: no text set or converted, the same rows,
    // columns, widths and font.
    if (fill.lines.empty() || fill.rows != Rows() || fill.cols != Cols() || fill.pending != m_model->pendingCount() ||
        fill.narrow != m_narrowWidth || fill.wide != m_wideWidth || fill.columns != textColumns())
        return false;
    lines = std::move(fill.lines);
    return true;
}

void FlexGrid::RemoveItem(int row)
{
    if (row < FixedRows() || row >= Rows())
        return;
    m_model->removeGridRow(row);
    if (m_row > row)
        --m_row;
    if (m_rowSel > row)
        --m_rowSel;
    if (m_pendingTopRow >= Rows())
        m_pendingTopRow = 0;
    clampCurrent();
    updateRows();
}

QString FlexGrid::rowNumber(int number)
{
    static std::vector<QString> made;
    constexpr int kKept = 1 << 20;
    if (number < 0 || number >= kKept)
        return QString::number(number);
    while (int(made.size()) <= number)
        made.push_back(QString::number(made.size()));
    return made[std::size_t(number)];
}

void FlexGrid::copyRowLook(int source, int first, int last)
{
    m_model->copyRowLook(source, first, last);
}

qint64 FlexGrid::RowData(int row) const
{
    return m_model->rowData(row);
}

void FlexGrid::setRowData(int row, qint64 data)
{
    m_model->setRowData(row, data);
}

void FlexGrid::Sort()
{
    m_fillLines = {};
    m_model->sortRows(m_col);
    updateRows();
}

// ---- Current cell and selection ----

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        return;
    m_row = row;
    m_rowSel = row;
    updateRows();
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    m_col = col;
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        return;
    m_rowSel = row;
    updateRows();
}

void FlexGrid::clampCurrent()
{
    const int lastRow = Rows() - 1;
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, Cols() - 1);
}

// ---- Geometry ----

int FlexGrid::RowHeight(int row) const
{
    return m_model->rowHeight(row);
}

void FlexGrid::setRowHeight(int row, int twips)
{
    m_model->setRowHeight(row, std::max(twips, 0));
}

int FlexGrid::ColWidth(int col) const
{
    return col >= 0 && col < Cols() ? m_colWidths[std::size_t(col)] : 0;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    m_colWidths[std::size_t(col)] = std::max(twips, 0);
    if (col == 0)
        applyColumns();
    else
        applyDataColumns();
}

void FlexGrid::setStretchColumn(int col, int leastTwips)
{
    m_stretchCol = col >= FixedCols() && col < Cols() ? col : -1;
    m_leastWidth = std::max(leastTwips, 0);
    applyDataColumns();
}

int FlexGrid::shownColWidth(int col) const
{
    if (col == 0)
        return verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    return col > 0 && col < Cols() ? columnWidth(col - 1) : 0;
}

std::vector<int> FlexGrid::shownWidths() const
{
    std::vector<int> widths(std::size_t(Cols()), 0);
    int total = 0;
    for (int col = 0; col < Cols(); ++col) {
        widths[std::size_t(col)] = twipsToPixels(ColWidth(col));
        if (col >= FixedCols())
            total += widths[std::size_t(col)];
    }
    if (m_stretchCol < FixedCols() || m_stretchCol >= Cols() || widths[std::size_t(m_stretchCol)] == 0)
        return widths;
    const int room = viewport()->width();
    if (room >= total) {
        widths[std::size_t(m_stretchCol)] += room - total;
        return widths;
    }
    // Too narrow for every column at its own width: the columns wider than the least give way,
    // each in proportion to what it has above the least.
    const int least = twipsToPixels(m_leastWidth);
    int excess = 0;
    for (int col = FixedCols(); col < Cols(); ++col)
        excess += std::max(widths[std::size_t(col)] - least, 0);
    if (excess == 0)
        return widths;
    const int shortfall = std::min(total - room, excess);
    int given = 0;
    for (int col = FixedCols(); col < Cols(); ++col) {
        int &width = widths[std::size_t(col)];
        if (width > least) {
            const int give = int(qint64(shortfall) * (width - least) / excess);
            width -= give;
            given += give;
        }
    }
    for (int col = FixedCols(); col < Cols() && given < shortfall; ++col) {
        if (widths[std::size_t(col)] > least) {
            --widths[std::size_t(col)];
            ++given;
        }
    }
    return widths;
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The viewport's width is settled here: a stretching column follows it.
    if (m_stretchCol > 0 && !m_placingColumns)
        applyDataColumns();
}

void FlexGrid::applyGeometry()
{
    m_fitted.assign(std::size_t(Rows()), 0);
    applyHeaderRow();
    applyColumns();
    // Every row is laid out below: the columns' changes need no second pass.
    m_refitPending = false;
    applyRowHeights(1, Rows() - 1);
}

void FlexGrid::applyHeaderRow()
{
    const int height = twipsToPixels(m_model->rowHeight(0));
    QHeaderView *header = horizontalHeader();
    header->setFixedHeight(height);
    header->setVisible(height > 0);
    updateGeometries();
}

void FlexGrid::applyColumns()
{
    const int fixed = twipsToPixels(ColWidth(0));
    verticalHeader()->setFixedWidth(fixed);
    verticalHeader()->setVisible(fixed > 0);
    // Lays out the viewport, then the columns in it.
    updateGeometries();
    if (m_stretchCol <= 0)
        applyDataColumns();
}

void FlexGrid::applyDataColumns()
{
    m_placingColumns = true;
    const std::vector<int> widths = shownWidths();
    QHeaderView *header = horizontalHeader();
    for (int col = FixedCols(); col < Cols() && col - 1 < header->count(); ++col) {
        const int width = widths[std::size_t(col)];
        setColumnHidden(col - 1, width == 0);
        if (width > 0)
            header->resizeSection(col - 1, width);
    }
    m_placingColumns = false;
}

void FlexGrid::applyRowHeights(int firstRow, int lastRow)
{
    QHeaderView *header = verticalHeader();
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, header->count());
    if (firstRow > lastRow)
        return;
    if (m_fitted.size() != std::size_t(Rows()))
        m_fitted.resize(std::size_t(Rows()), 0);
    // Lines from the characters' count against the columns' widths, a column at a time: a
    // word carried to the next line, or a line break in a short text, is not foreseen;
    // measuring the shown rows corrects that.
    std::vector<int> lines;
    if (!(firstRow == 1 && lastRow == Rows() - 1 && takeFillLines(lines))) {
        lines.assign(std::size_t(lastRow - firstRow + 1), 1);
        for (const TextColumn &column : textColumns())
            m_model->estimateLines(column.col, column.width, m_narrowWidth, m_wideWidth, firstRow, lines);
    }
    // A header that does not repaint resizes a section without walking all
    // the others; that keeps a 100 000-row refresh in milliseconds. Nor does it tell the view
    // of every row of a fill: the view repaints once instead of collecting each row's rectangle.
    const bool updates = header->updatesEnabled();
    if (updates)
        header->setUpdatesEnabled(false);
    const bool many = lastRow > firstRow;
    {
        const QSignalBlocker quiet(many ? header : nullptr);
        for (int row = firstRow; row <= lastRow; ++row) {
            m_fitted[std::size_t(row)] = 0;
            header->resizeSection(row - 1, heightForLines(row, lines[std::size_t(row - firstRow)]));
        }
    }
    if (updates)
        header->setUpdatesEnabled(true);
    if (many) {
        updateGeometries();
        updateRows();
    }
}

std::vector<FlexGrid::TextColumn> FlexGrid::textColumns() const
{
    std::vector<TextColumn> columns;
    for (int col = FixedCols(); col < Cols(); ++col) {
        const int width = shownColWidth(col) - 2 * kTextMarginX;
        if (width > 0)
            columns.push_back({col, width});
    }
    return columns;
}

int FlexGrid::heightForLines(int row, int lines) const
{
    const int least = twipsToPixels(m_model->rowHeight(row));
    if (least <= 0)
        return 0;
    const int text = lines * m_lineSpacing;
    return lines > 1 && text > least - 2 * kTextMarginY ? text + kGrownPadding : least;
}

int FlexGrid::measuredRowHeight(int row, const std::vector<TextColumn> &columns) const
{
    const int least = twipsToPixels(m_model->rowHeight(row));
    if (least <= 0)
        return 0;
    const int wrap = wordWrap() ? int(Qt::TextWordWrap) : 0;
    // A text of the grid's font too short to wrap fits the row without laying it out.
    const bool lineFits = m_lineSpacing <= least - 2 * kTextMarginY;
    const int widest = std::max(m_narrowWidth, m_wideWidth);
    int text = 0;
    for (const auto &[col, width] : columns) {
        const QString &shown = m_model->text(row, col);
        if (shown.isEmpty())
            continue;
        const CellStyle &style = styleOf(row, col);
        if (lineFits && style.fontName.isEmpty() && (shown.size() + 1) * widest <= width &&
            !shown.contains(QLatin1Char('\n')))
            continue;
        QFont cellFont = font();
        if (!style.fontName.isEmpty())
            cellFont.setFamily(style.fontName);
        const QRect bounds = QFontMetrics(cellFont).boundingRect(QRect(0, 0, width, kMeasureDepth),
                                                                 int(effectiveAlignment(row, col)) | wrap, shown);
        text = std::max(text, bounds.height());
    }
    return text > least - 2 * kTextMarginY ? text + kGrownPadding : least;
}

void FlexGrid::measureFont()
{
    const QFontMetrics metrics(font());
    // A run of ordinary English gives the width a Latin letter takes on average.
    const QString sample = QStringLiteral("the quick brown fox jumps over a lazy dog, Then A Pause.");
    m_narrowWidth = std::max(1, (metrics.horizontalAdvance(sample) + int(sample.size()) - 1) / int(sample.size()));
    m_wideWidth = std::max(1, metrics.horizontalAdvance(QChar(0x4E2D)));
    m_lineSpacing = std::max(1, metrics.lineSpacing());
}

void FlexGrid::widthsChanged()
{
    // Every row may wrap differently now; the shown ones are measured again when painted.
    std::fill(m_fitted.begin(), m_fitted.end(), 0);
    m_refitPending = true;
    if (m_redraw)
        viewport()->update();
}

bool FlexGrid::prepareFitting()
{
    if (!m_redraw || m_fitting || verticalHeader()->count() == 0)
        return false;
    if (m_refitPending) {
        m_refitPending = false;
        applyRowHeights(1, Rows() - 1);
    }
    if (m_fitted.size() != std::size_t(Rows()))
        m_fitted.resize(std::size_t(Rows()), 0);
    return true;
}

int FlexGrid::fitRow(int section, const std::vector<TextColumn> &columns, bool *resized)
{
    QHeaderView *rows = verticalHeader();
    const int size = rows->sectionSize(section);
    char &fitted = m_fitted[std::size_t(section) + 1];
    if (fitted)
        return size;
    fitted = 1;
    const int height = measuredRowHeight(section + 1, columns);
    if (height == size)
        return size;
    // A header that does not repaint resizes without walking every other row.
    const bool updates = rows->updatesEnabled();
    if (updates)
        rows->setUpdatesEnabled(false);
    rows->resizeSection(section, height);
    if (updates)
        rows->setUpdatesEnabled(true);
    *resized = true;
    return height;
}

void FlexGrid::fitShownRows()
{
    if (!prepareFitting())
        return;
    m_fitting = true;
    QHeaderView *rows = verticalHeader();
    const std::vector<TextColumn> columns = textColumns();
    const int first = rows->logicalIndexAt(0);
    bool resized = false;
    const int bottom = viewport()->height();
    if (first >= 0) {
        // Rows above the top one keep their place: the top row stays where it is.
        int y = rows->sectionViewportPosition(first);
        for (int section = first; section < rows->count() && y < bottom; ++section)
            y += fitRow(section, columns, &resized);
    }
    // The last screenful sets how far the grid scrolls.
    for (int section = rows->count() - 1, used = 0; section >= 0 && used < bottom; --section)
        used += fitRow(section, columns, &resized);
    m_fitting = false;
    if (resized) {
        rows->viewport()->update();
        viewport()->update();
    }
}

void FlexGrid::onRowHeightChanged(int row)
{
    if (row == 0)
        applyHeaderRow();
    else
        applyRowHeights(row, row);
}

// ---- Alignment, pictures and fonts ----

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    if (col < 0 || col >= Cols())
        return kDefaultAlignment;
    const Qt::Alignment alignment = m_colAlignments[std::size_t(col)];
    return alignment ? alignment : kDefaultAlignment;
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= Cols())
        return;
    m_colAlignments[std::size_t(col)] = alignment;
    if (m_redraw) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
        verticalHeader()->viewport()->update();
        if (m_corner)
            m_corner->update();
    }
}

Qt::Alignment FlexGrid::CellAlignment() const
{
    return effectiveAlignment(m_row, m_col);
}

void FlexGrid::setCellAlignment(Qt::Alignment alignment)
{
    CellStyle style = styleOf(m_row, m_col);
    style.alignment = alignment;
    setCurrentStyle(style);
}

QPixmap FlexGrid::CellPicture() const
{
    return styleOf(m_row, m_col).picture;
}

void FlexGrid::setCellPicture(const QPixmap &picture)
{
    CellStyle style = styleOf(m_row, m_col);
    style.picture = picture;
    setCurrentStyle(style);
}

QString FlexGrid::CellFontName() const
{
    const QString &name = styleOf(m_row, m_col).fontName;
    return name.isEmpty() ? font().family() : name;
}

void FlexGrid::setCellFontName(const QString &family)
{
    CellStyle style = styleOf(m_row, m_col);
    style.fontName = family == font().family() ? QString() : family;
    setCurrentStyle(style);
}

Qt::Alignment FlexGrid::effectiveAlignment(int row, int col) const
{
    const Qt::Alignment own = styleOf(row, col).alignment;
    return own ? own : ColAlignment(col);
}

const FlexGrid::CellStyle &FlexGrid::styleOf(int row, int col) const
{
    const int id = m_model->cellStyle(row, col);
    return id > 0 && id < int(m_styles.size()) ? m_styles[std::size_t(id)] : m_styles.front();
}

int FlexGrid::styleId(const CellStyle &style)
{
    const StyleKey key{pictureKey(style.picture), style.fontName, int(style.alignment)};
    if (const auto found = m_styleIds.constFind(key); found != m_styleIds.cend())
        return found.value();
    if (int(m_styles.size()) >= kStyleCompactLimit)
        compactStyles();
    const int id = int(m_styles.size());
    m_styles.push_back(style);
    m_styleIds.insert(key, id);
    return id;
}

void FlexGrid::setCurrentStyle(const CellStyle &style)
{
    m_model->setCellStyle(m_row, m_col, styleId(style));
    if (m_row == 0 && m_col == 0 && m_redraw && m_corner)
        m_corner->update();
}

void FlexGrid::compactStyles()
{
    const std::vector<bool> used = m_model->usedStyles(int(m_styles.size()));
    std::vector<int> map(m_styles.size(), 0);
    std::vector<CellStyle> kept;
    m_styleIds.clear();
    for (std::size_t id = 0; id < m_styles.size(); ++id) {
        if (!used[id])
            continue;
        map[id] = int(kept.size());
        const CellStyle &style = m_styles[id];
        m_styleIds.insert(StyleKey{pictureKey(style.picture), style.fontName, int(style.alignment)}, int(kept.size()));
        kept.push_back(style);
    }
    m_styles = std::move(kept);
    m_model->remapStyles(map);
}

// ---- Scrolling ----

int FlexGrid::TopRow() const
{
    if (!m_redraw && m_pendingTopRow > 0)
        return m_pendingTopRow;
    const int section = verticalHeader()->logicalIndexAt(0);
    return section < 0 ? 1 : section + 1;
}

bool FlexGrid::setTopRow(int row)
{
    if (row < FixedRows() || row >= Rows())
        return false;
    if (!m_redraw) {
        m_pendingTopRow = row;
        return true;
    }
    scrollToTop(row);
    return true;
}

void FlexGrid::scrollToTop(int row)
{
    if (row < 1 || row > verticalHeader()->count())
        return;
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(row - 1);
}

void FlexGrid::ensureRowVisible(int row)
{
    if (!m_redraw || row < 1 || row > verticalHeader()->count())
        return;
    executeDelayedItemsLayout();
    updateGeometries();
    // The scroll bar counts whole rows: its value is the index of the top row.
    QScrollBar *bar = verticalScrollBar();
    const int index = row - 1;
    if (index < bar->value()) {
        bar->setValue(index);
        return;
    }
    // The rows that come into view are measured first, so that none grows past the bottom.
    const QHeaderView *rows = verticalHeader();
    const bool fitting = prepareFitting();
    const std::vector<TextColumn> columns = textColumns();
    bool resized = false;
    const auto height = [&](int section) {
        return fitting ? fitRow(section, columns, &resized) : rows->sectionSize(section);
    };
    const int visible = viewport()->height();
    int top = index;
    int used = height(index);
    while (top > 0 && used + height(top - 1) <= visible) {
        --top;
        used += rows->sectionSize(top);
    }
    if (top > bar->value())
        bar->setValue(top);
    if (resized)
        viewport()->update();
}

// ---- Redraw ----

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    if (!redraw) {
        setUpdatesEnabled(false);
        m_model->setDeferred(true);
        return;
    }
    // Publishing resets the view once; the reset re-applies every geometry.
    m_model->setDeferred(false);
    clampCurrent();
    setUpdatesEnabled(true);
    if (m_pendingTopRow > 0) {
        scrollToTop(m_pendingTopRow);
        m_pendingTopRow = 0;
    }
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (m_corner)
        m_corner->update();
}

void FlexGrid::updateRows()
{
    if (!m_redraw)
        return;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

// ---- Painting ----

void FlexGrid::paintCell(QPainter &painter, const QRect &rect, int row, int col) const
{
    const bool fixed = row < FixedRows() || col < FixedCols();
    const int selTop = std::min(m_row, m_rowSel);
    const int selBottom = std::max(m_row, m_rowSel);
    const bool selected = !fixed && row >= selTop && row <= selBottom;
    const CellStyle &style = styleOf(row, col);

    if (!style.picture.isNull()) {
        painter.drawPixmap(rect, style.picture);
        if (selected)
            painter.fillRect(rect, kSelectionVeil);
    } else if (fixed) {
        QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
        shade.setColorAt(0.0, kFixedTopColour);
        shade.setColorAt(1.0, kFixedBottomColour);
        painter.fillRect(rect, shade);
    } else {
        painter.fillRect(rect, selected ? kSelectionColour : kCellColour);
    }

    // The right and bottom lines as one-pixel fills: the same pixels as a pen's lines, without
    // stroking them, which a screen of cells pays for twice a cell.
    const QColor &line = fixed ? kFixedLineColour : kGridLineColour;
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);

    const QString &text = m_model->text(row, col);
    if (text.isEmpty())
        return;
    QFont cellFont = font();
    if (!style.fontName.isEmpty())
        cellFont.setFamily(style.fontName);
    painter.setFont(cellFont);
    painter.setPen(selected ? kSelectedTextColour : kTextColour);
    Qt::Alignment alignment = effectiveAlignment(row, col);
    const QRect textRect = rect.adjusted(3, 1, -3, -1);
    const int wrap = wordWrap() ? int(Qt::TextWordWrap) : 0;
    // Text taller than its cell starts at the top, so its first line stays readable. A line of
    // the grid's font too short to wrap is not laid out twice to find that out.
    const bool oneLine = style.fontName.isEmpty() && m_lineSpacing <= textRect.height() &&
                         (text.size() + 1) * std::max(m_narrowWidth, m_wideWidth) <= textRect.width() &&
                         !text.contains(QLatin1Char('\n'));
    if ((alignment & Qt::AlignVCenter) && !oneLine && (wrap || text.contains(QLatin1Char('\n'))) &&
        painter.fontMetrics().boundingRect(textRect, int(alignment) | wrap, text).height() > textRect.height())
        alignment = (alignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    painter.drawText(textRect, int(alignment) | wrap, text);
}

void FlexGrid::paintEvent(QPaintEvent *event)
{
    fitShownRows();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kOutsideColour);

    const QHeaderView *rows = verticalHeader();
    const QHeaderView *cols = horizontalHeader();
    if (rows->count() == 0 || cols->count() == 0)
        return;
    const int firstRow = rows->visualIndexAt(area.top());
    if (firstRow < 0)
        return;
    int lastRow = rows->visualIndexAt(area.bottom());
    if (lastRow < 0)
        lastRow = rows->count() - 1;

    for (int visual = firstRow; visual <= lastRow; ++visual) {
        const int row = rows->logicalIndex(visual);
        const int top = rows->sectionViewportPosition(row);
        const int height = rows->sectionSize(row);
        for (int col = 0; col < cols->count(); ++col) {
            if (cols->isSectionHidden(col))
                continue;
            const QRect cell(cols->sectionViewportPosition(col), top, cols->sectionSize(col), height);
            if (cell.intersects(area))
                paintCell(painter, cell, row + 1, col + 1);
        }
    }
}

void FlexGrid::paintHorizontalHeader(QPaintEvent *event)
{
    QHeaderView *header = horizontalHeader();
    QPainter painter(header->viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kOutsideColour);
    const int height = header->viewport()->height();
    for (int col = 0; col < header->count(); ++col) {
        if (header->isSectionHidden(col))
            continue;
        const QRect cell(header->sectionViewportPosition(col), 0, header->sectionSize(col), height);
        if (cell.intersects(area))
            paintCell(painter, cell, 0, col + 1);
    }
}

void FlexGrid::paintVerticalHeader(QPaintEvent *event)
{
    fitShownRows();
    QHeaderView *header = verticalHeader();
    QPainter painter(header->viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kOutsideColour);
    if (header->count() == 0)
        return;
    const int first = header->visualIndexAt(area.top());
    if (first < 0)
        return;
    int last = header->visualIndexAt(area.bottom());
    if (last < 0)
        last = header->count() - 1;
    const int width = header->viewport()->width();
    for (int visual = first; visual <= last; ++visual) {
        const int row = header->logicalIndex(visual);
        const QRect cell(0, header->sectionViewportPosition(row), width, header->sectionSize(row));
        paintCell(painter, cell, row + 1, 0);
    }
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        widthsChanged();
    }
}

// ---- Mouse and keys ----

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *rowHeader = verticalHeader()->viewport();
    QWidget *colHeader = horizontalHeader()->viewport();
    const bool corner = m_corner && watched == m_corner;
    if (watched != rowHeader && watched != colHeader && !corner)
        return QTableView::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::Paint:
        if (watched == colHeader) {
            paintHorizontalHeader(static_cast<QPaintEvent *>(event));
        } else if (watched == rowHeader) {
            paintVerticalHeader(static_cast<QPaintEvent *>(event));
        } else {
            QPainter painter(m_corner);
            paintCell(painter, m_corner->rect(), 0, 0);
        }
        return true;
    case QEvent::MouseButtonPress:
        handlePress(watched, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        handleMove(watched, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        handleRelease(watched, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        handleDoubleClick(watched, static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::Wheel:
        // The fixed cells scroll the grid like the cells do.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    handlePress(viewport(), event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    handleMove(viewport(), event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    handleRelease(viewport(), event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    handleDoubleClick(viewport(), event);
}

FlexGrid::Hit FlexGrid::hitTest(QObject *source, QPoint pos) const
{
    Hit hit;
    if (source == viewport()) {
        const int row = rowAt(pos.y());
        const int col = columnAt(pos.x());
        hit.row = row < 0 ? -1 : row + 1;
        hit.col = col < 0 ? -1 : col + 1;
    } else if (source == verticalHeader()->viewport()) {
        const int row = verticalHeader()->logicalIndexAt(pos.y());
        hit.row = row < 0 ? -1 : row + 1;
        hit.col = 0;
    } else if (source == horizontalHeader()->viewport()) {
        const int col = horizontalHeader()->logicalIndexAt(pos.x());
        hit.row = 0;
        hit.col = col < 0 ? -1 : col + 1;
    } else {
        hit.row = 0;
        hit.col = 0;
    }
    return hit;
}

QPoint FlexGrid::toGrid(QObject *source, QPoint pos) const
{
    return static_cast<QWidget *>(source)->mapTo(this, pos);
}

int FlexGrid::rowForDrag(QObject *source, QPoint pos) const
{
    const QHeaderView *rows = verticalHeader();
    if (rows->count() == 0)
        return -1;
    const int y = viewport()->mapFrom(this, toGrid(source, pos)).y();
    int section;
    if (y < 0) {
        // Dragging above the cells reaches one row further up each move.
        section = std::max(rows->logicalIndexAt(0) - 1, 0);
    } else if (y >= viewport()->height()) {
        const int bottom = rows->logicalIndexAt(viewport()->height() - 1);
        section = bottom < 0 ? rows->count() - 1 : std::min(bottom + 1, rows->count() - 1);
    } else {
        section = rows->logicalIndexAt(y);
        if (section < 0)
            section = rows->count() - 1;
    }
    return section + 1;
}

void FlexGrid::handlePress(QObject *source, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(source, pos);
    m_afterDoubleClick = false;
    m_pressOnDataRow = false;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && hit.row >= FixedRows()) {
        if (event->modifiers() & Qt::ShiftModifier) {
            m_rowSel = hit.row;
        } else {
            m_row = hit.row;
            m_rowSel = hit.row;
            if (hit.col >= 0)
                m_col = std::max(hit.col, FixedCols());
        }
        m_selecting = true;
        m_pressOnDataRow = true;
        updateRows();
    }
    Q_EMIT MouseDown(event->button(), toGrid(source, pos));
}

void FlexGrid::handleMove(QObject *source, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        const int row = rowForDrag(source, pos);
        if (row >= FixedRows() && row != m_rowSel) {
            m_rowSel = row;
            ensureRowVisible(row);
            updateRows();
        }
    }
    Q_EMIT MouseMove(event->buttons(), toGrid(source, pos));
}

void FlexGrid::handleRelease(QObject *, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    const bool click = m_pressOnDataRow && !m_afterDoubleClick;
    m_pressOnDataRow = false;
    m_afterDoubleClick = false;
    if (click)
        Q_EMIT Click();
}

void FlexGrid::handleDoubleClick(QObject *source, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Hit hit = hitTest(source, pos);
    if (event->button() != Qt::LeftButton || hit.row < FixedRows()) {
        Q_EMIT MouseDown(event->button(), toGrid(source, pos));
        return;
    }
    m_row = hit.row;
    m_rowSel = hit.row;
    if (hit.col >= 0)
        m_col = std::max(hit.col, FixedCols());
    m_afterDoubleClick = true;
    updateRows();
    Q_EMIT DblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    const int lastRow = Rows() - 1;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int from = std::max(extend ? m_rowSel : m_row, FixedRows());
    const int rowPixels = std::max(twipsToPixels(RowHeight(from)), 1);
    const int page = std::max(viewport()->height() / rowPixels - 1, 1);
    int to;
    switch (event->key()) {
    case Qt::Key_Up:
        to = from - 1;
        break;
    case Qt::Key_Down:
        to = from + 1;
        break;
    case Qt::Key_PageUp:
        to = from - page;
        break;
    case Qt::Key_PageDown:
        to = from + page;
        break;
    case Qt::Key_Home:
        to = FixedRows();
        break;
    case Qt::Key_End:
        to = lastRow;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (lastRow < FixedRows())
        return;
    to = std::clamp(to, FixedRows(), lastRow);
    if (!extend)
        m_row = to;
    m_rowSel = to;
    ensureRowVisible(to);
    updateRows();
}
