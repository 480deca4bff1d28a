/*
 * Qt Test cases for browsing the words section of the main window. Each test gets a freshly loaded
 * MainWindowFixture over the eight sample rows; init looks up the shared widgets by object name
 * and cleanup destroys everything. Tests drive the window with mouse clicks, key presses and
 * direct slot calls. They then check the listed names, the selected row, the explanation text, the
 * labels and the tab pictures. addWordBehindTheProgram writes through its own Database connection,
 * so the program's open connection is not involved in the write.
 */
#include "child.h"
#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each row gives the table (one per letter tab, plus 其它), the word name and its explanation. Table
// A's names are deliberately out of alphabetical order and mixed in case, and tests expect them
// back in this stored order. Table C has no rows, which emptyTableReportsNoRecords relies on. The
// eight rows are the 记录总数 total checked at start-up.
QList<WordRow> sampleWords()
{
    return {
        {QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果\nan apple a day")},
        {QStringLiteral("A"), QStringLiteral("Able"), QStringLiteral("adj. 能够的")},
        {QStringLiteral("A"), QStringLiteral("actor"), QStringLiteral("n. 演员")},
        {QStringLiteral("B"), QStringLiteral("book"), QStringLiteral("n. 书")},
        {QStringLiteral("B"), QStringLiteral("Bank"), QStringLiteral("n. 银行")},
        {QStringLiteral("Z"), QStringLiteral("zoo"), QStringLiteral("n. 动物园")},
        {QStringLiteral("其它"), QStringLiteral("3D printing"), QStringLiteral("三维打印")},
        {QStringLiteral("其它"), QStringLiteral("@home"), QStringLiteral("在家")},
    };
}

// Reads the names in row order; an empty list gives an empty QStringList, which QCOMPARE can match
// against an empty expectation.
QStringList listed(NameList *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->text(i));
    return names;
}

// Letter tabs are imgClass1(1) to imgClass1(26) and 其它 is imgClass1(0), as tabClickListsItsTable's
// data shows. A failing QVERIFY here only returns from this helper, so the calling test carries
// on.
void clickTab(FrmMain *frm, int index)
{
    auto *tab = frm->findChild<ClickLabel *>(QStringLiteral("imgClass1(%1)").arg(index));
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
}

// Opens a second connection to the same database file and appends one row through a Recordset.
// setField indexes 0 and 1 follow the order of the column list given to Open: WordName, then
// Lexdata. Nothing tells the running window about the write, so it only sees the row if it reads
// the table again.
void addWordBehindTheProgram(const QString &table, const QString &name)
{
    Database db;
    QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
    Recordset rs;
    QVERIFY(rs.Open(db, table, {QStringLiteral("WordName"), QStringLiteral("Lexdata")}));
    rs.AddNew();
    rs.setField(0, name);
    rs.setField(1, QStringLiteral("x"));
    QVERIFY(rs.Update());
}

} // namespace

// Every slot starts from the same freshly loaded window, because init rebuilds the fixture each
// time.
class TestWordsBrowsing : public QObject
{
    Q_OBJECT

private:
    // Owned fixture; resetting it in cleanup tears down the window, so no state leaks between test
    // functions or data rows.
    std::unique_ptr<MainWindowFixture> fx;
    // These pointers are borrowed from the fixture's window and are valid only between init and
    // cleanup.
    FrmMain *frm = nullptr;
    NameList *lstWords = nullptr;
    RichTextBox *rtfExplain = nullptr;
    QLineEdit *txtSearch = nullptr;

private Q_SLOTS:
    // QVERIFY2 shows the fixture's own load error; the widget check stops a test before any null
    // pointer is used.
    void init()
    {
        fx = std::make_unique<MainWindowFixture>(sampleWords());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm = fx->frm();
        lstWords = frm->findChild<NameList *>(QStringLiteral("lstWords"));
        rtfExplain = frm->findChild<RichTextBox *>(QStringLiteral("rtfExplain"));
        txtSearch = frm->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        QVERIFY(lstWords && rtfExplain && txtSearch);
    }
    void cleanup() { fx.reset(); }

