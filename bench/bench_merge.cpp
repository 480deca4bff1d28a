// Generates a library of N entries (default 163000) and a package made from a copy of it
// with some entries changed and some added, then times the merge preview and its apply,
// each beside the bare read of both files' rows, and reports the peak memory of the
// process that measured them (started fresh, so generation does not count).

#include "data/backupstore.h"
#include "data/database.h"
#include "data/librarycopy.h"
#include "data/packagemerge.h"
#include "data/schema.h"
#include "data/settings.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Label width handed to report for every step of this file, so the timing columns of the merge
// steps line up under one another.
constexpr int kStepWidth = 58;

// Material spread over every counted table, as the exchange bench makes it.
bool generate(Database &db, int total, int seed, int every)
{
    const QStringList tables = Schema::countedTables();
    Transaction transaction(db);
    for (int t = 0; t < tables.size(); ++t) {
        const TableDef *def = Schema::find(tables[t]);
        Statement insert(db, insertRowSql(*def));
        // Spreads total evenly over the counted tables, the first total % size tables taking one
        // row more: 10 entries over 3 tables give 4, 3 and 3.
        const int count = total / int(tables.size()) + (t < total % int(tables.size()) ? 1 : 0);
        // One prepared statement per table, reset and rebound for each row, all inside the one
        // transaction opened above.
        for (int i = 0; i < count; ++i) {
            // Grade tables key on edition, unit and word: the name goes to the word field.
            const int nameField =
                Schema::gradeTables().contains(def->name) ? 3 : (def->name.startsWith(QLatin1String("Verb")) ? 1 : 0);
            // The word depends only on seed, table index and row, so two calls with the same seed
            // give the same words; this is how the package matches the library entry for entry.
            const QString word = benchWord(seed + t * 100000 + i);
            QVariantList values;
            for (int f = 0; f < def->fields.size(); ++f) {
                // Grade tables get an edition and a unit cycling Unit 1 to Unit 12 in their first
                // two fields; every other field holds text marked with （改） on rows where i % every
                // is 0. With every 20 that is rows 0, 20, 40, and with every 0 no row.
                if (f == nameField)
                    values << word;
                else if (Schema::gradeTables().contains(def->name) && f < 2)
                    values << (f == 0 ? QStringLiteral("人教版") : QStringLiteral("Unit %1").arg(i % 12 + 1));
                else
                    values << QStringLiteral("%1 n. 解释第 %2 条；用于测试的说明文字%3\n例：This is example %2.")
                                  .arg(word)
                                  .arg(i)
                                  .arg(every > 0 && i % every == 0 ? QStringLiteral("（改）") : QString());
            }
            insert.reset();
            insert.bindAll(values);
            // Returns at the first failed insert without committing, so nothing of this call is
            // kept.
            if (!insert.exec())
                return false;
        }
    }
    // RecordCnt is set from a fresh count of the whole file, so a second call on the same database
    // leaves it at the combined total; true only if both the update and the commit succeed.
    return db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {Schema::countMaterial(db)}) &&
           transaction.commit();
}

// The baseline for every merge step: opens each file read-only and reads rowid plus every field of
// each counted table through bareRead, timed over 5 runs.
double bareReadBoth(const QString &library, const QString &package, const QString &key)
{
    return timeMs(
        [&] {
            for (const QString &path : {library, package}) {
                // A new connection per path and run, so opening and keying each file is inside the
                // timing, as it is for the preview.
                Database db;
                db.openReadOnly(path, key);
                for (const QString &table : Schema::countedTables()) {
                    const TableDef *def = Schema::find(table);
                    QStringList columns{QStringLiteral("rowid")};
                    for (const QString &field : def->fields)
                        columns << Schema::quoteIdentifier(field);
                    bareRead(db.handle(), QStringLiteral("SELECT %1 FROM %2")
                                              .arg(columns.join(QLatin1Char(',')), Schema::quoteIdentifier(table))
                                              .toUtf8());
                }
            }
        },
        5);
}

// Returns the text after field in the Linux /proc/self/status, whitespace collapsed, so "VmHWM:
// 51200 kB" gives "51200 kB"; "?" when the file cannot be opened or no line starts with field.
QString status(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return QString::fromLatin1(line.mid(qstrlen(field))).simplified();
    }
    return QStringLiteral("?");
}

