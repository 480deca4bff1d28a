#include "data/partialexport.h"

#include "data/database.h"
#include "data/differencestore.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/namelisting.h"
#include "data/schema.h"
#include "data/vocabularyrules.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>


namespace {

// Versions of a part are this much above the schema version they were written with.
constexpr int kPartialBase = 1000;

const QString kPurpose = QStringLiteral("part");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString wordLabel(const QString &table)
{
    return table;
}

QString phraseLabel(const QString &table)
{
    if (table == QLatin1String("VerbA"))
        return QStringLiteral("动词短语 A");
    if (table == QLatin1String("VerbB"))
        return QStringLiteral("动词短语 B");
    return QStringLiteral("短语收集");
}

QString fieldList(const TableDef &def)
{
    QStringList columns;
    for (const QString &field : def.fields)
        columns << Schema::quoteIdentifier(field);
    return columns.join(QStringLiteral(", "));
}

// Copies the rows a condition selects from the library into the part, in record order.
bool copyRows(Database &from, Database &to, const QString &table, const QString &where, const QVariantList &values,
              int *copied)
{
    const TableDef &def = *Schema::find(table);
    QStringList marks;
    for (int i = 0; i < def.fields.size(); ++i)
        marks << QStringLiteral("?");
    Statement read(from, QStringLiteral("SELECT %1 FROM main.%2%3 ORDER BY rowid")
                             .arg(fieldList(def), Schema::quoteIdentifier(def.name),
                                  where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    read.bindAll(values);
    Statement write(to, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                            .arg(Schema::quoteIdentifier(def.name), fieldList(def), marks.join(QStringLiteral(", "))));
    if (!read.isValid() || !write.isValid())
        return false;
    while (read.step()) {
        write.reset();
        for (int f = 0; f < def.fields.size(); ++f)
            write.bindStored(f + 1, read, f);
        if (!write.exec())
            return false;
        ++*copied;
    }
    return read.error().isEmpty();
}

// Keeps only characters every file system takes in a name.
QString fileNamePart(const QString &text)
{
    QString part;
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            continue;
        part += c;
    }
    while (part.endsWith(QLatin1Char('.')))
        part.chop(1);
    return part.left(40);
}

} // namespace

bool PartialSelection::isEmpty() const
{
    return wordTables.isEmpty() && phraseTables.isEmpty() && vocabulary.isEmpty() && comparisons.isEmpty();
}

int PartialExport::partialVersion()
{
    return kPartialBase + Schema::kCurrentVersion;
}

bool PartialExport::isPartialVersion(int userVersion)
{
    return userVersion > kPartialBase;
}

int PartialExport::schemaVersion(int userVersion)
{
    return isPartialVersion(userVersion) ? userVersion - kPartialBase : userVersion;
}

bool PartialExport::items(const QString &libraryPath, const QString &key, QList<PartialItem> *result, QString *error)
{
    result->clear();
    Database db;
    if (!db.openReadOnly(libraryPath, key) || !db.exec(QStringLiteral("BEGIN"))) {
        setError(error, QStringLiteral("无法打开数据库文件：%1").arg(db.lastErrorReport()));
        return false;
    }
    const auto failed = [&] {
        result->clear();
        setError(error, QStringLiteral("无法读取数据库：%1").arg(db.lastErrorReport()));
        return false;
    };
    QStringList tables = Schema::wordTables();
    tables << QStringLiteral("EnPhrases") << QStringLiteral("VerbA") << QStringLiteral("VerbB");
    for (const QString &table : tables) {
        const QVariant count =
            db.scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(Schema::quoteIdentifier(table)));
        if (!count.isValid())
            return failed();
        if (count.toInt() == 0)
            continue;
        PartialItem item;
        item.table = table;
        item.label = Schema::wordTables().contains(table) ? wordLabel(table) : phraseLabel(table);
        item.count = count.toInt();
        result->append(item);
    }
    for (const QString &table : Schema::gradeTables()) {
        // Units in the order they were first entered.
        Statement units(db, QStringLiteral("SELECT IFNULL(Vo_Edition, ''), IFNULL(Vo_Unit, ''), count(*) FROM main.%1 "
                                           "GROUP BY 1, 2 ORDER BY min(rowid)")
                                .arg(Schema::quoteIdentifier(table)));
        while (units.step()) {
            PartialItem item;
            item.table = table;
            item.edition = units.value(0).toString();
            item.unit = units.value(1).toString();
            QStringList parts{VocabularyRules::gradeName(table)};
            for (const QString &part : {item.edition, item.unit}) {
                if (!part.trimmed().isEmpty())
                    parts << part.trimmed();
            }
            item.label = parts.join(QLatin1Char(' '));
            item.count = units.value(2).toInt();
            result->append(item);
        }
        if (!units.error().isEmpty() || !units.isValid())
            return failed();
    }
    NameListing names;
    DifferenceStore store(db);
    if (!store.list(&names))
        return failed();
    for (qsizetype i = 0; i < names.size(); ++i) {
        PartialItem item;
        item.table = QStringLiteral("LightTell");
        item.name = names.name(i).toString();
        item.label = item.name;
        item.count = 1;
        result->append(item);
    }
    return true;
}

