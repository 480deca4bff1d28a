#include "data/safefilewriter.h"

#include "exchangefixture.h"
#include "filesizelimit.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kOld = "old content that must survive\r\n";

QByteArray newContent(int bytes)
{
    QByteArray content;
    while (content.size() < bytes)
        content += "line " + QByteArray::number(content.size()) + "\r\n";
    return content.left(bytes);
}

} // namespace

// Files written whole: the old file is replaced only by a complete new one.
class TestSafeFileWriter final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString target() const { return m_dir->filePath(QStringLiteral("Lexset.ini")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void replacesTheFileKeepingItsPermissions()
    {
        QVERIFY(writeBytes(target(), kOld));
        QVERIFY(
            QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const QFileDevice::Permissions permissions = QFile::permissions(target());
        const QByteArray content = newContent(100000);

        QString error;
        QVERIFY2(SafeFileWriter::writeFile(target(), content, &error), qPrintable(error));
        QCOMPARE(bytesOf(target()), content);
        QCOMPARE(QFile::permissions(target()), permissions);
        QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("Lexset.ini")});
    }

    // However the bytes arrive, a write that cannot finish changes nothing: not when one
    // write stops part-way, not when the writes all went into Qt's buffer and only the
    // flush at the end fails.
    void failedWriteChangesNothing_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("refusedOnTheWay"); // a write() already fails, not only commit()
        QTest::newRow("one write past the limit") << 40000 << 40000 << true << true;
        QTest::newRow("small writes, failing at the flush") << 40 << 4000 << true << false;
        QTest::newRow("small writes beyond the buffer") << 1000 << 64000 << true << true;
        QTest::newRow("new file, one write") << 40000 << 40000 << false << true;
        QTest::newRow("new file, failing at the flush") << 40 << 4000 << false << false;
    }
    void failedWriteChangesNothing()
    {
        QFETCH(int, chunk);
        QFETCH(int, total);
        QFETCH(bool, existing);
        QFETCH(bool, refusedOnTheWay);
        if (existing)
            QVERIFY(writeBytes(target(), kOld));
        const QStringList before = filesIn(m_dir->path());
        const QByteArray content = newContent(total);

        bool everyWriteTaken = true;
        bool committed = true;
        SafeFileWriter::Problem problem = SafeFileWriter::Problem::None;
        QString reason;
        {
            SafeFileWriter file(target());
            const FileSizeLimit limit(1000);
            QVERIFY(limit.isActive());
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int at = 0; at < total; at += chunk)
                everyWriteTaken = file.write(content.mid(at, chunk)) == qMin(chunk, total - at) && everyWriteTaken;
            committed = file.commit();
            problem = file.problem();
            reason = file.errorString();
        }
        QVERIFY(!committed);
        QCOMPARE(problem, SafeFileWriter::Problem::Write);
        QCOMPARE(reason, QStringLiteral("写入文件出错"));
        QCOMPARE(everyWriteTaken, !refusedOnTheWay);
        QCOMPARE(bytesOf(target()), existing ? kOld : QByteArray());
        QCOMPARE(QFileInfo::exists(target()), existing);
        QCOMPARE(filesIn(m_dir->path()), before);
    }

    void fullDiskSaysSo()
    {
        TinyFilesystem disk(512);
        if (!disk.isMounted())
            QSKIP("mounting a small file system is not allowed here");
        const QString path = QDir(disk.path()).filePath(QStringLiteral("list.csv"));
        QVERIFY(writeBytes(path, kOld));
        QVERIFY(disk.fill(0));
        const QStringList before = filesIn(disk.path());

        SafeFileWriter file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(newContent(4000));
        QVERIFY(!file.commit());
        QCOMPARE(file.problem(), SafeFileWriter::Problem::DiskFull);
        QCOMPARE(file.errorString(), QStringLiteral("磁盘已满"));
        QCOMPARE(bytesOf(path), kOld);
        QCOMPARE(filesIn(disk.path()), before);
    }

    // A document under a new name never replaces a file, not even one that appears while
    // it is being written.
    void newFileNeverReplacesOne()
    {
        const QString path = m_dir->filePath(QStringLiteral("out.docx"));
        QVERIFY(writeBytes(path, kOld));
        SafeFileWriter early(path, SafeFileWriter::Target::New);
        QVERIFY(!early.open(QIODevice::WriteOnly));
        QCOMPARE(early.problem(), SafeFileWriter::Problem::Exists);
        QVERIFY(QFile::remove(path));

        SafeFileWriter late(path, SafeFileWriter::Target::New);
        QVERIFY(late.open(QIODevice::WriteOnly));
        QCOMPARE(late.write(newContent(500)), 500);
        QVERIFY(writeBytes(path, kOld)); // another program takes the name meanwhile
        QVERIFY(!late.commit());
        QCOMPARE(late.problem(), SafeFileWriter::Problem::Exists);
        QCOMPARE(bytesOf(path), kOld);
        QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("out.docx")});
    }

    // A writer given up (an exception, an early return, a close) leaves no trace.
    void uncommittedWriteLeavesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("destroyed") << 0;
        QTest::newRow("closed") << 1;
        QTest::newRow("cancelled") << 2;
    }
    void uncommittedWriteLeavesNothing()
    {
        QFETCH(int, how);
        QVERIFY(writeBytes(target(), kOld));
        {
            SafeFileWriter file(target());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(newContent(3000)), 3000);
            if (how == 1)
                file.close();
            if (how == 2)
                file.cancel();
            if (how != 0)
                QVERIFY(!file.commit());
        }
        QCOMPARE(bytesOf(target()), kOld);
        QCOMPARE(filesIn(m_dir->path()), QStringList{QStringLiteral("Lexset.ini")});
    }

    void missingFolderIsNamed()
    {
        QString error;
        QVERIFY(!SafeFileWriter::writeFile(m_dir->filePath(QStringLiteral("gone/Lexset.ini")), kOld, &error));
        QCOMPARE(error, QStringLiteral("文件夹不存在"));
        QVERIFY(filesIn(m_dir->path()).isEmpty());
    }

    // A settings file kept elsewhere through a link: the link stays, its file is replaced.
    void linkStaysALink()
    {
        const QString real = m_dir->filePath(QStringLiteral("real.ini"));
        QVERIFY(writeBytes(real, kOld));
        QVERIFY(QFile::link(real, target()));
        QVERIFY(SafeFileWriter::writeFile(target(), "new"));
        QVERIFY(QFileInfo(target()).isSymLink());
        QCOMPARE(bytesOf(real), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
