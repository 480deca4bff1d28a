/*
 * Drives the main window's merge and partial-export features end to end, the way a user would. It
 * clicks the menu labels, works the merge preview's tree, list and choice boxes, and presses the
 * dialog buttons. It then reads the stored library back through read-only SQL. Each test builds a
 * fresh window from row lists through MainWindowFixture and writes packages into one shared
 * temporary folder. `init` swaps the file and folder dialogs for lambdas that return the paths set
 * in the test's fields, so each test sets `m_chosenFile` or `m_chosenFolder` before it clicks the
 * menu item that asks for them.
 */
#include "../data/exchangefixture.h"
#include "child.h"
#include "mainwindowfixture.h"

#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "core/section.h"
#include "data/apppaths.h"
#include "data/vocabularyrules.h"
#include "exchange/dataexchange.h"
#include "exchange/exchangedialogs.h"
#include "exchange/frmmerge.h"
#include "exchange/frmpartialexport.h"
#include "shell/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// My library: a word, a phrase, a vocabulary entry and a comparison that the package
// changes, and a word and a verb phrase it has unchanged.
QList<TestRow> mineRows()
{
    // Each TestRow names a table and then its column values in order. The two LightIndex rows
    // point the keywords make and do at the comparison named "make, do".
    return {
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("{\\rtf1 apple mine}")}},
        {QStringLiteral("A"), {QStringLiteral("ant"), QStringLiteral("蚂蚁")}},
        {QStringLiteral("A"), {QStringLiteral("arm"), QStringLiteral("{\\rtf1 arm mine}")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("a lot of"), QStringLiteral("A"), QStringLiteral("许多")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")}},
        {QStringLiteral("SeniorI"),
         {QStringLiteral("人教版"), QStringLiteral("Unit 1"), QString(QLatin1String("")), QStringLiteral("word"),
          QStringLiteral("0"), QStringLiteral("/w\\:d/"), QStringLiteral("n. 词")}},
        {QStringLiteral("LightTell"), {QStringLiteral("make, do"), QStringLiteral("{\\rtf1 make do mine}")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("make"), QStringLiteral("make, do")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("do"), QStringLiteral("make, do")}},
    };
}
// This equals the rows of mineRows outside LightIndex: 3 in A, plus 1 each in EnPhrases, VerbA,
// SeniorI and LightTell. The tests compare storedRecordCount against it, plus whatever a merge
// added.
constexpr int kMineTotal = 7;

// The colleague's: per section one entry new, and the same or a changed version of mine;
// the comparison's name differs from mine only in case.
QList<TestRow> theirsRows()
{
    // Against mineRows, ant and look after are identical. Apple, arm, a lot of, word's meaning and
    // the comparison's name differ. Axe, by the way, campus and big, large are new. The preview
    // counts and merge reports asserted below follow from this split.
    return {
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("{\\rtf1 apple theirs}")}},
        {QStringLiteral("A"), {QStringLiteral("ant"), QStringLiteral("蚂蚁")}},
        {QStringLiteral("A"), {QStringLiteral("arm"), QStringLiteral("{\\rtf1 arm theirs}")}},
        {QStringLiteral("A"), {QStringLiteral("axe"), QStringLiteral("斧子")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("a lot of"), QStringLiteral("A"), QStringLiteral("很多")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("by the way"), QStringLiteral("B"), QStringLiteral("顺便")}},
        {QStringLiteral("VerbA"), {QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾")}},
        {QStringLiteral("SeniorI"),
         {QStringLiteral("人教版"), QStringLiteral("Unit 1"), QString(QLatin1String("")), QStringLiteral("word"),
          QStringLiteral("0"), QStringLiteral("/w\\:d/"), QStringLiteral("n. 单词")}},
        {QStringLiteral("SeniorI"),
         {QStringLiteral("人教版"), QStringLiteral("Unit 3"), QString(QLatin1String("")), QStringLiteral("campus"),
          QStringLiteral("0"), QStringLiteral("/k\\mp@s/"), QStringLiteral("n. 校园")}},
        {QStringLiteral("LightTell"), {QStringLiteral("Make, Do"), QStringLiteral("{\\rtf1 make do theirs}")}},
        {QStringLiteral("LightTell"), {QStringLiteral("big, large"), QStringLiteral("{\\rtf1 big large}")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("make"), QStringLiteral("Make, Do")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("do"), QStringLiteral("Make, Do")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("big"), QStringLiteral("big, large")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("large"), QStringLiteral("big, large")}},
    };
}

// Runs one query against the live library and returns its first column as strings. It is used to
// check what a merge actually stored.
QStringList column(const QString &sql, const QVariantList &params = {})
{
    Database db;
    QStringList values;
    // On failure it returns a marker string instead of an empty list, so a comparison against an
    // expected empty result cannot pass by accident.
    if (!db.openReadOnly(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("<library does not open>")};
    Statement st(db, sql);
    // Statement parameters are numbered from 1, hence the shift from the list's 0-based index.
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params.at(i));
    while (st.step())
        values << st.value(0).toString();
    return values;
}

