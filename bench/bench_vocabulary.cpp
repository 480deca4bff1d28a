// Generates a library whose grade SeniorI holds N vocabulary entries (default 10000) in
// units of 500 and times the vocabulary store's reads, and the Vocabulary section's
// listings in its grid, beside the bare SQL read of the same rows.

#include "core/allocator.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/vocabularyrules.h"
#include "data/vocabularystore.h"
#include "shell/frmmain.h"
#include "vocabulary/vocabularysection.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// kRuns is the number of timed runs per measurement, kStepWidth is the width of the step-name
// column, and kUnitSize is the number of rows given the same unit label.
constexpr int kRuns = 9;
constexpr int kStepWidth = 46;
constexpr int kUnitSize = 500;

// Meanings of two lengths, so that rows take both heights; every fifth word is
// second-level, every seventh marked.
bool generate(Database &db, int count)
{
    // All inserts share one transaction, which is committed only after every row succeeds. A
    // failing exec returns false without committing.
    Transaction transaction(db);
    Statement insert(db, QStringLiteral("INSERT INTO SeniorI (Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, "
                                        "Vo_Sound, Vo_Meaning) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        // The statement is reset before each row so that it can be bound and executed again.
        insert.reset();
        // The unit is i / 500 + 1, so rows 0–499 go to unit 1 and row 500 starts unit 2. The
        // signal column is filled when i % 7 == 0, the level is "1" when i % 5 == 0, and odd rows
        // get the longer meaning.
        insert.bindAll({QStringLiteral("人教版（必修）"), VocabularyRules::unitLabel(i / kUnitSize + 1),
                        i % 7 == 0 ? QStringLiteral("△") : QString(QLatin1String("")), benchWord(i),
                        i % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("/ 5s\\:veI/"),
                        i % 2 ? QStringLiteral("n. 调查；民意调查 vt. 调查；审视") : QStringLiteral("n. 调查")});
        if (!insert.exec())
            return false;
    }
    return transaction.commit();
}

// Median processor time of several runs after a warm-up, in milliseconds: steadier than the
// wall clock on a busy machine.
double cpuMs(const std::function<void()> &work, int runs = kRuns)
{
    // The warm-up run is not counted. std::clock measures processor time, not wall time.
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t start = std::clock();
        work();
        times.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    // The median is the middle element after sorting; with 9 runs it is index 4, the
    // fifth-fastest.
    return times[times.size() / 2];
}

// The bare read with every value decoded to a string, as showing all of them would.
qint64 bareDecode(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 chars = 0;
    // Returns -1 if the statement cannot be prepared; otherwise it returns the total length of all
    // decoded values.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            chars += QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)).size();
        }
    }
    sqlite3_finalize(stmt);
    return chars;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    keepListingMemory(); // as the program does
    QApplication app(argc, argv);
    const int count = sizeArgument(argc, argv, kUnitSize * 2, 10000);

    QTemporaryDir dir;
    AppPaths::setAppFolder(dir.path());
    const QString path = AppPaths::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db;
    {
        QElapsedTimer timer;
        timer.start();
        // Creation, schema and generation run in order and stop at the first failure, which is
        // reported through db.lastError().
        if (!db.create(path, Settings::defaultDatabaseKey()) || !Schema::create(db) || !generate(db, count)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        std::printf("%d entries in SeniorI (units of %d) generated in %lld ms\n\n", count, kUnitSize, timer.elapsed());
    }

    VocabularyStore store(db);
    sqlite3 *handle = db.handle();
    const QByteArray fields = "rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, Vo_Meaning";
    // rows is reused by every store step. sink gathers results so the work is used, and main
    // returns 1 if it stays zero.
    std::vector<VocabularyRow> rows;
    qint64 sink = 0;
    std::printf("%-*s %12s %12s %7s   %12s %12s %7s\n", kStepWidth, "step", "wall", "bare wall", "ratio", "cpu",
                "bare cpu", "ratio");

    // Each step times the work and its bare counterpart by wall clock (timeMs) and then by
    // processor time (cpuMs), and prints work/bare ratios. For example, 4 ms against 2 ms prints
    // 2.00.
    auto step = [&](const QString &name, const std::function<void()> &work, const std::function<void()> &bareWork) {
        const double ms = timeMs(work, kRuns);
        const double bareMs = timeMs(bareWork, kRuns);
        const double cpu = cpuMs(work);
        const double bareCpu = cpuMs(bareWork);
        std::printf("%-*s %9.2f ms %9.2f ms %7.2f   %9.2f ms %9.2f ms %7.2f\n", kStepWidth, qPrintable(name), ms,
                    bareMs, ms / bareMs, cpu, bareCpu, cpu / bareCpu);
    };
    // The inner lambda captures the handle and a copy of the SQL, so it outlives the temporary
    // query text.
    auto bare = [handle](const QByteArray &sql) { return [handle, sql] { bareRead(handle, sql); }; };

    const auto gradeBare = bare("SELECT " + fields + " FROM SeniorI ORDER BY rowid");
    step(
        QStringLiteral("grade, store rows (%1)").arg(count), [&] { store.gradeRows(QStringLiteral("SeniorI"), &rows); },
        gradeBare);
    // What a grid fill computes besides the read: word cells, heights, the unit list.
    step(
        QStringLiteral("grade, rows + cells, heights, units"),
        [&] {
            store.gradeRows(QStringLiteral("SeniorI"), &rows);
            for (const VocabularyRow &row : rows) {
                sink += VocabularyRules::wordCell(row, VocabularyRules::ListKind::Grade).size();
                sink += VocabularyRules::rowHeight(row);
            }
            sink += VocabularyRules::unitsOf(rows).size();
        },
        gradeBare);

    // This picks the middle unit: with 10000 entries it is 10000 / 500 / 2 + 1 = unit 11.
    const QString unit = VocabularyRules::unitLabel(count / kUnitSize / 2 + 1);
    // This untimed call fills rows so that the step's label can show the unit's row count.
    store.unitRows(QStringLiteral("SeniorI"), unit, &rows);
    step(
        QStringLiteral("unit, store rows (%1)").arg(rows.size()),
        [&] { store.unitRows(QStringLiteral("SeniorI"), unit, &rows); },
        bare("SELECT " + fields + " FROM SeniorI WHERE Vo_Unit = '" + unit.toUtf8() +
             "' COLLATE NOCASE ORDER BY rowid"));
    std::printf("%-*s %9.2f ms\n", kStepWidth, "  bare read by the trimmed label (a full scan), for scale",
                timeMs(bare("SELECT " + fields + " FROM SeniorI WHERE trim(coalesce(Vo_Unit, '')) = '" + unit.toUtf8() +
                            "' ORDER BY rowid"),
                       kRuns));

    QStringList units;
    // The label counts one unit per 500 rows, so 10000 entries gives 20.
    step(
        QStringLiteral("unit list (%1 units)").arg(count / kUnitSize),
        [&] { store.units(QStringLiteral("SeniorI"), &units); }, bare("SELECT Vo_Unit FROM SeniorI ORDER BY rowid"));

    std::vector<RecitationItem> recitation;
    const QList<int> three{1, 2, 3};
    // This call is made beforehand so that the label can show how many words units 1–3 give.
    store.recitationList(QStringLiteral("SeniorI"), three, &recitation);
    step(
        QStringLiteral("recitation list, 3 units (%1 words)").arg(recitation.size()),
        [&] { store.recitationList(QStringLiteral("SeniorI"), three, &recitation); },
        [&] {
            for (const int n : three)
                bareRead(handle, "SELECT Vo_Word, Vo_Meaning, Vo_Signal FROM SeniorI WHERE Vo_Unit = 'Unit " +
                                     QByteArray::number(n) + "'");
        });

    // The word searched for is the one generated for the middle row.
    const QString word = benchWord(count / 2);
    step(
        QStringLiteral("search one word in three grades"), [&] { store.findWord(word, &rows); },
        bare("SELECT " + fields + " FROM SeniorI WHERE Vo_Word = '" + word.toUtf8() + "' COLLATE NOCASE"));

    // The section: the same rows listed in MSFlexGrid2 through the real window.
    std::printf("\nVocabulary section, MSFlexGrid2\n");
    // The bench's own connection is closed. From here on, reads go through the window's
    // connection, frm.db().
    db.close();
    FrmMain frm;
    QString error;
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    FrmMsg::unload();
    frm.setEnabled(true);
    QElapsedTimer entry;
    entry.start();
    // The first entry into the section is timed once, by wall clock only.
    frm.sectionClick(SectionId::Vocabulary);
    std::printf("%-*s %9lld ms\n", kStepWidth, "first entry (lists the grade)", entry.elapsed());
    VocabularySection *s = frm.section<VocabularySection>();
    auto *grid = frm.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid2"));
    auto *unitList = frm.findChild<QListWidget *>(QStringLiteral("lstUnit"));
    sqlite3 *live = frm.db().handle();
    const auto liveBare = [live](const QByteArray &sql) { return [live, sql] { bareRead(live, sql); }; };
    const QByteArray sevenFields = "Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, Vo_Meaning";
    step(
        QStringLiteral("grade in the grid (%1 rows, %2 units)").arg(grid->Rows() - 1).arg(unitList->count() - 1),
        [&] {
            s->invalidate();
            s->VocabularyLoad();
            paintNow(grid);
        },
        liveBare("SELECT " + sevenFields + " FROM SeniorI"));
    // This is the same reload as the step above without paintNow, so the difference between the
    // two is the painting.
    step(
        QStringLiteral("  of it: read, filled and laid out"),
        [&] {
            s->invalidate();
            s->VocabularyLoad();
        },
        liveBare("SELECT " + sevenFields + " FROM SeniorI"));
    // The window as a teacher has it: shown, the grade read again (as a pick in the grade box
    // does), then the events it posts run until the grid is painted.
    frm.show();
    // The events posted by showing the window are run before timing, so they do not fall into the
    // first run.
    QCoreApplication::processEvents();
    step(
        QStringLiteral("the window: grade picked to grid painted"),
        [&] {
            s->invalidate();
            s->VocabularyLoad();
            QCoreApplication::processEvents();
        },
        [&] { bareDecode(live, "SELECT " + sevenFields + " FROM SeniorI"); });
    std::printf("%-*s (bare: the read decoding every value)\n", kStepWidth, "");

    // value(0) gives null when no item matches the label exactly, and the bench then exits with 1.
    QListWidgetItem *unitItem = unitList->findItems(unit, Qt::MatchExactly).value(0);
    if (!unitItem) {
        std::fprintf(stderr, "unit %s not listed\n", qPrintable(unit));
        return 1;
    }
    unitList->setCurrentItem(unitItem);
    // This untimed click selects the unit once, so each timed run repeats a click on the same
    // unit.
    s->lstUnit_Click();
    const auto unitClick = [&] {
        s->lstUnit_Click();
        paintNow(grid);
    };
    // The click is timed separately for the wall-clock line that is compared against the 100 ms
    // bar.
    const double unitMs = timeMs(unitClick, kRuns);
    step(QStringLiteral("unit in the grid (%1 rows)").arg(grid->Rows() - 1), unitClick,
         liveBare("SELECT " + sevenFields + " FROM SeniorI WHERE Vo_Unit = '" + unit.toUtf8() + "' COLLATE NOCASE"));
    std::printf("%-*s %9.2f ms (bar: well under 100 ms)\n", kStepWidth, "  unit click, wall clock", unitMs);
    // The section's record count is added to sink, so a run that listed nothing returns 1.
    sink += s->recordCount();
    return sink == 0 ? 1 : 0;
}
