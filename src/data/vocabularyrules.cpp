#include "data/vocabularyrules.h"

#include <QSet>

namespace {

const QLatin1Char kSpace(' ');
const QLatin1Char kSlash('/');

constexpr int kUnitNumberDigits = 9; // fits an int

} // namespace

const QString &VocabularyEntry::field(int i) const
{
    static const QString none;
    switch (i) {
    case 0:
        return edition;
    case 1:
        return unit;
    case 2:
        return signal;
    case 3:
        return word;
    case 4:
        return level;
    case 5:
        return sound;
    case 6:
        return meaning;
    default:
        return none;
    }
}

QString VocabularyRules::markSignal()
{
    return QStringLiteral("△");
}

QString VocabularyRules::defaultEdition()
{
    return QStringLiteral("人教版（必修）");
}

QString VocabularyRules::trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == kSpace)
        ++begin;
    while (end > begin && text.at(end - 1) == kSpace)
        --end;
    if (begin == end)
        return QString(QLatin1String(""));
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QStringList VocabularyRules::gradeNames()
{
    return {QStringLiteral("高一"), QStringLiteral("高二"), QStringLiteral("高三")};
}

QString VocabularyRules::gradeTable(const QString &gradeName)
{
    static const QStringList tables{QStringLiteral("SeniorI"), QStringLiteral("SeniorII"), QStringLiteral("SeniorIII")};
    const qsizetype i = gradeNames().indexOf(gradeName);
    return i < 0 ? QString() : tables.at(i);
}

QString VocabularyRules::gradeName(const QString &table)
{
    const QStringList names = gradeNames();
    for (const QString &name : names) {
        if (gradeTable(name) == table)
            return name;
    }
    return {};
}

QString VocabularyRules::indent(ListKind kind)
{
    return kind == ListKind::Unit ? QStringLiteral("  ") : QStringLiteral("   ");
}

bool VocabularyRules::isSecondLevel(const QString &level)
{
    return level != QLatin1String("0");
}

bool VocabularyRules::isMarked(const QString &signal)
{
    return trimSpaces(signal) == markSignal();
}

QString VocabularyRules::wordCell(const VocabularyEntry &entry, ListKind kind)
{
    QString cell;
    if (isSecondLevel(entry.level))
        cell = indent(kind);
    if (entry.signal == markSignal())
        cell += markSignal() + kSpace;
    else
        cell += entry.signal;
    return cell + entry.word;
}

int VocabularyRules::rowHeight(const VocabularyEntry &entry)
{
    for (int i = 0; i < VocabularyEntry::kFieldCount; ++i) {
        if (entry.field(i).size() > kLongField)
            return kTallRowHeight;
    }
    return kRowHeight;
}

QStringList VocabularyRules::headerTexts()
{
    return {QStringLiteral("序号"), QStringLiteral("Level"), QStringLiteral("版本"), QStringLiteral("单元"),
            QStringLiteral("单词"), QStringLiteral("读音"),  QStringLiteral("意思")};
}

QString VocabularyRules::searchGradeHeader()
{
    return QStringLiteral("册数");
}

QList<int> VocabularyRules::listColumnWidths(bool showEdition, bool showUnit)
{
    return {600, 0, showEdition ? 2000 : 0, showUnit ? 1000 : 0, 3600, 2000, 5000};
}

QList<int> VocabularyRules::unitColumnWidths()
{
    return {600, 0, 0, 0, 3600, 2000, 5000};
}

QList<int> VocabularyRules::searchColumnWidths()
{
    return {-1, 1000, 2000, 1000, 2500, 2000, 5000};
}

QString VocabularyRules::phoneticFamily()
{
    return QStringLiteral("Tessaly Phonetic");
}

QString VocabularyRules::storedSound(const QString &transcription)
{
    const QString text = trimSpaces(transcription);
    if (text.isEmpty())
        return QString(QLatin1String(""));
    return QStringLiteral("/ ") + text + kSlash;
}

QString VocabularyRules::bareSound(const QString &stored)
{
    QString text = trimSpaces(stored);
    if (!text.startsWith(kSlash))
        return text;
    text.remove(0, text.startsWith(QLatin1String("/ ")) ? 2 : 1);
    if (text.endsWith(kSlash))
        text.chop(1);
    return text;
}

VocabularyEntry VocabularyRules::storedEntry(const VocabularyDraft &draft)
{
    VocabularyEntry entry;
    entry.edition = trimSpaces(draft.edition);
    entry.unit = trimSpaces(draft.unit);
    entry.signal = draft.marked ? markSignal() : QString(QLatin1String(""));
    entry.word = trimSpaces(draft.word);
    entry.level = draft.secondLevel ? QStringLiteral("1") : QStringLiteral("0");
    entry.sound = storedSound(draft.sound);
    entry.meaning = trimSpaces(draft.meaning);
    return entry;
}

VocabularyDraft VocabularyRules::draftOf(const VocabularyEntry &entry)
{
    VocabularyDraft draft;
    draft.edition = entry.edition;
    draft.unit = entry.unit;
    draft.word = trimSpaces(entry.word);
    draft.sound = bareSound(entry.sound);
    draft.meaning = entry.meaning;
    // The boxes show what the word cell shows, so saving never changes it unasked.
    draft.secondLevel = isSecondLevel(entry.level);
    draft.marked = isMarked(entry.signal);
    return draft;
}

QStringList VocabularyRules::unitsOf(const std::vector<VocabularyRow> &rows)
{
    QStringList units;
    QSet<QString> seen;
    for (const VocabularyRow &row : rows) {
        const QString unit = trimSpaces(row.unit);
        if (!seen.contains(unit)) {
            seen.insert(unit);
            units.append(unit);
        }
    }
    return units;
}

QString VocabularyRules::exportLine(const VocabularyEntry &entry, ListKind kind)
{
    return wordCell(entry, kind) + kSpace + entry.sound + kSpace + entry.meaning;
}

QString VocabularyRules::unitLabel(int number)
{
    return QStringLiteral("Unit ") + QString::number(number);
}

int VocabularyRules::unitNumber(const QString &label)
{
    const QString text = trimSpaces(label);
    // ASCII case only, as the database compares the label.
    static const QLatin1String prefix("unit ");
    if (text.size() <= prefix.size())
        return -1;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (lower != char16_t(prefix.at(i).unicode()))
            return -1;
    }
    const QStringView digits = QStringView(text).mid(prefix.size());
    if (digits.isEmpty() || digits.size() > kUnitNumberDigits)
        return -1;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    if (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        return -1;
    return digits.toInt();
}

QString VocabularyRules::recitationText(const QString &word, const QString &meaning)
{
    return QStringLiteral("● ") + trimSpaces(word) + kSpace + trimSpaces(meaning);
}
