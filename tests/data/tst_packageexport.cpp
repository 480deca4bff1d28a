#include "exchangefixture.h"

#include "data/apppaths.h"
#include "data/packageexport.h"
#include "data/packageinspector.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sqlcipher/sqlite3.h>

namespace {

// Asks the sqlcipher command-line tool, with the key, for one value.
QString cliScalar(const QString &path, const QString &sql)
{
    QProcess cli;
    cli.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    if (!cli.waitForStarted())
        return QStringLiteral("<no cli>");
    cli.write(QStringLiteral("PRAGMA key = '%1';\n%2;\n").arg(testDatabaseKey(), sql).toUtf8());
    cli.closeWriteChannel();
    cli.waitForFinished();
    return QString::fromUtf8(cli.readAllStandardOutput()).trimmed();
}

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp*"), QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
}

// Copies one SQLite file into another page by page: the backup API. Pages keep their
// room for the cipher's data, so that a keyed file copied to a plain one and back is the
// same library.
bool copyPagesBetween(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    const bool done = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    return done;
}

// Breaks the library at `library` inside the root page of the index `index`, leaving every
// page to decrypt and authenticate as before: the pages go to a plain file, the page's
// type byte is spoiled there, and they come back into a new keyed file.
bool breakIndexPage(const QString &library, const QString &index)
{
    const QString plain = library + QStringLiteral(".plain");
    sqlite3 *raw = nullptr;
    bool done = sqlite3_open_v2(QFile::encodeName(plain).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK;
    int page = 0;
    if (done) {
        Database db;
        done = db.open(library, testDatabaseKey()) && copyPagesBetween(db.handle(), raw);
        page = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {index}).toInt();
    }
    sqlite3_close(raw);
    QByteArray bytes = bytesOf(plain);
    const int pageSize = 1024;
    done = done && page > 1 && bytes.size() >= page * pageSize;
    if (done) {
        bytes[(page - 1) * pageSize] = '\x07';
        done = writeBytes(plain, bytes) && QFile::remove(library);
    }
    raw = nullptr;
    Database keyed;
    done = done &&
           sqlite3_open_v2(QFile::encodeName(plain).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
           keyed.create(library, testDatabaseKey()) && copyPagesBetween(raw, keyed.handle());
    sqlite3_close(raw);
    QFile::remove(plain);
    return done;
}

} // namespace

class TestPackageExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exportKeepsEveryRow_data();
    void exportKeepsEveryRow();
    void exportWhileTheLiveConnectionIsOpen();
    void anotherProgramWritingIsWaitedForOrRefused();
    void existingPackageReplacedOnlyByCompleteOne();
    void damagedLibraryIsRefused_data();
    void damagedLibraryIsRefused();
    void failedExportLeavesNothing_data();
    void failedExportLeavesNothing();
    void fullDisk();
    void readOnlyFolder();

private:
    std::unique_ptr<TempAppFolder> m_app;
    QString m_library;
    QString m_out;
};

void TestPackageExport::init()
{
    m_app.reset();
    m_app = std::make_unique<TempAppFolder>();
    m_library = AppPaths::databaseFile();
    QString error;
    QVERIFY2(writeTestLibrary(m_library, sampleRows(QStringLiteral("live")), &error), qPrintable(error));
    m_out = m_app->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_out));
}

void TestPackageExport::exportKeepsEveryRow_data()
{
    QTest::addColumn<LibraryCopy::Layout>("layout");
    QTest::newRow("table by table") << LibraryCopy::Layout::Compact;
    QTest::newRow("page by page") << LibraryCopy::Layout::Pages;
}

