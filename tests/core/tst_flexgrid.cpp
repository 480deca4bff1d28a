#include "core/flexgrid.h"
#include "core/flexgridmodel.h"
#include "core/twips.h"
#include "gridcheck.h"
#include "largegrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

QPixmap solidPicture(const QColor &colour)
{
    QPixmap picture(8, 8);
    picture.fill(colour);
    return picture;
}

// A four-column grid laid out like the phrase grid, shown offscreen.
struct PhraseGrid
{
    std::unique_ptr<FlexGrid> grid = std::make_unique<FlexGrid>();

    explicit PhraseGrid(int dataRows = 0, bool show = true)
    {
        grid->setCols(4);
        grid->setColWidth(0, 600);
        grid->setColWidth(1, 0);
        grid->setColWidth(2, 3000);
        grid->setColWidth(3, 3000);
        grid->setRowHeight(0, 350);
        grid->setTextMatrix(0, 0, QStringLiteral("序号"));
        grid->setTextMatrix(0, 2, QStringLiteral("词条"));
        grid->setTextMatrix(0, 3, QStringLiteral("解释"));
        for (int i = 1; i <= dataRows; ++i) {
            grid->setRows(i + 1);
            grid->setRowHeight(i, 400);
            grid->setTextMatrix(i, 0, QString::number(i));
            grid->setTextMatrix(i, 2, QStringLiteral("phrase %1").arg(i));
            grid->setTextMatrix(i, 3, QStringLiteral("explanation %1").arg(i));
        }
        if (show) {
            grid->resize(520, 320);
            grid->show();
            QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        }
    }

    // Centre of a data cell in viewport coordinates.
    QPoint cellCentre(int row, int col) const
    {
        return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
    }
};

} // namespace

class TestFlexGrid final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepTheHeaderAndAppend();
    void sort_data();
    void sort();
    void sortMovesRowAttributes();
    void utf8CellsReadAsSetTexts_data();
    void utf8CellsReadAsSetTexts();
    void copiedLookFollowsEveryRow();
    void topRowRefusesImpossibleRows();
    void removeItemShiftsRowsAndAttributes();
    void clickMakesRowCurrentFirst();
    void dragSelectsRowRange();
    void keysMoveTheCurrentRow();
    void colWidthZeroHides();
    void redrawOffDefersTheView();
    void paintsPicturesAndSelection();
    void largeFillSortsAndScrolls();
    void rowsGrowToShowTheirTexts_data();
    void rowsGrowToShowTheirTexts();
    void blockFillTakesTheEstimatedHeights_data();
    void blockFillTakesTheEstimatedHeights();
    void stretchColumnTakesTheSpareWidth();
    void rowsComingIntoViewAreWhole();
};

void TestFlexGrid::rowsKeepTheHeaderAndAppend()
{
    PhraseGrid fixture(3, false);
    FlexGrid &grid = *fixture.grid;
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.model()->rowCount(), 3);

    grid.setRows(1);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("词条"));
    QCOMPARE(grid.RowHeight(0), 350);

    grid.setRows(2);
    QCOMPARE(grid.TextMatrix(1, 2), QString()); // an appended row starts empty
    QCOMPARE(grid.RowHeight(1), FlexGridModel::kDefaultRowHeight);
    grid.setTextMatrix(1, 2, QStringLiteral("look at"));
    grid.setRows(3);
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("look at"));
    QCOMPARE(grid.TextMatrix(2, 2), QString());
    QCOMPARE(grid.Row(), 1); // the first data row became current

    grid.setRows(0); // never below the header row
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.TextMatrix(9, 9), QString());
    grid.setTextMatrix(9, 9, QStringLiteral("ignored"));
    QCOMPARE(grid.Rows(), 1);
}

