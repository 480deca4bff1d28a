/*
 * Fills and maintains a FlexGrid of phrases: row 0 is the header, and each later row holds a
 * number, a phrase, an explanation and the record id in its row data. prepare() sets the columns
 * and headings once. showCollection(), showGroup() and showMatches() each rebuild every row from
 * their own source, while appendSaved(), changeSaved() and removeRow() edit single rows after a
 * save or delete. Cell pictures and alignments act on the grid's current cell, so every such call
 * is preceded by setRow/setCol. Redraw is switched off around bulk changes and switched back on
 * afterwards.
 */
#include "phrases/phrasegrid.h"

#include "core/flexgrid.h"
#include "core/skinlook.h"
#include "data/phrasestore.h"
#include "data/searchservice.h"

namespace {

// Grid rows and the explanation column, in twips.
constexpr int kHeaderRowHeight = 350;
constexpr int kRowHeight = 400;
constexpr int kTallRowHeight = 600;
constexpr int kTallerRowHeight = 900;
// The explanation takes the grid's spare width; a narrow window narrows the phrase and the
// explanation alike, down to this.
constexpr int kLeastExplanationWidth = 2000;

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;

// Group listings raise long explanations; saves use a threshold one character higher.
int listedRowHeight(const QString &explanation)
{
    const qsizetype n = explanation.size();
    // 23 characters or fewer keep the normal height, 24 to 47 give the tall height, and 48 or more
    // give the taller one.
    return n > 47 ? kTallerRowHeight : n > 23 ? kTallRowHeight : kRowHeight;
}

int savedRowHeight(const QString &explanation)
{
    const qsizetype n = explanation.size();
    // Here 48 characters still give only the tall height, where a listing would use the taller
    // one.
    return n > 48 ? kTallerRowHeight : n > 24 ? kTallRowHeight : kRowHeight;
}

} // namespace

PhraseGrid::PhraseGrid(FlexGrid *grid, const SkinLook &look)
    : m_grid(grid)
    , m_look(look)
{
    m_grid->setCols(PhraseColumnCount);
}

void PhraseGrid::prepare()
{
    FlexGrid *g = m_grid;
    g->setRows(1);
    g->setRowHeight(0, kHeaderRowHeight);
    // Starting widths in twips by column index; the explanation's width is then governed by the
    // stretch below.
    const int widths[PhraseColumnCount] = {600, 0, 4000, 6000};
    for (int c = 0; c < PhraseColumnCount; ++c)
        g->setColWidth(c, widths[c]);
    // The explanation takes the grid's spare width but keeps at least kLeastExplanationWidth.
    g->setStretchColumn(PhraseColExplanation, kLeastExplanationWidth);
    for (int c : {PhraseColNumber, PhraseColPhrase, PhraseColExplanation})
        g->setColAlignment(c, kCentre);
    g->setTextMatrix(0, PhraseColNumber, QStringLiteral("序号"));
    g->setTextMatrix(0, PhraseColPhrase, QStringLiteral("词条"));
    g->setTextMatrix(0, PhraseColExplanation, QStringLiteral("解释"));
    // Moves the cursor to the header row so the pictures below land on the header cells, and
    // leaves the cursor on the phrase column.
    g->setRow(0);
    g->setCol(PhraseColNumber);
    g->setCellPicture(m_look.shuBar);
    for (int c : {PhraseColPhrase, PhraseColExplanation}) {
        g->setCol(c);
        g->setCellPicture(m_look.hengBar);
    }
    g->setCol(PhraseColPhrase);
}

void PhraseGrid::refreshPictures()
{
    FlexGrid *g = m_grid;
    // The cursor is saved and restored because setting pictures moves it.
    const int row = g->Row();
    const int col = g->Col();
    g->setRedraw(false);
    g->setRow(0);
    // The header gets hengBar in all three columns, including the number column that prepare()
    // gave shuBar.
    for (int c : {PhraseColNumber, PhraseColPhrase, PhraseColExplanation}) {
        g->setCol(c);
        g->setCellPicture(m_look.hengBar);
    }
    g->setCol(PhraseColNumber);
    // Every record row's number cell gets shuBar.
    for (int r = 1; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCellPicture(m_look.shuBar);
    }
    g->setRow(row);
    g->setCol(col);
    g->setRedraw(true);
}

int PhraseGrid::recordCount() const
{
    // Excludes the header row, so an empty grid gives 0.
    return m_grid->Rows() - 1;
}

QString PhraseGrid::phrase(int row) const
{
    return m_grid->TextMatrix(row, PhraseColPhrase);
}

QString PhraseGrid::explanation(int row) const
{
    return m_grid->TextMatrix(row, PhraseColExplanation);
}

qint64 PhraseGrid::record(int row) const
{
    return m_grid->RowData(row);
}

int PhraseGrid::rowOfPhrase(const QString &phrase) const
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        // Only the cell text is trimmed, not the argument. A result of 0 means not found, since
        // row 0 is the header.
        if (m_grid->TextMatrix(r, PhraseColPhrase).trimmed() == phrase)
            return r;
    }
    return 0;
}

QStringList PhraseGrid::lines(int first, int last) const
{
    QStringList lines;
    // Row 0 is the header, never material.
    for (int row = qMax(first, 1); row <= last; ++row)
        lines << phrase(row) + QLatin1Char(' ') + explanation(row);
    return lines;
}

// Leaves the cursor on `row` in the explanation column.
void PhraseGrid::setRowLook(int row)
{
    FlexGrid *g = m_grid;
    g->setRow(row);
    g->setCol(PhraseColNumber);
    g->setCellPicture(m_look.shuBar);
    g->setCol(PhraseColPhrase);
    g->setCellAlignment(kLeftCentre);
    g->setCol(PhraseColExplanation);
    g->setCellAlignment(kLeftCentre);
}

