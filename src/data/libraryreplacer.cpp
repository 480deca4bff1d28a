#include "data/libraryreplacer.h"

#include "data/backupstore.h"
#include "data/filesafety.h"
#include "data/librarycopy.h"
#include "data/packageinspector.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPurpose = QStringLiteral("replace");

LibraryReplacer::Result failure(const QString &error)
{
    LibraryReplacer::Result result;
    result.error = error;
    return result;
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

LibraryReplacer::Result LibraryReplacer::replace(const QString &libraryPath, const QString &source, const QString &key,
                                                 const StepHook &hook)
{
    const auto tell = [&hook](Step step) {
        if (hook)
            hook(step);
    };
    if (sameFile(libraryPath, source))
        return failure(QStringLiteral("不能用正在使用的数据库文件替换它自己"));

    // A quick look first (key, version) so that a wrong file is named before anything is
    // written; the full check runs on the copy, which is exactly what goes live.
    const PackageInfo package = PackageInspector::inspect(source, key, PackageInspector::Depth::InfoOnly);
    if (!package.valid)
        return failure(package.error);

    const QString folder = QFileInfo(libraryPath).absolutePath();
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("无法建立数据文件夹"));
    const QString problem = FileSafety::folderProblem(folder);
    if (!problem.isEmpty())
        return failure(problem);
    FileSafety::removeLeftovers(libraryPath, kPurpose);
    tell(Step::BeforeCopy);

    // A byte copy: the source is a closed file, and what is checked below is exactly
    // what goes live.
    const QString temporary = FileSafety::temporaryBeside(libraryPath, kPurpose);
    bool told = false;
    QString error;
    const bool copied = FileSafety::copyFile(source, temporary, &error, [&](qint64, qint64) {
        if (!told) {
            told = true;
            tell(Step::MidCopy);
        }
        return true;
    });
    if (!copied)
        return failure(error);

    const PackageInfo copy = PackageInspector::inspect(temporary, key);
    if (!copy.valid) {
        LibraryCopy::removeDatabaseFile(temporary);
        return failure(copy.error);
    }

    Result result;
    if (QFileInfo::exists(libraryPath)) {
        result.backupPath = BackupStore::backUp(libraryPath, key, &error, source);
        if (result.backupPath.isEmpty()) {
            LibraryCopy::removeDatabaseFile(temporary);
            return failure(error);
        }
    }
    tell(Step::BeforeRename);

    // A journal of the old file would be played back onto the new one.
    LibraryCopy::removeJournals(libraryPath);
    if (!FileSafety::replaceFile(temporary, libraryPath, &error)) {
        LibraryCopy::removeDatabaseFile(temporary);
        return failure(QStringLiteral("无法替换数据库文件：%1").arg(error));
    }
    result.ok = true;
    return result;
}
