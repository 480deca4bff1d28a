// Generates a library whose phrase collection and verb-phrase groups hold N phrases
// each (default 50000) and times the Phrases section's listings beside the bare SQL
// read of the same rows.

#include "core/allocator.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr int kStepWidth = 52;

// Nineteen particles; VerbB takes the particle as its class, so group B has at most 19 classes.
const char *const kParticles[] = {"about", "after", "at", "away", "back", "by", "down", "for",  "in",  "into",
                                  "of",    "off",   "on", "out",  "over", "to", "up",   "upon", "with"};

// Explanations of three lengths, so that group rows take all three heights.
QString explanation(int i)
{
    // Cycles on i % 3: row 0 short, row 1 medium, row 2 long, then again.
    switch (i % 3) {
    case 0:
        return QStringLiteral("短释义 %1").arg(i);
    case 1:
        return QStringLiteral("较长的释义，第 %1 条，用于测试行高的变化").arg(i);
    default:
        return QStringLiteral(
                   "很长的释义，第 %1 条：这一条的文字足够长，让分组列表把这一行升到最高的行高，并带一个例句")
            .arg(i);
    }
}

// Inserts count rows into each of EnPhrases, VerbA and VerbB with the same phrase text and
// explanation, all in one transaction.
bool generate(Database &db, int count)
{
    Transaction transaction(db);
    Statement phrase(db, QStringLiteral("INSERT INTO EnPhrases (En_item, En_Class, En_Explain) VALUES (?, ?, ?)"));
    Statement a(db, QStringLiteral("INSERT INTO VerbA (Verb1_Class, Verb1_Phrase, Verb1_Explain) VALUES (?, ?, ?)"));
    Statement b(db, QStringLiteral("INSERT INTO VerbB (Verb2_Class, Verb2_Phrase, Verb2_Explain) VALUES (?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        // About 2 000 verbs, each with its phrases spread over the table.
        const QString verb = benchWord(i % 2000 + 30);
        const QString particle = QString::fromLatin1(kParticles[i % std::size(kParticles)]);
        // Text is the verb, a word and the particle joined by spaces.
        const QString text = verb + QLatin1Char(' ') + benchWord(i) + QLatin1Char(' ') + particle;
        const QString explain = explanation(i);
        // Each statement is reset before rebinding so it can run again for this row.
        for (Statement *insert : {&phrase, &a, &b})
            insert->reset();
        // The phrase's class is its first letter in upper case.
        phrase.bindAll({text, text.left(1).toUpper(), explain});
        // VerbA is classed by verb, about 2000 classes; VerbB by particle, 19 classes.
        a.bindAll({verb, text, explain});
        b.bindAll({particle, text, explain});
        // Stops at the first failed insert without committing.
        if (!phrase.exec() || !a.exec() || !b.exec())
            return false;
    }
    return transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    keepListingMemory(); // as the program does
    QApplication app(argc, argv);
    const int count = sizeArgument(argc, argv, 10, 50000);

    QTemporaryDir dir;
    // Must come before databaseFile, which then resolves inside the temporary folder that the main
    // window also uses.
    AppPaths::setAppFolder(dir.path());
    const QString path = AppPaths::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Closed at the end of this block, before the main window opens the same file.
        Database db;
        QElapsedTimer timer;
        timer.start();
        if (!db.create(path, Settings::defaultDatabaseKey()) || !Schema::create(db) || !generate(db, count)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        std::printf("%d phrases in each of EnPhrases, VerbA, VerbB generated in %lld ms\n", count, timer.elapsed());
    }

    FrmMain frm;
    QString error;
    QElapsedTimer timer;
    timer.start();
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("main window load (lists the whole collection): %lld ms\n\n", timer.elapsed());
    FrmMsg::unload();
    frm.setEnabled(true);
    // Switches to the Phrases section before its section object and widgets are looked up.
    frm.sectionClick(SectionId::Phrases);

    PhrasesSection *s = frm.section<PhrasesSection>();
    // The grid and the two class lists are found by object name.
    auto *grid = frm.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
    auto *listA = frm.findChild<NameList *>(QStringLiteral("lstVerbA"));
    auto *listB = frm.findChild<NameList *>(QStringLiteral("lstVerbB"));
    // The window's own connection, so the bare reads share its open file and page cache.
    sqlite3 *handle = frm.db().handle();
    // Times bareRead of one SQL text over kRuns runs, the baseline for each listing.
    auto bare = [handle](const char *sql) { return timeMs([&] { bareRead(handle, sql); }, kRuns); };

    const double collectionBare = bare("SELECT rowid, En_item, En_Class, En_Explain FROM EnPhrases ORDER BY rowid");
    report(QStringLiteral("phrase collection, sorted (%1 rows)").arg(count),
           timeMs(
               [&] {
                   // Painting the grid is inside the timing, so each figure covers listing and
                   // drawing.
                   s->PhraseLoad();
                   paintNow(grid);
               },
               kRuns),
           collectionBare, kStepWidth);

    const double aBare = bare("SELECT rowid, Verb1_Class, Verb1_Phrase, Verb1_Explain FROM VerbA ORDER BY rowid");
    // Shows group A once before the report, so the grid and class list hold its rows; one is
    // subtracted from each count.
    s->imgVerbA_Click();
    report(QStringLiteral("group A with its class list (%1 rows, %2 classes)")
               .arg(grid->Rows() - 1)
               .arg(listA->count() - 1),
           timeMs(
               [&] {
                   // An empty filter is set on each run so group A is listed whole.
                   s->setGroupClassFilter(QString());
                   s->VerbALoad();
                   paintNow(grid);
               },
               kRuns),
           aBare, kStepWidth);

    const double bBare = bare("SELECT rowid, Verb2_Class, Verb2_Phrase, Verb2_Explain FROM VerbB ORDER BY rowid");
    s->imgVerbB_Click();
    report(QStringLiteral("group B with its class list (%1 rows, %2 classes)")
               .arg(grid->Rows() - 1)
               .arg(listB->count() - 1),
           timeMs(
               [&] {
                   // Cleared on each run so group B is listed whole, not narrowed by an earlier
                   // filter.
                   s->setGroupClassFilter(QString());
                   s->VerbBLoad();
                   paintNow(grid);
               },
               kRuns),
           bBare, kStepWidth);

    // One particle as class, case-insensitive, so about one nineteenth of count rows.
    const QByteArray classSql = "SELECT rowid, Verb2_Class, Verb2_Phrase, Verb2_Explain FROM VerbB "
                                "WHERE Verb2_Class = 'after' COLLATE NOCASE ORDER BY rowid";
    const double classBare = bare(classSql.constData());
    // Loaded once before the report so Rows gives the filtered row count.
    s->setGroupClassFilter(QStringLiteral("after"));
    s->VerbBLoad();
    report(QStringLiteral("group B, one class (%1 rows)").arg(grid->Rows() - 1),
           timeMs(
               [&] {
                   s->setGroupClassFilter(QStringLiteral("after"));
                   s->VerbBLoad();
                   paintNow(grid);
               },
               kRuns),
           classBare, kStepWidth);
    return 0;
}
