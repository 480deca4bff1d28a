#pragma once

#include "data/vocabularycsv.h"
#include "data/vocabularyrules.h"

#include <QList>
#include <QString>

class Database;

// A word list read from a file and stored into one grade in a single transaction, after a
// backup of the library. Words already in the grade (compared without regard to case) are
// skipped or updated as the teacher chooses; the report tells what happened to each line.
class VocabularyImport final
{
public:
    enum class Duplicates { Skip, Update };

    struct Options
    {
        QString table; // SeniorI, SeniorII or SeniorIII
        Duplicates duplicates = Duplicates::Skip;
        // For rows whose edition or unit column is missing or empty.
        QString edition = VocabularyRules::defaultEdition();
        QString unit;
        // The library file to back up first; "" makes no backup.
        QString libraryPath;
        QString key;
        // Rows that may have shifted fields (problemOf) are left out, except those whose
        // file line the teacher takes. 0: cell counts are not checked.
        int expectedCells = 0;
        QList<int> takenLines;
        // Dictionary files write a line break in a cell as the two characters \n.
        bool lineBreakEscapes = false;
    };

    // One line of the report.
    struct Note
    {
        enum class Kind { Skipped, Flagged };
        Kind kind = Kind::Skipped;
        int line = 0;
        QString word;
        QString reason;
        friend bool operator==(const Note &, const Note &) = default;
    };

    struct Report
    {
        bool ok = false;
        QString error;      // why nothing was stored (when !ok)
        QString backupPath; // the backup made first
        int added = 0;
        int updated = 0;
        int skipped = 0;
        int flagged = 0; // stored, but the transcription kept characters without a code
        int leftOut = 0; // of the skipped: rows that may have shifted fields
        int taken = 0;   // such rows stored because the teacher took them
        QList<Note> notes;
        // The report as a teacher reads it: a summary line, then one line per note.
        QString summary() const;
        QStringList details() const;
    };

    // One row of the file as an entry: the draft, and the characters of an IPA
    // transcription that have no phonetic-font code (kept as they are).
    struct Row
    {
        VocabularyDraft draft;
        // Which fields the file gives a value for (empty cells give none).
        bool hasEdition = false, hasUnit = false, hasSound = false, hasMeaning = false;
        bool hasLevel = false, hasMark = false;
        QStringList unmapped;
    };
    static Row rowOf(const QStringList &cells, const VocabularyColumns &columns, const Options &options);
    // A cell as the import takes it: spaces at the ends and a spreadsheet's text guard
    // taken off.
    static QString cellValue(const QStringList &cells, int column);
    // The meaning as stored: with lineBreakEscapes, \n (or \r\n) becomes a line break.
    static QString meaningOf(const QString &cell, bool lineBreakEscapes);
    // Whether a cell of the column holds \n as two characters.
    static bool holdsLineBreakEscapes(const QList<CsvRecord> &records, int column);

    // How many cells a row should have: the titles' count without empty titles at the
    // end, or, without titles, the count most rows have.
    static int expectedCells(const QList<CsvRecord> &records, bool header);
    // Why a row's fields may have shifted, "" when nothing points to it: fewer cells than
    // expected, more with text in the extra ones, or Chinese in the phonetic column.
    static QString problemOf(const QStringList &cells, const VocabularyColumns &columns, int expectedCells);
    // The row's cells in one short line, for a list of rows to check.
    static QString rowText(const QStringList &cells);

    // A transcription as the file gives it, as phonetic-font codes: slashes or brackets
    // around it are taken off; text with IPA symbols is converted (characters without a
    // code listed in *unmapped), other text is taken as codes already.
    static QString codesOf(const QString &cell, QStringList *unmapped = nullptr);
    // Yes/no cells: 1, 是, √, ✓, y, yes, true, 二级 … count as yes.
    static bool isYes(const QString &cell);

    // Stores the data rows (titles already left out). All or nothing: on any failure the
    // grade is as it was and report.ok is false.
    static Report run(Database &db, const QList<CsvRecord> &records, const VocabularyColumns &columns,
                      const Options &options);
};
