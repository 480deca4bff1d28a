#pragma once

#include "data/utf8span.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

class Database;

// The three phrase collections: the phrase collection (classed by first letter) and the
// two verb-phrase groups (A by the verb, B by the closing particle).
enum class PhraseTable { Collection, GroupA, GroupB };

// One listed phrase: its record, class, phrase (Null stays Null) and explanation.
struct PhraseRow
{
    qint64 rowid = 0;
    QString cls;
    QVariant phrase;
    QString explanation;
};

// The phrase collection as its listing shows it: the records that hold a phrase, in record
// order. The phrases are texts (the listing sorts on them); the explanations stay as read,
// one after another in one block, for the grid to convert those it shows.
struct CollectionListing
{
    std::vector<qint64> rowids;
    std::vector<QString> phrases;
    QByteArray explanationText;
    std::vector<Utf8Span> explanations;
    int records = 0; // every record read, those without a phrase too

    std::size_t size() const { return rowids.size(); }
    QString explanation(std::size_t i) const
    {
        const Utf8Span &s = explanations[i];
        return QString::fromUtf8(QByteArrayView(explanationText.constData() + s.offset, s.size));
    }
};

// Every read and write of EnPhrases, VerbA and VerbB. A phrase to change or delete is
// addressed by its record; the copy in the other group is found by its text, which is
// how the two groups know each other.
class PhraseStore final
{
public:
    enum class Outcome {
        Saved,
        Duplicate, // adding a phrase the collection holds already (text equality ignoring case)
        Missing,   // the record to change was removed underneath; nothing written
        Failed,    // the database refused; nothing written (lastError() says why)
    };

    // A group save: the phrase into its own group and, when asked, into the other one.
    struct GroupSave
    {
        PhraseTable group = PhraseTable::GroupA;
        bool adding = true;
        qint64 rowid = 0;   // the record to change when not adding
        QString ownClass;   // the class of a new record of the own group
        QString otherClass; // the class in the other group
        QString phrase;
        QString explanation;
        bool alsoOther = true;
    };
    struct GroupResult
    {
        Outcome outcome = Outcome::Failed;
        qint64 rowid = 0;        // the own group's record
        bool otherAdded = false; // the other group got a new record (not an updated one)
    };

    explicit PhraseStore(Database &db);

    static QString tableName(PhraseTable table);

    // The phrases of a collection in record order, all of them or of one class (class
    // equality ignoring case). False on a failed read, never an empty list for a damaged table.
    bool list(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows);
    // The phrase collection as its listing shows it, all or of one class (class equality
    // ignoring case). False on a failed read.
    bool listCollection(const QString &classFilter, CollectionListing *listing);
    // Whether the collection holds the phrase (equality ignoring case).
    bool contains(PhraseTable table, const QString &phrase, bool *found);
    // The first record of the collection holding the phrase (equality ignoring case); 0 when none.
    bool find(PhraseTable table, const QString &phrase, qint64 *rowid);

    // The phrase collection: adds (refusing a duplicate) or changes one record; the class is
    // the phrase's first character, upper-cased.
    Outcome saveCollection(bool adding, qint64 rowid, const QString &phrase, const QString &explanation,
                           qint64 *newRowid = nullptr);
    // A group save, the copy into the other group included: all or nothing.
    GroupResult saveGroup(const GroupSave &save);
    Outcome remove(PhraseTable table, qint64 rowid);

    QString lastError() const { return m_error; }

private:
    Outcome failed();

    Database &m_db;
    QString m_error;
};