void TestFlexGrid::sort_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("order"); // original data-row indices after the sort
    QTest::addColumn<bool>("redraw");

    QTest::newRow("numbers before text") << QStringList{"b", "10", "a", "9", "2"} << QList<int>{4, 3, 1, 2, 0} << true;
    QTest::newRow("10 after 9") << QStringList{"10", "9"} << QList<int>{1, 0} << true;
    QTest::newRow("mixed case") << QStringList{"banana", "Apple", "apple", "Cherry"} << QList<int>{1, 2, 0, 3} << true;
    QTest::newRow("stable") << QStringList{"x", "y", "X", "x"} << QList<int>{2, 0, 3, 1} << true;
    QTest::newRow("signs, decimals, spaces")
        << QStringList{"2.5", "-1", " 3 ", "abc"} << QList<int>{1, 0, 2, 3} << true;
    QTest::newRow("words that parse as numbers elsewhere")
        << QStringList{"nan", "inf", "1e2", "7"} << QList<int>{3, 2, 1, 0} << true;
    QTest::newRow("numbers after other spaces, signs and points")
        << QStringList{"\u00a07", "x", "+1", ".5", "\u3000-2"} << QList<int>{4, 3, 2, 0, 1} << true;
    QTest::newRow("empty cells") << QStringList{"b", "", "a"} << QList<int>{1, 2, 0} << true;
    QTest::newRow("long common starts, case and length")
        << QStringList{"abcdX", "abcd", "ABCDe", "abc", "abcde", "Abcd"} << QList<int>{3, 5, 1, 2, 4, 0} << true;
    QTest::newRow("by code unit: surrogate pairs before full-width letters")
        << QStringList{"\U0001F600", "\uFF21", "a"} << QList<int>{2, 0, 1} << true;
    QTest::newRow("plain text beside accented text of the same start")
        << QStringList{"abcd\u00e9", "ABCD", "abcdE", "Abcd\u00e8"} << QList<int>{1, 2, 3, 0} << true;
    QTest::newRow("punctuation between the cases")
        << QStringList{"apple", "_apple", "Zoo", "[x"} << QList<int>{3, 1, 0, 2} << true;
    QTest::newRow("other letters that fold to plain ones")
        << QStringList{"\u212Aey", "key", "KEY"} << QList<int>{2, 1, 0} << true;
    QTest::newRow("chinese after latin") << QStringList{"词", "look"} << QList<int>{1, 0} << true;
    QTest::newRow("while redraw is off") << QStringList{"b", "10", "a", "9", "2"} << QList<int>{4, 3, 1, 2, 0} << false;
}

void TestFlexGrid::sort()
{
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, order);
    QFETCH(bool, redraw);

    PhraseGrid fixture(0, false);
    FlexGrid &grid = *fixture.grid;
    grid.setRedraw(redraw);
    grid.setRows(int(cells.size()) + 1);
    for (int i = 0; i < cells.size(); ++i) {
        grid.setTextMatrix(i + 1, 2, cells.at(i));
        grid.setTextMatrix(i + 1, 3, QString::number(i));
    }
    grid.setCol(2);
    grid.Sort();
    grid.setRedraw(true);

    QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("词条"));
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("解释"));
    QList<int> actual;
    for (int row = 1; row < grid.Rows(); ++row) {
        actual.append(grid.TextMatrix(row, 3).toInt());
        QCOMPARE(grid.TextMatrix(row, 2), cells.at(actual.last())); // the row moved as a whole
    }
    QCOMPARE(actual, order);
}

// Cells filled as UTF-8 are converted only when read; whatever happens to the grid
// meanwhile, every cell must read as if its text had been set directly.
void TestFlexGrid::utf8CellsReadAsSetTexts_data()
{
    QTest::addColumn<QString>("steps");
    // s2 / s3: sort on column 2 / 3; dN: remove row N; tN: set the text of row N, column 3;
    // rN: set the row count to N; cN: set the column count to N; u: fill column 3 again as
    // UTF-8 while cells still wait; a: read every cell once
    QTest::newRow("read only") << "";
    QTest::newRow("sorted on the converted column") << "s2";
    QTest::newRow("sorted on the waiting column") << "s3";
    QTest::newRow("rows removed, a text set") << "d1 t3 d4";
    QTest::newRow("shrunk and grown") << "r4 r8";
    QTest::newRow("columns changed") << "c6 s2 c3";
    QTest::newRow("filled again while waiting") << "u s2";
    QTest::newRow("read, then sorted and removed") << "a s3 d2 u";
}

