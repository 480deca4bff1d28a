// Fills a grid laid out like the phrase grid with 100 000 rows (the first argument sets
// another count) cell by cell as the sections do, with a picture and a font in some cells,
// then sorts it by the phrase column and scrolls it from top to bottom in 61 steps with a
// repaint each. Each step is printed beside the bare copy of the same texts into a list.

#include "core/flexgrid.h"

#include "benchsupport.h"
#include "largegrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QStringList>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int kStepWidth = 36;
constexpr int kScrollSteps = 60;

void line(const char *step, double ms, double bareMs)
{
    std::printf("%-*s %9.2f ms   bare copy %7.2f ms   ratio %6.1f\n", kStepWidth, step, ms, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}

void layOut(FlexGrid &grid)
{
    grid.setCols(4);
    grid.setColWidth(0, 600);
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 3000);
    grid.setColWidth(3, 3000);
    grid.setRowHeight(0, 350);
    grid.setTextMatrix(0, 0, QStringLiteral("序号"));
    grid.setTextMatrix(0, 2, QStringLiteral("词条"));
    grid.setTextMatrix(0, 3, QStringLiteral("解释"));
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const int rows = sizeArgument(argc, argv, 100, 100000);
    std::printf("grid of %d rows x 4 columns\n", rows);

    volatile qsizetype sink = 0;
    const double bare = timeMs([&] {
        QStringList texts;
        texts.reserve(rows * 4);
        for (int i = 1; i <= rows; ++i)
            texts << QString::number(i) << QStringLiteral("1") << QStringLiteral("phrase number %1").arg(rows - i)
                  << QStringLiteral("explanation of the phrase");
        sink = sink + texts.size();
    });

    QPixmap bar(8, 8);
    bar.fill(Qt::lightGray);
    FlexGrid grid;
    layOut(grid);
    grid.resize(520, 320);
    grid.show();
    // Repaints draw only once the window is exposed.
    QElapsedTimer wait;
    wait.start();
    while (!(grid.windowHandle() && grid.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    line("fill, cell by cell", timeMs([&] { fillLargeGrid(grid, rows, bar); }, 3), bare);

    line("sort by the phrase column",
         timeMs([&] { fillLargeGrid(grid, rows, bar); },
                [&] {
                    grid.setRedraw(false);
                    grid.setCol(2);
                    grid.Sort();
                    grid.setRedraw(true);
                },
                3),
         bare);
    if (grid.TextMatrix(1, 2) != QStringLiteral("phrase number 0"))
        std::printf("  !! the sort did not bring the first phrase to the top\n");

    QScrollBar *scroll = grid.verticalScrollBar();
    line("scroll top to bottom, 61 repaints", timeMs([&] {
             for (int step = 0; step <= kScrollSteps; ++step) {
                 scroll->setValue(int(qint64(scroll->maximum()) * step / kScrollSteps));
                 grid.viewport()->repaint();
                 grid.verticalHeader()->viewport()->repaint();
             }
         }),
         bare);
    return 0;
}
