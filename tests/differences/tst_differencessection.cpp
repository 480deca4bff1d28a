// The Differences section through the real window: the sorted list, the explanation with
// its formatting, the editor with its checks, the keyword rows in the library file, the
// deletion, the font command and the layout of the pane.
#include "child.h"
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "appearance/appearance.h"
#include "appearance/mainchrome.h"
#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/differencestore.h"
#include "data/recordset.h"
#include "differences/differencessection.h"
#include "differences/fontchooser.h"
#include "output/frmoutput.h"
#include "rtf/rtfreader.h"
#include "shell/frmmain.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <memory>

namespace {

// Explanations as the word processors of the teachers write them: GBK text in a 宋体 run.
QString rtfExplanation(const QString &latin, const QString &gbkHex, const QString &colour = QStringLiteral("192,0,0"))
{
    // Splits "r,g,b" into its three parts. QStringList::value yields an empty string for a missing
    // part instead of failing, so a colour with fewer than two commas leaves the matching colour
    // word without a number.
    const QStringList rgb = colour.split(QLatin1Char(','));
    // Colour-table entry 1 is the given colour. The Latin word is set bold in font 1 with \cf1,
    // then \cf0\b0\f0 return to the default colour, normal weight and font 0 before the GBK bytes.
    // Each explanation therefore shows as one coloured bold run followed by a plain run. showsRun
    // and the checks on stored runs depend on this split; for "192,0,0" the table reads
    // \red192\green0\blue0.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                          "{\\f1\\fswiss\\fcharset0 Arial;}}"
                          "{\\colortbl ;\\red%1\\green%2\\blue%3;}\\f0\\fs24 \\cf1\\b\\f1 %4\\cf0\\b0\\f0  %5\\par}")
        .arg(rgb.value(0), rgb.value(1), rgb.value(2), latin, gbkHex);
}

// The explanation is a QVariant so that a test can store QVariant() and model an entry whose
// explanation is Null rather than an empty string.
TestRow entry(const QString &name, const QVariant &explanation)
{
    return {QStringLiteral("LightTell"), {name, explanation}};
}

// Builds one LightIndex row per keyword that DifferenceSplit::run takes from the name, each
// pointing back to the full name. Fixture keyword rows therefore follow the same splitting the
// test expects the section to write.
QList<TestRow> keywordRows(const QString &name)
{
    QList<TestRow> rows;
    for (const QString &keyword : DifferenceSplit::run(name).keywords)
        rows.append({QStringLiteral("LightIndex"), {keyword, name}});
    return rows;
}

// Three comparisons, stored out of order, with their keyword rows.
QList<TestRow> threeEntries()
{
    // The entries are stored in the order look, affect, borrow, so a sorted list on screen shows
    // that the section sorts them itself. Only affect uses the blue "0,70,160"; the other two keep
    // the default red.
    QList<TestRow> rows;
    // 借 = \'bd\'e8, 影响 = \'d3\'b0\'cf\'ec, 看 = \'bf\'b4
    const QList<QPair<QString, QString>> entries{
        {QStringLiteral("look, see, watch"), rtfExplanation(QStringLiteral("look"), QStringLiteral("\\'bf\\'b4"))},
        {QStringLiteral("affect, effect"),
         rtfExplanation(QStringLiteral("affect"), QStringLiteral("\\'d3\\'b0\\'cf\\'ec"), QStringLiteral("0,70,160"))},
        {QStringLiteral("borrow, lend"), rtfExplanation(QStringLiteral("borrow"), QStringLiteral("\\'bd\\'e8"))},
    };
    // Each entry is followed directly by its keyword rows. The three names give 3 + 2 + 2 = 7
    // keyword rows, which is why the tests skip the fixture's keywords with
    // storedKeywords().mid(7).
    for (const auto &[name, rtf] : entries) {
        rows.append(entry(name, rtf));
        rows += keywordRows(name);
    }
    return rows;
}

// The stored rows, straight from the file: "name|plain explanation" and "keyword|name".
QStringList storedEntries()
{
    // Reads the library through a second connection opened with the test key, so it sees what the
    // window actually wrote, not what it shows. A failure returns a single marker string, which
    // makes any comparison fail visibly instead of matching an empty list.
    QStringList rows;
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("<cannot open>")};
    Recordset rs;
    if (!rs.Open(db, QStringLiteral("LightTell"), {QStringLiteral("Light_Items"), QStringLiteral("Light_Explain")}))
        return {QStringLiteral("<cannot read>")};
    // Rows come back in the recordset's order. The tests rely on this being the order in which
    // rows were written: look at index 0 and borrow at index 2, even after an in-place rename. The
    // explanation is reduced to trimmed plain text, so formatting never affects these comparisons.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        rows << rs.Fields(0).toString() + QLatin1Char('|') + RtfReader::plainText(rs.Fields(1).toString()).trimmed();
    return rows;
}

// Same reading as storedEntries, for the keyword table, as "keyword|entry name". The order matters
// here too, because tests compare slices such as mid(5) and mid(7).
QStringList storedKeywords()
{
    QStringList rows;
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("<cannot open>")};
    Recordset rs;
    if (!rs.Open(db, QStringLiteral("LightIndex"), {QStringLiteral("Index_Keywords"), QStringLiteral("Index_Items")}))
        return {QStringLiteral("<cannot read>")};
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        rows << rs.Fields(0).toString() + QLatin1Char('|') + rs.Fields(1).toString();
    return rows;
}

// Returns the raw RTF of one entry, found by name and then read by the rowid that the lookup
// reports. An empty string stands for any failure: open, lookup or read.
QString storedExplanation(const QString &name)
{
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {};
    DifferenceStore store(db);
    DifferenceName found;
    QString rtf;
    if (!store.find(name, &found) || !store.explanation(found.rowid, &rtf))
        return {};
    return rtf;
}

// Plain snapshot of a QListWidget's texts in row order, used for the pane's keyword list lstIndex.
QStringList listItems(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Same snapshot for the custom NameList, which reports row texts through text(i) rather than
// items.
QStringList listItems(NameList *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->text(i);
    return texts;
}

// The runs of the box as "text" with their character format.
struct ShownRun
{
    // Text of one fragment, with no trimming at this point.
    QString text;
    // The full character format of that fragment, so callers can check colour, weight, family and
    // underline together.
    QTextCharFormat format;
};

// Walks every block and every fragment in it. A fragment is a maximal stretch of text sharing one
// character format, so the result has one entry per change of look, not per word.
QList<ShownRun> shownRuns(const RichTextBox *box)
{
    QList<ShownRun> runs;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat()});
    }
    return runs;
}

// Text is compared after trimming because the runs built by rtfExplanation carry surrounding
// spaces. Bold counts as any weight at or above QFont::Bold. Example: "affect" in blue at Bold
// weight matches (box, "affect", QColor(0,70,160), true).
bool showsRun(const RichTextBox *box, const QString &text, const QColor &colour, bool bold)
{
    for (const ShownRun &run : shownRuns(box)) {
        if (run.text.trimmed() == text && run.format.foreground().color() == colour &&
            (run.format.fontWeight() >= QFont::Bold) == bold)
            return true;
    }
    return false;
}

// Chinese text arrives from the input method as a committed string, not as key presses.
void commitTyped(QWidget *box, const QString &text)
{
    // A committed string is inserted the way an input method delivers it, which exercises the
    // widget's input-method path rather than its key handling.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

QString shownTitle()
{
    // Returns an empty string both when no message box exists and when the existing one is hidden.
    // A test can then tell "no message" from a wrong title.
    FrmMsg *box = FrmMsg::existing();
    return box && box->isVisible() ? child<QLabel>(box, QStringLiteral("lblTitle"))->text() : QString();
}

// A loaded window on its own application folder, switched to 词语辨析.
struct Window
{
    // When starter is true, no library is written, so the window loads whatever the application
    // provides by itself; starterComparisonShowsItsLook relies on this. If writing or loading
    // fails, loaded stays false and error holds the reason. When writing fails, frm stays null and
    // s stays nullptr.
    explicit Window(const QList<TestRow> &rows, bool starter = false)
    {
        if (!starter && !writeTestLibrary(AppPaths::databaseFile(), rows, &error))
            return;
        frm = std::make_unique<FrmMain>();
        loaded = frm->loadWithoutSplash(&error);
        if (!loaded)
            return;
        // A library without words reports its empty word list at start.
        if (shownMessage() == QStringLiteral("无记录！"))
            answerMessageOk();
        // The section pointer is taken before the click so it is set even if switching fails. The
        // click on lblDifference is what makes the Differences section the one on screen.
        s = frm->section<DifferencesSection>();
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblDifference")), Qt::LeftButton);
    }
    // The message box is unloaded before the main window is destroyed, so no box outlives the
    // window it was shown over.
    ~Window()
    {
        FrmMsg::unload();
        frm.reset();
    }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Toolbar buttons are found by their indexed object name. The tests use 0 to add, 1 to modify,
    // 2 to delete, 6 to return, 7 to save, 8 to export and 11 for the font button.
    ClickLabel *tool(int index) const
    {
        return frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(index));
    }
    QString recordNumber() const { return frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(); }
    bool searchBoxShown() const { return frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"))->isVisible(); }
    bool editBarShown() const { return frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible(); }

    // Declared before frm, so it is constructed before frm and destroyed after it. The window
    // therefore never runs without its folder, and the constructor body can already write to
    // AppPaths::databaseFile().
    TempAppFolder folder;
    std::unique_ptr<FrmMain> frm;
    // Left null when the library could not be written; when only loading fails, it still holds the
    // section pointer.
    DifferencesSection *s = nullptr;
    bool loaded = false;
    // Filled by writeTestLibrary or loadWithoutSplash and printed by open() when loading fails.
    QString error;
};

} // namespace

