#include "exchangefixture.h"

#include "data/packageinspector.h"

#include <QDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <functional>

using Spoiler = std::function<bool(const QString &path)>;
Q_DECLARE_METATYPE(Spoiler)

namespace {

bool onLibrary(const QString &path, const QStringList &statements)
{
    Database db;
    if (!db.open(path, testDatabaseKey()))
        return false;
    for (const QString &sql : statements) {
        if (!db.exec(sql))
            return false;
    }
    return true;
}

} // namespace

class TestPackageInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void goodPackage();
    void badPackages_data();
    void badPackages();
    void versionZeroIsAccepted();
    void totalsDisagreeingWithTheTables();
    void totalsBeyondSixteenBits();
    void packageName_data();
    void packageName();

private:
    QTemporaryDir m_dir;
    QString m_package;
};

void TestPackageInspector::init()
{
    m_package = QDir(m_dir.path()).filePath(QStringLiteral("WordOut.VQD"));
    QFile::remove(m_package);
    QFile::remove(m_package + QStringLiteral("-journal"));
    QString error;
    QVERIFY2(writeTestLibrary(m_package, sampleRows(QStringLiteral("pkg")), &error), qPrintable(error));
    QVERIFY(onLibrary(m_package, {QStringLiteral("UPDATE UpData SET UpDataTime = '2024-05-04 10:20:30'")}));
}

void TestPackageInspector::goodPackage()
{
    const PackageInfo info = PackageInspector::inspect(m_package, testDatabaseKey());
    QVERIFY2(info.valid, qPrintable(info.error));
    QVERIFY(info.error.isEmpty());
    QCOMPARE(info.updateTime, QStringLiteral("2024-05-04 10:20:30"));
    QCOMPARE(info.total(), sampleTotal());
    QCOMPARE(info.storedTotal, qint64(sampleTotal()));
    QVERIFY(!info.totalsDisagree());
    QCOMPARE(info.userVersion, Schema::kCurrentVersion);
}

void TestPackageInspector::badPackages_data()
{
    QTest::addColumn<Spoiler>("spoil");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << Spoiler([](const QString &p) { return QFile::remove(p); })
                             << QStringLiteral("导入文件不存在");
    QTest::newRow("empty") << Spoiler([](const QString &p) { return writeBytes(p, {}); })
                           << QStringLiteral("导入文件已损坏");
    QTest::newRow("wrong key") << Spoiler([](const QString &p) {
        QFile::remove(p);
        Database other;
        return other.create(p, QStringLiteral("another key")) && Schema::create(other);
    }) << QStringLiteral("密码不符");
    QTest::newRow("cut in the middle of a page") << Spoiler([](const QString &p) {
        const QByteArray bytes = bytesOf(p);
        return writeBytes(p, bytes.left(bytes.size() / 2 + 100));
    }) << QStringLiteral("导入文件已损坏");
    QTest::newRow("cut at a page boundary") << Spoiler([](const QString &p) {
        const QByteArray bytes = bytesOf(p);
        return writeBytes(p, bytes.left((bytes.size() / 2048) * 1024));
    }) << QStringLiteral("导入文件已损坏");
    QTest::newRow("a damaged page") << Spoiler([](const QString &p) {
        QByteArray bytes = bytesOf(p);
        for (int i = 0; i < 64; ++i)
            bytes[bytes.size() - 2000 + i] = char(bytes[bytes.size() - 2000 + i] ^ 0x55);
        return writeBytes(p, bytes);
    }) << QStringLiteral("导入文件已损坏");
    QTest::newRow("plain SQLite file") << Spoiler([](const QString &p) {
        QFile::remove(p);
        sqlite3 *plain = nullptr;
        const bool made = sqlite3_open(QFile::encodeName(p).constData(), &plain) == SQLITE_OK &&
                          sqlite3_exec(plain, "CREATE TABLE A (WordName TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(plain);
        return made && bytesOf(p).startsWith("SQLite format 3");
    }) << QStringLiteral("未加密的 SQLite");
    QTest::newRow("not a database at all") << Spoiler([](const QString &p) {
        return writeBytes(p, QByteArray("PK\x03\x04 a zip file, really") + QByteArray(2000, 'z'));
    }) << QStringLiteral("导入文件已损坏");
    QTest::newRow("a table missing") << Spoiler([](const QString &p) {
        return onLibrary(p, {QStringLiteral("DROP TABLE \"Z\""), QStringLiteral("DROP TABLE LightIndex")});
    }) << QStringLiteral("缺少数据表：Z、LightIndex");
    QTest::newRow("a field missing") << Spoiler([](const QString &p) {
        return onLibrary(p, {QStringLiteral("DROP TABLE VerbB"),
                             QStringLiteral("CREATE TABLE VerbB (Verb2_Class TEXT, Verb2_Phrase TEXT)")});
    }) << QStringLiteral("Verb2_Explain");
    QTest::newRow("from a newer program")
        << Spoiler([](const QString &p) { return onLibrary(p, {QStringLiteral("PRAGMA user_version = 99")}); })
        << QStringLiteral("比本程序新");
    QTest::newRow("left half-written, journal beside") << Spoiler([](const QString &p) {
        // A writer that died mid-transaction leaves a hot journal; reading the file
        // as it is would show a half-made change.
        Database db;
        if (!db.open(p, testDatabaseKey()) || !db.exec(QStringLiteral("PRAGMA cache_size = 1")) ||
            !db.exec(QStringLiteral("BEGIN")))
            return false;
        for (int i = 0; i < 300; ++i)
            db.exec(QStringLiteral("INSERT INTO B (WordName, Lexdata) VALUES (?, ?)"), {i, QString(500, 'b')});
        const QByteArray file = bytesOf(p);
        const QByteArray journal = bytesOf(p + QStringLiteral("-journal"));
        db.exec(QStringLiteral("ROLLBACK"));
        db.close();
        return !journal.isEmpty() && writeBytes(p, file) && writeBytes(p + QStringLiteral("-journal"), journal);
    }) << QStringLiteral("没有完整写完");
}

// Each fault is named, and nothing is written to the package.
void TestPackageInspector::badPackages()
{
    QFETCH(Spoiler, spoil);
    QFETCH(QString, message);
    QVERIFY(spoil(m_package));
    const QByteArray before = bytesOf(m_package);
    const PackageInfo info = PackageInspector::inspect(m_package, testDatabaseKey());
    QVERIFY(!info.valid);
    QVERIFY2(info.error.contains(message), qPrintable(info.error));
    QCOMPARE(bytesOf(m_package), before);
}

// A file of the bare tables and fields is taken as it is; the upgrade chain completes
// it once it is the library.
void TestPackageInspector::versionZeroIsAccepted()
{
    QVERIFY(onLibrary(m_package, {QStringLiteral("PRAGMA user_version = 0"), QStringLiteral("DELETE FROM RecordCnt"),
                                  QStringLiteral("DROP INDEX IF EXISTS ix_A_WordName"),
                                  QStringLiteral("UPDATE UpData SET UpDataTime = '2023-05-04T10:20:30'")}));
    const PackageInfo info = PackageInspector::inspect(m_package, testDatabaseKey());
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.userVersion, 0);
    QCOMPARE(info.storedTotal, qint64(-1));
    QVERIFY(info.totalsDisagree());
    QCOMPARE(info.total(), sampleTotal());
    QCOMPARE(info.updateTime, QStringLiteral("2023-05-04 10:20:30"));
}