void TestFlexGrid::utf8CellsReadAsSetTexts()
{
    QFETCH(QString, steps);
    const QStringList explanations{QStringLiteral("解释 ünï"), QString(),
                                   QStringLiteral("plain"),    QStringLiteral("\U0001F600 smile"),
                                   QStringLiteral("Zeta"),     QStringLiteral("e\u0301"),
                                   QStringLiteral("alpha")};
    const QStringList phrases{"go", "be", "at", "do", "so", "up", "on"};
    const int rows = int(explanations.size());
    PhraseGrid fixtureA(0, false);
    PhraseGrid fixtureB(0, false);
    FlexGrid &direct = *fixtureA.grid;
    FlexGrid &lazy = *fixtureB.grid;
    const auto fill = [&](int round) {
        QByteArray block;
        std::vector<Utf8Span> spans;
        for (int i = 0; i < rows; ++i) {
            const QString text = round == 0 ? explanations.at(i) : explanations.at(i) + QStringLiteral(" again");
            const QByteArray utf8 = text.toUtf8();
            spans.push_back({qint32(block.size()), qint32(utf8.size())});
            block += utf8;
            direct.setTextMatrix(i + 1, 3, text);
        }
        lazy.setColumnUtf8(3, 1, block, spans);
    };
    for (FlexGrid *g : {&direct, &lazy}) {
        g->setRows(rows + 1);
        for (int i = 0; i < rows; ++i)
            g->setTextMatrix(i + 1, 2, phrases.at(i));
    }
    fill(0);
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        const int n = step.mid(1).toInt();
        for (FlexGrid *g : {&direct, &lazy}) {
            switch (step.at(0).unicode()) {
            case u's':
                g->setCol(n);
                g->Sort();
                break;
            case u'd':
                g->RemoveItem(n);
                break;
            case u't':
                g->setTextMatrix(n, 3, QStringLiteral("set"));
                break;
            case u'r':
                g->setRows(n);
                break;
            case u'c':
                g->setCols(n);
                break;
            case u'a':
                for (int r = 0; r < g->Rows(); ++r)
                    for (int c = 0; c < g->Cols(); ++c)
                        g->TextMatrix(r, c);
                break;
            }
        }
        if (step == u"u") {
            for (FlexGrid *g : {&direct, &lazy})
                g->setRows(std::max(g->Rows(), rows + 1));
            fill(1);
        }
    }
    QCOMPARE(lazy.Rows(), direct.Rows());
    QCOMPARE(lazy.Cols(), direct.Cols());
    for (int r = 0; r < direct.Rows(); ++r) {
        for (int c = 0; c < direct.Cols(); ++c)
            QCOMPARE(lazy.TextMatrix(r, c), direct.TextMatrix(r, c));
    }
    // The view shows the converted texts.
    if (lazy.Cols() > 3 && lazy.Rows() > 1)
        QCOMPARE(lazy.model()->index(0, 2).data().toString(), direct.TextMatrix(1, 3));
}

void TestFlexGrid::sortMovesRowAttributes()
{
    PhraseGrid fixture(0);
    FlexGrid &grid = *fixture.grid;
    const QPixmap bar = solidPicture(Qt::darkCyan);
    const QStringList words{"delta", "alpha", "charlie", "bravo"};
    grid.setRows(5);
    for (int i = 0; i < 4; ++i)
        grid.setTextMatrix(i + 1, 2, words.at(i));
    // Decorate "alpha" (row 2) and "bravo" (row 4).
    grid.setRowHeight(2, 900);
    grid.setRow(2);
    grid.setCol(0);
    grid.setCellPicture(bar);
    grid.setCol(3);
    grid.setCellFontName(QStringLiteral("Tessaly Phonetic"));
    grid.setRow(4);
    grid.setCol(2);
    grid.setCellAlignment(Qt::AlignLeft | Qt::AlignTop);

    grid.setCol(2);
    grid.Sort();

    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("alpha"));
    QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("bravo"));
    QCOMPARE(grid.RowHeight(1), 900);
    QCOMPARE(grid.RowHeight(4), FlexGridModel::kDefaultRowHeight);
    QCOMPARE(grid.rowHeight(0), 60); // the view follows: 900 twips = 60 pixels
    grid.setRow(1);
    grid.setCol(0);
    QCOMPARE(grid.CellPicture().cacheKey(), bar.cacheKey());
    grid.setCol(3);
    QCOMPARE(grid.CellFontName(), QStringLiteral("Tessaly Phonetic"));
    grid.setRow(2);
    grid.setCol(2);
    QCOMPARE(grid.CellAlignment(), Qt::AlignLeft | Qt::AlignTop);
    grid.setCol(0);
    QVERIFY(grid.CellPicture().isNull());
    grid.setRow(4);
    grid.setCol(3);
    QCOMPARE(grid.CellFontName(), grid.font().family());
}

