#pragma once

#include <QString>
#include <QVariantList>

class Database;

// The material a new library starts with: a few entries of every section, so that
// each section has something to show and the teacher sees the expected form.
class StarterLibrary final
{
public:
    // Appends the starter material to an empty library, in one transaction.
    static bool write(Database &db);
    // Inserts one record into a schema table, its values in the table's field order. On
    // failure *error says whether the values do not fit the table or the insert failed.
    static bool insertRow(Database &db, const QString &table, const QVariantList &values, QString *error = nullptr);
};
