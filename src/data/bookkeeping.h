#pragma once

class Database;

// The two bookkeeping tables: UpData holds the time of the last change, RecordCnt the
// record total as of then. Each holds exactly one row.
class Bookkeeping final
{
public:
    // Writes the current time and the total; inside the caller's transaction when one is open.
    static bool write(Database &db, int total);
    // The stored total; -1 when it cannot be read.
    static int storedTotal(Database &db);
};
