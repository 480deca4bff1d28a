// Generates a library of N entries (default 100000) and times the data exchange steps
// (package export, package validation, compaction, replacing the library) each beside a
// bare byte copy of the same file, as a ratio; the export and the compaction also beside
// the engine's own copy alone (the backup API, sqlcipher_export), with the parts of an
// export (key derivation, a read of every page) timed on their own.

#include "data/apppaths.h"
#include "data/database.h"
#include "data/librarycompactor.h"
#include "data/librarycopy.h"
#include "data/libraryreplacer.h"
#include "data/packageexport.h"
#include "data/packageinspector.h"
#include "data/schema.h"
#include "data/settings.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kStepWidth = 52;

// Material spread over every counted table, the way a teacher's library grows.
bool generate(Database &db, int total)
{
    const QStringList tables = Schema::countedTables();
    Transaction transaction(db);
    for (int t = 0; t < tables.size(); ++t) {
        const TableDef *def = Schema::find(tables[t]);
        Statement insert(db, insertRowSql(*def));
        const int count = total / int(tables.size()) + (t < total % int(tables.size()) ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const QString word = benchWord(t * 100000 + i);
            QVariantList values;
            for (int f = 0; f < def->fields.size(); ++f)
                values << (f == 0 ? word
                                  : QStringLiteral("%1 n. 解释第 %2 条；用于测试的说明文字\n例：This is example %2.")
                                        .arg(word)
                                        .arg(i));
            insert.reset();
            insert.bindAll(values);
            if (!insert.exec())
                return false;
        }
    }
    return db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {Schema::countMaterial(db)}) &&
           transaction.commit();
}

// One line: the step, its time, the byte copy's time and their ratio.
void reportBesideCopy(const QString &step, double ms, double copyMs)
{
    std::printf("%-*s %9.2f ms   bare cp %8.2f ms   ratio %6.2f\n", kStepWidth, qPrintable(step), ms, copyMs,
                copyMs > 0 ? ms / copyMs : 0.0);
}

// One line: the step, its time, the engine's copy alone, their ratio, and the byte copy.
void reportBesideEngine(const QString &step, double ms, double engineMs, double copyMs)
{
    std::printf("%-*s %9.2f ms   engine %8.2f ms   ratio %5.2f   (bare cp %.2f ms)\n", kStepWidth, qPrintable(step), ms,
                engineMs, engineMs > 0 ? ms / engineMs : 0.0, copyMs);
}

// The copy through SQLite alone: the source opened with its key, a new keyed file, and
// the backup API between them; nothing checked, no lock beyond the API's own.
void engineBackup(const QString &from, const QString &to, const QString &key)
{
    LibraryCopy::removeDatabaseFile(to);
    Database source;
    Database target;
    if (!source.open(from, key) || !target.create(to, key))
        return;
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (backup)
        sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
}

// The same with sqlcipher_export into an attached new keyed file.
void engineExport(const QString &from, const QString &to, const QString &key)
{
    LibraryCopy::removeDatabaseFile(to);
    {
        Database target;
        target.create(to, key);
    }
    Database source;
    if (!source.open(from, key) || !source.exec(QStringLiteral("ATTACH DATABASE ? AS lexcopy KEY ?"), {to, key}))
        return;
    source.exec(QStringLiteral("PRAGMA lexcopy.cipher_compatibility = 3"));
    source.exec(QStringLiteral("BEGIN IMMEDIATE"));
    Statement exporting(source, QStringLiteral("SELECT sqlcipher_export('lexcopy')"));
    exporting.step();
    source.exec(QStringLiteral("COMMIT"));
}

