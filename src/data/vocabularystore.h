#pragma once

#include "data/utf8span.h"
#include "data/vocabularyrules.h"

#include <QByteArray>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

class Database;

// Grade rows read for a listing that converts a text only when it shows it: the shown texts of
// every row in one UTF-8 block, row after row, with what the grid needs besides them. The
// word cell is made as the row is read (VocabularyRules::wordCell); the mark and the level
// as stored travel as the row's form, so the entry can be put together again.
struct VocabularyBlock
{
    // The texts of a row, in this order.
    enum Text { Level, Edition, Unit, WordCell, Sound, Meaning, TextCount };
    // The stored level and mark of rows, shared by every row that has them.
    struct Form
    {
        QString level;
        QString signal;
    };

    QString table;
    QByteArray text;
    std::vector<Utf8Span> spans; // TextCount per row
    std::vector<qint64> rowids;
    std::vector<int> heights;      // twips (VocabularyRules::rowHeight)
    std::vector<quint32> rowForms; // per row, an index into forms
    std::vector<Form> forms;
    // The unit labels in order of first appearance (VocabularyRules::unitsOf).
    QStringList units;

    qsizetype size() const { return qsizetype(rowids.size()); }
    void clear();
};

// One word of a recitation list.
struct RecitationItem
{
    QString word;
    QString meaning;

    friend bool operator==(const RecitationItem &, const RecitationItem &) = default;
};

// Every read and write of the grade tables (SeniorI, SeniorII, SeniorIII). Rows carry
// their record and table; writes address that record only, so a word listed twice, or
// two words with one meaning, never has the other copy changed or deleted. A failed
// read returns false: a damaged table is never taken for an empty one.
class VocabularyStore final
{
public:
    enum class Outcome {
        Saved,
        Missing, // the record is gone (removed underneath); nothing was written
        Failed,  // the database refused; nothing was changed (lastError() says why)
    };

    explicit VocabularyStore(Database &db);

    // The whole grade in record order.
    bool gradeRows(const QString &table, std::vector<VocabularyRow> *rows);
    // The entries of one unit in record order: those whose label, spaces at the ends
    // removed, is exactly `unit` (as the unit list shows it).
    bool unitRows(const QString &table, const QString &unit, std::vector<VocabularyRow> *rows);
    // The same rows for a listing, the word cells made for a list of `kind`; a failed read
    // leaves *block empty.
    bool gradeBlock(const QString &table, VocabularyRules::ListKind kind, VocabularyBlock *block);
    bool unitBlock(const QString &table, const QString &unit, VocabularyRules::ListKind kind, VocabularyBlock *block);
    // The unit list of a grade (VocabularyRules::unitsOf over the whole grade).
    bool units(const QString &table, QStringList *units);
    bool count(const QString &table, int *count);
    // One entry by its record; false with an empty lastError() when it is gone.
    bool entry(const QString &table, qint64 rowid, VocabularyRow *row);
    // Entries whose word equals `word` without regard to case, grade by grade
    // (SeniorI, SeniorII, SeniorIII), each in record order. The text is compared as given.
    bool findWord(const QString &word, std::vector<VocabularyRow> *rows);

    // Stores the editor's entry in its stored form as a new record of the table;
    // *stored receives the record as written.
    Outcome add(const QString &table, const VocabularyDraft &draft, VocabularyRow *stored = nullptr);
    // Replaces the fields of exactly this record with the stored form of the draft.
    Outcome change(const QString &table, qint64 rowid, const VocabularyDraft &draft, VocabularyRow *stored = nullptr);
    // Removes exactly this record.
    Outcome remove(const QString &table, qint64 rowid);

    // Recitation: the unit numbers of the grade, ascending, each once, taken from the
    // labels "Unit n" (VocabularyRules::unitNumber); other labels cannot be recited.
    bool unitNumbers(const QString &table, QList<int> *numbers);
    // The unmarked words of the given units with their meanings: unit by unit in the
    // order given, each unit in record order, one query per unit. A unit is the entries
    // whose label reads "Unit n" (spaces at the ends and the case of "Unit" aside).
    bool recitationList(const QString &table, const QList<int> &units, std::vector<RecitationItem> *items);

    // The last failure, for a teacher (Chinese, the engine's text as detail).
    QString lastError() const { return m_error; }

    static bool isGradeTable(const QString &table);

private:
    bool checkTable(const QString &table);
    bool fail();
    Outcome failed();
    bool readRows(const QString &sql, const QVariantList &params, const QString &table,
                  std::vector<VocabularyRow> *rows);
    bool readBlock(const QString &sql, const QVariantList &params, VocabularyRules::ListKind kind,
                   VocabularyBlock *block);

    Database &m_db;
    QString m_error;
};
