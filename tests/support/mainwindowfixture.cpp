#include "mainwindowfixture.h"

#include "core/apppaths.h"
#include "core/database.h"
#include "core/frmmain.h"
#include "core/frmmsg.h"
#include "core/recordset.h"
#include "core/schema.h"

#include <QDir>
#include <QFileInfo>

bool writeWordLibrary(const QList<WordRow> &words)
{
    const QString path = AppPaths::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db;
    if (!db.create(path, testDatabaseKey()) || !Schema::create(db))
        return false;
    Transaction tx(db);
    for (const WordRow &w : words) {
        Recordset rs;
        if (!rs.Open(db, w.table, {QStringLiteral("WordName"), QStringLiteral("Lexdata")}))
            return false;
        rs.AddNew();
        rs.setField(0, w.name);
        rs.setField(1, w.explanation);
        if (!rs.Update())
            return false;
    }
    return tx.commit();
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
    return box->lblMsg->text();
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