    // Coming back to 词语解释 reuses the list read before only while nothing was written;
    // any write, from this program or another, or a reopened connection reads it again.
    void reentryRereadsOnlyAfterWrites_data()
    {
        QTest::addColumn<int>("change"); // 0 none, 1 another program, 2 this connection, 3 reopened
        QTest::newRow("nothing written") << 0;
        QTest::newRow("written by another program") << 1;
        QTest::newRow("written through this connection") << 2;
        QTest::newRow("connection opened again") << 3;
    }
    // Row 2 is chosen first, so finding row 0 afterwards proves the list was reselected on
    // re-entry. The spy is attached before leaving the section, so any model reset during the
    // round trip is counted. In case 3 the window's connection is closed before the outside write.
    // The new row axe is expected last in table A, which makes lblRecordNum 4 instead of 3.
    void reentryRereadsOnlyAfterWrites()
    {
        QFETCH(int, change);
        lstWords->setCurrentRow(2);
        // A kept list is never reset; a list read again is.
        QSignalSpy reset(lstWords->model(), &QAbstractItemModel::modelReset);
        frm->sectionClick(SectionId::Phrases);
        if (change == 1)
            addWordBehindTheProgram(QStringLiteral("A"), QStringLiteral("axe"));
        else if (change == 2)
            QVERIFY(frm->db().exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('axe', 'x')")));
        else if (change == 3) {
            frm->db().close();
            addWordBehindTheProgram(QStringLiteral("A"), QStringLiteral("axe"));
        }
        frm->sectionClick(SectionId::Words);
        QStringList expected{QStringLiteral("apple"), QStringLiteral("Able"), QStringLiteral("actor")};
        if (change != 0)
            expected << QStringLiteral("axe");
        QCOMPARE(listed(lstWords), expected);
        QCOMPARE(reset.isEmpty(), change == 0);
        // Either way the first entry is selected and shown, as after a requery.
        QCOMPARE(lstWords->currentRow(), 0);
        QCOMPARE(rtfExplain->Text(), QStringLiteral("n. 苹果\nan apple a day"));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QString::number(expected.size()));
    }

