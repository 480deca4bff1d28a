#include "data/schema.h"

#include "data/database.h"

#include <QDateTime>
#include <QPair>

#include <limits>

namespace {

const QString kRecordCnt = QStringLiteral("RecordCnt");
const QString kUpData = QStringLiteral("UpData");

QList<TableDef> buildTables()
{
    QList<TableDef> tables;
    const QStringList wordFields{QStringLiteral("WordName"), QStringLiteral("Lexdata")};
    tables.append({QStringLiteral("其它"), wordFields});
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        tables.append({QString(QLatin1Char(letter)), wordFields});

    tables.append({QStringLiteral("EnPhrases"),
                   {QStringLiteral("En_item"), QStringLiteral("En_Class"), QStringLiteral("En_Explain")}});
    tables.append({QStringLiteral("VerbA"),
                   {QStringLiteral("Verb1_Class"), QStringLiteral("Verb1_Phrase"), QStringLiteral("Verb1_Explain")}});
    tables.append({QStringLiteral("VerbB"),
                   {QStringLiteral("Verb2_Class"), QStringLiteral("Verb2_Phrase"), QStringLiteral("Verb2_Explain")}});

    const QStringList gradeFields{QStringLiteral("Vo_Edition"), QStringLiteral("Vo_Unit"),  QStringLiteral("Vo_Signal"),
                                  QStringLiteral("Vo_Word"),    QStringLiteral("Vo_Level"), QStringLiteral("Vo_Sound"),
                                  QStringLiteral("Vo_Meaning")};
    for (const QString &grade : {QStringLiteral("SeniorI"), QStringLiteral("SeniorII"), QStringLiteral("SeniorIII")})
        tables.append({grade, gradeFields});

    tables.append({QStringLiteral("LightTell"), {QStringLiteral("Light_Items"), QStringLiteral("Light_Explain")}});
    tables.append({QStringLiteral("LightIndex"), {QStringLiteral("Index_Keywords"), QStringLiteral("Index_Items")}});
    tables.append({kRecordCnt, {QStringLiteral("TotalNumber")}});
    tables.append({kUpData, {QStringLiteral("UpDataTime")}});
    return tables;
}

QString columnType(const QString &field)
{
    return field == QLatin1String("TotalNumber") ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
}

// The lookup fields that conditions compare; each list is one index.
QList<QStringList> indexedFields(const QString &table)
{
    const TableDef *def = Schema::find(table);
    if (!def)
        return {};
    if (Schema::wordTables().contains(def->name))
        return {{QStringLiteral("WordName")}};
    if (def->name == QLatin1String("EnPhrases"))
        return {{QStringLiteral("En_item")}, {QStringLiteral("En_Class")}};
    if (def->name == QLatin1String("VerbA"))
        return {{QStringLiteral("Verb1_Phrase")}, {QStringLiteral("Verb1_Class")}};
    if (def->name == QLatin1String("VerbB"))
        return {{QStringLiteral("Verb2_Phrase")}, {QStringLiteral("Verb2_Class")}};
    if (Schema::gradeTables().contains(def->name))
        return {{QStringLiteral("Vo_Word")},
                {QStringLiteral("Vo_Unit")},
                {QStringLiteral("Vo_Edition"), QStringLiteral("Vo_Unit")}};
    if (def->name == QLatin1String("LightTell"))
        return {{QStringLiteral("Light_Items")}};
    if (def->name == QLatin1String("LightIndex"))
        return {{QStringLiteral("Index_Keywords")}, {QStringLiteral("Index_Items")}};
    return {};
}

bool containsNoCase(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// Version 0: the bare tables and fields, nothing else.
bool createBaseTables(Database &db)
{
    for (const TableDef &table : Schema::tables()) {
        QStringList columns;
        for (const QString &field : table.fields)
            columns << Schema::quoteIdentifier(field) + QLatin1Char(' ') + columnType(field);
        if (!db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(Schema::quoteIdentifier(table.name), columns.join(QStringLiteral(", ")))))
            return false;
    }
    return true;
}

// 0 -> 1: completes tables and fields a bare file may lack, adds the lookup indexes,
// gives RecordCnt and UpData their row and writes UpDataTime in the program's form.
bool upgradeTo1(Database &db)
{
    for (const TableDef &table : Schema::tables()) {
        const QString name = Schema::quoteIdentifier(table.name);
        if (!Schema::hasTable(db, table.name)) {
            QStringList columns;
            for (const QString &field : table.fields)
                columns << Schema::quoteIdentifier(field) + QLatin1Char(' ') + columnType(field);
            if (!db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))))
                return false;
            continue;
        }
        const QStringList present = Schema::columns(db, table.name);
        for (const QString &field : table.fields) {
            if (containsNoCase(present, field))
                continue;
            if (!db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(name, Schema::quoteIdentifier(field), columnType(field))))
                return false;
        }
    }

    for (const TableDef &table : Schema::tables()) {
        for (const QStringList &fields : indexedFields(table.name)) {
            QStringList columns;
            for (const QString &field : fields)
                columns << Schema::quoteIdentifier(field) + QStringLiteral(" COLLATE NOCASE");
            const QString indexName = QStringLiteral("ix_%1_%2").arg(table.name, fields.join(QLatin1Char('_')));
            if (!db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                             .arg(Schema::quoteIdentifier(indexName), Schema::quoteIdentifier(table.name),
                                  columns.join(QStringLiteral(", ")))))
                return false;
        }
    }

    if (db.scalar(QStringLiteral("SELECT count(*) FROM RecordCnt")).toInt() == 0) {
        const int total = Schema::countMaterial(db);
        if (total < 0 || !db.exec(QStringLiteral("INSERT INTO RecordCnt (TotalNumber) VALUES (?)"), {total}))
            return false;
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM UpData")).toInt() == 0) {
        if (!db.exec(QStringLiteral("INSERT INTO UpData (UpDataTime) VALUES (?)"), {Schema::currentTimestamp()}))
            return false;
    } else {
        // Other tools write ISO 8601 ("2023-05-04T10:20:30", maybe with a zone).
        QList<QPair<qint64, QString>> rewrites;
        Statement times(db, QStringLiteral("SELECT rowid, UpDataTime FROM UpData"));
        while (times.step()) {
            const QString text = times.value(1).toString();
            if (!text.contains(QLatin1Char('T')))
                continue;
            const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
            if (when.isValid())
                rewrites.append({times.value(0).toLongLong(), when.toLocalTime().toString(Schema::timestampFormat())});
        }
        if (!times.error().isEmpty())
            return false;
        for (const auto &rewrite : rewrites) {
            if (!db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = ? WHERE rowid = ?"),
                         {rewrite.second, rewrite.first}))
                return false;
        }
    }
    return true;
}

