#include "data/vocabularystore.h"

#include "data/database.h"
#include "data/schema.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// rowid first, then the seven fields in field order.
const QString kColumns =
    QStringLiteral("rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, Vo_Meaning");

// The rows whose unit, with its spaces trimmed, is exactly the label ?1 (trim() removes
// spaces only, as trimSpaces does). The exact test alone would scan the whole grade; the
// unit index (NOCASE) narrows it first to the rows that can pass: the label, then perhaps
// spaces (?1 up to ?2, the label and "!"), those starting with a space, and Null for "".
const QString kUnitCondition =
    QStringLiteral("((Vo_Unit >= ?1 COLLATE NOCASE AND Vo_Unit < ?2 COLLATE NOCASE) "
                   "OR (Vo_Unit >= ' ' COLLATE NOCASE AND Vo_Unit < '!' COLLATE NOCASE) OR Vo_Unit IS NULL) "
                   "AND trim(coalesce(Vo_Unit, '')) = ?1");

QVariantList unitParameters(const QString &unit)
{
    const QString label = VocabularyRules::trimSpaces(unit);
    return {label, label + QLatin1Char('!')};
}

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

// UTF-16 code units of a UTF-8 text, as QString::size() counts them once converted: every
// byte but the continuation bytes (10xxxxxx), and one more for a four-byte lead (11110xxx).
// Eight bytes are looked at a time.
qsizetype utf16Length(QByteArrayView utf8)
{
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const char *p = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype units = size;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        units -= std::popcount(w & ~(w << 1) & kHigh);
        units += std::popcount(w & (w << 1) & (w << 2) & (w << 3) & kHigh);
    }
    for (; i < size; ++i) {
        const auto b = uchar(p[i]);
        units -= (b & 0xC0) == 0x80;
        units += b >= 0xF0;
    }
    return units;
}

// The level and mark a row has, as the index of its form in the block; the few a grade holds
// are looked up among the last ones met.
class FormIndex final
{
public:
    explicit FormIndex(std::vector<VocabularyBlock::Form> *forms)
        : m_forms(forms)
    {
    }
    quint32 of(QByteArrayView level, QByteArrayView signal)
    {
        for (const Known &known : m_known) {
            if (same(level, known.level) && same(signal, known.signal))
                return known.index;
        }
        const auto index = quint32(m_forms->size());
        m_forms->push_back({textOf(level), textOf(signal)});
        if (m_known.size() == kKept)
            m_known.pop_back();
        m_known.insert(m_known.begin(), Known{level.toByteArray(), signal.toByteArray(), index});
        return index;
    }

private:
    // Levels and marks are a few bytes: compared in place, without a call per comparison.
    static bool same(QByteArrayView a, const QByteArray &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    struct Known
    {
        QByteArray level;
        QByteArray signal;
        quint32 index;
    };
    static constexpr std::size_t kKept = 8;
    std::vector<VocabularyBlock::Form> *m_forms;
    std::vector<Known> m_known;
};

} // namespace

void VocabularyBlock::clear()
{
    table.clear();
    text.clear();
    spans.clear();
    rowids.clear();
    heights.clear();
    rowForms.clear();
    forms.clear();
    units.clear();
}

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

