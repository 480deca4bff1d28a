/*
 * Carries out the import: reads the hand-over package path, waits for Lexmira's instance lock,
 * checks the package and has LibraryReplacer replace the library with it, then clears the
 * hand-over. Every outcome is returned as a Result. The caller's cancel flag is checked only
 * during the lock wait and once just after it, and haltForTestsAt is passed to the replacer as its
 * step callback.
 */
#include "syncora/importjob.h"

#include "data/apppaths.h"
#include "data/handover.h"
#include "data/instancelock.h"
#include "data/libraryreplacer.h"
#include "data/settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

// Test-only: SYNCORA_TEST_HALT_AT=before-copy|mid-copy|before-swap|mid-swap stops the program at
// that step (it says so on stderr and waits to be killed), so that tests can end it there
// the way a power cut would. Never set in use.
void haltForTestsAt(LibraryReplacer::Step step)
{
    // Read once; when it is empty, nothing ever halts.
    static const QByteArray wanted = qgetenv("SYNCORA_TEST_HALT_AT");
    if (wanted.isEmpty())
        return;
    // Any step other than the first three is reported as mid-swap.
    const char *name = step == LibraryReplacer::Step::BeforeCopy   ? "before-copy"
                       : step == LibraryReplacer::Step::MidCopy    ? "mid-copy"
                       : step == LibraryReplacer::Step::BeforeSwap ? "before-swap"
                                                                   : "mid-swap";
    if (wanted != name)
        return;
    std::fprintf(stderr, "halted at %s\n", name);
    std::fflush(stderr);
    // Waits forever so that the test kills the process at exactly this step.
    for (;;)
        QThread::sleep(60);
}

ImportJob::Result failed(const QString &reason)
{
    ImportJob::Result result;
    result.outcome = ImportJob::Outcome::Failed;
    result.reason = reason;
    return result;
}

bool cancelled(const ImportJob::Options &options)
{
    // A null pointer means the job cannot be cancelled.
    return options.cancel && options.cancel->load();
}

} // namespace

QString ImportJob::lexmiraLockFile()
{
    return AppPaths::lockFile(QStringLiteral("Lexmira"));
}

bool ImportJob::hasHandOver()
{
    return HandOver::looksValid(HandOver::read());
}

ImportJob::Result ImportJob::run(const Options &options)
{
    const QString package = HandOver::read();
    if (!HandOver::looksValid(package)) {
        Result result;
        result.outcome = Outcome::NoHandOver;
        return result;
    }

    // Holding Lexmira's own lock keeps it from starting on a half-replaced library.
    InstanceLock lexmira(lexmiraLockFile());
    QDeadlineTimer deadline(options.lockWaitMs);
    InstanceLock::Status status = InstanceLock::Status::AnotherCopy;
    for (;;) {
        // Polls every 100 ms until the lock is no longer held elsewhere or the deadline passes:
        // lockWaitMs = 3000 gives about 30 tries.
        status = lexmira.acquire(0);
        if (status != InstanceLock::Status::AnotherCopy || deadline.hasExpired())
            break;
        if (cancelled(options)) {
            Result result;
            result.outcome = Outcome::Cancelled;
            return result;
        }
        QThread::msleep(100);
    }
    if (status == InstanceLock::Status::AnotherCopy)
        return failed(QStringLiteral("Lexmira 仍在运行，数据库正被使用。请先关闭 Lexmira，再重新导入"));
    // This is the last check of the cancel flag; nothing after it stops part-way.
    if (cancelled(options)) {
        Result result;
        result.outcome = Outcome::Cancelled;
        return result;
    }
    // A folder that takes no lock file is judged by the replace itself.

    const QString library = AppPaths::databaseFile();
    if (!QFileInfo::exists(package))
        return failed(QStringLiteral("导入文件不存在：%1").arg(QDir::toNativeSeparators(package)));
    if (LibraryReplacer::sameFile(package, library))
        return failed(QStringLiteral("导入文件就是正在使用的数据库文件"));

    const LibraryReplacer::Result replaced =
        LibraryReplacer::replace(library, package, Settings::databaseKey(), BackupReason::Import, haltForTestsAt);
    if (!replaced.ok)
        return failed(replaced.error);

    Result result;
    result.outcome = Outcome::Imported;
    result.backupPath = replaced.backupPath;
    // handOverCleared can be false even though the import succeeded; the window only notes it.
    result.handOverCleared = HandOver::clear();
    return result;
}
