#include "data/differencestore.h"

#include "data/casefold.h"
#include "data/database.h"

#include <algorithm>

DifferenceStore::DifferenceStore(Database &db)
    : m_db(db)
{
}

bool DifferenceStore::fail()
{
    m_error = m_db.lastErrorReport();
    return false;
}

DifferenceStore::Outcome DifferenceStore::failed()
{
    fail();
    return Outcome::Failed;
}

bool DifferenceStore::lessThan(QStringView a, QStringView b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}

qsizetype DifferenceStore::insertionIndex(const QStringList &sortedNames, const QString &name)
{
    return std::upper_bound(sortedNames.cbegin(), sortedNames.cend(), name, lessThan) - sortedNames.cbegin();
}

bool DifferenceStore::list(NameListing *rows)
{
    rows->clear();
    m_error.clear();
    // The engine walks the case-ignoring name index, the order it reads in anyway: a few pages
    // instead of every explanation, and no sort. That order folds A-Z only and keeps names
    // equal but for case in record order; where a neighbour disagrees with lessThan(), the
    // listing is sorted once.
    Statement query(m_db, QStringLiteral("SELECT rowid, Light_Items FROM LightTell WHERE Light_Items IS NOT NULL "
                                         "ORDER BY Light_Items COLLATE NOCASE"));
    if (!query.isValid())
        return fail();
    bool ordered = true;
    bool previousAscii = true;
    while (query.step()) {
        const bool ascii = rows->appendUtf8(query.int64(0), query.utf8(1));
        const qsizetype last = rows->size() - 1;
        // Two plain ASCII names come in lessThan()'s order unless they differ by case alone.
        if (ordered && last > 0 && (!ascii || !previousAscii || rows->name(last).size() == rows->name(last - 1).size()))
            ordered = !lessThan(rows->name(last), rows->name(last - 1));
        previousAscii = ascii;
    }
    if (!query.error().isEmpty()) {
        rows->clear();
        return fail();
    }
    if (!ordered)
        rows->sortByName(lessThan);
    return true;
}

bool DifferenceStore::explanation(qint64 rowid, QString *text)
{
    text->clear();
    m_error.clear();
    Statement query(m_db, QStringLiteral("SELECT Light_Explain FROM LightTell WHERE rowid = ?"));
    query.bind(1, rowid);
    if (query.step()) {
        *text = query.value(0).toString();
        return true;
    }
    if (!query.error().isEmpty())
        return fail();
    return false; // gone: no error to report
}

bool DifferenceStore::find(const QString &name, DifferenceName *entry)
{
    *entry = {};
    m_error.clear();
    const bool ascii = CaseFold::asciiSuffices(name);
    if (!ascii && !CaseFold::registerFunction(m_db))
        return fail();
    // The case-ignoring index finds the candidates; the exact name wins over the others.
    Statement query(m_db, ascii ? QStringLiteral("SELECT rowid, Light_Items FROM LightTell "
                                                 "WHERE Light_Items = ?1 COLLATE NOCASE ORDER BY rowid")
                                : QStringLiteral("SELECT rowid, Light_Items FROM LightTell "
                                                 "WHERE %1(Light_Items) = %1(?1) ORDER BY rowid")
                                      .arg(CaseFold::sqlFunction()));
    query.bind(1, name);
    bool found = false;
    while (query.step()) {
        const DifferenceName candidate{query.value(0).toLongLong(), query.value(1).toString()};
        if (candidate.name == name) {
            *entry = candidate;
            return true;
        }
        if (!found) {
            *entry = candidate;
            found = true;
        }
    }
    if (!query.error().isEmpty()) {
        *entry = {};
        return fail();
    }
    return found;
}

bool DifferenceStore::keywords(const QString &name, QStringList *keywords)
{
    keywords->clear();
    m_error.clear();
    Statement query(m_db, QStringLiteral("SELECT Index_Keywords FROM LightIndex "
                                         "WHERE Index_Items = ?1 COLLATE NOCASE AND Index_Items = ?1 ORDER BY rowid"));
    query.bind(1, name);
    while (query.step())
        *keywords << query.value(0).toString();
    if (!query.error().isEmpty()) {
        keywords->clear();
        return fail();
    }
    return true;
}

bool DifferenceStore::nameTaken(const QString &name, std::optional<qint64> except, bool *taken)
{
    *taken = false;
    const bool ascii = CaseFold::asciiSuffices(name);
    if (!ascii && !CaseFold::registerFunction(m_db))
        return fail();
    QString sql = ascii ? QStringLiteral("SELECT count(*) FROM LightTell WHERE Light_Items = ? COLLATE NOCASE")
                        : QStringLiteral("SELECT count(*) FROM LightTell WHERE %1(Light_Items) = %1(?)")
                              .arg(CaseFold::sqlFunction());
    QVariantList values{name};
    if (except) {
        sql += QStringLiteral(" AND rowid <> ?");
        values << *except;
    }
    const QVariant count = m_db.scalar(sql, values);
    if (!count.isValid())
        return fail();
    *taken = count.toLongLong() > 0;
    return true;
}

