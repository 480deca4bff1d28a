#include "data/libraryreplacer.h"

#include "data/database.h"
#include "data/filesafety.h"
#include "data/librarybuilder.h"
#include "data/librarycopy.h"
#include "data/librarylock.h"
#include "data/packageinspector.h"
#include "data/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kPurpose = QStringLiteral("replace");
const QString kNew = QStringLiteral("lexnew");

LibraryReplacer::Result failure(const QString &error)
{
    LibraryReplacer::Result result;
    result.error = error;
    return result;
}

// Every object of the live file goes, whatever it is: what was adopted from a foreign
// file before this program read packages as it does now goes with it.
bool dropEverything(Database &db)
{
    struct Object
    {
        QString type;
        QString name;
    };
    QList<Object> objects;
    Statement list(db, QStringLiteral("SELECT type, name FROM main.sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                                      "ESCAPE '\\' AND type IN ('trigger', 'view', 'table')"));
    while (list.step())
        objects.append({list.value(0).toString(), list.value(1).toString()});
    if (!list.error().isEmpty())
        return false;
    // Triggers and views first; indexes go with their tables.
    for (const QString &kind : {QStringLiteral("trigger"), QStringLiteral("view"), QStringLiteral("table")}) {
        for (const Object &object : objects) {
            if (object.type == kind &&
                !db.exec(QStringLiteral("DROP %1 main.%2").arg(kind.toUpper(), Schema::quoteIdentifier(object.name))))
                return false;
        }
    }
    // The engine's own tables cannot all be dropped; their rows can go.
    Statement internal(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name IN "
                                          "('sqlite_sequence', 'sqlite_stat1', 'sqlite_stat4')"));
    QStringList names;
    while (internal.step())
        names << internal.value(0).toString();
    for (const QString &name : names) {
        if (!db.exec(QStringLiteral("DELETE FROM main.%1").arg(name)))
            return false;
    }
    return true;
}

// Writes the new file's schema and rows into the live file, inside the caller's transaction.
bool writeNewContent(Database &db)
{
    if (!dropEverything(db))
        return false;
    // The new file was made by the program's own schema code: its definitions are ours.
    QStringList definitions;
    Statement schema(db, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                                        "'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'table' DESC, rowid")
                             .arg(kNew));
    while (schema.step())
        definitions << schema.value(0).toString();
    if (!schema.error().isEmpty())
        return false;
    for (const QString &definition : definitions) {
        if (!db.exec(definition))
            return false;
    }
    for (const TableDef &table : Schema::tables()) {
        QStringList fields;
        for (const QString &field : table.fields)
            fields << Schema::quoteIdentifier(field);
        const QString list = fields.join(QStringLiteral(", "));
        const QString name = Schema::quoteIdentifier(table.name);
        if (!db.exec(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM %3.%1 ORDER BY rowid")
                         .arg(name, list, kNew)))
            return false;
    }
    const QVariant version = db.scalar(QStringLiteral("PRAGMA %1.user_version").arg(kNew));
    return version.isValid() && db.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(version.toInt()));
}

// Whether the live file opens at all with the key (a damaged one is set aside instead).
bool liveOpens(const QString &libraryPath, const QString &key, int *code)
{
    Database db;
    const bool opens = db.open(libraryPath, key);
    *code = db.lastErrorCode();
    return opens;
}

} // namespace

bool LibraryReplacer::sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

QString LibraryReplacer::setAside(const QString &libraryPath, QString *error)
{
    const QFileInfo info(libraryPath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int serial = 1;; ++serial) {
        const QString name = QStringLiteral("%1-damaged-%2%3.%4")
                                 .arg(info.completeBaseName(), stamp,
                                      serial > 1 ? QStringLiteral("-%1").arg(serial) : QString(), info.suffix());
        const QString path = info.absoluteDir().filePath(name);
        if (QFileInfo::exists(path))
            continue;
        QString why;
        if (!FileSafety::replaceFile(libraryPath, path, &why)) {
            if (error)
                *error = QStringLiteral("无法移开损坏的数据库文件：%1").arg(why);
            return {};
        }
        // Its journal belongs to it: moved along, never deleted.
        for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (QFileInfo::exists(libraryPath + suffix))
                FileSafety::replaceFile(libraryPath + suffix, path + suffix, &why);
        }
        return path;
    }
}

LibraryReplacer::Result LibraryReplacer::replace(const QString &libraryPath, const QString &source, const QString &key,
                                                 BackupReason reason, const StepHook &hook)
{
    const auto tell = [&hook](Step step) {
        if (hook)
            hook(step);
    };
    if (sameFile(libraryPath, source))
        return failure(QStringLiteral("不能用正在使用的数据库文件替换它自己"));

    const PackageInfo package = PackageInspector::inspect(source, key);
    if (!package.valid)
        return failure(package.error);

    const QString folder = QFileInfo(libraryPath).absolutePath();
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("无法建立数据文件夹"));
    const QString problem = FileSafety::folderProblem(folder);
    if (!problem.isEmpty())
        return failure(problem);
    // Only this program makes these names, and only one copy of it runs.
    FileSafety::removeLeftovers(libraryPath, kPurpose);
    BackupStore::settleLeftovers(libraryPath, key);
    tell(Step::BeforeCopy);

    const QString fresh = FileSafety::temporaryBeside(libraryPath, kPurpose);
    QString error;
    if (!LibraryBuilder::build(source, fresh, key, &error, [&] { tell(Step::MidCopy); }))
        return failure(error);
    const PackageInfo built = PackageInspector::inspect(fresh, key);
    if (!built.valid || built.countedTotal != package.countedTotal) {
        LibraryCopy::removeDatabaseFile(fresh);
        return failure(built.valid ? QStringLiteral("新建的数据库与导入文件的记录数不一致") : built.error);
    }

    Result result;
    result.ignoredTables = package.foreignTables;
    int openCode = 0;
    if (QFileInfo::exists(libraryPath) && !liveOpens(libraryPath, key, &openCode) && Database::isDamage(openCode)) {
        // Nothing can hold a file that does not open; it is kept beside, never deleted.
        result.setAsidePath = setAside(libraryPath, &error);
        if (result.setAsidePath.isEmpty()) {
            LibraryCopy::removeDatabaseFile(fresh);
            return failure(error);
        }
    }
    if (!QFileInfo::exists(libraryPath)) {
        tell(Step::BeforeSwap);
        if (!FileSafety::replaceFile(fresh, libraryPath, &error)) {
            LibraryCopy::removeDatabaseFile(fresh);
            return failure(QStringLiteral("无法写入数据库文件：%1").arg(error));
        }
        result.ok = true;
        return result;
    }

    LibraryLock live;
    bool done = live.open(libraryPath, key, &error) && live.attach(fresh, kNew, key, &error) && live.lock(&error);
    if (done) {
        result.backupPath = BackupStore::backUpHeld(live.db(), libraryPath, key, &error, reason,
                                                    QFileInfo(source).absoluteFilePath(), &result.backupMade);
        done = !result.backupPath.isEmpty();
    }
    if (done) {
        tell(Step::BeforeSwap);
        done = writeNewContent(live.db());
        if (!done)
            error = LibraryCopy::writeProblem(live.db().lastErrorCode(), libraryPath);
    }
    if (done) {
        tell(Step::MidSwap);
        done = live.commit(&error);
    }
    live.release();
    live.db().exec(QStringLiteral("DETACH DATABASE %1").arg(kNew));
    live.db().close();
    LibraryCopy::removeDatabaseFile(fresh);
    if (!done)
        return failure(error);
    result.ok = true;
    return result;
}
