#include "data/searchservice.h"

#include "data/casefold.h"
#include "data/database.h"
#include "data/schema.h"

#include <QVariantList>

namespace {

// The first character beyond every other: a text that starts with p sorts before p + this.
const QString kBeyondAll = QString::fromUcs4(U"\U0010FFFF", 1);

// The engine refuses LIKE patterns of more than 50 000 bytes, and a long pattern is tried at
// every position of a field: long texts take instr, which is linear.
constexpr qsizetype kLongestLikeText = 1000;

// A search on one field of a table: the condition, with the folded search text as ?1
// (and the end of the prefix range as ?2), and its bound values.
struct Condition
{
    QString sql;
    QVariantList values;
};

Condition condition(const QString &table, const QString &field, const SearchPattern &pattern, bool ascii)
{
    const QString column = Schema::quoteIdentifier(field);
    const QString folded = CaseFold::fold(pattern.text);
    if (ascii && pattern.mode == SearchPattern::Mode::Equal)
        return {QStringLiteral("%1 = ?1 COLLATE NOCASE").arg(column), {pattern.text}};
    if (ascii && pattern.mode == SearchPattern::Mode::StartsWith) {
        // The range on the case-ignoring index narrows; instr decides.
        return {QStringLiteral("%1 >= ?1 COLLATE NOCASE AND %1 < ?2 COLLATE NOCASE AND instr(lower(%1), ?1) = 1")
                    .arg(column),
                {folded, folded + kBeyondAll}};
    }
    QString test;
    QVariant value = folded;
    if (ascii && pattern.mode != SearchPattern::Mode::Equal && pattern.text.toUtf8().size() <= kLongestLikeText) {
        // LIKE ignores the case of ASCII letters without making a lower-cased copy of each
        // field; the escape character makes "%", "_" and "\" plain characters.
        QString like = pattern.text;
        like.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        value = pattern.mode == SearchPattern::Mode::EndsWith ? QLatin1Char('%') + like
                                                              : QLatin1Char('%') + like + QLatin1Char('%');
        test = QStringLiteral("%1 LIKE ?1 ESCAPE '\\'").arg(column);
    } else {
        // instr and substr take every character as it is: "%", "_" and "\" are nothing special.
        const QString field = ascii ? QStringLiteral("lower(%1)").arg(column)
                                    : QStringLiteral("%1(%2)").arg(CaseFold::sqlFunction(), column);
        switch (pattern.mode) {
        case SearchPattern::Mode::Equal:
            test = QStringLiteral("%1 = ?1").arg(field);
            break;
        case SearchPattern::Mode::StartsWith:
            test = QStringLiteral("instr(%1, ?1) = 1").arg(field);
            break;
        case SearchPattern::Mode::EndsWith:
            test = QStringLiteral("substr(%1, -length(?1)) = ?1").arg(field);
            break;
        case SearchPattern::Mode::Contains:
            test = QStringLiteral("instr(%1, ?1) > 0").arg(field);
            break;
        }
    }
    // A scan reads the field's index (field and record only), far fewer pages than the table.
    return {QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %2)").arg(Schema::quoteIdentifier(table), test),
            {value}};
}

} // namespace

bool SearchPattern::isStar(QChar c)
{
    return c == QLatin1Char('*') || c == QChar(0xFF0A); // "＊" as a Chinese input method types it
}

SearchPattern SearchPattern::parse(const QString &typed)
{
    SearchPattern pattern;
    const QString text = typed.trimmed();
    qsizetype begin = 0;
    while (begin < text.size() && isStar(text.at(begin)))
        ++begin;
    qsizetype end = text.size();
    while (end > begin && isStar(text.at(end - 1)))
        --end;
    const bool leading = begin > 0;
    const bool trailing = end < text.size();
    pattern.text = text.mid(begin, end - begin);
    if (leading && trailing)
        pattern.mode = Mode::Contains;
    else if (leading)
        pattern.mode = Mode::EndsWith;
    else if (trailing)
        pattern.mode = Mode::StartsWith;
    return pattern;
}

bool SearchPattern::isStarsOnly(const QString &typed)
{
    return !typed.trimmed().isEmpty() && parse(typed).isEmpty();
}

SearchService::SearchService(Database &db)
    : m_db(db)
{
}

bool SearchService::fail()
{
    m_error = m_db.lastErrorReport();
    return false;
}

QString SearchService::gradeName(const QString &gradeTable)
{
    const QStringList grades = Schema::gradeTables();
    const QStringList names{QStringLiteral("高一"), QStringLiteral("高二"), QStringLiteral("高三")};
    const qsizetype index = grades.indexOf(gradeTable);
    return index < 0 ? QString() : names.at(index);
}

