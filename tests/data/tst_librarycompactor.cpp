#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/librarycompactor.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal"), QStringLiteral("*.mdb")},
                                  QDir::Files | QDir::Hidden);
}

bool addBulk(const QString &path, int rows)
{
    Database db;
    if (!db.open(path, testDatabaseKey()) || !db.exec(QStringLiteral("BEGIN")))
        return false;
    Statement insert(db, QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES (?, ?)"));
    for (int i = 0; i < rows; ++i) {
        insert.reset();
        insert.bindAll({QStringLiteral("bulk%1").arg(i), QString(300, QLatin1Char('x'))});
        if (!insert.exec())
            return false;
    }
    return db.exec(QStringLiteral("COMMIT"));
}

} // namespace

class TestLibraryCompactor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void compactionShrinksAndKeepsEveryRow_data();
    void compactionShrinksAndKeepsEveryRow();
    void neverWritesIntoTheCurrentFolder();
    void failureLeavesTheOldFileLive_data();
    void failureLeavesTheOldFileLive();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
};

void TestLibraryCompactor::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("live")), &error), qPrintable(error));
}

void TestLibraryCompactor::compactionShrinksAndKeepsEveryRow_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("sqlcipher_export") << int(LibraryCopy::Method::Export);
    QTest::newRow("backup and VACUUM") << int(LibraryCopy::Method::Backup);
}

void TestLibraryCompactor::compactionShrinksAndKeepsEveryRow()
{
    QFETCH(int, method);
    QVERIFY(addBulk(m_library, 3000));
    {
        Database db;
        QVERIFY(db.open(m_library, testDatabaseKey()));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM B WHERE rowid % 10 <> 0")));
    }
    const LibrarySnapshot before = snapshotOf(m_library);
    const QString names = wordNamesOf(m_library);
    const qint64 sizeBefore = QFileInfo(m_library).size();

    LibraryCompactor::Result result;
    if (LibraryCopy::Method(method) == LibraryCopy::Method::Export) {
        result = LibraryCompactor::compact(m_library, testDatabaseKey());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.sizeBefore, sizeBefore);
        QCOMPARE(result.sizeAfter, QFileInfo(m_library).size());
        QCOMPARE(snapshotOf(result.backupPath).rows, before.rows);
    } else {
        // The other way of writing the compact copy, on its own.
        const QString copy = m_app->filePath(QStringLiteral("VQD/copy.VQD"));
        QString error;
        QVERIFY2(LibraryCopy::compactCopy(m_library, copy, testDatabaseKey(), &error, LibraryCopy::Method::Backup),
                 qPrintable(error));
        QVERIFY(QFile::remove(m_library) && QFile::rename(copy, m_library));
    }
    QVERIFY2(QFileInfo(m_library).size() < sizeBefore / 3,
             qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(m_library).size())));
    const LibrarySnapshot after = snapshotOf(m_library);
    QCOMPARE(after.rows, before.rows);
    QCOMPARE(after.userVersion, Schema::kCurrentVersion);
    QCOMPARE(wordNamesOf(m_library), names);
    QVERIFY(leftovers(m_app->filePath(QStringLiteral("VQD"))).isEmpty());
}

void TestLibraryCompactor::neverWritesIntoTheCurrentFolder()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const LibraryCompactor::Result result = LibraryCompactor::compact(m_library, testDatabaseKey());
    QDir::setCurrent(previous);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TestLibraryCompactor::failureLeavesTheOldFileLive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << "full"
                               << "磁盘已满";
    QTest::newRow("read-only folder") << "readonly"
                                      << "文件夹只读";
    QTest::newRow("damaged library") << "damaged"
                                     << "密码不符或文件已损坏";
}

void TestLibraryCompactor::failureLeavesTheOldFileLive()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    std::unique_ptr<TinyFilesystem> disk;
    QString library = m_library;
    if (kind != QLatin1String("damaged")) {
        disk = std::make_unique<TinyFilesystem>(1024);
        if (!disk->isMounted())
            QSKIP("cannot mount a small file system here");
        library = QDir(disk->path()).filePath(QStringLiteral("VQD/Lexdata.VQD"));
        QString error;
        QVERIFY(writeTestLibrary(library, sampleRows(QStringLiteral("tiny")), &error));
        QVERIFY(addBulk(library, 1500));
        if (kind == QLatin1String("full"))
            QVERIFY(disk->fill(20));
        else
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk->path()}),
                     0);
    } else {
        QByteArray bytes = bytesOf(library);
        bytes.replace(40, 900, QByteArray(900, '\x11'));
        QVERIFY(writeBytes(library, bytes));
    }
    const QByteArray before = bytesOf(library);
    const LibraryCompactor::Result result = LibraryCompactor::compact(library, testDatabaseKey());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(bytesOf(library), before);
    QVERIFY(leftovers(QFileInfo(library).absolutePath()).isEmpty());
    if (kind != QLatin1String("damaged"))
        QCOMPARE(materialOf(library), sampleTotal() + 1500);
}

QTEST_GUILESS_MAIN(TestLibraryCompactor)
#include "tst_librarycompactor.moc"
