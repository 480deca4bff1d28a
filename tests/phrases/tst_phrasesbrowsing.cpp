/*
 * Drives the phrases section of the main window through mouse clicks and key presses and checks
 * the grid, the class lists, the letter tiles, the layout and the record count that each listing
 * produces. TestPhrasesBrowsing gets a fresh window before each test function from the sample
 * library below, and its tests go through the section's widgets by object name.
 * TestGroupRowHeights builds its own fixtures to check row heights and empty tables. main runs
 * both test objects in one QApplication and reports a failure if either fails.
 */
#include "child.h"
#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "phrasefixture.h"
#include "phrases/phrasegrid.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>

namespace {

// The mix is chosen to hit edge cases: case and punctuation for the sort, a record with a null
// phrase, a CJK phrase, and group classes that differ only by case, a trailing space or all
// blanks. The group rows also keep a table order that differs from sorted order.
QList<PhraseRecord> sampleLibrary()
{
    return {
        collectionRow(QStringLiteral("by accident"), QStringLiteral("偶然地")),
        collectionRow(QStringLiteral("at first"), QStringLiteral("起初")),
        collectionRow(QStringLiteral("as a result"), QStringLiteral("结果；因此")),
        collectionRow(QStringLiteral("Be fond of"), QStringLiteral("喜欢")),
        {QStringLiteral("EnPhrases"), QVariant(), QStringLiteral("X"), QStringLiteral("没有词条的记录")},
        collectionRow(QStringLiteral("24/7 service"), QStringLiteral("全天候服务")),
        collectionRow(QStringLiteral("'til then"), QStringLiteral("直到那时")),
        collectionRow(QStringLiteral("一举两得"), QStringLiteral("kill two birds with one stone")),
        groupARow(QStringLiteral("take"), QStringLiteral("take after"), QStringLiteral("像")),
        groupARow(QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")),
        groupARow(QStringLiteral("take "), QStringLiteral("take off"), QStringLiteral("起飞")),
        groupARow(QStringLiteral("Give"), QStringLiteral("Give up"), QStringLiteral("放弃")),
        groupARow(QStringLiteral("look"), QStringLiteral("look forward to"), QStringLiteral("期待")),
        groupBRow(QStringLiteral("up"), QStringLiteral("give up"), QStringLiteral("放弃")),
        groupBRow(QStringLiteral("after"), QStringLiteral("look after"), QStringLiteral("照顾")),
        groupBRow(QStringLiteral("up "), QStringLiteral("make up"), QStringLiteral("编造")),
        groupBRow(QStringLiteral("   "), QStringLiteral("odd one"), QStringLiteral("无类")),
        groupBRow(QStringLiteral("up"), QStringLiteral("turn up"), QStringLiteral("出现")),
    };
}

// Gives the expected number column, "1" to "count"; a count of 0 gives an empty list.
QStringList numbers(int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts << QString::number(i);
    return texts;
}

// Looks the text up in the list's items and clicks the centre of that row in the viewport. If the
// text is missing, QVERIFY2 fails the calling test with the text as its message and returns before
// the click.
void clickItem(NameList *list, const QString &text)
{
    const qsizetype found = list->listing().indexOf(text);
    QVERIFY2(found >= 0, qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRowRect(int(found)).center());
}

// The widget's lower edge in its parent's coordinates, so the layout checks can state the gap in
// pixels between stacked widgets.
int bottom(QWidget *w)
{
    return w->y() + w->height();
}

} // namespace

class TestPhrasesBrowsing : public PhraseTestCase
{
    Q_OBJECT

private:
    // The record count shown on the main window, read as text so tests can compare it to the
    // expected strings.
    QString recordLabel() const { return frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(); }

private Q_SLOTS:
    // QtTest calls this before each test function, so each test starts with a newly opened window
    // on the same data. The one-row second list goes to the window next to the sample library. If
    // loading fails, every test stops here with the fixture's error.
    void init()
    {
        openWindow(sampleLibrary(), {{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("苹果")}});
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        // The grid must also be found by its name.
        grid = frm->findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        QVERIFY(grid);
    }
    // Dropping the fixture after each test keeps widget state, highlights and database writes from
    // leaking into the next test.
    void cleanup() { fx.reset(); }