void TestFlexGrid::copiedLookFollowsEveryRow()
{
    PhraseGrid fixture(0);
    FlexGrid &grid = *fixture.grid;
    const QPixmap bar = solidPicture(Qt::darkCyan);
    grid.setRows(5);
    grid.setRowHeight(1, 600);
    grid.setRow(1);
    grid.setCol(0);
    grid.setCellPicture(bar);
    grid.setCol(3);
    grid.setCellAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid.copyRowLook(1, 2, 99); // beyond the last row: up to the last

    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(grid.RowHeight(row), 600);
        QCOMPARE(grid.rowHeight(row - 1), 40); // the view follows at once
        grid.setRow(row);
        grid.setCol(0);
        QCOMPARE(grid.CellPicture().cacheKey(), bar.cacheKey());
        grid.setCol(3);
        QCOMPARE(grid.CellAlignment(), Qt::AlignLeft | Qt::AlignTop);
        grid.setCol(2);
        QCOMPARE(grid.CellAlignment(), grid.ColAlignment(2));
    }
    // A row's own change afterwards stays its own.
    grid.setRow(3);
    grid.setCol(0);
    grid.setCellPicture(QPixmap());
    grid.setRow(4);
    QCOMPARE(grid.CellPicture().cacheKey(), bar.cacheKey());
}

void TestFlexGrid::topRowRefusesImpossibleRows()
{
    PhraseGrid fixture(100);
    FlexGrid &grid = *fixture.grid;
    QCOMPARE(grid.TopRow(), 1);

    QVERIFY(grid.setTopRow(40));
    QCOMPARE(grid.TopRow(), 40);

    for (const int impossible : {0, -5, 101, 5000}) {
        QVERIFY(!grid.setTopRow(impossible));
        QCOMPARE(grid.TopRow(), 40);
    }

    // The last row is valid but cannot reach the top: the grid scrolls as far as it goes.
    QVERIFY(grid.setTopRow(100));
    QVERIFY(grid.TopRow() > 40);
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());

    // Asked for while the grid is being filled, the row is shown once redraw is back on.
    grid.setRedraw(false);
    grid.setRows(1);
    for (int i = 1; i <= 300; ++i) {
        grid.setRows(i + 1);
        grid.setTextMatrix(i, 2, QString::number(i));
    }
    QVERIFY(grid.setTopRow(150));
    QVERIFY(!grid.setTopRow(301));
    grid.setRedraw(true);
    QCOMPARE(grid.TopRow(), 150);
}

void TestFlexGrid::removeItemShiftsRowsAndAttributes()
{
    PhraseGrid fixture(5);
    FlexGrid &grid = *fixture.grid;
    const QPixmap bar = solidPicture(Qt::darkGreen);
    grid.setRow(3);
    grid.setCol(0);
    grid.setCellPicture(bar);
    grid.setRowHeight(3, 600);
    grid.setRow(4);

    grid.RemoveItem(2);
    QCOMPARE(grid.Rows(), 5);
    QCOMPARE(grid.model()->rowCount(), 4);
    const QStringList expected{"phrase 1", "phrase 3", "phrase 4", "phrase 5"};
    for (int row = 1; row < grid.Rows(); ++row)
        QCOMPARE(grid.TextMatrix(row, 2), expected.at(row - 1));
    QCOMPARE(grid.Row(), 3); // still on "phrase 4"
    QCOMPARE(grid.RowHeight(2), 600);
    QCOMPARE(grid.rowHeight(1), 40);
    grid.setRow(2);
    grid.setCol(0);
    QCOMPARE(grid.CellPicture().cacheKey(), bar.cacheKey());

    grid.RemoveItem(0); // the header row is not a data row
    grid.RemoveItem(5);
    QCOMPARE(grid.Rows(), 5);
    QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("词条"));

    grid.setRow(4);
    grid.RemoveItem(4); // the current last row goes: the new last row is current
    QCOMPARE(grid.Row(), 3);
    for (int i = 0; i < 3; ++i)
        grid.RemoveItem(1);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Row(), 0);
}

