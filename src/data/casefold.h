#pragma once

#include <QString>

class Database;

// What "without regard to case" means for searches and for the names of comparisons:
// Unicode simple case folding, so "CAFÉ" matches "café" and "ＡＢＣ" matches "ａｂｃ".
// SQLite's NOCASE (and its lower()) fold ASCII letters only; they decide alone, and can use
// the case-ignoring indexes, for texts whose characters are all ASCII or have no case
// (Chinese, digits, punctuation). Only the Kelvin sign and the long s, which fold to
// ASCII letters, are then not matched by their ASCII look-alikes.
class CaseFold final
{
public:
    static QString fold(const QString &text) { return text.toCaseFolded(); }
    static bool equal(const QString &a, const QString &b) { return fold(a) == fold(b); }
    // Whether ASCII folding gives the same answer as full folding for this text.
    static bool asciiSuffices(const QString &text);

    // The SQL function name registered by registerFunction(): fold(text), NULL for NULL.
    static QString sqlFunction() { return QStringLiteral("lexfold"); }
    // Registers the function on the connection (again after a reopen; cheap).
    static bool registerFunction(Database &db);
};
