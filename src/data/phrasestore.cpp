#include "data/phrasestore.h"

#include "data/database.h"

#include <limits>

namespace {

struct Fields
{
    const char *table;
    const char *cls;
    const char *phrase;
    const char *explanation;
};

const Fields &fields(PhraseTable table)
{
    static const Fields collection{"EnPhrases", "En_Class", "En_item", "En_Explain"};
    static const Fields groupA{"VerbA", "Verb1_Class", "Verb1_Phrase", "Verb1_Explain"};
    static const Fields groupB{"VerbB", "Verb2_Class", "Verb2_Phrase", "Verb2_Explain"};
    switch (table) {
    case PhraseTable::Collection:
        return collection;
    case PhraseTable::GroupA:
        return groupA;
    case PhraseTable::GroupB:
        break;
    }
    return groupB;
}

QString sql(const char *text, PhraseTable table)
{
    const Fields &f = fields(table);
    return QString::fromLatin1(text)
        .replace(QLatin1String("$T"), QLatin1String(f.table))
        .replace(QLatin1String("$C"), QLatin1String(f.cls))
        .replace(QLatin1String("$P"), QLatin1String(f.phrase))
        .replace(QLatin1String("$E"), QLatin1String(f.explanation));
}

} // namespace

PhraseStore::PhraseStore(Database &db)
    : m_db(db)
{
}

QString PhraseStore::tableName(PhraseTable table)
{
    return QString::fromLatin1(fields(table).table);
}

PhraseStore::Outcome PhraseStore::failed()
{
    m_error = m_db.lastErrorReport();
    return Outcome::Failed;
}

bool PhraseStore::list(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows)
{
    rows->clear();
    m_error.clear();
    const bool all = classFilter.isNull();
    Statement query(m_db,
                    all ? sql("SELECT rowid, $C, $P, $E FROM $T ORDER BY rowid", table)
                        : sql("SELECT rowid, $C, $P, $E FROM $T WHERE $C = ? COLLATE NOCASE ORDER BY rowid", table));
    if (!all)
        query.bind(1, classFilter);
    // Straight from the statement's text: a QVariant per value costs more than the read.
    while (query.step()) {
        rows->push_back({query.int64(0), QString::fromUtf8(query.utf8(1)),
                         query.isNull(2) ? QVariant() : QVariant(QString::fromUtf8(query.utf8(2))),
                         QString::fromUtf8(query.utf8(3))});
    }
    if (!query.isValid() || !query.error().isEmpty()) {
        rows->clear();
        failed();
        return false;
    }
    return true;
}

bool PhraseStore::listCollection(const QString &classFilter, CollectionListing *listing)
{
    *listing = {};
    m_error.clear();
    const bool all = classFilter.isNull();
    const PhraseTable table = PhraseTable::Collection;
    Statement query(m_db, all ? sql("SELECT rowid, $P, $E FROM $T ORDER BY rowid", table)
                              : sql("SELECT rowid, $P, $E FROM $T WHERE $C = ? COLLATE NOCASE ORDER BY rowid", table));
    if (!all)
        query.bind(1, classFilter);
    int read = 0;
    while (query.step()) {
        ++read;
        if (query.isNull(1))
            continue;
        const QByteArrayView explanation = query.utf8(2);
        if (listing->explanationText.size() + explanation.size() > std::numeric_limits<qint32>::max()) {
            m_error = QStringLiteral("短语解释过多，无法一次列出。");
            *listing = {};
            return false;
        }
        listing->rowids.push_back(query.int64(0));
        listing->phrases.push_back(QString::fromUtf8(query.utf8(1)));
        listing->explanations.push_back({qint32(listing->explanationText.size()), qint32(explanation.size())});
        listing->explanationText.append(explanation);
    }
    if (!query.isValid() || !query.error().isEmpty()) {
        *listing = {};
        failed();
        return false;
    }
    listing->records = read;
    return true;
}

bool PhraseStore::contains(PhraseTable table, const QString &phrase, bool *found)
{
    *found = false;
    const QVariant hit = m_db.scalar(sql("SELECT count(*) FROM $T WHERE $P = ? COLLATE NOCASE", table), {phrase});
    if (!hit.isValid()) {
        failed();
        return false;
    }
    *found = hit.toLongLong() > 0;
    return true;
}

bool PhraseStore::find(PhraseTable table, const QString &phrase, qint64 *rowid)
{
    *rowid = 0;
    m_error.clear();
    Statement query(m_db, sql("SELECT rowid FROM $T WHERE $P = ? COLLATE NOCASE ORDER BY rowid LIMIT 1", table));
    query.bind(1, phrase);
    if (query.step())
        *rowid = query.value(0).toLongLong();
    if (!query.isValid() || !query.error().isEmpty()) {
        *rowid = 0;
        failed();
        return false;
    }
    return true;
}

