#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One vocabulary entry as stored: the seven fields of a grade table in field order
// (a Null field reads as "").
struct VocabularyEntry
{
    QString edition; // Vo_Edition
    QString unit;    // Vo_Unit
    QString signal;  // Vo_Signal: "△" for a marked word, else ""
    QString word;    // Vo_Word
    QString level;   // Vo_Level: "1" for a second-level word, else "0"
    QString sound;   // Vo_Sound: "/ " + phonetic-font codes + "/", or ""
    QString meaning; // Vo_Meaning

    static constexpr int kFieldCount = 7;
    // Field i in field order (0 = edition … 6 = meaning); "" outside 0..6.
    const QString &field(int i) const;

    friend bool operator==(const VocabularyEntry &, const VocabularyEntry &) = default;
};

// A listed entry: its record and grade table travel with it, so a change or a delete
// reaches exactly this record, also from search results that mix the grades.
struct VocabularyRow : VocabularyEntry
{
    qint64 rowid = 0;
    QString table; // SeniorI, SeniorII or SeniorIII
};

// What the editor holds: the box texts (the transcription without its frame) and the
// two check boxes.
struct VocabularyDraft
{
    QString edition;
    QString unit;
    QString word;
    QString sound; // the bare transcription
    QString meaning;
    bool secondLevel = false;
    bool marked = false;

    friend bool operator==(const VocabularyDraft &, const VocabularyDraft &) = default;
};

// How vocabulary entries are shown and stored. The grid, the search results, the editor
// and the export all go through these, so the rules exist once.
class VocabularyRules final
{
public:
    // Which list a word cell belongs to: a whole grade (and search results) or a unit.
    enum class ListKind { Grade, Unit };

    static QString markSignal();     // "△"
    static QString defaultEdition(); // "人教版（必修）", the editor's start value

    // Removes spaces (and only spaces) at both ends, as the stored forms and the unit
    // labels are compared.
    static QString trimSpaces(const QString &text);

    // The grade tables and their names: SeniorI 高一, SeniorII 高二, SeniorIII 高三.
    static QStringList gradeNames();
    // "" for a name or table that is none of the three.
    static QString gradeTable(const QString &gradeName);
    static QString gradeName(const QString &table);

    // Word cell: an indent when the level is not "0" (three spaces in a grade list or
    // search results, two in a unit list), then "△ " for the mark "△" or any other
    // mark text as it is, then the word.
    static QString wordCell(const VocabularyEntry &entry, ListKind kind);
    static QString indent(ListKind kind);
    static bool isSecondLevel(const QString &level); // not "0"
    static bool isMarked(const QString &signal);     // "△", spaces at the ends aside

    // Row heights in twips: 400, or 600 when one of the seven field texts is longer than
    // 15 characters; the header row 320.
    static constexpr int kHeaderRowHeight = 320;
    static constexpr int kRowHeight = 400;
    static constexpr int kTallRowHeight = 600;
    static constexpr int kLongField = 15;
    static int rowHeight(const VocabularyEntry &entry);

    // Grid columns: header texts and widths (twips) of the grade and unit lists, and of
    // search results, whose column 1 shows the grade ("册数") instead of the level.
    static QStringList headerTexts();   // 序号 Level 版本 单元 单词 读音 意思
    static QString searchGradeHeader(); // 册数
    static QList<int> listColumnWidths(bool showEdition, bool showUnit);
    static QList<int> unitColumnWidths();   // columns 1-3 hidden
    static QList<int> searchColumnWidths(); // column 0 keeps its width: -1
    static QString phoneticFamily();        // "Tessaly Phonetic", the font of the 读音 cells

    // Stored forms. The transcription is framed as "/ " + text + "/" unless it is empty.
    static QString storedSound(const QString &transcription);
    // The frame taken off again: a leading "/ " or "/" and a trailing "/" are removed only
    // where present, so no letter is ever lost.
    static QString bareSound(const QString &stored);
    static VocabularyEntry storedEntry(const VocabularyDraft &draft);
    // The editor's view of a stored entry (inverse of storedEntry for stored forms).
    static VocabularyDraft draftOf(const VocabularyEntry &entry);

    // Distinct unit labels, spaces at the ends removed, in order of first appearance;
    // exact, case-sensitive comparison. A missing unit is the label "".
    static QStringList unitsOf(const std::vector<VocabularyRow> &rows);

    // A grid row as a line of the output buffer: the word cell, the stored transcription
    // and the meaning, separated by one space.
    static QString exportLine(const VocabularyEntry &entry, ListKind kind);

    // Recitation: the label of unit n ("Unit 3"), and the number a label stands for
    // (-1 when it does not follow "Unit" + one space + a number written without leading
    // zeros; spaces at the ends and the case of "Unit" do not matter).
    static QString unitLabel(int number);
    static int unitNumber(const QString &label);
    // The text the recitation bar shows for an entry.
    static QString recitationText(const QString &word, const QString &meaning);
};