    // The list holds only table A (3 names, lblRecordNum "3"), while lblTotalNumber counts all 8
    // sample rows. The tab pictures are compared by cacheKey, so the label must carry the very
    // pixmap tabPicture returns, not an equal copy. Here the current tab 1 shows state 2 and tab 0
    // shows state 0.
    void startUpShowsTableAAndTheTotal()
    {
        QCOMPARE(listed(lstWords),
                 (QStringList{QStringLiteral("apple"), QStringLiteral("Able"), QStringLiteral("actor")}));
        QCOMPARE(lstWords->currentRow(), 0);
        QCOMPARE(rtfExplain->Text(), QStringLiteral("n. 苹果\nan apple a day"));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblTotalNumber"))->text(), QStringLiteral("记录总数：8"));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("3"));
        QCOMPARE(frm->currentSection(), SectionId::Words);
        QVERIFY(frm->formLoaded());
        auto *mask = frm->findChild<QLineEdit *>(QStringLiteral("txtMask"));
        QVERIFY(mask->isVisible());
        QCOMPARE(mask->text(), QStringLiteral("← 输入搜索内容 "));
        WordsSection *words = frm->section<WordsSection>();
        QCOMPARE(words->currentWordTab, 1);
        QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(1)"))->pixmap().cacheKey(),
                 words->tabPicture(1, 2).cacheKey());
        QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(0)"))->pixmap().cacheKey(),
                 words->tabPicture(0, 0).cacheKey());
    }

    // k runs over 1, 3, …, 25, so each pair (k, k+1) shares a row with k on the left. For example,
    // tabs 3 and 4 share a y, and that y lies below the bottom of tab 1. Tab 0 ends up in the left
    // column below the last pair, 25 and 26.
    void tabsStandInTwoColumnsWithOtherAtTheFoot()
    {
        WordsSection *words = frm->section<WordsSection>();
        for (int k = 1; k < 26; k += 2) {
            QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k))->y(),
                     child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k + 1))->y());
            QVERIFY(child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k))->x() <
                    child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k + 1))->x());
            if (k > 1)
                QVERIFY(child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k))->y() >
                        child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(k - 2))->geometry().bottom());
        }
        QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(0)"))->x(),
                 child<QLabel>(words, QStringLiteral("imgClass1(1)"))->x());
        QVERIFY(child<QLabel>(words, QStringLiteral("imgClass1(0)"))->y() >
                child<QLabel>(words, QStringLiteral("imgClass1(25)"))->geometry().bottom());
    }

    // The expected row height differs between the letter tables (17) and 其它 (20); the test only
    // pins the values.
    void tabClickListsItsTable_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("itemHeight");
        QTest::newRow("Z") << 26 << QStringList{QStringLiteral("zoo")} << 17;
        QTest::newRow("B") << 2 << QStringList{QStringLiteral("book"), QStringLiteral("Bank")} << 17;
        QTest::newRow("其它") << 0 << QStringList{QStringLiteral("3D printing"), QStringLiteral("@home")} << 20;
    }
    // After a click, both currentWordTab and lastWordTab hold the clicked tab. The clicked tab's
    // label shows state 2 and tab 1, the start-up tab, falls back to state 0. The first entry is
    // selected and has some explanation shown.
    void tabClickListsItsTable()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, names);
        QFETCH(int, itemHeight);
        clickTab(frm, tab);
        WordsSection *words = frm->section<WordsSection>();
        QCOMPARE(listed(lstWords), names);
        QCOMPARE(words->currentWordTab, tab);
        QCOMPARE(words->lastWordTab, tab);
        QCOMPARE(lstWords->visualRowRect(0).height(), itemHeight);
        QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(%1)").arg(tab))->pixmap().cacheKey(),
                 words->tabPicture(tab, 2).cacheKey());
        QCOMPARE(child<QLabel>(words, QStringLiteral("imgClass1(1)"))->pixmap().cacheKey(),
                 words->tabPicture(1, 0).cacheKey());
        QCOMPARE(lstWords->currentRow(), 0);
        QVERIFY(!rtfExplain->Text().isEmpty());
    }

    // The outside write is not seen when the tab already shown is clicked again (still 3 rows).
    // After going to tab 2 and back, table A is read again and axe appears fourth.
    void currentTabIsNotRequeried()
    {
        addWordBehindTheProgram(QStringLiteral("A"), QStringLiteral("axe"));
        clickTab(frm, 1);
        QCOMPARE(lstWords->count(), 3);
        clickTab(frm, 2);
        clickTab(frm, 1);
        QCOMPARE(lstWords->count(), 4);
        QCOMPARE(lstWords->text(3), QStringLiteral("axe"));
    }

    // Tab 3 is table C, which has no sample rows. While the 无记录！ message waits for an answer the
    // form stays disabled, and the explanation is left empty.
    void emptyTableReportsNoRecords()
    {
        clickTab(frm, 3);
        QCOMPARE(lstWords->count(), 0);
        QCOMPARE(shownMessage(), QStringLiteral("无记录！"));
        QVERIFY(!frm->isEnabled());
        QVERIFY(rtfExplain->Text().isEmpty());
        answerMessageOk();
        QVERIFY(frm->isEnabled());
    }

    // Each row gives the typed text, the expected tab and the expected selected name. "zz" still
    // lands on tab 26 and zoo: the first z picks the tab, and since no name starts with "zz",
    // entry 0 stays selected.
    void typeAheadJumpsToClassAndEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("selected");
        QTest::newRow("b picks B and book") << "b" << 2 << "book";
        QTest::newRow("ba moves within B") << "ba" << 2 << "Bank";
        QTest::newRow("digit picks 其它") << "3d" << 0 << "3D printing";
        QTest::newRow("no match stays on entry 0") << "zz" << 26 << "zoo";
        QTest::newRow("case ignored") << "ACT" << 1 << "actor";
    }
    // keyClicks sends one key at a time, so every prefix of the typed text is handled in turn
    // before the final state is checked.
    void typeAheadJumpsToClassAndEntry()
    {
        QFETCH(QString, typed);
        QFETCH(int, tab);
        QFETCH(QString, selected);
        txtSearch->setFocus();
        QTest::keyClicks(txtSearch, typed);
        QCOMPARE(frm->section<WordsSection>()->currentWordTab, tab);
        QVERIFY(lstWords->currentRow() >= 0);
        QCOMPARE(lstWords->currentText(), selected);
    }

    // The window must be active for the click on the mask to move focus to txtSearch. Pressing a
    // list row (row 1 here) brings the mask back and empties the search text that was typed.
    void overlayHidesOnFocusAndReturnsOnListPress()
    {
        auto *mask = frm->findChild<QLineEdit *>(QStringLiteral("txtMask"));
        frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm));
        QTest::mouseClick(mask, Qt::LeftButton);
        QVERIFY(!mask->isVisible());
        QTest::keyClicks(txtSearch, QStringLiteral("b"));
        QCOMPARE(txtSearch->text(), QStringLiteral("b"));
        QTest::mousePress(lstWords->viewport(), Qt::LeftButton, {}, lstWords->visualRowRect(1).center());
        QVERIFY(mask->isVisible());
        QVERIFY(txtSearch->text().isEmpty());
    }

    // The list box's own keys: arrows, End and Home, and typing the start of a name, each
    // choose an entry and show its explanation.
    void listKeysChooseAndShowEntries_data()
    {
        QTest::addColumn<QString>("keys"); // "D" Down, "E" End, "H" Home, other characters typed
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("down") << "D" << 1 << "adj. 能够的";
        QTest::newRow("end") << "E" << 2 << "n. 演员";
        QTest::newRow("end, home") << "EH" << 0 << "n. 苹果\nan apple a day";
        QTest::newRow("typed start of a name") << "ac" << 2 << "n. 演员";
        QTest::newRow("typed, any case") << "AB" << 1 << "adj. 能够的";
    }
    // D, E and H stand for keys; every other character is typed into the list on its own. So "AB"
    // types A then B and selects Able at row 1.
    void listKeysChooseAndShowEntries()
    {
        QFETCH(QString, keys);
        QFETCH(int, row);
        QFETCH(QString, shown);
        lstWords->setFocus();
        for (const QChar c : keys) {
            if (c == u'D')
                QTest::keyClick(lstWords, Qt::Key_Down);
            else if (c == u'E')
                QTest::keyClick(lstWords, Qt::Key_End);
            else if (c == u'H')
                QTest::keyClick(lstWords, Qt::Key_Home);
            else
                QTest::keyClicks(lstWords, QString(c));
        }
        QCOMPARE(lstWords->currentRow(), row);
        QCOMPARE(rtfExplain->Text(), shown);
    }

    // lstWords_Click is called directly, without a selection change. When row 1 is current, the
    // overwritten text is kept. Only when row 0 is current is the explanation read again and the
    // edit replaced.
    void shownEntryIsReloadedOnlyWhenItIsEntryZero()
    {
        lstWords->setCurrentRow(1);
        QCOMPARE(rtfExplain->Text(), QStringLiteral("adj. 能够的"));
        rtfExplain->setText(QStringLiteral("changed"));
        frm->section<WordsSection>()->lstWords_Click();
        QCOMPARE(rtfExplain->Text(), QStringLiteral("changed"));
        lstWords->setCurrentRow(0);
        rtfExplain->setText(QStringLiteral("changed"));
        frm->section<WordsSection>()->lstWords_Click();
        QCOMPARE(rtfExplain->Text(), QStringLiteral("n. 苹果\nan apple a day"));
    }

    // Tab 2 (table B) is chosen before leaving. On returning to the words section the same table
    // is read again, so bridge shows up last and lblRecordNum becomes 3 (book, Bank, bridge).
    // Meanwhile cmbSearch appears only in the phrases section.
    void sectionSwitchShowsPanesAndRequeriesWords()
    {
        auto *lblPhrases = frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases"));
        auto *lblWords = frm->findChild<ClickLabel *>(QStringLiteral("lblWords"));
        clickTab(frm, 2);
        QTest::mouseClick(lblPhrases, Qt::LeftButton);
        QCOMPARE(frm->currentSection(), SectionId::Phrases);
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picPhrases"))->isVisible());
        QVERIFY(!lstWords->isVisible());
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("cmbSearch"))->isVisible());
        addWordBehindTheProgram(QStringLiteral("B"), QStringLiteral("bridge"));
        QTest::mouseClick(lblWords, Qt::LeftButton);
        QCOMPARE(frm->currentSection(), SectionId::Words);
        QVERIFY(lstWords->isVisible());
        QVERIFY(!frm->findChild<QWidget *>(QStringLiteral("cmbSearch"))->isVisible());
        QCOMPARE(listed(lstWords).last(), QStringLiteral("bridge"));
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("3"));
    }

    // ToolbarCommand(1) leaves browsing and swaps picToolBar for picToolBar2. Clicking lblWords
    // then goes back to browsing, with the first toolbar shown again and the list visible.
    void wordsLabelDiscardsAnEdit()
    {
        frm->ToolbarCommand(1);
        QVERIFY(frm->mode() != EditMode::Browsing);
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible());
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblWords")), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
        QVERIFY(!frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible());
        QVERIFY(lstWords->isVisible());
    }

    // ToolbarCommand(0) opens the editor: txtWordName shows and rtfExplain becomes editable.
    // Leaving for the phrases section hides each of the four editor widgets. Coming back gives
    // browsing mode with the explanation read-only again.
    void leavingTheSectionHidesAnOpenEditor()
    {
        frm->ToolbarCommand(0);
        QVERIFY(child<QLineEdit>(frm->section<WordsSection>(), QStringLiteral("txtWordName"))->isVisible());
        QVERIFY(!rtfExplain->isReadOnly());
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), Qt::LeftButton);
        for (const char *name : {"cmbClass", "txtWordName", "picPicture", "rtfExplain"})
            QVERIFY2(!frm->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblWords")), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(!child<QLineEdit>(frm->section<WordsSection>(), QStringLiteral("txtWordName"))->isVisible());
        QVERIFY(lstWords->isVisible());
        QVERIFY(rtfExplain->isReadOnly());
    }

    // imgToolBar(9) is the help button. With no help document present, the message keeps the form
    // disabled until it is answered.
    void helpWithoutFileReportsIt()
    {
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(9)), Qt::LeftButton);
        QCOMPARE(shownMessage(), QStringLiteral("暂无帮助文档！"));
        QVERIFY(!frm->isEnabled());
        answerMessageOk();
        QVERIFY(frm->isEnabled());
    }

    // The release happens at (-5, -5), outside the button, yet the normal picture must still
    // return. Images are compared by content here, not by cacheKey.
    void toolbarButtonShowsPressedPictureUntilReleased()
    {
        ClickLabel *button = frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0));
        const QImage normal = button->pixmap().toImage();
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(button->pixmap().toImage() != normal);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(button->pixmap().toImage(), normal);
    }
};

// QTEST_MAIN supplies main(); including the .moc file is what makes Q_OBJECT work for a class
// declared in this .cpp.
QTEST_MAIN(TestWordsBrowsing)
#include "tst_wordsbrowsing.moc"