// A package written with another key.
bool writeForeignKeyPackage(const QString &path)
{
    Database db;
    // The file is a well-formed library with the full schema, so the merge must reject it for its
    // key alone, not for its structure.
    return db.create(path, QStringLiteral("not the key")) && Schema::create(db);
}

QTreeWidgetItem *treeRow(QTreeWidget *tree, const QString &text)
{
    // Matching is exact and searches child rows too, so unit rows such as "Unit 1" under a
    // vocabulary section are found.
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    // Zero matches or an ambiguous label both yield null, which makes the caller's check fail
    // instead of picking an arbitrary row.
    return found.size() == 1 ? found.first() : nullptr;
}

QString counts(const QTreeWidgetItem *row)
{
    return row ? QStringLiteral("%1/%2/%3").arg(row->text(1), row->text(2), row->text(3)) : QStringLiteral("<none>");
}

// The character format of the text fragment `text` in a box (invalid when there is none).
QTextCharFormat formatOf(const RichTextBox *box, const QString &text)
{
    // Walks every block and every fragment in it. A fragment is a run of text with one character
    // format, so the match only succeeds when `text` is exactly one such run.
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
        }
    }
    // The default format has no bold or font family set, so the callers' checks on a missing
    // fragment come out false.
    return {};
}

bool chooseText(QComboBox *box, const QString &text)
{
    // findText matches exactly and case-sensitively by default, so an option with different
    // wording is reported as absent.
    const int at = box->findText(text);
    // Returning false lets the caller's QVERIFY fail when the dialog does not offer that choice,
    // rather than silently keeping the current one.
    if (at < 0)
        return false;
    box->setCurrentIndex(at);
    return true;
}

} // namespace

// Merging a colleague's package and exporting a part, through the real windows: the menu,
// the preview's tree and choices, the report and the library afterwards.
class TestMergeWindow : public QObject
{
    Q_OBJECT

private:
    // Replaced by each start and reset in cleanup, so every test gets its own window and library.
    std::unique_ptr<MainWindowFixture> fx;
    // Shared by all tests and deleted with the test object. writePackage deletes any earlier file
    // of the same name before writing.
    QTemporaryDir m_outside; // where packages travel
    // Returned by the injected file chooser; an empty value is returned when a test has not set
    // it.
    QString m_chosenFile;
    // Returned by the injected folder chooser; init points it at the temporary folder.
    QString m_chosenFolder;
    // Holds the filter the last file request passed, so a test can check which file types were
    // offered.
    QString m_fileFilter;
    // Counts file requests, which shows whether a merge got past its unsaved-changes question.
    int m_packagesAsked = 0;

    FrmMain *frm() const { return fx->frm(); }

    // Builds a window over a new library holding `rows`. A load error is printed before the
    // caller's QVERIFY fails on the false result.
    bool start(const QList<TestRow> &rows)
    {
        fx = MainWindowFixture::withRecords(rows);
        if (!fx->loaded())
            qWarning("%s", qPrintable(fx->error()));
        return fx->loaded();
    }
    void menuItem(int item)
    {
        // Opens menu 2 first, because its items are clicked by object name and respond only after
        // the menu is shown.
        QTest::mouseClick(child<ClickLabel>(frm(), QStringLiteral("lblMenu(2)")), Qt::LeftButton);
        QTest::mouseClick(child<ClickLabel>(frm(), QStringLiteral("lblMenuItem2(%1)").arg(item)), Qt::LeftButton);
    }
    // The default name is a non-ASCII file name ending in .VQD, so the merge path is exercised
    // with one.
    QString writePackage(const QList<TestRow> &rows, const QString &name = QStringLiteral("同事的资料.VQD"))
    {
        const QString path = m_outside.filePath(name);
        // Removing any earlier file ensures writeTestLibrary starts from an empty file rather than
        // adding to a previous test's package.
        QFile::remove(path);
        QString error;
        if (!writeTestLibrary(path, rows, &error))
            qWarning("%s", qPrintable(error));
        // The path is returned even when writing failed. The merge that follows then reports the
        // problem.
        return path;
    }
    FrmMerge *openMerge(const QString &package)
    {
        // Must be set before the click, since the merge item asks the injected chooser for the
        // file during the click.
        m_chosenFile = package;
        menuItem(10);
        // Null when the package was refused, in which case a message is shown instead.
        return frm()->exchange()->mergeDialog();
    }
    // Chooses a row of the entry list by its key.
    bool chooseEntry(FrmMerge *dialog, const QString &key)
    {
        // Searches only top-level rows, because the entry list is flat. A key must appear exactly
        // once.
        auto *list = child<QTreeWidget>(dialog, QStringLiteral("lstMergeEntries"));
        const QList<QTreeWidgetItem *> rows = list->findItems(key, Qt::MatchExactly, 0);
        if (rows.size() != 1)
            return false;
        list->setCurrentItem(rows.first());
        return true;
    }

private Q_SLOTS:
    // Qt calls this before every test function. It resets the counters and installs the choosers,
    // so no real dialog ever blocks the run.
    void init()
    {
        m_chosenFile.clear();
        m_packagesAsked = 0;
        m_chosenFolder = m_outside.path();
        ExchangeDialogs::setFileChooser([this](QWidget *, const QString &, const QString &filter) {
            m_fileFilter = filter;
            ++m_packagesAsked;
            return m_chosenFile;
        });
        // Ignores the starting folder the code passes and returns whatever the test last put in
        // m_chosenFolder.
        ExchangeDialogs::setFolderChooser([this](QWidget *, const QString &) { return m_chosenFolder; });
    }
    // The window is destroyed first, while the choosers are still installed. Empty functions are
    // then passed to setFileChooser and setFolderChooser, so one test's lambdas are not left
    // installed for the next.
    void cleanup()
    {
        fx.reset();
        ExchangeDialogs::setFileChooser({});
        ExchangeDialogs::setFolderChooser({});
    }