void TestFlexGrid::clickMakesRowCurrentFirst()
{
    PhraseGrid fixture(10);
    FlexGrid &grid = *fixture.grid;
    QList<int> rowsAtClick;
    QList<int> rowsAtDoubleClick;
    QObject::connect(&grid, &FlexGrid::Click, &grid, [&] { rowsAtClick.append(grid.Row()); });
    QObject::connect(&grid, &FlexGrid::DblClick, &grid, [&] { rowsAtDoubleClick.append(grid.Row()); });
    QSignalSpy downs(&grid, &FlexGrid::MouseDown);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, fixture.cellCentre(3, 2));
    QCOMPARE(rowsAtClick, QList<int>{3});
    QCOMPARE(grid.RowSel(), 3);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(downs.count(), 1);
    QCOMPARE(downs.first().at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(downs.first().at(1).toPoint(), grid.viewport()->mapTo(&grid, fixture.cellCentre(3, 2)));

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, fixture.cellCentre(5, 3));
    QCOMPARE(rowsAtDoubleClick, QList<int>{5});

    // The fixed column belongs to its row.
    QHeaderView *numbers = grid.verticalHeader();
    const QPoint inNumberCell(numbers->width() / 2, numbers->sectionViewportPosition(6) + 5);
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, inNumberCell);
    QCOMPARE(rowsAtClick.last(), 7);

    // The header row is no data row: the current row stays and no Click follows.
    const int clicks = int(rowsAtClick.size());
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    QCOMPARE(rowsAtClick.size(), clicks);
    QCOMPARE(grid.Row(), 7);

    // A right press reports itself but leaves the current row alone.
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, fixture.cellCentre(2, 2));
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, fixture.cellCentre(2, 2));
    QCOMPARE(downs.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(grid.Row(), 7);
    QCOMPARE(rowsAtClick.size(), clicks);
}

void TestFlexGrid::dragSelectsRowRange()
{
    PhraseGrid fixture(10);
    FlexGrid &grid = *fixture.grid;
    QSignalSpy moves(&grid, &FlexGrid::MouseMove);

    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, fixture.cellCentre(2, 2));
    QMouseEvent move(QEvent::MouseMove, fixture.cellCentre(5, 3),
                     grid.viewport()->mapToGlobal(fixture.cellCentre(5, 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, fixture.cellCentre(5, 3));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.RowSel(), 5);
    QVERIFY(!moves.isEmpty());
    QCOMPARE(moves.last().at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));

    // Shift extends from the current row; setting Row collapses the selection.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, fixture.cellCentre(8, 2));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.RowSel(), 8);
    grid.setRow(6);
    QCOMPARE(grid.RowSel(), 6);
}

void TestFlexGrid::keysMoveTheCurrentRow()
{
    PhraseGrid fixture(100);
    FlexGrid &grid = *fixture.grid;
    grid.setRow(5);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 6);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid.Row(), 6);
    QCOMPARE(grid.RowSel(), 8);
    QTest::keyClick(&grid, Qt::Key_Up); // moves from the current row and ends the range
    QCOMPARE(grid.Row(), 5);
    QCOMPARE(grid.RowSel(), 5);

    QTest::keyClick(&grid, Qt::Key_End);
    QCOMPARE(grid.Row(), 100);
    QVERIFY(grid.TopRow() > 80); // the new current row was scrolled into view
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), 100);
    QTest::keyClick(&grid, Qt::Key_Home);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.TopRow(), 1);
}

void TestFlexGrid::colWidthZeroHides()
{
    PhraseGrid fixture(3);
    FlexGrid &grid = *fixture.grid;
    QCOMPARE(grid.ColWidth(1), 0);
    QVERIFY(grid.isColumnHidden(0));
    QCOMPARE(grid.columnWidth(1), 200); // 3000 twips

    grid.setColWidth(1, 1500);
    QVERIFY(!grid.isColumnHidden(0));
    QCOMPARE(grid.columnWidth(0), 100);
    grid.setColWidth(2, 0);
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.ColWidth(2), 0);

    // Column 0 is the fixed column beside the cells.
    QCOMPARE(grid.verticalHeader()->width(), 40);
    grid.setColWidth(0, 0);
    QVERIFY(grid.verticalHeader()->isHidden());
    grid.setColWidth(0, 900);
    QVERIFY(!grid.verticalHeader()->isHidden());
    QCOMPARE(grid.verticalHeader()->width(), 60);

    // Widths survive a refill.
    grid.setRedraw(false);
    grid.setRows(1);
    grid.setRows(4);
    grid.setRedraw(true);
    QVERIFY(!grid.isColumnHidden(0));
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.columnWidth(2), 200);
}

