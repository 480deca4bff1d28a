#pragma once

#include "data/vocabularyrules.h"

#include <QList>
#include <QString>

#include <vector>

class QPagedPaintDevice;

// One word as a printed sheet shows it: the transcription already in Unicode IPA.
struct PrintedWord
{
    QString word;
    QString ipa;
    QString meaning;
    // The word as the vocabulary grid shows it (second-level indent, "△ " mark); a word
    // list prints this, a dictation sheet the bare word. "" : the word as it is.
    QString cell = {};
};

// What to print: a word list, or a dictation sheet on which the pupils write the word
// for each meaning (or the meaning for each word), with the answers on pages of their own.
struct ListSheet
{
    enum class Kind { List, Dictation };
    enum class Blank { Word, Meaning }; // what the pupil writes

    Kind kind = Kind::List;
    Blank blank = Blank::Word;
    bool answers = true; // dictation only
    QString grade;       // 高一
    QString scope;       // Unit 1, 全部单元, 搜索结果
    QList<PrintedWord> words;

    // The entries as printed, transcriptions as IPA; the word cell as a list of this kind
    // shows it.
    static QList<PrintedWord> wordsOf(const std::vector<VocabularyRow> &rows,
                                      VocabularyRules::ListKind kind = VocabularyRules::ListKind::Grade);
};

// Lays a sheet out on A4 pages (15 mm margins): a header with the title, grade and unit
// on every page, the columns 序号 / 单词 / 音标 / 意思 (or the dictation's blanks), rows
// never split between pages, and "第 n 页 / 共 m 页" at the foot. Cells wrap between
// words; only a word longer than its column breaks. Draws on a printer or a PDF writer
// alike.
class ListPrinter final
{
public:
    static QString title(const ListSheet &sheet); // 词汇表, 单词默写, 词义默写
    // The line under the title: grade and scope.
    static QString subtitle(const ListSheet &sheet);
    // A4 with 15 mm margins.
    static void setA4(QPagedPaintDevice *device);
    // Renders the sheet (on A4 unless `a4` is false: a printer keeps the page the teacher
    // chose); returns the number of pages (0 when the device cannot be painted on).
    static int render(const ListSheet &sheet, QPagedPaintDevice *device, bool a4 = true);
    // The number of pages render() would print (no painting).
    static int pageCount(const ListSheet &sheet, QPagedPaintDevice *device);
};
