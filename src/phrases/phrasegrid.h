#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class FlexGrid;
struct CollectionListing;
struct PhraseMatch;
struct PhraseRow;
struct SkinLook;

// The phrase grid's columns. Column 1 is not shown.
enum PhraseColumn : int {
    PhraseColNumber = 0,
    PhraseColHidden,
    PhraseColPhrase,
    PhraseColExplanation,
    PhraseColumnCount
};

// How the phrase grid shows its rows: the header row, the row heights and pictures, and
// the rows of a listing, a search or a save. The grid is the one place the listed rows
// live: each keeps its phrase, its explanation and (RowData) its record.
class PhraseGrid final
{
public:
    // The bar pictures are taken from `look` whenever rows are drawn.
    PhraseGrid(FlexGrid *grid, const SkinLook &look);

    // The header row, the column widths and alignments, no data rows.
    void prepare();
    // Skin hook: the bar pictures of the header row and the number column.
    void refreshPictures();

    // Data rows (the grid's rows minus the header row).
    int recordCount() const;
    QString phrase(int row) const;
    QString explanation(int row) const;
    qint64 record(int row) const;
    // The first row whose phrase, trimmed, is `phrase`; 0 when none.
    int rowOfPhrase(const QString &phrase) const;
    // Rows first .. last as export lines: the phrase, a space, the explanation.
    QStringList lines(int first, int last) const;

    // The phrase collection: takes the texts out of `listing`, sorts on the phrase and numbers
    // the rows.
    void showCollection(CollectionListing &listing);
    // A group in table order; long explanations raise their rows.
    void showGroup(const std::vector<PhraseRow> &rows);
    // Search results; leaves the grid without data rows when there are none.
    void showMatches(const std::vector<PhraseMatch> &matches);

    // A saved phrase: a new last row, or the texts of `row`.
    void appendSaved(const QString &phrase, const QString &explanation, qint64 record);
    void changeSaved(int row, const QString &phrase, const QString &explanation);
    // Takes a deleted row out and numbers the rows below it again.
    void removeRow(int row);

private:
    // Row attributes every listed or saved row carries.
    void setRowLook(int row);
    void raiseSavedRow(int row, const QString &explanation);
    void renumberRows(int from);

    FlexGrid *m_grid;
    const SkinLook &m_look;
};
