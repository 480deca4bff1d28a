// The main window's own menu bar: menu mode, hover switching, the highlight box,
// the hover bar in the panels, and what the items run.
#include "appearance/frmbackpic.h"
#include "child.h"
#include "skinfixture.h"

#include "appearance/frmauthor.h"
#include "core/clicklabel.h"
#include "core/twips.h"
#include "words/wordssection.h"

#include <QLabel>
#include <QListWidget>

namespace {

void installDefault()
{
    installSkin(QStringLiteral("温馨回忆"), QStringLiteral("温馨回忆"));
}

// The one open panel, or -1.
int openPanel(const MenuBar *m)
{
    // Returns -2 when more than one panel is visible, so a comparison with a single index also
    // fails if two panels are open at once.
    int open = -1;
    for (int i = 0; i < MenuBar::kMenuCount; ++i) {
        if (child<QWidget>(m, QStringLiteral("picMenuFile(%1)").arg(i))->isVisible()) {
            if (open >= 0)
                return -2;
            open = i;
        }
    }
    return open;
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hoverAloneOnlyHighlightsTheTitle()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(2)")), QPoint(5, 5));
        QVERIFY(child<MenuShape>(m, QStringLiteral("Shape1"))->isVisible());
        const QRect title = child<QLabel>(m, QStringLiteral("lblMenu(2)"))->geometry();
        // The highlight extends 8 pixels beyond each side of the title, 4 above it and 3 below it
        // (height + 7, starting at y - 4).
        QCOMPARE(child<MenuShape>(m, QStringLiteral("Shape1"))->geometry(),
                 QRect(title.x() - 8, title.y() - 4, title.width() + 16, title.height() + 7));
        // Its fill colour comes from the current skin's MenuBackColor.
        QCOMPARE(child<MenuShape>(m, QStringLiteral("Shape1"))->fillColor(), w.skins()->MenuBackColor);
        QVERIFY(!child<MenuShape>(m, QStringLiteral("Shape1"))->openLook());
        QCOMPARE(openPanel(m), -1);
    }

    void clickEntersMenuModeAndHoverSwitchesPanels()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        // A click enters menu mode and opens panel 0 directly below its title.
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(0)")), Qt::LeftButton);
        QVERIFY(m->menuMode);
        QCOMPARE(openPanel(m), 0);
        QVERIFY(child<MenuShape>(m, QStringLiteral("Shape1"))->openLook());
        const QRect title = child<QLabel>(m, QStringLiteral("lblMenu(0)"))->geometry();
        QCOMPARE(child<QWidget>(m, QStringLiteral("picMenuFile(0)"))->pos(),
                 QPoint(title.x(), title.y() + title.height()));

        // In menu mode, hovering another title switches panels without a click.
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(2)")), QPoint(5, 5));
        QCOMPARE(openPanel(m), 2);
        QVERIFY(m->panelOpen[2]);
        QVERIFY(child<MenuShape>(m, QStringLiteral("Shape1"))->openLook());
        QCOMPARE(child<QWidget>(m, QStringLiteral("picMenuFile(2)"))->x(),
                 child<QLabel>(m, QStringLiteral("lblMenu(2)"))->x());
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(3)")), QPoint(5, 5));
        QCOMPARE(openPanel(m), 3);

