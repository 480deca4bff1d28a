#pragma once

#include <QString>

// Doubles every apostrophe, for a text placed inside an SQL string literal.
// The program binds its values; this stays for texts shown as SQL.
QString QuoteSql(const QString &text);
