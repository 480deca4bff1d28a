#pragma once

// Start-up, timing and report helpers shared by the bench programs.

#include <QByteArray>
#include <QChar>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "data/schema.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The insert of one whole row into a schema table, every value a parameter.
inline QString insertRowSql(const TableDef &table)
{
    QStringList columns, marks;
    for (const QString &field : table.fields) {
        columns << Schema::quoteIdentifier(field);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(Schema::quoteIdentifier(table.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// Offscreen unless a platform is chosen, so that a bench runs without a display.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The library size from the first argument, at least `minimum`; `fallback` without one.
inline int sizeArgument(int argc, char **argv, int minimum, int fallback)
{
    return argc > 1 ? std::max(minimum, QString::fromLocal8Bit(argv[1]).toInt()) : fallback;
}

// A distinct lower-case word for each i: the base-26 digits of i + 1 as letters.
inline QString benchWord(int i)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    QString word;
    for (int n = i + 1; n > 0; n /= 26)
        word += QLatin1Char(letters[n % 26]);
    return word;
}

// Median of several runs after one warm-up run, in milliseconds.
inline double timeMs(const std::function<void()> &work, int runs = 7)
{
    work(); // warm the page cache
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same, with an untimed preparation before each run.
inline double timeMs(const std::function<void()> &prepare, const std::function<void()> &work, int runs = 7)
{
    prepare();
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Steps through a query with the C API alone, touching every column's text.
inline qint64 bareRead(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 bytes = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            sqlite3_column_text(stmt, c);
            bytes += sqlite3_column_bytes(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    return bytes;
}

// Paints a listing's grid and its numbers at once, as the window does right after a fill
// (rendered, so that it is painted also where the window is not mapped).
template <typename Grid> void paintNow(Grid *grid)
{
    grid->grab();
}

// One line: the step, its time, the bare read's time and their ratio.
inline void report(const QString &step, double ms, double bareMs, int stepWidth)
{
    std::printf("%-*s %9.2f ms   bare SQL %9.2f ms   ratio %6.2f\n", stepWidth, qPrintable(step), ms, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}
