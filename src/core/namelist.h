#pragma once

#include "data/namelisting.h"

#include <QListView>

class NameListModel;
class ListBoxRows;

// A list box of names over a model that hands out the names it holds: filling it is
// handing over one listing, not making an item per name. Rows are addressed by position,
// as in a list box; each row also carries the record its name stands for.
class NameList final : public QListView
{
    Q_OBJECT

public:
    explicit NameList(QWidget *parent = nullptr);

    int count() const;
    int currentRow() const;
    // -1 leaves no row current.
    void setCurrentRow(int row);
    QString text(int row) const;
    QString currentText() const;
    QRect visualRowRect(int row) const;
    void scrollToRow(int row, ScrollHint hint = EnsureVisible);

    const NameListing &listing() const;
    void setListing(NameListing listing);
    void clear();
    // Puts a name in at `row` (0 .. count()).
    void insertRow(int row, const QString &name, qint64 rowid = 0);
    void renameRow(int row, const QString &name);
    void removeRow(int row);

    // Rows as a list box has them: a fixed height, and a sideways extent (the width of
    // the widest name, measured by the caller) so long names scroll instead of being cut.
    void setRowRules(int height, int extent);
    // Takes effect at the next layout (a fill lays the list out).
    void setRowHeight(int height);
    void setExtent(int extent);

Q_SIGNALS:
    void currentRowChanged(int row);
    void rowClicked(int row);

private:
    NameListModel *m_model = nullptr;
    ListBoxRows *m_rows = nullptr; // made by the first setRowRules
};
