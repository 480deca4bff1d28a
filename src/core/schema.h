#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

struct TableDef
{
    QString name;
    QStringList fields;
};

// The fixed list of tables and fields of a library, its version and its upgrade chain.
class Schema final
{
public:
    static constexpr int kCurrentVersion = 1;

    static const QList<TableDef> &tables();
    // The schema's own definition of a table, matched without regard to case; nullptr when unknown.
    static const TableDef *find(const QString &table);
    // The canonical field name of a table, matched without regard to case; empty when unknown.
    static QString canonicalField(const TableDef &table, const QString &field);

    // Word tables by tab index: 0 = 其它, 1..26 = A..Z.
    static QStringList wordTables();

    // Writes the full schema at the current version, with the one row of RecordCnt and UpData.
    static bool create(Database &db);
    // Brings a file of an older version (0: bare tables and fields) up to the current one,
    // step by step, each step in its own transaction.
    static bool upgrade(Database &db);
    // Every table and field present, RecordCnt and UpData with their row.
    static bool verify(Database &db, QString *problem = nullptr);
};
