#include "data/vocabularycsv.h"

#include "data/phoneticipa.h"
#include "data/safefilewriter.h"
#include "data/schema.h"

#include <QDir>
#include <QStringDecoder>

namespace {

using Field = VocabularyColumns::Field;

const QString kGbkName = QStringLiteral("GB18030");

const QLatin1Char kApostrophe('\'');

// What spreadsheet programs take for the start of a formula.
bool startsLikeFormula(QStringView cell)
{
    if (cell.isEmpty())
        return false;
    static const QString starts = QStringLiteral("=+-@\t\r");
    return starts.contains(cell.front());
}

// A text's own leading apostrophes before such a character get one more on export, so
// that the import, which takes one off, gives the text back as it was.
QStringView afterApostrophes(QStringView cell)
{
    qsizetype n = 0;
    while (n < cell.size() && cell.at(n) == kApostrophe)
        ++n;
    return cell.mid(n);
}

bool isCjk(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

// What a column's cells mostly hold, for a list without titles.
struct ColumnTraits
{
    int latin = 0;    // begins with a Latin letter, no Chinese
    int phonetic = 0; // IPA symbols, or framed by slashes or brackets
    int chinese = 0;
    int filled = 0;
};

ColumnTraits traitsOf(const QStringList &cells)
{
    ColumnTraits t;
    for (const QString &raw : cells) {
        const QString cell = raw.trimmed();
        if (cell.isEmpty())
            continue;
        ++t.filled;
        bool chinese = false;
        bool ipa = false;
        for (const char32_t c : cell.toUcs4()) {
            chinese = chinese || isCjk(c);
            ipa = ipa || PhoneticIpa::isIpaSymbol(c);
        }
        const bool framed = (cell.startsWith(QLatin1Char('/')) && cell.endsWith(QLatin1Char('/'))) ||
                            (cell.startsWith(QLatin1Char('[')) && cell.endsWith(QLatin1Char(']')));
        if (chinese)
            ++t.chinese;
        else if (ipa || framed)
            ++t.phonetic;
        else if (cell.at(0).isLetter() && cell.at(0).unicode() < 0x250)
            ++t.latin;
    }
    return t;
}

} // namespace

QList<Field> VocabularyColumns::fields()
{
    return {Field::Word, Field::Phonetic, Field::Meaning, Field::Unit, Field::Edition, Field::Level, Field::Mark};
}

QString VocabularyColumns::fieldName(Field field)
{
    switch (field) {
    case Field::Edition:
        return QStringLiteral("版本");
    case Field::Unit:
        return QStringLiteral("单元");
    case Field::Word:
        return QStringLiteral("单词");
    case Field::Phonetic:
        return QStringLiteral("音标");
    case Field::Meaning:
        return QStringLiteral("意思");
    case Field::Level:
        return QStringLiteral("二级词汇");
    case Field::Mark:
        return QStringLiteral("标注");
    case Field::None:
        break;
    }
    return QStringLiteral("（不导入）");
}

int VocabularyColumns::column(Field field) const
{
    switch (field) {
    case Field::Edition:
        return edition;
    case Field::Unit:
        return unit;
    case Field::Word:
        return word;
    case Field::Phonetic:
        return phonetic;
    case Field::Meaning:
        return meaning;
    case Field::Level:
        return level;
    case Field::Mark:
        return mark;
    case Field::None:
        break;
    }
    return -1;
}

void VocabularyColumns::setColumn(Field field, int column)
{
    switch (field) {
    case Field::Edition:
        edition = column;
        break;
    case Field::Unit:
        unit = column;
        break;
    case Field::Word:
        word = column;
        break;
    case Field::Phonetic:
        phonetic = column;
        break;
    case Field::Meaning:
        meaning = column;
        break;
    case Field::Level:
        level = column;
        break;
    case Field::Mark:
        mark = column;
        break;
    case Field::None:
        break;
    }
}

bool VocabularyCsv::gbkAvailable()
{
    return QStringDecoder(kGbkName.toLatin1().constData()).isValid();
}

VocabularyCsv::Decoded VocabularyCsv::decode(const QByteArray &bytes)
{
    Decoded result;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.byteOrderMark = true;
        result.text = QString::fromUtf8(bytes.mid(3));
        return result;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Spreadsheet programs save "Unicode text" as UTF-16 with a mark.
        result.byteOrderMark = true;
        result.encoding = Encoding::Utf16;
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        result.text = utf16(bytes.mid(2));
        return result;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        result.text = std::move(text);
        return result;
    }
    result.encoding = Encoding::Gbk;
    QStringDecoder gbk(kGbkName.toLatin1().constData());
    if (!gbk.isValid()) {
        result.error =
            QStringLiteral("文件不是 UTF-8 编码，本程序无法读取 GBK 编码。请在表格程序中另存为“CSV UTF-8”后再导入。");
        return result;
    }
    result.text = gbk(bytes);
    if (gbk.hasError())
        result.error = QStringLiteral("文件既不是 UTF-8 也不是 GBK 编码的文本，无法读取。");
    return result;
}