    // Checks that merge (10) and partial export (11) sit between items 1 and 2, and that their
    // captions fit.
    void menuHasBothItemsWithTheExchangeItems()
    {
        QVERIFY(start(mineRows()));
        // Menu items are fetched by name on each call, because the lambda only builds a lookup.
        auto item = [this](int i) { return child<ClickLabel>(frm(), QStringLiteral("lblMenuItem2(%1)").arg(i)); };
        QCOMPARE(item(10)->text(), QStringLiteral("数据同步—合并…"));
        QCOMPARE(item(11)->text(), QStringLiteral("数据同步—导出部分…"));
        // Right after the two exchange items, the rest below them, all inside the panel.
        QList<int> order{0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
        // Each item's top must be at or below the previous item's bottom, in visual order 0, 1,
        // 10, 11, 2 and onward to 9.
        for (int k = 1; k < order.size(); ++k)
            QVERIFY2(item(order.at(k))->y() >= item(order.at(k - 1))->geometry().bottom(),
                     qPrintable(QStringLiteral("item %1").arg(order.at(k))));
        // Item 9 is last, so its bottom staying inside the parent proves no item is cut off by the
        // panel.
        QVERIFY(item(9)->geometry().bottom() < item(9)->parentWidget()->height());
        // Each item's text fits the panel.
        for (int i : {10, 11}) {
            // The space needed is the indent plus the text's advance width in the label's own
            // font, which is compared against the label width.
            const int needed = item(i)->indent() + item(i)->fontMetrics().horizontalAdvance(item(i)->text());
            QVERIFY2(needed <= item(i)->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(item(i)->width())));
        }
    }

    // Typing into the new word's name after Add leaves an unsaved edit. Merging replaces what is
    // shown, so it must ask first.
    void mergeAsksBeforeUnsavedTextGoes()
    {
        QVERIFY(start(mineRows()));
        QTest::mouseClick(child<ClickLabel>(frm(), QStringLiteral("imgToolBar(%1)").arg(int(ToolCommand::Add))),
                          Qt::LeftButton);
        QTest::keyClicks(child<QWidget>(frm(), QStringLiteral("txtWordName")), QStringLiteral("zq"));
        menuItem(10);
        QCOMPARE(shownMessage(), QStringLiteral("当前内容尚未保存，是否放弃修改？"));
        // After cancelling, the file chooser was never called and the editor is still open.
        answerMessageCancel();
        QCOMPARE(m_packagesAsked, 0);
        QVERIFY(child<QWidget>(frm(), QStringLiteral("txtWordName"))->isVisible());
        menuItem(10);
        // Confirming lets the merge continue as far as asking for a package, exactly once.
        answerMessageOk();
        QCOMPARE(m_packagesAsked, 1);
        // Exporting a part reads the stored library and changes nothing shown: no question.
        QTest::mouseClick(child<ClickLabel>(frm(), QStringLiteral("imgToolBar(%1)").arg(int(ToolCommand::Add))),
                          Qt::LeftButton);
        QTest::keyClicks(child<QWidget>(frm(), QStringLiteral("txtWordName")), QStringLiteral("zq"));
        menuItem(11);
        // The dialog opens directly with no question. If it does not open, the shown message is
        // printed as the failure reason.
        QVERIFY2(frm()->exchange()->partialExportDialog(), qPrintable(shownMessage()));
        frm()->exchange()->partialExportDialog()->close();
        QVERIFY(child<QWidget>(frm(), QStringLiteral("txtWordName"))->isVisible());
    }