PhraseStore::Outcome PhraseStore::saveCollection(bool adding, qint64 rowid, const QString &phrase,
                                                 const QString &explanation, qint64 *newRowid)
{
    m_error.clear();
    const PhraseTable table = PhraseTable::Collection;
    const QString cls = phrase.left(1).toUpper();
    Transaction tx(m_db);
    if (!tx.isActive())
        return failed();
    if (adding) {
        bool found = false;
        if (!contains(table, phrase, &found))
            return Outcome::Failed;
        if (found)
            return Outcome::Duplicate;
        if (!m_db.exec(sql("INSERT INTO $T ($P, $C, $E) VALUES (?, ?, ?)", table), {phrase, cls, explanation}))
            return failed();
        rowid = m_db.lastInsertRowId();
    } else {
        if (!m_db.exec(sql("UPDATE $T SET $P = ?, $C = ?, $E = ? WHERE rowid = ?", table),
                       {phrase, cls, explanation, rowid}))
            return failed();
        if (m_db.changes() != 1)
            return Outcome::Missing;
    }
    if (!tx.commit())
        return failed();
    if (newRowid)
        *newRowid = rowid;
    return Outcome::Saved;
}

PhraseStore::GroupResult PhraseStore::saveGroup(const GroupSave &save)
{
    m_error.clear();
    GroupResult result;
    const PhraseTable own = save.group;
    const PhraseTable other = own == PhraseTable::GroupA ? PhraseTable::GroupB : PhraseTable::GroupA;
    Transaction tx(m_db);
    if (!tx.isActive()) {
        result.outcome = failed();
        return result;
    }
    qint64 rowid = save.rowid;
    if (save.adding) {
        bool found = false;
        if (!contains(own, save.phrase, &found))
            return result;
        if (found) {
            result.outcome = Outcome::Duplicate;
            return result;
        }
        if (!m_db.exec(sql("INSERT INTO $T ($C, $P, $E) VALUES (?, ?, ?)", own),
                       {save.ownClass, save.phrase, save.explanation})) {
            result.outcome = failed();
            return result;
        }
        rowid = m_db.lastInsertRowId();
    } else {
        // Changing keeps the record's class.
        if (!m_db.exec(sql("UPDATE $T SET $P = ?, $E = ? WHERE rowid = ?", own),
                       {save.phrase, save.explanation, rowid})) {
            result.outcome = failed();
            return result;
        }
        if (m_db.changes() != 1) {
            result.outcome = Outcome::Missing;
            return result;
        }
    }
    if (save.alsoOther) {
        QVariant existing;
        {
            Statement find(m_db, sql("SELECT rowid FROM $T WHERE $P = ? COLLATE NOCASE ORDER BY rowid LIMIT 1", other));
            find.bind(1, save.phrase);
            if (find.step())
                existing = find.value(0);
            else if (!find.isValid() || !find.error().isEmpty()) {
                result.outcome = failed();
                return result;
            }
        }
        bool ok = false;
        if (existing.isValid()) {
            // An existing group B record takes the new particle; group A keeps its verb.
            ok = other == PhraseTable::GroupB
                     ? m_db.exec(sql("UPDATE $T SET $C = ?, $P = ?, $E = ? WHERE rowid = ?", other),
                                 {save.otherClass, save.phrase, save.explanation, existing})
                     : m_db.exec(sql("UPDATE $T SET $P = ?, $E = ? WHERE rowid = ?", other),
                                 {save.phrase, save.explanation, existing});
        } else {
            ok = m_db.exec(sql("INSERT INTO $T ($C, $P, $E) VALUES (?, ?, ?)", other),
                           {save.otherClass, save.phrase, save.explanation});
            result.otherAdded = ok;
        }
        if (!ok) {
            result.otherAdded = false;
            result.outcome = failed();
            return result;
        }
    }
    if (!tx.commit()) {
        result.otherAdded = false;
        result.outcome = failed();
        return result;
    }
    result.outcome = Outcome::Saved;
    result.rowid = rowid;
    return result;
}

PhraseStore::Outcome PhraseStore::remove(PhraseTable table, qint64 rowid)
{
    m_error.clear();
    if (!m_db.exec(sql("DELETE FROM $T WHERE rowid = ?", table), {rowid}))
        return failed();
    return m_db.changes() == 1 ? Outcome::Saved : Outcome::Missing;
}
