// Generates a library of N entries (default 163000: letter table A holds 20 000 words
// with RTF explanations of a few hundred bytes to a few KB, the phrase collection
// 50 000 phrases, the rest spread over the other tables) and times, beside the bare
// SQL read of the same rows: the start-up recount and a letter-tab fill in the data
// layer alone; then through the main window its load sequence, the time until the
// window shows after the splash, a click on tab A, the whole phrase collection, the
// way back to 词语解释; and the peak memory.

#include "core/allocator.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/settings.h"
#include "phrases/phrasessection.h"
#include "shell/frmflash.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include "benchlibrary.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using BenchLibrary::generate;
using BenchLibrary::kBigTable;
constexpr int kStepWidth = 46;

// The resident and peak sizes of this process, from the kernel's own account.
QString memoryReport()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    QStringList parts;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
            parts << QString::fromLatin1(line.simplified());
    }
    return parts.join(QStringLiteral(", "));
}

// Loads the window on the library in `folder`, shows tab A, the whole phrase collection
// and 词语解释 again, and tells the peak memory.
int windowMemory(const QString &folder)
{
    AppPaths::setAppFolder(folder);
    FrmMain frm;
    QString error;
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "window load failed: %s\n", qPrintable(error));
        return 1;
    }
    frm.section<WordsSection>()->imgClass1_Click(int(Schema::wordTables().indexOf(kBigTable)));
    frm.sectionClick(SectionId::Phrases);
    frm.section<PhrasesSection>()->imgClass_Click(0);
    frm.sectionClick(SectionId::Words);
    QCoreApplication::processEvents();
    std::printf("memory of the window with tab %s and the phrase collection listed: %s\n", qPrintable(kBigTable),
                qPrintable(memoryReport()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    keepListingMemory(); // as the program does
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--window") == 0)
        return windowMemory(QString::fromLocal8Bit(argv[2]));
    const int total = sizeArgument(argc, argv, 1000, 163000);
    const QString key = Settings::defaultDatabaseKey();

    QTemporaryDir dir;
    AppPaths::setAppFolder(dir.path());
    QDir().mkpath(QDir(dir.path()).filePath(QStringLiteral("VQD")));
    const QString path = AppPaths::databaseFile();
    Database db;
    QElapsedTimer timer;
    timer.start();
    if (!db.create(path, key) || !Schema::create(db) || !generate(db, total)) {
        std::fprintf(stderr, "generation failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    std::printf("library of %d entries (%s: %d) generated in %lld ms, %lld KiB\n", Schema::countMaterial(db),
                qPrintable(kBigTable), Recordset::CountRecords(db, kBigTable), timer.elapsed(),
                QFileInfo(path).size() / 1024);
    db.close();
    timer.restart();
    if (!db.open(path, key)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    std::printf("open with key: %lld ms\n\n", timer.elapsed());

    // (a) start-up recount over the counted tables
    const QStringList counted = Schema::countedTables();
    int recount = 0;
    const double countMs = timeMs([&] {
        recount = 0;
        for (const QString &table : counted)
            recount += Recordset::CountRecords(db, table);
    });
    const double countBare = timeMs([&] {
        for (const QString &table : counted)
            bareRead(db.handle(),
                     QStringLiteral("SELECT count(*) FROM %1").arg(Schema::quoteIdentifier(table)).toUtf8());
    });
    report(QStringLiteral("recount, %1 tables (%2 records)").arg(counted.size()).arg(recount), countMs, countBare,
           kStepWidth);

    // (b) letter-tab fill: the big table's record set and its list of names
    int names = 0;
    const double fillMs = timeMs([&] {
        Recordset rs;
        rs.Open(db, kBigTable, {QStringLiteral("WordName"), QStringLiteral("Lexdata")});
        QStringList list;
        list.reserve(rs.RecordCount());
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            list << rs.Fields(0).toString();
        names = int(list.size());
    });
    const double fillBare = timeMs([&] {
        bareRead(db.handle(), QStringLiteral("SELECT rowid, \"WordName\", \"Lexdata\" FROM %1 ORDER BY rowid")
                                  .arg(Schema::quoteIdentifier(kBigTable))
                                  .toUtf8());
    });
    report(QStringLiteral("letter tab %1: record set + %2 names").arg(kBigTable).arg(names), fillMs, fillBare,
           kStepWidth);
    db.close();

    // (c) start-up as the user sees it: from the load until the window shows after the splash.
    {
        QString error;
        FrmMain shown;
        QElapsedTimer clock;
        clock.start();
        if (!shown.load(&error)) {
            std::fprintf(stderr, "window load failed: %s\n", qPrintable(error));
            return 1;
        }
        const double loaded = clock.nsecsElapsed() / 1e6;
        while (!shown.isVisible() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const double visible = clock.nsecsElapsed() / 1e6;
        std::printf("start-up: load sequence %.0f ms, window shown after %.0f ms (splash minimum %d ms)\n", loaded,
                    visible, FrmFlash::kMinimumTicks * 100);
    }

    // (d) the same steps through the main window: its whole load sequence, and a click on
    // the big table's tab (new connection, query, list fill, extent), beside the bare read.
    QElapsedTimer loadTimer;
    loadTimer.start();
    FrmMain frm;
    QString error;
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "window load failed: %s\n", qPrintable(error));
        return 1;
    }
    const double loadMs = loadTimer.nsecsElapsed() / 1e6;
    const double openBare = timeMs(
        [&] {
            Database again;
            again.open(path, key);
        },
        3);
    report(QStringLiteral("window load sequence (incl. opens with key)"), loadMs, countBare + openBare, kStepWidth);
    const int bigTab = int(Schema::wordTables().indexOf(kBigTable));
    WordsSection *words = frm.section<WordsSection>();
    auto *wordList = frm.findChild<NameList *>(QStringLiteral("lstWords"));
    const double tabOnlyMs = timeMs([&] {
        words->currentWordTab = -1;
        words->imgClass1_Click(bigTab);
    });
    Database reader;
    reader.open(path, key);
    const QByteArray firstRowid =
        reader.scalar(QStringLiteral("SELECT min(rowid) FROM %1").arg(Schema::quoteIdentifier(kBigTable)))
            .toString()
            .toUtf8();
    // What the tab shows: every name, and the first entry's explanation. The names are read
    // the cheapest way SQLite has, from the name index; their order is left to the caller.
    const auto readTabBare = [&] {
        bareRead(reader.handle(),
                 QStringLiteral("SELECT rowid, \"WordName\" FROM %1").arg(Schema::quoteIdentifier(kBigTable)).toUtf8());
        bareRead(reader.handle(), QStringLiteral("SELECT \"Lexdata\" FROM %1 WHERE rowid = ")
                                          .arg(Schema::quoteIdentifier(kBigTable))
                                          .toUtf8() +
                                      firstRowid);
    };
    const double tabBare = timeMs(readTabBare);
    const double tabRowsBare = timeMs([&] {
        bareRead(reader.handle(), QStringLiteral("SELECT rowid, \"WordName\", \"Lexdata\" FROM %1 ORDER BY rowid")
                                      .arg(Schema::quoteIdentifier(kBigTable))
                                      .toUtf8());
    });
    report(QStringLiteral("tab click %1 through the window (%2 entries)").arg(kBigTable).arg(wordList->count()),
           tabOnlyMs, tabBare, kStepWidth);
    std::printf("    (bare read of the whole rows, explanations too: %.2f ms)\n", tabRowsBare);

    // (d) the whole phrase collection, sorted, from the tile 全部.
    frm.sectionClick(SectionId::Phrases);
    auto *phrases = frm.section<PhrasesSection>();
    auto *phraseGrid = frm.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
    auto *phraseBox = frm.findChild<RichTextBox *>(QStringLiteral("rtfPhrase"));
    auto *meaningBox = frm.findChild<RichTextBox *>(QStringLiteral("rtfMeaning"));
    const double collectionMs = timeMs(
        [&] {
            phrases->imgClass_Click(0);
            paintNow(phraseGrid);
        },
        5);
    const double collectionBare = timeMs(
        [&] { bareRead(reader.handle(), "SELECT rowid, En_item, En_Explain FROM EnPhrases ORDER BY rowid"); }, 5);
    report(QStringLiteral("短语收集, whole collection (%1 rows, sorted)").arg(phraseGrid->Rows() - 1), collectionMs,
           collectionBare, kStepWidth);
    // For comparison: the same rows in an order SQLite makes itself (its sort, not the grid's).
    const double sortedBare = timeMs(
        [&] {
            bareRead(reader.handle(),
                     "SELECT rowid, En_item, En_Explain FROM EnPhrases ORDER BY En_item COLLATE NOCASE, rowid");
        },
        5);
    std::printf("    (bare read of the same rows sorted by SQLite: %.2f ms)\n", sortedBare);

    // (e) back to 词语解释 from another section: nothing written in between, the list read
    // before is reused; after a write by another program, tab A is read again.
    const double backMs = timeMs([&] {
        frm.sectionClick(SectionId::Phrases);
        frm.sectionClick(SectionId::Words);
    });
    report(QStringLiteral("back to 词语解释, nothing written (tab %1)").arg(kBigTable), backMs, tabBare, kStepWidth);
    // A save elsewhere in the program bumps the library's generation.
    const double requeryMs = timeMs(
        [&] {
            frm.sectionClick(SectionId::Phrases);
            frm.db().exec(QStringLiteral("UPDATE EnPhrases SET En_Class = En_Class WHERE rowid = 1"));
        },
        [&] { frm.sectionClick(SectionId::Words); });
    report(QStringLiteral("back to 词语解释 after a save (requery of %1)").arg(kBigTable), requeryMs, tabBare,
           kStepWidth);
    // Another program's write also makes every cached page of the library stale.
    const double foreignMs = timeMs(
        [&] {
            frm.sectionClick(SectionId::Phrases);
            reader.exec(QStringLiteral("UPDATE EnPhrases SET En_Class = En_Class WHERE rowid = 1"));
        },
        [&] { frm.sectionClick(SectionId::Words); });
    // Its bare read is taken in the same state: just after a write through another connection.
    const double tabBareAfterWrite =
        timeMs([&] { frm.db().exec(QStringLiteral("UPDATE EnPhrases SET En_Class = En_Class WHERE rowid = 1")); },
               readTabBare);
    report(QStringLiteral("back after another program's write (%1)").arg(kBigTable), foreignMs, tabBareAfterWrite,
           kStepWidth);

    // (f) saving and deleting in the big listings, each until its message shows (a
    // save's list is read again; a deletion takes its row out). No bare read: the floor
    // is the write itself, timed on its own.
    const auto answer = [] {
        if (FrmMsg *box = FrmMsg::existing())
            box->answerOk();
    };
    // A single-row write of the same kind, straight through the other connection.
    const auto bareWrite = [&reader](const QString &sql) { return timeMs([&] { reader.exec(sql); }, 5); };
    const QString big = Schema::quoteIdentifier(kBigTable);
    int serial = 0;
    words->currentWordTab = -1;
    words->imgClass1_Click(bigTab);
    const double wordSaveMs = timeMs(
        [&] {
            answer();
            frm.ToolbarCommand(ToolCommand::Add);
            frm.findChild<QLineEdit *>(QStringLiteral("txtWordName"))
                ->setText(QStringLiteral("abench%1").arg(++serial));
            frm.findChild<RichTextBox *>(QStringLiteral("rtfExplain"))->setText(QStringLiteral("n. 测试"));
        },
        [&] { frm.ToolbarCommand(ToolCommand::Save); }, 5);
    answer();
    report(QStringLiteral("save a new word in tab %1").arg(kBigTable), wordSaveMs,
           bareWrite(QStringLiteral("INSERT INTO %1 (WordName, Lexdata) VALUES ('zz', 'x')").arg(big)), kStepWidth);
    const double wordDeleteMs = timeMs(
        [&] {
            answer();
            wordList->setCurrentRow(wordList->count() / 2);
            frm.ToolbarCommand(ToolCommand::Delete);
        },
        answer, 5);
    report(QStringLiteral("delete a word in tab %1").arg(kBigTable), wordDeleteMs,
           bareWrite(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT max(rowid) FROM %1)").arg(big)), kStepWidth);

    frm.sectionClick(SectionId::Phrases);
    phrases->imgClass_Click(0);
    const double phraseSaveMs = timeMs(
        [&] {
            answer();
            frm.ToolbarCommand(ToolCommand::Add);
            phraseBox->setText(QStringLiteral("bench up %1").arg(++serial));
            meaningBox->setText(QStringLiteral("测试"));
        },
        [&] { frm.ToolbarCommand(ToolCommand::Save); }, 5);
    answer();
    report(QStringLiteral("save a new phrase (%1 listed)").arg(phraseGrid->Rows() - 1), phraseSaveMs,
           bareWrite(QStringLiteral("INSERT INTO EnPhrases (En_item, En_Class, En_Explain) VALUES ('zz', 'Z', 'x')")),
           kStepWidth);
    const double phraseDeleteMs = timeMs(
        [&] {
            answer();
            phraseGrid->setRow(phraseGrid->Rows() / 2);
            frm.ToolbarCommand(ToolCommand::Delete);
        },
        answer, 5);
    report(QStringLiteral("delete a phrase (%1 listed)").arg(phraseGrid->Rows() - 1), phraseDeleteMs,
           bareWrite(QStringLiteral("DELETE FROM EnPhrases WHERE rowid = (SELECT max(rowid) FROM EnPhrases)")),
           kStepWidth);

    // (g) memory of the window alone, in a process that never held the generation.
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window"), dir.path()});
    child.waitForFinished(120000);
    return 0;
}