    // Row 0 is the header. The hidden column has width 0 and no title, so it can hold data without
    // being seen. Comparing cache keys checks that the cell shows the same pixmap object the look
    // holds, not merely an equal image.
    void gridIsSetUpWithItsHeader()
    {
        QCOMPARE(grid->Cols(), 4);
        QCOMPARE(grid->TextMatrix(0, PhraseColNumber), QStringLiteral("序号"));
        QCOMPARE(grid->TextMatrix(0, PhraseColPhrase), QStringLiteral("词条"));
        QCOMPARE(grid->TextMatrix(0, PhraseColExplanation), QStringLiteral("解释"));
        QCOMPARE(grid->TextMatrix(0, PhraseColHidden), QString());
        QCOMPARE(grid->RowHeight(0), 350);
        QCOMPARE(grid->ColWidth(PhraseColNumber), 600);
        QCOMPARE(grid->ColWidth(PhraseColHidden), 0);
        QCOMPARE(grid->ColWidth(PhraseColPhrase), 4000);
        QCOMPARE(grid->ColWidth(PhraseColExplanation), 6000);
        for (int c : {PhraseColNumber, PhraseColPhrase, PhraseColExplanation})
            QCOMPARE(grid->ColAlignment(c), Qt::AlignHCenter | Qt::AlignVCenter);
        grid->setRow(0);
        grid->setCol(PhraseColNumber);
        QCOMPARE(grid->CellPicture().cacheKey(), frm->look().shuBar.cacheKey());
        grid->setCol(PhraseColExplanation);
        QCOMPARE(grid->CellPicture().cacheKey(), frm->look().hengBar.cacheKey());
    }

