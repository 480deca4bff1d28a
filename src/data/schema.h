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
    // No real entry comes near this much stored text in one value (an explanation holding a
    // 4 MB picture is about 8 MB of RTF); anything larger from outside is refused.
    static constexpr qint64 kMaxValueBytes = 16LL * 1024 * 1024;
    static QString valueLimitText(); // "16 MB"

    static const QList<TableDef> &tables();
    // The schema's own definition of a table, matched without regard to case; nullptr when unknown.
    static const TableDef *find(const QString &table);
    // The canonical field name of a table, matched without regard to case; empty when unknown.
    static QString canonicalField(const TableDef &table, const QString &field);

    // Word tables by tab index: 0 = 其它, 1..26 = A..Z.
    static QStringList wordTables();
    // Grade tables: SeniorI, SeniorII, SeniorIII.
    static QStringList gradeTables();
    // The tables whose records make the record total, in the order of the recount:
    // EnPhrases, LightTell, SeniorI..III, VerbA, VerbB, A..Z, 其它.
    static QStringList countedTables();
    // Sum of the records of the counted tables (-1 when a count fails).
    static int countMaterial(Database &db);

    // Whether `db` has a table of that name (without regard to case), and its columns.
    static bool hasTable(Database &db, const QString &table);
    static QStringList columns(Database &db, const QString &table);

    // A schema name as an SQL identifier ("其它", "A").
    static QString quoteIdentifier(const QString &name);
    // UpDataTime holds local time as text in this form.
    static QString timestampFormat(); // yyyy-MM-dd HH:mm:ss
    static QString currentTimestamp();

    // Writes the full schema at the current version, with the one row of RecordCnt and UpData.
    static bool create(Database &db);
    // Brings a file of an older version (0: bare tables and fields) up to the current one,
    // step by step, each step in its own transaction. A file of a newer version, or with a
    // version no release wrote (below 0), is refused untouched; the reason is in db.lastError().
    static bool upgrade(Database &db);
    // Every table and field present, RecordCnt and UpData with their row; *problem lists
    // what is missing (Chinese text, one item a line).
    static bool verify(Database &db, QString *problem = nullptr);
};
