/*
 * Tests FramedDialog, a frameless window built from labels, through a subclass that counts
 * title-button callbacks, plus helpers that make grey pixmaps, find labels by object name and send
 * mouse events. The cases check which title-button labels exist for each TitleButtons setting,
 * where layoutFrame puts the twelve border pieces and the buttons, which pieces drag the window,
 * and how the close and minimise labels swap pictures and fire their callbacks. Each case builds
 * its own dialog and sets pictures or a plain frame and a size. It then calls layoutFrame before
 * checking anything.
 */
#include "core/frameddialog.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

// Counts each title-button callback, so tests can check that exactly one handler ran, or none for
// a press that ends off the button.
class Dialog final : public FramedDialog
{
public:
    // An empty TitleButtons gives only the close button; the frameless flag leaves the dialog to
    // draw its own frame from labels.
    explicit Dialog(TitleButtons buttons = {})
        : FramedDialog(nullptr, Qt::Window | Qt::FramelessWindowHint, buttons)
    {
    }
    int closes = 0;
    int minimises = 0;
    int helps = 0;

protected:
    void closeClicked() override { ++closes; }
    void minimiseClicked() override { ++minimises; }
    void helpClicked() override { ++helps; }
};

QPixmap picture(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::gray);
    return pixmap;
}