bool VocabularyStore::readBlock(const QString &sql, const QVariantList &params, VocabularyRules::ListKind kind,
                                VocabularyBlock *block)
{
    Statement query(m_db, sql);
    if (!query.isValid())
        return fail();
    query.bindAll(params);
    if (!query.error().isEmpty())
        return fail();
    const QByteArray indent = VocabularyRules::indent(kind).toUtf8();
    const QByteArray mark = VocabularyRules::markSignal().toUtf8();
    FormIndex forms(&block->forms);
    // Units follow each other row by row: a label is looked at only where it changes.
    QSet<QString> seenUnits;
    Utf8Span previousUnit{0, -1};
    // The texts are copied straight into the block, which grows by doubling.
    QByteArray &text = block->text;
    qsizetype used = 0;
    const auto copy = [&text, &used](QByteArrayView bytes) {
        std::memcpy(text.data() + used, bytes.data(), std::size_t(bytes.size()));
        const Utf8Span span{qint32(used), qint32(bytes.size())};
        used += bytes.size();
        return span;
    };
    while (query.step()) {
        const QByteArrayView edition = query.utf8(1);
        const QByteArrayView unit = query.utf8(2);
        const QByteArrayView signal = query.utf8(3);
        const QByteArrayView word = query.utf8(4);
        const QByteArrayView level = query.utf8(5);
        const QByteArrayView sound = query.utf8(6);
        const QByteArrayView meaning = query.utf8(7);
        block->rowids.push_back(query.int64(0));
        block->rowForms.push_back(forms.of(level, signal));

        const qsizetype bytes = edition.size() + unit.size() + signal.size() + word.size() + level.size() +
                                sound.size() + meaning.size() + indent.size() + 1;
        if (used + bytes > text.size())
            text.resize(std::max(2 * text.size(), used + bytes + 4096));
        bool tall = false;
        for (const QByteArrayView field : {edition, unit, signal, word, level, sound, meaning}) {
            // A character takes one to three bytes, a pair of code units four: only a text
            // between the limit and three times it needs counting.
            if (field.size() > 3 * VocabularyRules::kLongField ||
                (field.size() > VocabularyRules::kLongField && utf16Length(field) > VocabularyRules::kLongField)) {
                tall = true;
                break;
            }
        }
        block->heights.push_back(tall ? VocabularyRules::kTallRowHeight : VocabularyRules::kRowHeight);

        const std::size_t first = block->spans.size();
        block->spans.resize(first + VocabularyBlock::TextCount);
        Utf8Span *spans = block->spans.data() + first;
        spans[VocabularyBlock::Level] = copy(level);
        spans[VocabularyBlock::Edition] = copy(edition);
        spans[VocabularyBlock::Unit] = copy(unit);
        // The word cell (VocabularyRules::wordCell) in bytes.
        const qsizetype wordStart = used;
        if (!(level.size() == 1 && level.front() == '0'))
            copy(indent);
        if (signal == QByteArrayView(mark)) {
            copy(mark);
            text[used++] = ' ';
        } else {
            copy(signal);
        }
        copy(word);
        spans[VocabularyBlock::WordCell] = {qint32(wordStart), qint32(used - wordStart)};
        spans[VocabularyBlock::Sound] = copy(sound);
        spans[VocabularyBlock::Meaning] = copy(meaning);

        const Utf8Span &unitSpan = spans[VocabularyBlock::Unit];
        if (unitSpan.size != previousUnit.size ||
            std::memcmp(text.constData() + unitSpan.offset, text.constData() + previousUnit.offset,
                        std::size_t(unitSpan.size)) != 0) {
            previousUnit = unitSpan;
            const QString label = VocabularyRules::trimSpaces(textOf(unit));
            if (!seenUnits.contains(label)) {
                seenUnits.insert(label);
                block->units.append(label);
            }
        }
    }
    text.truncate(used);
    return query.error().isEmpty() || fail();
}

bool VocabularyStore::gradeBlock(const QString &tableName, VocabularyRules::ListKind kind, VocabularyBlock *block)
{
    block->clear();
    if (!checkTable(tableName))
        return false;
    block->table = tableName;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kColumns, table(tableName));
    if (!readBlock(sql, {}, kind, block)) {
        block->clear();
        return false;
    }
    return true;
}

bool VocabularyStore::unitBlock(const QString &tableName, const QString &unit, VocabularyRules::ListKind kind,
                                VocabularyBlock *block)
{
    block->clear();
    if (!checkTable(tableName))
        return false;
    block->table = tableName;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid").arg(kColumns, table(tableName), kUnitCondition);
    if (!readBlock(sql, unitParameters(unit), kind, block)) {
        block->clear();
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
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid").arg(kColumns, table(tableName), kUnitCondition);
    if (!readRows(sql, unitParameters(unit), tableName, rows)) {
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