    // Only the collection's tile panel is shown at start; both group lists stay hidden.
    void startShowsTheWholeCollectionSortedAndNumbered()
    {
        QVERIFY(child<QWidget>(s, QStringLiteral("picPhrase"))->isVisible());
        QVERIFY(!child<NameList>(s, QStringLiteral("lstVerbA"))->isVisible() &&
                !child<NameList>(s, QStringLiteral("lstVerbB"))->isVisible());
        QCOMPARE(s->phraseClassIndex(), 0);
        // Entering the section counts the grid's rows; a listing counts the records,
        // the one without a phrase included.
        QCOMPARE(recordLabel(), QStringLiteral("7"));
        // imgClass(0) is the tile that lists the whole collection again.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(0)")), Qt::LeftButton);
        QCOMPARE(recordLabel(), QStringLiteral("8"));
        // The sort puts punctuation and digits before letters, ignores case ("Be" between "at" and
        // "by"), and puts the CJK phrase last. The null-phrase record is counted in the label (8)
        // but gets no grid row (7).
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"'til then", "24/7 service", "as a result", "at first",
                                                                 "Be fond of", "by accident", "一举两得"}));
        QCOMPARE(gridColumn(grid, PhraseColNumber), numbers(7));
        QCOMPARE(grid->TextMatrix(3, PhraseColExplanation), QStringLiteral("结果；因此"));
        // Starts at 1 to skip the header row.
        for (int r = 1; r < grid->Rows(); ++r) {
            QCOMPARE(grid->RowHeight(r), 400);
            grid->setRow(r);
            grid->setCol(PhraseColNumber);
            QCOMPARE(grid->CellPicture().cacheKey(), frm->look().shuBar.cacheKey());
            grid->setCol(PhraseColPhrase);
            QCOMPARE(grid->CellAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
        }
        // 一举两得's explanation is long, but collection rows keep their height.
        QCOMPARE(grid->RowHeight(7), 400);
    }

    // Tiles 1 to 26 are A to Z, so imgClass(2) is B. The first index of letters follows the same
    // letters from 0 (B is 1). As checked here, the second index of letters and the index of all
    // pick the tile's look: 2 for the picked tile, 0 for the others.
    void letterPickListsOneClass()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(2)")), Qt::LeftButton); // B
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"Be fond of", "by accident"}));
        QCOMPARE(gridColumn(grid, PhraseColNumber), numbers(2));
        QCOMPARE(recordLabel(), QStringLiteral("2"));
        QCOMPARE(s->phraseClassIndex(), 2);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(2)"))->pixmap().cacheKey(),
                 frm->look().letters[1][2].cacheKey());
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(0)"))->pixmap().cacheKey(),
                 frm->look().all[0].cacheKey());

        // Going back to the whole listing swaps the looks: B goes back to 0 and the all tile takes
        // 2.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(0)")), Qt::LeftButton);
        QCOMPARE(grid->Rows() - 1, 7);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(2)"))->pixmap().cacheKey(),
                 frm->look().letters[1][0].cacheKey());
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(0)"))->pixmap().cacheKey(),
                 frm->look().all[2].cacheKey());
    }

    // A letter with no phrases shows a message and leaves the grid, the index and both tiles'
    // looks as they were before the click.
    void emptyLetterKeepsThePreviousListing()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(1)")), Qt::LeftButton); // A
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"as a result", "at first"}));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(26)")), Qt::LeftButton); // Z: nothing
        QCOMPARE(shownMessage(), QStringLiteral("暂无记录！"));
        // The main window stays disabled while the message is open and is enabled again once it is
        // answered.
        QVERIFY(!frm->isEnabled());
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"as a result", "at first"}));
        QCOMPARE(s->phraseClassIndex(), 1);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(1)"))->pixmap().cacheKey(),
                 frm->look().letters[0][2].cacheKey());
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(26)"))->pixmap().cacheKey(),
                 frm->look().letters[25][0].cacheKey());
    }

    // Opening group A shows its list right under its header (1 px gap) and pushes the other two
    // headers down below the list (3 px gaps).
    void groupAOpensItsListAndOptions()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        QVERIFY(child<NameList>(s, QStringLiteral("lstVerbA"))->isVisible());
        QVERIFY(!child<NameList>(s, QStringLiteral("lstVerbB"))->isVisible() &&
                !child<QWidget>(s, QStringLiteral("picPhrase"))->isVisible());
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbA"))) + 1);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbB"))->y(),
                 bottom(child<NameList>(s, QStringLiteral("lstVerbA"))) + 3);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbC"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbB"))) + 3);
        // isVisibleTo is checked against fraEdit, which can itself be hidden while browsing. The
        // option for the open group is checked and locked; the other group's option stays free.
        QVERIFY(
            child<QGroupBox>(s, QStringLiteral("fraAddAB"))->isVisibleTo(child<QFrame>(s, QStringLiteral("fraEdit"))));
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkAddA"))->isChecked() &&
                !child<QCheckBox>(s, QStringLiteral("chkAddA"))->isEnabled());
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkAddB"))->isChecked() &&
                child<QCheckBox>(s, QStringLiteral("chkAddB"))->isEnabled());

        // Table order, numbered, not sorted.
        QCOMPARE(gridColumn(grid, PhraseColPhrase),
                 QStringList({"take after", "look after", "take off", "Give up", "look forward to"}));
        QCOMPARE(gridColumn(grid, PhraseColNumber), numbers(5));
        QCOMPARE(recordLabel(), QStringLiteral("5"));
        // Sorted; "take" and "take " are one class, kept as first stored.
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "Give", "look", "take"}));
    }

    // Unlike group A, group B keeps "up " apart from "up" and leaves the all-blank class out of
    // the list. The grid still shows all five records, the blank-class one among them.
    void groupBListsExactClassesButNoBlankOne()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        QVERIFY(child<NameList>(s, QStringLiteral("lstVerbB"))->isVisible() &&
                !child<NameList>(s, QStringLiteral("lstVerbA"))->isVisible() &&
                !child<QWidget>(s, QStringLiteral("picPhrase"))->isVisible());
        // In group B, header A keeps its place, and the list sits 3 px below its header, not 1 px.
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbB"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbA"))) + 3);
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbB"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbB"))) + 3);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbC"))->y(),
                 bottom(child<NameList>(s, QStringLiteral("lstVerbB"))) + 3);
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkAddA"))->isChecked() &&
                child<QCheckBox>(s, QStringLiteral("chkAddA"))->isEnabled());
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkAddB"))->isChecked() &&
                !child<QCheckBox>(s, QStringLiteral("chkAddB"))->isEnabled());
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbB"))),
                 QStringList({"=全部显示=", "after", "up", "up "}));
        QCOMPARE(grid->Rows() - 1, 5);
    }

    // Picking a class lists only that class's rows, numbered again from 1, and leaves the class
    // highlighted in the list.
    void classPickListsTheClassAndKeepsTheList()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("look"));
        QCOMPARE(s->groupClassFilter(), QStringLiteral("look"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "look forward to"}));
        QCOMPARE(gridColumn(grid, PhraseColNumber), numbers(2));
        QCOMPARE(recordLabel(), QStringLiteral("2"));
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentText(), QStringLiteral("look"));

        // The class test ignores case: "give" lists "Give up".
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("Give"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"Give up"}));

        // A second click on the open header does nothing.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        QCOMPARE(s->groupClassFilter(), QStringLiteral("Give"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"Give up"}));

        // The "show all" item clears the filter and shows every row again; the list is rebuilt in
        // sorted order with no row current (-1).
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("=全部显示="));
        QVERIFY(s->groupClassFilter().isEmpty());
        QCOMPARE(grid->Rows() - 1, 5);
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "Give", "look", "take"}));
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentRow(), -1);
    }

    // A click on the class already highlighted lists it again, after another listing (a
    // save relists the saved phrase's class) left list and grid apart.
    void clickOnTheHighlightedClassListsItAgain()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("look"));
        // Lists "take" while the list still highlights "look", so list and grid disagree. Clicking
        // "look" again must then relist, not be ignored as a click on the current item.
        s->setGroupClassFilter(QStringLiteral("take"));
        s->VerbALoad();
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentText(), QStringLiteral("look"));
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("look"));
        QCOMPARE(s->groupClassFilter(), QStringLiteral("look"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "look forward to"}));
        // The keys pick too.
        QTest::keyClick(child<NameList>(s, QStringLiteral("lstVerbA")), Qt::Key_Down);
        QCOMPARE(s->groupClassFilter(), QStringLiteral("take"));
    }

    // Both groups' lists pick by the keys and by a click on the highlighted class; a key
    // of 0 relists another class first and then clicks the highlighted one again.
    void classListsPickByKeysAndRepeatedClicks_data()
    {
        // key is a Qt::Key value, with 0 as a marker for the relist-then-click case. picked is the
        // filter expected afterwards, and phrases is the expected grid column.
        QTest::addColumn<bool>("groupB");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QStringList>("phrases");

        QTest::newRow("A up") << false << "look" << int(Qt::Key_Up) << "Give" << QStringList{"Give up"};
        QTest::newRow("A end") << false << "Give" << int(Qt::Key_End) << "take" << QStringList{"take after"};
        // Home moves to the "show all" row, so picked is empty and all five group A rows come back
        // in table order.
        QTest::newRow("A home lists all")
            << false << "take" << int(Qt::Key_Home) << ""
            << QStringList{"take after", "look after", "take off", "Give up", "look forward to"};
        // "up" lists give up and turn up but not make up, whose class is "up ". This shows that
        // group B matches the class exactly, trailing space included.
        QTest::newRow("B down") << true << "after" << int(Qt::Key_Down) << "up" << QStringList{"give up", "turn up"};
        QTest::newRow("B down to the spaced class")
            << true << "up" << int(Qt::Key_Down) << "up " << QStringList{"make up"};
        QTest::newRow("B up") << true << "up " << int(Qt::Key_Up) << "up" << QStringList{"give up", "turn up"};
        QTest::newRow("B click on the highlighted class")
            << true << "up" << 0 << "up" << QStringList{"give up", "turn up"};
    }
    void classListsPickByKeysAndRepeatedClicks()
    {
        QFETCH(bool, groupB);
        QFETCH(QString, first);
        QFETCH(int, key);
        QFETCH(QString, picked);
        QFETCH(QStringList, phrases);

        NameList *list =
            groupB ? child<NameList>(s, QStringLiteral("lstVerbB")) : child<NameList>(s, QStringLiteral("lstVerbA"));
        QTest::mouseClick(groupB ? child<QLabel>(s, QStringLiteral("imgVerbB"))
                                 : child<QLabel>(s, QStringLiteral("imgVerbA")),
                          Qt::LeftButton);
        clickItem(list, first);
        QCOMPARE(s->groupClassFilter(), first);
        // As in clickOnTheHighlightedClassListsItAgain, "after" is listed first so that list and
        // grid disagree before the repeated click. Only group B rows use key 0 here.
        if (key == 0) {
            s->setGroupClassFilter(QStringLiteral("after"));
            groupB ? s->VerbBLoad() : s->VerbALoad();
            QCOMPARE(list->currentText(), first);
            clickItem(list, first);
        } else {
            QTest::keyClick(list, Qt::Key(key));
        }
        QCOMPARE(s->groupClassFilter(), picked);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), phrases);
        QCOMPARE(recordLabel(), QString::number(phrases.size()));
        // A class stays highlighted; the whole listing is built anew with none.
        QCOMPARE(list->currentText(), picked);
    }

    // Opening the collection (imgVerbC) after a letter and group B resets everything: it hides
    // both lists and the add options, stacks the headers 3 px apart, puts the tile panel under C,
    // and goes back to the whole listing with the tile looks reset.
    void openingTheCollectionResetsTheTiles()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(2)")), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        QVERIFY(!child<QGroupBox>(s, QStringLiteral("fraAddAB"))->isHidden());
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbC")), Qt::LeftButton);
        QVERIFY(child<QWidget>(s, QStringLiteral("picPhrase"))->isVisible() &&
                !child<NameList>(s, QStringLiteral("lstVerbA"))->isVisible() &&
                !child<NameList>(s, QStringLiteral("lstVerbB"))->isVisible());
        QVERIFY(child<QGroupBox>(s, QStringLiteral("fraAddAB"))->isHidden());
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbB"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbA"))) + 3);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgVerbC"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbB"))) + 3);
        QCOMPARE(child<QWidget>(s, QStringLiteral("picPhrase"))->y(),
                 bottom(child<QLabel>(s, QStringLiteral("imgVerbC"))) + 3);
        QCOMPARE(s->phraseClassIndex(), 0);
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(0)"))->pixmap().cacheKey(),
                 frm->look().all[2].cacheKey());
        QCOMPARE(child<QLabel>(s, QStringLiteral("imgClass(2)"))->pixmap().cacheKey(),
                 frm->look().letters[1][0].cacheKey());
        QCOMPARE(grid->Rows() - 1, 7);
    }

    // Tile 0 is left out; tiles 1 to kTileCount-1 stand in rows of three. For example, k=4 gives
    // column (4-1)%3 = 0, so x is 2, and y is 1 px below the bottom of tile 1. Tile 5 is 1 px
    // right of tile 4.
    void tilesStandInRowsOfThree()
    {
        for (int k = 1; k < PhrasesSection::kTileCount; ++k) {
            QLabel *tile = child<QLabel>(s, QStringLiteral("imgClass(%1)").arg(k));
            QCOMPARE(tile->objectName(), QStringLiteral("imgClass(%1)").arg(k));
            const int column = (k - 1) % 3;
            if (column == 0)
                QCOMPARE(tile->x(), 2); // 30 twips
            else
                QCOMPARE(tile->x(), child<QLabel>(s, QStringLiteral("imgClass(%1)").arg(k - 1))->x() +
                                        child<QLabel>(s, QStringLiteral("imgClass(%1)").arg(k - 1))->width() + 1);
            if (k > 3)
                QCOMPARE(tile->y(), bottom(child<QLabel>(s, QStringLiteral("imgClass(%1)").arg(k - 3))) + 1);
        }
    }

    // Leaves for the words section with group A filtered on "look", writes a row straight to the
    // database, and comes back.
    void reenteringTheSectionDoesNotQuery()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("look"));
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblWords")), Qt::LeftButton);
        QVERIFY(!frm->findChild<QWidget *>(QStringLiteral("picPhrases"))->isVisible());
        {
            // A phrase written behind the program's back stays unseen until the next listing.
            Database db;
            QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO VerbA (Verb1_Class, Verb1_Phrase, Verb1_Explain) "
                                           "VALUES ('look', 'look into', '调查')")));
        }
        // Coming back restores the open list, its highlight, the grid and the count as they were,
        // without the new row. The search box shows again and the editor frame stays hidden.
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), Qt::LeftButton);
        QVERIFY(child<NameList>(s, QStringLiteral("lstVerbA"))->isVisible());
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentText(), QStringLiteral("look"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "look forward to"}));
        QCOMPARE(recordLabel(), QStringLiteral("2"));
        QVERIFY(frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"))->isVisible());
        QVERIFY(child<QFrame>(s, QStringLiteral("fraEdit"))->isHidden());

        // A new listing reads the table again, so "look into" now appears.
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("=全部显示="));
        clickItem(child<NameList>(s, QStringLiteral("lstVerbA")), QStringLiteral("look"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "look forward to", "look into"}));
    }

    // imgToolBar(0) opens the editor. Leaving the section and entering it again must close it and
    // return the window to browsing with the toolbar shown.
    void leavingCancelsAnOpenEditor()
    {
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        QVERIFY(s->editorOpen());
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblWords")), Qt::LeftButton);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), Qt::LeftButton);
        QVERIFY(!s->editorOpen());
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
    }
};

