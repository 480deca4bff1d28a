// The main window's layout: the splitter between word list and explanation, the
// content frames, and the hover feedback of the section bar and the letter tabs.
#include "child.h"
#include "core/namelist.h"
#include "skinfixture.h"

#include "core/clicklabel.h"
#include "core/richtextbox.h"
#include "core/twips.h"
#include "words/splitterdrag.h"
#include "words/wordssection.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

void installDefault()
{
    installSkin(QStringLiteral("温馨回忆"), QStringLiteral("温馨回忆"));
}

// The chrome is placed first and the form laid out second, so geometry is final as soon as this
// returns, without waiting for resize events.
void layOut(SkinWindow &w, int width, int height)
{
    w.frm->resize(width, height);
    w.chrome()->PlaceChrome();
    w.frm->FormResize();
}

// Presses the splitter, moves the pointer d pixels right of its left edge, releases.
void dragSplitter(QFrame *splitter, int d)
{
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(splitter, QPoint(d, 10));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(d, 10));
}

} // namespace

class TestMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitterDragsWithinItsLimits_data()
    {
        QTest::addColumn<int>("d");
        QTest::addColumn<bool>("moves");
        QTest::newRow("wider") << 60 << true;
        QTest::newRow("narrower") << -40 << true;
        // 180 - 50 = 130 is refused while 180 - 40 = 140 is accepted, so the minimum list width
        // lies between those two.
        QTest::newRow("list would be 130 pixels") << -50 << false;
        // A move of 400 pixels would take the splitter past the middle of the 1000-pixel window,
        // so it is refused.
        QTest::newRow("past the middle") << 400 << false;
    }
    void splitterDragsWithinItsLimits()
    {
        QFETCH(int, d);
        QFETCH(bool, moves);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        layOut(w, 1000, 700);
        WordsSection *words = w.frm->section<WordsSection>();
        NameList *list = child<NameList>(words, QStringLiteral("lstWords"));
        QFrame *splitter = child<QFrame>(words, QStringLiteral("fraSpliter"));
        // Start from a list exactly 180 pixels wide.
        list->resize(180, list->height());
        w.frm->FormResize();
        const int listWidth = list->width();
        QCOMPARE(listWidth, 180);
        // The gap between the end of the list and the splitter is recorded, so the layout after
        // the drag can be checked against it.
        const int gap = splitter->x() - (list->x() + list->width());

        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
        // While pressed, the splitter turns grey (160, 160, 160).
        QCOMPARE(splitter->palette().color(QPalette::Window), QColor(160, 160, 160));
        QTest::mouseMove(splitter, QPoint(d, 10));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(d, 10));

        // A refused drag leaves the width exactly as it was; it is not clamped to the nearest
        // limit.
        QCOMPARE(list->width(), moves ? listWidth + d : listWidth);
        // Releasing the mouse restores the splitter's normal colour.
        QCOMPARE(splitter->palette().color(QPalette::Window), QColor(254, 255, 249));
        // Laid out around the new width.
        QCOMPARE(splitter->x(), list->x() + list->width() + gap);
        // The explanation starts 40 pixels to the right of the end of the list.
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->x(), list->x() + list->width() + 40);
        QVERIFY(list->width() > SplitterDrag::kMinimumListWidth);
        QVERIFY(splitter->x() < w.frm->width() / 2);
    }

    void narrowingPullsTheSplitterBackToTheMiddle()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        layOut(w, 1100, 700);
        WordsSection *words = w.frm->section<WordsSection>();
        QFrame *splitter = child<QFrame>(words, QStringLiteral("fraSpliter"));
        // A drag of 200 pixels on a 1100-wide window moves the splitter beyond the middle of the
        // narrower size used next.
        dragSplitter(splitter, 200);
        const int wide = child<NameList>(words, QStringLiteral("lstWords"))->width();
        QVERIFY(splitter->x() > 746 / 2);

        // At 746 pixels, the splitter is pulled back to 746 / 2 - 10 = 363, and the list shrinks
        // to fit in front of it.
        layOut(w, 746, 700);
        QCOMPARE(splitter->x(), 746 / 2 - 10);
        const int narrowed = child<NameList>(words, QStringLiteral("lstWords"))->width();
        QVERIFY(narrowed < wide);
        QVERIFY(child<NameList>(words, QStringLiteral("lstWords"))->x() +
                    child<NameList>(words, QStringLiteral("lstWords"))->width() <
                splitter->x());
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->x() > splitter->x() + splitter->width());
        // The explanation's right edge is at 746 - 5 - 25 = 716.
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->x() +
                     child<RichTextBox>(words, QStringLiteral("rtfExplain"))->width(),
                 746 - 5 - 25);
        // The width stays narrowed when the window grows again.
        layOut(w, 1100, 700);
        // Growing the window back to 1100 keeps the narrowed width; the list does not return to
        // its dragged width.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->width(), narrowed);
    }

    void panesFitBetweenToolBarAndSectionBar_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design") << QSize(843, 613);
        // "floor" is 746 x 601, the smallest size these tests lay out.
        QTest::newRow("floor") << QSize(746, 601);
        QTest::newRow("large") << QSize(1280, 900);
    }
    void panesFitBetweenToolBarAndSectionBar()
    {
        QFETCH(QSize, size);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        layOut(w, size.width(), size.height());
        FrmMain *frm = w.frm.get();
        const int paneTop = frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->y() +
                            frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->height();
        // The tool bar sits at y = 30 + 24 = 54.
        QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->y(), 30 + 24);
        // The pane starts at x = 7 and is w - 12 wide; it runs from the bottom of the tool bar
        // down to the top of the section bar. For 843 x 613 that makes it 831 wide.
        QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picPhrases"))->geometry(),
                 QRect(5 + 2, paneTop, size.width() - 5 - 7,
                       size.height() - 26 - frm->findChild<QWidget *>(QStringLiteral("picClass"))->height() - paneTop));
        // The section bar is 34 high and ends 26 pixels above the bottom; for 843 x 613 its
        // rectangle is (5, 553, 833, 34).
        QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picClass"))->geometry(),
                 QRect(5, size.height() - 26 - 34, size.width() - 10, 34));
        // The phrases pane and the difference pane share one rectangle.
        QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picDifference"))->geometry(),
                 frm->findChild<QWidget *>(QStringLiteral("picPhrases"))->geometry());
        // Words controls stay inside the same band and do not overlap.
        WordsSection *words = frm->section<WordsSection>();
        QVERIFY(child<QWidget>(words, QStringLiteral("picWordClass"))->geometry().bottom() <
                child<QLineEdit>(words, QStringLiteral("txtSearch"))->y());
        QVERIFY(child<NameList>(words, QStringLiteral("lstWords"))->geometry().bottom() <
                child<QLineEdit>(words, QStringLiteral("txtSearch"))->y());
        QVERIFY(child<QLineEdit>(words, QStringLiteral("txtSearch"))->geometry().bottom() <
                frm->findChild<QWidget *>(QStringLiteral("picClass"))->y());
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->geometry().bottom() <
                frm->findChild<QWidget *>(QStringLiteral("picClass"))->y());
        QVERIFY(child<NameList>(words, QStringLiteral("lstWords"))->geometry().right() <
                child<RichTextBox>(words, QStringLiteral("rtfExplain"))->x());
        // The frames enclose the list and the explanation without crossing each other.
        auto piece = [frm](const char *frame, int i) {
            // Frame pieces are found by their indexed object names, such as imgBox1(0).
            return frm->findChild<QLabel *>(QStringLiteral("%1(%2)").arg(QLatin1String(frame)).arg(i))->geometry();
        };
        // A frame's extent is taken as the union of its pieces 0 and 7.
        const QRect box1 = piece("imgBox1", 0).united(piece("imgBox1", 7));
        const QRect box2 = piece("imgBox2", 0).united(piece("imgBox2", 7));
        QVERIFY(box1.contains(child<NameList>(words, QStringLiteral("lstWords"))->geometry()));
        QVERIFY(box1.contains(child<QWidget>(words, QStringLiteral("picWordClass"))->geometry()));
        QVERIFY(box2.contains(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->geometry()));
        QVERIFY(!box1.intersects(box2));
        QVERIFY(box1.right() < child<QFrame>(words, QStringLiteral("fraSpliter"))->x() &&
                child<QFrame>(words, QStringLiteral("fraSpliter"))->geometry().right() < box2.left());
        // Piece 7 of the third frame ends on the last pixel of picDifference, so that frame fills
        // the pane exactly.
        QCOMPARE(piece("imgBox3", 7).bottomRight(),
                 QPoint(frm->findChild<QWidget *>(QStringLiteral("picDifference"))->width() - 1,
                        frm->findChild<QWidget *>(QStringLiteral("picDifference"))->height() - 1));
    }

    // At the smallest size of each screen class every control is whole and reachable: no
    // tab under the search box or the section bar, no tool under the section tip.
    void smallestWindowsKeepEveryControlWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The window sizes are given in twips and converted to pixels, once for each screen class.
        QTest::newRow("800x600 screen") << twipsToPixels(9000) << twipsToPixels(7000);
        QTest::newRow("1024x768 screen") << twipsToPixels(11185) << twipsToPixels(9010);
        QTest::newRow("1280x1024 screen") << twipsToPixels(12645) << twipsToPixels(9195);
    }
    void smallestWindowsKeepEveryControlWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        layOut(w, width, height);
        FrmMain *frm = w.frm.get();
        // Maps a nested control's rectangle into window coordinates, so that controls with
        // different parents can be compared.
        const auto inWindow = [frm](QWidget *c) { return QRect(c->mapTo(frm, QPoint(0, 0)), c->size()); };
        QWidget *sectionBar = frm->findChild<QWidget *>(QStringLiteral("picClass"));
        WordsSection *words = frm->section<WordsSection>();
        // Every letter tab lies inside its pane, above the type-ahead box.
        for (int k = 0; k < WordsSection::kTabCount; ++k) {
            QLabel *tab = child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k));
            // rect() is in the pane's own coordinates, so this check treats the tab's geometry as
            // relative to picWordClass.
            QVERIFY2(child<QWidget>(words, QStringLiteral("picWordClass"))->rect().contains(tab->geometry()),
                     qPrintable(tab->objectName()));
            QVERIFY(inWindow(tab).bottom() < child<QLineEdit>(words, QStringLiteral("txtSearch"))->y());
        }
        QVERIFY(child<QLineEdit>(words, QStringLiteral("txtSearch"))->geometry().bottom() < sectionBar->y());
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->geometry().right() < frm->width());
        // Tools, their captions and the scope options lie inside the bar and clear of each other
        // and of the section tip.
        QWidget *bar = frm->findChild<QWidget *>(QStringLiteral("picToolBar"));
        QList<QRect> parts;
        // Only tools 0, 1, 2, 8 and 9 are checked, each together with its caption.
        for (int i : {0, 1, 2, 8, 9}) {
            parts << frm->findChild<QWidget *>(QStringLiteral("imgToolBar(%1)").arg(i))->geometry()
                  << frm->findChild<QWidget *>(QStringLiteral("lblTool(%1)").arg(i))->geometry();
        }
        for (const char *name : {"optNow", "optSelect"})
            parts << frm->findChild<QWidget *>(QString::fromLatin1(name))->geometry();
        // Each part must lie inside the bar, and every pair is checked once for overlap (j starts
        // at i + 1).
        for (int i = 0; i < parts.size(); ++i) {
            QVERIFY2(bar->rect().contains(parts[i]),
                     qPrintable(QStringLiteral("part %1 at %2,%3 %4x%5 outside the bar %6x%7")
                                    .arg(i)
                                    .arg(parts[i].x())
                                    .arg(parts[i].y())
                                    .arg(parts[i].width())
                                    .arg(parts[i].height())
                                    .arg(bar->width())
                                    .arg(bar->height())));
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!parts[i].intersects(parts[j]), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
        QLabel *tip = frm->findChild<QLabel *>(QStringLiteral("picTip"));
        // The tip is checked only while it is shown.
        if (tip->isVisible()) {
            // The tip's position is mapped from window coordinates into the bar's coordinates, so
            // it can be compared with the parts.
            const QRect tipInBar(bar->mapFrom(frm, tip->pos()), tip->size());
            for (const QRect &part : parts)
                QVERIFY(!tipInBar.intersects(part));
        }
        // The section bar and the panes fit the window.
        QVERIFY(QRect(0, 0, frm->width(), frm->height()).contains(sectionBar->geometry()));
        // Every section label and the search picture must lie inside the section bar's own
        // rectangle.
        for (const char *label : {"lblWords", "lblPhrases", "lblVocabulary", "lblDifference", "picSearch"})
            QVERIFY(
                sectionBar->rect().contains(sectionBar->findChild<QWidget *>(QString::fromLatin1(label))->geometry()));
        QWidget *phrases = frm->findChild<QWidget *>(QStringLiteral("picPhrases"));
        QVERIFY(phrases->geometry().bottom() < sectionBar->y());
        // The grid, the verb pictures and picPhrase must all lie inside the phrases pane.
        for (const char *name : {"MSFlexGrid1", "imgVerbA", "imgVerbB", "imgVerbC", "picPhrase"}) {
            QWidget *c = phrases->findChild<QWidget *>(QString::fromLatin1(name));
            // The control's name is passed to QVERIFY2, so a failure names the control.
            QVERIFY2(phrases->rect().contains(c->geometry()), name);
        }
    }

    void sectionBarHover()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        FrmMain *frm = w.frm.get();
        // At start, the marker picture shows under the current section.
        QVERIFY(frm->findChild<QLabel *>(QStringLiteral("imgToolDown"))->isVisible());
        // The marker under the current section blocks the hover picture...
        QTest::mouseMove(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), QPoint(5, 5));
        QVERIFY(!frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->isVisible());
        // ...except over 词汇表.
        QTest::mouseMove(frm->findChild<ClickLabel *>(QStringLiteral("lblVocabulary")), QPoint(5, 5));
        QVERIFY(frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->isVisible());
        QVERIFY(frm->findChild<QLabel *>(QStringLiteral("imgToolDown"))->isVisible());
        // The bar's background hides both; then hovering shows the hover picture.
        QTest::mouseMove(frm->findChild<QLabel *>(QStringLiteral("imgClassTool")),
                         QPoint(frm->findChild<QLabel *>(QStringLiteral("imgClassTool"))->width() - 150, 3));
        QVERIFY(!frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->isVisible());
        QVERIFY(!frm->findChild<QLabel *>(QStringLiteral("imgToolDown"))->isVisible());
        QTest::mouseMove(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), QPoint(5, 5));
        QVERIFY(frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->isVisible());
        // Both the hover picture and the marker sit 210 twips left of the label and 45 twips down.
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->pos(),
                 QPoint(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases"))->x() - twipsToPixels(210),
                        twipsToPixels(45)));
        // A click moves the marker to the clicked section and hides the hover picture there.
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), Qt::LeftButton);
        QVERIFY(frm->findChild<QLabel *>(QStringLiteral("imgToolDown"))->isVisible());
        QVERIFY(!frm->findChild<QLabel *>(QStringLiteral("imgToolOver"))->isVisible());
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("imgToolDown"))->pos(),
                 QPoint(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases"))->x() - twipsToPixels(210),
                        twipsToPixels(45)));
    }

    void letterTabHoverAndReset()
    {
        SkinWindow w(installDefault);
        QVERIFY2(w.loaded, qPrintable(w.error));
        FrmMain *frm = w.frm.get();
        WordsSection *words = frm->section<WordsSection>();
        const auto look = [frm, words](int k) {
            // Returns which of the three pictures a tab shows: tab 0 uses the "other" set, tab k
            // uses letters[k - 1], and -1 means none of them matches.
            const QImage shown = child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k))->pixmap().toImage();
            for (int i = 0; i < 3; ++i) {
                if (shown == (k == 0 ? frm->look().other[i] : frm->look().letters[k - 1][i]).toImage())
                    return i;
            }
            return -1;
        };
        // Tab 1 is the current tab at start; it is the one that shows picture 2 below.
        QCOMPARE(words->currentWordTab, 1);
        QTest::mouseMove(child<QLabel>(words, QStringLiteral("imgClass1(5)")), QPoint(3, 3));
        QCOMPARE(look(5), 1);
        QTest::mouseMove(child<QLabel>(words, QStringLiteral("imgClass1(1)")), QPoint(3, 3));
        // Hovering the current tab leaves it on picture 2; hovering another tab gives picture 1.
        QCOMPARE(look(1), 2);
        // Leaving for a neighbour keeps the earlier hover picture.
        QCOMPARE(look(5), 1);
        // Moving into the list's viewport resets the hovered tab to picture 0, but the current tab
        // keeps picture 2.
        QTest::mouseMove(child<NameList>(words, QStringLiteral("lstWords"))->viewport(), QPoint(10, 10));
        QCOMPARE(look(5), 0);
        QCOMPARE(look(1), 2);
        QTest::mouseMove(child<QLabel>(words, QStringLiteral("imgClass1(7)")), QPoint(3, 3));
        QCOMPARE(look(7), 1);
        // The pane's background resets a hovered tab in the same way.
        QTest::mouseMove(child<QWidget>(words, QStringLiteral("picWordClass")), QPoint(1, 1));
        QCOMPARE(look(7), 0);
        QCOMPARE(look(1), 2);
    }
};

QTEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