void TestFlexGrid::redrawOffDefersTheView()
{
    PhraseGrid fixture(2);
    FlexGrid &grid = *fixture.grid;
    QAbstractItemModel *model = grid.model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    grid.setRedraw(false);
    QVERIFY(!grid.Redraw());
    QVERIFY(!grid.updatesEnabled());
    grid.setRows(1);
    for (int i = 1; i <= 50; ++i) {
        grid.setRows(i + 1);
        grid.setRowHeight(i, i % 2 ? 600 : 400);
        grid.setTextMatrix(i, 2, QString::number(i));
    }
    QCOMPARE(inserted.count() + removed.count() + changed.count() + resets.count(), 0);
    QCOMPARE(model->rowCount(), 2); // the view still sees the old rows
    QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("2"));

    grid.setRedraw(true);
    QVERIFY(grid.updatesEnabled());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserted.count() + removed.count(), 0);
    QCOMPARE(model->rowCount(), 50);
    QCOMPARE(grid.rowHeight(0), 40);
    QCOMPARE(grid.rowHeight(1), 27);
    QCOMPARE(grid.rowHeight(48), 40);
    QCOMPARE(grid.verticalHeader()->length(), 25 * 40 + 25 * 27);

    // Only texts changed: the view is told without a reset.
    grid.setRedraw(false);
    grid.setTextMatrix(3, 3, QStringLiteral("late"));
    grid.setRedraw(true);
    QCOMPARE(resets.count(), 1);
    QVERIFY(!changed.isEmpty());
}

void TestFlexGrid::paintsPicturesAndSelection()
{
    PhraseGrid fixture(0);
    FlexGrid &grid = *fixture.grid;
    const QColor barColour(200, 40, 40);
    const QColor numberColour(40, 160, 60);
    grid.setTextMatrix(0, 3, QString());
    grid.setRow(0);
    grid.setCol(3);
    grid.setCellPicture(solidPicture(barColour));
    grid.setRedraw(false);
    for (int i = 1; i <= 200; ++i) {
        grid.setRows(i + 1);
        grid.setRowHeight(i, 400);
        grid.setRow(i);
        grid.setCol(0);
        grid.setCellPicture(solidPicture(numberColour));
    }
    grid.setRedraw(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, fixture.cellCentre(2, 2));

    auto pixelAt = [&grid](QWidget *part, QPoint pos) {
        return QColor(grid.grab().toImage().pixel(part->mapTo(&grid, pos)));
    };
    QHeaderView *header = grid.horizontalHeader();
    const QPoint inHeaderCell(header->sectionViewportPosition(2) + 30, 8);
    QCOMPARE(pixelAt(header->viewport(), inHeaderCell), barColour);
    QHeaderView *numbers = grid.verticalHeader();
    QCOMPARE(pixelAt(numbers->viewport(), QPoint(4, numbers->sectionViewportPosition(0) + 4)), numberColour);

    const QRect selectedCell = grid.visualRect(grid.model()->index(1, 2));
    const QColor selected = pixelAt(grid.viewport(), selectedCell.topRight() + QPoint(-6, 4));
    QVERIFY2(selected != QColor(Qt::white) && selected.blue() > selected.red(), qPrintable(selected.name()));
    const QRect plainCell = grid.visualRect(grid.model()->index(3, 2));
    QCOMPARE(pixelAt(grid.viewport(), plainCell.topRight() + QPoint(-6, 4)), QColor(Qt::white));

    // Scrolled far down, the header row and the fixed column are still drawn.
    QVERIFY(grid.setTopRow(150));
    QCOMPARE(pixelAt(header->viewport(), inHeaderCell), barColour);
    QCOMPARE(pixelAt(numbers->viewport(), QPoint(4, 4)), numberColour);
}

// How long these steps take is measured by bench_flexgrid.
void TestFlexGrid::largeFillSortsAndScrolls()
{
    PhraseGrid fixture(0);
    FlexGrid &grid = *fixture.grid;
    const QPixmap bar = solidPicture(Qt::lightGray);
    constexpr int kRows = 100000;

    fillLargeGrid(grid, kRows, bar);
    QCOMPARE(grid.model()->rowCount(), kRows);
    QCOMPARE(grid.rowHeight(kRows - 1), 27); // grid row 100 000
    QCOMPARE(grid.rowHeight(kRows - 2), 40); // grid row 99 999

    grid.setRedraw(false);
    grid.setCol(2);
    grid.Sort();
    grid.setRedraw(true);
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("phrase number 0"));

    // Scrolled to the end with a repaint at each step.
    QScrollBar *bar2 = grid.verticalScrollBar();
    constexpr int kSteps = 60;
    for (int step = 0; step <= kSteps; ++step) {
        bar2->setValue(int(qint64(bar2->maximum()) * step / kSteps));
        grid.viewport()->repaint();
        grid.verticalHeader()->viewport()->repaint();
    }
    QVERIFY(grid.TopRow() > kRows - 20);
}

