#include "data/quotesql.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

namespace {

// What the engine reads back from 'quoted' as one literal; empty when the text is no single literal.
QString readLiteral(const QString &quoted)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    const QByteArray sql = QStringLiteral("SELECT '%1'").arg(quoted).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    QString value = QStringLiteral("<not one literal>");
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, &tail) == SQLITE_OK && *tail == 0 &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace

class TestQuoteSql final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doublesEveryApostrophe_data();
    void doublesEveryApostrophe();
};

void TestQuoteSql::doublesEveryApostrophe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("one inner") << "one's"
                               << "one''s";
    QTest::newRow("none") << "look after"
                          << "look after";
    QTest::newRow("trailing") << "students'"
                              << "students''";
    QTest::newRow("leading") << "'tis"
                             << "''tis";
    QTest::newRow("adjacent") << "a''b"
                              << "a''''b";
    QTest::newRow("eight") << "a'b'c'd'e'f'g'h'i"
                           << "a''b''c''d''e''f''g''h''i";
    QTest::newRow("more than eight") << "''''''''''''"
                                     << "''''''''''''''''''''''''";
    QTest::newRow("Chinese text") << "“其它”的 'A'"
                                  << "“其它”的 ''A''";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQuoteSql::doublesEveryApostrophe()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteSql(text), quoted);
    QCOMPARE(readLiteral(QuoteSql(text)), text);
}

QTEST_GUILESS_MAIN(TestQuoteSql)
#include "tst_quotesql.moc"
