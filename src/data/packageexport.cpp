#include "data/packageexport.h"

#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/packageinspector.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPurpose = QStringLiteral("export");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool PackageExport::write(const QString &libraryPath, const QString &key, const QString &folder, QString *error,
                          QString *written)
{
    if (folder.trimmed().isEmpty()) {
        setError(error, QStringLiteral("没有选择文件夹"));
        return false;
    }
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        setError(error, QStringLiteral("文件夹不存在"));
        return false;
    }
    if (!folderInfo.isDir()) {
        setError(error, QStringLiteral("所选位置不是文件夹"));
        return false;
    }
    const QString target = QDir(folderInfo.absoluteFilePath()).filePath(PackageInspector::packageFileName());
    if (QFileInfo(target).isDir()) {
        setError(error, QStringLiteral("文件夹里已有一个名为 WordOut.VQD 的文件夹"));
        return false;
    }
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(libraryPath).canonicalFilePath() &&
        QFileInfo::exists(target)) {
        setError(error, QStringLiteral("不能把数据包写在数据库文件本身上"));
        return false;
    }
    const QString problem = FileSafety::folderProblem(folderInfo.absoluteFilePath());
    if (!problem.isEmpty()) {
        setError(error, problem);
        return false;
    }

    FileSafety::removeLeftovers(target, kPurpose);
    const QString temporary = FileSafety::temporaryBeside(target, kPurpose);
    // Under the library's write lock, so that a program in the middle of a write is
    // waited for (or the export refused), never copied half-way. Page by page: a package
    // is the library as it is, and that is the engine's fastest copy.
    if (!LibraryCopy::copy(libraryPath, temporary, key, error, LibraryCopy::Locking::Take, LibraryCopy::Layout::Pages))
        return false;
    QString renameError;
    if (!FileSafety::replaceFile(temporary, target, &renameError)) {
        LibraryCopy::removeDatabaseFile(temporary);
        setError(error, QStringLiteral("无法替换已有的 WordOut.VQD：%1").arg(renameError));
        return false;
    }
    if (written)
        *written = target;
    return true;
}
