/*
 * Drives the phrase section through the main window the way a user would, with toolbar clicks,
 * list and grid clicks and typing. It checks the outcome in the records stored under EnPhrases,
 * VerbA and VerbB, in the grid and in the section's lists. Before each test, init opens the window
 * on the eleven-record sample library and takes the live total as a baseline, so added() gives a
 * test's net change. The helpers add, modifyRow and deleteRow wrap toolbar buttons 0, 1 and 2.
 * Message boxes are read with shownMessage and answered with answerMessageOk or
 * answerMessageCancel.
 */
#include "child.h"
#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/flexgrid.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "core/skinlook.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "phrasefixture.h"
#include "phrases/phrasegrid.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Eleven records: six collection phrases over the letters A, B, M and Z, three group A records
// classed by verb, and two group B records classed by particle. "give up" is in both groups. init
// expects exactly eleven.
QList<PhraseRecord> sampleLibrary()
{
    return {
        collectionRow(QStringLiteral("apple"), QStringLiteral("苹果")),
        collectionRow(QStringLiteral("at first"), QStringLiteral("起初")),
        collectionRow(QStringLiteral("by accident"), QStringLiteral("偶然地")),
        collectionRow(QStringLiteral("be fond of"), QStringLiteral("喜欢")),
        collectionRow(QStringLiteral("make up one's mind"), QStringLiteral("下定决心")),
        collectionRow(QStringLiteral("zero in on"), QStringLiteral("瞄准")),
        groupARow(QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")),
        groupARow(QStringLiteral("give"), QStringLiteral("give up"), QStringLiteral("放弃")),
        groupARow(QStringLiteral("take"), QStringLiteral("take off"), QStringLiteral("起飞")),
        groupBRow(QStringLiteral("up"), QStringLiteral("give up"), QStringLiteral("放弃")),
        groupBRow(QStringLiteral("off"), QStringLiteral("put off"), QStringLiteral("推迟")),
    };
}

// Builds a row in the column order storedPhraseRecords returns. For the groups that is class,
// phrase, explanation, e.g. ("look", "look after", "照顾"). For the collection it is phrase, letter,
// explanation.
QStringList record(const QString &a, const QString &b, const QString &c)
{
    return {a, b, c};
}

// Scans from row 1, skipping the header row, and compares the phrase column exactly. It returns -1
// when the phrase is absent, and the callers' row > 0 checks turn that into a failure naming the
// phrase.
int rowOf(FlexGrid *g, const QString &phrase)
{
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, PhraseColPhrase) == phrase)
            return r;
    }
    return -1;
}

// Scrolls the row to the top so its cell is on screen, then converts grid coordinates to model
// coordinates by subtracting the fixed rows and columns. With one fixed row, grid row 3 is model
// row 2. The click lands on the cell's centre, as a user's would.
void clickRow(FlexGrid *g, int row)
{
    g->setTopRow(row);
    const QRect cell = g->visualRect(g->model()->index(row - g->FixedRows(), PhraseColPhrase - g->FixedCols()));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
}

// Clicks the centre of a list row, so the pick goes through the list's mouse handling instead of a
// direct setCurrentRow.
void clickListRow(NameList *list, int row)
{
    const QRect item = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

// The question shown before text typed in the editor is thrown away. The listing and row-change
// tests compare against it exactly.
const QString kDiscardQuestion = QStringLiteral("当前内容尚未保存，是否放弃修改？");

} // namespace

class TestPhraseEditing : public PhraseTestCase
{
    Q_OBJECT

private:
    // The live total after init; added() measures from it.
    int startTotal = 0;

