#pragma once

// A large listing filled cell by cell as the sections fill theirs, with a picture and a
// font in some cells: what the grid test checks and bench_flexgrid times.

#include "core/flexgrid.h"

#include <QPixmap>
#include <QString>

// Rows 1..rows of a four-column grid laid out like the phrase grid; row i lists
// "phrase number <rows - i>", every third row is taller.
inline void fillLargeGrid(FlexGrid &grid, int rows, const QPixmap &picture)
{
    grid.setRows(1);
    grid.setRedraw(false);
    for (int i = 1; i <= rows; ++i) {
        grid.setRows(i + 1);
        grid.setRowHeight(i, i % 3 == 0 ? 600 : 400);
        grid.setRow(i);
        grid.setCol(0);
        grid.setTextMatrix(i, 0, QString::number(i));
        grid.setCellPicture(picture);
        grid.setCellAlignment(Qt::AlignCenter);
        grid.setTextMatrix(i, 1, QStringLiteral("1"));
        grid.setTextMatrix(i, 2, QStringLiteral("phrase number %1").arg(rows - i));
        grid.setCol(3);
        grid.setTextMatrix(i, 3, QStringLiteral("explanation of the phrase"));
        grid.setCellFontName(QStringLiteral("Tessaly Phonetic"));
    }
    grid.setRedraw(true);
}
