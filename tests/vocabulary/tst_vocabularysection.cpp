/*
 * Exercises the Vocabulary section through the real main window and a real encrypted library,
 * driving its widgets by object name the way a user would and checking the grid, the labels and
 * the records on disk. Each test first calls open() with seeded rows, which builds a
 * MainWindowFixture and looks up the section and its grid, then enterSection(), because the grade
 * is only read on entry. Tests then click units, rows and toolbar labels and compare the grid with
 * storedRecords(), which reads the file on a second connection. execBehind() changes the file on
 * that second connection without telling the window. cleanup() drops the window after every test
 * and data row, so no state carries over.
 */
#include "child.h"
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/flexgridmodel.h"
#include "core/frmmsg.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/searchservice.h"
#include "data/vocabularystore.h"
#include "output/frmoutput.h"
#include "shell/frmmain.h"
#include "vocabulary/phoneticpalette.h"
#include "vocabulary/vocabularysection.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Grade table names. They appear as TestRow table names, as storedRecords() arguments and inside
// SQL text, so they must match the table names in the seeded library exactly.
const QString kSeniorI = QStringLiteral("SeniorI");
const QString kSeniorII = QStringLiteral("SeniorII");
const QString kSeniorIII = QStringLiteral("SeniorIII");
// Default edition of seeded rows. headerOnlyGrid shows it is also what the editor offers for a new
// entry when there is no current row to copy from.
const QString kEdition = QStringLiteral("人教版（必修）");

// A grade table record in field order: edition, unit, signal, word, level, sound, meaning.
TestRow vocab(const QString &table, const QString &unit, const QString &word, const QString &meaning,
              const QVariant &signal = QStringLiteral(""), const QVariant &level = QStringLiteral("0"),
              const QVariant &sound = QStringLiteral(""), const QVariant &edition = kEdition)
{
    // The seven values follow the table's column order. Defaults give an empty mark and sound and
    // level "0" as empty strings, not NULLs; tests that need a NULL column build the TestRow by
    // hand with QVariant().
    return {table, {edition, unit, signal, word, level, sound, meaning}};
}

// Every record of a grade, as "rowid|edition|unit|signal|word|level|sound|meaning", read on
// a connection of its own.
QStringList storedRecords(const QString &table)
{
    // A second connection of its own, so the result is what any other reader of the file sees
    // after the window's writes, independent of the window's own connection.
    Database db;
    // On failure the list holds a single sentinel entry, so size and content comparisons fail
    // loudly rather than passing on an empty list.
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("cannot open")};
    // The table name is spliced in with arg(); callers only pass the grade constants. ORDER BY
    // rowid makes record positions stable, so tests can index into the list.
    Statement query(db, QStringLiteral("SELECT rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, "
                                       "Vo_Meaning FROM %1 ORDER BY rowid")
                            .arg(table));
    QStringList records;
    while (query.step()) {
        QStringList fields;
        // Eight columns: rowid plus the seven fields. NULL is written as "<null>" so an absent
        // value is told apart from an empty string; an empty mark and sound give "3|人教版（必修）|Unit
        // 1||word|0||n. 义".
        for (int i = 0; i < 8; ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        records << fields.join(QLatin1Char('|'));
    }
    return records;
}

// Changes the file on a separate connection so the window is not notified: tests use it to add
// records, drop tables and create refusing triggers. The && short-circuits, so nothing runs when
// the open fails, and the false result reaches the caller's QVERIFY.
bool execBehind(const QString &sql, const QVariantList &values = {})
{
    Database db;
    return db.open(AppPaths::databaseFile(), testDatabaseKey()) && db.exec(sql, values);
}

// Starts at row 1 to skip header row 0, so a header-only grid gives an empty list and index i is
// grid row i + 1.
QStringList column(FlexGrid *g, int col)
{
    QStringList texts;
    for (int r = 1; r < g->Rows(); ++r)
        texts << g->TextMatrix(r, col);
    return texts;
}

// The list widget's captions in display order, including the 全部显示 entry at the top.
QStringList items(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Pulls the caption colour out of a label's style sheet so it can be compared with QColor::name().
QString captionColour(QLabel *label)
{
    const QString style = label->styleSheet();
    // "color: " is seven characters, so from lands on the value; mid(from, 7) then takes a
    // "#rrggbb" name, e.g. "color: #010203;" gives "#010203". If the key is absent, indexOf gives
    // -1 and from becomes 6.
    const qsizetype from = style.indexOf(QStringLiteral("color: ")) + 7;
    return style.mid(from, 7);
}

} // namespace

// The Vocabulary section through the real main window on a real encrypted library.
class TestVocabularySection final : public QObject
{
    Q_OBJECT

private:
    // Owns the fixture and with it the main window; the three raw pointers below point into that
    // window and are cleared in close() together with it.
    std::unique_ptr<MainWindowFixture> m_window;
    FrmMain *frm = nullptr;
    VocabularySection *s = nullptr;
    FlexGrid *grid = nullptr;

    // Rebuilds the window on the given records, closing any earlier one first. It does not enter
    // the section, so the grid still holds only its header row until enterSection() is called.
    bool open(const QList<TestRow> &rows)
    {
        // Destroys the previous window before the new fixture is built, so the two never exist
        // together.
        close();
        m_window = MainWindowFixture::withRecords(rows);
        // A failed load prints the fixture's error and returns false, so the caller's
        // QVERIFY(open(...)) fails with that reason.
        if (!m_window->loaded()) {
            qWarning("%s", qPrintable(m_window->error()));
            return false;
        }
        frm = m_window->frm();
        s = frm->section<VocabularySection>();
        // The grid is found by object name anywhere under the main window; a missing section or
        // grid makes open() return false.
        grid = frm->findChild<FlexGrid *>(QStringLiteral("MSFlexGrid2"));
        return s && grid;
    }
    // Resets the fixture first and then the borrowed pointers, so no later call can reach widgets
    // of a destroyed window.
    void close()
    {
        m_window.reset();
        frm = nullptr;
        s = nullptr;
        grid = nullptr;
    }
    // The first entry reads the current grade; later entries show the grid as it was left (see
    // reentryShowsTheGridAsLeft), and the refresh button forces a new query.
    void enterSection() { frm->sectionClick(SectionId::Vocabulary); }

    // Searches from the main window, for controls that live outside the section, such as the
    // toolbar, the record count label, the search box and the edit heading.
    template <class T> T *control(const QString &name) const { return frm->findChild<T *>(name); }
    // Toolbar labels are named "imgToolBar(n)". In these tests 0 opens the editor for adding, 1
    // for editing, 2 asks to delete, 5 pastes into the focused box and 8 exports.
    ClickLabel *tool(int index) const { return control<ClickLabel>(QStringLiteral("imgToolBar(%1)").arg(index)); }
    // The main window's record count label, which tests compare with the number of listed rows.
    QString recordLabel() const { return control<QLabel>(QStringLiteral("lblRecordNum"))->text(); }

