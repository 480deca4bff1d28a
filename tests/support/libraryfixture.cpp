#include "libraryfixture.h"

#include "testfixture.h"

#include "core/database.h"
#include "core/schema.h"

#include <QDir>
#include <QFileInfo>

bool writeTestLibrary(const QString &path, const QList<TestRow> &rows, QString *error)
{
    Database db;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));
    if (!db.create(path, testDatabaseKey()) || !Schema::create(db))
        return fail(db.lastError());

    Transaction transaction(db);
    for (const TestRow &row : rows) {
        const TableDef *def = Schema::find(row.table);
        if (!def || def->fields.size() != row.values.size())
            return fail(QStringLiteral("row does not fit table %1").arg(row.table));
        QStringList columns;
        QStringList marks;
        for (const QString &field : def->fields) {
            columns << Schema::quoteIdentifier(field);
            marks << QStringLiteral("?");
        }
        if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(Schema::quoteIdentifier(def->name), columns.join(QStringLiteral(", ")),
                              marks.join(QStringLiteral(", "))),
                     row.values))
            return fail(db.lastError());
    }
    if (!db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {Schema::countMaterial(db)}) ||
        !transaction.commit())
        return fail(db.lastError());
    return true;
}
