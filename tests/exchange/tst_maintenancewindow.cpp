/*
 * Runs compaction and restore through a real FrmMain loaded by MainWindowFixture with 400 words in
 * group A, and checks what its word list and record counter show afterwards. init finds lstWords
 * and lblRecordNum by object name and requires all 400 rows, and cleanup unloads the message box
 * before the fixture goes. shownNames reads the list row by row so that a refused step can be
 * compared with the state before it.
 */
#include "../data/exchangefixture.h"
#include "mainwindowfixture.h"

#include "core/frmmsg.h"
#include "core/namelist.h"
#include "data/apppaths.h"
#include "data/backupstore.h"
#include "exchange/dataexchange.h"
#include "exchange/frmrestore.h"
#include "shell/frmmain.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// Words able000 to able399, zero-padded to three digits so they sort in number order, each with
// 300 characters of data to fill pages that can later be freed.
QList<WordRow> manyWords()
{
    QList<WordRow> words;
    for (int i = 0; i < 400; ++i)
        words.append({QStringLiteral("A"), QStringLiteral("able%1").arg(i, 3, 10, QLatin1Char('0')),
                      QString(300, QLatin1Char('x'))});
    return words;
}

} // namespace

// Compaction and restore through the real window: the window keeps its connection while
// the engine works on the file, and shows afterwards what is in it; refused, it shows
// exactly what it showed before.
class TestMaintenanceWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> fx;
    FrmMain *frm = nullptr;
    NameList *lstWords = nullptr;
    QLabel *lblRecordNum = nullptr;

    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < lstWords->count(); ++row)
            names << lstWords->text(row);
        return names;
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<MainWindowFixture>(manyWords());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm = fx->frm();
        lstWords = frm->findChild<NameList *>(QStringLiteral("lstWords"));
        lblRecordNum = frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"));
        QVERIFY(lstWords && lblRecordNum);
        QCOMPARE(lstWords->count(), 400);
    }
    void cleanup()
    {
        FrmMsg::unload();
        fx.reset();
    }

    void compactionShowsTheCompactedFile()
    {
        {
            Database db;
            QVERIFY(db.open(AppPaths::databaseFile(), testDatabaseKey()));
            // Deleting every even rowid leaves 200 words and free pages, so the compacted file is
            // smaller and the list, read again after OK, shows 200.
            QVERIFY(db.exec(QStringLiteral("DELETE FROM A WHERE rowid % 2 = 0")));
        }
        const qint64 before = QFileInfo(AppPaths::databaseFile()).size();
        lstWords->setCurrentRow(5);
        frm->exchange()->CompactData();
        QCOMPARE(shownMessage(), QStringLiteral("压缩成功！"));
        QVERIFY(QFileInfo(AppPaths::databaseFile()).size() < before);
        answerMessageOk();
        QCOMPARE(lstWords->count(), 200);
        QCOMPARE(lblRecordNum->text(), QStringLiteral("200"));
    }

    void refusedStepsLeaveTheWindowAsItWas_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("compaction") << "compact";
        QTest::newRow("restore") << "restore";
    }
    void refusedStepsLeaveTheWindowAsItWas()
    {
        QFETCH(QString, step);
        QString error;
        const QString backup = BackupStore::backUp(AppPaths::databaseFile(), testDatabaseKey(), &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));
        lstWords->setCurrentRow(7);
        const QStringList names = shownNames();
        const QString record = lblRecordNum->text();
        {
            // Holds the library mid-write while the step runs; the row is skipped if the holding
            // process cannot start.
            ForeignWriter writer(AppPaths::databaseFile(), QStringLiteral("DELETE FROM A;"));
            if (!writer.isHolding())
                QSKIP("the sqlcipher command-line tool is not installed");
            if (step == QLatin1String("compact"))
                frm->exchange()->CompactData();
            else
                frm->exchange()->restoreBackup(backup);
            QVERIFY2(shownMessage().contains(QStringLiteral("数据库被其他程序占用")), qPrintable(shownMessage()));
            answerMessageOk();
            // The list, its current row and the counter are exactly as before, and the window is
            // enabled again.
            QCOMPARE(shownNames(), names);
            QCOMPARE(lstWords->currentRow(), 7);
            QCOMPARE(lblRecordNum->text(), record);
            QVERIFY(frm->isEnabled());
            QVERIFY2(writer.finish(false), qPrintable(writer.errors()));
        }
        // And the next step, with the library free, works as usual.
        frm->exchange()->CompactData();
        QCOMPARE(shownMessage(), QStringLiteral("压缩成功！"));
        answerMessageOk();
        // A compaction that succeeds afterwards still shows the same names.
        QCOMPARE(shownNames(), names);
    }
};

QTEST_MAIN(TestMaintenanceWindow)
#include "tst_maintenancewindow.moc"
