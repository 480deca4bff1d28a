/*
 * Shows a NameListing in a QListView through a private flat model whose rows are the listing's
 * positions. A delegate gives every row one fixed height and a minimum width. The public row
 * methods first check or clamp the row. They then call a model method that brackets the listing
 * change with the matching begin/end calls or a dataChanged signal, so the view and its selection
 * stay in step. The delegate is only made on the first setRowRules call, and setRowHeight can hold
 * a new height back until the next layout by marking it pending.
 */
#include "core/namelist.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// A flat, one-column model: only the invisible root has rows, and row r shows the name at position
// r of the listing.
class NameListModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Each layout of the view asks for every row's index: no virtual calls to check the range.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override
    {
        // The range is checked here against listing.size(). For example, row 5 of a five-name
        // listing gives an invalid index.
        return !parent.isValid() && column == 0 && row >= 0 && row < listing.size() ? createIndex(row, column)
                                                                                      : QModelIndex();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent has no children, which keeps the model a plain list.
        return parent.isValid() ? 0 : int(listing.size());
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // Rows past the end, and any role other than display or edit, give an empty QVariant.
        if (!index.isValid() || index.row() >= listing.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return listing.name(index.row()).toString();
        return {};
    }
    void replace(NameListing next)
    {
        // A reset makes the view drop every index and the selection, because any position may now
        // hold another name.
        beginResetModel();
        listing = std::move(next);
        endResetModel();
    }
    void insert(int row, const QString &name, qint64 rowid)
    {
        // The listing changes between begin and end, so the view sees the row count grow by
        // exactly one. The row must already lie in 0..size(); NameList::insertRow clamps it.
        beginInsertRows(QModelIndex(), row, row);
        listing.insert(row, rowid, name);
        endInsertRows();
    }
    void rename(int row, const QString &name)
    {
        listing.rename(row, name);
        const QModelIndex changed = index(row);
        // The row count does not change, so only this one row is reported as changed.
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }
    void remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        listing.remove(row);
        endRemoveRows();
    }

    NameListing listing;
};

// Size hints for the rows: every row gets the same height, and the width is never less than
// extent.
class ListBoxRows final : public QStyledItemDelegate
{
public:
    explicit ListBoxRows(QObject *parent)
        : QStyledItemDelegate(parent)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(height);
        // For example, a name 120 wide with an extent of 300 gets a width of 300, so every row is
        // as wide as the widest name.
        s.setWidth(qMax(s.width(), extent));
        return s;
    }
    int height = 0;
    int extent = 0;
    // Set by setRowHeight when it stores a height without laying out. It makes the next
    // setRowRules lay out even when the values match.
    bool pending = false; // a height not yet laid out
};

NameList::NameList(QWidget *parent)
    : QListView(parent)
    , m_model(new NameListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on empty space gives an invalid index and is not passed on.
        if (index.isValid())
            Q_EMIT rowClicked(index.row());
    });
}

int NameList::count() const
{
    return int(m_model->listing.size());
}

int NameList::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void NameList::setCurrentRow(int row)
{
    // Any out-of-range row, -1 included, clears the selection model instead of picking a row.
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(m_model->index(row));
}

QString NameList::text(int row) const
{
    // An out-of-range row gives an empty string, so currentText() with no current row is empty.
    return row >= 0 && row < count() ? m_model->listing.name(row).toString() : QString();
}

QString NameList::currentText() const
{
    return text(currentRow());
}

QRect NameList::visualRowRect(int row) const
{
    return visualRect(m_model->index(row));
}

void NameList::scrollToRow(int row, ScrollHint hint)
{
    scrollTo(m_model->index(row), hint);
}

const NameListing &NameList::listing() const
{
    return m_model->listing;
}

void NameList::setListing(NameListing listing)
{
    m_model->replace(std::move(listing));
}

void NameList::clear()
{
    m_model->replace(NameListing());
}

void NameList::insertRow(int row, const QString &name, qint64 rowid)
{
    // The row is clamped: -3 inserts at the top, and any row past the end appends.
    m_model->insert(qBound(0, row, count()), name, rowid);
}

void NameList::renameRow(int row, const QString &name)
{
    // Rows out of range are ignored without a signal.
    if (row >= 0 && row < count())
        m_model->rename(row, name);
}

void NameList::removeRow(int row)
{
    if (row >= 0 && row < count())
        m_model->remove(row);
}

void NameList::setRowRules(int height, int extent)
{
    // The first call makes the delegate and turns on uniform item sizes, so the view can take one
    // row's size for every row.
    if (!m_rows) {
        m_rows = new ListBoxRows(this);
        setItemDelegate(m_rows);
        setUniformItemSizes(true);
    } else if (!m_rows->pending && m_rows->height == height && m_rows->extent == extent) {
        return; // a long list is not laid out again for nothing
    }
    m_rows->height = height;
    m_rows->extent = extent;
    m_rows->pending = false;
    // The layout makes the view ask sizeHint again, so the new height and extent take effect.
    doItemsLayout();
}

void NameList::setRowHeight(int height)
{
    // With no delegate yet, the height is applied at once, with an extent of 0.
    if (!m_rows)
        setRowRules(height, 0);
    else if (m_rows->height != height) {
        m_rows->height = height; // taken by the next fill's layout: a long list is laid out once
        m_rows->pending = true;
    }
}

void NameList::setExtent(int extent)
{
    // Keeps the current height, or 0 before any rules exist, and lays out only if something
    // changed.
    setRowRules(m_rows ? m_rows->height : 0, extent);
}
