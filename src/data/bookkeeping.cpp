#include "data/bookkeeping.h"

#include "data/database.h"
#include "data/schema.h"

bool Bookkeeping::write(Database &db, int total)
{
    Transaction tx(db);
    if (!tx.isActive())
        return false;
    // A library whose bookkeeping rows were lost gets them back rather than failing every save.
    if (!db.exec(QStringLiteral("UPDATE UpData SET UpDataTime = ?"), {Schema::currentTimestamp()}))
        return false;
    if (db.changes() == 0 &&
        !db.exec(QStringLiteral("INSERT INTO UpData (UpDataTime) VALUES (?)"), {Schema::currentTimestamp()}))
        return false;
    if (!db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {total}))
        return false;
    if (db.changes() == 0 && !db.exec(QStringLiteral("INSERT INTO RecordCnt (TotalNumber) VALUES (?)"), {total}))
        return false;
    return tx.commit();
}

int Bookkeeping::storedTotal(Database &db)
{
    const QVariant value = db.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt ORDER BY rowid LIMIT 1"));
    bool ok = false;
    const int total = value.toInt(&ok);
    return ok ? total : -1;
}
