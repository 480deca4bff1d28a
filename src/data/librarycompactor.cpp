#include "data/librarycompactor.h"

#include "data/backupstore.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/librarylock.h"

#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

LibraryCompactor::Result LibraryCompactor::compact(const QString &libraryPath, const QString &key)
{
    Result result;
    const QFileInfo library(libraryPath);
    if (!library.exists()) {
        result.error = QStringLiteral("数据库文件不存在");
        return result;
    }
    result.sizeBefore = library.size();
    const QString problem = FileSafety::folderProblem(library.absolutePath());
    if (!problem.isEmpty()) {
        result.error = problem;
        return result;
    }

    LibraryLock live;
    if (!live.open(libraryPath, key, &result.error) || !live.lock(&result.error))
        return result;
    LibrarySnapshot before;
    if (!LibraryCopy::snapshot(live.db(), &before)) {
        result.error = live.db().lastErrorReport();
        return result;
    }
    result.backupPath = BackupStore::backUpHeld(live.db(), libraryPath, key, &result.error, BackupReason::Compact);
    live.release();
    if (result.backupPath.isEmpty())
        return result;

    // VACUUM takes the exclusive lock itself, waiting as any write does; it keeps every
    // row, including one another program wrote since the backup.
    if (!live.db().exec(QStringLiteral("VACUUM"))) {
        const int code = live.db().lastErrorCode();
        result.error = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED
                           ? LibraryLock::busyText()
                           : LibraryCopy::writeProblem(code, libraryPath);
        return result;
    }
    LibrarySnapshot after;
    if (!LibraryCopy::snapshot(live.db(), &after) || after.userVersion != before.userVersion) {
        result.error = QStringLiteral("压缩后的数据库无法读取");
        return result;
    }
    live.db().close();
    result.sizeAfter = QFileInfo(libraryPath).size();
    result.ok = true;
    return result;
}