// Two steps timed in turns, so that both see the same load of the machine; the median of
// each, after one untimed run of both.
std::pair<double, double> timeInTurns(const std::function<void()> &first, const std::function<void()> &second,
                                      int runs = 7)
{
    first();
    second();
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        first();
        a.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        second();
        b.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

double bareCopyMs(const QString &from, const QString &to, int runs = 5)
{
    return timeMs(
        [&] {
            QFile::remove(to);
            QFile::copy(from, to);
        },
        runs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int total = sizeArgument(argc, argv, 100, 100000);
    const QString key = Settings::defaultDatabaseKey();

    QTemporaryDir dir;
    AppPaths::setAppFolder(dir.path());
    QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("VQD")));
    const QString library = AppPaths::databaseFile();
    {
        Database db;
        QElapsedTimer timer;
        timer.start();
        if (!db.create(library, key) || !Schema::create(db) || !generate(db, total)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        std::printf("library of %d entries generated in %lld ms, %lld KiB\n\n", Schema::countMaterial(db),
                    timer.elapsed(), QFileInfo(library).size() / 1024);
    }
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString bareTarget = QDir(out).filePath(QStringLiteral("bare.VQD"));
    const double bare = bareCopyMs(library, bareTarget);

    // (a) where an export's time goes: the engine's copies alone and their parts
    const QString engineTarget = QDir(out).filePath(QStringLiteral("engine.VQD"));
    const double openMs = timeMs([&] {
        Database db;
        db.open(library, key);
    });
    const double readAllMs = timeMs([&] {
        Database db;
        db.open(library, key);
        Statement quick(db, QStringLiteral("PRAGMA quick_check"));
        quick.step();
    });
    const auto [backupMs, sqlcipherExportMs] = timeInTurns([&] { engineBackup(library, engineTarget, key); },
                                                           [&] { engineExport(library, engineTarget, key); }, 5);
    reportBesideCopy(QStringLiteral("  open with the key (key derivation)"), openMs, bare);
    reportBesideCopy(QStringLiteral("  the same, then every page read (quick_check)"), readAllMs, bare);
    reportBesideCopy(QStringLiteral("  engine copy: backup API into a new keyed file"), backupMs, bare);
    reportBesideCopy(QStringLiteral("  engine copy: sqlcipher_export into a new keyed file"), sqlcipherExportMs, bare);

    // (a) export while the program holds its live connection
    Database live;
    live.open(library, key);
    QString error;
    const auto [exportMs, backupBesideMs] = timeInTurns([&] { PackageExport::write(library, key, out, &error); },
                                                        [&] { engineBackup(library, engineTarget, key); });
    if (!error.isEmpty())
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
    reportBesideEngine(QStringLiteral("export WordOut.VQD (under the write lock, checked)"), exportMs, backupBesideMs,
                       bare);
    live.close();
    const QString package = QDir(out).filePath(QStringLiteral("WordOut.VQD"));

    // (b) validation of the package, and the live side of the confirmation
    bool valid = false;
    const double validateMs = timeMs([&] { valid = PackageInspector::inspect(package, key).valid; }, 5);
    reportBesideCopy(QStringLiteral("validate package (integrity, tables, totals)%1").arg(valid ? "" : " FAILED"),
                     validateMs, bare);
    const double infoMs =
        timeMs([&] { PackageInspector::inspect(library, key, PackageInspector::Depth::InfoOnly); }, 5);
    reportBesideCopy(QStringLiteral("live date and totals (own connection)"), infoMs, bare);

    // (c) compaction after a third of the material was deleted: the compact copy alone,
    // then the whole compaction (backup, VACUUM in place)
    {
        Database db;
        db.open(library, key);
        for (const QString &table : Schema::countedTables())
            db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid % 3 = 0").arg(Schema::quoteIdentifier(table)));
    }
    const qint64 before = QFileInfo(library).size();
    const double bareAfterDelete = bareCopyMs(library, bareTarget);
    const QString copy = QDir(out).filePath(QStringLiteral("compact.VQD"));
    qint64 exportSize = 0;
    const double exportCopyMs = timeMs(
        [&] {
            LibraryCopy::removeDatabaseFile(copy);
            LibraryCopy::copy(library, copy, key, &error);
            exportSize = QFileInfo(copy).size();
        },
        3);
    reportBesideCopy(QStringLiteral("compact copy under the write lock, sqlcipher_export (%1 -> %2 KiB)")
                         .arg(before / 1024)
                         .arg(exportSize / 1024),
                     exportCopyMs, bareAfterDelete);
    const double exportAfterDeleteMs = timeMs([&] { engineExport(library, engineTarget, key); }, 3);
    LibraryCompactor::Result compacted;
    QElapsedTimer timer;
    timer.start();
    compacted = LibraryCompactor::compact(library, key);
    const double compactMs = timer.nsecsElapsed() / 1e6;
    reportBesideEngine(QStringLiteral("compaction, whole (%1 -> %2 KiB)%3")
                           .arg(compacted.sizeBefore / 1024)
                           .arg(compacted.sizeAfter / 1024)
                           .arg(compacted.ok ? "" : " FAILED"),
                       compactMs, exportAfterDeleteMs, bareAfterDelete);

    // (d) Syncora's replace of the library by the package (validate, build, check, backup,
    // write into the live file)
    const double bareNow = bareCopyMs(package, bareTarget);
    timer.restart();
    const LibraryReplacer::Result replaced = LibraryReplacer::replace(library, package, key, BackupReason::Import);
    reportBesideCopy(QStringLiteral("replace library by package%1").arg(replaced.ok ? "" : " FAILED"),
                     timer.nsecsElapsed() / 1e6, bareNow);
    return 0;
}