bool DifferenceStore::writeKeywords(const QString &name, const QStringList &keywords)
{
    Statement insert(m_db, QStringLiteral("INSERT INTO LightIndex (Index_Keywords, Index_Items) VALUES (?, ?)"));
    if (!insert.isValid())
        return false;
    for (const QString &keyword : keywords) {
        insert.reset();
        insert.bindAll({keyword, name});
        if (!insert.error().isEmpty() || !insert.exec())
            return false;
    }
    return true;
}

bool DifferenceStore::removeKeywords(const QString &name, qint64 owner)
{
    // Keyword rows name their entry exactly. A library from elsewhere may hold two entries of
    // exactly one name; their shared rows stay while the other entry is there.
    return m_db.exec(QStringLiteral("DELETE FROM LightIndex WHERE Index_Items = ?1 COLLATE NOCASE AND Index_Items = ?1 "
                                    "AND NOT EXISTS (SELECT 1 FROM LightTell WHERE Light_Items = ?1 COLLATE NOCASE "
                                    "AND Light_Items = ?1 AND rowid <> ?2)"),
                     {name, owner});
}

DifferenceStore::Outcome DifferenceStore::add(const QString &typedName, const QString &explanation,
                                              DifferenceName *added)
{
    m_error.clear();
    m_problem = DifferenceSplit::Problem::None;
    const DifferenceSplit::Result split = DifferenceSplit::run(typedName);
    if (split.problem == DifferenceSplit::Problem::EmptyName) {
        m_problem = split.problem;
        return Outcome::Invalid;
    }
    Transaction tx(m_db);
    if (!tx.isActive())
        return failed();
    bool taken = false;
    if (!nameTaken(split.name, std::nullopt, &taken))
        return Outcome::Failed;
    if (taken)
        return Outcome::Duplicate;
    if (!split.isValid()) {
        m_problem = split.problem;
        return Outcome::Invalid;
    }
    if (!m_db.exec(QStringLiteral("INSERT INTO LightTell (Light_Items, Light_Explain) VALUES (?, ?)"),
                   {split.name, explanation}))
        return failed();
    const qint64 rowid = m_db.lastInsertRowId();
    if (!writeKeywords(split.name, split.keywords) || !tx.commit())
        return failed();
    if (added)
        *added = {rowid, split.name};
    return Outcome::Saved;
}

DifferenceStore::Outcome DifferenceStore::change(qint64 rowid, const QString &oldName, const QString &typedName,
                                                 const QString &explanation, DifferenceName *changed)
{
    m_error.clear();
    m_problem = DifferenceSplit::Problem::None;
    const DifferenceSplit::Result split = DifferenceSplit::run(typedName);
    if (split.problem == DifferenceSplit::Problem::EmptyName) {
        m_problem = split.problem;
        return Outcome::Invalid;
    }
    Transaction tx(m_db);
    if (!tx.isActive())
        return failed();
    bool taken = false;
    if (!nameTaken(split.name, rowid, &taken))
        return Outcome::Failed;
    if (taken)
        return Outcome::Duplicate;
    if (!split.isValid()) {
        m_problem = split.problem;
        return Outcome::Invalid;
    }
    // The entry must still stand under the name the teacher began with.
    if (!m_db.exec(QStringLiteral("UPDATE LightTell SET Light_Items = ?, Light_Explain = ? "
                                  "WHERE rowid = ? AND Light_Items = ?"),
                   {split.name, explanation, rowid, oldName}))
        return failed();
    if (m_db.changes() != 1)
        return Outcome::Missing;
    if (!removeKeywords(oldName, rowid) || !writeKeywords(split.name, split.keywords) || !tx.commit())
        return failed();
    if (changed)
        *changed = {rowid, split.name};
    return Outcome::Saved;
}

DifferenceStore::Outcome DifferenceStore::remove(qint64 rowid)
{
    m_error.clear();
    m_problem = DifferenceSplit::Problem::None;
    Transaction tx(m_db);
    if (!tx.isActive())
        return failed();
    Statement query(m_db, QStringLiteral("SELECT Light_Items FROM LightTell WHERE rowid = ?"));
    query.bind(1, rowid);
    if (!query.step())
        return query.error().isEmpty() ? Outcome::Missing : failed();
    const QVariant name = query.value(0);
    query.reset();
    if (!m_db.exec(QStringLiteral("DELETE FROM LightTell WHERE rowid = ?"), {rowid}))
        return failed();
    if (m_db.changes() != 1)
        return Outcome::Missing;
    if (!name.isNull() && !removeKeywords(name.toString(), rowid))
        return failed();
    if (!tx.commit())
        return failed();
    return Outcome::Saved;
}