// Runs apart from TestPhrasesBrowsing because each test needs its own data; each builds a local
// fixture that is destroyed when the test ends.
class TestGroupRowHeights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Group rows grow with explanation length: 23 characters keep 400, 24 and 47 get 600, and 48
    // gets 900. A null explanation keeps 400 and shows as empty text.
    void rowHeights()
    {
        const QString x = QStringLiteral("释");
        PhraseWindowFixture fx({
            groupARow(QStringLiteral("a"), QStringLiteral("p23"), x.repeated(23)),
            groupARow(QStringLiteral("a"), QStringLiteral("p24"), x.repeated(24)),
            groupARow(QStringLiteral("a"), QStringLiteral("p47"), x.repeated(47)),
            groupARow(QStringLiteral("a"), QStringLiteral("p48"), x.repeated(48)),
            {QStringLiteral("VerbA"), QStringLiteral("a"), QStringLiteral("pnull"), QVariant()},
        });
        QVERIFY2(fx.loaded(), qPrintable(fx.error()));
        PhrasesSection *s = fx.section();
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        FlexGrid *grid = child<FlexGrid>(s, QStringLiteral("MSFlexGrid1"));
        QCOMPARE(grid->Rows() - 1, 5);
        QCOMPARE(grid->RowHeight(1), 400);
        QCOMPARE(grid->RowHeight(2), 600);
        QCOMPARE(grid->RowHeight(3), 600);
        QCOMPARE(grid->RowHeight(4), 900);
        QCOMPARE(grid->RowHeight(5), 400);
        QCOMPARE(grid->TextMatrix(5, PhraseColExplanation), QString());
    }

    // With no records, each listing leaves only the header row and the count reads 0. Opening the
    // empty collection shows no message, unlike an empty letter pick.
    void emptyCollectionAndGroup()
    {
        PhraseWindowFixture fx({});
        QVERIFY2(fx.loaded(), qPrintable(fx.error()));
        PhrasesSection *s = fx.section();
        QCOMPARE(child<FlexGrid>(s, QStringLiteral("MSFlexGrid1"))->Rows(), 1);
        QCOMPARE(fx.frm()->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("0"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        QCOMPARE(child<FlexGrid>(s, QStringLiteral("MSFlexGrid1"))->Rows(), 1);
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbB"))), QStringList({"=全部显示="}));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbC")), Qt::LeftButton);
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(child<FlexGrid>(s, QStringLiteral("MSFlexGrid1"))->Rows(), 1);
    }
};

// Both test objects share one QApplication. Each is in its own block, so it is destroyed before
// the next one runs. OR-ing the statuses makes the result nonzero if either run fails.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestPhrasesBrowsing browsing;
        status |= QTest::qExec(&browsing, argc, argv);
    }
    {
        TestGroupRowHeights heights;
        status |= QTest::qExec(&heights, argc, argv);
    }
    return status;
}

#include "tst_phrasesbrowsing.moc"