void TestPackageInspector::totalsDisagreeingWithTheTables()
{
    QVERIFY(onLibrary(m_package, {QStringLiteral("UPDATE RecordCnt SET TotalNumber = 999")}));
    const PackageInfo info = PackageInspector::inspect(m_package, testDatabaseKey());
    QVERIFY(info.valid);
    QCOMPARE(info.storedTotal, qint64(999));
    QCOMPARE(info.total(), sampleTotal());
    QVERIFY(info.totalsDisagree());
}

void TestPackageInspector::totalsBeyondSixteenBits()
{
    Database db;
    QVERIFY(db.open(m_package, testDatabaseKey()));
    QVERIFY(db.exec(QStringLiteral("BEGIN")));
    Statement insert(db, QStringLiteral("INSERT INTO SeniorII (Vo_Word) VALUES (?)"));
    for (int i = 0; i < 40000; ++i) {
        insert.reset();
        insert.bind(1, i);
        QVERIFY(insert.exec());
    }
    QVERIFY(db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {40000 + sampleTotal()}));
    QVERIFY(db.exec(QStringLiteral("COMMIT")));
    db.close();
    const PackageInfo info = PackageInspector::inspect(m_package, testDatabaseKey());
    QVERIFY(info.valid);
    QCOMPARE(info.total(), 40000 + sampleTotal());
    QVERIFY(!info.totalsDisagree());
}

void TestPackageInspector::packageName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the name") << QStringLiteral("/media/usb/WordOut.VQD") << true;
    QTest::newRow("letters in front") << QStringLiteral("/media/usb/MyWordOut.VQD") << true;
    QTest::newRow("other case") << QStringLiteral("/media/usb/wordout.vqd") << false;
    QTest::newRow("suffix in lower case") << QStringLiteral("/media/usb/WordOut.vqd") << false;
    QTest::newRow("another package") << QStringLiteral("/media/usb/Lexdata.VQD") << false;
}

void TestPackageInspector::packageName()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(PackageInspector::hasPackageName(path), accepted);
}

QTEST_GUILESS_MAIN(TestPackageInspector)
#include "tst_packageinspector.moc"