// The package keeps every row and the schema version, checked by the engine's own
// command-line tool as well.
void TestPackageExport::exportKeepsEveryRow()
{
    QFETCH(LibraryCopy::Layout, layout);
    const QString target = QDir(m_out).filePath(QStringLiteral("copy.VQD"));
    QString error;
    QVERIFY2(LibraryCopy::copy(m_library, target, testDatabaseKey(), &error, LibraryCopy::Locking::Take, layout),
             qPrintable(error));
    const LibrarySnapshot original = snapshotOf(m_library);
    const LibrarySnapshot copy = snapshotOf(target);
    QCOMPARE(copy.userVersion, Schema::kCurrentVersion);
    QCOMPARE(copy.rows, original.rows);
    QCOMPARE(wordNamesOf(target), wordNamesOf(m_library));
    // Encrypted: no plain header.
    QVERIFY(!bytesOf(target).startsWith("SQLite format 3"));

    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        QSKIP("the sqlcipher command-line tool is not installed");
    QCOMPARE(cliScalar(target, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(cliScalar(target, QStringLiteral("PRAGMA user_version")), QString::number(Schema::kCurrentVersion));
    QCOMPARE(cliScalar(target, QStringLiteral("SELECT count(*) FROM A")), QStringLiteral("5"));
}

// The program keeps its connection open while it exports; an idle connection holds
// nothing back, and its next write goes on afterwards.
void TestPackageExport::exportWhileTheLiveConnectionIsOpen()
{
    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QVERIFY(live.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES (?, ?)"), {"committed", "x"}));

    QString error;
    QString written;
    QVERIFY2(PackageExport::write(m_library, testDatabaseKey(), m_out, &error, &written), qPrintable(error));
    QCOMPARE(written, QDir(m_out).filePath(QStringLiteral("WordOut.VQD")));
    QVERIFY(wordNamesOf(written).endsWith(QStringLiteral(",committed")));
    QVERIFY(live.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES (?, ?)"), {"later", "y"}));
    QVERIFY(wordNamesOf(m_library).endsWith(QStringLiteral(",committed,later")));

    const PackageInfo info = PackageInspector::inspect(written, testDatabaseKey());
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.total(), sampleTotal() + 1);
    QVERIFY(leftovers(m_out).isEmpty());
}

// Another program in the middle of a write is never copied half-way: the export waits
// for its lock, and when it is not given, refuses; the other program's commit then works.
void TestPackageExport::anotherProgramWritingIsWaitedForOrRefused()
{
    const QString target = QDir(m_out).filePath(QStringLiteral("WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(target, sampleRows(QStringLiteral("old"), 2), &error));
    const QByteArray before = bytesOf(target);
    {
        ForeignWriter writer(m_library, QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES ('pending', "
                                                       "randomblob(300000));"));
        if (!writer.isHolding())
            QSKIP("the sqlcipher command-line tool is not installed");
        QVERIFY(!PackageExport::write(m_library, testDatabaseKey(), m_out, &error));
        QCOMPARE(error, QStringLiteral("数据库被其他程序占用，请稍后再试"));
        QCOMPARE(bytesOf(target), before);
        QVERIFY2(leftovers(m_out).isEmpty(), qPrintable(leftovers(m_out).join(' ')));
        QVERIFY2(writer.finish(), qPrintable(writer.errors()));
    }
    QVERIFY(wordNamesOf(m_library).endsWith(QStringLiteral(",pending")));
    QVERIFY2(PackageExport::write(m_library, testDatabaseKey(), m_out, &error), qPrintable(error));
    QVERIFY(wordNamesOf(target).endsWith(QStringLiteral(",pending")));
}

void TestPackageExport::existingPackageReplacedOnlyByCompleteOne()
{
    const QString target = QDir(m_out).filePath(QStringLiteral("WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(target, sampleRows(QStringLiteral("old"), 2), &error));
    const QByteArray before = bytesOf(target);

    // A library that does not open with the key: the old package stays as it was.
    const QString other = m_app->filePath(QStringLiteral("other.VQD"));
    QVERIFY(writeBytes(other, QByteArray(4096, '\x5a')));
    QVERIFY(!PackageExport::write(other, testDatabaseKey(), m_out, &error));
    QVERIFY(error.contains(QStringLiteral("密码不符或文件已损坏")));
    QCOMPARE(bytesOf(target), before);

    QVERIFY2(PackageExport::write(m_library, testDatabaseKey(), m_out, &error), qPrintable(error));
    QCOMPARE(wordNamesOf(target), wordNamesOf(m_library));
    QVERIFY(leftovers(m_out).isEmpty());
}

// A package is the library page by page, so whatever is broken in a page would travel
// with it: a library damaged where reading its rows does not look is refused all the same,
// and the old package stays.
void TestPackageExport::damagedLibraryIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("an index page broken inside") << QStringLiteral("index") << QStringLiteral("未通过完整性检查");
    QTest::newRow("the last page's bytes overwritten") << QStringLiteral("bytes") << QStringLiteral("损坏");
}

void TestPackageExport::damagedLibraryIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    const QString target = QDir(m_out).filePath(QStringLiteral("WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(target, sampleRows(QStringLiteral("old"), 2), &error));
    const QByteArray before = bytesOf(target);
    if (damage == QLatin1String("index")) {
        QVERIFY(breakIndexPage(m_library, QStringLiteral("ix_EnPhrases_En_item")));
        // The rows still read: only the engine's structure check finds it.
        QCOMPARE(snapshotOf(m_library).rows.value(QStringLiteral("EnPhrases")), 1);
    } else {
        QByteArray bytes = bytesOf(m_library);
        bytes.replace(bytes.size() - 600, 100, QByteArray(100, '\x33'));
        QVERIFY(writeBytes(m_library, bytes));
    }

    QVERIFY(!PackageExport::write(m_library, testDatabaseKey(), m_out, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(bytesOf(target), before);
    QVERIFY2(leftovers(m_out).isEmpty(), qPrintable(leftovers(m_out).join(' ')));
}

void TestPackageExport::failedExportLeavesNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << QStringLiteral("missing") << QStringLiteral("文件夹不存在");
    QTest::newRow("a file, not a folder") << QStringLiteral("VQD/Lexdata.VQD") << QStringLiteral("不是文件夹");
    QTest::newRow("into the library's own folder over itself") << QString() << QString();
}

void TestPackageExport::failedExportLeavesNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    if (folder.isEmpty()) {
        // Exporting into the data folder is allowed: the package sits beside the library.
        QString error;
        QVERIFY2(PackageExport::write(m_library, testDatabaseKey(), m_app->filePath(QStringLiteral("VQD")), &error),
                 qPrintable(error));
        QCOMPARE(snapshotOf(m_app->filePath(QStringLiteral("VQD/WordOut.VQD"))).rows, snapshotOf(m_library).rows);
        return;
    }
    QString error;
    QVERIFY(!PackageExport::write(m_library, testDatabaseKey(), m_app->filePath(folder), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!QFileInfo::exists(m_app->filePath(folder + QStringLiteral("/WordOut.VQD"))));
}

void TestPackageExport::fullDisk()
{
    TinyFilesystem disk(256);
    if (!disk.isMounted())
        QSKIP("cannot mount a small file system here");
    const QString target = QDir(disk.path()).filePath(QStringLiteral("WordOut.VQD"));
    QString error;
    QVERIFY(writeTestLibrary(target, sampleRows(QStringLiteral("old"), 1), &error));
    const QByteArray before = bytesOf(target);
    // A library larger than the room left.
    Database live;
    QVERIFY(live.open(m_library, testDatabaseKey()));
    QVERIFY(live.exec(QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES (?, ?)"),
                      {QStringLiteral("big"), QString(60000, QLatin1Char('b'))}));
    live.close();
    QVERIFY(disk.fill(16));

    QVERIFY(!PackageExport::write(m_library, testDatabaseKey(), disk.path(), &error));
    QCOMPARE(error, QStringLiteral("磁盘已满"));
    QCOMPARE(bytesOf(target), before);
    QVERIFY2(leftovers(disk.path()).isEmpty(), qPrintable(leftovers(disk.path()).join(' ')));
}

void TestPackageExport::readOnlyFolder()
{
    TinyFilesystem disk(256, true);
    if (!disk.isMounted())
        QSKIP("cannot mount a read-only file system here");
    QString error;
    QVERIFY(!PackageExport::write(m_library, testDatabaseKey(), disk.path(), &error));
    QCOMPARE(error, QStringLiteral("文件夹只读"));
    QVERIFY(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestPackageExport)
#include "tst_packageexport.moc"
