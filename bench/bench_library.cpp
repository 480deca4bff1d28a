// Generates a library of N entries (default 100000; one letter table holds 20 000)
// and times the start-up recount and a letter-tab fill beside the bare SQL read of
// the same rows, first in the data layer alone, then through the main window.

#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/settings.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString kBigTable = QStringLiteral("S");
constexpr int kStepWidth = 46;

// Record counts per table: the big letter table, a share for phrases, vocabulary and
// comparisons, the rest spread over the other word tables.
QList<QPair<QString, int>> distribution(int total)
{
    const int big = std::min(20000, total / 5);
    int rest = total - big;
    QList<QPair<QString, int>> plan{{kBigTable, big}};
    const QList<QPair<QString, int>> shares{{QStringLiteral("EnPhrases"), 15}, {QStringLiteral("VerbA"), 5},
                                            {QStringLiteral("VerbB"), 5},      {QStringLiteral("SeniorI"), 5},
                                            {QStringLiteral("SeniorII"), 5},   {QStringLiteral("SeniorIII"), 5},
                                            {QStringLiteral("LightTell"), 2}};
    int given = 0;
    for (const auto &[table, percent] : shares) {
        const int count = int(qint64(rest) * percent / 100);
        plan.append({table, count});
        given += count;
    }
    rest -= given;
    QStringList words = Schema::wordTables();
    words.removeAll(kBigTable);
    for (int i = 0; i < words.size(); ++i)
        plan.append({words[i], rest / int(words.size()) + (i < rest % int(words.size()) ? 1 : 0)});
    return plan;
}

QVariantList rowFor(const QString &table, int i)
{
    const QString name = benchWord(i);
    const QString explain =
        QStringLiteral("%1 n. 解释第 %2 条；用于测试的说明文字\n例：This is example sentence %2 for %1.\n"
                       "搭配：%1 with sth. 与……一起")
            .arg(name)
            .arg(i);
    const TableDef *def = Schema::find(table);
    if (def->fields.size() == 2 && table == QLatin1String("LightTell"))
        return {name + QStringLiteral(", ") + name + QStringLiteral("s"),
                QStringLiteral("{\\rtf1\\ansi ") + name + QStringLiteral("}")};
    if (def->fields.size() == 2)
        return {name, explain};
    if (table == QLatin1String("EnPhrases"))
        return {name + QStringLiteral(" up"), name.left(1).toUpper(), explain};
    if (table == QLatin1String("VerbA"))
        return {name, name + QStringLiteral(" after"), explain};
    if (table == QLatin1String("VerbB"))
        return {QStringLiteral("after"), name + QStringLiteral(" after"), explain};
    return {QStringLiteral("人教版（必修）"),
            QStringLiteral("Unit %1").arg(i % 5 + 1),
            QString(QLatin1String("")),
            name,
            QStringLiteral("0"),
            QStringLiteral("/ 5s\\:veI/"),
            QStringLiteral("n. 调查")};
}

bool generate(Database &db, int total)
{
    Transaction transaction(db);
    int serial = 0;
    for (const auto &[table, count] : distribution(total)) {
        const TableDef *def = Schema::find(table);
        QStringList columns, marks;
        for (const QString &field : def->fields) {
            columns << Schema::quoteIdentifier(field);
            marks << QStringLiteral("?");
        }
        Statement insert(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(Schema::quoteIdentifier(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (int i = 0; i < count; ++i) {
            insert.reset();
            insert.bindAll(rowFor(table, serial++));
            if (!insert.exec())
                return false;
        }
    }
    return transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const int total = sizeArgument(argc, argv, 100, 100000);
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

    // (c) the same steps through the main window: its whole load sequence, and a click on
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
    const double tabOnlyMs = timeMs([&] {
        frm.section<WordsSection>()->currentWordTab = -1;
        frm.section<WordsSection>()->imgClass1_Click(bigTab);
    });
    Database reader;
    reader.open(path, key);
    const double tabBare = timeMs([&] {
        bareRead(reader.handle(), QStringLiteral("SELECT rowid, \"WordName\", \"Lexdata\" FROM %1 ORDER BY rowid")
                                      .arg(Schema::quoteIdentifier(kBigTable))
                                      .toUtf8());
    });
    report(QStringLiteral("tab click %1 through the window (%2 entries)")
               .arg(kBigTable)
               .arg(frm.section<WordsSection>()->lstWords->count()),
           tabOnlyMs, tabBare, kStepWidth);

    // (d) back to 词语解释 from another section, nothing written in between: the list read
    // before is reused; the step's floor is reading the first entry's explanation.
    const double backMs = timeMs([&] {
        frm.sectionClick(SectionId::Phrases);
        frm.sectionClick(SectionId::Words);
    });
    report(QStringLiteral("to 短语收集 and back to 词语解释 (tab %1)").arg(kBigTable), backMs, tabBare, kStepWidth);
    return 0;
}
