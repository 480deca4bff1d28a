#include "testfixture.h"

#include "data/database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const QString kMarker = QStringLiteral("marker-text-visible-only-without-encryption");

// A small encrypted file holding kMarker.
bool makeSample(const QString &path)
{
    Database db;
    return db.create(path, testDatabaseKey()) && db.exec(QStringLiteral("CREATE TABLE t (a TEXT)")) &&
           db.exec(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {kMarker});
}

} // namespace

class TestDatabase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void createThenReopen();
    void newFileIsKeyedAtOnce();
    void createRefusesExistingFile();
    void openNeverCreates();
    void fileIsEncrypted();
    void badFileRefusedUntouched_data();
    void badFileRefusedUntouched();
    void multiStatementRejected_data();
    void multiStatementRejected();
    void valuesRoundTrip();
    void transactionRollsBackUnlessCommitted();
    void nestedTransaction();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("sample.VQD"));
}

void TestDatabase::createThenReopen()
{
    QVERIFY(makeSample(m_path));
    Database db;
    QVERIFY2(db.open(m_path, testDatabaseKey()), qPrintable(db.lastError()));
    QCOMPARE(db.path(), m_path);
    QCOMPARE(db.scalar(QStringLiteral("SELECT a FROM t")).toString(), kMarker);
    QVERIFY(db.setUserVersion(7));
    QCOMPARE(db.userVersion(), 7);
    QString detail;
    QVERIFY(db.integrityCheck(&detail));
    QCOMPARE(detail, QStringLiteral("ok"));
}

void TestDatabase::newFileIsKeyedAtOnce()
{
    {
        Database db;
        QVERIFY(db.create(m_path, testDatabaseKey()));
    }
    // An empty file would open with any key.
    QVERIFY(QFileInfo(m_path).size() > 0);
    Database db;
    QVERIFY(!db.open(m_path, QStringLiteral("some other key")));
    QVERIFY(db.open(m_path, testDatabaseKey()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);
}

void TestDatabase::createRefusesExistingFile()
{
    QVERIFY(makeSample(m_path));
    const QByteArray before = fileBytes(m_path);
    Database db;
    QVERIFY(!db.create(m_path, testDatabaseKey()));
    QVERIFY(!db.isOpen());
    QCOMPARE(fileBytes(m_path), before);
}

void TestDatabase::openNeverCreates()
{
    Database db;
    QVERIFY(!db.open(m_path, testDatabaseKey()));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!QFile::exists(m_path));
}

void TestDatabase::fileIsEncrypted()
{
    QVERIFY(makeSample(m_path));
    const QByteArray bytes = fileBytes(m_path);
    QVERIFY(bytes.size() >= 1024);
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains(kMarker.toUtf8()));
    QVERIFY(!bytes.contains("CREATE TABLE"));
}

void TestDatabase::badFileRefusedUntouched_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("wrong key") << QStringLiteral("key");
    QTest::newRow("first page damaged") << QStringLiteral("page");
    QTest::newRow("not a database") << QStringLiteral("garbage");
    QTest::newRow("plain sqlite file") << QStringLiteral("plain");
    QTest::newRow("empty file") << QStringLiteral("empty");
}

