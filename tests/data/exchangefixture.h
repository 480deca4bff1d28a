#pragma once

// Shared by the data, exchange and updater tests: small real libraries, their row
// counts, and tiny file systems (full, read-only) where the machine allows mounting them.

#include "libraryfixture.h"
#include "testfixture.h"

#include "data/database.h"
#include "data/librarycopy.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// A few records of every kind, `tag` making them distinct between libraries.
inline QList<TestRow> sampleRows(const QString &tag, int words = 5)
{
    QList<TestRow> rows;
    for (int i = 0; i < words; ++i)
        rows.append(
            {QStringLiteral("A"), {QStringLiteral("apple%1%2").arg(tag).arg(i), QStringLiteral("苹果 %1").arg(i)}});
    rows.append({QStringLiteral("其它"), {QStringLiteral("123 %1").arg(tag), QStringLiteral("数字")}});
    rows.append({QStringLiteral("EnPhrases"),
                 {QStringLiteral("a lot of %1").arg(tag), QStringLiteral("A"), QStringLiteral("许多")}});
    rows.append({QStringLiteral("VerbA"),
                 {QStringLiteral("look"), QStringLiteral("look after %1").arg(tag), QStringLiteral("照顾")}});
    rows.append({QStringLiteral("SeniorI"),
                 {QStringLiteral("人教版"), QStringLiteral("Unit 1"), QString(QLatin1String("")),
                  QStringLiteral("word%1").arg(tag), QStringLiteral("0"), QStringLiteral("/ w\\:d/"),
                  QStringLiteral("n. 词")}});
    rows.append({QStringLiteral("LightTell"), {QStringLiteral("a, b %1").arg(tag), QStringLiteral("{\\rtf1 x}")}});
    rows.append({QStringLiteral("LightIndex"), {QStringLiteral("a"), QStringLiteral("a, b %1").arg(tag)}});
    return rows;
}

// Material records of sampleRows (LightIndex does not count).
inline int sampleTotal(int words = 5)
{
    return words + 5;
}

// The snapshot of a library file, or an empty one when it does not open.
inline LibrarySnapshot snapshotOf(const QString &path)
{
    Database db;
    LibrarySnapshot snap;
    if (db.openReadOnly(path, testDatabaseKey()))
        LibraryCopy::snapshot(db, &snap);
    return snap;
}

inline int materialOf(const QString &path)
{
    Database db;
    return db.openReadOnly(path, testDatabaseKey()) ? Schema::countMaterial(db) : -1;
}

inline QString wordNamesOf(const QString &path)
{
    Database db;
    if (!db.openReadOnly(path, testDatabaseKey()))
        return {};
    QStringList names;
    Statement st(db, QStringLiteral("SELECT WordName FROM A ORDER BY rowid"));
    while (st.step())
        names << st.value(0).toString();
    return names.join(QLatin1Char(','));
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Another program in the middle of a write: the engine's own command-line tool, holding
// BEGIN EXCLUSIVE with an uncommitted change, until finish() commits or rolls it back.
class ForeignWriter final
{
public:
    // `change` is the uncommitted SQL (statements ending in ';').
    ForeignWriter(const QString &library, const QString &change)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
            return;
        m_cli.setProgram(QStringLiteral("sqlcipher"));
        m_cli.setArguments({QStringLiteral("-batch"), library});
        m_cli.start();
        if (!m_cli.waitForStarted())
            return;
        send(QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_compatibility = 3;\nBEGIN EXCLUSIVE;\n%2\n")
                 .arg(testDatabaseKey(), change));
        m_holding = waitFor(QStringLiteral("holding"));
    }
    ~ForeignWriter()
    {
        if (m_cli.state() != QProcess::NotRunning) {
            m_cli.closeWriteChannel();
            if (!m_cli.waitForFinished(5000))
                m_cli.kill();
            m_cli.waitForFinished();
        }
    }
    ForeignWriter(const ForeignWriter &) = delete;
    ForeignWriter &operator=(const ForeignWriter &) = delete;

    bool isHolding() const { return m_holding; }
    // Commits (or rolls back) and ends the program; true when that worked without an error.
    bool finish(bool commit = true)
    {
        send(commit ? QStringLiteral("COMMIT;\n") : QStringLiteral("ROLLBACK;\n"));
        const bool done = waitFor(QStringLiteral("finished"));
        m_cli.closeWriteChannel();
        m_cli.waitForFinished(5000);
        m_errors += QString::fromUtf8(m_cli.readAllStandardError());
        return done && m_errors.trimmed().isEmpty();
    }
    QString errors() const { return m_errors; }

private:
    void send(const QString &sql)
    {
        m_cli.write(sql.toUtf8());
        m_cli.waitForBytesWritten();
    }
    // The tool answers in order: a marker shows that everything before it has run.
    bool waitFor(const QString &marker)
    {
        send(QStringLiteral("SELECT '%1';\n").arg(marker));
        QByteArray seen;
        while (!seen.contains(marker.toUtf8())) {
            if (!m_cli.waitForReadyRead(10000))
                return false;
            seen += m_cli.readAllStandardOutput();
        }
        m_errors += QString::fromUtf8(m_cli.readAllStandardError());
        return true;
    }

    QProcess m_cli;
    bool m_holding = false;
    QString m_errors;
};

// A tmpfs of `kib` KiB mounted on a temporary folder for the object's lifetime; the
// tests that need one skip where mounting is not allowed.
class TinyFilesystem final
{
public:
    explicit TinyFilesystem(int kib, bool readOnly = false)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mount")).isEmpty())
            return;
        QStringList options{QStringLiteral("size=%1k").arg(kib)};
        if (readOnly)
            options << QStringLiteral("ro");
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       options.join(QLatin1Char(',')), QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~TinyFilesystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    TinyFilesystem(const TinyFilesystem &) = delete;
    TinyFilesystem &operator=(const TinyFilesystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Fills the file system to its last `leaveKib` KiB.
    bool fill(int leaveKib)
    {
        QFile filler(QDir(path()).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        const qint64 size = QFile(filler.fileName()).size();
        return filler.resize(qMax<qint64>(0, size - qint64(leaveKib) * 1024));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