void TestFlexGrid::rowsGrowToShowTheirTexts_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asUtf8"); // handed over as UTF-8, converted when shown
    QTest::addColumn<bool>("grows");
    const QString lines = QStringLiteral("结果；因此\nIt rained heavily. As a result, the match was put off.");
    const QString chinese =
        QStringLiteral("在句中作状语，表示由于前面所说的原因而产生的结果，常与逗号连用，位于句首或句中");
    const QString english = QStringLiteral("to continue to do something in spite of difficulties or opposition");
    QTest::newRow("a line break") << 3 << lines << false << true;
    QTest::newRow("a line break, waiting UTF-8") << 3 << lines << true << true;
    QTest::newRow("Chinese wraps") << 3 << chinese << false << true;
    QTest::newRow("Chinese wraps, waiting UTF-8") << 3 << chinese << true << true;
    QTest::newRow("English words wrap") << 3 << english << false << true;
    QTest::newRow("a long phrase") << 2 << english << false << true;
    QTest::newRow("one line keeps the least height") << 3 << QStringLiteral("结果；因此") << false << false;
}

void TestFlexGrid::rowsGrowToShowTheirTexts()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, asUtf8);
    QFETCH(bool, grows);
    PhraseGrid fixture(3);
    FlexGrid &grid = *fixture.grid;
    grid.setRedraw(false);
    if (asUtf8) {
        const QByteArray utf8 = text.toUtf8();
        grid.setColumnUtf8(col, 2, utf8, {Utf8Span{0, qint32(utf8.size())}});
    } else {
        grid.setTextMatrix(2, col, text);
    }
    grid.setRedraw(true);
    grid.grab();
    QCOMPARE(rowsCutShort(&grid), QString());
    // The heights set stay the least a row takes.
    QCOMPARE(grid.RowHeight(2), 400);
    QCOMPARE(grid.rowHeight(1) > twipsToPixels(400), grows);
    QCOMPARE(grid.rowHeight(0), twipsToPixels(400));
    QCOMPARE(grid.rowHeight(2), twipsToPixels(400));

    // A changed text takes its own height.
    grid.setTextMatrix(2, col, QStringLiteral("short"));
    grid.grab();
    QCOMPARE(grid.rowHeight(1), twipsToPixels(400));
}

void TestFlexGrid::blockFillTakesTheEstimatedHeights_data()
{
    QTest::addColumn<QString>("between"); // what happens after the fill, before it is shown
    QTest::newRow("nothing") << QString();
    QTest::newRow("a text set") << QStringLiteral("set");
    QTest::newRow("texts read") << QStringLiteral("read");
    QTest::newRow("sorted") << QStringLiteral("sort");
}

// Rows filled with every data cell at once are laid out at the heights the same texts
// get column by column.
void TestFlexGrid::blockFillTakesTheEstimatedHeights()
{
    QFETCH(QString, between);
    const QStringList texts = {
        QStringLiteral("short"),
        QStringLiteral("to continue to do something in spite of difficulties or opposition"),
        QStringLiteral("在句中作状语，表示由于前面所说的原因而产生的结果，常与逗号连用，位于句首或句中"),
        QStringLiteral("结果；因此\nIt rained."),
        QString(),
        QStringLiteral("a word 与中文 mixed, then some more words to wrap"),
        QStringLiteral("éèê àâ ôö ûü — ‘quoted’ 𝄞 and more text to make it wrap over"),
    };
    constexpr int kRows = 60;
    constexpr int kCols = 3; // grid columns 1 .. 3; column 1 is hidden
    const auto textAt = [&texts](int row, int c) { return texts.at((row * 2 + c) % texts.size()); };
    QByteArray block;
    std::vector<Utf8Span> spans;
    QByteArray columnBlocks[kCols];
    std::vector<Utf8Span> columnSpans[kCols];
    for (int row = 1; row <= kRows; ++row) {
        for (int c = 0; c < kCols; ++c) {
            const QByteArray utf8 = textAt(row, c).toUtf8();
            spans.push_back({qint32(block.size()), qint32(utf8.size())});
            block += utf8;
            columnSpans[c].push_back({qint32(columnBlocks[c].size()), qint32(utf8.size())});
            columnBlocks[c] += utf8;
        }
    }
    PhraseGrid whole;
    PhraseGrid byColumn;
    for (FlexGrid *grid : {whole.grid.get(), byColumn.grid.get()}) {
        grid->setRedraw(false);
        grid->setRows(kRows + 1);
        for (int row = 1; row <= kRows; ++row)
            grid->setRowHeight(row, row % 3 == 0 ? 600 : 400);
    }
    whole.grid->setCellsUtf8(1, 1, kCols, block, spans);
    for (int c = 0; c < kCols; ++c)
        byColumn.grid->setColumnUtf8(1 + c, 1, columnBlocks[c], columnSpans[c]);
    for (FlexGrid *grid : {whole.grid.get(), byColumn.grid.get()}) {
        if (between == QLatin1String("set")) {
            grid->setTextMatrix(1, 3, texts.at(2));
        } else if (between == QLatin1String("read")) {
            for (int row = 1; row <= kRows; row += 2)
                QCOMPARE(grid->TextMatrix(row, 3), textAt(row, 2));
        } else if (between == QLatin1String("sort")) {
            grid->setCol(3);
            grid->Sort();
        }
        grid->setRedraw(true);
    }
    int grown = 0;
    for (int row = 1; row <= kRows; ++row) {
        QCOMPARE(whole.grid->rowHeight(row - 1), byColumn.grid->rowHeight(row - 1));
        grown += whole.grid->rowHeight(row - 1) > twipsToPixels(whole.grid->RowHeight(row));
    }
    QVERIFY(grown > 0);
}

