#pragma once

#include "data/vocabularyrules.h"
#include "data/vocabularystore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ClickLabel;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QWidget;
class Shell;
class SkinButton;
struct SkinLook;

// The columns of the vocabulary grid. Column 1 holds the level, in search results the grade.
enum VocabularyColumn : int {
    ColNumber = 0,
    ColLevel,
    ColEdition,
    ColUnit,
    ColWord,
    ColSound,
    ColMeaning,
    VocabularyColumnCount
};

// The browsing side of the vocabulary pane: the grade box, the unit list, the grid, and
// below the list the column switches with Refresh and the recitation button. It shows the
// entries the section has read; grid row i shows entry i - 1 and carries its rowid as
// RowData. The grid's cells are the only copy of the texts: with each row's grade table,
// level and mark as stored they give back the entry the row shows.
class VocabularyListing final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VocabularyListing)

public:
    // A whole grade, one unit (or the grade after "全部显示"), or search results, whose
    // column 1 names each row's grade ("册数").
    enum class View { Grade, Unit, Search };

    // The unit the list has selected.
    struct Unit
    {
        bool whole = false; // "全部显示"
        QString label;      // as stored, trimmed
        QString caption;    // as the list shows it
    };

    VocabularyListing(Shell *shell, QWidget *pane);

    // The controls placed in the pane; the grid's place, which the editor and the
    // recitation options cover.
    QRect place(QSize pane);
    void setLook(const SkinLook &look);
    // The header and number column pictures of the shell's present look.
    void refreshPictures();

    QString gradeCaption() const;
    // The grade box shows the grade `table`, when it lists it.
    void showGradeOf(const QString &table);
    std::optional<Unit> currentUnit() const;
    bool unitListEnabled() const;
    bool refreshEnabled() const;
    // The switches take effect at the next full load; a unit list shows none of them.
    void clearSwitches();
    // The grade box, the unit list, Refresh and the switches, which an open change locks.
    void setBrowsingEnabled(bool enabled);

    // Unit list.
    void rebuildUnits(const QStringList &units);
    // Adds a label the list does not know yet.
    void addUnit(const QString &unit);

    // Grid.
    View view() const { return m_view; }
    // Shows `rows` as the given view; numbers[i] numbers row i + 1 where given.
    void fill(View view, const std::vector<VocabularyRow> &rows, const QList<int> &numbers = {});
    // Shows the rows as read, numbered from 1; the grid takes the block's texts over as they
    // are and converts them as it shows them. The block's word cells must be made for the
    // view's list kind.
    void fill(View view, VocabularyBlock &&block);
    void writeHeader(View view);
    // A new last row for a saved entry, made current and scrolled into view.
    void appendRow(const VocabularyRow &entry);
    // The row shows the changed entry under its number and becomes current.
    void replaceRow(int row, const VocabularyRow &entry);
    void removeRow(int row);
    int dataRows() const;
    int currentRow() const;
    // The first and last row of the selection.
    std::pair<int, int> selectedRows() const;
    qint64 rowid(int row) const;
    // The entry row `row` shows, as stored; an empty one for a row that is not listed.
    VocabularyRow entry(int row) const;
    // Every listed entry, in grid order.
    std::vector<VocabularyRow> entries() const;
    // The grid row whose record is (table, rowid), the current row first; 0 when none is.
    int rowOf(const QString &table, qint64 rowid) const;
    QString cell(int row, VocabularyColumn column) const;
    // The word cell as shown, the stored transcription and the meaning.
    QString line(int row) const;

Q_SIGNALS:
    void gradePicked();
    void unitPicked();
    void refreshClicked();
    void reciteClicked();
    void rowDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VocabularyRules::ListKind listKind() const;
    void writeRow(int row, const VocabularyRow &entry, int number);
    void setRowLook(int row);
    // Rows 1 .. count look alike: row 1's look copied down.
    void setRowLooks(int count);
    // The index of the entry's table, level and mark in m_forms.
    quint32 formOf(const VocabularyRow &entry);

    // What the cells do not hold as stored: each data row's grade table, level and mark, as
    // an index into the forms, which few rows do not share.
    struct Form
    {
        QString table;
        QString level;
        QString signal;
    };
    std::vector<Form> m_forms;
    std::vector<quint32> m_rowForms; // data row i + 1

    Shell *m_shell;
    View m_view = View::Grade;

    QComboBox *cmbSenior = nullptr;
    QListWidget *lstUnit = nullptr;
    FlexGrid *MSFlexGrid2 = nullptr;
    QFrame *fraWords = nullptr;
    QCheckBox *chkEdition = nullptr;
    QCheckBox *chkUnit = nullptr;
    SkinButton *picFresh = nullptr;
    ClickLabel *imgMWords = nullptr;
};