QString VocabularyCsv::encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16:
        return QStringLiteral("UTF-16");
    case Encoding::Gbk:
        break;
    }
    return QStringLiteral("GBK");
}

QChar VocabularyCsv::detectSeparator(const QString &text)
{
    qsizetype start = 0;
    QStringView line;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        line = QStringView(text).mid(start, end - start).trimmed();
        if (!line.isEmpty())
            break;
        start = end + 1;
    }
    const qsizetype tabs = line.count(QLatin1Char('\t'));
    const qsizetype commas = line.count(QLatin1Char(','));
    if (tabs > 0 && tabs >= commas)
        return QLatin1Char('\t');
    if (commas == 0 && line.count(QLatin1Char(';')) > 0)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

QList<CsvRecord> VocabularyCsv::parse(const QString &text, QChar separator, int *openQuoteLine)
{
    QList<CsvRecord> records;
    CsvRecord record;
    QString cell;
    bool quoted = false;      // inside a quoted cell
    bool cellStarted = false; // a character of the current cell has been read
    int line = 1;
    int quoteLine = 0;  // where the current quoted cell starts
    int closedSpan = 0; // where a quoted cell over several lines starts that just closed
    int unclosed = 0;
    record.line = line;

    const auto endCell = [&] {
        record.cells.append(cell);
        cell.clear();
        cellStarted = false;
    };
    const auto endRecord = [&] {
        endCell();
        bool blank = true;
        for (const QString &c : std::as_const(record.cells))
            blank = blank && c.trimmed().isEmpty();
        if (!blank)
            records.append(record);
        record = CsvRecord();
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                    closedSpan = line > quoteLine ? quoteLine : 0;
                }
            } else {
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !(i + 1 < n && text.at(i + 1) == u'\n')))
                    ++line;
                // A line break inside a cell is kept as LF, whatever the file used.
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                    continue;
                cell += c == QLatin1Char('\r') ? QChar(u'\n') : c;
            }
            continue;
        }
        if (c == separator) {
            endCell();
            closedSpan = 0;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
            record.line = ++line;
            closedSpan = 0;
        } else if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
            quoteLine = line;
        } else {
            // Text after the closing quote of a cell over several lines: that quote was
            // the opening quote of a later cell, and the lines between were swallowed.
            if (closedSpan > 0 && c != QLatin1Char(' ') && c != QLatin1Char('\t') && unclosed == 0)
                unclosed = closedSpan;
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted && unclosed == 0)
        unclosed = quoteLine;
    if (openQuoteLine)
        *openQuoteLine = unclosed;
    if (!cell.isEmpty() || !record.cells.isEmpty() || quoted)
        endRecord();
    return records;
}

