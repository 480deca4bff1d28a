#pragma once

#include "data/differencesplit.h"
#include "data/namelisting.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Database;

// One listed comparison: its record and its name.
struct DifferenceName
{
    qint64 rowid = 0;
    QString name;
};

// Every read and write of the comparisons (LightTell) and their keyword index (LightIndex).
// Entries are addressed by their record; keyword rows belong to an entry through its exact
// name, and are written and removed in the same transaction as the entry. Names are unique
// without regard to case (see CaseFold).
class DifferenceStore final
{
public:
    enum class Outcome {
        Saved,
        Invalid,   // the name is empty or does not name two to ten expressions (lastProblem() says which)
        Duplicate, // another entry has this name, without regard to case
        Missing,   // the entry is gone, or was renamed, underneath; nothing was changed
        Failed,    // the database refused; nothing was changed (lastError() says why)
    };

    explicit DifferenceStore(Database &db);

    // The names with their records, sorted as lessThan() sorts (records without a name are
    // left out). False on a failed read: a damaged table is never taken for an empty one.
    bool list(NameListing *rows);
    // The explanation (RTF) of one entry; a Null explanation reads as "". False when the read
    // fails (lastError() says why) or the entry is gone (lastError() is empty).
    bool explanation(qint64 rowid, QString *text);
    // The entry of this name: the exact name first, else one equal without regard to case.
    // False when there is none (lastError() empty) or the read fails.
    bool find(const QString &name, DifferenceName *entry);
    // The keywords of the entry of exactly this name, in record order.
    bool keywords(const QString &name, QStringList *keywords);

    // Adds an entry named by the typed name (surrounding spaces removed) with its keyword rows.
    Outcome add(const QString &typedName, const QString &explanation, DifferenceName *added = nullptr);
    // Renames and re-explains the entry that was listed as oldName: its keyword rows are
    // replaced by those of the new name. An entry gone or no longer named oldName is Missing.
    Outcome change(qint64 rowid, const QString &oldName, const QString &typedName, const QString &explanation,
                   DifferenceName *changed = nullptr);
    // Removes the entry and its keyword rows.
    Outcome remove(qint64 rowid);

    QString lastError() const { return m_error; }
    DifferenceSplit::Problem lastProblem() const { return m_problem; }

    // The order of the list: without regard to case, then with case, so it is total.
    static bool lessThan(QStringView a, QStringView b);
    // Where a name goes in a list sorted by lessThan(): the position before the first
    // name that sorts after it.
    static qsizetype insertionIndex(const QStringList &sortedNames, const QString &name);

private:
    bool fail();
    Outcome failed();
    // Whether an entry other than `except` has this name without regard to case.
    bool nameTaken(const QString &name, std::optional<qint64> except, bool *taken);
    bool writeKeywords(const QString &name, const QStringList &keywords);
    // Removes the keyword rows of `name` unless another entry than `owner` has exactly that name.
    bool removeKeywords(const QString &name, qint64 owner);

    Database &m_db;
    QString m_error;
    DifferenceSplit::Problem m_problem = DifferenceSplit::Problem::None;
};
