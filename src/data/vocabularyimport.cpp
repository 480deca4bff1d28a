#include "data/vocabularyimport.h"

#include "data/backupstore.h"
#include "data/casefold.h"
#include "data/database.h"
#include "data/phoneticipa.h"
#include "data/vocabularystore.h"

#include <QHash>

namespace {

// Where a word of the grade already is: its record, and the file line that put it there
// (0 for a word that was in the grade before).
struct Known
{
    qint64 rowid = 0;
    int line = 0;
    VocabularyDraft draft;
};

// The file's values over the entry's: an empty cell changes nothing.
VocabularyDraft merged(const VocabularyDraft &old, const VocabularyImport::Row &row)
{
    VocabularyDraft d = old;
    d.word = row.draft.word;
    if (row.hasEdition)
        d.edition = row.draft.edition;
    if (row.hasUnit)
        d.unit = row.draft.unit;
    if (row.hasSound)
        d.sound = row.draft.sound;
    if (row.hasMeaning)
        d.meaning = row.draft.meaning;
    if (row.hasLevel)
        d.secondLevel = row.draft.secondLevel;
    if (row.hasMark)
        d.marked = row.draft.marked;
    return d;
}

} // namespace

QString VocabularyImport::cellValue(const QStringList &cells, int column)
{
    if (column < 0 || column >= cells.size())
        return QString();
    return VocabularyCsv::withoutTextGuard(cells.at(column).trimmed());
}

QString VocabularyImport::meaningOf(const QString &cell, bool lineBreakEscapes)
{
    if (!lineBreakEscapes || !cell.contains(QLatin1String("\\n")))
        return cell;
    QString text = cell;
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}

bool VocabularyImport::holdsLineBreakEscapes(const QList<CsvRecord> &records, int column)
{
    if (column < 0)
        return false;
    for (const CsvRecord &record : records) {
        if (record.cells.value(column).contains(QLatin1String("\\n")))
            return true;
    }
    return false;
}

int VocabularyImport::expectedCells(const QList<CsvRecord> &records, bool header)
{
    if (records.isEmpty())
        return 0;
    if (header) {
        QStringList titles = records.first().cells;
        while (!titles.isEmpty() && titles.last().trimmed().isEmpty())
            titles.removeLast();
        return int(titles.size());
    }
    QHash<int, int> counts;
    int usual = 0;
    for (const CsvRecord &record : records) {
        const int n = int(record.cells.size());
        const int seen = ++counts[n];
        // Ties go to the wider rows: a short row is the usual slip.
        if (seen > counts.value(usual) || (seen == counts.value(usual) && n > usual))
            usual = n;
    }
    return usual;
}

QString VocabularyImport::problemOf(const QStringList &cells, const VocabularyColumns &columns, int expectedCells)
{
    const int n = int(cells.size());
    if (expectedCells > 0 && n < expectedCells)
        return QStringLiteral("只有 %1 个单元格（应有 %2 个）").arg(n).arg(expectedCells);
    if (expectedCells > 0) {
        for (int i = expectedCells; i < n; ++i) {
            if (!cells.at(i).trimmed().isEmpty())
                return QStringLiteral("有 %1 个单元格（应有 %2 个）").arg(n).arg(expectedCells);
        }
    }
    if (VocabularyCsv::holdsChinese(cellValue(cells, columns.phonetic)))
        return QStringLiteral("音标列中有中文");
    return QString();
}

