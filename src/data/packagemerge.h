#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The four kinds of material, as a merge groups them.
enum class MergeSection {
    Words,       // 词语解释: one group per letter table (其它, A..Z)
    Phrases,     // 短语收集 and the two verb groups: one group per table (EnPhrases, VerbA, VerbB)
    Vocabulary,  // 词汇表: one group per grade table, edition and unit
    Differences, // 词语辨析: one group (LightTell; its LightIndex rows follow the entries)
};

// How an entry of the package stands against the library.
enum class MergeState {
    New,       // no entry of the same key in the library
    Same,      // an entry of the same key with every field equal
    Different, // an entry of the same key with some other field
};

// What to do with a different entry.
enum class MergeChoice {
    KeepMine,   // the default
    TakeTheirs, // the package's fields replace the library's
    KeepBoth,   // comparisons (the package's entry gets a free name "name（2）") and vocabulary only
};

// One group of the preview: a letter, a phrase table, a grade's unit, or the comparisons.
struct MergeGroup
{
    MergeSection section = MergeSection::Words;
    QString table;   // the schema table ("A", "EnPhrases", "SeniorI", "LightTell")
    QString edition; // vocabulary only: Vo_Edition
    QString unit;    // vocabulary only: Vo_Unit
    QString label; // how the preview names it ("A", "短语收集", "动词短语 A", "高一 人教版 Unit 3", "词语辨析")
    int newCount = 0;
    int sameCount = 0;
    int differentCount = 0;
};

// One entry of the package that is new or different. Only keys and row numbers are held;
// the texts are read when the preview shows an entry.
struct MergeEntry
{
    int group = -1; // index into MergePreview::groups()
    QString key;    // the entry's name as the list shows it (word, phrase, comparison name, vocabulary word)
    MergeState state = MergeState::New;
    qint64 theirsRow = 0; // rowid in the package
    qint64 mineRow = 0;   // rowid in the library (0 for a new entry)
};

// Both versions of one entry, field by field in the schema's order of the table's fields.
struct MergeTexts
{
    QStringList fields; // the schema's field names
    QStringList mine;   // empty for a new entry
    QStringList theirs;
};

// The teacher's decisions. Defaults: add new entries, keep mine.
struct MergePlan
{
    bool addNew = true;
    // A choice for a whole section; entries without their own choice follow it.
    QHash<MergeSection, MergeChoice> sectionChoice;
    // A choice for one entry, by its package row within its group's table: key is
    // table + '\n' + QString::number(theirsRow).
    QHash<QString, MergeChoice> entryChoice;
    static QString entryId(const QString &table, qint64 theirsRow);
};

struct MergeReport
{
    int added = 0;    // new entries, and the second entry of a "keep both"
    int replaced = 0; // different entries whose fields were taken from the package
    int kept = 0;     // different entries left as they were
    int same = 0;     // entries already equal
    QString backupPath;
};

// The comparison of a data package with the library, and its application. The package is
// checked as an import checks it (key, integrity, schema, value sizes) and only its rows
// are ever read; nothing of it is adopted. Opens connections of its own; safe on a worker
// thread while the program keeps its live connection open.
class MergePreview final
{
public:
    MergePreview();
    ~MergePreview();
    MergePreview(const MergePreview &) = delete;
    MergePreview &operator=(const MergePreview &) = delete;

    // Checks the package and compares it with the library. False with *error (Chinese)
    // when the package cannot be used or the library cannot be read.
    bool build(const QString &libraryPath, const QString &packagePath, const QString &key, QString *error);

    bool isPartialPackage() const; // the package is a part (from PartialExport)
    QString packageDate() const;   // UpDataTime of the package
    const QList<MergeGroup> &groups() const;
    // The new or different entries of a group, in the group's order (by key); entries that
    // are the same are only counted. Where a key is unique (all but vocabulary), the package
    // gives one entry per key: a row equal to the library's, else its first row.
    QList<MergeEntry> entries(int group, MergeState state) const;
    // Reads both versions of an entry (rich text as it is stored).
    bool texts(const MergeEntry &entry, MergeTexts *result, QString *error) const;
    // Totals over all groups.
    int count(MergeState state) const;

    // Applies the plan in one transaction on the live library, after a backup of it
    // (BackupReason::Merge), under the library's write lock. Keeps RecordCnt and UpData
    // right and rebuilds the keyword rows of every comparison it writes. On failure the
    // library is unchanged and *error says why.
    bool apply(const MergePlan &plan, MergeReport *report, QString *error) const;

    // Called once inside the apply's transaction, after its first write (tests stop there).
    void setMidwayForTesting(const std::function<void()> &midway);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
