#include "phrasefixture.h"

#include "core/apppaths.h"
#include "core/clicklabel.h"
#include "core/database.h"
#include "core/frmmain.h"
#include "core/frmmsg.h"
#include "core/recordset.h"
#include "core/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

PhraseRecord collectionRow(const QString &phrase, const QString &explanation)
{
    return {QStringLiteral("EnPhrases"), phrase, phrase.left(1).toUpper(), explanation};
}

PhraseRecord groupARow(const QString &verb, const QString &phrase, const QString &explanation)
{
    return {QStringLiteral("VerbA"), verb, phrase, explanation};
}

PhraseRecord groupBRow(const QString &particle, const QString &phrase, const QString &explanation)
{
    return {QStringLiteral("VerbB"), particle, phrase, explanation};
}

bool writePhraseLibrary(const QList<PhraseRecord> &phrases, const QList<WordRow> &words)
{
    const QString path = AppPaths::databaseFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db;
    if (!db.create(path, testDatabaseKey()) || !Schema::create(db))
        return false;
    Transaction tx(db);
    Recordset rs;
    for (const PhraseRecord &p : phrases) {
        const TableDef *def = Schema::find(p.table);
        if (!def || !rs.Open(db, def->name, def->fields.mid(0, 3)))
            return false;
        rs.AddNew();
        rs.setField(0, p.f0);
        rs.setField(1, p.f1);
        rs.setField(2, p.f2);
        if (!rs.Update())
            return false;
    }
    for (const WordRow &w : words) {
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

QList<QStringList> storedPhraseRecords(const QString &table)
{
    QList<QStringList> records;
    Database db;
    const TableDef *def = Schema::find(table);
    if (!def || !db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return records;
    Recordset rs;
    if (!rs.Open(db, def->name, def->fields.mid(0, 3)))
        return records;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < 3; ++i)
            fields << (rs.Fields(i).isNull() ? QStringLiteral("<null>") : rs.Fields(i).toString());
        records << fields;
    }
    return records;
}

PhraseWindowFixture::PhraseWindowFixture(const QList<PhraseRecord> &phrases, const QList<WordRow> &words)
{
    if (!writePhraseLibrary(phrases, words)) {
        m_error = QStringLiteral("the library could not be written");
        return;
    }
    m_frm = std::make_unique<FrmMain>();
    m_loaded = m_frm->loadWithoutSplash(&m_error);
    if (!m_loaded)
        return;
    // A library without words reports its empty word list at start.
    if (!shownMessage().isEmpty())
        answerMessageOk();
    QTest::mouseClick(m_frm->lblPhrases, Qt::LeftButton);
}

PhraseWindowFixture::~PhraseWindowFixture()
{
    FrmMsg::unload();
    m_frm.reset();
}

PhrasesSection *PhraseWindowFixture::section() const
{
    return m_frm ? m_frm->phrases() : nullptr;
}
