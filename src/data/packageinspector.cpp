#include "data/packageinspector.h"

#include "data/database.h"
#include "data/librarybuilder.h"
#include "data/partialexport.h"
#include "data/schema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

namespace {

// Every page of an encrypted library is a multiple of this; a file of another size was cut.
constexpr qint64 kSmallestPage = 1024;

PackageInfo failed(const QString &reason)
{
    PackageInfo info;
    info.error = reason;
    return info;
}

bool isPlainSqlite(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Older tools wrote ISO 8601; the program shows and stores "yyyy-MM-dd HH:mm:ss".
QString readableTime(const QVariant &value)
{
    const QString text = value.toString();
    if (text.contains(QLatin1Char('T'))) {
        const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        if (when.isValid())
            return when.toLocalTime().toString(Schema::timestampFormat());
    }
    return text;
}

QString openProblem(const QString &path, const QString &key, const Database &db)
{
    const int code = db.lastErrorCode();
    if ((code & 0xff) == SQLITE_READONLY || QFileInfo::exists(path + QStringLiteral("-journal")))
        return QStringLiteral("导入文件已损坏：它没有完整写完（旁边留有未完成的日志文件）");
    const qint64 size = QFileInfo(path).size();
    if (size < kSmallestPage || size % kSmallestPage != 0)
        return QStringLiteral("导入文件已损坏");
    if ((code & 0xff) == SQLITE_CORRUPT)
        return QStringLiteral("导入文件已损坏");
    if (Database::isDamage(code))
        return Database::keyOpensFirstPage(path, key) ? QStringLiteral("导入文件已损坏")
                                                      : QStringLiteral("密码不符：导入文件不能用本程序的密码打开");
    return QStringLiteral("无法打开导入文件：%1").arg(db.lastErrorReport());
}

} // namespace

QString PackageInspector::packageFileName()
{
    return QStringLiteral("WordOut.VQD");
}

QString PackageInspector::partialPackageText()
{
    return QStringLiteral("这是一个部分数据包，只含资料库的一部分，不能替换整个资料库。"
                          "请用“工具 › 数据同步—合并…”把它合并到资料库中");
}

bool PackageInspector::hasPackageName(const QString &path)
{
    return path.endsWith(packageFileName(), Qt::CaseSensitive);
}

PackageInfo PackageInspector::inspect(const QString &path, const QString &key, Depth depth)
{
    const QFileInfo file(path);
    if (!file.exists())
        return failed(QStringLiteral("导入文件不存在"));
    if (!file.isFile())
        return failed(QStringLiteral("导入文件不是一个文件"));
    if (file.size() == 0)
        return failed(QStringLiteral("导入文件已损坏：文件是空的"));
    if (isPlainSqlite(path))
        return failed(QStringLiteral("导入文件不是 Lexmira 的数据库文件：它是未加密的 SQLite 数据库"));

    Database db;
    if (!db.openReadOnly(path, key))
        return failed(openProblem(path, key, db));

    PackageInfo info;
    info.userVersion = db.userVersion();
    if (info.userVersion < 0)
        return failed(QStringLiteral("导入文件已损坏：版本号（%1）无效").arg(info.userVersion));
    if (PartialExport::isPartialVersion(info.userVersion)) {
        if (depth != Depth::Merge)
            return failed(partialPackageText());
        info.partial = true;
        info.userVersion = PartialExport::schemaVersion(info.userVersion);
    }
    if (info.userVersion > Schema::kCurrentVersion)
        return failed(QStringLiteral("导入文件的版本（%1）比本程序新，请使用新版本的程序导入").arg(info.userVersion));

    if (depth != Depth::InfoOnly) {
        QString detail;
        if (!db.integrityCheck(&detail))
            return failed(QStringLiteral("导入文件已损坏"));
        QStringList missing;
        for (const TableDef &table : Schema::tables()) {
            if (!Schema::hasTable(db, table.name))
                missing << table.name;
        }
        if (!missing.isEmpty())
            return failed(QStringLiteral("缺少数据表：%1").arg(missing.join(QStringLiteral("、"))));
        // A file of bare tables gets its missing fields and rows from the upgrade chain.
        QString problem;
        if (info.userVersion >= 1 && !Schema::verify(db, &problem))
            return failed(
                QStringLiteral("导入文件结构不完整：%1").arg(problem.replace(QLatin1Char('\n'), QStringLiteral("；"))));
        if (!LibraryBuilder::checkValues(db, &problem))
            return failed(problem);
        info.foreignTables = LibraryBuilder::foreignTables(db);
    }

    if (Schema::hasTable(db, QStringLiteral("UpData")))
        info.updateTime =
            readableTime(db.scalar(QStringLiteral("SELECT UpDataTime FROM UpData ORDER BY rowid LIMIT 1")));
    if (Schema::hasTable(db, QStringLiteral("RecordCnt"))) {
        bool ok = false;
        const qint64 stored =
            db.scalar(QStringLiteral("SELECT TotalNumber FROM RecordCnt ORDER BY rowid LIMIT 1")).toLongLong(&ok);
        info.storedTotal = ok ? stored : -1;
    }
    bool countable = true;
    for (const QString &table : Schema::countedTables())
        countable = countable && Schema::hasTable(db, table);
    info.countedTotal = countable ? Schema::countMaterial(db) : -1;
    if (info.countedTotal < 0) {
        if (depth != Depth::InfoOnly)
            return failed(QStringLiteral("导入文件已损坏：无法统计记录数"));
        info.countedTotal = 0;
    }
    info.valid = true;
    return info;
}