        // The hover bar follows the items, 60 twips above each.
        QLabel *author = child<QLabel>(m, QStringLiteral("lblMenuItem3(1)"));
        QTest::mouseMove(author, QPoint(30, 5));
        QVERIFY(child<QLabel>(m, QStringLiteral("imgMenuChoose(3)"))->isVisible());
        // The hover bar sits 60 twips above the hovered item and 60 twips in from the panel's left
        // edge.
        QCOMPARE(child<QLabel>(m, QStringLiteral("imgMenuChoose(3)"))->y(), author->y() - twipsToPixels(60));
        QCOMPARE(child<QLabel>(m, QStringLiteral("imgMenuChoose(3)"))->x(), twipsToPixels(60));
    }

    void menuBarEndsCloseThePanels()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(1)")), Qt::LeftButton);
        // The left end closes the panels but keeps menu mode: hovering reopens.
        QTest::mouseClick(child<QLabel>(w.chrome(), QStringLiteral("imgMenubarLeft")), Qt::LeftButton, {},
                          QPoint(3, 3));
        QCOMPARE(openPanel(m), -1);
        QVERIFY(m->menuMode);
        QVERIFY(!child<MenuShape>(m, QStringLiteral("Shape1"))->openLook());
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(2)")), QPoint(5, 5));
        QCOMPARE(openPanel(m), 2);
        // The middle ends menu mode.
        QTest::mouseClick(child<QLabel>(w.chrome(), QStringLiteral("imgMenubarMiddle")), Qt::LeftButton, {},
                          QPoint(500, 5));
        QCOMPARE(openPanel(m), -1);
        QVERIFY(!m->menuMode);
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(1)")), QPoint(5, 5));
        QCOMPARE(openPanel(m), -1);
        // Hovering over the middle hides the highlight.
        QVERIFY(child<MenuShape>(m, QStringLiteral("Shape1"))->isVisible());
        QTest::mouseMove(child<QLabel>(w.chrome(), QStringLiteral("imgMenubarMiddle")), QPoint(500, 5));
        QVERIFY(!child<MenuShape>(m, QStringLiteral("Shape1"))->isVisible());
    }

    void aPressElsewhereLeavesMenuMode_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("word list") << QStringLiteral("lstWords");
        QTest::newRow("title bar") << QStringLiteral("imgTitleMain");
        QTest::newRow("tool bar") << QStringLiteral("picToolBar");
        QTest::newRow("section bar") << QStringLiteral("imgClassTool");
    }
    void aPressElsewhereLeavesMenuMode()
    {
        QFETCH(QString, target);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(0)")), Qt::LeftButton);
        QVERIFY(m->menuMode);
        // The target is looked up by object name, and the QVERIFY stops the test on a name that is
        // not found.
        QWidget *widget = w.find<QWidget>(target);
        QVERIFY(widget);
        // Item views receive mouse input on their viewport, so the press goes there.
        if (auto *list = qobject_cast<QAbstractItemView *>(widget))
            widget = list->viewport();
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!m->menuMode);
        QCOMPARE(openPanel(m), -1);
        QTest::mouseMove(child<QLabel>(m, QStringLiteral("lblMenu(1)")), QPoint(5, 5));
        QCOMPARE(openPanel(m), -1);
    }

    void itemsRunTheirCommands()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        // 帮 助 without a help file reports it.
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(3)")), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenuItem3(0)")), Qt::LeftButton);
        QVERIFY(!m->menuMode);
        // Without a help file, the help item shows a message; answerMessageOk dismisses it before
        // the window is checked.
        QCOMPARE(shownMessage(), QStringLiteral("暂无帮助文档！"));
        answerMessageOk();
        QVERIFY(w.frm->isEnabled());

        // 作 者: the About dialog, modeless, skinned, closed by OK and by its close button.
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(3)")), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenuItem3(1)")), Qt::LeftButton);
        // A QPointer becomes null when the dialog is deleted, which is how closing is detected.
        QPointer<FrmAuthor> about = w.look()->about();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(w.frm->isEnabled());
        QCOMPARE(child<QLabel>(about, QStringLiteral("lblTitle"))->palette().color(QPalette::WindowText),
                 child<QLabel>(w.chrome(), QStringLiteral("lblTitle"))->palette().color(QPalette::WindowText));
        // The dialog's close button sits 37 pixels from its right edge.
        QCOMPARE(child<QLabel>(about, QStringLiteral("imgTitleClose"))->x(), about->width() - 37);
        QCOMPARE(child<QLabel>(about, QStringLiteral("imgTL"))->pixmap().size(), QSize(40, 28));
        QTest::mouseClick(child<QLabel>(about, QStringLiteral("picOk")), Qt::LeftButton);
        // QTRY_VERIFY polls, because the dialog may be deleted through the event loop after the
        // click.
        QTRY_VERIFY(about.isNull());

        // The dialog is opened again and fetched anew, since the old pointer is now null.
        w.look()->showAbout();
        about = w.look()->about();
        QTest::mouseClick(child<QLabel>(about, QStringLiteral("imgTitleClose")), Qt::LeftButton);
        QTRY_VERIFY(about.isNull());

        // The tools items run the action set for them and close the menu.
        QCOMPARE(child<QLabel>(m, QStringLiteral("lblMenuItem2(2)"))->text(), QStringLiteral("压缩数据库"));
        QList<int> ran;
        for (int item : {2, 3}) {
            // The action captures ran by reference; ran lives until the end of the test, after
            // every click that runs it.
            m->setToolAction(item, [&ran, item] { ran << item; });
            QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(2)")), Qt::LeftButton);
            QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenuItem2(%1)").arg(item)), Qt::LeftButton);
            QVERIFY(!m->menuMode);
        }
        // Each tools item ran its own action exactly once, in the order clicked.
        QCOMPARE(ran, (QList<int>{2, 3}));
    }

    void exitEndsWithoutTheCloseRoutine()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        MenuBar *m = w.menu();
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenu(0)")), Qt::LeftButton);
        // The exit item's text, padding spaces included, is compared exactly to make sure the
        // right item is clicked.
        QCOMPARE(child<QLabel>(m, QStringLiteral("lblMenuItem0(1)"))->text(), QStringLiteral("     退  出    "));
        QTest::mouseClick(child<QLabel>(m, QStringLiteral("lblMenuItem0(1)")), Qt::LeftButton);
        // Exit only hides the main window.
        QVERIFY(!w.frm->isVisible());
        // The close routine would have unloaded the dialogs' picture holder.
        QVERIFY(FrmBackPic::existing());
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