    // Opens the editor with toolbar button 0, fills both boxes and clicks the Save label. The
    // listing shown at the time decides the kind of record, so callers pick a group first when
    // they need one. Any message the save raises is left for the caller to answer.
    void add(const QString &phrase, const QString &explanation)
    {
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Adding);
        child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->setText(phrase);
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setText(explanation);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblSavePhrase")), Qt::LeftButton);
    }
    // Selects the phrase's row, opens it for change with toolbar button 1 and checks that the
    // editor loaded that phrase. It then fills the boxes and issues ToolbarCommand(7); the
    // callers' checks of the stored records show that this command writes the change.
    void modifyRow(const QString &phrase, const QString &newPhrase, const QString &explanation)
    {
        const int row = rowOf(grid, phrase);
        QVERIFY2(row > 0, qPrintable(phrase));
        clickRow(grid, row);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(1)), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Editing);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), phrase);
        child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->setText(newPhrase);
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setText(explanation);
        frm->ToolbarCommand(7);
    }
    // Selects the row, presses toolbar button 2 and confirms the deletion question with OK.
    void deleteRow(const QString &phrase)
    {
        const int row = rowOf(grid, phrase);
        QVERIFY2(row > 0, qPrintable(phrase));
        clickRow(grid, row);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(2)), Qt::LeftButton);
        QCOMPARE(shownMessage(), QStringLiteral("是否真的删除？"));
        answerMessageOk();
    }
    // Checks the message text, dismisses it, and checks that the main window is enabled again once
    // the box is gone.
    void expectMessage(const QString &text)
    {
        QCOMPARE(shownMessage(), text);
        answerMessageOk();
        QVERIFY(frm->isEnabled());
    }
    // Net records added since init. It is negative after deletions and 2 when a group save also
    // writes the other group.
    int added() const { return frm->liveTotal() - startTotal; }

