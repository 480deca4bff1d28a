#include "gridcheck.h"

#include "core/flexgrid.h"

#include <QFontMetrics>
#include <QHeaderView>

QString rowsCutShort(FlexGrid *grid)
{
    QString cut;
    // The cell attributes are read at the current cell: it is put back afterwards.
    const int current = grid->Row();
    const int selectedTo = grid->RowSel();
    const int currentCol = grid->Col();
    const QHeaderView *rows = grid->verticalHeader();
    const int first = rows->logicalIndexAt(0);
    for (int section = first; first >= 0 && section < rows->count(); ++section) {
        if (rows->sectionViewportPosition(section) >= grid->viewport()->height())
            break;
        const int row = section + 1;
        for (int col = 1; col < grid->Cols(); ++col) {
            const int width = grid->columnWidth(col - 1);
            if (width == 0 || grid->TextMatrix(row, col).isEmpty())
                continue;
            grid->setRow(row);
            grid->setCol(col);
            QFont font = grid->font();
            font.setFamily(grid->CellFontName());
            // A cell's text keeps 3 pixels from the sides and 1 from the top and bottom.
            const int needed = QFontMetrics(font)
                                   .boundingRect(QRect(0, 0, width - 6, 100000),
                                                 int(grid->CellAlignment()) | Qt::TextWordWrap,
                                                 grid->TextMatrix(row, col))
                                   .height() +
                               2;
            if (rows->sectionSize(section) < needed)
                cut += QStringLiteral("row %1 column %2: %3 < %4; ")
                           .arg(row)
                           .arg(col)
                           .arg(rows->sectionSize(section))
                           .arg(needed);
        }
    }
    grid->setRow(current);
    grid->setRowSel(selectedTo);
    grid->setCol(currentCol);
    return cut;
}
