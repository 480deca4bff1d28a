#pragma once

#include <QString>

#include <vector>

class Database;

// What the search box's text asks for. The text loses its surrounding spaces; an empty text
// asks for nothing. A star ("*" or the full-width "＊") at the start and/or the end turns the
// whole-field comparison into "ends with" / "starts with" / "contains" (a run of stars counts
// as one; stars alone ask for nothing). Every other character is taken literally: a star
// inside the text, and "%", "_", "\" and "'" anywhere. Case is ignored as CaseFold says.
struct SearchPattern
{
    enum class Mode { Equal, StartsWith, EndsWith, Contains };

    Mode mode = Mode::Equal;
    QString text; // the literal part, without the marking stars

    bool isEmpty() const { return text.isEmpty(); }
    static SearchPattern parse(const QString &typed);
    // Whether the typed text is stars and spaces alone, at least one star.
    static bool isStarsOnly(const QString &typed);
    static bool isStar(QChar c);
};

// One phrase found: its record in the table of the result, class, phrase, explanation
// (the three fields in the phrase search's order; Null reads as "").
struct PhraseMatch
{
    qint64 rowid = 0;
    QString className;
    QString phrase;
    QString explanation;
};

// The phrase search shows the matches of the last table, in the order group A (VerbA),
// group B (VerbB), phrase collection (EnPhrases), that has any.
struct PhraseSearchResult
{
    QString table; // "VerbA", "VerbB", "EnPhrases"; empty when nothing was found
    std::vector<PhraseMatch> rows;
};

// One vocabulary entry found, with its grade and its record so the editor can write it back.
struct VocabularyMatch
{
    QString gradeTable; // "SeniorI", "SeniorII", "SeniorIII"
    QString gradeName;  // "高一", "高二", "高三": the grid's "册数" column
    int number = 0;     // 1, 2, 3 … within the matches of its grade
    qint64 rowid = 0;
    QString edition; // Vo_Edition … Vo_Meaning; Null reads as ""
    QString unit;
    QString signal;
    QString word;
    QString level;
    QString sound;
    QString meaning;
};

// One keyword row found: the keyword and the name of the comparison it belongs to.
struct DifferenceMatch
{
    qint64 rowid = 0;
    QString keyword;
    QString entryName;
};

// The search box of the Phrases, Vocabulary and Differences sections. Every value is bound;
// results come in record order. A false return means a failed read (lastError() says why);
// finding nothing is true with no rows.
class SearchService final
{
public:
    explicit SearchService(Database &db);

    bool phraseSearch(const QString &typed, PhraseSearchResult *result);
    // Matches of 高一, 高二, 高三 in that order, each numbered from 1.
    bool vocabularySearch(const QString &typed, std::vector<VocabularyMatch> *rows);
    // One row per matching keyword row (an entry comes once per keyword of it that matches).
    bool differenceSearch(const QString &typed, std::vector<DifferenceMatch> *rows);

    QString lastError() const { return m_error; }

    // "高一" for "SeniorI" …; empty for another table.
    static QString gradeName(const QString &gradeTable);
    // The box's text after a keyword search: "找到相关记录：" and the count.
    static QString foundText(int count);

private:
    bool fail();

    Database &m_db;
    QString m_error;
};
