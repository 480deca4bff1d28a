#pragma once

#include "data/vocabularyrules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One line of a CSV or TSV file as read: its cells and the line of the file it starts on
// (from 1), so a report can point the teacher at it.
struct CsvRecord
{
    int line = 0;
    QStringList cells;

    friend bool operator==(const CsvRecord &, const CsvRecord &) = default;
};

// Which column of a word list holds which field of a vocabulary entry (-1: none).
struct VocabularyColumns
{
    int edition = -1;
    int unit = -1;
    int word = -1;
    int phonetic = -1;
    int meaning = -1;
    int level = -1;
    int mark = -1;

    enum class Field { None, Edition, Unit, Word, Phonetic, Meaning, Level, Mark };
    static constexpr int kFieldCount = 7;
    // The fields in the order the import dialog lists them.
    static QList<Field> fields();
    static QString fieldName(Field field); // 版本, 单元, 单词, 音标, 意思, 二级词汇, 标注
    int column(Field field) const;
    void setColumn(Field field, int column);

    friend bool operator==(const VocabularyColumns &, const VocabularyColumns &) = default;
};

// Word lists as spreadsheets write them: reading CSV and TSV (quoted cells, separators and
// line breaks inside quotes, a byte-order mark, UTF-8 or GBK), guessing which column is
// which, and writing the shown vocabulary as CSV that spreadsheet programs open correctly.
class VocabularyCsv final
{
public:
    enum class Encoding { Utf8, Utf16, Gbk };

    struct Decoded
    {
        QString text;
        Encoding encoding = Encoding::Utf8;
        bool byteOrderMark = false;
        QString error; // set when the bytes are no text this reader knows
    };

    // A byte-order mark decides; otherwise text that is valid UTF-8 is UTF-8, and anything
    // else is read as GBK (GB18030, which contains it), as Chinese spreadsheet programs save.
    static Decoded decode(const QByteArray &bytes);
    static QString encodingName(Encoding encoding); // "UTF-8", "UTF-16", "GBK"
    // Whether this build can read GBK at all.
    static bool gbkAvailable();

    // Tab when the first non-empty line holds more tabs than commas, else semicolon when it
    // holds semicolons but no comma, else comma.
    static QChar detectSeparator(const QString &text);

    // Splits the text into records. A cell starting with a quote runs to the matching quote
    // ("" inside is one quote) and may hold separators and line breaks; a quote inside an
    // unquoted cell is an ordinary character. Lines with no text in any cell are left out;
    // rows keep their own number of cells. *openQuoteLine (optional) is the line where a
    // quoted cell starts that swallowed the lines after it because its quote is not closed:
    // the text ends inside it, or its closing quote stands inside a cell of a later line.
    // 0 when every quote closes.
    static QList<CsvRecord> parse(const QString &text, QChar separator, int *openQuoteLine = nullptr);

    // The line of the first record with a cell larger than an entry may store (the
    // schema's limit, in UTF-8); 0 when there is none.
    static int oversizedCellLine(const QList<CsvRecord> &records);

    // Whether the text holds a Chinese character.
    static bool holdsChinese(QStringView text);

    // Whether the first record reads as column titles (one cell names a field).
    static bool looksLikeHeader(const QStringList &cells);
    // The field a column title names; None for any other text.
    static VocabularyColumns::Field fieldOfTitle(const QString &title);
    // The columns, judged by the titles and by the first rows' content (Latin letters: the
    // word; IPA or slashes: the phonetic; Chinese: the meaning). A column with no value in
    // those rows is never proposed; of several columns that could be one field, the one
    // whose content fits it wins, and an untitled column whose content fits is taken when
    // no titled one does.
    static VocabularyColumns guessColumns(const QList<CsvRecord> &records, bool header);
    // How many rows guessColumns() looks at.
    static constexpr int kSampleRows = 200;

    // A cell as CSV writes it: quoted when it holds the separator, a quote, a line break or
    // spaces at an end.
    static QString quoteCell(const QString &cell, QChar separator = QLatin1Char(','));
    // Spreadsheet programs run a cell that begins with =, +, -, @, a tab or a carriage
    // return as a formula; a leading apostrophe makes them show it as text. A cell whose
    // own apostrophes stand before one of those gets one more too, so that
    // withoutTextGuard() gives back exactly what was written.
    static QString textGuarded(const QString &cell);
    // Takes off a leading apostrophe only when one of those characters follows it, after
    // any further apostrophes ("'cause" keeps its own).
    static QString withoutTextGuard(const QString &cell);
    // UTF-8 with a byte-order mark, CR LF line ends, every cell text-guarded.
    static QByteArray write(const QList<QStringList> &rows);
    // The rows as write() gives them, into a file that is replaced only when all of it was
    // written; false with the reason in *error.
    static bool save(const QString &path, const QList<QStringList> &rows, QString *error);

    // The listed entries as a table: titles, then one row each (edition, unit, word,
    // phonetic as Unicode IPA between slashes, meaning, 二级词汇 "是"/"", mark "△"/""),
    // with the grade first when the rows come from several grades.
    static QList<QStringList> exportTable(const std::vector<VocabularyRow> &rows, bool withGrade);
    // A stored transcription as a reader writes it: "/ˈsɜːveɪ/", "" for none.
    static QString ipaOf(const QString &storedSound);
};