// Runs in the child process. restore deletes the library before copying, because QFile::copy does
// not overwrite, and removes the backup folder, so each apply starts from the unchanged library
// with no earlier backups.
int measure(const QString &folder)
{
    const QString key = Settings::defaultDatabaseKey();
    const QString pristine = QDir(folder).filePath(QStringLiteral("pristine.VQD"));
    const QString library = QDir(folder).filePath(QStringLiteral("VQD/Lexdata.VQD"));
    const QString package = QDir(folder).filePath(QStringLiteral("share/Colleague.VQD"));
    const auto restore = [&] {
        QFile::remove(library);
        QFile::copy(pristine, library);
        QDir(QDir(folder).filePath(QStringLiteral("VQD/Backup"))).removeRecursively();
    };
    // The parent only writes pristine.VQD, so this first restore is what creates VQD/Lexdata.VQD.
    restore();
    std::printf("VmHWM before the merge steps: %s\n", qPrintable(status("VmHWM:")));

    const double bare = bareReadBoth(library, package, key);
    MergePreview preview;
    QString error;
    bool built = false;
    // The preview is built 5 times; built and the preview's contents come from the last build,
    // which the later steps use.
    const double buildMs = timeMs([&] { built = preview.build(library, package, key, &error); }, 5);
    if (!built) {
        std::fprintf(stderr, "preview failed: %s\n", qPrintable(error));
        return 1;
    }
    report(QStringLiteral("preview (check package, compare %1 new, %2 same, %3 changed)")
               .arg(preview.count(MergeState::New))
               .arg(preview.count(MergeState::Same))
               .arg(preview.count(MergeState::Different)),
           buildMs, bare, kStepWidth);
    std::printf("VmHWM after the previews: %s\n", qPrintable(status("VmHWM:")));

    // Both versions of one changed entry, as the preview shows them when one is chosen.
    MergeEntry changed;
    // Runs while changed.group is negative, so it stops at the first group that has a Different
    // entry.
    for (int g = 0; g < preview.groups().size() && changed.group < 0; ++g) {
        const QList<MergeEntry> entries = preview.entries(g, MergeState::Different);
        if (!entries.isEmpty())
            changed = entries.first();
    }
    MergeTexts texts;
    // The result of texts is not checked; only its time is reported.
    const double textsMs = timeMs([&] { preview.texts(changed, &texts, &error); }, 5);
    report(QStringLiteral("both versions of one entry (files opened once before)"), textsMs, bare, kStepWidth);

    // Takes the package's version in all four sections, so every new entry is added and every
    // changed one replaced.
    MergePlan plan;
    for (MergeSection section :
         {MergeSection::Words, MergeSection::Phrases, MergeSection::Vocabulary, MergeSection::Differences})
        plan.sectionChoice[section] = MergeChoice::TakeTheirs;
    MergeReport result;
    bool applied = true;
    // restore runs before each apply, so each of the 5 applies works on the pristine library; once
    // one apply fails, applied stays false and the later runs skip apply.
    const double applyMs = timeMs(
        restore, [&] { applied = applied && preview.apply(plan, &result, &error); }, 5);
    if (!applied) {
        std::fprintf(stderr, "apply failed: %s\n", qPrintable(error));
        return 1;
    }
    report(
        QStringLiteral("apply (backup, %1 added, %2 replaced, one transaction)").arg(result.added).arg(result.replaced),
        applyMs, bare, kStepWidth);
    std::printf("VmHWM after the applies: %s\n", qPrintable(status("VmHWM:")));

    // The part of an apply that is the backup before it.
    const double backupMs = timeMs(
        restore, [&] { BackupStore::backUp(library, key, &error, BackupReason::Merge); }, 5);
    // Timed on the restored library like the applies, its error not checked, to show how much of
    // the apply time the backup takes.
    report(QStringLiteral("of which the backup alone"), backupMs, bare, kStepWidth);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The parent re-runs this executable with --measure and the folder, so only measure runs here.
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]));

    const int total = sizeArgument(argc, argv, 100, 163000);
    const QString key = Settings::defaultDatabaseKey();
    QTemporaryDir dir;
    // The VQD and share folders must exist before the files are created, at the paths measure
    // expects.
    QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("VQD")));
    QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("share")));
    const QString pristine = QDir(dir.path()).filePath(QStringLiteral("pristine.VQD"));
    const QString package = QDir(dir.path()).filePath(QStringLiteral("share/Colleague.VQD"));
    QElapsedTimer timer;
    timer.start();
    {
        // The package: the same entries, one in twenty changed, and 5000 more.
        Database mine;
        Database theirs;
        // Both files are generated with seed 0, the package marking one row in twenty; its extra
        // 5000 use seed 5000000. The chain stops at the first failure.
        if (!mine.create(pristine, key) || !Schema::create(mine) || !generate(mine, total, 0, 0) ||
            !theirs.create(package, key) || !Schema::create(theirs) || !generate(theirs, total, 0, 20) ||
            !generate(theirs, 5000, 5000000, 0)) {
            std::fprintf(stderr, "generation failed\n");
            return 1;
        }
        std::printf("library of %d and package of %d entries generated in %lld ms (%lld and %lld KiB)\n\n",
                    Schema::countMaterial(mine), Schema::countMaterial(theirs), timer.elapsed(),
                    QFileInfo(pristine).size() / 1024, QFileInfo(package).size() / 1024);
    }
    // The databases above closed at the end of their block; flushing keeps this output ahead of
    // the child's forwarded output.
    std::fflush(stdout);
    QProcess child;
    // The child writes straight to this process's stdout and stderr.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // A fresh process, so its VmHWM does not include the memory used for generation.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), dir.path()});
    // -1 waits with no time limit, and the temporary folder is removed only after main returns.
    child.waitForFinished(-1);
    return child.exitCode();
}
