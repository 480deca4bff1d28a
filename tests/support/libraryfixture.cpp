#include "libraryfixture.h"

#include "testfixture.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/starterlibrary.h"

#include <QDir>
#include <QFileInfo>

bool writeTestLibrary(const QString &path, const QList<TestRow> &rows, QString *error)
{
    Database db;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));
    if (!db.create(path, testDatabaseKey()) || !Schema::create(db))
        return fail(db.lastError());

    Transaction transaction(db);
    QString reason;
    for (const TestRow &row : rows) {
        if (!StarterLibrary::insertRow(db, row.table, row.values, &reason))
            return fail(reason);
    }
    if (!db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {Schema::countMaterial(db)}) ||
        !transaction.commit())
        return fail(db.lastError());
    return true;
}