void TestFlexGrid::stretchColumnTakesTheSpareWidth()
{
    PhraseGrid fixture(3);
    FlexGrid &grid = *fixture.grid;
    grid.setStretchColumn(3, 1500);
    grid.setTextMatrix(2, 3, QStringLiteral("wide enough for one line, narrow for two or more"));
    const auto lay = [&grid](int width) {
        grid.resize(width, 320);
        grid.grab();
    };

    lay(900);
    QCOMPARE(grid.columnWidth(1), 200); // column 2 keeps its own width
    QCOMPARE(grid.columnViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(grid.rowHeight(1), twipsToPixels(400));

    // Narrower than both columns' own widths: both give way alike, down to the least.
    lay(360);
    QCOMPARE(grid.columnViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
    QVERIFY(grid.columnWidth(2) < 200);
    QVERIFY(qAbs(grid.columnWidth(1) - grid.columnWidth(2)) <= 1);
    lay(240);
    QCOMPARE(grid.columnWidth(1), 100);
    QCOMPARE(grid.columnWidth(2), 100);
    QVERIFY(grid.rowHeight(1) > twipsToPixels(400));
    QCOMPARE(rowsCutShort(&grid), QString());
    QCOMPARE(grid.ColWidth(2), 3000);
    QCOMPARE(grid.ColWidth(3), 3000);

    // Hidden, it stays hidden; given its width again, it stretches again.
    grid.setColWidth(3, 0);
    QVERIFY(grid.isColumnHidden(2));
    grid.setColWidth(3, 3000);
    lay(900);
    QCOMPARE(grid.columnViewportPosition(2) + grid.columnWidth(2), grid.viewport()->width());
    QCOMPARE(grid.rowHeight(1), twipsToPixels(400));
}

void TestFlexGrid::rowsComingIntoViewAreWhole()
{
    PhraseGrid fixture(0);
    FlexGrid &grid = *fixture.grid;
    const QString tall = QStringLiteral("第一行\n第二行\n第三行\n第四行");
    grid.setRedraw(false);
    for (int i = 1; i <= 120; ++i) {
        grid.setRows(i + 1);
        grid.setRowHeight(i, 400);
        grid.setTextMatrix(i, 2, QStringLiteral("phrase %1").arg(i));
        grid.setTextMatrix(i, 3, i % 3 == 0 ? tall : QStringLiteral("short"));
    }
    grid.setRedraw(true);
    grid.grab();
    QCOMPARE(rowsCutShort(&grid), QString());

    // Reached by the keys, a row is shown whole at the bottom.
    grid.setRow(1);
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(&grid, Qt::Key_Down);
        grid.grab();
        const int section = grid.Row() - 1;
        const QHeaderView *rows = grid.verticalHeader();
        QVERIFY2(rows->sectionViewportPosition(section) + rows->sectionSize(section) <= grid.viewport()->height(),
                 qPrintable(QStringLiteral("row %1").arg(grid.Row())));
        QCOMPARE(rowsCutShort(&grid), QString());
    }
    // Scrolled to, anywhere.
    for (const int top : {60, 118, 2}) {
        QVERIFY(grid.setTopRow(top));
        grid.grab();
        QCOMPARE(rowsCutShort(&grid), QString());
    }
    QTest::keyClick(&grid, Qt::Key_End);
    grid.grab();
    QCOMPARE(rowsCutShort(&grid), QString());
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
}

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