void TestDatabase::badFileRefusedUntouched()
{
    QFETCH(QString, damage);
    QString key = testDatabaseKey();
    if (damage == QLatin1String("plain")) {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(m_path.toUtf8().constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "CREATE TABLE t (a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        QVERIFY(fileBytes(m_path).startsWith("SQLite format 3"));
    } else if (damage == QLatin1String("garbage")) {
        QVERIFY(writeBytes(m_path, QByteArray(4096, 'x')));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(writeBytes(m_path, QByteArray()));
    } else {
        QVERIFY(makeSample(m_path));
        if (damage == QLatin1String("key")) {
            key += QLatin1Char('x');
        } else {
            QByteArray bytes = fileBytes(m_path);
            for (int i = 100; i < 300; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
            QVERIFY(writeBytes(m_path, bytes));
        }
    }
    const QByteArray before = fileBytes(m_path);

    Database db;
    QVERIFY(!db.open(m_path, key));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.lastError().contains(key));
    QCOMPARE(fileBytes(m_path), before);
    QVERIFY(!QFile::exists(m_path + QStringLiteral("-journal")));
}

void TestDatabase::multiStatementRejected_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one statement") << QStringLiteral("SELECT a FROM t") << true;
    QTest::newRow("trailing semicolon and blanks") << QStringLiteral("SELECT a FROM t;  \n") << true;
    QTest::newRow("two statements") << QStringLiteral("SELECT a FROM t; DROP TABLE t") << false;
    QTest::newRow("injected after a literal")
        << QStringLiteral("SELECT a FROM t WHERE a = 'x'; DELETE FROM t") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDatabase::multiStatementRejected()
{
    QFETCH(QString, sql);
    QFETCH(bool, valid);
    QVERIFY(makeSample(m_path));
    Database db;
    QVERIFY(db.open(m_path, testDatabaseKey()));

    Statement statement(db, sql);
    QCOMPARE(statement.isValid(), valid);
    QCOMPARE(statement.error().isEmpty(), valid);
    QCOMPARE(db.exec(sql), valid);
    // Nothing of a refused text ran.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

void TestDatabase::valuesRoundTrip()
{
    QVERIFY(makeSample(m_path));
    Database db;
    QVERIFY(db.open(m_path, testDatabaseKey()));
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE v (x)")));
    const QString quoted = QStringLiteral("one's '); DROP TABLE t; --");
    const QVariantList values{QVariant(), QString(QLatin1String("")),         42, qlonglong(1) << 40,
                              quoted,     QStringLiteral("其它 △ /5s\\:veI/")};
    for (const QVariant &value : values)
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO v (x) VALUES (?)"), {value}), qPrintable(db.lastError()));

    Statement read(db, QStringLiteral("SELECT x, typeof(x) FROM v ORDER BY rowid"));
    QStringList types;
    QVariantList back;
    while (read.step()) {
        back << read.value(0);
        types << read.value(1).toString();
    }
    QVERIFY(read.error().isEmpty());
    QCOMPARE(types, (QStringList{"null", "text", "integer", "integer", "text", "text"}));
    QVERIFY(back[0].isNull());
    QVERIFY(!back[1].isNull());
    QCOMPARE(back[1].toString(), QString());
    QCOMPARE(back[2].toLongLong(), 42);
    QCOMPARE(back[3].toLongLong(), qlonglong(1) << 40);
    QCOMPARE(back[4].toString(), quoted);
    QCOMPARE(back[5].toString(), values[5].toString());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

void TestDatabase::transactionRollsBackUnlessCommitted()
{
    QVERIFY(makeSample(m_path));
    Database db;
    QVERIFY(db.open(m_path, testDatabaseKey()));
    {
        Transaction transaction(db);
        QVERIFY(transaction.isActive());
        QVERIFY(db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('dropped')")));
        QVERIFY(db.exec(QStringLiteral("DELETE FROM t WHERE a = ?"), {kMarker}));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), kMarker);
    {
        Transaction transaction(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('kept')")));
        QVERIFY(transaction.commit());
        QVERIFY(!transaction.isActive());
    }
    db.close();
    QVERIFY(db.open(m_path, testDatabaseKey()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t WHERE a = 'kept'")).toInt(), 1);
}

void TestDatabase::nestedTransaction()
{
    QVERIFY(makeSample(m_path));
    Database db;
    QVERIFY(db.open(m_path, testDatabaseKey()));
    {
        Transaction outer(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('outer')")));
        {
            Transaction inner(db);
            QVERIFY(inner.isActive());
            QVERIFY(db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('inner')")));
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t WHERE a = 'outer'")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t WHERE a = 'inner'")).toInt(), 0);
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO t (a) VALUES ('inner')")));
            QVERIFY(inner.commit());
        }
        // The outer rollback takes the committed inner work with it.
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM t WHERE a = 'inner'")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