struct UpgradeStep
{
    int from;
    bool (*run)(Database &);
};

// One entry per version; step i brings version i to i + 1.
const UpgradeStep kUpgradeSteps[] = {
    {0, upgradeTo1},
};

} // namespace

const QList<TableDef> &Schema::tables()
{
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef *Schema::find(const QString &table)
{
    for (const TableDef &def : tables()) {
        if (def.name.compare(table, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

QString Schema::canonicalField(const TableDef &table, const QString &field)
{
    for (const QString &name : table.fields) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QStringList Schema::wordTables()
{
    QStringList names{QStringLiteral("其它")};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names << QString(QLatin1Char(letter));
    return names;
}

QStringList Schema::gradeTables()
{
    return {QStringLiteral("SeniorI"), QStringLiteral("SeniorII"), QStringLiteral("SeniorIII")};
}

QStringList Schema::countedTables()
{
    QStringList names{QStringLiteral("EnPhrases"), QStringLiteral("LightTell")};
    names << gradeTables();
    names << QStringLiteral("VerbA") << QStringLiteral("VerbB");
    QStringList words = wordTables();
    words.removeFirst();
    names << words << QStringLiteral("其它");
    return names;
}

int Schema::countMaterial(Database &db)
{
    qint64 total = 0;
    for (const QString &table : countedTables()) {
        const QVariant count = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
        if (!count.isValid())
            return -1;
        total += count.toLongLong();
    }
    return int(qMin<qint64>(total, std::numeric_limits<int>::max()));
}

bool Schema::hasTable(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ? "
                                    "COLLATE NOCASE"),
                     {table})
               .toInt() > 0;
}

QStringList Schema::columns(Database &db, const QString &table)
{
    QStringList names;
    Statement info(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoteIdentifier(table)));
    while (info.step())
        names << info.value(1).toString();
    return names;
}

QString Schema::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Schema::timestampFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString Schema::currentTimestamp()
{
    return QDateTime::currentDateTime().toString(timestampFormat());
}

bool Schema::create(Database &db)
{
    Transaction transaction(db);
    if (!transaction.isActive() || !createBaseTables(db) || !upgrade(db))
        return false;
    return transaction.commit();
}

QString Schema::valueLimitText()
{
    return QStringLiteral("%1 MB").arg(kMaxValueBytes / (1024 * 1024));
}

bool Schema::upgrade(Database &db)
{
    int version = db.userVersion();
    if (version < 0) {
        db.setLastError(QStringLiteral("数据库文件已损坏：版本号（%1）无效。").arg(version));
        return false;
    }
    if (version > kCurrentVersion) {
        db.setLastError(QStringLiteral("数据库文件的版本（%1）比本程序新，本程序只能打开版本 %2 及以前的数据库文件，"
                                       "请使用新版本的程序。")
                            .arg(version)
                            .arg(kCurrentVersion));
        return false;
    }
    for (const UpgradeStep &step : kUpgradeSteps) {
        if (step.from != version)
            continue;
        Transaction transaction(db);
        if (!transaction.isActive() || !step.run(db) || !db.setUserVersion(step.from + 1) || !transaction.commit())
            return false;
        version = step.from + 1;
    }
    return version == kCurrentVersion;
}

bool Schema::verify(Database &db, QString *problem)
{
    QStringList problems;
    for (const TableDef &table : tables()) {
        if (!Schema::hasTable(db, table.name)) {
            problems << QStringLiteral("缺少数据表 %1").arg(table.name);
            continue;
        }
        const QStringList present = Schema::columns(db, table.name);
        for (const QString &field : table.fields) {
            if (!containsNoCase(present, field))
                problems << QStringLiteral("数据表 %1 缺少字段 %2").arg(table.name, field);
        }
        if (table.name == kRecordCnt || table.name == kUpData) {
            const int rows =
                db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table.name))).toInt();
            if (rows < 1)
                problems << QStringLiteral("数据表 %1 缺少记录").arg(table.name);
        }
    }
    if (problem)
        *problem = problems.join(QLatin1Char('\n'));
    return problems.isEmpty();
}
