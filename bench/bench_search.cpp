// Generates a library with N phrases in each of EnPhrases, VerbA and VerbB (default
// 50000), 30000 vocabulary entries over the three grades and 10000 comparisons with their
// keyword rows, and times the searches and the comparison list beside the bare SQL of the
// same queries.

#include "data/apppaths.h"
#include "data/database.h"
#include "data/differencestore.h"
#include "data/schema.h"
#include "data/searchservice.h"
#include "data/settings.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs per timing in this file.
constexpr int kRuns = 9;
constexpr int kStepWidth = 64;
// Spread round robin over the grade tables.
constexpr int kVocabulary = 30000;
// Each comparison gets one LightTell row and three LightIndex keyword rows.
constexpr int kComparisons = 10000;

const char *const kParticles[] = {"about", "after", "at", "away", "back", "by", "down", "for",  "in",  "into",
                                  "of",    "off",   "on", "out",  "over", "to", "up",   "upon", "with"};

// Deterministic in i, so main can rebuild the text of any row to search for it.
QString phraseText(int i)
{
    const QString verb = benchWord(i % 2000 + 30);
    const QString particle = QString::fromLatin1(kParticles[i % std::size(kParticles)]);
    return verb + QLatin1Char(' ') + benchWord(i) + QLatin1Char(' ') + particle;
}

QString vocabularyWord(int i)
{
    return QStringLiteral("w") + benchWord(i) + QStringLiteral("ion");
}

// Writes phrases, vocabulary and comparisons in one transaction; any failed insert returns false
// uncommitted.
bool generate(Database &db, int phrases)
{
    Transaction transaction(db);
    Statement phrase(db, QStringLiteral("INSERT INTO EnPhrases (En_item, En_Class, En_Explain) VALUES (?, ?, ?)"));
    Statement a(db, QStringLiteral("INSERT INTO VerbA (Verb1_Class, Verb1_Phrase, Verb1_Explain) VALUES (?, ?, ?)"));
    Statement b(db, QStringLiteral("INSERT INTO VerbB (Verb2_Class, Verb2_Phrase, Verb2_Explain) VALUES (?, ?, ?)"));
    for (int i = 0; i < phrases; ++i) {
        const QString text = phraseText(i);
        const QString explain = QStringLiteral("释义 %1：这一条短语的解释，带一个例句 They %2 it.").arg(i).arg(text);
        for (Statement *insert : {&phrase, &a, &b})
            insert->reset();
        phrase.bindAll({text, text.left(1).toUpper(), explain});
        // VerbA's class is the phrase's first word, the verb; VerbB's is its last word, the
        // particle.
        a.bindAll({text.section(QLatin1Char(' '), 0, 0), text, explain});
        b.bindAll({text.section(QLatin1Char(' '), -1), text, explain});
        if (!phrase.exec() || !a.exec() || !b.exec())
            return false;
    }
    const QStringList grades = Schema::gradeTables();
    for (int g = 0; g < grades.size(); ++g) {
        Statement word(db, QStringLiteral("INSERT INTO %1 (Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, "
                                          "Vo_Sound, Vo_Meaning) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(Schema::quoteIdentifier(grades.at(g))));
        // With three grade tables, table 0 gets rows 0, 3, 6 and so on, 10000 each.
        for (int i = g; i < kVocabulary; i += int(grades.size())) {
            word.reset();
            // Units cycle 1 to 40, every seventh row carries △ as signal, every fifth has level 1.
            word.bindAll({QStringLiteral("人教版（必修）"), QStringLiteral("Unit %1").arg(i % 40 + 1),
                          i % 7 == 0 ? QStringLiteral("△") : QString(QLatin1String("")), vocabularyWord(i),
                          i % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("/ 5kAnsEpt/"),
                          QStringLiteral("n. 释义 %1；第二个意思").arg(i)});
            if (!word.exec())
                return false;
        }
    }
    Statement entry(db, QStringLiteral("INSERT INTO LightTell (Light_Items, Light_Explain) VALUES (?, ?)"));
    Statement keyword(db, QStringLiteral("INSERT INTO LightIndex (Index_Keywords, Index_Items) VALUES (?, ?)"));
    for (int i = 0; i < kComparisons; ++i) {
        // The first two keywords use benchWord from 100 upward; the third, benchWord(i % 500), is
        // shared by the twenty comparisons with the same i % 500.
        const QStringList words{benchWord(i * 3 + 100), benchWord(i * 3 + 101), benchWord(i % 500)};
        const QString name = words.join(QStringLiteral(", "));
        entry.reset();
        // The explanation is a minimal RTF body holding the name.
        entry.bindAll({name, QStringLiteral("{\\rtf1\\ansi\\ansicpg936 %1\\par}").arg(name)});
        if (!entry.exec())
            return false;
        for (const QString &w : words) {
            keyword.reset();
            keyword.bindAll({w, name});
            if (!keyword.exec())
                return false;
        }
    }
    return transaction.commit();
}

// The queries with their texts bound as ?1, ?2, through the C API alone, touching every
// column's text; stops after the first query that returns rows, as the phrase search does.
qint64 bareSearch(sqlite3 *db, const QList<QByteArray> &queries, const QList<QByteArray> &values, bool stopAtFirstHit)
{
    // Returns the total rows found, or -1 when a query fails to prepare.
    qint64 rows = 0;
    for (const QByteArray &sql : queries) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            return -1;
        // Values bind to ?1, ?2 in order; SQLITE_TRANSIENT makes SQLite copy the bytes.
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt, i + 1, values.at(i).constData(), int(values.at(i).size()), SQLITE_TRANSIENT);
        const int columns = sqlite3_column_count(stmt);
        qint64 found = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++found;
            // Asking for each column's text makes SQLite produce it, as a real reader would.
            for (int c = 0; c < columns; ++c)
                sqlite3_column_text(stmt, c);
        }
        sqlite3_finalize(stmt);
        rows += found;
        // With stopAtFirstHit, later tables are skipped once one query finds rows.
        if (stopAtFirstHit && found > 0)
            break;
    }
    return rows;
}