class TestDifferencesSection final : public QObject
{
    Q_OBJECT

private:
    // Recreated by open() in every test and destroyed in cleanup(), so no state carries over
    // between test functions or data rows.
    std::unique_ptr<Window> w;
    DifferencesSection *s = nullptr;

    // A new Window replaces any previous one. The result is the load flag, so callers can wrap the
    // call in QVERIFY and stop at once with the logged reason.
    bool open(const QList<TestRow> &rows, bool starter = false)
    {
        w = std::make_unique<Window>(rows, starter);
        s = w->s;
        if (!w->loaded)
            qWarning("%s", qPrintable(w->error));
        return w->loaded;
    }
    // Answers the shown message with OK after checking its text and title.
    bool expectMessage(const QString &text, const QString &title)
    {
        // Text and title are read before answering, because answering closes the box. The box is
        // answered even when they differ, so a wrong message never leaves the window blocked for
        // the next step.
        const QString shown = shownMessage();
        const QString shownTitleText = shownTitle();
        answerMessageOk();
        // On a mismatch, what was actually shown is logged, making failures in data-driven rows
        // readable without a debugger.
        if (shown != text || shownTitleText != title) {
            qWarning("message \"%s\" titled \"%s\"", qPrintable(shown), qPrintable(shownTitleText));
            return false;
        }
        // After a correct message, success also requires that the main window is enabled again,
        // which checks that answering released it.
        return w->frm->isEnabled();
    }
    // Opens the editor with tool 0, fills the name and explanation, then clicks the save label.
    // The resulting message is left on screen, so every caller must answer it, usually through
    // expectMessage. A QVERIFY failure here returns only from this helper.
    void add(const QString &name, const QString &rtf)
    {
        QTest::mouseClick(w->tool(0), Qt::LeftButton);
        QVERIFY(s->editorOpen());
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(name);
        child<RichTextBox>(s, QStringLiteral("rtfDifference"))->setTextRTF(rtf);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
    }
    // The row is scrolled into view before clicking, because visualRowRect is only hit by a click
    // while the row is visible. The final comparison confirms that the click really selected that
    // row.
    void select(const QString &name)
    {
        const int index = listItems(child<NameList>(s, QStringLiteral("lstDiffer"))).indexOf(name);
        QVERIFY2(index >= 0, qPrintable(name));
        child<NameList>(s, QStringLiteral("lstDiffer"))->scrollToRow(index);
        QTest::mouseClick(child<NameList>(s, QStringLiteral("lstDiffer"))->viewport(), Qt::LeftButton, {},
                          child<NameList>(s, QStringLiteral("lstDiffer"))->visualRowRect(index).center());
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), index);
    }