    // Clicks a unit caption in the unit list like a user, so the list's own click handling runs.
    void clickUnit(const QString &caption)
    {
        QListWidget *list = child<QListWidget>(s, QStringLiteral("lstUnit"));
        const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
        // Exactly one item must match the caption exactly; the caption is printed on failure.
        // Captions are compared case-sensitively, so "unit 2" and "Unit 2" are different items.
        QVERIFY2(found.size() == 1, qPrintable(caption));
        // Scrolls first so the item's visual rect lies inside the viewport; with many units an
        // off-screen item would give a rect the click cannot reach.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // Makes a data row current by a real mouse click on its word cell.
    void clickRow(int row)
    {
        // Brings the row to the top so its cell is on screen. Grid row r is model row r - 1
        // because header row 0 is not part of the model.
        grid->setTopRow(row);
        // The model leaves out the number column.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, ColWord - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // Confirms the click landed on the intended row before a test acts on it.
        QCOMPARE(grid->Row(), row);
    }
    // Finds a data row by its meaning text, which is unique in the libraries that use it; -1 means
    // no row shows that meaning.
    int rowOf(const QString &meaning) const
    {
        for (int r = 1; r < grid->Rows(); ++r) {
            if (grid->TextMatrix(r, ColMeaning) == meaning)
                return r;
        }
        return -1;
    }
    // Sets the editor's five text boxes and two check boxes directly, without keystrokes. level
    // and marked are the check box states, not stored strings.
    void fillEditor(const QString &edition, const QString &unit, const QString &word, const QString &sound,
                    const QString &meaning, bool level, bool marked)
    {
        // The stored-form tests show the save step trims these texts, frames the sound and turns
        // the check boxes into the level and mark values.
        child<QLineEdit>(s, QStringLiteral("txtEdition"))->setText(edition);
        child<QLineEdit>(s, QStringLiteral("txtUnit"))->setText(unit);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(word);
        child<QLineEdit>(s, QStringLiteral("txtSound"))->setText(sound);
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->setText(meaning);
        child<QCheckBox>(s, QStringLiteral("chkLevel"))->setChecked(level);
        child<QCheckBox>(s, QStringLiteral("chkSignal"))->setChecked(marked);
    }
    // Clicks the editor's save caption; tests also save through the picture label, the toolbar
    // Save command and Enter in the meaning box.
    void save() { QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblSoundSave")), Qt::LeftButton); }
    // Every listed entry is its record as stored, in grid order, with its grade table.
    void shownRowsAreStored(const QString &when)
    {
        // One entry per data row: the grid has Rows() - 1 of them because row 0 is the header.
        const std::vector<VocabularyRow> rows = s->shownRows();
        QVERIFY2(int(rows.size()) == grid->Rows() - 1, qPrintable(when));
        // Reads through the window's own database connection, unlike storedRecords().
        VocabularyStore store(frm->db());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const VocabularyRow &row = rows[i];
            // Entry i belongs to grid row i + 1, and that row's RowData must carry the same rowid.
            QVERIFY2(row.rowid == grid->RowData(int(i) + 1), qPrintable(when));
            VocabularyRow stored;
            // Looked up by both table and rowid, so a search view that mixes grades is checked
            // against the right grade for each row.
            QVERIFY2(store.entry(row.table, row.rowid, &stored), qPrintable(when));
            for (int f = 0; f < VocabularyEntry::kFieldCount; ++f) {
                // Each field must equal the stored one and must not be a null QString, so NULL
                // columns in the file reach the shown rows as text, not as null strings.
                QVERIFY2(row.field(f) == stored.field(f) && !row.field(f).isNull(),
                         qPrintable(QStringLiteral("%1: row %2 field %3 \"%4\", stored \"%5\"")
                                        .arg(when)
                                        .arg(i + 1)
                                        .arg(f)
                                        .arg(row.field(f), stored.field(f))));
            }
        }
    }

private Q_SLOTS:
    // Registers the phonetic font for the whole run, so QFontInfo in gradeGrid can resolve the
    // family rather than fall back to another font.
    void initTestCase()
    {
        // QFINDTESTDATA gives an empty string when the file is not found, hence the explicit
        // check; addApplicationFont returns -1 when the file cannot be loaded.
        const QString font = QFINDTESTDATA("../../assets/Phonetra.ttf");
        QVERIFY2(!font.isEmpty(), "Phonetra.ttf not found");
        QVERIFY(QFontDatabase::addApplicationFont(font) != -1);
    }

    // Runs after every test function and every data row, so each starts with no window and fresh
    // seeded records.
    void cleanup() { close(); }

    // ---- Listing ----

    void wordCellAndRowHeight_data()
    {
        // Stored level and mark, the meaning text, the expected word cell in the grade view and in
        // the unit view, and the expected height of row 1.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("gradeCell");
        QTest::addColumn<QString>("unitCell");
        QTest::addColumn<int>("height");

        // Fifteen characters, counting "n. ", still give a 400-high row; the sixteenth character
        // in sixteen gives 600.
        const QString fifteen = QStringLiteral("n. 一二三四五六七八九十壹贰"); // 15 characters
        const QString sixteen = fifteen + QStringLiteral("叁");
        // Level "1" indents the word by three spaces in the grade view and two in the unit view.
        // The "△" mark is followed by a space; any other mark such as "*" is joined to the word.
        QTest::newRow("second level, marked") << "1"
                                              << "△" << fifteen << "   △ word"
                                              << "  △ word" << 400;
        QTest::newRow("second level, other mark") << "1"
                                                  << "*" << sixteen << "   *word"
                                                  << "  *word" << 600;
        QTest::newRow("second level, no mark") << "1"
                                               << "" << fifteen << "   word"
                                               << "  word" << 400;
        // Level "0" gets no indent; the mark rules stay the same.
        QTest::newRow("first level, marked") << "0"
                                             << "△" << sixteen << "△ word"
                                             << "△ word" << 600;
        QTest::newRow("first level, other mark") << "0"
                                                 << "*" << fifteen << "*word"
                                                 << "*word" << 400;
        QTest::newRow("first level, no mark") << "0"
                                              << "" << fifteen << "word"
                                              << "word" << 400;
        // An empty level is indented like "1": only "0" leaves the word flush.
        QTest::newRow("an empty level indents") << ""
                                                << "" << fifteen << "   word"
                                                << "  word" << 400;
    }

    // Checks how the word cell is built from level, mark and word in both views, that row height
    // follows meaning length, and that the editor gets the bare word back.
    void wordCellAndRowHeight()
    {
        QFETCH(QString, level);
        QFETCH(QString, signal);
        QFETCH(QString, meaning);
        QFETCH(QString, gradeCell);
        QFETCH(QString, unitCell);
        QFETCH(int, height);
        // A single record in the first grade, so grid row 1 is always the record under test.
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("word"), meaning, signal, level)}));
        enterSection();
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, ColWord), gradeCell);
        QCOMPARE(grid->RowHeight(1), height);
        // The level column holds the stored level text unchanged, including an empty one.
        QCOMPARE(grid->TextMatrix(1, ColLevel), level);

        // The unit view uses a one-space-shorter indent but keeps the same row height rule.
        clickUnit(QStringLiteral("Unit 1"));
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, ColWord), unitCell);
        QCOMPARE(grid->RowHeight(1), height);
        // The word back from the cell, as the editor shows it.
        clickRow(1);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("word"));
        // Only "△" checks the mark box; "*" leaves it unchecked. The level box is checked for
        // anything other than "0", including the empty level.
        QCOMPARE(child<QCheckBox>(s, QStringLiteral("chkSignal"))->isChecked(), signal == QStringLiteral("△"));
        QCOMPARE(child<QCheckBox>(s, QStringLiteral("chkLevel"))->isChecked(), level != QStringLiteral("0"));
    }

    // Checks the grade view's layout: columns, headers, widths, pictures, fonts, row data and the
    // unit list, plus the switches that show edition and unit.
    void gradeGrid()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"),
                  QStringLiteral(""), QStringLiteral("0"), QStringLiteral("/ 5s\\:veI/")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("debate"), QStringLiteral("n. 辩论")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("visa"), QStringLiteral("n. 签证")),
        }));
        // The transcription box draws the phonetic font before the section was ever shown.
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->font().family(), QStringLiteral("Tessaly Phonetic"));
        // QFontInfo reports the family actually resolved, so this passes only if the font
        // registered in initTestCase is really in use, not just requested.
        QCOMPARE(QFontInfo(child<QLineEdit>(s, QStringLiteral("txtSound"))->font()).family(),
                 QStringLiteral("Tessaly Phonetic"));
        // The transcription box's point size is checked exactly, as a floating-point size.
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->font().pointSizeF(), 14.25);
        QCOMPARE(grid->Rows(), 1); // nothing is read before the section is entered

        enterSection();
        QCOMPARE(control<QWidget>(QStringLiteral("picVocabulary"))->isVisible(), true);
        // Number cells count 1, 2, 3 in record order; level-0 unmarked words show bare.
        QCOMPARE(column(grid, ColNumber), QStringList({"1", "2", "3"}));
        QCOMPARE(column(grid, ColWord), QStringList({"survey", "debate", "visa"}));
        QCOMPARE(column(grid, ColSound), QStringList({"/ 5s\\:veI/", "", ""}));
        QStringList headers;
        // Reads header row 0 across every grid column from the number column to the last.
        for (int c = ColNumber; c < VocabularyColumnCount; ++c)
            headers << grid->TextMatrix(0, c);
        QCOMPARE(headers, QStringList({"序号", "Level", "版本", "单元", "单词", "读音", "意思"}));
        QList<int> widths;
        for (int c = ColNumber; c < VocabularyColumnCount; ++c)
            widths << grid->ColWidth(c);
        // Level, edition and unit are hidden by zero widths until the switches below are set and a
        // full load runs.
        QCOMPARE(widths, QList<int>({600, 0, 0, 0, 3600, 2000, 5000}));
        QCOMPARE(grid->RowHeight(0), 320);
        QVERIFY(grid->isColumnHidden(0)); // model column 0 is grid column 1: Level

        // Pictures and fonts: the number column and the header from the skin, the phonetic
        // font in the transcription cells only.
        const SkinLook &look = frm->look();
        // Row 0 is the header; the number column header takes a different bar picture from the
        // other headers.
        grid->setRow(0);
        grid->setCol(ColNumber);
        // Equal cacheKey values mean the cell holds the skin's own pixmap, not merely one with the
        // same pixels.
        QCOMPARE(grid->CellPicture().cacheKey(), look.shuBar.cacheKey());
        for (int c = ColLevel; c < VocabularyColumnCount; ++c) {
            grid->setCol(c);
            QCOMPARE(grid->CellPicture().cacheKey(), look.hengBar.cacheKey());
        }
        // In the header the sound cell keeps the grid's font; only data rows use the phonetic
        // font.
        grid->setCol(ColSound);
        QCOMPARE(grid->CellFontName(), grid->font().family());
        for (int r = 1; r <= 3; ++r) {
            grid->setRow(r);
            grid->setCol(ColSound);
            QCOMPARE(grid->CellFontName(), QStringLiteral("Tessaly Phonetic"));
            grid->setCol(ColNumber);
            QCOMPARE(grid->CellPicture().cacheKey(), look.shuBar.cacheKey());
            QCOMPARE(grid->CellAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
            // Seeded rows get rowids 1 to 3 in insertion order, so each row's RowData equals its
            // row number here.
            QCOMPARE(grid->RowData(r), qint64(r));
        }

        // Counts, and the current row after a load: the last data row.
        enterSection();
        // Entering again does not reload, yet counts still read 3, and after a load the last data
        // row is current.
        QCOMPARE(s->recordCount(), 3);
        QCOMPARE(recordLabel(), QStringLiteral("3"));
        QCOMPARE(grid->Row(), 3);
        // Unit captions follow first appearance in the grade, after the fixed 全部显示 entry.
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))),
                 QStringList({"全部显示", "Unit 1", "Unit 2"}));

        // The switches take effect at the next full load.
        child<QCheckBox>(s, QStringLiteral("chkEdition"))->setChecked(true);
        // Setting the switches alone changes no width; the refresh click that follows runs the
        // full load that applies them.
        child<QCheckBox>(s, QStringLiteral("chkUnit"))->setChecked(true);
        QCOMPARE(grid->ColWidth(ColEdition), 0);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblFresh")), Qt::LeftButton);
        // With the switches on, the edition column opens to 2000 and the unit column to 1000.
        QCOMPARE(grid->ColWidth(ColEdition), 2000);
        QCOMPARE(grid->ColWidth(ColUnit), 1000);
        QCOMPARE(column(grid, ColUnit), QStringList({"Unit 1", "Unit 1", "Unit 2"}));
    }

    // Checks the refresh button's pressed face and caption colour, then that a new skin reaches
    // the section's buttons.
    void refreshButtonLooksPressed()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        const SkinLook &look = frm->look();
        QCOMPARE(child<QLabel>(s, QStringLiteral("picFresh"))->pixmap().cacheKey(), look.button3Normal.cacheKey());
        // Pressing swaps in the pressed face and caption colour; releasing restores both.
        QTest::mousePress(child<QLabel>(s, QStringLiteral("lblFresh")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picFresh"))->pixmap().cacheKey(), look.button3Down.cacheKey());
        QCOMPARE(captionColour(child<QLabel>(s, QStringLiteral("lblFresh"))), look.buttonDown.name());
        QTest::mouseRelease(child<QLabel>(s, QStringLiteral("lblFresh")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picFresh"))->pixmap().cacheKey(), look.button3Normal.cacheKey());
        QCOMPARE(captionColour(child<QLabel>(s, QStringLiteral("lblFresh"))), look.buttonFore.name());

        // A skin's faces, colours and grid bars.
        SkinLook skin = look;
        // Each pixmap is replaced by a freshly filled one so its cacheKey differs from the current
        // skin's. A null pixmap has no size to copy, so it gets 40 by 20.
        for (QPixmap *pm : {&skin.button3Normal, &skin.button3Down, &skin.shuBar, &skin.hengBar}) {
            QPixmap fresh(pm->isNull() ? QSize(40, 20) : pm->size());
            fresh.fill(Qt::darkCyan);
            *pm = fresh;
        }
        skin.buttonFore = QColor(1, 2, 3);
        skin.buttonDisabled = QColor(4, 5, 6);
        // applySkin is called directly; picSoundSave shows the same button face as the refresh
        // button, and captions take buttonFore.
        s->applySkin(skin);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picSoundSave"))->pixmap().cacheKey(), skin.button3Normal.cacheKey());
        QCOMPARE(captionColour(child<QLabel>(s, QStringLiteral("lblFresh"))), QStringLiteral("#010203"));
    }

    void unitListOrderAndTrimming()
    {
        // Units with leading or trailing spaces, one differing only in case, and one NULL unit.
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("  Unit 2"), QStringLiteral("a"), QStringLiteral("一")),
            vocab(kSeniorI, QStringLiteral("Unit 1 "), QStringLiteral("b"), QStringLiteral("二")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("c"), QStringLiteral("三")),
            vocab(kSeniorI, QStringLiteral("unit 2"), QStringLiteral("d"), QStringLiteral("四")),
            {kSeniorI,
             {kEdition, QVariant(), QStringLiteral(""), QStringLiteral("e"), QStringLiteral("0"), QStringLiteral(""),
              QStringLiteral("五")}},
            vocab(kSeniorI, QStringLiteral(" Unit 1"), QStringLiteral("f"), QStringLiteral("六")),
        }));
        // Captions are trimmed and listed in first-appearance order: "  Unit 2" and "Unit 2" give
        // one item, "unit 2" another, and the NULL unit comes last under its own caption.
        enterSection();
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))),
                 QStringList({"全部显示", "Unit 2", "Unit 1", "unit 2", "（无单元）"}));
        // A unit is every entry whose label reads so once its outer spaces are gone.
        clickUnit(QStringLiteral("Unit 2"));
        // "Unit 2" collects "  Unit 2" and "Unit 2" but not "unit 2", so the match is trimmed and
        // case-sensitive.
        QCOMPARE(column(grid, ColWord), QStringList({"a", "c"}));
        clickUnit(QStringLiteral("Unit 1"));
        QCOMPARE(column(grid, ColWord), QStringList({"b", "f"}));
        // The caption for entries with no unit lists only the record with the NULL unit.
        clickUnit(QStringLiteral("（无单元）"));
        QCOMPARE(column(grid, ColWord), QStringList({"e"}));
        QCOMPARE(recordLabel(), QStringLiteral("1"));
    }

    // Checks what a unit click resets and what the 全部显示 entry shows.
    void unitClick()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"),
                  QStringLiteral("△"), QStringLiteral("1")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("visa"), QStringLiteral("n. 签证")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("debate"), QStringLiteral("n. 辩论")),
        }));
        enterSection();
        // Switches on and a refresh, so the edition column is visible before the unit click.
        child<QCheckBox>(s, QStringLiteral("chkEdition"))->setChecked(true);
        child<QCheckBox>(s, QStringLiteral("chkUnit"))->setChecked(true);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblFresh")), Qt::LeftButton);
        QCOMPARE(grid->ColWidth(ColEdition), 2000);

        // The unit click clears both switches and zeroes the widths from the level column to the
        // unit column. The level-1 marked word takes the unit view's two-space indent.
        clickUnit(QStringLiteral("Unit 1"));
        QCOMPARE(column(grid, ColWord), QStringList({"  △ survey", "debate"}));
        QCOMPARE(column(grid, ColNumber), QStringList({"1", "2"}));
        QVERIFY(!child<QCheckBox>(s, QStringLiteral("chkEdition"))->isChecked() &&
                !child<QCheckBox>(s, QStringLiteral("chkUnit"))->isChecked());
        for (int c = ColLevel; c <= ColUnit; ++c)
            QCOMPARE(grid->ColWidth(c), 0);
        QCOMPARE(s->recordCount(), 2);
        QCOMPARE(recordLabel(), QStringLiteral("2"));
        // The section records that it is showing a unit and that a load has happened.
        QCOMPARE(s->view(), VocabularySection::View::Unit);
        QVERIFY(s->isLoaded());

        // 全部显示 lists the grade with the unit list's rules and leaves the list alone.
        const QStringList units = items(child<QListWidget>(s, QStringLiteral("lstUnit")));
        clickUnit(QStringLiteral("全部显示"));
        // The whole grade, formatted like a unit view: two-space indent, switches not applied
        // (edition width 0), and the unit list left as it was.
        QCOMPARE(column(grid, ColWord), QStringList({"  △ survey", "visa", "debate"}));
        QCOMPARE(grid->ColWidth(ColEdition), 0);
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))), units);
        QCOMPARE(recordLabel(), QStringLiteral("3"));
    }

    // Switches grades from a search view, then to a grade with no records.
    void gradeChangeAndEmptyGrade()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
            vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("b"), QStringLiteral("二")),
            vocab(kSeniorII, QStringLiteral("Unit 4"), QStringLiteral("c"), QStringLiteral("三")),
        }));
        enterSection();
        // A search view first: the empty load below must rewrite the header.
        std::vector<VocabularyMatch> matches;
        // Searches through SearchService directly, bypassing the search box, and shows the
        // matches; the level header becomes 册数 in that view.
        QVERIFY(SearchService(frm->db()).vocabularySearch(QStringLiteral("a"), &matches));
        s->showSearchRows(matches);
        QCOMPARE(grid->TextMatrix(0, ColLevel), QStringLiteral("册数"));

        // Setting the index does not run the grade load here; the test calls the click handler
        // itself. Index 1 selects the second grade.
        child<QComboBox>(s, QStringLiteral("cmbSenior"))->setCurrentIndex(1);
        s->cmbSenior_Click();
        QCOMPARE(column(grid, ColWord), QStringList({"b", "c"}));
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))),
                 QStringList({"全部显示", "Unit 3", "Unit 4"}));
        // A grade load writes the header back to "Level".
        QCOMPARE(grid->TextMatrix(0, ColLevel), QStringLiteral("Level"));

        // From a unit view to the empty third grade: only the header row, only 全部显示 in the list,
        // counts 0, and the view back to Grade with the word column at its usual width.
        clickUnit(QStringLiteral("Unit 4"));
        child<QComboBox>(s, QStringLiteral("cmbSenior"))->setCurrentIndex(2);
        s->cmbSenior_Click();
        QCOMPARE(grid->Rows(), 1);
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))), QStringList({"全部显示"}));
        QCOMPARE(recordLabel(), QStringLiteral("0"));
        QCOMPARE(s->recordCount(), 0);
        QCOMPARE(s->view(), VocabularySection::View::Grade);
        QCOMPARE(grid->TextMatrix(0, ColLevel), QStringLiteral("Level"));
        QCOMPARE(grid->ColWidth(ColWord), 3600);

        // Leaving and coming back shows the empty grade's count, not an older one.
        frm->sectionClick(SectionId::Phrases);
        // The label shows the empty grade's count of 0 on re-entry.
        enterSection();
        QCOMPARE(recordLabel(), QStringLiteral("0"));
    }

    // Checks that re-entry shows the cached grid, view and count, and that only refresh picks up
    // changes made behind the window.
    void reentryShowsTheGridAsLeft()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("b"), QStringLiteral("二")),
            vocab(kSeniorII, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("甲")),
        }));
        enterSection();
        // A unit view first; the record inserted next belongs to that unit.
        clickUnit(QStringLiteral("Unit 2"));
        // Written behind the window's back: a query would list it.
        QVERIFY(execBehind(
            QStringLiteral("INSERT INTO SeniorI (Vo_Unit, Vo_Word, Vo_Level) VALUES ('Unit 2', 'zz', '0')")));
        // This library has no word records, so the Words section raises its empty-list message,
        // which must be answered before the test goes on.
        frm->sectionClick(SectionId::Words);
        QCOMPARE(shownMessage(), QStringLiteral("无记录！")); // the empty word list
        answerMessageOk();
        // The vocabulary pane is hidden while another section is shown.
        QVERIFY(!child<QWidget>(s, QStringLiteral("picVocabulary"))->isVisible());
        enterSection();
        // Still only "b": re-entry does not query again, so the record written behind is not
        // listed, and the view stays Unit.
        QCOMPARE(column(grid, ColWord), QStringList({"b"}));
        QCOMPARE(recordLabel(), QStringLiteral("1"));
        QCOMPARE(s->view(), VocabularySection::View::Unit);

        std::vector<VocabularyMatch> matches;
        // An upper-case "A" finds "a" in both grades; each grade's matches are numbered from 1, so
        // both rows read "1".
        QVERIFY(SearchService(frm->db()).vocabularySearch(QStringLiteral("A"), &matches));
        s->showSearchRows(matches);
        frm->sectionClick(SectionId::Differences);
        enterSection();
        // Leaving for another section and coming back keeps the search view, its rows and its
        // count.
        QCOMPARE(s->view(), VocabularySection::View::Search);
        QCOMPARE(column(grid, ColLevel), QStringList({"高一", "高二"}));
        QCOMPARE(column(grid, ColNumber), QStringList({"1", "1"}));
        QCOMPARE(recordLabel(), QStringLiteral("2"));

        // Refresh queries again.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("picFresh")), Qt::LeftButton);
        // Refresh reads the current grade again, now including the record written behind.
        QCOMPARE(column(grid, ColWord), QStringList({"a", "b", "zz"}));
    }

    // A grade of more than 32 767 entries lists and counts in full.
    void largeGradeCounts()
    {
        // 32 800 rows, unit number i / 1000 + 1, so Unit 1 to Unit 33; with 全部显示 the unit list
        // holds 34 items.
        QList<TestRow> rows;
        const int count = 32800;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append(vocab(kSeniorI, QStringLiteral("Unit %1").arg(i / 1000 + 1), QStringLiteral("w%1").arg(i),
                              QStringLiteral("义")));
        QVERIFY(open(rows));
        enterSection();
        // 32 800 is above 32 767, the largest 16-bit signed value, so the count, the label, the
        // grid row count and the last row number all pass that bound.
        QCOMPARE(s->recordCount(), count);
        QCOMPARE(recordLabel(), QString::number(count));
        QCOMPARE(grid->Rows(), count + 1);
        QCOMPARE(grid->TextMatrix(count, ColNumber), QString::number(count));
        // Words are named from w0, so the last row shows w32799 and is numbered 32800.
        QCOMPARE(grid->TextMatrix(count, ColWord), QStringLiteral("w%1").arg(count - 1));
        QCOMPARE(child<QListWidget>(s, QStringLiteral("lstUnit"))->count(), 34);
        // The main window's running total matches the grade size here because the library holds no
        // other records.
        QCOMPARE(frm->liveTotal(), count);
    }

    // A load asked for while the grid is being filled is refused, never nested: the grid
    // and the records it carries stay in step.
    void loadDuringFillIsRefused()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("b"), QStringLiteral("二")),
        }));
        enterSection();
        int nested = 0;
        bool refused = false;
        // The hook runs inside the grid fill, each time the model resets. It tries a second load,
        // which must return false, and a click on list row 2, which is "Unit 2". It stays
        // connected until the disconnect below.
        const QMetaObject::Connection hook = connect(grid->gridModel(), &QAbstractItemModel::modelReset, this, [&] {
            ++nested;
            s->invalidate();
            refused = !s->VocabularyLoad();
            child<QListWidget>(s, QStringLiteral("lstUnit"))->setCurrentRow(2);
            s->lstUnit_Click();
        });
        // invalidate forces the outer call to run a real load rather than reuse the loaded grade.
        s->invalidate();
        QVERIFY(s->VocabularyLoad());
        disconnect(hook);
        // nested > 0 proves the hook ran during the fill; refused proves the nested load was
        // turned down.
        QVERIFY(nested > 0);
        QVERIFY(refused);
        // Whatever the nested unit click did, the finished grid shows the whole grade, and each
        // row's RowData matches its shown row's rowid.
        QCOMPARE(int(s->shownRows().size()), grid->Rows() - 1);
        QCOMPARE(column(grid, ColWord), QStringList({"a", "b"}));
        for (int r = 1; r < grid->Rows(); ++r)
            QCOMPARE(grid->RowData(r), s->shownRows()[std::size_t(r - 1)].rowid);
    }

    void unreadableGradeIsReported()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
                      vocab(kSeniorII, QStringLiteral("Unit 1"), QStringLiteral("b"), QStringLiteral("二"))}));
        enterSection();
        // Dropping the second grade behind the window makes its load fail.
        QVERIFY(execBehind(QStringLiteral("DROP TABLE SeniorII")));
        child<QComboBox>(s, QStringLiteral("cmbSenior"))->setCurrentIndex(1);
        s->cmbSenior_Click();
        // The error message starts with the fixed text; the rest is printed on failure.
        QVERIFY2(shownMessage().startsWith(QStringLiteral("无法读取词汇表")), qPrintable(shownMessage()));
        answerMessageOk();
        // Answering the message enables the window again.
        QVERIFY(frm->isEnabled());
        // Not taken for an empty grade that was loaded: the next entry tries again.
        QCOMPARE(grid->Rows(), 1);
        // The failed load is not recorded as loaded, so the next entry queries again instead of
        // showing an empty grade.
        QVERIFY(!s->isLoaded());
    }

    // ---- Editing ----

    void editorStoredForms_data()
    {
        // Editor inputs, then the expected stored record without its rowid and the expected word
        // cell in the unit view.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<bool>("level");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("stored"); // edition|unit|signal|word|level|sound|meaning
        QTest::addColumn<QString>("cell");

        // A typed sound is stored framed as "/ " plus the text plus "/"; marked gives "△" and the
        // level box gives "1". The unit view cell reads two spaces, the mark, a space, then the
        // word.
        QTest::newRow("marked second-level word")
            << "人教版（必修）"
            << "Unit 1"
            << "outbreak"
            << "5autbreIk"
            << "n. 爆发" << true << true << "人教版（必修）|Unit 1|△|outbreak|1|/ 5autbreIk/|n. 爆发"
            << "  △ outbreak";
        // Every text is trimmed, the sound before it is framed, so "  5si:nEri  " becomes "/
        // 5si:nEri/"; unchecked boxes store an empty mark and "0".
        QTest::newRow("spaces trimmed everywhere")
            << "  北师大版 "
            << " Unit 1  "
            << "  scenery "
            << "  5si:nEri  "
            << " n. 风景 " << false << false << "北师大版|Unit 1||scenery|0|/ 5si:nEri/|n. 风景"
            << "scenery";
        // A sound of only spaces is stored as an empty string, not as a framed "/ /". A marked
        // level-0 word shows "△ " with no indent.
        QTest::newRow("empty transcription")
            << "人教版（必修）"
            << "Unit 1"
            << "in honour of"
            << "   "
            << "为了纪念" << false << true << "人教版（必修）|Unit 1|△|in honour of|0||为了纪念"
            << "△ in honour of";
        // The apostrophe is stored as typed; an unmarked level-1 word gets only the two-space
        // indent.
        QTest::newRow("apostrophe") << "人教版（必修）"
                                    << "Unit 1"
                                    << "o'clock"
                                    << "E5klCk"
                                    << "……点钟" << true << false << "人教版（必修）|Unit 1||o'clock|1|/ E5klCk/|……点钟"
                                    << "  o'clock";
    }

    // Adds an entry through the editor, then checks the stored record, the new grid row and the
    // editor when it is opened again.
    void editorStoredForms()
    {
        QFETCH(QString, edition);
        QFETCH(QString, unit);
        QFETCH(QString, word);
        QFETCH(QString, sound);
        QFETCH(QString, meaning);
        QFETCH(bool, level);
        QFETCH(bool, marked);
        QFETCH(QString, stored);
        QFETCH(QString, cell);

        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查")),
                      vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("visa"), QStringLiteral("n. 签证"))}));
        enterSection();
        // A unit view of Unit 1, which holds one record before the addition.
        clickUnit(QStringLiteral("Unit 1"));
        const int total = frm->liveTotal();

        // Add opens the editor in Adding mode.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Adding);
        QVERIFY(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        // A new entry starts from the current row's edition and unit.
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtEdition"))->text(), kEdition);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtUnit"))->text(), QStringLiteral("Unit 1"));
        QVERIFY(child<QLineEdit>(s, QStringLiteral("txtWord"))->text().isEmpty() &&
                child<QLineEdit>(s, QStringLiteral("txtSound"))->text().isEmpty() &&
                child<QLineEdit>(s, QStringLiteral("txtMeaning"))->text().isEmpty());
        fillEditor(edition, unit, word, sound, meaning, level, marked);
        save();

        QVERIFY(!child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QVERIFY(frm->mode() == EditMode::Browsing);
        // Two seeded records, so the new one is the third and has rowid 3.
        const QStringList records = storedRecords(kSeniorI);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.last(), QStringLiteral("3|") + stored);
        QCOMPARE(frm->liveTotal(), total + 1);
        // The label counts the unit view, now the seeded Unit 1 record plus the new one, so 2; the
        // running total grows by one.
        QCOMPARE(recordLabel(), QStringLiteral("2"));
        QCOMPARE(s->recordCount(), 2);

        // The new row, written back in place at the end of the listing.
        const int row = grid->Rows() - 1;
        // Fields of the expected record: 0 edition, 3 word, 4 level, 5 sound, 6 meaning.
        const QStringList fields = stored.split(QLatin1Char('|'));
        // The new row is appended, numbered 2, carries rowid 3 and becomes current; its sound cell
        // uses the phonetic font.
        QCOMPARE(grid->TextMatrix(row, ColNumber), QStringLiteral("2"));
        QCOMPARE(grid->TextMatrix(row, ColLevel), fields.at(4));
        QCOMPARE(grid->TextMatrix(row, ColWord), cell);
        QCOMPARE(grid->TextMatrix(row, ColSound), fields.at(5));
        QCOMPARE(grid->TextMatrix(row, ColMeaning), fields.at(6));
        QCOMPARE(grid->RowData(row), qint64(3));
        QCOMPARE(grid->Row(), row);
        grid->setCol(ColSound);
        QCOMPARE(grid->CellFontName(), QStringLiteral("Tessaly Phonetic"));

        // Opened again, the editor shows the entry as it was typed, without indent or frame.
        QTest::mouseClick(tool(1), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Editing);
        // The sound box shows the typed text trimmed, without the "/ " frame added for storage.
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), fields.at(3));
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->text(), sound.trimmed());
        QCOMPARE(child<QCheckBox>(s, QStringLiteral("chkLevel"))->isChecked(), level);
        QCOMPARE(child<QCheckBox>(s, QStringLiteral("chkSignal"))->isChecked(), marked);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtEdition"))->text(), fields.at(0));
        // Saved unchanged, it stays as stored.
        frm->ToolbarCommand(ToolCommand::Save);
        QCOMPARE(storedRecords(kSeniorI).last(), QStringLiteral("3|") + stored);
        QCOMPARE(grid->TextMatrix(row, ColWord), cell);
    }

    // The same word twice and one meaning twice: each save must reach only the record the row
    // belongs to.
    void changeReachesOnlyTheChosenRecord()
    {
        // The same word twice, and two words with one meaning.
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("n. 光")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("light"), QStringLiteral("adj. 轻的")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("bright"), QStringLiteral("adj. 明亮的")),
            vocab(kSeniorI, QStringLiteral("Unit 3"), QStringLiteral("shiny"), QStringLiteral("adj. 明亮的")),
        }));
        enterSection();
        // Kept to show that untouched records are byte-for-byte the same afterwards.
        const QStringList before = storedRecords(kSeniorI);

        // Model row 1 is grid row 2, the second "light"; a double-click there opens it for
        // editing.
        clickRow(2);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(1, ColWord - 1)).center());
        QVERIFY(frm->mode() == EditMode::Editing);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtMeaning"))->text(), QStringLiteral("adj. 轻的"));
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->setText(QStringLiteral("adj. 轻的；轻松的"));
        frm->ToolbarCommand(ToolCommand::Save);
        QStringList after = storedRecords(kSeniorI);
        // Record 1, the other "light", is unchanged; only rowid 2 takes the new meaning, in the
        // file and in the grid.
        QCOMPARE(after.at(0), before.at(0));
        QCOMPARE(after.at(1), QStringLiteral("2|人教版（必修）|Unit 2||light|0||adj. 轻的；轻松的"));
        QCOMPARE(grid->TextMatrix(2, ColMeaning), QStringLiteral("adj. 轻的；轻松的"));
        QCOMPARE(grid->TextMatrix(1, ColMeaning), QStringLiteral("n. 光"));

        // Row 4, "shiny", shares its meaning with row 3; renaming it changes only rowid 4.
        clickRow(4);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("glossy"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("picSoundSave")), Qt::LeftButton);
        after = storedRecords(kSeniorI);
        QCOMPARE(after.at(2), before.at(2));
        QCOMPARE(after.at(3), QStringLiteral("4|人教版（必修）|Unit 3||glossy|0||adj. 明亮的"));

        // Add, save, then change another row: one record added, one changed.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        fillEditor(kEdition, QStringLiteral("Unit 3"), QStringLiteral("dim"), QString(), QStringLiteral("adj. 暗的"),
                   false, false);
        save();
        clickRow(3);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("brighter"));
        save();
        after = storedRecords(kSeniorI);
        // Five records: rowid 3 renamed and rowid 5 new, the rest untouched.
        QCOMPARE(after.size(), 5);
        QCOMPARE(after.at(2), QStringLiteral("3|人教版（必修）|Unit 2||brighter|0||adj. 明亮的"));
        QCOMPARE(after.at(4), QStringLiteral("5|人教版（必修）|Unit 3||dim|0||adj. 暗的"));
    }

    void deleteAsksWithCode25()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("n. 光")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("adj. 轻的")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("o'clock"), QStringLiteral("……点钟")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("visa"), QStringLiteral("n. 签证")),
        }));
        enterSection();
        const int total = frm->liveTotal();

        // Delete asks a question with code "25" and a visible cancel button, and the main window
        // is disabled while it is open.
        clickRow(2);
        QTest::mouseClick(tool(2), Qt::LeftButton);
        QCOMPARE(shownMessage(), QStringLiteral("将彻底删除记录，是否进行？"));
        QCOMPARE(FrmMsg::existing()->pendingCode(), QStringLiteral("25"));
        QVERIFY(!FrmMsg::existing()->picCancel->isHidden());
        QVERIFY(!frm->isEnabled());
        // Cancel deletes nothing and enables the window again.
        answerMessageCancel();
        QCOMPARE(storedRecords(kSeniorI).size(), 4);
        QVERIFY(frm->isEnabled());

        // The same row is still current; answering OK deletes rowid 2, the second "light", and
        // keeps rowid 1.
        QTest::mouseClick(tool(2), Qt::LeftButton);
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        QStringList after = storedRecords(kSeniorI);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0), QStringLiteral("1|人教版（必修）|Unit 1||light|0||n. 光"));
        QCOMPARE(column(grid, ColMeaning), QStringList({"n. 光", "……点钟", "n. 签证"}));
        QCOMPARE(column(grid, ColNumber), QStringList({"1", "3", "4"})); // not renumbered
        // The running total, the label, the count and the shown rows all drop by one.
        QCOMPARE(frm->liveTotal(), total - 1);
        QCOMPARE(recordLabel(), QStringLiteral("3"));
        QCOMPARE(s->recordCount(), 3);
        QCOMPARE(int(s->shownRows().size()), 3);

        // After the deletion, row 2 holds the word with an apostrophe.
        clickRow(2); // the word with an apostrophe
        QTest::mouseClick(tool(2), Qt::LeftButton);
        answerMessageOk();
        QCOMPARE(storedRecords(kSeniorI).size(), 2);

        // The only row of a unit: the grid keeps its header row; then nothing to delete.
        clickUnit(QStringLiteral("Unit 2"));
        // The only row of Unit 2; deleting it leaves just the header row and a count of 0.
        clickRow(1);
        QTest::mouseClick(tool(2), Qt::LeftButton);
        answerMessageOk();
        QCOMPARE(grid->Rows(), 1);
        QCOMPARE(recordLabel(), QStringLiteral("0"));
        // With no data row, delete raises no question, as the empty message text shows, and
        // nothing more is removed.
        QTest::mouseClick(tool(2), Qt::LeftButton);
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(storedRecords(kSeniorI).size(), 1);
    }

    // Only the second grade has a record, so the first grade, the one shown on entry, is empty.
    void headerOnlyGrid()
    {
        QVERIFY(open({vocab(kSeniorII, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        QCOMPARE(grid->Rows(), 1);
        // Without a data row, edit does not open the editor or change mode, and the main toolbar
        // stays.
        QTest::mouseClick(tool(1), Qt::LeftButton);
        QVERIFY(!child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QVERIFY(frm->mode() != EditMode::Editing);
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar"))->isVisible());
        QTest::mouseClick(tool(2), Qt::LeftButton);
        QCOMPARE(shownMessage(), QString());

        // Add still works: the edition falls back to the default and the unit is empty, since
        // there is no current row to copy them from.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        QVERIFY(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtEdition"))->text(), QStringLiteral("人教版（必修）"));
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtUnit"))->text(), QString());
        fillEditor(kEdition, QStringLiteral("Unit 1"), QStringLiteral("first"), QString(), QStringLiteral("第一"),
                   false, false);
        save();
        // The first record of the grade gets number 1 and rowid 1.
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, ColNumber), QStringLiteral("1"));
        QCOMPARE(storedRecords(kSeniorI), QStringList({"1|人教版（必修）|Unit 1||first|0||第一"}));
        // The new unit joins the unit list.
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))), QStringList({"全部显示", "Unit 1"}));
    }

    // Checks which browsing controls Add and Modify leave enabled, and that Return and a section
    // switch restore them.
    void editingDisablesTheBrowser()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        const SkinLook &look = frm->look();
        // The controls that change what the grid lists.
        const QList<QWidget *> browser{
            child<QListWidget>(s, QStringLiteral("lstUnit")), child<QComboBox>(s, QStringLiteral("cmbSenior")),
            child<QLabel>(s, QStringLiteral("picFresh")), child<QCheckBox>(s, QStringLiteral("chkEdition")),
            child<QCheckBox>(s, QStringLiteral("chkUnit"))};

        // Adding leaves them usable.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        for (QWidget *w : browser)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!control<QWidget>(QStringLiteral("cmbSearch"))->isVisible());
        // Cancel leaves Adding mode and stores nothing.
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblSoundCancel")), Qt::LeftButton);
        QVERIFY(frm->mode() != EditMode::Adding);
        QCOMPARE(storedRecords(kSeniorI).size(), 1);

        // Editing disables them all, greys the refresh caption with buttonDisabled and shows the
        // second toolbar.
        QTest::mouseClick(tool(1), Qt::LeftButton);
        for (QWidget *w : browser)
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(captionColour(child<QLabel>(s, QStringLiteral("lblFresh"))), look.buttonDisabled.name());
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar2"))->isVisible());
        QVERIFY(!control<QWidget>(QStringLiteral("cmbSearch"))->isVisible());
        // Refresh does nothing while disabled.
        s->lblFresh_Click();
        // The editor is still open, so the disabled refresh did not reload or close it.
        QVERIFY(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());

        // Return enables them again, restores the caption colour, closes the editor and brings
        // back the search box and the main toolbar.
        frm->ToolbarCommand(ToolCommand::Return);
        for (QWidget *w : browser)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(captionColour(child<QLabel>(s, QStringLiteral("lblFresh"))), look.buttonFore.name());
        QVERIFY(!child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QVERIFY(control<QWidget>(QStringLiteral("cmbSearch"))->isVisible());
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar"))->isVisible());

        // A section switch closes the editor.
        QTest::mouseClick(tool(1), Qt::LeftButton);
        frm->sectionClick(SectionId::Phrases);
        enterSection();
        QVERIFY(!child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QVERIFY(child<QListWidget>(s, QStringLiteral("lstUnit"))->isEnabled());
        QVERIFY(frm->mode() != EditMode::Editing);
    }

    // Double-click opens a row for editing only while browsing.
    void doubleClickOnlyWhileBrowsing()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
                      vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("b"), QStringLiteral("二"))}));
        enterSection();
        // While adding, a double-click neither switches to editing nor replaces the typed text.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("typed"));
        s->MSFlexGrid2_DblClick();
        QVERIFY(frm->mode() == EditMode::Adding);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("typed"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("picSoundCancel")), Qt::LeftButton);

        // While browsing, it opens the clicked row, here "a", for editing.
        clickRow(1);
        s->MSFlexGrid2_DblClick();
        QVERIFY(frm->mode() == EditMode::Editing);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("a"));
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar2"))->isVisible());
        // A second double-click while editing does not reload the row over the changed text.
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("changed"));
        s->MSFlexGrid2_DblClick();
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("changed"));
    }

    // Every field of the editor counts as a change, and putting it back as it was does not.
    void everyFieldCountsAsAChange_data()
    {
        QTest::addColumn<QString>("field");
        // One data row per editor control, named by its object name.
        for (const char *name : {"txtEdition", "txtUnit", "txtWord", "txtSound", "txtMeaning", "chkLevel", "chkSignal"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyFieldCountsAsAChange()
    {
        QFETCH(QString, field);
        // The seeded record has a sound, so every text box starts with something to change.
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("n. 光"),
                            QStringLiteral(""), QStringLiteral("0"), QStringLiteral("laIt"))}));
        enterSection();
        clickRow(1);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Editing);
        // Right after opening, the editor matches the record, so nothing counts as unsaved.
        QVERIFY(!s->hasUnsavedChanges());
        // Text boxes get an "x" appended and then their text back; check boxes are toggled twice.
        if (field.startsWith(QLatin1String("txt"))) {
            auto *box = child<QLineEdit>(s, field);
            const QString stored = box->text();
            box->setText(stored + QStringLiteral("x"));
            QVERIFY(s->hasUnsavedChanges());
            box->setText(stored);
        } else {
            auto *check = child<QCheckBox>(s, field);
            check->toggle();
            QVERIFY(s->hasUnsavedChanges());
            check->toggle();
        }
        // Putting a value back clears the unsaved state, so the comparison is with the stored
        // values, not with whether anything was typed.
        QVERIFY(!s->hasUnsavedChanges());
        frm->ToolbarCommand(ToolCommand::Return);
        // Return closes the editor with nothing left unsaved.
        QVERIFY(!s->hasUnsavedChanges());
    }

    // Enter in the meaning box saves as the Save button does; in another box it does not.
    void enterInTheMeaningSaves_data()
    {
        // The box that gets Enter, and whether that must save.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("saves");
        QTest::newRow("meaning") << QStringLiteral("txtMeaning") << true;
        QTest::newRow("word") << QStringLiteral("txtWord") << false;
    }
    void enterInTheMeaningSaves()
    {
        QFETCH(QString, box);
        QFETCH(bool, saves);
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        QTest::mouseClick(tool(0), Qt::LeftButton);
        fillEditor(kEdition, QStringLiteral("Unit 1"), QStringLiteral("seek"), QString(), QStringLiteral("v. 寻找"),
                   false, false);
        // Saving on Enter stores a second record, closes the editor and leaves Adding; in the word
        // box all three stay as they were.
        QTest::keyClick(child<QLineEdit>(s, box), Qt::Key_Return);
        QCOMPARE(storedRecords(kSeniorI).size(), saves ? 2 : 1);
        QCOMPARE(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible(), !saves);
        QCOMPARE(frm->mode() == EditMode::Adding, !saves);
    }

    void paletteInsertsAtTheCaret()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        // Set first, so the check below shows the palette inserts without using the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("the teacher's clipboard"));
        QTest::mouseClick(tool(0), Qt::LeftButton);
        // Each palette index has a label named "lblSound(i)"; index 19 is not among them and gives
        // no label.
        for (int i : PhoneticPalette::indices())
            QCOMPARE(s->lblSound(i)->objectName(), QStringLiteral("lblSound(%1)").arg(i));
        QVERIFY(s->lblSound(19) == nullptr);
        QVERIFY(child<PhoneticPalette>(s, QStringLiteral("phoneticPalette"))->isVisible());
        // The palette's rect, mapped into the editor frame's coordinates, lies wholly inside the
        // frame.
        QVERIFY(
            child<QFrame>(s, QStringLiteral("picEditSound"))
                ->rect()
                .contains(child<PhoneticPalette>(s, QStringLiteral("phoneticPalette"))
                              ->geometry()
                              .translated(child<PhoneticPalette>(s, QStringLiteral("phoneticPalette"))
                                              ->parentWidget()
                                              ->mapTo(child<QFrame>(s, QStringLiteral("picEditSound")), QPoint()))));

        child<QLineEdit>(s, QStringLiteral("txtSound"))->setText(QStringLiteral("sIk"));
        // The caret after "s": the clicked symbol goes in at position 1 and the caret moves past
        // it.
        child<QLineEdit>(s, QStringLiteral("txtSound"))->setCursorPosition(1);
        QTest::mouseClick(s->lblSound(8), Qt::LeftButton); // "5": the stress mark
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->text(), QStringLiteral("s5Ik"));
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->cursorPosition(), 2);
        // A selection of one character, the "I", is replaced by the clicked symbol.
        child<QLineEdit>(s, QStringLiteral("txtSound"))->setSelection(2, 1);
        QTest::mouseClick(s->lblSound(47), Qt::LeftButton); // "i:" replaces the selected "I"
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtSound"))->text(), QStringLiteral("s5i:k"));
        // The clipboard still holds what was set before the palette was used.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the teacher's clipboard"));

        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("seek"));
        save();
        // The sound is stored framed, and the meaning left empty is stored as an empty string, not
        // NULL.
        QCOMPARE(storedRecords(kSeniorI).last(), QStringLiteral("2|人教版（必修）|Unit 1||seek|0|/ s5i:k/|"));
    }

    void clipboardCommandsActOnTheEditor()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        QTest::mouseClick(tool(0), Qt::LeftButton);
        // Opening the editor for adding makes the word box the target of the clipboard commands; a
        // click on another box moves the target there.
        QCOMPARE(frm->editTarget(), static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtWord"))));
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->setText(QStringLiteral("意思"));
        QTest::mouseClick(child<QLineEdit>(s, QStringLiteral("txtMeaning")), Qt::LeftButton);
        QCOMPARE(frm->editTarget(), static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtMeaning"))));
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->selectAll();
        // Copy works on the target's selection; Paste puts the clipboard into the new target.
        frm->ToolbarCommand(ToolCommand::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("意思"));
        QTest::mouseClick(child<QLineEdit>(s, QStringLiteral("txtWord")), Qt::LeftButton);
        frm->ToolbarCommand(ToolCommand::Paste);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("意思"));
        frm->ToolbarCommand(ToolCommand::Return);
        // Return clears the target.
        QCOMPARE(frm->editTarget(), nullptr);
    }

    // Search results mix the grades: every row is written to its own grade, and the stored
    // level is kept although column 1 shows the grade.
    // The search box: each grade's matches numbered from 1, the grade under "册数".
    void searchBox_data()
    {
        // Expected grade names, per-grade numbers and words, in listing order.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("grades");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("words");
        // Outer spaces are trimmed and case is ignored, but the match is on the whole word:
        // "lighten" is left out, and the two third-grade matches are numbered 1 and 2.
        QTest::newRow("two grades, case ignored")
            << " LIGHT " << QStringList{"高一", "高三", "高三"} << QStringList{"1", "1", "2"}
            << QStringList{"light", "light", "Light"};
        // A trailing "*" matches words that start with the text, so "lighten" is included.
        QTest::newRow("starts with") << "ligh*" << QStringList{"高一", "高一", "高三", "高三"}
                                     << QStringList{"1", "2", "1", "2"}
                                     << QStringList{"light", "lighten", "light", "Light"};
        QTest::newRow("apostrophe") << "o'clock" << QStringList{"高二"} << QStringList{"1"} << QStringList{"o'clock"};
        // Without "*", a prefix matches nothing.
        QTest::newRow("a part is no match") << "ligh" << QStringList{} << QStringList{} << QStringList{};
    }
    void searchBox()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, grades);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, words);
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("n. 光")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("lighten"), QStringLiteral("v. 减轻")),
            vocab(kSeniorII, QStringLiteral("Unit 2"), QStringLiteral("o'clock"), QStringLiteral("……点钟")),
            vocab(kSeniorIII, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("v. 点燃")),
            vocab(kSeniorIII, QStringLiteral("Unit 4"), QStringLiteral("Light"), QStringLiteral("adj. 轻的")),
        }));
        enterSection();
        auto *box = frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"));
        QVERIFY(box->isVisible());
        box->setEditText(typed);
        QTest::keyClick(box, Qt::Key_Return); // the keyboard delivers keys to the combo box
        // No match shows the not-found message and leaves only the header row.
        if (words.isEmpty()) {
            QCOMPARE(shownMessage(), QStringLiteral("没有找到相关记录。"));
            answerMessageOk();
            QCOMPARE(grid->Rows(), 1);
            return;
        }
        QCOMPARE(shownMessage(), QString());
        // Matches replace the level header with 册数 and fill that column with grade names.
        QCOMPARE(grid->TextMatrix(0, ColLevel), QStringLiteral("册数"));
        QCOMPARE(column(grid, ColLevel), grades);
        QCOMPARE(column(grid, ColNumber), numbers);
        QCOMPARE(column(grid, ColWord), words);
        QCOMPARE(recordLabel(), QString::number(words.size()));
    }

    // Exported lines carry the transcription as Unicode IPA; the selection runs from the
    // smaller to the larger of the current row and the selection's end.
    // The grid holds the listed texts; the entries put together from it are the records as
    // stored, in every view and after a change, an addition and a deletion, whatever the
    // mark, the level or empty fields.
    void entriesComeBackAsStored_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("grade") << QStringLiteral("grade");
        QTest::newRow("unit") << QStringLiteral("unit");
        QTest::newRow("search") << QStringLiteral("search");
    }
    // For each view, checks the shown rows against the file after listing, a change, an addition
    // and a deletion.
    void entriesComeBackAsStored()
    {
        QFETCH(QString, view);
        // Awkward records: a padded unit, word and mark with level "2"; an "*" mark with an empty
        // level; every column NULL but unit and word; and a record in another grade.
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"),
                  QStringLiteral("△"), QStringLiteral("1"), QStringLiteral("/ 5s\\:veI/")),
            vocab(kSeniorI, QStringLiteral(" Unit 1 "), QStringLiteral("surveyor "), QStringLiteral("n. 测量员"),
                  QStringLiteral(" △ "), QStringLiteral("2")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survival"), QStringLiteral("n. 幸存"),
                  QStringLiteral("*"), QStringLiteral("")),
            {kSeniorI,
             {QVariant(), QStringLiteral("Unit 1"), QVariant(), QStringLiteral("surveys"), QVariant(), QVariant(),
              QVariant()}},
            vocab(kSeniorII, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("v. 测量")),
        }));
        enterSection();
        if (view == QLatin1String("unit")) {
            clickUnit(QStringLiteral("Unit 1"));
        } else if (view == QLatin1String("search")) {
            std::vector<VocabularyMatch> matches;
            QVERIFY(SearchService(frm->db()).vocabularySearch(QStringLiteral("surv*"), &matches));
            s->showSearchRows(matches);
        }
        // The grade and unit views list the four first-grade records (" Unit 1 " counts as Unit
        // 1); the search also finds the other grade's "survey".
        QCOMPARE(grid->Rows(), view == QLatin1String("search") ? 6 : 5);
        shownRowsAreStored(QStringLiteral("listed"));
        // Later steps build on the listing, so they are skipped once it has failed.
        if (QTest::currentTestFailed())
            return;
        // The word as typed, without the indent and the mark the cell puts before it.
        clickRow(2);
        // "surveyor " is stored with a trailing space; the text to speak is trimmed.
        QCOMPARE(s->speakableText(), QStringLiteral("surveyor"));

        // The editor also shows the word trimmed.
        QTest::mouseClick(tool(1), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("surveyor"));
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->setText(QStringLiteral("n. 测量员；检查员"));
        save();
        shownRowsAreStored(QStringLiteral("changed"));
        if (QTest::currentTestFailed())
            return;

        // A marked level-1 entry added here is appended; the unit view indents it by two spaces,
        // the grade and search views by three.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        fillEditor(kEdition, QStringLiteral("Unit 1"), QStringLiteral("surveil"), QString(), QStringLiteral("v. 监视"),
                   true, true);
        save();
        QCOMPARE(grid->TextMatrix(grid->Rows() - 1, ColWord),
                 view == QLatin1String("unit") ? QStringLiteral("  △ surveil") : QStringLiteral("   △ surveil"));
        shownRowsAreStored(QStringLiteral("added"));
        if (QTest::currentTestFailed())
            return;

        // Row 1 is the first-grade "survey"; after deleting it the grade keeps four records, and
        // "surveyor" moves up to row 1.
        clickRow(1);
        QTest::mouseClick(tool(2), Qt::LeftButton);
        answerMessageOk();
        QCOMPARE(storedRecords(kSeniorI).size(), 4);
        shownRowsAreStored(QStringLiteral("deleted"));
        clickRow(1);
        QCOMPARE(s->speakableText(), QStringLiteral("surveyor"));
    }

    // Exports a selection of two rows through the output window.
    void exportLines()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"),
                  QStringLiteral(""), QStringLiteral("0"), QStringLiteral("/ 5s\\:veI/")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("debate"), QStringLiteral("n. 辩论"),
                  QStringLiteral("△"), QStringLiteral("1")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("visa"), QStringLiteral("n. 签证")),
        }));
        enterSection();
        // Current row 2 and selection end 1: the export covers rows 1 to 2 whichever order they
        // are given in.
        grid->setRow(2);
        grid->setRowSel(1);
        // optSelect limits the export to the selection; toolbar label 8 then opens the output
        // window.
        QTest::mouseClick(frm->findChild<QWidget *>(QStringLiteral("optSelect")), Qt::LeftButton);
        QTest::mouseClick(tool(8), Qt::LeftButton);
        FrmOutput *out = FrmOutput::existing();
        QVERIFY(out && out->isVisible());
        // The stored transcription comes out as Unicode IPA. The level-1 marked row keeps its
        // three-space indent and mark, its empty sound leaves two spaces between word and meaning,
        // and lines end with CRLF.
        QCOMPARE(out->bufferText(), QStringLiteral("survey / ˈsɜːveɪ/ n. 调查\r\n   △ debate  n. 辩论"));
        // Closing the output window keeps it from carrying into later tests.
        FrmOutput::unload();
    }

    // Editing, adding and deleting from a search view that mixes three grades.
    void searchViewEditing()
    {
        QVERIFY(open({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("n. 光")),
            vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("Light"), QStringLiteral("adj. 轻的"),
                  QStringLiteral("△"), QStringLiteral("1")),
            vocab(kSeniorIII, QStringLiteral("Unit 1"), QStringLiteral("light"), QStringLiteral("v. 点燃")),
        }));
        enterSection();
        std::vector<VocabularyMatch> matches;
        QVERIFY(SearchService(frm->db()).vocabularySearch(QStringLiteral("light"), &matches));
        // In the search view the level column shows grade names at width 1000, and the level-1
        // marked "Light" keeps its three-space indent.
        s->showSearchRows(matches);
        QCOMPARE(grid->TextMatrix(0, ColLevel), QStringLiteral("册数"));
        QCOMPARE(column(grid, ColLevel), QStringList({"高一", "高二", "高三"}));
        QCOMPARE(column(grid, ColWord), QStringList({"light", "   △ Light", "light"}));
        QCOMPARE(grid->ColWidth(ColLevel), 1000);
        QCOMPARE(recordLabel(), QStringLiteral("3"));

        clickRow(2);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        // The check boxes come from the stored level and mark even though the column shows the
        // grade.
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkLevel"))->isChecked());
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkSignal"))->isChecked());
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbSenior"))->currentText(),
                 QStringLiteral("高一")); // the grade box is left alone
        child<QLineEdit>(s, QStringLiteral("txtMeaning"))->setText(QStringLiteral("adj. 轻的；少量的"));
        save();
        // The save goes to the row's own grade: the second grade changes and the first keeps its
        // single record, while the grade box still reads 高一.
        QCOMPARE(storedRecords(kSeniorII), QStringList({"1|人教版（必修）|Unit 3|△|Light|1||adj. 轻的；少量的"}));
        QCOMPARE(storedRecords(kSeniorI).size(), 1);
        QCOMPARE(grid->TextMatrix(2, ColLevel), QStringLiteral("高二"));
        QCOMPARE(grid->TextMatrix(2, ColWord), QStringLiteral("   △ Light"));

        // A row added here names its grade (the grade box's) in column 1.
        QTest::mouseClick(tool(0), Qt::LeftButton);
        // The addition goes to the grade box's grade and is appended as row 4 showing 高一.
        fillEditor(kEdition, QStringLiteral("Unit 2"), QStringLiteral("lighten"), QString(), QStringLiteral("v. 减轻"),
                   false, false);
        save();
        QCOMPARE(grid->TextMatrix(4, ColLevel), QStringLiteral("高一"));
        QCOMPARE(storedRecords(kSeniorI).size(), 2);

        // Deleting the third row deletes it from 高三.
        clickRow(3);
        // The deletion removes the third row's record from the third grade, leaving the first
        // grade's two records.
        QTest::mouseClick(tool(2), Qt::LeftButton);
        answerMessageOk();
        QVERIFY(storedRecords(kSeniorIII).isEmpty());
        QCOMPARE(storedRecords(kSeniorI).size(), 2);
        QCOMPARE(column(grid, ColLevel), QStringList({"高一", "高二", "高一"}));
    }

    // A record another program removed: the program's messages, then the listing without it.
    void recordGoneUnderneathLeavesTheListing_data()
    {
        // Every view paired with both actions; left is the words expected once the record behind
        // the row is gone.
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("deleting"); // Delete, else Modify and Save
        QTest::addColumn<QStringList>("left");
        for (const bool deleting : {false, true}) {
            const char *what = deleting ? "delete" : "change";
            QTest::addRow("grade, %s", what) << QStringLiteral("grade") << deleting << QStringList{"bat", "cow"};
            QTest::addRow("unit, %s", what) << QStringLiteral("unit") << deleting << QStringList{"bat"};
            QTest::addRow("search, %s", what) << QStringLiteral("search") << deleting << QStringList{"bat"};
        }
    }
    void recordGoneUnderneathLeavesTheListing()
    {
        QFETCH(QString, view);
        QFETCH(bool, deleting);
        QFETCH(QStringList, left);
        // The search "b*" lists bat and bee; the unit view lists Unit 1's bat and bee; the grade
        // view all three.
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("bat"), QStringLiteral("蝙蝠")),
                      vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("bee"), QStringLiteral("蜜蜂")),
                      vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("cow"), QStringLiteral("奶牛"))}));
        enterSection();
        if (view == QLatin1String("unit")) {
            clickUnit(QStringLiteral("Unit 1"));
        } else if (view == QLatin1String("search")) {
            auto *box = frm->findChild<QComboBox *>(QStringLiteral("cmbSearch"));
            box->setEditText(QStringLiteral("b*"));
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(column(grid, ColWord).size(), view == QLatin1String("grade") ? 3 : 2);
        // bee is removed behind the window, then its row is made current through its meaning.
        QVERIFY(execBehind(QStringLiteral("DELETE FROM SeniorI WHERE Vo_Word = 'bee'")));
        clickRow(rowOf(QStringLiteral("蜜蜂")));

        if (deleting) {
            // The question leaves the screen before the system box comes.
            QString boxText, boxTitle;
            int questionsBehind = -1;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    boxText = box->text();
                    boxTitle = box->windowTitle();
                    questionsBehind = FrmMsg::existing() && FrmMsg::existing()->isVisible() ? 1 : 0;
                    box->accept();
                }
            });
            poll.start(20);
            // Delete asks first; answering OK then runs the deletion, which raises the system box.
            QTest::mouseClick(tool(2), Qt::LeftButton);
            answerMessageOk();
            poll.stop();
            QCOMPARE(boxText, QStringLiteral("出错！"));
            QCOMPARE(boxTitle, QStringLiteral("My"));
            // 0 means the question had left the screen before the system box came.
            QCOMPARE(questionsBehind, 0);
            QCOMPARE(shownMessage(), QString());
        } else {
            // Changing the missing record fails with a message, and the editor leaves Editing.
            QTest::mouseClick(tool(1), Qt::LeftButton);
            child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("beef"));
            save();
            QCOMPARE(shownMessage(), QStringLiteral("记录为空，或有不可识别字符。"));
            answerMessageOk();
            QVERIFY(frm->mode() != EditMode::Editing);
        }
        // In every case the listing drops bee, the label matches, the window is enabled again and
        // two records remain.
        QCOMPARE(column(grid, ColWord), left);
        QCOMPARE(recordLabel(), QString::number(left.size()));
        QVERIFY(frm->isEnabled());
        QCOMPARE(storedRecords(kSeniorI).size(), 2);
    }

    // The heading names the grade a new entry is saved in, whatever the grade box was set to
    // while the editor stood open.
    void newEntryGoesWhereTheHeadingSays()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
                      vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("b"), QStringLiteral("二"))}));
        enterSection();
        // Sets the index and emits activated() as a user's choice would; setCurrentIndex alone
        // does not emit activated().
        const auto pickGrade = [this](int index) {
            child<QComboBox>(s, QStringLiteral("cmbSenior"))->setCurrentIndex(index);
            Q_EMIT child<QComboBox>(s, QStringLiteral("cmbSenior"))->activated(index);
        };
        pickGrade(1);
        QTest::mouseClick(tool(0), Qt::LeftButton);
        auto *heading = control<QLabel>(QStringLiteral("lblEditTitle"));
        // Adding with the second grade chosen names that grade in the heading.
        QCOMPARE(heading->text(), QStringLiteral("添加词汇（高二）"));
        // Changing the grade box while adding leaves the editor open.
        pickGrade(0);
        QVERIFY(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("new"));
        // The heading is read just before saving; the grade it names decides which table must have
        // gained the record.
        const QString named = heading->text();
        save();
        const QString table = named.contains(QStringLiteral("高一"))   ? kSeniorI
                              : named.contains(QStringLiteral("高二")) ? kSeniorII
                                                                       : QString();
        QVERIFY2(!table.isEmpty(), qPrintable(named));
        // That grade holds two records, and the two grades together three, so exactly one record
        // was added, in the grade the heading names.
        QCOMPARE(storedRecords(table).size(), 2);
        QCOMPARE(storedRecords(kSeniorI).size() + storedRecords(kSeniorII).size(), 3);
    }

    // A unit pasted from several lines is stored and listed as the one line the box shows.
    void pastedUnitStaysOneLine()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        QTest::mouseClick(tool(0), Qt::LeftButton);
        // The unit box is emptied, then clicked so it has focus and the paste command (toolbar
        // label 5) puts the clipboard text there.
        child<QLineEdit>(s, QStringLiteral("txtUnit"))->clear();
        QApplication::clipboard()->setText(QStringLiteral("Unit\r\n5"));
        QTest::mouseClick(child<QLineEdit>(s, QStringLiteral("txtUnit")), Qt::LeftButton);
        QTest::mouseClick(tool(5), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("b"));
        save();
        // The two pasted lines are stored as "Unit 5", one line, and the new unit joins the unit
        // list.
        QCOMPARE(storedRecords(kSeniorI).last(), QStringLiteral("2|人教版（必修）|Unit 5||b|0||"));
        QCOMPARE(items(child<QListWidget>(s, QStringLiteral("lstUnit"))),
                 QStringList({"全部显示", "Unit 1", "Unit 5"}));
    }

    // The grid shows only what the database holds.
    void failedWritesLeaveTheGrid()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一")),
                      vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("b"), QStringLiteral("二"))}));
        enterSection();

        // The database refuses the write: the editor keeps what was typed, the grid what
        // is stored.
        QVERIFY(execBehind(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON SeniorI "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        clickRow(1);
        QTest::mouseClick(tool(1), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("aa"));
        save();
        // The failed save shows a message starting with the fixed text; the editor stays open with
        // "aa" while the grid still shows the stored "a".
        QVERIFY2(shownMessage().startsWith(QStringLiteral("保存失败，数据库未作改动")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(child<QFrame>(s, QStringLiteral("picEditSound"))->isVisible());
        QCOMPARE(child<QLineEdit>(s, QStringLiteral("txtWord"))->text(), QStringLiteral("aa"));
        QCOMPARE(grid->TextMatrix(1, ColWord), QStringLiteral("a"));
        frm->ToolbarCommand(ToolCommand::Return);

        // The same for INSERT: the addition fails, the grid keeps its header and two rows, the
        // running total is unchanged and the editor stays in Adding.
        QVERIFY(execBehind(QStringLiteral("CREATE TRIGGER refuseNew BEFORE INSERT ON SeniorI "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const int total = frm->liveTotal();
        QTest::mouseClick(tool(0), Qt::LeftButton);
        child<QLineEdit>(s, QStringLiteral("txtWord"))->setText(QStringLiteral("new"));
        save();
        QVERIFY(shownMessage().startsWith(QStringLiteral("保存失败，数据库未作改动")));
        answerMessageOk();
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(frm->liveTotal(), total);
        QVERIFY(frm->mode() == EditMode::Adding);
    }

    // ---- Phonetic font repair ----

    void phoneticFontFix()
    {
        // An empty library, since only the section object is needed.
        QVERIFY(open({}));
        QTemporaryDir home;
        // HOME points to a temporary directory and XDG_DATA_HOME is unset, so the font goes under
        // HOME's .local/share/fonts.
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_DATA_HOME");
        // The guard restores both variables when the test returns, including an early return from
        // a failed check; a saved empty value unsets the variable.
        auto restore = qScopeGuard([&] {
            qputenv("HOME", savedHome);
            if (savedData.isEmpty())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", savedData);
        });

        // Without the program's font file the copy fails and says so.
        s->PhoneticFontFix();
        // With no font file at the program's path, the copy fails and the message says so under
        // its own title.
        QVERIFY2(shownMessage().startsWith(QStringLiteral("字体文件复制失败！\r\n请检查或手动复制。")),
                 qPrintable(shownMessage()));
        QCOMPARE(FrmMsg::existing()->lblTitle->text(), QStringLiteral("修正字体"));
        answerMessageOk();
        QVERIFY(frm->isEnabled());

        // Puts the test font where the program looks for it; the second call then succeeds and
        // asks for a restart.
        QVERIFY(QFile::copy(QFINDTESTDATA("../../assets/Phonetra.ttf"), AppPaths::phoneticFontFile()));
        s->PhoneticFontFix();
        QCOMPARE(shownMessage(), QStringLiteral("音标文件修正完成，请重新启动本软件。"));
        QCOMPARE(FrmMsg::existing()->lblTitle->text(), QStringLiteral("音标修正"));
        answerMessageOk();
        // The font ends up under the temporary home.
        QVERIFY(QFile::exists(home.filePath(QStringLiteral(".local/share/fonts/Phonetra.ttf"))));
    }

    // ---- Layout ----

    void controlsFitTheSmallestWindows_data()
    {
        // Window sizes: the first two rows given through twipsToPixels, the last in pixels.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("800x600 screen") << twipsToPixels(9000) << twipsToPixels(7000);
        QTest::newRow("1024x768 screen") << twipsToPixels(11185) << twipsToPixels(9010);
        QTest::newRow("1280 wide") << 1264 << 760;
    }

    void controlsFitTheSmallestWindows()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        enterSection();
        // FormResize is called directly after resize so the layout is redone before any geometry
        // is read.
        frm->resize(width, height);
        frm->FormResize();
        QWidget *pane = child<QWidget>(s, QStringLiteral("picVocabulary"));
        // Maps w's origin into in and requires w's whole rect to lie inside in.
        auto inside = [](QWidget *w, QWidget *in) {
            const QRect r(w->mapTo(in, QPoint(0, 0)), w->size());
            return in->rect().contains(r);
        };
        for (QWidget *w : {static_cast<QWidget *>(child<QComboBox>(s, QStringLiteral("cmbSenior"))),
                           static_cast<QWidget *>(child<QListWidget>(s, QStringLiteral("lstUnit"))),
                           static_cast<QWidget *>(child<QFrame>(s, QStringLiteral("fraWords"))),
                           static_cast<QWidget *>(child<FlexGrid>(s, QStringLiteral("MSFlexGrid2"))),
                           static_cast<QWidget *>(child<QCheckBox>(s, QStringLiteral("chkEdition"))),
                           static_cast<QWidget *>(child<QCheckBox>(s, QStringLiteral("chkUnit"))),
                           static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("picFresh")))})
            QVERIFY2(inside(w, pane), qPrintable(w->objectName()));
        // The unit list sits above the frame and stays at least 60 high; the unit switch and the
        // refresh button lie in the frame, the switch above the button.
        QVERIFY(child<QListWidget>(s, QStringLiteral("lstUnit"))->geometry().bottom() <
                child<QFrame>(s, QStringLiteral("fraWords"))->y());
        QVERIFY(child<QListWidget>(s, QStringLiteral("lstUnit"))->height() >= 60);
        QVERIFY(inside(child<QCheckBox>(s, QStringLiteral("chkUnit")), child<QFrame>(s, QStringLiteral("fraWords"))) &&
                inside(child<QLabel>(s, QStringLiteral("picFresh")), child<QFrame>(s, QStringLiteral("fraWords"))));
        QVERIFY(child<QCheckBox>(s, QStringLiteral("chkUnit"))->geometry().bottom() <
                child<QLabel>(s, QStringLiteral("picFresh"))->y());

        QTest::mouseClick(tool(0), Qt::LeftButton);
        // The editor frame takes the grid's place exactly.
        QCOMPARE(child<QFrame>(s, QStringLiteral("picEditSound"))->geometry(),
                 child<FlexGrid>(s, QStringLiteral("MSFlexGrid2"))->geometry());
        for (QWidget *w : {static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtEdition"))),
                           static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtUnit"))),
                           static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtWord"))),
                           static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtSound"))),
                           static_cast<QWidget *>(child<QLineEdit>(s, QStringLiteral("txtMeaning"))),
                           static_cast<QWidget *>(child<QCheckBox>(s, QStringLiteral("chkLevel"))),
                           static_cast<QWidget *>(child<QCheckBox>(s, QStringLiteral("chkSignal"))),
                           static_cast<QWidget *>(child<PhoneticPalette>(s, QStringLiteral("phoneticPalette"))),
                           static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("picSoundSave"))),
                           static_cast<QWidget *>(child<QLabel>(s, QStringLiteral("picSoundCancel")))}) {
            QVERIFY2(inside(w, child<QFrame>(s, QStringLiteral("picEditSound"))), qPrintable(w->objectName()));
            // Each editor control is at least 60 wide, or as wide as its size hint when the hint
            // is narrower.
            QVERIFY2(w->width() >= qMin(60, w->sizeHint().width()), qPrintable(w->objectName()));
        }
        // No two controls of the editor overlap.
        const QList<QWidget *> parts{child<QLineEdit>(s, QStringLiteral("txtEdition")),
                                     child<QLineEdit>(s, QStringLiteral("txtUnit")),
                                     child<QLineEdit>(s, QStringLiteral("txtWord")),
                                     child<QLineEdit>(s, QStringLiteral("txtSound")),
                                     child<QLineEdit>(s, QStringLiteral("txtMeaning")),
                                     child<QCheckBox>(s, QStringLiteral("chkLevel")),
                                     child<QCheckBox>(s, QStringLiteral("chkSignal")),
                                     child<PhoneticPalette>(s, QStringLiteral("phoneticPalette")),
                                     child<QLabel>(s, QStringLiteral("picSoundSave")),
                                     child<QLabel>(s, QStringLiteral("picSoundCancel"))};
        // Every ordered pair is checked, so each overlap is reported with both names.
        for (QWidget *a : parts) {
            for (QWidget *b : parts) {
                if (a != b)
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + QLatin1Char('/') + b->objectName()));
            }
        }
    }
};

// Builds the test executable's main(), which runs every private slot above as a test function.
QTEST_MAIN(TestVocabularySection)
#include "tst_vocabularysection.moc"
