#pragma once

#include <QString>

class Database;

// The material a new library starts with: a few entries of every section, so that
// each section has something to show and the teacher sees the expected form.
class StarterLibrary final
{
public:
    // Appends the starter material to an empty library, in one transaction.
    static bool write(Database &db);
};