private Q_SLOTS:
    // Runs after every test function and every data row. Clearing fontDialog matters because the
    // installed lambdas capture a finished test's locals by reference. The output form is unloaded
    // before the window, so export tests do not leak a visible FrmOutput.
    void cleanup()
    {
        DifferencesSection::fontDialog = nullptr;
        FrmOutput::unload();
        w.reset();
        s = nullptr;
    }

    void listsNamesSortedAndShowsTheFirst()
    {
        // The name is made wider than the list by appending 60 'x' characters. It sorts first
        // because "a " comes before "af" (a space comes before 'f').
        const QString longName = QStringLiteral("a very long comparison name that cannot fit, ") + QString(60, u'x');
        QList<TestRow> rows = threeEntries();
        rows.append(
            entry(QStringLiteral("Bear, bare"), rtfExplanation(QStringLiteral("bear"), QStringLiteral("\\'bf\\'b4"))));
        // A record without a name is not listed.
        rows.append({QStringLiteral("LightTell"), {QVariant(), QStringLiteral("orphan")}});
        rows.append(entry(longName, QVariant()));
        QVERIFY(open(rows));

        // The expected order is case-insensitive: "Bear, bare" falls between "affect" and "borrow"
        // although 'B' is an upper-case letter.
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))),
                 (QStringList{longName, "affect, effect", "Bear, bare", "borrow, lend", "look, see, watch"}));
        QCOMPARE(w->recordNumber(), QStringLiteral("5"));
        QCOMPARE(s->recordCount(), 5);
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 0);
        QCOMPARE(s->shownDifferenceIndex, 0);
        QVERIFY(s->differenceListLoaded);
        // The first row is shown on load. Its explanation is a Null QVariant, and that leaves the
        // box empty rather than keeping any earlier text.
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfDifference"))
                    ->Text()
                    .isEmpty()); // the long name's explanation is Null

        // Rows are 17 pixels high and packed with no gap: row 2 starts one pixel below row 1's
        // bottom edge.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->visualRowRect(1).height(), 17);
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->visualRowRect(2).top(),
                 child<NameList>(s, QStringLiteral("lstDiffer"))->visualRowRect(1).bottom() + 1);
        // The long name scrolls sideways instead of being cut off.
        const int nameWidth =
            QFontMetrics(child<NameList>(s, QStringLiteral("lstDiffer"))->font()).horizontalAdvance(longName);
        // The scroll range must cover at least the part of the name that does not fit, so the
        // whole name can be reached.
        QVERIFY(nameWidth > child<NameList>(s, QStringLiteral("lstDiffer"))->viewport()->width());
        QVERIFY(child<NameList>(s, QStringLiteral("lstDiffer"))->horizontalScrollBar()->maximum() >=
                nameWidth - child<NameList>(s, QStringLiteral("lstDiffer"))->viewport()->width());

        // A click changes the shown explanation, and the colour check confirms that the RTF look
        // survives into the box, not just its text.
        select(QStringLiteral("affect, effect"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(),
                 QStringLiteral("affect 影响"));
        QVERIFY(showsRun(child<RichTextBox>(s, QStringLiteral("rtfDifference")), QStringLiteral("affect"),
                         QColor(0, 70, 160), true));
        QCOMPARE(s->selectedName(), QStringLiteral("affect, effect"));
        // Selecting an entry stays in browsing mode with a read-only box; only the toolbar opens
        // the editor.
        QVERIFY(w->frm->mode() == EditMode::Browsing);
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->isReadOnly());
    }

    // A choice made while the list is still to be filled (a library replaced): on screen the
    // entry chosen is shown, or the first when no entry has the name; elsewhere it waits.
    void choiceBeforeTheListIsFilled()
    {
        QVERIFY(open(threeEntries()));
        auto *list = child<NameList>(s, QStringLiteral("lstDiffer"));
        auto *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));

        // load() leaves the list to be filled again. An unknown name then returns false, and the
        // first entry is shown instead.
        s->load();
        QVERIFY(!s->showEntry(QStringLiteral("make, do")));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(box->Text().trimmed(), QStringLiteral("affect 影响"));
        QCOMPARE(s->shownDifferenceIndex, 0);

        s->load();
        // Matching ignores case: "BORROW, lend" finds the stored "borrow, lend", and the stored
        // spelling is what gets selected.
        QVERIFY(s->showEntry(QStringLiteral("BORROW, lend")));
        QCOMPARE(s->selectedName(), QStringLiteral("borrow, lend"));
        QCOMPARE(box->Text().trimmed(), QStringLiteral("borrow 借"));

        // While another section is on screen, the choice is only remembered. It becomes visible
        // after switching back to Differences.
        w->frm->sectionClick(SectionId::Phrases);
        s->load();
        QVERIFY(s->showEntry(QStringLiteral("look, see, watch")));
        w->frm->sectionClick(SectionId::Differences);
        QCOMPARE(s->selectedName(), QStringLiteral("look, see, watch"));
        QCOMPARE(box->Text().trimmed(), QStringLiteral("look 看"));
    }

    void reentryShowsTheSecondEntryOrTheOneChosen()
    {
        QVERIFY(open(threeEntries()));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(),
                 QStringLiteral("affect 影响"));

        // Every later entry shows the second item.
        w->frm->sectionClick(SectionId::Phrases);
        // Leaving the section hides its pane.
        QVERIFY(child<QWidget>(s, QStringLiteral("picDifference"))->isHidden());
        w->frm->sectionClick(SectionId::Differences);
        // On a later entry, row 1 (the second item) is selected instead of the first. Three
        // entries are enough for this to differ from row 0.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 1);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("borrow 借"));

        // An entry chosen while another section is on screen is shown on arrival.
        w->frm->sectionClick(SectionId::Words);
        QVERIFY(s->showEntry(QStringLiteral("LOOK, see, watch")));
        // A single expression is not a full entry name, so showEntry fails, and the earlier
        // successful choice stays pending.
        QVERIFY(!s->showEntry(QStringLiteral("look")));
        w->frm->sectionClick(SectionId::Differences);
        QCOMPARE(s->selectedName(), QStringLiteral("look, see, watch"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("look 看"));

        // A name picked from the search box's list while another section is on screen.
        w->frm->sectionClick(SectionId::Phrases);
        auto *searchBox = w->frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"));
        searchBox->addItem(QStringLiteral("borrow, lend"));
        // Emitting activated directly stands in for picking from the drop-down list. The pick is
        // expected to wait until the section is shown.
        Q_EMIT searchBox->activated(searchBox->count() - 1);
        w->frm->sectionClick(SectionId::Differences);
        QCOMPARE(s->selectedName(), QStringLiteral("borrow, lend"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("borrow 借"));

        // On screen it is shown at once.
        QVERIFY(s->showEntry(QStringLiteral("affect, effect")));
        // showEntry while the section is on screen selects the row at once; affect is row 0 in
        // sorted order.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 0);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(),
                 QStringLiteral("affect 影响"));
    }

    // The keyword search fills the box's list with entry names, once per matching keyword.
    void keywordSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Matching ignores case, so "EFFECT" finds the keyword "effect".
        QTest::newRow("one keyword") << "EFFECT" << QStringList{"affect, effect"};
        QTest::newRow("surrounding spaces") << "  lend " << QStringList{"borrow, lend"};
        // "*ect" matches keywords that end in "ect". Both keywords of one entry match, so that
        // entry's name is listed twice.
        QTest::newRow("ends with, one entry per keyword") << "*ect" << QStringList{"affect, effect", "affect, effect"};
        // "*o*" matches keywords containing "o": "look" and "borrow". Names follow the keyword
        // rows' stored order, so look comes before borrow.
        QTest::newRow("contains") << "*o*" << QStringList{"look, see, watch", "borrow, lend"};
        // Without a star, the whole keyword must match, so "lo" finds nothing.
        QTest::newRow("a part is no match") << "lo" << QStringList{};
        // A percent sign is matched as itself rather than as a wildcard, so it finds nothing.
        QTest::newRow("percent is literal") << "%" << QStringList{};
    }
    void keywordSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QVERIFY(open(threeEntries()));
        auto *box = w->frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"));
        // A leftover item checks that each search replaces the box's list instead of adding to it;
        // on no match, the list must end up empty.
        box->addItem(QStringLiteral("left from before"));
        box->setEditText(typed);
        // Return is sent to the combo box itself, because that is where the keyboard delivers
        // keys, and it starts the search.
        QTest::keyClick(box, Qt::Key_Return); // the keyboard delivers keys to the combo box
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        if (names.isEmpty()) {
            QVERIFY(expectMessage(QStringLiteral("没有相关记录！"), QStringLiteral("查找结果")));
            QVERIFY(listed.isEmpty());
            return;
        }
        QCOMPARE(shownMessage(), QString());
        // A successful search shows a count line as the edit text. The count is the number of
        // listed names, including duplicates; for "*ect" it is 2.
        QCOMPARE(box->currentText(), QStringLiteral("找到相关记录：%1").arg(names.size()));
        QCOMPARE(listed, names);
        // A pick shows the entry in the pane.
        box->hidePopup();
        Q_EMIT box->activated(0);
        QCOMPARE(s->selectedName(), names.first());
    }

    void emptyTableAddsWithoutListingTwice()
    {
        QVERIFY(open({}));
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->count(), 0);
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().isEmpty());
        // An empty table leaves the loaded flag false, which the add path below must cope with.
        QVERIFY(!s->differenceListLoaded);

        // Modify and Delete have nothing to act on.
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        // With nothing selected, Modify refuses with a message and neither opens the editor nor
        // shows the edit bar.
        QVERIFY(expectMessage(QStringLiteral("当前没有可修改的条目！"), QStringLiteral("提示")));
        QVERIFY(!s->editorOpen() && !w->editBarShown());
        QTest::mouseClick(w->tool(2), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("当前没有可删除的条目！"), QStringLiteral("提示")));

        add(QStringLiteral("make, do"), rtfExplanation(QStringLiteral("make"), QStringLiteral("\\'d7\\'f6")));
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        // The first entry added to an empty table is listed once. Leaving the section and coming
        // back must not list it a second time, even though the list was never marked loaded
        // before.
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))), QStringList{QStringLiteral("make, do")});
        w->frm->sectionClick(SectionId::Phrases);
        w->frm->sectionClick(SectionId::Differences);
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))), QStringList{QStringLiteral("make, do")});
        QCOMPARE(w->recordNumber(), QStringLiteral("1"));
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("make 做"));
    }

    void addWritesEntryAndKeywordsAndSelectsIt()
    {
        QVERIFY(open(threeEntries()));
        const int total = w->frm->liveTotal();
        // The spy counts changes of font-command availability: one on entering the editor and one
        // on leaving it after the save.
        QSignalSpy fontState(s, &DifferencesSection::fontCommandAvailableChanged);

        QTest::mouseClick(w->tool(0), Qt::LeftButton);
        QVERIFY(w->frm->mode() == EditMode::Adding);
        QVERIFY(child<QFrame>(s, QStringLiteral("fraDEdit"))->isVisible() &&
                child<QFrame>(s, QStringLiteral("fraDifference"))->isHidden());
        QVERIFY(w->editBarShown() && !w->searchBoxShown());
        QVERIFY(!child<NameList>(s, QStringLiteral("lstDiffer"))->isEnabled());
        QVERIFY(child<QLineEdit>(s, QStringLiteral("txtDName"))->text().isEmpty() &&
                child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().isEmpty());
        QVERIFY(!child<RichTextBox>(s, QStringLiteral("rtfDifference"))->isReadOnly());
        QVERIFY(s->fontCommandAvailable());
        QCOMPARE(fontState.count(), 1);
        // Editing commands target the focused field: first the name box, then the rich text box
        // once it is clicked.
        QCOMPARE(w->frm->editTarget(), static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtDName"))));
        QTest::mouseClick(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->viewport(), Qt::LeftButton);
        QCOMPARE(w->frm->editTarget(), static_cast<QWidget *>(child<RichTextBox>(s, QStringLiteral("rtfDifference"))));

        // The name mixes a full-width comma with a half-width one and has surrounding spaces. Only
        // the outer spaces are removed from the stored name.
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(QStringLiteral("  bring，take, fetch "));
        child<RichTextBox>(s, QStringLiteral("rtfDifference"))
            ->setTextRTF(rtfExplanation(QStringLiteral("bring"), QStringLiteral("\\'b4\\'f8\\'c0\\'b4")));
        // Save is sent as a toolbar command rather than a click, so both routes are covered.
        w->frm->ToolbarCommand(ToolCommand::Save);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));

        const QString name = QStringLiteral("bring，take, fetch");
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))),
                 (QStringList{"affect, effect", "borrow, lend", name, "look, see, watch"}));
        // The new name sorts third among four and is selected there, and the shown index follows
        // it.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 2);
        QCOMPARE(s->shownDifferenceIndex, 2);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(),
                 QStringLiteral("bring 带来"));
        // The pane's keyword list keeps the space after the half-width comma (" fetch"), while the
        // stored keyword below is "fetch". The two lists therefore trim differently.
        QCOMPARE(listItems(child<QListWidget>(s, QStringLiteral("lstIndex"))),
                 (QStringList{"bring", "take", " fetch"}));
        // Both kinds of comma count as separators, so three expressions give 2.
        QCOMPARE(s->separatorCount, 2);
        // The window-wide total grows by exactly one, and the record number shows the new count of
        // entries.
        QCOMPARE(w->frm->liveTotal(), total + 1);
        QCOMPARE(w->recordNumber(), QStringLiteral("4"));
        QVERIFY(w->frm->mode() == EditMode::Browsing);
        QVERIFY(!w->editBarShown() && w->searchBoxShown());
        QVERIFY(child<NameList>(s, QStringLiteral("lstDiffer"))->isEnabled() &&
                child<QFrame>(s, QStringLiteral("fraDifference"))->isVisible() &&
                child<QFrame>(s, QStringLiteral("fraDEdit"))->isHidden());
        QVERIFY(!s->fontCommandAvailable());
        QCOMPARE(fontState.count(), 2);

        QVERIFY(storedEntries().contains(name + QStringLiteral("|bring 带来")));
        // mid(7) skips the fixture's keyword rows, so this compares exactly the rows the save
        // appended, in order and trimmed.
        QCOMPARE(storedKeywords().mid(7), (QStringList{"bring|" + name, "take|" + name, "fetch|" + name}));
        QVERIFY(showsRun(child<RichTextBox>(s, QStringLiteral("rtfDifference")), QStringLiteral("bring"),
                         QColor(192, 0, 0), true));

        // Modify right after acts on the new entry.
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        QVERIFY(w->frm->mode() == EditMode::Editing);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtDName"))->text(), name);
        // After Modify, the old name is kept aside so the save can find the row even if the name
        // box is changed.
        QCOMPARE(s->oldDifferenceName, name);
    }

    void refusedSaveChangesNothing_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString empty = QStringLiteral("名称栏不能为空！");
        const QString few = QStringLiteral("至少需要两个表达，各个表达之间用逗号隔开。");
        const QString many = QStringLiteral("最多接受十组比较词语。");
        const QString taken = QStringLiteral("列表中已有此条记录，请更名！");
        // Every rule is checked twice: once while adding and once while renaming "borrow, lend".
        // Each gives the same message, but the titles differ by rule.
        for (const bool renaming : {false, true}) {
            const char *mode = renaming ? "rename: " : "add: ";
            QTest::addRow("%sempty", mode) << renaming << QString() << empty << QStringLiteral("保存出错");
            QTest::addRow("%sblank", mode) << renaming << QStringLiteral("   ") << empty << QStringLiteral("保存出错");
            QTest::addRow("%sone expression", mode)
                << renaming << QStringLiteral("make") << few << QStringLiteral("错误提示");
            // A trailing comma does not make a second expression.
            QTest::addRow("%sone expression and a comma", mode)
                << renaming << QStringLiteral("make,") << few << QStringLiteral("错误提示");
            // Eleven expressions, one of them after a full-width comma. This shows the limit
            // counts both kinds of separator; ten are accepted in the next test.
            QTest::addRow("%seleven expressions", mode)
                << renaming << QStringLiteral("a,b,c,d,e，f,g,h,i,j,k") << many << QStringLiteral("错误提示");
            // Rename mode picks a name taken by a different entry, so a clash is found while
            // ignoring case and outer spaces.
            QTest::addRow("%sname taken, other case", mode)
                << renaming << QStringLiteral("Look, See, Watch") << taken << QStringLiteral("提示");
            QTest::addRow("%sname taken, surrounding spaces", mode)
                << renaming << QStringLiteral("  look, see, watch ") << taken << QStringLiteral("提示");
        }
    }
    void refusedSaveChangesNothing()
    {
        QFETCH(bool, renaming);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QVERIFY(open(threeEntries()));
        // Snapshots taken before the attempt, so any write at all, even one undone later, shows up
        // as a difference.
        const QStringList entries = storedEntries();
        const QStringList keywords = storedKeywords();
        const int total = w->frm->liveTotal();

        if (renaming) {
            select(QStringLiteral("borrow, lend"));
            QTest::mouseClick(w->tool(1), Qt::LeftButton);
            QVERIFY(w->frm->mode() == EditMode::Editing);
        } else {
            QTest::mouseClick(w->tool(0), Qt::LeftButton);
            QVERIFY(w->frm->mode() == EditMode::Adding);
        }
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(name);
        // The picture is clicked rather than the label laid over it, so a click on either part
        // must trigger the save.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("picDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(message, title));

        // The editor stays as it was, and the file is untouched.
        QVERIFY(s->editorOpen() && w->editBarShown());
        // A refused save leaves the mode as it was: Adding for a new entry and Editing for a
        // rename.
        QCOMPARE(w->frm->mode() == EditMode::Adding, !renaming);
        QCOMPARE(w->frm->mode() == EditMode::Editing, renaming);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtDName"))->text(), name);
        QCOMPARE(storedEntries(), entries);
        QCOMPARE(storedKeywords(), keywords);
        QCOMPARE(w->frm->liveTotal(), total);
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->count(), 3);
    }

    void unusualNamesStoredAndFoundExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("keywords");
        // Full-width commas alone are enough to separate expressions.
        QTest::newRow("full-width commas") << QStringLiteral("make，do，have") << QStringLiteral("make，do，have")
                                           << QStringList{"make", "do", "have"};
        // Only the outer spaces of the name go; the spaces around the inner comma stay in the
        // stored name, while each keyword is trimmed.
        QTest::newRow("both commas, spaces")
            << QStringLiteral(" say , tell，speak ") << QStringLiteral("say , tell，speak")
            << QStringList{"say", "tell", "speak"};
        // Ten expressions is the largest count accepted.
        QTest::newRow("ten expressions") << QStringLiteral("a1,a2,a3,a4,a5,a6,a7,a8,a9,a10")
                                         << QStringLiteral("a1,a2,a3,a4,a5,a6,a7,a8,a9,a10")
                                         << QStringList{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"};
        // Quotes and an apostrophe are kept as typed in both the name and the keywords.
        QTest::newRow("apostrophe, quotes, Chinese")
            << QStringLiteral("one's own, \"own\", 自己的") << QStringLiteral("one's own, \"own\", 自己的")
            << QStringList{"one's own", "\"own\"", "自己的"};
        // Two 3000-character expressions check that length is not limited.
        const QString longA(3000, u'a');
        const QString longB(3000, u'b');
        QTest::newRow("very long") << longA + QStringLiteral(", ") + longB << longA + QStringLiteral(", ") + longB
                                   << QStringList{longA, longB};
    }
    void unusualNamesStoredAndFoundExactly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QStringList, keywords);
        QVERIFY(open(threeEntries()));
        add(typed, rtfExplanation(QStringLiteral("x"), QStringLiteral("\\'bf\\'b4")));
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        QCOMPARE(s->selectedName(), name);
        QStringList expected;
        for (const QString &k : keywords)
            expected << k + QLatin1Char('|') + name;
        // The keyword rows written for the new entry follow the order of its expressions.
        QCOMPARE(storedKeywords().mid(7), expected);

        // Renamed (its first expression replaced), shown again and deleted by that name.
        const QString renamed =
            QStringLiteral("'extra'") + name.mid(name.indexOf(QRegularExpression(QStringLiteral("[,，]"))));
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(renamed);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        QCOMPARE(s->selectedName(), renamed);
        expected.clear();
        for (const QString &k : keywords.mid(1))
            expected << k + QLatin1Char('|') + renamed;
        // Only the first keyword changes; the rest are written again pointing at the new name.
        expected.prepend(QStringLiteral("'extra'|") + renamed);
        QCOMPARE(storedKeywords().mid(7), expected);
        w->frm->sectionClick(SectionId::Phrases);
        // Shows the entry from another section by its new name, proving the rename can be found
        // exactly as stored.
        QVERIFY(s->showEntry(renamed));
        w->frm->sectionClick(SectionId::Differences);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("x 看"));
        // Deleting by the new name removes both the entry and its keywords, which brings the
        // counts back to the fixture's 7 keywords and 3 entries.
        QTest::mouseClick(w->tool(2), Qt::LeftButton);
        answerMessageOk();
        QCOMPARE(storedKeywords().size(), 7);
        QCOMPARE(storedEntries().size(), 3);
    }

    void renameReplacesKeywordsInPlace()
    {
        QVERIFY(open(threeEntries()));
        const int total = w->frm->liveTotal();
        select(QStringLiteral("borrow, lend"));
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        QVERIFY(w->frm->mode() == EditMode::Editing);
        // Modify shows the edit bar in place of the search box and disables the list, just as Add
        // does.
        QVERIFY(w->editBarShown() && !w->searchBoxShown() &&
                !child<NameList>(s, QStringLiteral("lstDiffer"))->isEnabled());
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtDName"))->text(), QStringLiteral("borrow, lend"));
        QVERIFY(s->fontCommandAvailable());

        // The explanation is changed in place as well.
        child<RichTextBox>(s, QStringLiteral("rtfDifference"))
            ->setTextRTF(
                rtfExplanation(QStringLiteral("zoo"), QStringLiteral("\\'bd\\'e8"), QStringLiteral("0,128,64")));
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(QStringLiteral("zoo, borrow, lend"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));

        // The item keeps its place (the list is not sorted again) and stays selected.
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))),
                 (QStringList{"affect, effect", "zoo, borrow, lend", "look, see, watch"}));
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 1);
        QCOMPARE(w->frm->liveTotal(), total);
        // The database row keeps its third position, and with it the liveTotal, because the record
        // is updated rather than deleted and added.
        QCOMPARE(storedEntries().at(2), QStringLiteral("zoo, borrow, lend|zoo 借"));
        const QStringList keywords = storedKeywords();
        QVERIFY(!keywords.contains(QStringLiteral("borrow|borrow, lend")));
        // The entry's keyword rows at positions 5 and 6 are replaced in place, and the third
        // keyword is appended. This brings the table to 8 rows.
        QCOMPARE(keywords.mid(5),
                 (QStringList{"zoo|zoo, borrow, lend", "borrow|zoo, borrow, lend", "lend|zoo, borrow, lend"}));
        const RtfDocument stored = RtfReader::read(storedExplanation(QStringLiteral("zoo, borrow, lend")));
        // Reading the stored RTF back shows that the colour of the new first run was saved, not
        // only the plain text.
        QCOMPARE(stored.paragraphs.value(0).value(0).text, QStringLiteral("zoo"));
        QCOMPARE(stored.paragraphs.value(0).value(0).format.color, QColor(0, 128, 64));

        // Only the case of its own name changes: allowed.
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        // A name that differs from the entry's own only in case does not count as taken. The
        // keyword count stays at 8, so nothing is duplicated.
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(QStringLiteral("Zoo, Borrow, Lend"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        QCOMPARE(s->selectedName(), QStringLiteral("Zoo, Borrow, Lend"));
        QCOMPARE(storedKeywords().size(), 8);
    }

    void renameOfAnEntryChangedUnderneathWritesNothing()
    {
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("borrow, lend"));
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        {
            Database other;
            QVERIFY(other.open(AppPaths::databaseFile(), testDatabaseKey()));
            QVERIFY(other.exec(QStringLiteral("UPDATE LightTell SET Light_Items = 'borrow, loan' "
                                              "WHERE Light_Items = 'borrow, lend'")));
        }
        const QStringList keywords = storedKeywords();
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(QStringLiteral("borrow, lend, loan"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        // The save finds that the old name is gone and writes nothing. The message names the old
        // name.
        QVERIFY(expectMessage(QStringLiteral("保存失败：“borrow, lend”已被删除或改名，数据库未作改动。"),
                              QStringLiteral("保存出错")));
        QCOMPARE(storedKeywords(), keywords);
        // The other connection's change survives, and the editor stays open so the typed name is
        // not lost.
        QVERIFY(storedEntries().contains(QStringLiteral("borrow, loan|borrow 借")));
        QVERIFY(s->editorOpen());
    }

    void cancelDropsTheUnsavedExplanation()
    {
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("look, see, watch"));
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        // Both fields are changed before cancelling, so the check covers the explanation as well
        // as the name.
        child<RichTextBox>(s, QStringLiteral("rtfDifference"))->setText(QStringLiteral("scribbled over"));
        child<QLineEdit>(s, QStringLiteral("txtDName"))->setText(QStringLiteral("x, y"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDCancel")), Qt::LeftButton);
        QVERIFY(w->frm->mode() != EditMode::Editing && !s->editorOpen() && !w->editBarShown());
        // "look, see, watch" is row 2 in sorted order. Cancelling keeps it selected and shows its
        // stored explanation again.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), 2);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("look 看"));
        QCOMPARE(storedEntries().at(0), QStringLiteral("look, see, watch|look 看"));

        // Return of the tool bar does the same for a new entry.
        QTest::mouseClick(w->tool(0), Qt::LeftButton);
        child<RichTextBox>(s, QStringLiteral("rtfDifference"))->setText(QStringLiteral("new text"));
        // Tool 6 (Return) leaves an unsaved new entry in the same way as the Cancel label does.
        QTest::mouseClick(w->tool(6), Qt::LeftButton);
        QVERIFY(w->frm->mode() != EditMode::Adding);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), QStringLiteral("look 看"));
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->count(), 3);
    }

    void deletion_data()
    {
        QTest::addColumn<QList<TestRow>>("rows");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first item: the new first is shown")
            << threeEntries() << QStringLiteral("affect, effect") << QStringList{"borrow, lend", "look, see, watch"}
            << QStringLiteral("borrow 借");
        // Deleting from the middle shows the first entry, not a neighbour of the deleted one.
        QTest::newRow("middle item: the first is shown")
            << threeEntries() << QStringLiteral("borrow, lend") << QStringList{"affect, effect", "look, see, watch"}
            << QStringLiteral("affect 影响");
        QList<TestRow> one{
            entry(QStringLiteral("make, do"), rtfExplanation(QStringLiteral("make"), QStringLiteral("\\'d7\\'f6")))};
        one += keywordRows(QStringLiteral("make, do"));
        // Deleting the only entry leaves an empty list, no selection and an empty box.
        QTest::newRow("last entry: an empty list") << one << QStringLiteral("make, do") << QStringList{} << QString();
    }
    void deletion()
    {
        QFETCH(QList<TestRow>, rows);
        QFETCH(QString, deleted);
        QFETCH(QStringList, left);
        QFETCH(QString, shown);
        QVERIFY(open(rows));
        const int total = w->frm->liveTotal();
        select(deleted);

        QTest::mouseClick(w->tool(2), Qt::LeftButton);
        // Delete first asks for confirmation. The box is checked for its question icon and Cancel
        // button, and the main window is disabled until it is answered.
        QCOMPARE(shownMessage(), QStringLiteral("将彻底删除记录，是否进行？"));
        QCOMPARE(shownTitle(), QStringLiteral("提示"));
        QCOMPARE(FrmMsg::existing()->pendingCode(), QStringLiteral("24"));
        QVERIFY(child<QLabel>(FrmMsg::existing(), QStringLiteral("imgQuestion"))->isVisible() &&
                child<QLabel>(FrmMsg::existing(), QStringLiteral("picCancel"))->isVisible());
        QVERIFY(!w->frm->isEnabled());
        answerMessageOk();

        QVERIFY(w->frm->isEnabled());
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))), left);
        // After a deletion, row 0 is selected, or no row (-1) once the list is empty.
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->currentRow(), left.isEmpty() ? -1 : 0);
        QCOMPARE(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().trimmed(), shown);
        QCOMPARE(w->frm->liveTotal(), total - 1);
        QCOMPARE(w->recordNumber(), QString::number(left.size()));
        // No entry row starts with the deleted name and no keyword row ends with it, so both
        // tables were cleared.
        for (const QString &row : storedEntries())
            QVERIFY2(!row.startsWith(deleted + QLatin1Char('|')), qPrintable(row));
        for (const QString &row : storedKeywords())
            QVERIFY2(!row.endsWith(QLatin1Char('|') + deleted), qPrintable(row));
        QCOMPARE(storedEntries().size(), left.size());

        if (left.isEmpty()) {
            // Nothing is left to modify or delete; adding still works.
            QTest::mouseClick(w->tool(1), Qt::LeftButton);
            QVERIFY(expectMessage(QStringLiteral("当前没有可修改的条目！"), QStringLiteral("提示")));
            // An entry with an empty explanation can still be added after the list was emptied.
            add(QStringLiteral("a, b"), QString());
            QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
            QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))), QStringList{QStringLiteral("a, b")});
        }
    }

    void deletionCancelledKeepsEverything()
    {
        QVERIFY(open(threeEntries()));
        const QStringList keywords = storedKeywords();
        QTest::mouseClick(w->tool(2), Qt::LeftButton);
        // Cancelling the confirmation re-enables the window and leaves both list and keywords as
        // they were.
        answerMessageCancel();
        QVERIFY(w->frm->isEnabled());
        QCOMPARE(child<NameList>(s, QStringLiteral("lstDiffer"))->count(), 3);
        QCOMPARE(storedKeywords(), keywords);
    }

    void nullExplanationClearsTheBox()
    {
        QList<TestRow> rows = threeEntries();
        // "after, behind" sorts second, because "aff" comes before "aft".
        rows.append(entry(QStringLiteral("after, behind"), QVariant()));
        QVERIFY(open(rows));
        QVERIFY(!child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().isEmpty());
        select(QStringLiteral("after, behind"));
        // Selecting an entry with a Null explanation empties the box instead of keeping the
        // previous entry's text.
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->Text().isEmpty());
        QCOMPARE(s->shownDifferenceIndex, 1);
    }

    void fontCommandAppliesToTheSelection()
    {
        QVERIFY(open(threeEntries()));
        FontChoice seen;
        int asked = 0;
        std::optional<FontChoice> answer;
        // Replaces the font dialog: the hook records the initial choice and returns the prepared
        // answer. An empty optional stands for Cancel. The lambda captures locals by reference,
        // which is why cleanup() clears the hook.
        DifferencesSection::fontDialog = [&](const FontChoice &initial, QWidget *) {
            ++asked;
            seen = initial;
            return answer;
        };

        // Only the editor offers the command.
        w->frm->ToolbarCommand(ToolCommand::Font);
        QCOMPARE(asked, 0);
        QVERIFY(!s->fontCommandAvailable());

        // Modify acts on the selected entry, which after loading is the first, "affect, effect".
        QTest::mouseClick(w->tool(1), Qt::LeftButton); // affect, effect
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        box->setSelStart(0);
        box->setSelLength(6); // "affect": Arial, bold, blue
        // The RTF before the command, to prove that a cancelled dialog changes nothing at all.
        const QString before = box->TextRTF();

        // Cancelled: nothing changes.
        w->frm->ToolbarCommand(ToolCommand::Font);
        QCOMPARE(asked, 1);
        QCOMPARE(seen.family, QStringLiteral("Arial"));
        // The RTF size \fs24 is in half points, so the dialog is preset to 12.
        QCOMPARE(seen.points, 12.0);
        QVERIFY(seen.bold && !seen.italic && !seen.underline && !seen.strikeOut);
        QCOMPARE(seen.colour, QColor(0, 70, 160));
        QCOMPARE(box->TextRTF(), before);

        // Chosen: every attribute reaches the selection, and the save keeps it.
        answer = FontChoice{QStringLiteral("楷体"), 16, false, true, true, true, QColor(128, 0, 128)};
        w->frm->ToolbarCommand(ToolCommand::Font);
        QCOMPARE(asked, 2);
        // The same six characters are selected again before the look is read back.
        box->setSelStart(0);
        box->setSelLength(6);
        QCOMPARE(box->SelFontName(), QStringLiteral("楷体"));
        QCOMPARE(box->SelFontSize(), 16.0);
        QVERIFY(!box->SelBold() && box->SelItalic() && box->SelUnderline() && box->SelStrikeThru());
        QCOMPARE(box->SelColor(), QColor(128, 0, 128));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));

        // The stored RTF is read back, so the check covers what the save wrote, not just what the
        // box shows.
        const RtfDocument stored = RtfReader::read(storedExplanation(QStringLiteral("affect, effect")));
        const RtfDocument::Run first = stored.paragraphs.value(0).value(0);
        QCOMPARE(first.text, QStringLiteral("affect"));
        QCOMPARE(first.format.family, QStringLiteral("楷体"));
        QCOMPARE(first.format.pointSize, 16.0);
        QVERIFY(!first.format.bold && first.format.italic && first.format.underline && first.format.strikeOut);
        QCOMPARE(first.format.color, QColor(128, 0, 128));
        // The rest of the text keeps its own look.
        QVERIFY(stored.paragraphs.value(0).size() > 1);
        // Text outside the selection keeps the font 0 family from rtfExplanation.
        QCOMPARE(stored.paragraphs.value(0).last().format.family, QStringLiteral("宋体"));
    }

    void exportTakesTheExplanation_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("buffer");
        // With the "now" option, the whole shown explanation is exported whatever is selected.
        QTest::newRow("shown, nothing selected") << false << QString() << QStringLiteral("look 看");
        QTest::newRow("shown, a part selected") << false << QStringLiteral("看") << QStringLiteral("look 看");
        // With the "selection" option, only the selected text is exported.
        QTest::newRow("selected part") << true << QStringLiteral("看") << QStringLiteral("看");
        // With the "selection" option and nothing selected, a message appears and no output window
        // is shown.
        QTest::newRow("selection, nothing selected") << true << QString() << QString();
    }
    void exportTakesTheExplanation()
    {
        QFETCH(bool, selection);
        QFETCH(QString, selected);
        QFETCH(QString, buffer);
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("look, see, watch"));
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        // The position of the text to select. With an empty selection, the start becomes 0 and the
        // length 0.
        const int at = box->Text().indexOf(selected);
        box->setSelStart(selected.isEmpty() ? 0 : at);
        box->setSelLength(int(selected.size()));
        QTest::mouseClick(
            w->frm->findChild<QRadioButton *>(selection ? QStringLiteral("optSelect") : QStringLiteral("optNow")),
            Qt::LeftButton);
        // Tool 8 exports to FrmOutput, which must be visible and hold the expected text.
        QTest::mouseClick(w->tool(8), Qt::LeftButton);
        FrmOutput *out = FrmOutput::existing();
        if (buffer.isEmpty()) {
            QVERIFY(expectMessage(QStringLiteral("无选中内容！"), QStringLiteral("导出提示")));
            QVERIFY(!out || !out->isVisible());
            return;
        }
        QVERIFY(out && out->isVisible());
        QCOMPARE(out->bufferText().trimmed(), buffer);
    }

    void pasteKeepsTheLook_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("coloured");
        const QString rich = QStringLiteral("look 看bring 带来");
        // RTF under its usual MIME type keeps its colour and weight.
        QTest::newRow("RTF from a word processor") << QStringLiteral("text/rtf") << true << rich << true;
        // The same RTF under the name Qt gives the Windows clipboard format is recognised too.
        QTest::newRow("RTF, the Windows clipboard's name")
            << QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"") << true << rich << true;
        // With no RTF on the clipboard, the plain text is pasted without the red bold look.
        QTest::newRow("plain text only") << QString() << true << QStringLiteral("look 看plain bring") << false;
        // In browsing mode the box is read-only, so the paste leaves the text unchanged.
        QTest::newRow("browsing: nothing is pasted")
            << QStringLiteral("text/rtf") << false << QStringLiteral("look 看") << false;
    }
    void pasteKeepsTheLook()
    {
        QFETCH(QString, format);
        QFETCH(bool, editing);
        QFETCH(QString, shown);
        QFETCH(bool, coloured);
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("look, see, watch"));
        if (editing)
            QTest::mouseClick(w->tool(1), Qt::LeftButton);
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QCOMPARE(w->frm->editTarget(), static_cast<QWidget *>(box));
        // The caret goes to the end so the paste appends after the existing explanation.
        box->moveCursor(QTextCursor::End);
        // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not
        // deleted here.
        auto *data = new QMimeData;
        data->setText(QStringLiteral("plain bring"));
        if (!format.isEmpty())
            data->setData(format,
                          rtfExplanation(QStringLiteral("bring"), QStringLiteral("\\'b4\\'f8\\'c0\\'b4")).toLatin1());
        QGuiApplication::clipboard()->setMimeData(data);
        w->frm->ToolbarCommand(ToolCommand::Paste);
        // Spaces and line breaks are ignored, because the pasted paragraph joins the caret's
        // paragraph and the RTF adds its own spacing.
        QCOMPARE(box->Text().simplified().remove(QLatin1Char(' ')), shown.simplified().remove(QLatin1Char(' ')));
        QCOMPARE(showsRun(box, QStringLiteral("bring"), QColor(192, 0, 0), true), coloured);
        if (!editing)
            return;
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        // Only the first paragraph is searched, because the pasted run joins the paragraph the
        // caret was in. The stored colour must match what the box showed.
        bool storedColour = false;
        for (const RtfDocument::Run &run :
             RtfReader::read(storedExplanation(QStringLiteral("look, see, watch"))).paragraphs.value(0))
            storedColour |= run.text == QStringLiteral("bring") && run.format.color == QColor(192, 0, 0);
        QCOMPARE(storedColour, coloured);
    }

    // What a word processor puts on the clipboard: a centred title, a bulleted list, a table
    // and a picture. All of it shows in the box, is stored, comes back when the entry is shown
    // again, and the export writes it as text.
    void pastedStructureIsShownStoredAndExported()
    {
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("look, see, watch"));
        QTest::mouseClick(w->tool(1), Qt::LeftButton);
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        box->moveCursor(QTextCursor::End);
        // An 8×8 picture of one solid colour is saved as PNG in memory and embedded as hex in a
        // \pict group. The later pixel check then identifies this exact picture.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 "
                               // The first paragraph joins the one the caret is in, as in a word processor.
                               "see also:\\par\\pard\\qc Title\\par"
                               "\\pard{\\listtext\\f1 \\'b7\\tab}\\li720\\fi-360 item\\par\\pard"
                               "\\trowd\\cellx1500\\cellx3000\\pard\\intbl one\\cell two\\cell\\row"
                               "\\pard x{\\super 2} {\\pict\\pngblip\\picwgoal600\\pichgoal600 " +
                               png.toHex() + "}\\par}";
        auto *data = new QMimeData;
        data->setText(QStringLiteral("plain"));
        data->setData(QStringLiteral("text/rtf"), rtf);
        QGuiApplication::clipboard()->setMimeData(data);
        w->frm->ToolbarCommand(ToolCommand::Paste);
        // The pasted table must become a QTextTable frame, and the picture an object-replacement
        // character in the text.
        QTextDocument *shown = box->document();
        QVERIFY(std::any_of(shown->rootFrame()->childFrames().cbegin(), shown->rootFrame()->childFrames().cend(),
                            [](QTextFrame *frame) { return qobject_cast<QTextTable *>(frame) != nullptr; }));
        QVERIFY(box->toPlainText().contains(QChar::ObjectReplacementCharacter));
        // The picture is drawn from its own image, not as a missing one.
        QImage drawn;
        // The picture's pixels are looked up through the image format's resource name. A size of
        // 8×8 and the fill colour show that the document holds the pasted image itself.
        for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    drawn = shown
                                ->resource(QTextDocument::ImageResource,
                                           QUrl(it.fragment().charFormat().toImageFormat().name()))
                                .value<QImage>();
            }
        }
        QCOMPARE(drawn.size(), QSize(8, 8));
        QCOMPARE(drawn.pixelColor(4, 4), QColor(200, 40, 40));

        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblDSave")), Qt::LeftButton);
        QVERIFY(expectMessage(QStringLiteral("数据保存完成"), QStringLiteral("提示")));
        const RtfDocument stored = RtfReader::read(storedExplanation(QStringLiteral("look, see, watch")));
        QStringList kept;
        // Collects, paragraph by paragraph, the structure that reached the stored RTF: pictures
        // with their type, superscript runs, centred paragraphs and table cells with their column.
        for (const RtfDocument::Paragraph &paragraph : stored.paragraphs) {
            for (const RtfDocument::Run &run : paragraph) {
                if (!run.picture.isNull())
                    kept << QStringLiteral("picture ") + QString::fromLatin1(run.picture.type);
                else if (run.format.script == RtfCharFormat::Script::Super)
                    kept << QStringLiteral("raised ") + run.text;
            }
            if (paragraph.format.alignment == RtfDocument::ParagraphFormat::Alignment::Centre)
                kept << QStringLiteral("centred");
            if (paragraph.cell.inTable())
                kept << QStringLiteral("cell %1").arg(paragraph.cell.column);
        }
        // Title is centred, the two cells are columns 0 and 1, and "2" is raised. The picture is
        // stored as a PNG blip.
        QCOMPARE(kept, (QStringList{"centred", "cell 0", "cell 1", "raised 2", "picture pngblip"}));
        // The reader's plain text shows the list bullet and tab, tab-separated cells and a
        // bracketed placeholder for the picture.
        QVERIFY(stored.plainText().contains(QStringLiteral("\u2022\titem\none\ttwo\nx2 [图片]")));

        // Shown again from the library, then exported.
        select(QStringLiteral("borrow, lend"));
        select(QStringLiteral("look, see, watch"));
        QVERIFY(box->toPlainText().contains(QChar::ObjectReplacementCharacter));
        QTest::mouseClick(child<QRadioButton>(w->frm.get(), QStringLiteral("optNow")), Qt::LeftButton);
        QTest::mouseClick(w->tool(8), Qt::LeftButton);
        FrmOutput *out = FrmOutput::existing();
        QVERIFY(out && out->isVisible());
        // The export writes the same structure as text, with CR LF line ends.
        QVERIFY2(out->bufferText().contains(QStringLiteral("\u2022\titem\r\none\ttwo\r\nx2 [图片]")),
                 qPrintable(out->bufferText()));
    }

    void copyCarriesTheLookToAnotherEntry()
    {
        QVERIFY(open(threeEntries()));
        select(QStringLiteral("affect, effect"));
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        box->setSelStart(0);
        box->setSelLength(6); // "affect": bold, blue
        w->frm->ToolbarCommand(ToolCommand::Copy);
        // The clipboard's plain text holds only the selected word, while the look travels in
        // another format.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("affect"));

        // Add clears the box, so the paste is the only source of the text and its look in the new
        // entry.
        QTest::mouseClick(w->tool(0), Qt::LeftButton);
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        w->frm->ToolbarCommand(ToolCommand::Paste);
        QCOMPARE(box->Text().trimmed(), QStringLiteral("affect"));
        QVERIFY(showsRun(box, QStringLiteral("affect"), QColor(0, 70, 160), true));
    }

    void fontButtonOnlyInTheComparisonEditor_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("shown");
        QTest::newRow("browsing") << QStringList{} << false;
        QTest::newRow("adding") << QStringList{"add"} << true;
        QTest::newRow("changing") << QStringList{"modify"} << true;
        // A save with an empty name is refused, so the editor and its font button stay.
        QTest::newRow("adding, save refused") << QStringList{"add", "save"} << true;
        // Tool 6 returns from adding and hides the button.
        QTest::newRow("adding, returned") << QStringList{"add", "return"} << false;
        QTest::newRow("changing, saved") << QStringList{"modify", "save"} << false;
        QTest::newRow("adding, section left") << QStringList{"add", "phrases"} << false;
        // Once the section has been left, coming back does not bring the button back.
        QTest::newRow("adding, left and back") << QStringList{"add", "phrases", "differences"} << false;
        // An editor opened while another section is on screen does not show this section's font
        // button.
        QTest::newRow("another section's editor") << QStringList{"phrases", "add"} << false;
    }
    void fontButtonOnlyInTheComparisonEditor()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, shown);
        QVERIFY(open(threeEntries()));
        int asked = 0;
        DifferencesSection::fontDialog = [&](const FontChoice &, QWidget *) {
            ++asked;
            return std::optional<FontChoice>();
        };
        // Applies the steps in order. "save" answers the message whether the save was refused or
        // completed.
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("add"))
                QTest::mouseClick(w->tool(0), Qt::LeftButton);
            else if (step == QLatin1String("modify"))
                QTest::mouseClick(w->tool(1), Qt::LeftButton);
            else if (step == QLatin1String("return"))
                QTest::mouseClick(w->tool(6), Qt::LeftButton);
            else if (step == QLatin1String("save")) {
                QTest::mouseClick(w->tool(7), Qt::LeftButton);
                answerMessageOk();
            } else if (step == QLatin1String("phrases"))
                w->frm->sectionClick(SectionId::Phrases);
            else if (step == QLatin1String("differences"))
                w->frm->sectionClick(SectionId::Differences);
        }
        ClickLabel *button = w->tool(11);
        auto *caption = w->frm->findChild<QLabel *>(QStringLiteral("lblTool(11)"));
        QVERIFY(button && caption);
        // isHidden checks the widget's own flag, while isVisible also needs its parents shown, so
        // both must agree with the expected state.
        QCOMPARE(!button->isHidden(), shown);
        QCOMPARE(!caption->isHidden(), shown);
        QCOMPARE(button->isVisible(), shown);
        if (!shown)
            return;
        // The button on the edit bar runs the font command; its caption does the same.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(caption, Qt::LeftButton);
        QCOMPARE(asked, 2);
        // The font button sits to the right of the fifth caption, after the other edit tools.
        QVERIFY(button->x() > w->frm->findChild<QLabel *>(QStringLiteral("lblTool(5)"))->geometry().right());
        // The section tip keeps clear of the caption.
        auto *tip = w->frm->findChild<QLabel *>(QStringLiteral("picTip"));
        // The caption's rectangle is taken in main-window coordinates before it is compared with
        // the tip's geometry.
        const QRect captionRect(caption->mapTo(w->frm.get(), QPoint(0, 0)), caption->size());
        QVERIFY(tip->isHidden() || !tip->geometry().intersects(captionRect));
    }

    void fontDialogPresetsAndReturnsItsChoice()
    {
        // The dialog is tested on its own, without a window or library.
        FontChooser dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("设置字体"));
        const FontChoice choice{QStringLiteral("宋体"), 10.5, true, true, true, false, QColor(0, 70, 160)};
        dialog.setChoice(choice);
        QCOMPARE(dialog.choice(), choice);
        // A colour not among the named colours shows as the custom entry, and bold plus italic
        // selects the combined style.
        QCOMPARE(child<QComboBox>(&dialog, QStringLiteral("cmbColour"))->currentText(), QStringLiteral("自定义"));
        QCOMPARE(child<QListWidget>(&dialog, QStringLiteral("lstStyle"))->currentItem()->text(),
                 QStringLiteral("粗斜体"));

        // Named sizes are accepted: this one is read as 12 points. Style row 0 clears both bold
        // and italic.
        child<QLineEdit>(&dialog, QStringLiteral("txtSize"))->setText(QStringLiteral("小四"));
        child<QCheckBox>(&dialog, QStringLiteral("chkStrikeOut"))->setChecked(true);
        child<QComboBox>(&dialog, QStringLiteral("cmbColour"))
            ->setCurrentIndex(child<QComboBox>(&dialog, QStringLiteral("cmbColour"))->findText(QStringLiteral("红色")));
        child<QListWidget>(&dialog, QStringLiteral("lstStyle"))->setCurrentRow(0);
        const FontChoice changed = dialog.choice();
        QCOMPARE(changed.points, 12.0);
        QVERIFY(changed.strikeOut && !changed.bold && !changed.italic);
        QCOMPARE(changed.colour, QColor(255, 0, 0));

        // OK is offered only for a listed font and a readable size.
        child<QLineEdit>(&dialog, QStringLiteral("txtSize"))->setText(QStringLiteral("0"));
        // The keys go through the line edit so its edit signal fires and refreshes the OK button;
        // "0x" is not a readable size.
        QTest::keyClick(child<QLineEdit>(&dialog, QStringLiteral("txtSize")),
                        Qt::Key_End); // the edit signal refreshes the state
        QTest::keyClicks(child<QLineEdit>(&dialog, QStringLiteral("txtSize")), QStringLiteral("x"));
        QVERIFY(!dialog.isComplete() && !child<QPushButton>(&dialog, QStringLiteral("cmdOk"))->isEnabled());
        child<QLineEdit>(&dialog, QStringLiteral("txtSize"))->clear();
        QTest::keyClicks(child<QLineEdit>(&dialog, QStringLiteral("txtSize")), QStringLiteral("14"));
        QVERIFY(child<QPushButton>(&dialog, QStringLiteral("cmdOk"))->isEnabled());
        child<QLineEdit>(&dialog, QStringLiteral("txtFamily"))->clear();
        QTest::keyClicks(child<QLineEdit>(&dialog, QStringLiteral("txtFamily")), QStringLiteral("no such face"));
        QVERIFY(!child<QPushButton>(&dialog, QStringLiteral("cmdOk"))->isEnabled());
        child<QLineEdit>(&dialog, QStringLiteral("txtFamily"))->clear();
        // A committed prefix selects the first listed family starting with it. The rest of the
        // name then completes it, and OK is enabled again.
        commitTyped(child<QLineEdit>(&dialog, QStringLiteral("txtFamily")), QStringLiteral("楷"));
        QCOMPARE(child<QListWidget>(&dialog, QStringLiteral("lstFamily"))->currentItem()->text(),
                 QStringLiteral("楷体"));
        commitTyped(child<QLineEdit>(&dialog, QStringLiteral("txtFamily")), QStringLiteral("体"));
        QVERIFY(child<QPushButton>(&dialog, QStringLiteral("cmdOk"))->isEnabled());
        QCOMPARE(dialog.choice().family, QStringLiteral("楷体"));

        // A named size maps to points.
        QCOMPARE(FontChooser::parseSize(QStringLiteral("五号")), 10.5);
        // Surrounding spaces are ignored, and 10.3 comes back as 10.5, a half-point step.
        QCOMPARE(FontChooser::parseSize(QStringLiteral(" 10.3 ")), 10.5);
        // Out-of-range and non-numeric text both give 0.
        QCOMPARE(FontChooser::parseSize(QStringLiteral("2000")), 0.0);
        QCOMPARE(FontChooser::parseSize(QStringLiteral("nan")), 0.0);
    }

    void starterComparisonShowsItsLook()
    {
        // No library is written, so the four entries come from what the application itself
        // provides.
        QVERIFY(open({}, true));
        QCOMPARE(listItems(child<NameList>(s, QStringLiteral("lstDiffer"))),
                 (QStringList{"affect, effect", "borrow, lend", "few, a few, little, a little", "look, see, watch"}));
        QVERIFY(s->showEntry(QStringLiteral("few, a few, little, a little")));
        RichTextBox *box = child<RichTextBox>(s, QStringLiteral("rtfDifference"));
        QVERIFY(box->Text().contains(QStringLiteral("few：几乎没有，表示否定。")));
        QVERIFY(showsRun(box, QStringLiteral("few"), QColor(192, 0, 0), true));
        QVERIFY(showsRun(box, QStringLiteral("few, a few, little, a little"), QColor(0, 70, 160), true));
        bool greenKai = false;
        bool underlined = false;
        // Scans every run for a green run in 楷体 containing "口诀" and for an underlined "注意". This
        // shows that colour, family and underline from the starter RTF all reach the box.
        for (const ShownRun &run : shownRuns(box)) {
            greenKai |= run.format.foreground().color() == QColor(0, 128, 64) &&
                        run.format.fontFamilies().toStringList().value(0) == QStringLiteral("楷体") &&
                        run.text.contains(QStringLiteral("口诀"));
            underlined |= run.format.fontUnderline() && run.text == QStringLiteral("注意");
        }
        QVERIFY(greenKai);
        QVERIFY(underlined);
    }

    void paneFitsTheSmallestWindows_data()
    {
        QTest::addColumn<QSize>("size");
        // The smallest windows for two screen sizes and one common wider size; the pane must fit
        // inside each.
        QTest::newRow("800x600 screen, smallest window") << QSize(600, 467);
        QTest::newRow("1024x768 screen, smallest window") << QSize(746, 601);
        QTest::newRow("1280x800 screen") << QSize(1180, 760);
    }
    void paneFitsTheSmallestWindows()
    {
        QFETCH(QSize, size);
        QVERIFY(open(threeEntries()));
        w->frm->resize(size);
        // The chrome is placed before FormResize, so the pane is laid out against the chrome's new
        // positions.
        w->frm->appearance()->chrome()->PlaceChrome();
        w->frm->FormResize();
        QWidget *pane = child<QWidget>(s, QStringLiteral("picDifference"));
        const QRect inside = pane->rect();
        QVERIFY(pane->geometry().top() > 0 && pane->geometry().bottom() < size.height());

        // The frame keeps framing the pane.
        const auto piece = [this](int i) { return child<QLabel>(s, QStringLiteral("imgBox3(%1)").arg(i)); };
        // The frame pieces: piece 0 at the top-left corner, piece 7 ending at the bottom-right,
        // and piece 1 filling the width between the two top corners.
        QCOMPARE(piece(0)->pos(), QPoint(0, 0));
        QCOMPARE(piece(7)->geometry().bottomRight(), inside.bottomRight());
        QCOMPARE(piece(1)->width(), inside.width() - piece(0)->width() - piece(2)->width());

        for (QWidget *control : {static_cast<QWidget *>(child<NameList>(s, QStringLiteral("lstDiffer"))),
                                 static_cast<QWidget *>(child<RichTextBox>(s, QStringLiteral("rtfDifference"))),
                                 static_cast<QWidget *>(child<QFrame>(s, QStringLiteral("fraDifference"))),
                                 static_cast<QWidget *>(child<QFrame>(s, QStringLiteral("fraDEdit")))})
            QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
        // Minimum sizes that keep the list and explanation usable in the smallest window. The list
        // must not overlap the box and must start below the display frame.
        QVERIFY(child<NameList>(s, QStringLiteral("lstDiffer"))->height() >= 150 &&
                child<NameList>(s, QStringLiteral("lstDiffer"))->width() >= 120);
        QVERIFY(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->width() >= 300);
        QVERIFY(!child<NameList>(s, QStringLiteral("lstDiffer"))
                     ->geometry()
                     .intersects(child<RichTextBox>(s, QStringLiteral("rtfDifference"))->geometry()));
        QVERIFY(child<NameList>(s, QStringLiteral("lstDiffer"))->y() >=
                child<QFrame>(s, QStringLiteral("fraDifference"))->geometry().bottom());

        // The editor's layout is checked after Add opens it. Its controls must lie inside the
        // editor frame and in the order name box, Cancel, Save.
        QTest::mouseClick(w->tool(0), Qt::LeftButton);
        const QRect editor = child<QFrame>(s, QStringLiteral("fraDEdit"))->rect();
        for (QWidget *control : {static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("Label3"))),
                                 static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtDName"))),
                                 static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("picDSave"))),
                                 static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("picDCancel")))})
            QVERIFY2(editor.contains(control->geometry()), qPrintable(control->objectName()));
        QVERIFY(child<QLineEdit>(s, QStringLiteral("txtDName"))->width() >= 200);
        QVERIFY(child<QLineEdit>(s, QStringLiteral("txtDName"))->geometry().right() <
                child<QLabel>(s, QStringLiteral("picDCancel"))->x());
        QVERIFY(child<QLabel>(s, QStringLiteral("picDCancel"))->geometry().right() <
                child<QLabel>(s, QStringLiteral("picDSave"))->x());
        // The save label covers the whole picture, so a click anywhere on the button reaches it.
        QCOMPARE(child<QLabel>(s, QStringLiteral("picDSave"))->pixmap().size(), w->frm->look().button3Normal.size());
        QCOMPARE(child<QLabel>(s, QStringLiteral("lblDSave"))->geometry(),
                 child<QLabel>(s, QStringLiteral("picDSave"))->rect());

        // A pressed button shows the pressed face until it is released.
        QTest::mousePress(child<QLabel>(s, QStringLiteral("lblDCancel")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picDCancel"))->pixmap().toImage(),
                 w->frm->look().button3Down.toImage());
        QTest::mouseRelease(child<QLabel>(s, QStringLiteral("lblDCancel")), Qt::LeftButton);
        QVERIFY(!s->editorOpen());
        QCOMPARE(child<QLabel>(s, QStringLiteral("picDCancel"))->pixmap().toImage(),
                 w->frm->look().button3Normal.toImage());
    }
};

// Creates the application object and runs every private slot as a test, with cleanup() after each
// one.
QTEST_MAIN(TestDifferencesSection)
#include "tst_differencessection.moc"
