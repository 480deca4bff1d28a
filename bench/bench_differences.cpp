// Generates a library of N comparisons (default 10000), each with an RTF explanation and
// its keyword rows, and times the Differences section's list fill and entry display
// beside the bare SQL read of the same rows.

#include "core/allocator.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/differencesplit.h"
#include "data/differencestore.h"
#include "data/schema.h"
#include "data/settings.h"
#include "differences/differencelist.h"
#include "differences/differencessection.h"
#include "shell/frmmain.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kStepWidth = 46;

QString comparisonName(int i)
{
    // Two to four expressions, some with Chinese, a few long enough to scroll sideways.
    QString name = benchWord(i) + QStringLiteral(", ") + benchWord(i + 7919);
    if (i % 3 == 0)
        name += QStringLiteral("，") + benchWord(i + 104729);
    if (i % 10 == 0)
        name += QStringLiteral(", 辨析");
    if (i % 500 == 0)
        name += QStringLiteral(", a rather long expression that needs the list to scroll sideways");
    return name + QLatin1Char(' ') + QString::number(i);
}

QString explanation(const QString &name)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                          "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}"
                          "\\f0\\fs24 \\cf1\\b\\f1 %1\\cf0\\b0\\f0\\par \\'d2\\'bb\\'a1\\'a2 \\'bc\\'b8\\'ba\\'f5"
                          "\\'c3\\'bb\\'d3\\'d0\\par}")
        .arg(name);
}

bool generate(Database &db, int count)
{
    Transaction transaction(db);
    Statement entry(db, QStringLiteral("INSERT INTO LightTell (Light_Items, Light_Explain) VALUES (?, ?)"));
    Statement keyword(db, QStringLiteral("INSERT INTO LightIndex (Index_Keywords, Index_Items) VALUES (?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QString name = comparisonName(i);
        entry.reset();
        entry.bindAll({name, explanation(name)});
        if (!entry.exec())
            return false;
        for (const QString &k : DifferenceSplit::run(name).keywords) {
            keyword.reset();
            keyword.bindAll({k, name});
            if (!keyword.exec())
                return false;
        }
    }
    return transaction.commit();
}

// Median processor time of several runs after a warm-up, in milliseconds: steadier than the
// wall clock on a busy machine.
double cpuMs(const std::function<void()> &work, int runs = kRuns)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t start = std::clock();
        work();
        times.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One line: the step beside its bare read, both timed now, by the wall clock and in
// processor time.
void step(const QString &name, const std::function<void()> &work, const std::function<void()> &bareWork)
{
    const double ms = timeMs(work, kRuns);
    const double bareMs = timeMs(bareWork, kRuns);
    const double cpu = cpuMs(work);
    const double bareCpu = cpuMs(bareWork);
    std::printf("%-*s %9.2f ms %9.2f ms %7.2f   %9.2f ms %9.2f ms %7.2f\n", kStepWidth, qPrintable(name), ms, bareMs,
                ms / bareMs, cpu, bareCpu, cpu / bareCpu);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    keepListingMemory(); // as the program does
    QApplication app(argc, argv);
    const int count = sizeArgument(argc, argv, 10, 10000);

    QTemporaryDir dir;
    AppPaths::setAppFolder(dir.path());
    const QString path = AppPaths::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        Database db;
        QElapsedTimer timer;
        timer.start();
        if (!db.create(path, Settings::defaultDatabaseKey()) || !Schema::create(db) || !generate(db, count)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        std::printf("%d comparisons with their keyword rows generated in %lld ms\n", count, timer.elapsed());
    }

    FrmMain frm;
    QString error;
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    FrmMsg::unload();
    frm.setEnabled(true);

    DifferencesSection *s = frm.section<DifferencesSection>();
    auto *list = frm.findChild<NameList *>(QStringLiteral("lstDiffer"));
    sqlite3 *handle = frm.db().handle();
    const auto bare = [handle] { bareRead(handle, "SELECT rowid, Light_Items FROM LightTell"); };

    QElapsedTimer first;
    first.start();
    frm.sectionClick(SectionId::Differences);
    std::printf("first entry into the section (fill, show the first entry): %lld ms\n\n", first.elapsed());
    std::printf("%-*s %12s %12s %7s   %12s %12s %7s\n", kStepWidth, "step", "wall", "bare wall", "ratio", "cpu",
                "bare cpu", "ratio");

    DifferenceStore store(frm.db());
    NameListing rows;
    step(
        QStringLiteral("store: names read and sorted (%1)").arg(count), [&] { store.list(&rows); }, bare);
    step(
        QStringLiteral("lstDiffer filled (%1 items)").arg(list->count()),
        [&] {
            s->differenceListLoaded = false;
            s->DifferenceLoad();
        },
        bare);
    // What the first entry into the section costs: the list filled, its first entry shown once.
    step(
        QStringLiteral("section entered with the list to fill"),
        [&] {
            s->load();
            frm.sectionClick(SectionId::Differences);
        },
        bare);
    // The fill without the first entry's explanation, which the list shows once filled.
    step(
        QStringLiteral("  of it: the list alone"),
        [&] {
            store.list(&rows);
            const QSignalBlocker quiet(list);
            list->setListing(std::move(rows));
            DifferenceList::fitExtent(list);
        },
        bare);

    const auto explainBare = [&] {
        bareRead(handle, QByteArray("SELECT Light_Explain FROM LightTell WHERE rowid = ") +
                             QByteArray::number(qint64(count / 2)));
    };
    int next = 0;
    step(
        QStringLiteral("an entry selected and shown"),
        [&] {
            next = (next + 997) % list->count();
            list->setCurrentRow(next);
        },
        explainBare);
    step(
        QStringLiteral("section entered again"), [&] { frm.sectionClick(SectionId::Differences); }, bare);
    return 0;
}