    // Opens the merge preview over theirsRows and checks the counts and the side-by-side texts,
    // then cancels.
    void previewShowsCountsAndBothVersions()
    {
        QVERIFY(start(mineRows()));
        const QString package = writePackage(theirsRows());
        FrmMerge *dialog = openMerge(package);
        QVERIFY2(dialog, qPrintable(shownMessage()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->objectName(), QStringLiteral("frmMerge"));
        // Any file is offered, not only WordOut.VQD.
        QVERIFY(m_fileFilter.contains(QStringLiteral("(*)")));

        // The top-level rows are sections; units and letters sit beneath them.
        auto *tree = child<QTreeWidget>(dialog, QStringLiteral("treeMergeGroups"));
        // new / same / different
        QCOMPARE(counts(treeRow(tree, QStringLiteral("词语解释"))), QStringLiteral("1/1/2"));
        // Phrases cover both EnPhrases and VerbA: a lot of differs, by the way is new, and look
        // after is the same.
        QCOMPARE(counts(treeRow(tree, QStringLiteral("短语收集"))), QStringLiteral("1/1/1"));
        // The vocabulary section: word's meaning differs, campus is new, and nothing is identical.
        QCOMPARE(counts(treeRow(tree, QStringLiteral("词汇表"))), QStringLiteral("1/0/1"));
        QCOMPARE(counts(treeRow(tree, QStringLiteral("高一"))), QStringLiteral("1/0/1"));
        // The comparisons count "Make, Do" as different from "make, do", even though the names
        // differ only in case.
        QCOMPARE(counts(treeRow(tree, QStringLiteral("词语辨析"))), QStringLiteral("1/0/1"));
        // The totals add up the sections: 4 new (axe, by the way, campus, big, large), 2 same
        // (ant, look after) and 5 different.
        QVERIFY(child<QLabel>(dialog, QStringLiteral("lblSummary"))
                    ->text()
                    .contains(QStringLiteral("新增 4 条，相同 2 条，不同 5 条")));

        // The letter's list: the different entries first, then the new one.
        auto *letter = treeRow(tree, QStringLiteral("A"));
        QVERIFY(letter);
        // Choosing a letter fills the entry list. Identical entries are left out, and different
        // entries come before new ones.
        tree->setCurrentItem(letter);
        auto *list = child<QTreeWidget>(dialog, QStringLiteral("lstMergeEntries"));
        QStringList shown;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            shown << list->topLevelItem(r)->text(0) + QLatin1Char(':') + list->topLevelItem(r)->text(1);
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("apple:不同"), QStringLiteral("arm:不同"), QStringLiteral("axe:新增")}));

        auto *mine = child<RichTextBox>(dialog, QStringLiteral("rtfMine"));
        auto *theirs = child<RichTextBox>(dialog, QStringLiteral("rtfTheirs"));
        // A different entry shows both texts read-only and lets the user pick a version for that
        // entry.
        QVERIFY(chooseEntry(dialog, QStringLiteral("apple")));
        QVERIFY2(mine->Text().contains(QStringLiteral("apple mine")), qPrintable(mine->Text()));
        QVERIFY2(theirs->Text().contains(QStringLiteral("apple theirs")), qPrintable(theirs->Text()));
        QVERIFY(mine->isReadOnly() && theirs->isReadOnly());
        QVERIFY(child<QComboBox>(dialog, QStringLiteral("cmbEntryChoice"))->isEnabled());
        // A new entry has only their side, so the per-entry choice is disabled.
        QVERIFY(chooseEntry(dialog, QStringLiteral("axe")));
        QVERIFY(theirs->Text().contains(QStringLiteral("斧子")));
        QVERIFY(!child<QComboBox>(dialog, QStringLiteral("cmbEntryChoice"))->isEnabled());

        // A vocabulary entry shows its fields, the changed meaning marked, the transcription
        // in the phonetic font.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("Unit 1")));
        // Vocabulary fields are laid out as labelled lines. The changed meaning is bold, an
        // unchanged field is not, and the transcription uses the phonetic font family.
        QVERIFY(chooseEntry(dialog, QStringLiteral("word")));
        QVERIFY2(theirs->Text().contains(QStringLiteral("意思：n. 单词")), qPrintable(theirs->Text()));
        QVERIFY2(mine->Text().contains(QStringLiteral("意思：n. 词")), qPrintable(mine->Text()));
        QVERIFY(formatOf(theirs, QStringLiteral("n. 单词")).font().bold());
        QVERIFY(!formatOf(theirs, QStringLiteral("word")).font().bold());
        QVERIFY(
            formatOf(theirs, QStringLiteral("/w\\:d/")).font().families().contains(VocabularyRules::phoneticFamily()));
        auto *sectionChoice = child<QComboBox>(dialog, QStringLiteral("cmbSectionChoice"));
        // The vocabulary section offers keeping both versions.
        QVERIFY(sectionChoice->findText(QStringLiteral("两者都保留")) >= 0);
        // Words allow no second entry of one name.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("A")));
        // The words section offers no keep-both option, and it defaults to keeping mine.
        QCOMPARE(sectionChoice->findText(QStringLiteral("两者都保留")), -1);
        QCOMPARE(sectionChoice->currentText(), QStringLiteral("保留我的"));

        // Cancel leaves the library as it was.
        const QByteArray before = bytesOf(AppPaths::databaseFile());
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdCancel")), Qt::LeftButton);
        // QTRY_ polls the event loop, because the dialog is torn down after the click returns.
        QTRY_VERIFY(!frm()->exchange()->mergeDialog());
        QCOMPARE(bytesOf(AppPaths::databaseFile()), before);
    }

    // Sets choices at both levels, merges, and checks the resulting rows.
    void choicesReachTheLibrary()
    {
        QVERIFY(start(mineRows()));
        FrmMerge *dialog = openMerge(writePackage(theirsRows()));
        QVERIFY2(dialog, qPrintable(shownMessage()));
        auto *tree = child<QTreeWidget>(dialog, QStringLiteral("treeMergeGroups"));
        auto *sectionChoice = child<QComboBox>(dialog, QStringLiteral("cmbSectionChoice"));
        auto *entryChoice = child<QComboBox>(dialog, QStringLiteral("cmbEntryChoice"));

        // Words: keep mine, but take theirs for apple.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("A")));
        QVERIFY(chooseEntry(dialog, QStringLiteral("apple")));
        // An entry choice overrides its section's default for that entry only; arm stays on keep
        // mine.
        QVERIFY(chooseText(entryChoice, QStringLiteral("采用对方的")));
        // Phrases: take theirs for the whole section.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("短语收集")));
        QVERIFY(chooseText(sectionChoice, QStringLiteral("采用对方的")));
        // Vocabulary: keep both for the one entry.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("Unit 1")));
        QVERIFY(chooseEntry(dialog, QStringLiteral("word")));
        QVERIFY(chooseText(entryChoice, QStringLiteral("两者都保留")));
        // Comparisons: keep both, the name clash gets a second name.
        tree->setCurrentItem(treeRow(tree, QStringLiteral("词语辨析")));
        // Keeping both comparisons needs a second name for "Make, Do", because it clashes with
        // "make, do".
        QVERIFY(chooseText(sectionChoice, QStringLiteral("两者都保留")));
        auto *list = child<QTreeWidget>(dialog, QStringLiteral("lstMergeEntries"));
        // Column 2 of the entry list shows the effective choice, so a section choice reaches each
        // of its entries.
        QCOMPARE(list->findItems(QStringLiteral("Make, Do"), Qt::MatchExactly).value(0)->text(2),
                 QStringLiteral("两者都保留"));

        // Reads back the plan the dialog would run. Adding new entries is on by default. Because
        // the fallback passed to value() is also keep mine, this check holds whether the words
        // entry is stored or absent.
        const MergePlan plan = dialog->plan();
        QVERIFY(plan.addNew);
        QCOMPARE(plan.sectionChoice.value(MergeSection::Words, MergeChoice::KeepMine), MergeChoice::KeepMine);

        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMerge")), Qt::LeftButton);
        // 4 new + 2 second entries; apple and the phrase replaced; arm kept.
        QCOMPARE(shownMessage(), QStringLiteral("合并完成：新增 6 条，替换 2 条，保留我的 1 条。\r\n"
                                                "另有 2 条与资料库中的完全相同，没有改动。\r\n"
                                                "合并前的数据已另存为备份。"));
        QTRY_VERIFY(!frm()->exchange()->mergeDialog());

        QCOMPARE(column(QStringLiteral("SELECT Lexdata FROM A WHERE WordName = ?"), {QStringLiteral("apple")}),
                 QStringList{QStringLiteral("{\\rtf1 apple theirs}")});
        QCOMPARE(column(QStringLiteral("SELECT Lexdata FROM A WHERE WordName = ?"), {QStringLiteral("arm")}),
                 QStringList{QStringLiteral("{\\rtf1 arm mine}")});
        QCOMPARE(column(QStringLiteral("SELECT WordName FROM A ORDER BY WordName")),
                 (QStringList{QStringLiteral("ant"), QStringLiteral("apple"), QStringLiteral("arm"),
                              QStringLiteral("axe")}));
        QCOMPARE(
            column(QStringLiteral("SELECT En_Explain FROM EnPhrases WHERE En_item = ?"), {QStringLiteral("a lot of")}),
            QStringList{QStringLiteral("很多")});
        // Keeping both leaves two rows for word, one with each meaning.
        QCOMPARE(column(QStringLiteral("SELECT Vo_Meaning FROM SeniorI WHERE Vo_Word = ? ORDER BY Vo_Meaning"),
                        {QStringLiteral("word")}),
                 (QStringList{QStringLiteral("n. 单词"), QStringLiteral("n. 词")}));
        // Sorted, because the query has no ORDER BY and row order is not guaranteed.
        QStringList comparisons = column(QStringLiteral("SELECT Light_Items FROM LightTell"));
        comparisons.sort();
        // Their comparison keeps its text but gets the "（2）" suffix, while mine stays under "make,
        // do" with its own text.
        QCOMPARE(comparisons, (QStringList{QStringLiteral("Make, Do（2）"), QStringLiteral("big, large"),
                                           QStringLiteral("make, do")}));
        QCOMPARE(column(QStringLiteral("SELECT Light_Explain FROM LightTell WHERE Light_Items = ?"),
                        {QStringLiteral("make, do")}),
                 QStringList{QStringLiteral("{\\rtf1 make do mine}")});
        // The renamed comparison's index rows point at the new name, so its keywords still find
        // it.
        QVERIFY(!column(QStringLiteral("SELECT Index_Keywords FROM LightIndex WHERE Index_Items = ?"),
                        {QStringLiteral("Make, Do（2）")})
                     .isEmpty());
        // The 6 additions are on top of the 7 original records.
        QCOMPARE(storedRecordCount(), kMineTotal + 6);

        // The window shows the merged library.
        answerMessageOk();
        QVERIFY(frm()->isEnabled());
        QCOMPARE(child<QLabel>(frm(), QStringLiteral("lblTotalNumber"))->text(),
                 QStringLiteral("记录总数：%1").arg(kMineTotal + 6));
        auto *words = child<NameList>(frm(), QStringLiteral("lstWords"));
        QStringList names;
        for (int row = 0; row < words->count(); ++row)
            names << words->text(row);
        QVERIFY2(names.contains(QStringLiteral("axe")), qPrintable(names.join(QLatin1Char(','))));
    }

    // With adding switched off, new entries are skipped. Every different entry stays on its
    // default of keep mine: apple, arm, a lot of, word and the comparison, which makes 5.
    void withoutNewEntriesOnlyTheChoicesCount()
    {
        QVERIFY(start(mineRows()));
        FrmMerge *dialog = openMerge(writePackage(theirsRows()));
        QVERIFY2(dialog, qPrintable(shownMessage()));
        auto *addNew = child<QCheckBox>(dialog, QStringLiteral("chkAddNew"));
        QVERIFY(addNew->isChecked());
        addNew->click();
        auto *list = child<QTreeWidget>(dialog, QStringLiteral("lstMergeEntries"));
        // The entry list still has rows, so turning off new entries did not empty it.
        QVERIFY(list->topLevelItemCount() > 0);
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMerge")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("合并完成：新增 0 条，替换 0 条，保留我的 5 条。")),
                 qPrintable(shownMessage()));
        answerMessageOk();
        // Nothing was added or replaced, so the total is unchanged and axe is absent.
        QCOMPARE(storedRecordCount(), kMineTotal);
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM A WHERE WordName = ?"), {QStringLiteral("axe")}),
                 QStringList{QStringLiteral("0")});
    }

    // Two kinds of bad package: a valid library under another key, and a plain text file.
    void refusedPackageChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wrong key") << "key";
        QTest::newRow("not a library") << "text";
    }
    void refusedPackageChangesNothing()
    {
        QFETCH(QString, kind);
        QVERIFY(start(mineRows()));
        const QString package = m_outside.filePath(QStringLiteral("refused-%1.VQD").arg(kind));
        if (kind == QLatin1String("key"))
            QVERIFY(writeForeignKeyPackage(package));
        else
            QVERIFY(writeBytes(package, "Dear colleague, here are my notes."));
        const QByteArray before = bytesOf(AppPaths::databaseFile());
        // A refused package opens no dialog at all.
        QVERIFY(!openMerge(package));
        QVERIFY2(shownMessage().startsWith(QStringLiteral("无法合并这个文件：\r\n")), qPrintable(shownMessage()));
        // The reason is the inspector's, not an empty line.
        QVERIFY(shownMessage().size() > QStringLiteral("无法合并这个文件：\r\n。").size());
        answerMessageOk();
        QVERIFY(frm()->isEnabled());
        QCOMPARE(bytesOf(AppPaths::databaseFile()), before);
    }

    void mergeFailureKeepsTheWindowAndTheLibrary()
    {
        QVERIFY(start(mineRows()));
        FrmMerge *dialog = openMerge(writePackage(theirsRows()));
        QVERIFY2(dialog, qPrintable(shownMessage()));
        const QByteArray before = bytesOf(AppPaths::databaseFile());
        {
            // An outside writer holds the library with a pending delete while the merge is tried,
            // so the merge's own write fails.
            ForeignWriter writer(AppPaths::databaseFile(), QStringLiteral("DELETE FROM A;"));
            if (!writer.isHolding())
                QSKIP("the sqlcipher command-line tool is not installed");
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMerge")), Qt::LeftButton);
            QVERIFY2(shownMessage().startsWith(QStringLiteral("合并失败：")), qPrintable(shownMessage()));
            QVERIFY(shownMessage().endsWith(QStringLiteral("资料库没有改动。")));
            answerMessageOk();
            // The writer is finished only after the failure message is answered, so the lock lasts
            // through the merge attempt.
            QVERIFY(writer.finish(false));
        }
        // The bytes match, so neither the failed merge nor the writer's pending delete remained in
        // the file.
        QCOMPARE(bytesOf(AppPaths::databaseFile()), before);
        // The window stays for another try.
        QCOMPARE(frm()->exchange()->mergeDialog(), dialog);
        QVERIFY(dialog->isEnabled());
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMerge")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("合并完成：")), qPrintable(shownMessage()));
        answerMessageOk();
    }

    // One window exports two entries from theirsRows, and a second window over mineRows merges the
    // file that was written.
    void partOfOneLibraryMergesIntoAnother()
    {
        // The colleague exports one unit and one comparison.
        QVERIFY(start(theirsRows()));
        menuItem(11);
        FrmPartialExport *part = frm()->exchange()->partialExportDialog();
        QVERIFY2(part, qPrintable(shownMessage()));
        QCOMPARE(part->objectName(), QStringLiteral("frmPartialExport"));
        auto *exportButton = child<QPushButton>(part, QStringLiteral("cmdExport"));
        // The export button is disabled until something is ticked.
        QVERIFY(!exportButton->isEnabled());
        QVERIFY(part->check(QStringLiteral("人教版 Unit 3")));
        QVERIFY(part->check(QStringLiteral("big, large")));
        // The chosen count updates after the tick, hence the polling compare.
        QTRY_COMPARE(child<QLabel>(part, QStringLiteral("lblChosen"))->text(), QStringLiteral("已选择 2 条。"));
        QVERIFY(exportButton->isEnabled());
        // The suggested file name is generated, so only its prefix and extension are checked.
        const QString name = child<QLineEdit>(part, QStringLiteral("txtFileName"))->text();
        QVERIFY2(name.startsWith(QStringLiteral("Lexmira-")) && name.endsWith(QStringLiteral(".VQD")),
                 qPrintable(name));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("导出成功！共 2 条")), qPrintable(shownMessage()));
        answerMessageOk();
        // The file lands in m_chosenFolder, which init set to the temporary folder.
        const QString package = m_outside.filePath(name);
        QVERIFY(QFileInfo::exists(package));
        // Closes the first window before the second fixture builds its own library.
        fx.reset();

        // I merge it: only the chosen entries are in it, both new to me.
        QVERIFY(start(mineRows()));
        FrmMerge *dialog = openMerge(package);
        QVERIFY2(dialog, qPrintable(shownMessage()));
        const QString summary = child<QLabel>(dialog, QStringLiteral("lblSummary"))->text();
        // The summary marks the file as a partial package, and both entries are new relative to
        // mineRows.
        QVERIFY2(summary.contains(QStringLiteral("部分数据包")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("新增 2 条，相同 0 条，不同 0 条")), qPrintable(summary));
        auto *tree = child<QTreeWidget>(dialog, QStringLiteral("treeMergeGroups"));
        QCOMPARE(counts(treeRow(tree, QStringLiteral("Unit 3"))), QStringLiteral("1/0/0"));
        QCOMPARE(counts(treeRow(tree, QStringLiteral("词语辨析"))), QStringLiteral("1/0/0"));
        // Sections outside the export may be absent or show all zeros; either form is accepted.
        QVERIFY(!treeRow(tree, QStringLiteral("词语解释")) ||
                counts(treeRow(tree, QStringLiteral("词语解释"))) == QStringLiteral("0/0/0"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMerge")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("合并完成：新增 2 条，替换 0 条，保留我的 0 条。")),
                 qPrintable(shownMessage()));
        answerMessageOk();
        QCOMPARE(storedRecordCount(), kMineTotal + 2);

        // Taken as a whole library it is refused, with the way to take it in.
        const QString whole = m_outside.filePath(QStringLiteral("WordOut.VQD"));
        QFile::remove(whole);
        QVERIFY(QFile::copy(package, whole));
        m_chosenFile = whole;
        const QByteArray before = bytesOf(AppPaths::databaseFile());
        menuItem(1);
        QVERIFY2(shownMessage().contains(QStringLiteral("合并")), qPrintable(shownMessage()));
        // The refusal points to merging and offers no way to go ahead, and the library bytes stay
        // unchanged.
        QVERIFY(!shownMessage().contains(QStringLiteral("是否继续")));
        answerMessageOk();
        QCOMPARE(bytesOf(AppPaths::databaseFile()), before);
    }

    // Exporting to a folder that does not exist fails, and the dialog stays open for a retry.
    void partialExportFailureKeepsTheWindow()
    {
        QVERIFY(start(theirsRows()));
        // A folder that went away between choosing it and writing.
        m_chosenFolder = m_outside.filePath(QStringLiteral("gone/away"));
        menuItem(11);
        FrmPartialExport *part = frm()->exchange()->partialExportDialog();
        QVERIFY2(part, qPrintable(shownMessage()));
        // Ticking the comparisons section selects both comparisons in theirsRows, which is the
        // count the later success message reports.
        QVERIFY(part->check(QStringLiteral("词语辨析")));
        QTRY_VERIFY(child<QPushButton>(part, QStringLiteral("cmdExport"))->isEnabled());
        QTest::mouseClick(child<QPushButton>(part, QStringLiteral("cmdExport")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("导出失败！\r\n")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(part->isVisible() && part->isEnabled());
        // The failed export did not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_chosenFolder));
        // Another folder, and it is written.
        m_chosenFolder = m_outside.path();
        // Pressing the folder button calls the chooser again, which now returns the temporary
        // folder.
        QTest::mouseClick(child<QPushButton>(part, QStringLiteral("cmdFolder")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(part, QStringLiteral("cmdExport")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("导出成功！共 2 条")), qPrintable(shownMessage()));
        answerMessageOk();
        QTRY_VERIFY(!frm()->exchange()->partialExportDialog());
    }

    // Checks the tri-state ticking in the tree and the rules for the file name.
    void partialExportTreeTicksAndNames()
    {
        QVERIFY(start(theirsRows()));
        menuItem(11);
        FrmPartialExport *part = frm()->exchange()->partialExportDialog();
        QVERIFY2(part, qPrintable(shownMessage()));
        auto *tree = child<QTreeWidget>(part, QStringLiteral("treePartItems"));
        auto *exportButton = child<QPushButton>(part, QStringLiteral("cmdExport"));
        // A section's tick ticks all it holds; its count is theirs together.
        QTreeWidgetItem *comparisons = treeRow(tree, QStringLiteral("词语辨析"));
        QVERIFY(comparisons);
        // Column 1 of a section holds the number of entries it contains.
        QCOMPARE(comparisons->text(1), QStringLiteral("2"));
        comparisons->setCheckState(0, Qt::Checked);
        for (int k = 0; k < comparisons->childCount(); ++k)
            QCOMPARE(comparisons->child(k)->checkState(0), Qt::Checked);
        // The selection is rebuilt after the tick signals, so the test polls until it reflects
        // both children.
        QTRY_COMPARE(part->selection().comparisons.size(), 2);
        QCOMPARE(part->chosenCount(), 2);
        // One child off: the section is partly chosen.
        comparisons->child(0)->setCheckState(0, Qt::Unchecked);
        // One child unticked and one still ticked turns the parent partly ticked, which leaves one
        // entry chosen.
        QCOMPARE(comparisons->checkState(0), Qt::PartiallyChecked);
        QTRY_COMPARE(part->chosenCount(), 1);
        // The teacher's own name stays; an unusable one is refused before anything is written.
        auto *name = child<QLineEdit>(part, QStringLiteral("txtFileName"));
        name->clear();
        // A name containing a slash is refused with a message, and the dialog stays open.
        QTest::keyClicks(name, QStringLiteral("my/part"));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QVERIFY2(shownMessage().contains(QStringLiteral("文件名中不能有")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(part->isVisible());
        name->clear();
        QTest::keyClicks(name, QStringLiteral("compare"));
        treeRow(tree, QStringLiteral("词语解释"))->setCheckState(0, Qt::Checked);
        QTRY_VERIFY(part->chosenCount() > 1);
        // Ticking another section does not overwrite a name the user typed, and the destination is
        // the chosen folder plus the name plus ".VQD".
        QCOMPARE(name->text(), QStringLiteral("compare"));
        QCOMPARE(part->destination(), m_outside.filePath(QStringLiteral("compare.VQD")));
        // Nothing chosen: nothing to export.
        for (int k = 0; k < tree->topLevelItemCount(); ++k)
            tree->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
        QTRY_VERIFY(!exportButton->isEnabled());
        QCOMPARE(child<QLabel>(part, QStringLiteral("lblChosen"))->text(), QStringLiteral("尚未选择任何内容。"));
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMergeWindow)
#include "tst_mergewindow.moc"
