// The single-copy rule: only a live copy on this machine keeps another from starting.
#include "data/instancelock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class TestInstanceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lock files a copy cannot have left behind while running here are taken over.
    void staleFilesAreTakenOver_data()
    {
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

        QVERIFY(!InstanceLock::heldByLiveCopy(path));
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), InstanceLock::Status::Acquired);
        QVERIFY(lock.isHeld());
        // Now held by a live copy: a second one stays out.
        InstanceLock second(path);
        QCOMPARE(second.acquire(), InstanceLock::Status::AnotherCopy);
        QVERIFY(InstanceLock::heldByLiveCopy(path));
        lock.release();
        QCOMPARE(second.acquire(), InstanceLock::Status::Acquired);
    }

    void liveCopyIsWaitedForThenReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lexmira.lock"));
        QLockFile running(path);
        QVERIFY(running.tryLock(0));
        InstanceLock lock(path);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(lock.acquire(300), InstanceLock::Status::AnotherCopy);
        QVERIFY(timer.elapsed() >= 250);
    }

    void folderThatTakesNoFileIsNamed()
    {
        QTemporaryDir dir;
        InstanceLock lock(QDir(dir.filePath(QStringLiteral("gone"))).filePath(QStringLiteral("Lexmira.lock")));
        QCOMPARE(lock.acquire(), InstanceLock::Status::CannotWrite);
        QVERIFY(!lock.isHeld());
    }
};

QTEST_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