// The search's conditions with {T} for the table and {F} for the searched field.
const char *const kEqual = "{F} = ?1 COLLATE NOCASE";
// LIKE with backslash as escape, its rowids matched in a subquery on the same table.
const char *const kContains = "rowid IN (SELECT rowid FROM {T} WHERE {F} LIKE ?1 ESCAPE '\\')";
// ?1 and ?2 bound a case-insensitive range that finds the prefix's rows; instr keeps only fields
// that truly start with ?1.
const char *const kStartsWith = "{F} >= ?1 COLLATE NOCASE AND {F} < ?2 COLLATE NOCASE AND instr(lower({F}), ?1) = 1";
// What a plain query would do: test every record of the table.
const char *const kTableScan = "instr(lower({F}), ?1) > 0";

// Every {T} becomes the table and every {F} the field.
QByteArray fill(const char *condition, const QString &table, const char *field)
{
    return QByteArray(condition).replace("{T}", table.toUtf8()).replace("{F}", field);
}

// Tables in the order EnPhrases, VerbB, VerbA, which decides where bareSearch stops at the first
// hit.
QList<QByteArray> phraseQueries(const char *condition)
{
    return {"SELECT rowid, En_Class, En_item, En_Explain FROM EnPhrases WHERE " +
                fill(condition, QStringLiteral("EnPhrases"), "En_item") + " ORDER BY rowid",
            "SELECT rowid, Verb2_Class, Verb2_Phrase, Verb2_Explain FROM VerbB WHERE " +
                fill(condition, QStringLiteral("VerbB"), "Verb2_Phrase") + " ORDER BY rowid",
            "SELECT rowid, Verb1_Class, Verb1_Phrase, Verb1_Explain FROM VerbA WHERE " +
                fill(condition, QStringLiteral("VerbA"), "Verb1_Phrase") + " ORDER BY rowid"};
}