QString SearchService::foundText(int count)
{
    return QStringLiteral("找到相关记录：%1").arg(count);
}

bool SearchService::phraseSearch(const QString &typed, PhraseSearchResult *result)
{
    *result = {};
    m_error.clear();
    const SearchPattern pattern = SearchPattern::parse(typed);
    if (pattern.isEmpty())
        return true;
    const bool ascii = CaseFold::asciiSuffices(pattern.text);
    if (!ascii && !CaseFold::registerFunction(m_db))
        return fail();

    struct Source
    {
        QString table;
        QString classField;
        QString phraseField;
        QString explainField;
    };
    // The last table with matches wins, so the tables are asked last to first.
    const Source sources[] = {
        {QStringLiteral("EnPhrases"), QStringLiteral("En_Class"), QStringLiteral("En_item"),
         QStringLiteral("En_Explain")},
        {QStringLiteral("VerbB"), QStringLiteral("Verb2_Class"), QStringLiteral("Verb2_Phrase"),
         QStringLiteral("Verb2_Explain")},
        {QStringLiteral("VerbA"), QStringLiteral("Verb1_Class"), QStringLiteral("Verb1_Phrase"),
         QStringLiteral("Verb1_Explain")},
    };
    for (const Source &source : sources) {
        const Condition where = condition(source.table, source.phraseField, pattern, ascii);
        Statement query(m_db, QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE %5 ORDER BY rowid")
                                  .arg(Schema::quoteIdentifier(source.classField),
                                       Schema::quoteIdentifier(source.phraseField),
                                       Schema::quoteIdentifier(source.explainField),
                                       Schema::quoteIdentifier(source.table), where.sql));
        if (!query.isValid())
            return fail();
        query.bindAll(where.values);
        while (query.step()) {
            result->rows.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                                    query.value(3).toString()});
        }
        if (!query.error().isEmpty()) {
            *result = {};
            return fail();
        }
        if (!result->rows.empty()) {
            result->table = source.table;
            return true;
        }
    }
    return true;
}

bool SearchService::vocabularySearch(const QString &typed, std::vector<VocabularyMatch> *rows)
{
    rows->clear();
    m_error.clear();
    const SearchPattern pattern = SearchPattern::parse(typed);
    if (pattern.isEmpty())
        return true;
    const bool ascii = CaseFold::asciiSuffices(pattern.text);
    if (!ascii && !CaseFold::registerFunction(m_db))
        return fail();
    for (const QString &grade : Schema::gradeTables()) {
        const Condition where = condition(grade, QStringLiteral("Vo_Word"), pattern, ascii);
        Statement query(m_db, QStringLiteral("SELECT rowid, Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, "
                                             "Vo_Sound, Vo_Meaning FROM %1 WHERE %2 ORDER BY rowid")
                                  .arg(Schema::quoteIdentifier(grade), where.sql));
        if (!query.isValid()) {
            rows->clear();
            return fail();
        }
        query.bindAll(where.values);
        const QString name = gradeName(grade);
        int number = 0;
        while (query.step()) {
            VocabularyMatch match;
            match.gradeTable = grade;
            match.gradeName = name;
            match.number = ++number;
            match.rowid = query.value(0).toLongLong();
            match.edition = query.value(1).toString();
            match.unit = query.value(2).toString();
            match.signal = query.value(3).toString();
            match.word = query.value(4).toString();
            match.level = query.value(5).toString();
            match.sound = query.value(6).toString();
            match.meaning = query.value(7).toString();
            rows->push_back(std::move(match));
        }
        if (!query.error().isEmpty()) {
            rows->clear();
            return fail();
        }
    }
    return true;
}

bool SearchService::differenceSearch(const QString &typed, std::vector<DifferenceMatch> *rows)
{
    rows->clear();
    m_error.clear();
    const SearchPattern pattern = SearchPattern::parse(typed);
    if (pattern.isEmpty())
        return true;
    const bool ascii = CaseFold::asciiSuffices(pattern.text);
    if (!ascii && !CaseFold::registerFunction(m_db))
        return fail();
    // A keyword row without its entry's name leads nowhere and is not listed.
    const Condition where = condition(QStringLiteral("LightIndex"), QStringLiteral("Index_Keywords"), pattern, ascii);
    Statement query(m_db, QStringLiteral("SELECT rowid, Index_Keywords, Index_Items FROM LightIndex "
                                         "WHERE %1 AND Index_Items IS NOT NULL AND Index_Items <> '' ORDER BY rowid")
                              .arg(where.sql));
    if (!query.isValid())
        return fail();
    query.bindAll(where.values);
    while (query.step())
        rows->push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    if (!query.error().isEmpty()) {
        rows->clear();
        return fail();
    }
    return true;
}