QString PartialExport::defaultFileName(const PartialSelection &selection)
{
    QStringList parts;
    const int kinds = int(!selection.wordTables.isEmpty()) + int(!selection.phraseTables.isEmpty()) +
                      int(!selection.vocabulary.isEmpty()) + int(!selection.comparisons.isEmpty());
    if (kinds == 1 && !selection.vocabulary.isEmpty()) {
        QSet<QString> grades;
        QSet<QString> units;
        for (const PartialItem &item : selection.vocabulary) {
            grades.insert(item.table);
            units.insert(item.unit);
        }
        if (grades.size() == 1) {
            parts << VocabularyRules::gradeName(selection.vocabulary.first().table);
            if (units.size() == 1)
                parts << fileNamePart(selection.vocabulary.first().unit);
        } else {
            parts << QStringLiteral("词汇表");
        }
    } else if (kinds == 1 && !selection.wordTables.isEmpty()) {
        parts << QStringLiteral("词语解释");
        if (selection.wordTables.size() == 1)
            parts << fileNamePart(selection.wordTables.first());
    } else if (kinds == 1 && !selection.phraseTables.isEmpty()) {
        parts << (selection.phraseTables.size() == 1 ? fileNamePart(phraseLabel(selection.phraseTables.first()))
                                                     : QStringLiteral("短语"));
    } else if (kinds == 1 && !selection.comparisons.isEmpty()) {
        parts << QStringLiteral("词语辨析");
    } else {
        parts << QStringLiteral("部分");
    }
    parts.removeAll(QString());
    return QStringLiteral("Lexmira-%1-%2.VQD")
        .arg(parts.join(QLatin1Char('-')), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

bool PartialExport::write(const QString &libraryPath, const QString &key, const PartialSelection &selection,
                          const QString &destination, QString *error, int *written)
{
    if (written)
        *written = 0;
    if (selection.isEmpty()) {
        setError(error, QStringLiteral("没有选择要导出的内容"));
        return false;
    }
    const QFileInfo target(destination);
    if (destination.trimmed().isEmpty() || target.fileName().isEmpty()) {
        setError(error, QStringLiteral("没有选择文件名"));
        return false;
    }
    if (target.isDir()) {
        setError(error, QStringLiteral("所选位置是一个文件夹"));
        return false;
    }
    if (target.exists() && target.canonicalFilePath() == QFileInfo(libraryPath).canonicalFilePath()) {
        setError(error, QStringLiteral("不能把数据包写在数据库文件本身上"));
        return false;
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        setError(error, QStringLiteral("文件夹不存在"));
        return false;
    }
    const QString problem = FileSafety::folderProblem(folder.absoluteFilePath());
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }
    for (const QString &table : selection.wordTables + selection.phraseTables) {
        const TableDef *def = Schema::find(table);
        const bool known = def && def->name == table &&
                           (Schema::wordTables().contains(table) || table == QLatin1String("EnPhrases") ||
                            table == QLatin1String("VerbA") || table == QLatin1String("VerbB"));
        if (!known) {
            setError(error, QStringLiteral("未知的数据表：%1").arg(table));
            return false;
        }
    }
    for (const PartialItem &item : selection.vocabulary) {
        if (!Schema::gradeTables().contains(item.table)) {
            setError(error, QStringLiteral("未知的数据表：%1").arg(item.table));
            return false;
        }
    }

    // A node chosen twice goes in once.
    QStringList tables = selection.wordTables + selection.phraseTables;
    tables.removeDuplicates();
    QStringList comparisons = selection.comparisons;
    comparisons.removeDuplicates();
    QList<PartialItem> vocabulary;
    QSet<QString> units;
    for (const PartialItem &item : selection.vocabulary) {
        const QString id = item.table + QChar(0) + item.edition + QChar(0) + item.unit;
        if (!units.contains(id)) {
            units.insert(id);
            vocabulary.append(item);
        }
    }

    Database from;
    if (!from.openReadOnly(libraryPath, key) || !from.exec(QStringLiteral("BEGIN"))) {
        setError(error, QStringLiteral("无法打开数据库文件：%1").arg(from.lastErrorReport()));
        return false;
    }
    // One read transaction: every row comes from one state of the library.
    if (!from.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master")).isValid()) {
        setError(error, QStringLiteral("无法读取数据库：%1").arg(from.lastErrorReport()));
        return false;
    }

    const QString absolute = target.absoluteFilePath();
    FileSafety::removeLeftovers(absolute, kPurpose);
    const QString temporary = FileSafety::temporaryBeside(absolute, kPurpose);
    int copied = 0;
    {
        Database to;
        if (!to.create(temporary, key) || !Schema::create(to)) {
            setError(error, LibraryCopy::writeProblem(to.lastErrorCode(), temporary));
            to.close();
            LibraryCopy::removeDatabaseFile(temporary);
            return false;
        }
        Transaction transaction(to);
        bool ok = transaction.isActive();
        for (const QString &table : tables) {
            if (ok)
                ok = copyRows(from, to, table, {}, {}, &copied);
        }
        for (const PartialItem &item : vocabulary) {
            if (ok)
                ok = copyRows(from, to, item.table,
                              QStringLiteral("IFNULL(Vo_Edition, '') = ? AND IFNULL(Vo_Unit, '') = ?"),
                              {item.edition, item.unit}, &copied);
        }
        for (const QString &name : comparisons) {
            int keywords = 0;
            if (ok)
                ok =
                    copyRows(from, to, QStringLiteral("LightTell"), QStringLiteral("Light_Items = ?"), {name}, &copied);
            // Keyword rows name their entry exactly.
            if (ok)
                ok =
                    copyRows(from, to, QStringLiteral("LightIndex"),
                             QStringLiteral("Index_Items = ?1 COLLATE NOCASE AND Index_Items = ?1"), {name}, &keywords);
        }
        ok = ok && to.exec(QStringLiteral("UPDATE main.RecordCnt SET TotalNumber = ?"), {copied}) &&
             to.exec(QStringLiteral("UPDATE main.UpData SET UpDataTime = ?"), {Schema::currentTimestamp()}) &&
             transaction.commit() && to.setUserVersion(partialVersion());
        if (!ok) {
            const int code = to.lastErrorCode() != 0 ? to.lastErrorCode() : from.lastErrorCode();
            setError(error, LibraryCopy::writeProblem(code, temporary));
            to.close();
            LibraryCopy::removeDatabaseFile(temporary);
            return false;
        }
    }

    // Checked as written before it takes its name.
    bool whole = false;
    {
        Database check;
        whole = check.openReadOnly(temporary, key) && check.integrityCheck() &&
                check.userVersion() == partialVersion() && Schema::countMaterial(check) == copied;
    }
    if (!whole || !FileSafety::syncFile(temporary)) {
        LibraryCopy::removeDatabaseFile(temporary);
        setError(error, QStringLiteral("写入的数据包不完整"));
        return false;
    }
    QString renameError;
    if (!FileSafety::replaceFile(temporary, absolute, &renameError)) {
        LibraryCopy::removeDatabaseFile(temporary);
        setError(error, QStringLiteral("无法替换已有的文件：%1").arg(renameError));
        return false;
    }
    if (written)
        *written = copied;
    return true;
}