Field VocabularyCsv::fieldOfTitle(const QString &title)
{
    const QString t = title.trimmed().toCaseFolded().remove(QLatin1Char(' '));
    static const std::pair<Field, const char *> names[] = {
        {Field::Edition, "edition"},
        {Field::Edition, "版本"},
        {Field::Edition, "教材"},
        {Field::Edition, "教材版本"},
        {Field::Edition, "textbook"},
        {Field::Unit, "unit"},
        {Field::Unit, "单元"},
        {Field::Unit, "lesson"},
        {Field::Unit, "课"},
        {Field::Word, "word"},
        {Field::Word, "words"},
        {Field::Word, "单词"},
        {Field::Word, "词汇"},
        {Field::Word, "词语"},
        {Field::Word, "英文"},
        {Field::Word, "english"},
        {Field::Word, "vocabulary"},
        {Field::Word, "term"},
        {Field::Phonetic, "phonetic"},
        {Field::Phonetic, "phonetics"},
        {Field::Phonetic, "音标"},
        {Field::Phonetic, "读音"},
        {Field::Phonetic, "发音"},
        {Field::Phonetic, "ipa"},
        {Field::Phonetic, "pronunciation"},
        {Field::Phonetic, "sound"},
        {Field::Phonetic, "transcription"},
        {Field::Meaning, "meaning"},
        {Field::Meaning, "意思"},
        {Field::Meaning, "释义"},
        {Field::Meaning, "词义"},
        {Field::Meaning, "中文"},
        {Field::Meaning, "汉语"},
        {Field::Meaning, "中文意思"},
        {Field::Meaning, "中文释义"},
        {Field::Meaning, "翻译"},
        {Field::Meaning, "解释"},
        {Field::Meaning, "含义"},
        {Field::Meaning, "chinese"},
        {Field::Meaning, "translation"},
        {Field::Meaning, "definition"},
        {Field::Level, "level"},
        {Field::Level, "级别"},
        {Field::Level, "二级"},
        {Field::Level, "二级词汇"},
        {Field::Mark, "mark"},
        {Field::Mark, "标注"},
        {Field::Mark, "标记"},
        {Field::Mark, "△"},
    };
    for (const auto &[field, name] : names) {
        if (t == QString::fromUtf8(name))
            return field;
    }
    return Field::None;
}

int VocabularyCsv::oversizedCellLine(const QList<CsvRecord> &records)
{
    for (const CsvRecord &record : records) {
        for (const QString &cell : record.cells) {
            // Characters bound the UTF-8 size from below and, three to one, from above.
            if (cell.size() * 3 > Schema::kMaxValueBytes &&
                (cell.size() > Schema::kMaxValueBytes || cell.toUtf8().size() > Schema::kMaxValueBytes))
                return record.line;
        }
    }
    return 0;
}

bool VocabularyCsv::holdsChinese(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (isCjk(c))
            return true;
    }
    return false;
}

bool VocabularyCsv::looksLikeHeader(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (fieldOfTitle(cell) != Field::None)
            return true;
    }
    return false;
}

