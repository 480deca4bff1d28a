#pragma once

#include <QString>

// Typed access to the keys of Lexset.ini.
class Settings final
{
public:
    // The database key: section Database, key Password; the built-in value when absent.
    static QString databaseKey();
    static QString defaultDatabaseKey();
};