// Returns null when no label has that object name, which the first test uses to prove a button was
// never created.
QLabel *part(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QLabel *>(name);
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    // Move events carry NoButton as the causing button while buttons holds the held state; presses
    // and releases always use the left button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The dialog frame: the pieces a dialog is made with, where they lie, the caption that
// drags the window and the title buttons.
class TestFramedDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheDescribedTitleButtons_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<bool>("help");
        QTest::newRow("close only") << false << false;
        QTest::newRow("minimise") << true << false;
        QTest::newRow("help") << false << true;
        QTest::newRow("both") << true << true;
    }
    void onlyTheDescribedTitleButtons()
    {
        QFETCH(bool, minimise);
        QFETCH(bool, help);
        // Designated initialisers must follow declaration order, minimise before help.
        Dialog dialog({.minimise = minimise, .help = help});
        for (const char *name :
             {"imgTL", "imgTM", "imgTR", "imgLT", "imgLM", "imgLB", "imgRT", "imgRM", "imgRB", "imgBL", "imgBM", "imgBR",
              "lblTitle", "imgTitleClose"})
            QVERIFY2(part(&dialog, QLatin1String(name)), name);
        QCOMPARE(part(&dialog, QStringLiteral("imgTitleMinimize")) != nullptr, minimise);
        QCOMPARE(part(&dialog, QStringLiteral("imgTitleHelp")) != nullptr, help);
        // Twelve border pieces plus the title and close labels make 14, so "both" expects 16; this
        // also shows no other labels are created.
        QCOMPARE(dialog.findChildren<QLabel *>().size(), 14 + int(minimise) + int(help));
    }

    // The places the dialogs have always given the pieces, for pieces of unequal sizes.
    void piecesLieWhereTheyAlwaysLay_data()
    {
        QTest::addColumn<QSize>("size");
        // Row order matches the pieces array in the test below.
        QTest::addColumn<QList<QRect>>("expected"); // TL TM TR LT LM LB RT RM RB BL BM BR
        // Traced for 300x200: TM starts at 5+40=45 and TR at 300-6-12=282, so TM spans 237; LM
        // runs from y 30 to 200-7=193, height 163; the right pieces start at 300-6=294 and the
        // bottom ones at y 200-4=196.
        QTest::newRow("300x200") << QSize(300, 200)
                                 << QList<QRect>{{5, 0, 40, 30},   {45, 0, 237, 30},  {282, 0, 12, 30},
                                                 {0, 0, 5, 30},    {0, 30, 5, 163},   {0, 193, 5, 7},
                                                 {294, 0, 6, 30},  {294, 30, 6, 163}, {294, 193, 6, 7},
                                                 {5, 196, 9, 4},   {9, 196, 281, 4},  {284, 196, 10, 4}};
        QTest::newRow("517x333") << QSize(517, 333)
                                 << QList<QRect>{{5, 0, 40, 30},   {45, 0, 454, 30},  {499, 0, 12, 30},
                                                 {0, 0, 5, 30},    {0, 30, 5, 296},   {0, 326, 5, 7},
                                                 {511, 0, 6, 30},  {511, 30, 6, 296}, {511, 326, 6, 7},
                                                 {5, 329, 9, 4},   {9, 329, 498, 4},  {501, 329, 10, 4}};
    }
    void piecesLieWhereTheyAlwaysLay()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QRect>, expected);
        Dialog dialog({.minimise = true, .help = true});
        QLabel *const pieces[] = {dialog.imgTL, dialog.imgTM, dialog.imgTR, dialog.imgLT, dialog.imgLM, dialog.imgLB,
                                  dialog.imgRT, dialog.imgRM, dialog.imgRB, dialog.imgBL, dialog.imgBM, dialog.imgBR};
        // Every piece gets a distinct size, so each number in the expected rects can be traced to
        // one piece; the middle pieces' own 8-pixel lengths are stretched away.
        const QSize sizes[] = {{40, 30}, {8, 30}, {12, 30}, {5, 30}, {5, 8}, {5, 7},
                               {6, 30},  {6, 8},  {6, 7},   {9, 4},  {8, 4}, {10, 4}};
        for (int i = 0; i < 12; ++i)
            FramedDialog::setPicture(pieces[i], picture(sizes[i].width(), sizes[i].height()));
        // Button offsets count back from the right edge, as the checks below show: close at
        // width-30, help at width-60 and minimise at width-90, all at y 4.
        dialog.setTitlePlaces({.top = 4, .close = 30, .minimise = 90, .help = 60});
        dialog.resize(size);
        dialog.layoutFrame();
        for (int i = 0; i < 12; ++i)
            QCOMPARE(pieces[i]->geometry(), expected.at(i));
        QCOMPARE(dialog.imgTitleClose->pos(), QPoint(size.width() - 30, 4));
        QCOMPARE(dialog.imgTitleMinimize->pos(), QPoint(size.width() - 90, 4));
        QCOMPARE(dialog.imgTitleHelp->pos(), QPoint(size.width() - 60, 4));

        // A long title ends before the leftmost title button.
        dialog.lblTitle->setText(QString(200, QLatin1Char('W')));
        dialog.lblTitle->move(10, 5);
        // Minimise at width-90 is the leftmost button, so for a width of 300 the title's right
        // edge must be 210-5=205.
        dialog.fitTitle();
        QCOMPARE(dialog.lblTitle->geometry().right(), dialog.imgTitleMinimize->x() - 5);
    }

    void captionDragsTheWindow_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("drags");
        QTest::newRow("top middle") << QStringLiteral("imgTM") << true;
        QTest::newRow("top-left end") << QStringLiteral("imgLT") << true;
        QTest::newRow("top-right corner") << QStringLiteral("imgTR") << true;
        QTest::newRow("title") << QStringLiteral("lblTitle") << true;
        QTest::newRow("left side") << QStringLiteral("imgLM") << false;
        QTest::newRow("bottom middle") << QStringLiteral("imgBM") << false;
    }
    void captionDragsTheWindow()
    {
        QFETCH(QString, handle);
        QFETCH(bool, drags);
        Dialog dialog;
        // A plain frame fills the pieces, so the dialog can be laid out without setting twelve
        // pictures.
        dialog.setPlainFrame(Qt::darkGray);
        dialog.lblTitle->setText(QStringLiteral("标题"));
        // adjustSize gives the title label a non-empty size, so the press at (2,2) lands inside
        // it.
        dialog.lblTitle->adjustSize();
        dialog.resize(300, 200);
        dialog.layoutFrame();
        dialog.move(100, 100);
        dialog.show();
        // Dragging moves a shown window, so positions are read only after it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLabel *piece = part(&dialog, handle);
        const QPoint start = dialog.pos();
        // Press at (2,2) and move to (32,22): a caption piece moves the window by (30,20), while
        // side and bottom pieces leave it where it was.
        sendMouse(piece, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
        sendMouse(piece, QEvent::MouseMove, QPoint(32, 22), Qt::LeftButton);
        sendMouse(piece, QEvent::MouseButtonRelease, QPoint(32, 22), Qt::NoButton);
        QCOMPARE(dialog.pos(), drags ? start + QPoint(30, 20) : start);
        // After the release a move does nothing.
        sendMouse(piece, QEvent::MouseMove, QPoint(60, 60), Qt::NoButton);
        QCOMPARE(dialog.pos(), drags ? start + QPoint(30, 20) : start);
    }

    // Pressed picture while held; the action only for a release over the button; the normal
    // picture back when the mouse passes over the caption.
    void titleButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("close") << QStringLiteral("imgTitleClose");
        QTest::newRow("minimise") << QStringLiteral("imgTitleMinimize");
    }
    void titleButtons()
    {
        QFETCH(QString, button);
        Dialog dialog({.minimise = true});
        dialog.setPlainFrame(Qt::darkGray);
        dialog.imgCloseDown = picture(28, 18);
        dialog.imgMinDown = picture(28, 18);
        dialog.imgMinDown.fill(Qt::red);
        dialog.resize(300, 200);
        dialog.layoutFrame();
        QLabel *title = part(&dialog, button);
        const bool close = button == QLatin1String("imgTitleClose");
        // The references bind to the dialog's own members, so the cacheKey checks prove the label
        // shows those very pixmaps.
        const QPixmap &normal = close ? dialog.imgCloseNormal : dialog.imgMinNormal;
        const QPixmap &down = close ? dialog.imgCloseDown : dialog.imgMinDown;
        const auto clicks = [&] { return close ? dialog.closes : dialog.minimises; };

        QCOMPARE(title->pixmap().cacheKey(), normal.cacheKey());
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(title->pixmap().cacheKey(), down.cacheKey());
        // A release at x -20 lies left of the label, so it gives no click and the pressed picture
        // stays.
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(-20, 3));
        QCOMPARE(clicks(), 0);
        QCOMPARE(title->pixmap().cacheKey(), down.cacheKey());
        // A move over the left side keeps the pressed picture; only the move over the caption's
        // top middle restores the normal one.
        sendMouse(dialog.imgLM, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
        QCOMPARE(title->pixmap().cacheKey(), down.cacheKey());
        sendMouse(dialog.imgTM, QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
        QCOMPARE(title->pixmap().cacheKey(), normal.cacheKey());

        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicks(), 1);
        // The second press of a double click is no new click.
        QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicks(), 1);
        // The sum also shows that the help counter never moved.
        QCOMPARE(dialog.closes + dialog.minimises + dialog.helps, 1);
    }
};

// QTEST_MAIN creates the QApplication the widgets need, then runs every private slot with the rows
// from its _data slot.
QTEST_MAIN(TestFramedDialog)
#include "tst_frameddialog.moc"
