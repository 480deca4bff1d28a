#include "data/vocabularystore.h"

#include "data/database.h"
#include "data/schema.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// rowid first, then the seven fields in field order.
const QString kColumns =
    QStringLiteral("rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, Vo_Meaning");

QString table(const QString &name)
{
    return Schema::quoteIdentifier(name);
}

QVariantList fieldValues(const VocabularyEntry &entry)
{
    QVariantList values;
    values.reserve(VocabularyEntry::kFieldCount);
    for (int i = 0; i < VocabularyEntry::kFieldCount; ++i)
        values.append(entry.field(i));
    return values;
}

// Null reads as "".
QString textOf(QByteArrayView utf8)
{
    return utf8.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(utf8);
}

QString text(const Statement &query, int column)
{
    return textOf(query.utf8(column));
}

// The few texts a column repeats (an edition, a unit, the mark, the level), each converted
// once and then shared by every row that holds it.
class SharedText final
{
public:
    const QString &of(QByteArrayView utf8)
    {
        for (const Known &known : m_known) {
            if (utf8 == QByteArrayView(known.bytes))
                return known.text;
        }
        if (m_known.size() == kKept)
            m_known.pop_back();
        m_known.insert(m_known.begin(), Known{utf8.toByteArray(), textOf(utf8)});
        return m_known.front().text;
    }

private:
    struct Known
    {
        QByteArray bytes;
        QString text;
    };
    static constexpr std::size_t kKept = 4;
    std::vector<Known> m_known;
};

} // namespace

VocabularyStore::VocabularyStore(Database &db)
    : m_db(db)
{
}

bool VocabularyStore::isGradeTable(const QString &table)
{
    return Schema::gradeTables().contains(table);
}

bool VocabularyStore::checkTable(const QString &table)
{
    m_error.clear();
    if (isGradeTable(table))
        return true;
    m_error = QStringLiteral("未知的年级：%1").arg(table);
    return false;
}

bool VocabularyStore::fail()
{
    m_error = m_db.lastErrorReport();
    return false;
}

VocabularyStore::Outcome VocabularyStore::failed()
{
    fail();
    return Outcome::Failed;
}

bool VocabularyStore::readRows(const QString &sql, const QVariantList &params, const QString &tableName,
                               std::vector<VocabularyRow> *rows)
{
    Statement query(m_db, sql);
    if (!query.isValid())
        return fail();
    query.bindAll(params);
    if (!query.error().isEmpty())
        return fail();
    // Edition, unit, mark and level repeat from row to row: one shared string each.
    SharedText edition, unit, signal, level;
    while (query.step()) {
        VocabularyRow &row = rows->emplace_back();
        row.rowid = query.value(0).toLongLong();
        row.table = tableName;
        row.edition = edition.of(query.utf8(1));
        row.unit = unit.of(query.utf8(2));
        row.signal = signal.of(query.utf8(3));
        row.word = textOf(query.utf8(4));
        row.level = level.of(query.utf8(5));
        row.sound = textOf(query.utf8(6));
        row.meaning = textOf(query.utf8(7));
    }
    return query.error().isEmpty() || fail();
}

bool VocabularyStore::gradeRows(const QString &tableName, std::vector<VocabularyRow> *rows)
{
    rows->clear();
    if (!checkTable(tableName))
        return false;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kColumns, table(tableName));
    // Counting costs next to nothing; growing a large list step by step does not.
    const qlonglong expected =
        m_db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table(tableName))).toLongLong();
    if (expected > 0)
        rows->reserve(std::size_t(expected));
    if (!readRows(sql, {}, tableName, rows)) {
        rows->clear();
        return false;
    }
    return true;
}

bool VocabularyStore::unitRows(const QString &tableName, const QString &unit, std::vector<VocabularyRow> *rows)
{
    rows->clear();
    if (!checkTable(tableName))
        return false;
    // The label as the unit list shows it: trim() removes spaces only, as trimSpaces does;
    // the comparison is exact, as the list tells labels apart.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE trim(coalesce(Vo_Unit, '')) = ? ORDER BY rowid")
                            .arg(kColumns, table(tableName));
    if (!readRows(sql, {VocabularyRules::trimSpaces(unit)}, tableName, rows)) {
        rows->clear();
        return false;
    }
    return true;
}

bool VocabularyStore::units(const QString &tableName, QStringList *units)
{
    units->clear();
    if (!checkTable(tableName))
        return false;
    Statement query(m_db, QStringLiteral("SELECT Vo_Unit FROM %1 ORDER BY rowid").arg(table(tableName)));
    // The rules of unitsOf; a unit's rows mostly follow each other, so a label is looked
    // at only where it changes.
    QSet<QString> seen;
    QByteArray previous;
    bool first = true;
    while (query.step()) {
        const QByteArrayView utf8 = query.utf8(0);
        if (!first && utf8 == QByteArrayView(previous))
            continue;
        first = false;
        previous = utf8.toByteArray();
        const QString label = VocabularyRules::trimSpaces(textOf(utf8));
        if (!seen.contains(label)) {
            seen.insert(label);
            units->append(label);
        }
    }
    if (!query.error().isEmpty()) {
        units->clear();
        return fail();
    }
    return true;
}