private Q_SLOTS:
    void init()
    {
        openWindow(sampleLibrary());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        startTotal = frm->liveTotal();
        // 11 is the sample library's size, so any other number means the library did not load
        // whole.
        QCOMPARE(startTotal, 11);
    }
    void cleanup() { fx.reset(); }

    void editorIsAPanelOnThePaneColour()
    {
        // Not the white card of the other editors: a styled panel filled with the pane's colour.
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        auto *frame = child<QFrame>(s, QStringLiteral("fraEdit"));
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QVERIFY(frame->autoFillBackground());
        QCOMPARE(frame->palette().color(QPalette::Window), DesignLook::backColour());
        // With no style sheet, the fill colour checked above comes from the palette alone.
        QVERIFY(frame->styleSheet().isEmpty());
        // Adding starts in the phrase box; the clipboard commands act on it.
        QCOMPARE(frm->editTarget(), static_cast<QWidget *>(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))));
    }

    // Replaces both button faces with 90x30 dark cyan pixmaps and sets an unusual text colour,
    // then applies the skin. A matching cacheKey shows that Save and Cancel display the pixmap set
    // as button3Normal, and their size follows that face.
    void editorButtonsTakeTheSkinBesideTheBoxes()
    {
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        SkinLook skin = frm->look();
        for (QPixmap *pm : {&skin.button3Normal, &skin.button3Down}) {
            QPixmap face(90, 30);
            face.fill(Qt::darkCyan);
            *pm = face;
        }
        // QColor(1, 2, 3) is unlikely to match any default, so the text-colour check can only pass
        // if the skin's colour was applied.
        skin.buttonFore = QColor(1, 2, 3);
        s->applySkin(skin);
        auto *frame = child<QFrame>(s, QStringLiteral("fraEdit"));
        auto *save = child<QLabel>(s, QStringLiteral("picSavePhrase"));
        auto *cancel = child<QLabel>(s, QStringLiteral("picCancelPhrase"));
        for (QLabel *button : {save, cancel}) {
            QCOMPARE(button->pixmap().cacheKey(), skin.button3Normal.cacheKey());
            QCOMPARE(button->size(), QSize(90, 30));
            // Each button must lie wholly inside the editor frame.
            QVERIFY(frame->rect().contains(button->geometry()));
        }
        QCOMPARE(child<QLabel>(s, QStringLiteral("lblSavePhrase"))->palette().color(QPalette::WindowText),
                 QColor(1, 2, 3));
        // Cancel under Save, both right of the boxes.
        QCOMPARE(cancel->x(), save->x());
        QVERIFY(cancel->y() > save->geometry().bottom());
        for (const char *box : {"rtfPhrase", "rtfMeaning"})
            QVERIFY2(child<RichTextBox>(s, QString::fromLatin1(box))->geometry().right() < save->x(), box);
    }

    // Before adding, the grid fills the pane. Opening the editor docks the frame at the pane's
    // bottom and shrinks the grid by the frame's height; a 400-pixel pane with a 120-pixel frame
    // leaves a 280-pixel grid. The search controls and the first toolbar give way to the second
    // toolbar, and cancelling restores all of it and returns to browsing.
    void editorDocksUnderTheGrid()
    {
        const int paneHeight = frm->findChild<QWidget *>(QStringLiteral("picPhrases"))->height();
        QCOMPARE(grid->height(), paneHeight);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        QVERIFY(child<QFrame>(s, QStringLiteral("fraEdit"))->isVisible());
        QCOMPARE(child<QFrame>(s, QStringLiteral("fraEdit"))->y() +
                     child<QFrame>(s, QStringLiteral("fraEdit"))->height(),
                 paneHeight);
        QCOMPARE(grid->height(), paneHeight - child<QFrame>(s, QStringLiteral("fraEdit"))->height());
        QVERIFY(!frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"))->isVisible() &&
                !frm->findChild<ClickLabel *>(QStringLiteral("picSearch"))->isVisible());
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible() &&
                !frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text().isEmpty() &&
                child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->Text().isEmpty());
        // fraAddAB stays hidden while the collection is listed.
        QVERIFY(child<QGroupBox>(s, QStringLiteral("fraAddAB"))->isHidden());

        // Clicking a box makes it the clipboard commands' target. Clicking back shows that the
        // target follows the last box clicked.
        QTest::mouseClick(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->viewport(), Qt::LeftButton);
        QCOMPARE(frm->editTarget(), static_cast<QWidget *>(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))));
        QTest::mouseClick(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->viewport(), Qt::LeftButton);
        QCOMPARE(frm->editTarget(), static_cast<QWidget *>(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))));

        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblCancelPhrase")), Qt::LeftButton);
        QVERIFY(child<QFrame>(s, QStringLiteral("fraEdit"))->isHidden());
        QCOMPARE(grid->height(), paneHeight);
        QVERIFY(frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"))->isVisible() &&
                frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible() &&
                !frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible());
        QVERIFY(frm->mode() == EditMode::Browsing);
    }

    // Three kinds of incomplete input: an empty phrase, an explanation of only spaces and a line
    // break, and a phrase of only spaces in group A. Text made only of whitespace counts as
    // missing, in the collection and in a group.
    void incompleteInput_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("groupA");
        QTest::newRow("no phrase") << ""
                                   << "解释" << false;
        QTest::newRow("blank explanation") << "look into"
                                           << "  \n " << true;
        QTest::newRow("blank phrase in a group") << "   "
                                                 << "解释" << true;
    }
    // After the refusal the editor stays open in Adding mode, the typed explanation is kept, and
    // nothing is stored.
    void incompleteInput()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, explanation);
        QFETCH(bool, groupA);
        if (groupA)
            QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        add(phrase, explanation);
        expectMessage(QStringLiteral("填写不完整，请补充。"));
        QVERIFY(s->editorOpen() && frm->mode() == EditMode::Adding);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->Text(), explanation);
        QCOMPARE(added(), 0);
    }

    // A group phrase is refused when it does not end in a particle. A single word has none, and a
    // trailing full stop leaves "it." last. In group B a capitalised last word is refused even
    // though "look after" is in the library, while "Carry On with" is accepted below.
    void groupSaveNeedsAParticle_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("groupA");
        QTest::newRow("one word, A") << "look" << true;
        QTest::newRow("full stop, A") << "look after it." << true;
        QTest::newRow("one word, B") << "look" << false;
        QTest::newRow("capital particle, B") << "Look After" << false;
    }
    // A refusal leaves VerbA at 3 and VerbB at 2 records, the sample library's counts.
    void groupSaveNeedsAParticle()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, groupA);
        QTest::mouseClick(groupA ? child<QLabel>(s, QStringLiteral("imgVerbA"))
                                 : child<QLabel>(s, QStringLiteral("imgVerbB")),
                          Qt::LeftButton);
        add(phrase, QStringLiteral("解释"));
        expectMessage(QStringLiteral("结尾不是介词，不应归为此类。"));
        QVERIFY(s->editorOpen());
        QCOMPARE(added(), 0);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).size(), 3);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).size(), 2);
    }

    // A group A save writes two records. VerbA gets the class from the first word lowercased
    // ("Look into" gives "look"), and VerbB gets the last word ("into"); both keep the phrase as
    // typed, and the total goes from 11 to 13. The grid then filters on the first word as typed,
    // "Look", and still lists "look after", and the class list keeps a single "look".
    void groupASaveCopiesIntoB()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        add(QStringLiteral("Look into"), QStringLiteral("调查；研究"));
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(added(), 2);
        QCOMPARE(frm->findChild<ClickLabel *>(QStringLiteral("lblTotalNumber"))->text(),
                 QStringLiteral("记录总数：13"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).last(), record("look", "Look into", "调查；研究"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).last(), record("into", "Look into", "调查；研究"));
        // The grid lists the verb's class; the lists hold the new classes.
        QCOMPARE(s->groupClassFilter(), QStringLiteral("Look"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "Look into"}));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("2"));
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "give", "look", "take"}));
        QVERIFY(listItems(child<NameList>(s, QStringLiteral("lstVerbB"))).contains(QStringLiteral("into")));
        QVERIFY(!s->editorOpen() && frm->mode() != EditMode::Adding);
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text().isEmpty());
    }

    // With chkAddB cleared only VerbA gains a record, and this time the save is clicked through
    // the picture rather than the label. No class was picked, so the whole group stays listed. The
    // new row is appended as number 4, with height 600 for this 25-character explanation.
    void groupASaveWithoutTheCopy()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        child<QCheckBox>(s, QStringLiteral("chkAddB"))->setChecked(false);
        child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->setText(QStringLiteral("depend on"));
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setText(QStringLiteral("释").repeated(25));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("picSavePhrase")), Qt::LeftButton);
        QCOMPARE(added(), 1);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).last().at(0), QStringLiteral("depend"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).size(), 2);
        // The whole group stays listed, the new row appended with its number.
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after", "give up", "take off", "depend on"}));
        QCOMPARE(grid->TextMatrix(4, PhraseColNumber), QStringLiteral("4"));
        QCOMPARE(grid->RowHeight(4), 600);
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("4"));
        QVERIFY(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))).contains(QStringLiteral("depend")));
        QVERIFY(!s->editorOpen());
    }

    // "look after" is already in VerbA but not in VerbB. A group B save therefore adds one VerbB
    // record and rewrites the existing VerbA record's explanation in place: VerbA stays at 3
    // records, and the first still has class "look". The grid then filters on the new class
    // "after".
    void groupBSaveOverAnExistingARecord()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        add(QStringLiteral("look after"), QStringLiteral("照看；照料"));
        QCOMPARE(added(), 1);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).last(), record("after", "look after", "照看；照料"));
        // Group A's record takes the text but keeps its class and count.
        const QList<QStringList> a = storedPhraseRecords(QStringLiteral("VerbA"));
        QCOMPARE(a.size(), 3);
        QCOMPARE(a.first(), record("look", "look after", "照看；照料"));
        QCOMPARE(s->groupClassFilter(), QStringLiteral("after"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"look after"}));
        QVERIFY(listItems(child<NameList>(s, QStringLiteral("lstVerbB"))).contains(QStringLiteral("after")));
    }

    // A phrase found in neither group goes into both. VerbA's class is the first word lowercased
    // ("Carry" gives "carry"), while the phrase keeps its capitals.
    void groupBSaveAddsToA()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        add(QStringLiteral("Carry On with"), QStringLiteral("继续"));
        QCOMPARE(added(), 2);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).last(), record("with", "Carry On with", "继续"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).last(), record("carry", "Carry On with", "继续"));
    }

    // Each phrase differs from a library phrase only in case, one of them with an apostrophe.
    // listed is the grid expected after the refusal; when it is empty the grid is not checked.
    void duplicatesIgnoreCase_data()
    {
        QTest::addColumn<int>("part"); // 0 collection, 1 group A, 2 group B
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("collection") << 0 << "Be Fond Of"
                                    << QStringList({"apple", "at first", "be fond of", "by accident",
                                                    "make up one's mind", "zero in on"});
        QTest::newRow("collection, apostrophe") << 0 << "MAKE UP ONE'S MIND" << QStringList();
        QTest::newRow("group A") << 1 << "Look after" << QStringList({"look after"});
        QTest::newRow("group B") << 2 << "Give up" << QStringList({"give up"});
    }
    // The duplicate refusal changes none of the three stores, leaves the editor open in Adding
    // mode with the phrase as typed, and leaves the listing as it was.
    void duplicatesIgnoreCase()
    {
        QFETCH(int, part);
        QFETCH(QString, phrase);
        QFETCH(QStringList, listed);
        if (part == 1)
            QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        else if (part == 2)
            QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbB")), Qt::LeftButton);
        const QList<QStringList> before = storedPhraseRecords(QStringLiteral("VerbA")) +
                                          storedPhraseRecords(QStringLiteral("VerbB")) +
                                          storedPhraseRecords(QStringLiteral("EnPhrases"));
        add(phrase, QStringLiteral("新的解释"));
        expectMessage(QStringLiteral("题库中已有此记录。"));
        QCOMPARE(added(), 0);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")) + storedPhraseRecords(QStringLiteral("VerbB")) +
                     storedPhraseRecords(QStringLiteral("EnPhrases")),
                 before);
        QVERIFY(s->editorOpen() && frm->mode() == EditMode::Adding);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), phrase);
        if (!listed.isEmpty())
            QCOMPARE(gridColumn(grid, PhraseColPhrase), listed);
    }

    // A collection phrase is stored under its first letter uppercased ("apple pie" gives "A"),
    // whatever letter is listed. While B is shown, the new row is appended to the grid with the
    // next number, 3. Listing A then shows it in sorted place between "apple" and "at first".
    void collectionSaveAppendsAndClasses()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(2)")), Qt::LeftButton); // B
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"be fond of", "by accident"}));
        add(QStringLiteral("apple pie"), QStringLiteral("苹果派"));
        QCOMPARE(added(), 1);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"be fond of", "by accident", "apple pie"}));
        QCOMPARE(grid->TextMatrix(3, PhraseColNumber), QStringLiteral("3"));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("3"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).last(), record("apple pie", "A", "苹果派"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(1)")), Qt::LeftButton);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"apple", "apple pie", "at first"}));
    }

    // Changing "apple" to "banana" rewrites the first EnPhrases record in place with letter B and
    // adds nothing. The grid row shows the new explanation, and the B listing then includes the
    // phrase.
    void editingReclassesInTheCollection()
    {
        modifyRow(QStringLiteral("apple"), QStringLiteral("banana"), QStringLiteral("香蕉"));
        QCOMPARE(added(), 0);
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).first(), record("banana", "B", "香蕉"));
        QVERIFY(rowOf(grid, QStringLiteral("banana")) > 0);
        QCOMPARE(grid->TextMatrix(rowOf(grid, QStringLiteral("banana")), PhraseColExplanation), QStringLiteral("香蕉"));
        QVERIFY(!s->editorOpen() && frm->mode() != EditMode::Editing);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(2)")), Qt::LeftButton);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"banana", "be fond of", "by accident"}));
    }

    // Changing a VerbA phrase keeps its stored class "look" even though the new first word is
    // "bring". The class list still gains "bring", and grid row 1 shows the new text.
    void editingAGroupRecordKeepsItsClass()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(1)), Qt::LeftButton);
        // With editing on, a click on a row picks the row to change.
        clickRow(grid, rowOf(grid, QStringLiteral("look after")));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("look after"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->Text(), QStringLiteral("照顾"));
        child<QCheckBox>(s, QStringLiteral("chkAddB"))->setChecked(false);
        child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->setText(QStringLiteral("bring after"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblSavePhrase")), Qt::LeftButton);
        QCOMPARE(added(), 0);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).first(), record("look", "bring after", "照顾"));
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "bring", "give", "look", "take"}));
        QCOMPARE(grid->TextMatrix(1, PhraseColPhrase), QStringLiteral("bring after"));
    }

    // A double click on the explanation cell, not the phrase cell, is enough to open the row for
    // change and switch to the second toolbar.
    void doubleClickOpensTheRowForChange()
    {
        const int row = rowOf(grid, QStringLiteral("at first"));
        grid->setTopRow(row);
        const QRect cell =
            grid->visualRect(grid->model()->index(row - grid->FixedRows(), PhraseColExplanation - grid->FixedCols()));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(frm->mode() == EditMode::Editing);
        QVERIFY(s->editorOpen());
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible() &&
                !frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("at first"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->Text(), QStringLiteral("起初"));
    }

    // A listing change closes the editor: what was typed is asked about first.
    void listingChangeAsksBeforeTypedTextGoes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("letter tile") << QStringLiteral("imgClass(2)");
        QTest::newRow("group A header") << QStringLiteral("imgVerbA");
        QTest::newRow("group B header") << QStringLiteral("imgVerbB");
    }
    // Each listing control is clicked twice. After Cancel the editor, the typed text and the grid
    // stay as they were; after OK the editor closes and the grid shows a different listing.
    void listingChangeAsksBeforeTypedTextGoes()
    {
        QFETCH(QString, control);
        auto *target = frm->findChild<ClickLabel *>(control);
        QVERIFY(target);
        const QStringList listed = gridColumn(grid, PhraseColPhrase);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(0)")), Qt::LeftButton);
        QTest::keyClicks(child<RichTextBox>(s, QStringLiteral("rtfPhrase")), QStringLiteral("take over"));

        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(shownMessage(), kDiscardQuestion);
        answerMessageCancel();
        QVERIFY(s->editorOpen() && frm->mode() == EditMode::Adding);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("take over"));
        QCOMPARE(gridColumn(grid, PhraseColPhrase), listed);

        QTest::mouseClick(target, Qt::LeftButton);
        answerMessageOk();
        QVERIFY(!s->editorOpen() && frm->mode() != EditMode::Adding);
        QVERIFY(gridColumn(grid, PhraseColPhrase) != listed);
    }

    // Picking a class in lstVerbA while text is typed asks first. On Cancel the list's current row
    // goes back to 0, so list and grid still agree. On OK the list stays on "look" and the grid
    // lists only that class.
    void classPickAsksBeforeTypedTextGoes()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        const QStringList listed = gridColumn(grid, PhraseColPhrase);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(0)")), Qt::LeftButton);
        QTest::keyClicks(child<RichTextBox>(s, QStringLiteral("rtfPhrase")), QStringLiteral("look into"));
        const int look = int(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))).indexOf(QStringLiteral("look")));
        // Row 0 is the show-all entry and -1 means the class is missing, so only a positive row is
        // a real class.
        QVERIFY(look > 0);

        clickListRow(child<NameList>(s, QStringLiteral("lstVerbA")), look);
        QCOMPARE(shownMessage(), kDiscardQuestion);
        answerMessageCancel();
        // The list still names what the grid lists.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentRow(), 0);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), listed);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("look into"));

        clickListRow(child<NameList>(s, QStringLiteral("lstVerbA")), look);
        answerMessageOk();
        QCOMPARE(child<NameList>(s, QStringLiteral("lstVerbA"))->currentRow(), look);
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList{QStringLiteral("look after")});
        QVERIFY(!s->editorOpen());
    }

    // Changing an entry, a click on another row takes that row into the editor; typed text
    // is asked about first, and until then the row being changed stays the one a save writes.
    void changingRowAsksBeforeTypedTextGoes()
    {
        const int apple = rowOf(grid, QStringLiteral("apple"));
        const int other = rowOf(grid, QStringLiteral("at first"));
        clickRow(grid, apple);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(1)")), Qt::LeftButton);
        QTest::keyClicks(child<RichTextBox>(s, QStringLiteral("rtfMeaning")), QStringLiteral("red "));

        clickRow(grid, other);
        QCOMPARE(shownMessage(), kDiscardQuestion);
        // While the question is showing, the grid's current row is still apple's, so cancelling
        // leaves apple as the row being changed.
        QCOMPARE(grid->Row(), apple);
        answerMessageCancel();
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("apple"));
        // Saving after Cancel writes apple's record with the typed prefix and leaves "at first"
        // untouched.
        frm->ToolbarCommand(7);
        const QList<QStringList> stored = storedPhraseRecords(QStringLiteral("EnPhrases"));
        QVERIFY(stored.contains(record("apple", "A", "red 苹果")));
        QVERIFY(stored.contains(record("at first", "A", "起初")));

        clickRow(grid, apple);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(1)")), Qt::LeftButton);
        QTest::keyClicks(child<RichTextBox>(s, QStringLiteral("rtfMeaning")), QStringLiteral("big "));
        clickRow(grid, other);
        // On OK the mode stays Editing and the other row is loaded in place of apple's; the typed
        // prefix is dropped.
        answerMessageOk();
        QVERIFY(frm->mode() == EditMode::Editing && s->editorOpen());
        QCOMPARE(grid->Row(), other);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->Text(), QStringLiteral("at first"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->Text(), QStringLiteral("起初"));
    }

    // Return in the explanation box saves instead of adding a line. "in charge of" is stored under
    // letter I.
    void enterInTheExplanationSaves()
    {
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        child<RichTextBox>(s, QStringLiteral("rtfPhrase"))->setText(QStringLiteral("in charge of"));
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setText(QStringLiteral("负责"));
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setFocus();
        QTest::keyClick(child<RichTextBox>(s, QStringLiteral("rtfMeaning")), Qt::Key_Return);
        QCOMPARE(added(), 1);
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).last(), record("in charge of", "I", "负责"));
        QVERIFY(!s->editorOpen());
    }

    // An apostrophe must survive saving, the case-blind duplicate check, a change and a deletion.
    // The first save writes to both groups, which is why added() reads 2.
    void apostrophesSaveChangeAndDelete()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        add(QStringLiteral("make one's way to"), QStringLiteral("前往"));
        QCOMPARE(added(), 2);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).last(), record("make", "make one's way to", "前往"));
        add(QStringLiteral("Make One's Way to"), QStringLiteral("前往"));
        expectMessage(QStringLiteral("题库中已有此记录。"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblCancelPhrase")), Qt::LeftButton);

        // The change rewrites the VerbA record in place, with class "make" kept.
        modifyRow(QStringLiteral("make one's way to"), QStringLiteral("make one's way back"), QStringLiteral("返回"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).last(), record("make", "make one's way back", "返回"));
        // The copy into group B is looked up by the new text, so group B gains a record.
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).last(), record("back", "make one's way back", "返回"));

        // Deleting the changed row brings VerbA back to the library's 3 records.
        deleteRow(QStringLiteral("make one's way back"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).size(), 3);
    }

    // Deletes the only "look" record while "look" is the picked class; row 2 of show-all, give,
    // look, take is "look". The filter is cleared, the whole group is listed again, and "look"
    // leaves the class list.
    void deleteRelistsAndScrolls()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "give", "look", "take"}));
        child<NameList>(s, QStringLiteral("lstVerbA"))->setCurrentRow(2); // look
        deleteRow(QStringLiteral("look after"));
        QCOMPARE(added(), -1);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).size(), 2);
        // The group opens again as a whole.
        QVERIFY(s->groupClassFilter().isEmpty());
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"give up", "take off"}));
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstVerbA"))),
                 QStringList({"=全部显示=", "give", "take"}));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("2"));
        QVERIFY(frm->isEnabled());
    }

    // After the Z listing empties, the grid keeps only its header row and the count shows 0, then
    // a no-records message follows. The collection goes from 6 to 5 records.
    void deleteTheLastPhraseOfALetter()
    {
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(26)")), Qt::LeftButton); // Z
        QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"zero in on"}));
        deleteRow(QStringLiteral("zero in on"));
        QCOMPARE(grid->Rows(), 1);
        QCOMPARE(added(), -1);
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("0"));
        expectMessage(QStringLiteral("暂无记录！"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).size(), 5);
        // With no row left there is nothing to ask about.
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(2)), Qt::LeftButton);
        // An empty shownMessage means no deletion question came up.
        QCOMPARE(shownMessage(), QString());
    }

    // Deleting a middle row renumbers the rest from 1, and no message follows while rows remain.
    void deleteAmongMany()
    {
        deleteRow(QStringLiteral("at first"));
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).size(), 5);
        QCOMPARE(gridColumn(grid, PhraseColPhrase),
                 QStringList({"apple", "be fond of", "by accident", "make up one's mind", "zero in on"}));
        QCOMPARE(gridColumn(grid, PhraseColNumber), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(shownMessage(), QString());
    }

    // After a deletion the grid shows what reading the collection again would: a listing
    // nothing else changed keeps its rows less the deleted one; after another program's
    // write, a save, or a search in the grid the collection is read again.
    void deleteShowsWhatAFreshListingWould_data()
    {
        QTest::addColumn<int>("before"); // 0 nothing, 1 another program, 2 a save here, 3 a search
        QTest::newRow("nothing written") << 0;
        QTest::newRow("another program added a phrase") << 1;
        QTest::newRow("a phrase saved here") << 2;
        QTest::newRow("search results in the grid") << 3;
    }
    // Whatever came before, the deleted row is gone, the current row is 1 and the count label
    // matches the rows left. "as well" is listed only when it was written, by SQL or by a save.
    // Clicking imgClass(0) then relists the collection, and both phrases and numbers must equal
    // what the deletion left.
    void deleteShowsWhatAFreshListingWould()
    {
        QFETCH(int, before);
        if (before == 1) {
            // A second Database connection writes to the file while the window is open, the way
            // another program would.
            Database db;
            QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO EnPhrases (En_item, En_Class, En_Explain) "
                                           "VALUES ('as well', 'A', '也')")));
        } else if (before == 2) {
            add(QStringLiteral("as well"), QStringLiteral("也"));
            QCOMPARE(added(), 1);
        } else if (before == 3) {
            auto *box = frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"));
            // The search box is cleared first so the typed text is the whole query.
            box->setEditText(QString());
            QTest::keyClicks(box, QStringLiteral("at first"));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(gridColumn(grid, PhraseColPhrase), QStringList({"at first"}));
        }
        deleteRow(QStringLiteral("at first"));
        QCOMPARE(shownMessage(), QString());
        const QStringList phrases = gridColumn(grid, PhraseColPhrase);
        const QStringList numbers = gridColumn(grid, PhraseColNumber);
        QCOMPARE(phrases.contains(QStringLiteral("as well")), before == 1 || before == 2);
        QVERIFY(!phrases.contains(QStringLiteral("at first")));
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QString::number(phrases.size()));

        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgClass(0)")), Qt::LeftButton);
        QCOMPARE(phrases, gridColumn(grid, PhraseColPhrase));
        QCOMPARE(numbers, gridColumn(grid, PhraseColNumber));
    }

    // Cancelling the deletion question leaves all six collection records in the store and in the
    // grid, and leaves the window enabled.
    void cancelledDeleteKeepsTheRow()
    {
        clickRow(grid, 1);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(2)), Qt::LeftButton);
        answerMessageCancel();
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).size(), 6);
        QCOMPARE(grid->Rows() - 1, 6);
        QVERIFY(frm->isEnabled());
    }

    void bothGroupsOrNeither()
    {
        {
            // Group B refuses every new record: the group A half must not stay.
            Database db;
            QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
            // The trigger aborts every insert into VerbB, so the VerbA insert from the same save
            // has to be undone with it.
            QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VerbB "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgVerbA")), Qt::LeftButton);
        add(QStringLiteral("look into"), QStringLiteral("调查"));
        // Only the fixed start of the failure message is checked; whatever follows it is not
        // compared.
        QVERIFY(shownMessage().startsWith(QStringLiteral("保存失败")));
        answerMessageOk();
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).size(), 3);
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).size(), 2);
        QCOMPARE(added(), 0);
        // The grid still shows the three group A rows, and the editor stays open so the save can
        // be tried again.
        QCOMPARE(grid->Rows() - 1, 3);
        QVERIFY(s->editorOpen());
    }
};

QTEST_MAIN(TestPhraseEditing)
#include "tst_phraseediting.moc"