// One query per grade table; all run, none stopping early.
QList<QByteArray> gradeQueries(const char *condition)
{
    QList<QByteArray> queries;
    for (const QString &grade : Schema::gradeTables()) {
        queries << "SELECT rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, Vo_Meaning FROM " +
                       grade.toUtf8() + " WHERE " + fill(condition, grade, "Vo_Word") + " ORDER BY rowid";
    }
    return queries;
}

QList<QByteArray> keywordQueries(const char *condition)
{
    // Keyword rows with a NULL or empty Index_Items are left out.
    return {"SELECT rowid, Index_Keywords, Index_Items FROM LightIndex WHERE " +
            fill(condition, QStringLiteral("LightIndex"), "Index_Keywords") +
            " AND Index_Items IS NOT NULL AND Index_Items <> '' ORDER BY rowid"};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = sizeArgument(argc, argv, 1000, 50000);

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
        std::printf("%d phrases in each of EnPhrases, VerbA, VerbB, %d vocabulary entries, %d comparisons "
                    "generated in %lld ms\n\n",
                    count, kVocabulary, kComparisons, timer.elapsed());
    }

    // A new connection for the timed part, after generation closed its own.
    Database db;
    if (!db.open(path, Settings::defaultDatabaseKey())) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    sqlite3 *handle = db.handle();
    SearchService search(db);
    // Counts failed steps; any failure makes the exit code 1.
    int failures = 0;

    // Values turn into UTF-8 outside the timed part, so only the SQL is measured.
    auto bare = [&](const QList<QByteArray> &queries, const QStringList &values, bool stopAtFirstHit) {
        QList<QByteArray> bytes;
        for (const QString &value : values)
            bytes << value.toUtf8();
        return timeMs([&] { bareSearch(handle, queries, bytes, stopAtFirstHit); }, kRuns);
    };
    // The highest code point; appended to a prefix it gives the range's upper bound for
    // kStartsWith.
    const QString beyond = QString::fromUcs4(U"\U0010FFFF", 1);

    // The first search checks for an error and warms the cache; the reported rows and table come
    // from the last timed run, "none" when no table matched.
    auto phraseStep = [&](const QString &label, const QString &typed, const char *condition,
                          const QStringList &values) {
        PhraseSearchResult result;
        if (!search.phraseSearch(typed, &result)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(search.lastError()));
            ++failures;
            return;
        }
        const double ms = timeMs([&] { search.phraseSearch(typed, &result); }, kRuns);
        report(QStringLiteral("%1 (%2 rows from %3)")
                   .arg(label)
                   .arg(result.rows.size())
                   .arg(result.table.isEmpty() ? QStringLiteral("none") : result.table),
               ms, bare(phraseQueries(condition), values, true), kStepWidth);
    };
    // The middle row's phrase, upper-cased so the search's case-insensitive equality is exercised.
    const QString phrase = phraseText(count / 2);
    phraseStep(QStringLiteral("phrases, equal"), phrase.toUpper(), kEqual, {phrase.toUpper()});
    phraseStep(QStringLiteral("phrases, equal, no match"), QStringLiteral("no such phrase"), kEqual,
               {QStringLiteral("no such phrase")});
    const QString middle = benchWord(count / 3);
    // Typed in upper case while the bare pattern stays lower case; SQLite's LIKE ignores ASCII
    // case.
    phraseStep(QStringLiteral("phrases, *…*"), QLatin1Char('*') + middle.toUpper() + QLatin1Char('*'), kContains,
               {QLatin1Char('%') + middle + QLatin1Char('%')});
    phraseStep(QStringLiteral("phrases, *…*, no match"), QStringLiteral("*qqqqqq*"), kContains,
               {QStringLiteral("%qqqqqq%")});
    // Up to the first space plus one character: for "abc def up" that is "abc d".
    const QString prefix = phrase.left(phrase.indexOf(QLatin1Char(' ')) + 2);
    phraseStep(QStringLiteral("phrases, …*"), prefix + QLatin1Char('*'), kStartsWith, {prefix, prefix + beyond});
    // Same search as the no-match contains step, but the baseline scans every record, so the ratio
    // compares the search with a plain scan.
    phraseStep(QStringLiteral("phrases, *…*, no match; bare: whole-table scan"), QStringLiteral("*qqqqqq*"), kTableScan,
               {QStringLiteral("qqqqqq")});

    // Times vocabularySearch against all grade queries run without stopping early.
    auto vocabularyStep = [&](const QString &label, const QString &typed, const char *condition,
                              const QStringList &values) {
        std::vector<VocabularyMatch> rows;
        if (!search.vocabularySearch(typed, &rows)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(search.lastError()));
            ++failures;
            return;
        }
        const double ms = timeMs([&] { search.vocabularySearch(typed, &rows); }, kRuns);
        report(QStringLiteral("%1 (%2 rows)").arg(label).arg(rows.size()), ms,
               bare(gradeQueries(condition), values, false), kStepWidth);
    };
    const QString word = vocabularyWord(kVocabulary / 2);
    vocabularyStep(QStringLiteral("vocabulary, equal"), word.toUpper(), kEqual, {word.toUpper()});
    // A word found inside the w…ion vocabulary words.
    const QString part = benchWord(kVocabulary / 4);
    vocabularyStep(QStringLiteral("vocabulary, *…*"), QLatin1Char('*') + part + QLatin1Char('*'), kContains,
                   {QLatin1Char('%') + part + QLatin1Char('%')});
    vocabularyStep(QStringLiteral("vocabulary, *…*, no match"), QStringLiteral("*qqqqqq*"), kContains,
                   {QStringLiteral("%qqqqqq%")});
    // The first four characters of a vocabulary word, the range up to beyond as for phrases.
    vocabularyStep(QStringLiteral("vocabulary, …*"), word.left(4) + QLatin1Char('*'), kStartsWith,
                   {word.left(4), word.left(4) + beyond});

    // Times differenceSearch against the one LightIndex query.
    auto keywordStep = [&](const QString &label, const QString &typed, const char *condition,
                           const QStringList &values) {
        std::vector<DifferenceMatch> rows;
        if (!search.differenceSearch(typed, &rows)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(search.lastError()));
            ++failures;
            return;
        }
        const double ms = timeMs([&] { search.differenceSearch(typed, &rows); }, kRuns);
        report(QStringLiteral("%1 (%2 rows)").arg(label).arg(rows.size()), ms,
               bare(keywordQueries(condition), values, false), kStepWidth);
    };
    // Matches the third keyword of comparisons whose i % 500 is 42.
    keywordStep(QStringLiteral("keywords, equal"), benchWord(42), kEqual, {benchWord(42)});
    keywordStep(QStringLiteral("keywords, *…*"), QLatin1Char('*') + benchWord(420) + QLatin1Char('*'), kContains,
                {QLatin1Char('%') + benchWord(420) + QLatin1Char('%')});

    DifferenceStore store(db);
    NameListing names;
    if (!store.list(&names)) {
        std::fprintf(stderr, "list: %s\n", qPrintable(store.lastError()));
        ++failures;
    }
    // The baseline reads names in rowid order with no sorting, against the store's sorted listing.
    report(QStringLiteral("comparison names, sorted (%1)").arg(names.size()),
           timeMs([&] { store.list(&names); }, kRuns),
           timeMs([&] { bareRead(handle, "SELECT rowid, Light_Items FROM LightTell"); }, kRuns), kStepWidth);

    // The first search after opening reads and decrypts the index pages from the file.
    db.close();
    // Reopening drops the connection's cached pages, so the next search starts cold.
    if (!db.open(path, Settings::defaultDatabaseKey())) {
        std::fprintf(stderr, "reopen failed: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    PhraseSearchResult cold;
    QElapsedTimer timer;
    // Timed once, not over kRuns, since a second run would find the pages cached.
    timer.start();
    search.phraseSearch(QStringLiteral("*qqqqqq*"), &cold);
    std::printf("%-*s %9.2f ms   (once, right after opening)\n", kStepWidth, "phrases, *…*, no match, first search",
                double(timer.nsecsElapsed()) / 1e6);
    // Nonzero if any step failed, even though the other steps were reported.
    return failures == 0 ? 0 : 1;
}
