#include "data/librarycompactor.h"

#include "data/backupstore.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"

#include <QFileInfo>

namespace {

const QString kPurpose = QStringLiteral("compact");

} // namespace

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
    FileSafety::removeLeftovers(libraryPath, kPurpose);

    const QString temporary = FileSafety::temporaryBeside(libraryPath, kPurpose);
    if (!LibraryCopy::compactCopy(libraryPath, temporary, key, &result.error))
        return result;
    if (!FileSafety::syncFile(temporary)) {
        LibraryCopy::removeDatabaseFile(temporary);
        result.error = QStringLiteral("写入文件出错");
        return result;
    }
    result.backupPath = BackupStore::backUp(libraryPath, key, &result.error);
    if (result.backupPath.isEmpty()) {
        LibraryCopy::removeDatabaseFile(temporary);
        return result;
    }
    LibraryCopy::removeJournals(libraryPath);
    QString error;
    if (!FileSafety::replaceFile(temporary, libraryPath, &error)) {
        LibraryCopy::removeDatabaseFile(temporary);
        result.error = QStringLiteral("无法替换数据库文件：%1").arg(error);
        return result;
    }
    result.sizeAfter = QFileInfo(libraryPath).size();
    result.ok = true;
    return result;
}
