#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One record for writeTestLibrary: a schema table and its values in the table's field order.
struct TestRow
{
    QString table;
    QVariantList values;
};

// Writes a new library file at `path` (folders created) with testDatabaseKey(): the full
// schema, no starter material, then `rows` in the given order; RecordCnt holds the total
// counted over the material tables. Returns false, with the reason in *error, on failure.
bool writeTestLibrary(const QString &path, const QList<TestRow> &rows, QString *error = nullptr);