bool VocabularyStore::count(const QString &tableName, int *count)
{
    *count = 0;
    if (!checkTable(tableName))
        return false;
    Statement query(m_db, QStringLiteral("SELECT count(*) FROM %1").arg(table(tableName)));
    if (!query.step())
        return fail();
    *count = int(query.value(0).toLongLong());
    return true;
}

bool VocabularyStore::entry(const QString &tableName, qint64 rowid, VocabularyRow *row)
{
    *row = VocabularyRow();
    if (!checkTable(tableName))
        return false;
    std::vector<VocabularyRow> rows;
    if (!readRows(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(kColumns, table(tableName)), {rowid},
                  tableName, &rows))
        return false;
    if (rows.empty())
        return false; // gone: no error to report
    *row = std::move(rows.front());
    return true;
}

bool VocabularyStore::findWord(const QString &word, std::vector<VocabularyRow> *rows)
{
    rows->clear();
    m_error.clear();
    for (const QString &tableName : Schema::gradeTables()) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE Vo_Word = ? COLLATE NOCASE ORDER BY rowid")
                                .arg(kColumns, table(tableName));
        if (!readRows(sql, {word}, tableName, rows)) {
            rows->clear();
            return false;
        }
    }
    return true;
}

VocabularyStore::Outcome VocabularyStore::add(const QString &tableName, const VocabularyDraft &draft,
                                              VocabularyRow *stored)
{
    if (!checkTable(tableName))
        return Outcome::Failed;
    const VocabularyEntry entry = VocabularyRules::storedEntry(draft);
    if (!m_db.exec(QStringLiteral("INSERT INTO %1 (Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, "
                                  "Vo_Meaning) VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(table(tableName)),
                   fieldValues(entry)))
        return failed();
    if (stored) {
        *stored = VocabularyRow();
        static_cast<VocabularyEntry &>(*stored) = entry;
        stored->rowid = m_db.lastInsertRowId();
        stored->table = tableName;
    }
    return Outcome::Saved;
}

VocabularyStore::Outcome VocabularyStore::change(const QString &tableName, qint64 rowid, const VocabularyDraft &draft,
                                                 VocabularyRow *stored)
{
    if (!checkTable(tableName))
        return Outcome::Failed;
    const VocabularyEntry entry = VocabularyRules::storedEntry(draft);
    QVariantList values = fieldValues(entry);
    values.append(rowid);
    if (!m_db.exec(QStringLiteral("UPDATE %1 SET Vo_Edition = ?, Vo_Unit = ?, Vo_Signal = ?, Vo_Word = ?, "
                                  "Vo_Level = ?, Vo_Sound = ?, Vo_Meaning = ? WHERE rowid = ?")
                       .arg(table(tableName)),
                   values))
        return failed();
    if (m_db.changes() != 1)
        return Outcome::Missing;
    if (stored) {
        *stored = VocabularyRow();
        static_cast<VocabularyEntry &>(*stored) = entry;
        stored->rowid = rowid;
        stored->table = tableName;
    }
    return Outcome::Saved;
}

VocabularyStore::Outcome VocabularyStore::remove(const QString &tableName, qint64 rowid)
{
    if (!checkTable(tableName))
        return Outcome::Failed;
    if (!m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table(tableName)), {rowid}))
        return failed();
    return m_db.changes() == 1 ? Outcome::Saved : Outcome::Missing;
}

bool VocabularyStore::unitNumbers(const QString &tableName, QList<int> *numbers)
{
    numbers->clear();
    if (!checkTable(tableName))
        return false;
    Statement query(
        m_db, QStringLiteral("SELECT DISTINCT trim(Vo_Unit) FROM %1 WHERE Vo_Unit IS NOT NULL").arg(table(tableName)));
    QSet<int> found;
    while (query.step()) {
        const int number = VocabularyRules::unitNumber(text(query, 0));
        if (number >= 0)
            found.insert(number);
    }
    if (!query.error().isEmpty())
        return fail();
    *numbers = QList<int>(found.cbegin(), found.cend());
    std::sort(numbers->begin(), numbers->end());
    return true;
}

bool VocabularyStore::recitationList(const QString &tableName, const QList<int> &units,
                                     std::vector<RecitationItem> *items)
{
    items->clear();
    if (!checkTable(tableName))
        return false;
    // Marked words are left out; a Null mark is no mark.
    Statement query(m_db, QStringLiteral("SELECT Vo_Word, Vo_Meaning FROM %1 "
                                         "WHERE trim(Vo_Unit) = ? COLLATE NOCASE "
                                         "AND (Vo_Signal IS NULL OR trim(Vo_Signal) <> ?) ORDER BY rowid")
                              .arg(table(tableName)));
    if (!query.isValid())
        return fail();
    for (const int unit : units) {
        query.reset();
        query.bindAll({VocabularyRules::unitLabel(unit), VocabularyRules::markSignal()});
        while (query.step())
            items->push_back({text(query, 0), text(query, 1)});
        if (!query.error().isEmpty()) {
            items->clear();
            return fail();
        }
    }
    return true;
}
