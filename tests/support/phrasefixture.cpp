#include "phrasefixture.h"

#include "child.h"

#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"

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
    QList<TestRow> rows;
    for (const PhraseRecord &p : phrases)
        rows.append({p.table, {p.f0, p.f1, p.f2}});
    rows += wordRecords(words);
    return writeTestLibrary(AppPaths::databaseFile(), rows);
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

QStringList gridColumn(FlexGrid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->Rows(); ++r)
        texts << grid->TextMatrix(r, col);
    return texts;
}

QStringList listItems(const NameList *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->text(i);
    return texts;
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
    QTest::mouseClick(m_frm->findChild<ClickLabel *>(QStringLiteral("lblPhrases")), Qt::LeftButton);
}

PhraseWindowFixture::~PhraseWindowFixture()
{
    FrmMsg::unload();
    m_frm.reset();
}

PhrasesSection *PhraseWindowFixture::section() const
{
    return m_frm ? m_frm->section<PhrasesSection>() : nullptr;
}

void PhraseTestCase::openWindow(const QList<PhraseRecord> &phrases, const QList<WordRow> &words)
{
    fx = std::make_unique<PhraseWindowFixture>(phrases, words);
    frm = fx->frm();
    s = fx->section();
    grid = s ? child<FlexGrid>(s, QStringLiteral("MSFlexGrid1")) : nullptr;
}