void PhraseGrid::showCollection(CollectionListing &listing)
{
    FlexGrid *g = m_grid;
    g->setRedraw(false);
    // Shrinking to the header row first drops every old row before the new count is set.
    g->setRows(1);
    const int listed = int(listing.size());
    g->setRows(listed + 1);
    if (listed > 0) {
        // Every row looks like the first.
        g->setRowHeight(1, kRowHeight);
        setRowLook(1);
        g->copyRowLook(1, 2, listed);
    }
    for (int i = 0; i < listed; ++i) {
        // The phrases are moved out of the listing, so the listing is used up after this call.
        g->setTextMatrix(i + 1, PhraseColPhrase, std::move(listing.phrases[std::size_t(i)]));
        g->setRowData(i + 1, listing.rowids[std::size_t(i)]);
    }
    // The explanations are converted as the grid shows them.
    g->setColumnUtf8(PhraseColExplanation, 1, std::move(listing.explanationText), listing.explanations);
    g->setCol(PhraseColPhrase);
    // Sorts by the phrase column; the numbers are written afterwards, so they run 1..n in the
    // sorted order.
    g->Sort();
    for (int r = 1; r <= listed; ++r)
        g->setTextMatrix(r, PhraseColNumber, FlexGrid::rowNumber(r));
    if (listed > 0)
        g->setRow(1);
    // The top row is reset even when nothing is listed; the current row moves only when at least
    // one row exists.
    g->setTopRow(1);
    g->setCol(PhraseColPhrase);
    g->setRedraw(true);
}

void PhraseGrid::showGroup(const std::vector<PhraseRow> &rows)
{
    FlexGrid *g = m_grid;
    const int count = int(rows.size());
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(count + 1);
    if (count > 0) {
        setRowLook(1);
        g->copyRowLook(1, 2, count);
    }
    int row = 0;
    for (const PhraseRow &r : rows) {
        ++row;
        // Each row's height follows its own explanation's length.
        g->setRowHeight(row, listedRowHeight(r.explanation));
        g->setTextMatrix(row, PhraseColNumber, FlexGrid::rowNumber(row));
        g->setTextMatrix(row, PhraseColPhrase, r.phrase.toString());
        g->setTextMatrix(row, PhraseColExplanation, r.explanation);
        g->setRowData(row, r.rowid);
    }
    if (row > 0)
        g->setRow(1);
    g->setTopRow(1);
    g->setCol(PhraseColPhrase);
    g->setRedraw(true);
}

void PhraseGrid::showMatches(const std::vector<PhraseMatch> &matches)
{
    FlexGrid *g = m_grid;
    const int count = int(matches.size());
    g->setRedraw(false);
    g->setRows(1);
    // With no matches only the header remains, and the current and top rows are left as they were.
    if (count > 0) {
        g->setRows(count + 1);
        for (int row = 1; row <= count; ++row) {
            const PhraseMatch &m = matches[std::size_t(row - 1)];
            g->setRowHeight(row, listedRowHeight(m.explanation));
            g->setTextMatrix(row, PhraseColNumber, FlexGrid::rowNumber(row));
            g->setTextMatrix(row, PhraseColPhrase, m.phrase);
            g->setTextMatrix(row, PhraseColExplanation, m.explanation);
            g->setRowData(row, m.rowid);
            setRowLook(row);
        }
        g->setRow(1);
        g->setTopRow(1);
    }
    g->setRedraw(true);
}

void PhraseGrid::appendSaved(const QString &phrase, const QString &explanation, qint64 record)
{
    FlexGrid *g = m_grid;
    // The new row's index is the old row count. For example, a header plus 4 records gives row 5,
    // numbered 5.
    const int row = g->Rows();
    g->setRows(row + 1);
    g->setRowHeight(row, kRowHeight);
    g->setTextMatrix(row, PhraseColNumber, FlexGrid::rowNumber(row));
    g->setTextMatrix(row, PhraseColPhrase, phrase);
    g->setTextMatrix(row, PhraseColExplanation, explanation);
    g->setRowData(row, record);
    setRowLook(row);
    // The row starts at the normal height and is raised only if the explanation needs it.
    raiseSavedRow(row, explanation);
}

void PhraseGrid::changeSaved(int row, const QString &phrase, const QString &explanation)
{
    m_grid->setTextMatrix(row, PhraseColPhrase, phrase);
    m_grid->setTextMatrix(row, PhraseColExplanation, explanation);
    raiseSavedRow(row, explanation);
}

void PhraseGrid::raiseSavedRow(int row, const QString &explanation)
{
    const int height = savedRowHeight(explanation);
    // Heights only grow: a shorter explanation keeps the row's current height.
    if (height > m_grid->RowHeight(row))
        m_grid->setRowHeight(row, height);
}

void PhraseGrid::removeRow(int row)
{
    // Removing the last record shrinks the grid to its header rather than calling RemoveItem.
    if (recordCount() == 1)
        m_grid->setRows(1);
    else
        m_grid->RemoveItem(row);
    // The rows below the removed one have moved up, so numbers are rewritten from `row` on.
    renumberRows(row);
}

void PhraseGrid::renumberRows(int from)
{
    FlexGrid *g = m_grid;
    g->setRedraw(false);
    // Starts at row 1 or later, so the header is never numbered.
    for (int r = qMax(from, 1); r < g->Rows(); ++r)
        g->setTextMatrix(r, PhraseColNumber, FlexGrid::rowNumber(r));
    g->setRedraw(true);
}
