#include "data/librarybuilder.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/schema.h"

#include <QFileInfo>

#include <memory>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// One table of the source as the program reads it: the record number and the known
// fields, NULL for a field a file of an older version lacks.
struct TableRead
{
    QString sql;
    QString problem;
};

TableRead readOf(Database &source, const TableDef &table)
{
    const QStringList present = Schema::columns(source, table.name);
    // A column of the file may take the name of the record number; another of its names is free then.
    QString rowid;
    for (const QString &name : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!present.contains(name, Qt::CaseInsensitive)) {
            rowid = name;
            break;
        }
    }
    if (rowid.isEmpty())
        return {{}, QStringLiteral("导入文件结构不完整：数据表 %1 没有记录编号").arg(table.name)};
    QStringList columns{rowid};
    for (const QString &field : table.fields)
        columns << (present.contains(field, Qt::CaseInsensitive) ? Schema::quoteIdentifier(field)
                                                                 : QStringLiteral("NULL"));
    return {QStringLiteral("SELECT %1 FROM main.%2 ORDER BY %3")
                .arg(columns.join(QStringLiteral(", ")), Schema::quoteIdentifier(table.name), rowid),
            {}};
}

QString valueProblem(const TableDef &table, int field, const Statement &row, int column)
{
    const Statement::Type type = row.type(column);
    const QString &name = table.fields.at(field);
    const bool number = name == QLatin1String("TotalNumber");
    const bool allowed =
        type == Statement::Type::Null || type == Statement::Type::Text || (number && type == Statement::Type::Integer);
    if (!allowed)
        return QStringLiteral("导入文件已损坏：数据表 %1 中编号为 %2 的记录，字段 %3 不是文本")
            .arg(table.name)
            .arg(row.int64(0))
            .arg(name);
    if (type == Statement::Type::Text && row.utf8(column).size() > Schema::kMaxValueBytes)
        return QStringLiteral("导入文件中数据表 %1 编号为 %2 的记录，字段 %3 超过 %4，不能导入")
            .arg(table.name)
            .arg(row.int64(0))
            .arg(name, Schema::valueLimitText());
    return {};
}

using RowSink = std::function<bool(const TableDef &, Statement &)>;

// Walks the known tables of the source, checking every value; a table the source lacks is
// left to the caller (the upgrade chain adds it, the inspector names it).
bool readRows(Database &source, QString *error, const RowSink &sink, const std::function<void()> &afterTable = {})
{
    for (const TableDef &table : Schema::tables()) {
        if (!Schema::hasTable(source, table.name))
            continue;
        const TableRead read = readOf(source, table);
        if (!read.problem.isEmpty()) {
            setError(error, read.problem);
            return false;
        }
        Statement rows(source, read.sql);
        if (!rows.isValid()) {
            setError(error, QStringLiteral("导入文件结构不完整：无法读取数据表 %1").arg(table.name));
            return false;
        }
        while (rows.step()) {
            if (rows.type(0) != Statement::Type::Integer) {
                setError(error, QStringLiteral("导入文件结构不完整：数据表 %1 没有记录编号").arg(table.name));
                return false;
            }
            for (int field = 0; field < table.fields.size(); ++field) {
                const QString problem = valueProblem(table, field, rows, field + 1);
                if (!problem.isEmpty()) {
                    setError(error, problem);
                    return false;
                }
            }
            if (sink && !sink(table, rows))
                return false;
        }
        if (!rows.error().isEmpty()) {
            setError(error, Database::isDamage(source.lastErrorCode())
                                ? QStringLiteral("导入文件已损坏")
                                : QStringLiteral("无法读取导入文件：%1").arg(source.lastErrorReport()));
            return false;
        }
        if (afterTable)
            afterTable();
    }
    return true;
}

} // namespace

bool LibraryBuilder::checkValues(Database &source, QString *error)
{
    return readRows(source, error, {});
}

QStringList LibraryBuilder::foreignTables(Database &db)
{
    QStringList foreign;
    Statement tables(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (tables.step()) {
        const QString name = tables.value(0).toString();
        if (!Schema::find(name))
            foreign << name;
    }
    return foreign;
}

bool LibraryBuilder::build(const QString &source, const QString &destination, const QString &key, QString *error,
                           const std::function<void()> &midway)
{
    Database from;
    if (!from.openReadOnly(source, key)) {
        setError(error, Database::isDamage(from.lastErrorCode())
                            ? QStringLiteral("无法打开导入文件：密码不符或文件已损坏")
                            : QStringLiteral("无法打开导入文件：%1").arg(from.lastErrorReport()));
        return false;
    }
    const int version = from.userVersion();
    if (version < 0 || version > Schema::kCurrentVersion) {
        setError(error, version < 0 ? QStringLiteral("导入文件已损坏：版本号（%1）无效").arg(version)
                                    : QStringLiteral("导入文件的版本（%1）比本程序新").arg(version));
        return false;
    }
    // One read transaction: the rows come from one state of the source.
    if (!from.exec(QStringLiteral("BEGIN"))) {
        setError(error, QStringLiteral("无法读取导入文件：%1").arg(from.lastErrorReport()));
        return false;
    }

    Database to;
    bool built = to.create(destination, key) && Schema::create(to);
    if (!built) {
        setError(error, LibraryCopy::writeProblem(to.lastErrorCode(), destination));
    } else {
        Transaction transaction(to);
        // The bookkeeping rows come from the source; an older source gets them from the upgrade.
        built = transaction.isActive() && to.exec(QStringLiteral("DELETE FROM main.RecordCnt")) &&
                to.exec(QStringLiteral("DELETE FROM main.UpData"));
        if (!built)
            setError(error, LibraryCopy::writeProblem(to.lastErrorCode(), destination));
        const TableDef *current = nullptr;
        std::unique_ptr<Statement> insert;
        const RowSink copyRow = [&](const TableDef &table, Statement &row) {
            if (current != &table) {
                current = &table;
                QStringList fields;
                QStringList marks{QStringLiteral("?")};
                for (const QString &field : table.fields) {
                    fields << Schema::quoteIdentifier(field);
                    marks << QStringLiteral("?");
                }
                insert = std::make_unique<Statement>(to, QStringLiteral("INSERT INTO main.%1 (rowid, %2) VALUES (%3)")
                                                             .arg(Schema::quoteIdentifier(table.name),
                                                                  fields.join(QStringLiteral(", ")),
                                                                  marks.join(QStringLiteral(", "))));
            }
            for (int column = 0; column <= table.fields.size(); ++column)
                insert->bindStored(column + 1, row, column);
            const bool stored = insert->isValid() && insert->error().isEmpty() && insert->exec();
            insert->reset();
            if (!stored)
                setError(error, LibraryCopy::writeProblem(to.lastErrorCode(), destination));
            return stored;
        };
        bool told = false;
        built = built && readRows(from, error, copyRow, [&] {
                    if (!told && midway) {
                        told = true;
                        midway();
                    }
                });
        insert.reset();
        if (built && !(to.setUserVersion(version) && Schema::upgrade(to))) {
            built = false;
            setError(error, QStringLiteral("导入文件升级失败：%1").arg(to.lastError()));
        }
        if (built && !transaction.commit()) {
            built = false;
            setError(error, LibraryCopy::writeProblem(to.lastErrorCode(), destination));
        }
    }
    from.exec(QStringLiteral("ROLLBACK"));
    to.close();
    if (built && !FileSafety::syncFile(destination)) {
        built = false;
        setError(error, QStringLiteral("写入文件出错"));
    }
    if (!built)
        LibraryCopy::removeDatabaseFile(destination);
    return built;
}
