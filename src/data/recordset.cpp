#include "data/recordset.h"

#include "data/database.h"
#include "data/schema.h"

#include <limits>

bool Recordset::Open(Database &db, const QString &table, const QStringList &fields, const QString &whereField,
                     const QVariant &whereValue)
{
    Close();
    m_db = &db;

    const TableDef *def = Schema::find(table);
    if (!def) {
        m_error = QStringLiteral("unknown table: %1").arg(table);
        return false;
    }
    if (fields.isEmpty()) {
        m_error = QStringLiteral("no field selected");
        return false;
    }
    QStringList canonical;
    QStringList columns;
    for (const QString &field : fields) {
        const QString name = Schema::canonicalField(*def, field);
        if (name.isEmpty()) {
            m_error = QStringLiteral("unknown field: %1.%2").arg(def->name, field);
            return false;
        }
        canonical << name;
        columns << Schema::quoteIdentifier(name);
    }

    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2")
                      .arg(columns.join(QStringLiteral(", ")), Schema::quoteIdentifier(def->name));
    if (!whereField.isEmpty()) {
        const QString name = Schema::canonicalField(*def, whereField);
        if (name.isEmpty()) {
            m_error = QStringLiteral("unknown field: %1.%2").arg(def->name, whereField);
            return false;
        }
        sql += QStringLiteral(" WHERE %1 = ? COLLATE NOCASE").arg(Schema::quoteIdentifier(name));
    }
    // Record order is insertion order, the same on every read.
    sql += QStringLiteral(" ORDER BY rowid");

    Statement statement(db, sql);
    if (!statement.isValid()) {
        m_error = statement.error();
        return false;
    }
    if (!whereField.isEmpty())
        statement.bind(1, whereValue);

    const int count = int(canonical.size());
    while (statement.step()) {
        Row row;
        row.rowid = statement.value(0).toLongLong();
        row.values.reserve(count);
        for (int i = 0; i < count; ++i)
            row.values.push_back(statement.value(i + 1));
        m_rows.push_back(std::move(row));
    }
    if (!statement.error().isEmpty()) {
        m_error = statement.error();
        m_rows.clear();
        return false;
    }

    m_table = def->name;
    m_fields = canonical;
    m_dirty.assign(count, false);
    m_pos = 0;
    m_open = true;
    return true;
}

void Recordset::Close()
{
    m_open = false;
    m_table.clear();
    m_fields.clear();
    m_rows.clear();
    m_pos = 0;
    m_adding = false;
    m_pending = Row();
    m_dirty.clear();
    m_error.clear();
}

bool Recordset::isEOF() const
{
    return m_pos >= RecordCount();
}

bool Recordset::isBOF() const
{
    return m_pos < 0 || m_rows.empty();
}

bool Recordset::hasCurrent() const
{
    return m_pos >= 0 && m_pos < RecordCount();
}

void Recordset::MoveFirst()
{
    m_pos = 0;
}

void Recordset::MoveNext()
{
    if (m_pos < RecordCount())
        ++m_pos;
}

void Recordset::Move(int n)
{
    const qint64 target = qint64(m_pos) + n;
    m_pos = int(qBound(qint64(-1), target, qint64(RecordCount())));
}

QVariant Recordset::Fields(int i) const
{
    if (i < 0 || i >= m_fields.size())
        return {};
    if (m_adding)
        return m_pending.values[i];
    if (!hasCurrent())
        return {};
    return m_rows[m_pos].values[i];
}

void Recordset::setField(int i, const QVariant &value)
{
    if (!m_open || i < 0 || i >= m_fields.size())
        return;
    if (m_adding) {
        m_pending.values[i] = value;
    } else if (hasCurrent()) {
        m_rows[m_pos].values[i] = value;
    } else {
        return;
    }
    m_dirty[i] = true;
}

void Recordset::AddNew()
{
    if (!m_open)
        return;
    m_adding = true;
    m_pending = Row();
    m_pending.values.assign(m_fields.size(), QVariant());
    m_dirty.assign(m_fields.size(), false);
}

bool Recordset::Update()
{
    if (!m_open || !m_db) {
        m_error = QStringLiteral("record set is not open");
        return false;
    }
    if (!m_adding && !hasCurrent()) {
        m_error = QStringLiteral("no current record");
        return false;
    }
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_dirty[i])
            continue;
        columns << Schema::quoteIdentifier(m_fields[i]);
        values << (m_adding ? m_pending.values[i] : m_rows[m_pos].values[i]);
    }
    const QString table = Schema::quoteIdentifier(m_table);

    if (m_adding) {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        if (!m_db->exec(sql, values)) {
            m_error = m_db->lastError();
            return false;
        }
        m_pending.rowid = m_db->lastInsertRowId();
        m_rows.push_back(std::move(m_pending));
        m_pending = Row();
        m_adding = false;
        m_pos = RecordCount() - 1;
        m_dirty.assign(m_fields.size(), false);
        return true;
    }

    if (columns.isEmpty())
        return true;
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral(" = ?");
    values << m_rows[m_pos].rowid;
    if (!m_db->exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assignments.join(QStringLiteral(", "))),
            values)) {
        m_error = m_db->lastError();
        return false;
    }
    m_dirty.assign(m_fields.size(), false);
    return true;
}

bool Recordset::Delete()
{
    if (!m_open || !m_db || !hasCurrent()) {
        m_error = QStringLiteral("no current record");
        return false;
    }
    if (!m_db->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Schema::quoteIdentifier(m_table)),
                    {m_rows[m_pos].rowid})) {
        m_error = m_db->lastError();
        return false;
    }
    m_rows.erase(m_rows.begin() + m_pos);
    m_adding = false;
    m_dirty.assign(m_fields.size(), false);
    return true;
}

int Recordset::CountRecords(Database &db, const QString &table)
{
    const TableDef *def = Schema::find(table);
    if (!def)
        return -1;
    const QVariant count = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Schema::quoteIdentifier(def->name)));
    if (!count.isValid())
        return -1;
    return int(qMin<qint64>(count.toLongLong(), std::numeric_limits<int>::max()));
}