QString VocabularyImport::rowText(const QStringList &cells)
{
    constexpr int kShown = 60;
    QStringList shown;
    for (const QString &cell : cells)
        shown.append(cell.trimmed());
    QString text = shown.join(QStringLiteral(" | "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
    if (text.size() > kShown)
        text = text.left(kShown - 1) + QStringLiteral("…");
    return text;
}

bool VocabularyImport::isYes(const QString &cell)
{
    const QString t = cell.trimmed().toCaseFolded();
    static const char *const yes[] = {"1",    "是", "√",    "✓",        "✔", "y", "yes",
                                      "true", "x",  "二级", "二级词汇", "△", "▲", "*"};
    for (const char *y : yes) {
        if (t == QString::fromUtf8(y))
            return true;
    }
    return false;
}

QString VocabularyImport::codesOf(const QString &cell, QStringList *unmapped)
{
    QString t = cell.trimmed();
    if (t.size() >= 2 && ((t.startsWith(QLatin1Char('/')) && t.endsWith(QLatin1Char('/'))) ||
                          (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))))
        t = t.mid(1, t.size() - 2).trimmed();
    bool ipa = false;
    for (const char32_t c : t.toUcs4())
        ipa = ipa || PhoneticIpa::isIpaSymbol(c);
    if (!ipa)
        return t;
    const PhoneticIpa::Codes codes = PhoneticIpa::toCodes(t);
    if (unmapped) {
        for (const PhoneticIpa::Unmapped &u : codes.unmapped) {
            if (!unmapped->contains(u.character))
                unmapped->append(u.character);
        }
    }
    return codes.text;
}

VocabularyImport::Row VocabularyImport::rowOf(const QStringList &cells, const VocabularyColumns &columns,
                                              const Options &options)
{
    Row row;
    VocabularyDraft &d = row.draft;
    d.word = cellValue(cells, columns.word);
    const QString edition = cellValue(cells, columns.edition);
    row.hasEdition = !edition.isEmpty();
    d.edition = row.hasEdition ? edition : options.edition.trimmed();
    const QString unit = cellValue(cells, columns.unit);
    row.hasUnit = !unit.isEmpty();
    d.unit = row.hasUnit ? unit : options.unit.trimmed();
    const QString sound = cellValue(cells, columns.phonetic);
    row.hasSound = !sound.isEmpty();
    d.sound = codesOf(sound, &row.unmapped);
    d.meaning = meaningOf(cellValue(cells, columns.meaning), options.lineBreakEscapes);
    row.hasMeaning = !d.meaning.isEmpty();
    const QString level = cellValue(cells, columns.level);
    row.hasLevel = !level.isEmpty();
    d.secondLevel = isYes(level);
    const QString mark = cellValue(cells, columns.mark);
    row.hasMark = !mark.isEmpty();
    d.marked = isYes(mark);
    return row;
}

VocabularyImport::Report VocabularyImport::run(Database &db, const QList<CsvRecord> &records,
                                               const VocabularyColumns &columns, const Options &options)
{
    Report report;
    if (!VocabularyStore::isGradeTable(options.table)) {
        report.error = QStringLiteral("未选择要导入的年级。");
        return report;
    }
    if (columns.word < 0) {
        report.error = QStringLiteral("请指定哪一列是单词。");
        return report;
    }
    VocabularyStore store(db);
    std::vector<VocabularyRow> existing;
    if (!store.gradeRows(options.table, &existing)) {
        report.error =
            QStringLiteral("无法读取%1的词汇：%2").arg(VocabularyRules::gradeName(options.table), store.lastError());
        return report;
    }
    QHash<QString, Known> known;
    for (const VocabularyRow &row : existing) {
        const QString key = CaseFold::fold(VocabularyRules::trimSpaces(row.word));
        if (!known.contains(key))
            known.insert(key, Known{row.rowid, 0, VocabularyRules::draftOf(row)});
    }

    if (!options.libraryPath.isEmpty()) {
        QString error;
        report.backupPath = BackupStore::backUp(options.libraryPath, options.key, &error, BackupReason::ListImport);
        if (report.backupPath.isEmpty()) {
            report.error = QStringLiteral("导入前无法备份资料库，没有导入任何内容。\n%1").arg(error);
            return report;
        }
    }

    Transaction transaction(db);
    if (!transaction.isActive()) {
        report.error = db.lastErrorReport();
        return report;
    }
    const auto abandon = [&report](const QString &error) {
        Report failed;
        failed.error = error;
        failed.backupPath = report.backupPath;
        report = failed;
        return report;
    };
    const auto note = [&report](Note::Kind kind, int line, const QString &word, const QString &reason) {
        report.notes.append(Note{kind, line, word, reason});
    };
    for (const CsvRecord &record : records) {
        const QString problem = problemOf(record.cells, columns, options.expectedCells);
        const bool taken = !problem.isEmpty() && options.takenLines.contains(record.line);
        if (!problem.isEmpty() && !taken) {
            ++report.skipped;
            ++report.leftOut;
            note(Note::Kind::Skipped, record.line, QString(),
                 QStringLiteral("%1，各项可能错位：%2").arg(problem, rowText(record.cells)));
            continue;
        }
        const Row row = rowOf(record.cells, columns, options);
        const QString &word = row.draft.word;
        if (word.isEmpty()) {
            ++report.skipped;
            note(Note::Kind::Skipped, record.line, QString(), QStringLiteral("没有单词"));
            continue;
        }
        const QString key = CaseFold::fold(word);
        const auto found = known.find(key);
        VocabularyRow stored;
        if (found != known.end()) {
            const QString where = found->line > 0 ? QStringLiteral("与文件第 %1 行重复").arg(found->line)
                                                  : QStringLiteral("本年级已有此词");
            if (options.duplicates == Duplicates::Skip) {
                ++report.skipped;
                note(Note::Kind::Skipped, record.line, word, where);
                continue;
            }
            const VocabularyDraft draft = merged(found->draft, row);
            if (draft == found->draft) {
                ++report.skipped;
                note(Note::Kind::Skipped, record.line, word, where + QStringLiteral("，内容相同"));
                continue;
            }
            const VocabularyStore::Outcome outcome = store.change(options.table, found->rowid, draft, &stored);
            if (outcome != VocabularyStore::Outcome::Saved) {
                return abandon(QStringLiteral("第 %1 行（%2）无法保存，没有导入任何内容。\n%3")
                                   .arg(record.line)
                                   .arg(word, store.lastError()));
            }
            found->draft = draft;
            ++report.updated;
        } else {
            if (store.add(options.table, row.draft, &stored) != VocabularyStore::Outcome::Saved) {
                return abandon(QStringLiteral("第 %1 行（%2）无法保存，没有导入任何内容。\n%3")
                                   .arg(record.line)
                                   .arg(word, store.lastError()));
            }
            known.insert(key, Known{stored.rowid, record.line, row.draft});
            ++report.added;
        }
        if (taken) {
            ++report.taken;
            note(Note::Kind::Flagged, record.line, word, QStringLiteral("%1，按你的选择导入了，请核对").arg(problem));
        }
        if (!row.unmapped.isEmpty()) {
            ++report.flagged;
            note(Note::Kind::Flagged, record.line, word,
                 QStringLiteral("音标中的 %1 没有对应的音标字符，已原样保留，请核对")
                     .arg(row.unmapped.join(QStringLiteral("、"))));
        }
    }
    if (!transaction.commit()) {
        return abandon(QStringLiteral("无法写入资料库，没有导入任何内容。\n%1").arg(db.lastErrorReport()));
    }
    report.ok = true;
    return report;
}

QString VocabularyImport::Report::summary() const
{
    if (!ok)
        return error;
    QString text = QStringLiteral("新增 %1 条，更新 %2 条，跳过 %3 条。").arg(added).arg(updated).arg(skipped);
    if (flagged > 0)
        text += QStringLiteral("\n其中 %1 条的音标有无法转换的字符，请核对。").arg(flagged);
    if (leftOut > 0)
        text += QStringLiteral("\n有 %1 行各项可能错位，没有导入，见下面的行号。").arg(leftOut);
    if (taken > 0)
        text += QStringLiteral("\n有 %1 行各项可能错位，按你的选择导入了，请核对。").arg(taken);
    return text;
}

QStringList VocabularyImport::Report::details() const
{
    QStringList lines;
    for (const Note &n : notes) {
        const QString what = n.kind == Note::Kind::Skipped ? QStringLiteral("跳过") : QStringLiteral("注意");
        const QString word = n.word.isEmpty() ? QString() : QStringLiteral("“%1”").arg(n.word);
        lines.append(QStringLiteral("第 %1 行 %2%3：%4").arg(n.line).arg(word, what, n.reason));
    }
    return lines;
}
