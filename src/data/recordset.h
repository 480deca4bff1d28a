#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Database;

// A materialised query result with the record-set operations the program relies on:
// records in insertion order, Null distinct from empty text, case-ignoring equality
// in the one optional condition, appended records last.
// Tables and fields are checked against the schema; the condition value is bound.
class Recordset final
{
public:
    Recordset() = default;

    // SELECT fields FROM table [WHERE whereField = whereValue COLLATE NOCASE], in record order.
    bool Open(Database &db, const QString &table, const QStringList &fields, const QString &whereField = QString(),
              const QVariant &whereValue = QVariant());
    void Close();
    bool isOpen() const { return m_open; }

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEOF() const;
    bool isBOF() const;
    int AbsolutePosition() const { return m_pos; } // 0-based index of the current record

    void MoveFirst();
    void MoveNext();
    void Move(int n); // forward n records from the current one (backwards when negative)

    QVariant Fields(int i) const; // current record (or the pending new one after AddNew)
    void setField(int i, const QVariant &value);

    void AddNew();
    bool Update(); // stores the pending new record or the assignments to the current one
    bool Delete(); // removes the current record; the position then stands on the next one

    QString table() const { return m_table; }
    QStringList fields() const { return m_fields; }
    QString lastError() const { return m_error; }

    // Number of records of a schema table, without reading them; -1 for an unknown
    // table or a failed query.
    static int CountRecords(Database &db, const QString &table);

private:
    bool hasCurrent() const;

    struct Row
    {
        qint64 rowid = 0;
        std::vector<QVariant> values;
    };

    Database *m_db = nullptr;
    bool m_open = false;
    QString m_table;
    QStringList m_fields;
    std::vector<Row> m_rows;
    int m_pos = 0;
    bool m_adding = false;
    Row m_pending;
    std::vector<bool> m_dirty;
    QString m_error;
};
