// The main window's own frame: placement of the skin's pieces for a window size,
// the rounded outline, moving, maximising, and resizing from the right and bottom edges.
#include "child.h"
#include "skinfixture.h"

#include "core/clicklabel.h"
#include "core/twips.h"

#include <QLabel>
#include <QScreen>

namespace {

void installDefault()
{
    installSkin(QStringLiteral("温馨回忆"), QStringLiteral("温馨回忆"));
}

QSize storedSize()
{
    const QString ini = AppPaths::settingsFile();
    return QSize(ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormWide"), ini).toInt(),
                 ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormHeight"), ini).toInt());
}

// Drags an edge piece: press, one move with the button held, release.
void dragPiece(QWidget *piece, QPoint from, QPoint to)
{
    QTest::mousePress(piece, Qt::LeftButton, {}, from);
    QTest::mouseMove(piece, to);
    QTest::mouseRelease(piece, Qt::LeftButton, {}, to);
}

} // namespace

class TestWindowChrome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesAreLaidOutForTheWindowSize_data()
    {
        // Pieces of the default skin: title 34/8/12 x 30, menu bar 12/8/12 x 24, edges
        // 5 wide (top 56, bottom 26 high), bottom bar 12/8/24 x 26, buttons 28 x 20.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QRect>("expected");
        const struct
        {
            int w, h;
        } sizes[] = {{843, 613}, {1000, 700}};
        for (const auto &s : sizes) {
            const QSize size(s.w, s.h);
            const auto row = [&](const char *piece, QRect rect) {
                QTest::addRow("%dx%d %s", s.w, s.h, piece) << size << QString::fromLatin1(piece) << rect;
            };
            row("imgWindowLeftTop", QRect(0, 0, 5, 56));
            row("imgWindowLeftMiddle", QRect(0, 55, 5, s.h - 56 - 26 + 2));
            row("imgWindowLeftBottom", QRect(0, s.h - 26, 5, 26));
            row("imgTitleLeft", QRect(5, 0, 34, 30));
            row("imgTitleMain", QRect(39, 0, s.w - 5 - 34 - 12 - 5, 30));
            row("imgTitleRight", QRect(s.w - 17, 0, 12, 30));
            row("imgWindowRightTop", QRect(s.w - 5, 0, 5, 56));
            row("imgWindowRightMiddle", QRect(s.w - 5, 55, 5, s.h - 56 - 26 + 2));
            row("imgWindowRightBottom", QRect(s.w - 5, s.h - 26, 5, 26));
            // The bottom middle starts at the left piece's width, not after it.
            row("imgWindowBottomLeft", QRect(5, s.h - 26, 12, 26));
            row("imgWindowBottom", QRect(12, s.h - 26, s.w - 5 - 12 - 24, 26));
            row("imgWindowBottomRight", QRect(s.w - 29, s.h - 26, 24, 26));
            row("imgMenubarLeft", QRect(5, 30, 12, 24));
            row("imgMenubarMiddle", QRect(17, 30, s.w - 12 - 5 - 5 - 12, 24));
            row("imgMenubarRight", QRect(s.w - 17, 30, 12, 24));
            row("imgTitleClose", QRect(s.w - 37, 5, 28, 20));
            row("imgTitleHelp", QRect(s.w - 67, 5, 28, 20));
            row("imgTitleMinimize", QRect(s.w - 97, 5, 28, 20));
        }
    }
    void piecesAreLaidOutForTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(QString, piece);
        QFETCH(QRect, expected);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        w.frm->resize(window);
        w.chrome()->PlaceChrome();
        QCOMPARE(w.find<QLabel>(piece)->geometry(), expected);
    }

    void statusTextsAndOutlineFollowTheFrame()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        w.frm->resize(900, 650);
        w.chrome()->PlaceChrome();
        w.frm->FormResize();
        QLabel *record = w.frm->findChild<QLabel *>(QStringLiteral("lblRecordNum1"));
        QCOMPARE(record->x(), 16); // Left2
        QCOMPARE(record->y(), 650 - 26 + (26 - record->height()) / 2);
        QCOMPARE(w.frm->findChild<ClickLabel *>(QStringLiteral("lblTotalNumber"))->y(), record->y());
        // Rounded corners of 12 x 12: the corner pixel is cut, the edges are kept.
        const QRegion mask = w.frm->mask();
        QCOMPARE(mask.boundingRect(), QRect(0, 0, 900, 650));
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(899, 649)));
        QVERIFY(mask.contains(QPoint(450, 0)));
        QVERIFY(mask.contains(QPoint(0, 325)));
        // The menu titles sit centred in the menu bar, 10 pixels apart.
        const auto &titles = w.menu()->lblMenu;
        QCOMPARE(titles[0]->geometry().topLeft(), QPoint(24, 30 + (24 - 12) / 2));
        QCOMPARE(titles[1]->x(), titles[0]->x() + titles[0]->width() + 10);
    }

    void edgeDragsResizeOnRelease_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("movement");
        QTest::addColumn<int>("minimum");  // twips; 0 keeps the floor
        QTest::addColumn<int>("expected"); // pixels, -1: unchanged
        QTest::newRow("right grows") << true << 120 << 0 << 1020;
        QTest::newRow("bottom grows") << false << 60 << 0 << 760;
        QTest::newRow("bottom shrinks") << false << -40 << 0 << 660;
        QTest::newRow("right to the stated minimum") << true << -400 << 9000 << 600;
        QTest::newRow("bottom to the stated minimum") << false << -500 << 7000 << 467;
        QTest::newRow("right to the floor") << true << -400 << 0 << 746;
        QTest::newRow("right back beyond the width") << true << -901 << 9000 << -1;
        QTest::newRow("bottom back beyond the height") << false << -701 << 7000 << -1;
    }
    void edgeDragsResizeOnRelease()
    {
        QFETCH(bool, right);
        QFETCH(int, movement);
        QFETCH(int, minimum);
        QFETCH(int, expected);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        w.frm->resize(900, 700);
        w.chrome()->PlaceChrome();
        w.frm->FormResize();
        w.frm->setMinFormSize(right ? minimum : 0, right ? 0 : minimum);
        const QSize before = storedSize();

        QLabel *piece = right ? child<QLabel>(w.chrome(), QStringLiteral("imgWindowRightMiddle"))
                              : child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"));
        const QPoint from = right ? QPoint(3, 50) : QPoint(400, 20);
        dragPiece(piece, from, from + (right ? QPoint(movement, 0) : QPoint(0, movement)));

        const QSize now = w.frm->size();
        if (expected < 0) {
            QCOMPARE(now, QSize(900, 700));
            QCOMPARE(storedSize(), before);
            return;
        }
        QCOMPARE(right ? now.width() : now.height(), expected);
        QCOMPARE(right ? now.height() : now.width(), right ? 700 : 900);
        QCOMPARE(storedSize(), QSize(pixelsToTwips(now.width()), pixelsToTwips(now.height())));
        // Laid out for the new size.
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgWindowRightMiddle"))->x(), now.width() - 5);
        QCOMPARE(w.frm->findChild<QWidget *>(QStringLiteral("picClass"))->y() +
                     w.frm->findChild<QWidget *>(QStringLiteral("picClass"))->height(),
                 now.height() - 26);
    }

    void pointerBandsOfTheEdges()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        // 5-pixel right edge: from two thirds to nine tenths of its width.
        QVERIFY(!MainChrome::inRightBand(3, 5));
        QVERIFY(MainChrome::inRightBand(4, 5));
        QVERIFY(!MainChrome::inRightBand(5, 5));
        // 26-pixel bottom bar: above 70 and below 90 percent of its height.
        QVERIFY(!MainChrome::inBottomBand(18, 26));
        QVERIFY(MainChrome::inBottomBand(19, 26));
        QVERIFY(MainChrome::inBottomBand(23, 26));
        QVERIFY(!MainChrome::inBottomBand(24, 26));
        QLabel *bottom = child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"));
        QTest::mouseMove(bottom, QPoint(400, 21));
        QCOMPARE(bottom->cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(bottom, QPoint(400, 5));
        QCOMPARE(bottom->cursor().shape(), Qt::ArrowCursor);
    }

    void maximisedWindowIgnoresDragsAndRestores()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        w.frm->resize(700, 500);
        w.frm->move(20, 30);
        w.chrome()->PlaceChrome();
        w.chrome()->WriteWideHeight();
        const QRect normal = w.frm->geometry();
        const QRect screen = w.frm->screen()->availableGeometry();

        QTest::mouseClick(child<QLabel>(w.chrome(), QStringLiteral("imgTitleHelp")), Qt::LeftButton);
        QVERIFY(w.chrome()->isMaximised());
        QCOMPARE(w.frm->geometry(), screen);
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->x(), screen.width() - 37);
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleHelp"))->pixmap().toImage(),
                 w.chrome()->imgHelpNormal.toImage());

        dragPiece(child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom")), QPoint(400, 20), QPoint(400, -100));
        dragPiece(child<QLabel>(w.chrome(), QStringLiteral("imgWindowRightMiddle")), QPoint(3, 50), QPoint(-200, 50));
        QTest::mousePress(child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain")), Qt::LeftButton, {},
                          QPoint(40, 10));
        QTest::mouseMove(child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain")), QPoint(90, 40));
        QTest::mouseRelease(child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain")), Qt::LeftButton, {},
                            QPoint(90, 40));
        QCOMPARE(w.frm->geometry(), screen);
        // Maximising does not store the size.
        QCOMPARE(storedSize(), QSize(pixelsToTwips(700), pixelsToTwips(500)));

        QTest::mouseDClick(child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain")), Qt::LeftButton, {},
                           QPoint(40, 10));
        QVERIFY(!w.chrome()->isMaximised());
        QCOMPARE(w.frm->geometry(), normal);
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->x(), 700 - 37);
    }

    void titleBarMovesTheWindow()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        w.frm->move(10, 10);
        const QPoint start = w.frm->pos();
        QLabel *title = child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain"));
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(40, 10));
        QTest::mouseMove(title, QPoint(70, 30));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(70, 30));
        QCOMPARE(w.frm->pos(), start + QPoint(30, 20));
    }

    void titleButtonsShowTheirPressedLooks()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MainChrome *c = w.chrome();
        QTest::mousePress(child<QLabel>(c, QStringLiteral("imgTitleMinimize")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(c, QStringLiteral("imgTitleMinimize"))->pixmap().toImage(), c->imgMinDown.toImage());
        QTest::mouseRelease(child<QLabel>(c, QStringLiteral("imgTitleMinimize")), Qt::LeftButton);
        QVERIFY(w.frm->isMinimized());
        // The pressed look stays until the pointer crosses the title bar.
        QCOMPARE(child<QLabel>(c, QStringLiteral("imgTitleMinimize"))->pixmap().toImage(), c->imgMinDown.toImage());
        w.frm->showNormal();
        QTest::mouseMove(child<QLabel>(c, QStringLiteral("imgTitleMain")), QPoint(20, 10));
        QCOMPARE(child<QLabel>(c, QStringLiteral("imgTitleMinimize"))->pixmap().toImage(),
                 c->imgMinNormal.toImage());
    }
};

QTEST_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"
