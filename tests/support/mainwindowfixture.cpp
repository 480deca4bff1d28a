#include "mainwindowfixture.h"

#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "shell/frmmain.h"
#include "child.h"

QList<TestRow> wordRecords(const QList<WordRow> &words)
{
    QList<TestRow> rows;
    for (const WordRow &w : words)
        rows.append({w.table, {w.name, w.explanation}});
    return rows;
}

bool writeWordLibrary(const QList<WordRow> &words)
{
    return writeTestLibrary(AppPaths::databaseFile(), wordRecords(words));
}

namespace {
QVariant storedValue(const QString &table, const QString &field)
{
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {};
    Recordset rs;
    if (!rs.Open(db, table, {field}) || rs.RecordCount() == 0)
        return {};
    rs.MoveFirst();
    return rs.Fields(0);
}
} // namespace

int storedRecordCount()
{
    return storedValue(QStringLiteral("RecordCnt"), QStringLiteral("TotalNumber")).toInt();
}

QString storedUpdateTime()
{
    return storedValue(QStringLiteral("UpData"), QStringLiteral("UpDataTime")).toString();
}

QStringList storedWordNames(const QString &table)
{
    QStringList names;
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return names;
    Recordset rs;
    if (!rs.Open(db, table, {QStringLiteral("WordName")}))
        return names;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        names.append(rs.Fields(0).toString());
    return names;
}

MainWindowFixture::MainWindowFixture(const QList<WordRow> &words)
{
    writeWordLibrary(words);
    load();
}

MainWindowFixture::MainWindowFixture(Records records)
{
    if (!writeTestLibrary(AppPaths::databaseFile(), records.rows, &m_error))
        return;
    load();
    if (m_loaded && shownMessage() == QStringLiteral("无记录！"))
        answerMessageOk();
}

std::unique_ptr<MainWindowFixture> MainWindowFixture::withRecords(const QList<TestRow> &records)
{
    return std::unique_ptr<MainWindowFixture>(new MainWindowFixture(Records{records}));
}

void MainWindowFixture::load()
{
    m_frm = std::make_unique<FrmMain>();
    m_loaded = m_frm->loadWithoutSplash(&m_error);
}

MainWindowFixture::~MainWindowFixture()
{
    FrmMsg::unload();
    m_frm.reset();
}

QString shownMessage()
{
    FrmMsg *box = FrmMsg::existing();
    if (!box || !box->isVisible())
        return QString();
    return child<QLabel>(box, QStringLiteral("lblMsg"))->text();
}

void answerMessageOk()
{
    if (FrmMsg *box = FrmMsg::existing())
        box->answerOk();
}

void answerMessageCancel()
{
    if (FrmMsg *box = FrmMsg::existing())
        box->answerCancel();
}
