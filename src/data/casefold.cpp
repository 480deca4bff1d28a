#include "data/casefold.h"

#include "data/database.h"

#include <QByteArray>

#include <sqlcipher/sqlite3.h>

namespace {

void foldFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!bytes) {
        sqlite3_result_null(context);
        return;
    }
    // Most fields are plain ASCII: lower-case them without a round trip through UTF-16.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    QByteArray out;
    if (ascii) {
        out = QByteArray(bytes, size);
        for (char &c : out) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
    } else {
        out = QString::fromUtf8(bytes, size).toCaseFolded().toUtf8();
    }
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

bool hasCase(char32_t c)
{
    return QChar::toCaseFolded(c) != c || QChar::toUpper(c) != c || QChar::toLower(c) != c ||
           QChar::toTitleCase(c) != c;
}

} // namespace

bool CaseFold::asciiSuffices(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x80 && hasCase(c))
            return false;
    }
    return true;
}

bool CaseFold::registerFunction(Database &db)
{
    if (!db.handle()) {
        db.setLastError(QStringLiteral("database is not open"));
        db.setLastErrorCode(0);
        return false;
    }
    const QByteArray name = sqlFunction().toUtf8();
    // Registering again while a statement runs would fail: a connection that has it keeps it.
    const QByteArray probe = "SELECT " + name + "(NULL)";
    sqlite3_stmt *statement = nullptr;
    const bool present =
        sqlite3_prepare_v2(db.handle(), probe.constData(), int(probe.size()), &statement, nullptr) == SQLITE_OK;
    sqlite3_finalize(statement);
    if (present)
        return true;
    const int rc = sqlite3_create_function_v2(db.handle(), name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, foldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        db.setLastError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
        db.setLastErrorCode(rc);
        return false;
    }
    return true;
}
