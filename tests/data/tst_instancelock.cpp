// The single-copy rule: only a live copy on this machine keeps another from starting.
#include "data/instancelock.h"
#include "lockfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(InstanceLock::Status)

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file; the
    // read-only rows depend on these bytes being compared before and after the acquire.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lock files a copy cannot have left behind while running here are taken over.
    void staleFilesAreTakenOver_data()
    {
        // Each row writes these bytes as the whole lock file before any lock is tried.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty (power cut at start)") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a lock\n\xff");
        QTest::newRow("another machine") << QByteArray("4242\nLexmira\nsome-other-host-xyz\n");
        QTest::newRow("dead copy here") << QByteArray("2147483000\nLexmira\n") + QSysInfo::machineHostName().toUtf8() +
                                               "\n";
    }
    void staleFilesAreTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lexmira.lock"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // The check alone must report these contents as not held, before any acquire rewrites the
        // file.
        QVERIFY(!InstanceLock::heldByLiveCopy(path));
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), InstanceLock::Status::Acquired);
        QVERIFY(lock.isHeld());
        // Now held by a live copy: a second one stays out.
        InstanceLock second(path);
        // The file now names this running process, so the second object must be refused rather
        // than take it over.
        QCOMPARE(second.acquire(), InstanceLock::Status::AnotherCopy);
        QVERIFY(InstanceLock::heldByLiveCopy(path));
        // Releasing lets the same refused object succeed on retry, so a failed acquire leaves it
        // usable.
        lock.release();
        QCOMPARE(second.acquire(), InstanceLock::Status::Acquired);
    }

    void liveCopyIsWaitedForThenReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lexmira.lock"));
        // This process holds the file through QLockFile, so the holder named in it is alive.
        QLockFile running(path);
        QVERIFY(running.tryLock(0));
        InstanceLock lock(path);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(lock.acquire(300), InstanceLock::Status::AnotherCopy);
        // The acquire must keep trying for close to the full 300 ms before reporting; 250 leaves
        // slack for timer granularity, and an immediate AnotherCopy would fail here.
        QVERIFY(timer.elapsed() >= 250);
    }

    // Only a running holder counts, whether or not the folder lets the file be removed. A
    // stale file in a read-only folder leaves the folder unwritable, not taken.
    void lockIsJudgedByItsHolder_data()
    {
        QTest::addColumn<LockHolder>("holder");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<InstanceLock::Status>("expected");
        const struct
        {
            const char *name;
            LockHolder holder;
            InstanceLock::Status writable;
            InstanceLock::Status readOnly;
        } cases[] = {
            {"live holder", LockHolder::Live, InstanceLock::Status::AnotherCopy, InstanceLock::Status::AnotherCopy},
            {"dead holder", LockHolder::Dead, InstanceLock::Status::Acquired, InstanceLock::Status::CannotWrite},
            {"unreadable", LockHolder::Unreadable, InstanceLock::Status::Acquired, InstanceLock::Status::CannotWrite},
            {"other host", LockHolder::OtherHost, InstanceLock::Status::Acquired, InstanceLock::Status::CannotWrite},
            {"reused pid", LockHolder::ReusedPid, InstanceLock::Status::Acquired, InstanceLock::Status::CannotWrite},
        };
        // Each holder kind becomes two data rows, writable and read-only, so the five kinds give
        // ten rows.
        for (const auto &c : cases) {
            QTest::addRow("%s, writable", c.name) << c.holder << false << c.writable;
            QTest::addRow("%s, read-only", c.name) << c.holder << true << c.readOnly;
        }
    }
    void lockIsJudgedByItsHolder()
    {
        QFETCH(LockHolder, holder);
        QFETCH(bool, readOnly);
        QFETCH(InstanceLock::Status, expected);
        QTemporaryDir dir;
        PlacedLock left(dir.filePath(QStringLiteral("Lexmira.lock")), holder);
        QVERIFY(left.isPlaced());
        std::unique_ptr<ReadOnlyView> view;
        QString folder = dir.path();
        if (readOnly) {
            view = std::make_unique<ReadOnlyView>(dir.path());
            // Skips when the view cannot be made read-only; otherwise the lock is reached through
            // the view's path, so every read and write below goes through the read-only folder.
            if (!view->isReadOnly())
                QSKIP("a read-only bind mount is not allowed here");
            folder = view->path();
        }
        const QString path = QDir(folder).filePath(QStringLiteral("Lexmira.lock"));
        // Kept to prove that a refused acquire writes nothing to the file.
        const QByteArray before = readAll(path);

        QCOMPARE(InstanceLock::heldByLiveCopy(path), holder == LockHolder::Live);
        InstanceLock lock(path);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(lock.acquire(1500), expected);
        // Only a running holder is waited for.
        if (holder == LockHolder::Live)
            QVERIFY(timer.elapsed() >= 1400);
        else
            QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(lock.isHeld(), expected == InstanceLock::Status::Acquired);
        if (expected == InstanceLock::Status::Acquired) {
            // On success the first line of the file becomes this process's id, and the file then
            // counts as held by a live copy.
            QCOMPARE(readAll(path).split('\n').value(0), QByteArray::number(QCoreApplication::applicationPid()));
            QVERIFY(InstanceLock::heldByLiveCopy(path));
        } else {
            QCOMPARE(readAll(path), before);
        }
    }

    void folderThatTakesNoFileIsNamed()
    {
        QTemporaryDir dir;
        // The folder "gone" is never created, so the lock file cannot be written: CannotWrite is
        // expected and nothing is held.
        InstanceLock lock(QDir(dir.filePath(QStringLiteral("gone"))).filePath(QStringLiteral("Lexmira.lock")));
        QCOMPARE(lock.acquire(), InstanceLock::Status::CannotWrite);
        QVERIFY(!lock.isHeld());
    }
};

QTEST_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