VocabularyColumns VocabularyCsv::guessColumns(const QList<CsvRecord> &records, bool header)
{
    VocabularyColumns columns;
    if (records.isEmpty())
        return columns;
    const int first = header ? 1 : 0;
    const int end = int(qMin(records.size(), qsizetype(first + kSampleRows)));
    int width = 0;
    for (const CsvRecord &r : records)
        width = qMax(width, int(r.cells.size()));
    QList<ColumnTraits> traits;
    QList<Field> titled;
    for (int col = 0; col < width; ++col) {
        QStringList cells;
        for (int r = first; r < end; ++r)
            cells.append(records.at(r).cells.value(col));
        traits.append(traitsOf(cells));
        titled.append(header ? fieldOfTitle(records.first().cells.value(col)) : Field::None);
    }
    // How well a column's content fits a field; the other fields have no telling content.
    const auto score = [&traits](Field field, int col) {
        const ColumnTraits &t = traits.at(col);
        switch (field) {
        case Field::Word:
            return t.latin;
        case Field::Phonetic:
            return t.phonetic;
        case Field::Meaning:
            return t.chinese;
        default:
            return t.filled;
        }
    };
    const auto fits = [&](Field field, int col) { return score(field, col) * 2 > traits.at(col).filled; };

    // Titles first; of several columns with the same title meaning, the best content wins.
    for (const Field field : VocabularyColumns::fields()) {
        int best = -1;
        for (int col = 0; col < width; ++col) {
            if (titled.at(col) != field || traits.at(col).filled == 0)
                continue;
            if (best < 0 || score(field, col) > score(field, best))
                best = col;
        }
        columns.setColumn(field, best);
    }
    // Then the content of the columns no title names, for the fields it can tell.
    QList<bool> taken(width, false);
    for (const Field field : VocabularyColumns::fields()) {
        if (const int col = columns.column(field); col >= 0)
            taken[col] = true;
    }
    for (const Field field : {Field::Word, Field::Phonetic, Field::Meaning}) {
        const int current = columns.column(field);
        if (current >= 0 && fits(field, current))
            continue;
        int best = -1;
        for (int col = 0; col < width; ++col) {
            if (taken.at(col) || titled.at(col) != Field::None || !fits(field, col))
                continue;
            if (best < 0 || score(field, col) > score(field, best))
                best = col;
        }
        if (best < 0)
            continue;
        columns.setColumn(field, best);
        taken[best] = true;
    }
    return columns;
}

QString VocabularyCsv::quoteCell(const QString &cell, QChar separator)
{
    const bool needs = cell.contains(separator) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r')) ||
                       cell.startsWith(QLatin1Char(' ')) || cell.endsWith(QLatin1Char(' '));
    if (!needs)
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString VocabularyCsv::textGuarded(const QString &cell)
{
    return startsLikeFormula(afterApostrophes(cell)) ? kApostrophe + cell : cell;
}

QString VocabularyCsv::withoutTextGuard(const QString &cell)
{
    if (cell.startsWith(kApostrophe) && startsLikeFormula(afterApostrophes(cell)))
        return cell.mid(1);
    return cell;
}

QByteArray VocabularyCsv::write(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells.append(quoteCell(textGuarded(cell)));
        text += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool VocabularyCsv::save(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QString reason;
    if (SafeFileWriter::writeFile(path, write(rows), &reason))
        return true;
    if (error)
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QString VocabularyCsv::ipaOf(const QString &storedSound)
{
    const QString bare = VocabularyRules::trimSpaces(VocabularyRules::bareSound(storedSound));
    if (bare.isEmpty())
        return QString();
    return QLatin1Char('/') + PhoneticIpa::toIpa(bare) + QLatin1Char('/');
}

QList<QStringList> VocabularyCsv::exportTable(const std::vector<VocabularyRow> &rows, bool withGrade)
{
    QList<QStringList> table;
    QStringList titles;
    if (withGrade)
        titles.append(QStringLiteral("年级"));
    for (const Field field :
         {Field::Edition, Field::Unit, Field::Word, Field::Phonetic, Field::Meaning, Field::Level, Field::Mark})
        titles.append(VocabularyColumns::fieldName(field));
    table.append(titles);
    for (const VocabularyRow &row : rows) {
        QStringList cells;
        if (withGrade)
            cells.append(VocabularyRules::gradeName(row.table));
        cells << row.edition << row.unit << row.word << ipaOf(row.sound) << row.meaning
              << (VocabularyRules::isSecondLevel(row.level) ? QStringLiteral("是") : QString())
              << (VocabularyRules::isMarked(row.signal) ? VocabularyRules::markSignal() : row.signal);
        table.append(cells);
    }
    return table;
}
