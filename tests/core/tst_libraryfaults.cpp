// A damaged or read-only library: what cannot be read is reported as damage, never shown
// as "no records", and the file is left exactly as it was.
#include "child.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A library whose table G fills the second half of the file, so damage there hits G only.
QList<WordRow> libraryWithLargeG()
{
    QList<WordRow> words{{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")},
                         {QStringLiteral("B"), QStringLiteral("book"), QStringLiteral("n. 书")}};
    for (int i = 0; i < 3000; ++i)
        words.append({QStringLiteral("G"), QStringLiteral("gate%1").arg(i), QStringLiteral("n. 门 %1").arg(i)});
    return words;
}

// Overwrites 1 KB inside the file, as a failing disk or an interrupted copy would.
bool damage(const QString &path, double where)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 offset = qint64(double(f.size()) * where) / 1024 * 1024;
    f.seek(offset);
    return f.write(QByteArray(1024, '\x5a')) == 1024;
}

QString labelText(FrmMain *frm, const char *name)
{
    return frm->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

class TestLibraryFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedTableIsReportedNotEmpty()
    {
        TempAppFolder folder;
        QVERIFY(writeWordLibrary(libraryWithLargeG()));
        // The table and its name index both lie in the second half: hit both.
        for (const double where : {0.55, 0.7, 0.85})
            QVERIFY(damage(AppPaths::databaseFile(), where));
        const QByteArray before = fileHash(AppPaths::databaseFile());

        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        // Start-up names what it could not count instead of counting it as nothing.
        QVERIFY2(shownMessage().startsWith(QStringLiteral("数据库文件已损坏")), qPrintable(shownMessage()));
        QVERIFY(shownMessage().contains(QStringLiteral("G")));
        answerMessageOk();
        QVERIFY(frm.isEnabled());
        QCOMPARE(labelText(&frm, "lblTotalNumber"), QStringLiteral("记录总数：2"));

        WordsSection *words = frm.section<WordsSection>();
        words->imgClass1_Click(7); // G
        QVERIFY2(shownMessage().contains(QStringLiteral("数据库文件已损坏")), qPrintable(shownMessage()));
        QVERIFY(shownMessage() != QStringLiteral("无记录！"));
        answerMessageOk();
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 0);

        // A save into the damaged table says why, and nothing is written.
        frm.ToolbarCommand(0);
        child<QComboBox>(words, QStringLiteral("cmbClass"))->setCurrentText(QStringLiteral("G"));
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(QStringLiteral("gold"));
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("n. 金"));
        frm.ToolbarCommand(7);
        QVERIFY2(shownMessage().startsWith(QStringLiteral("保存失败，数据库未作改动：")), qPrintable(shownMessage()));
        QVERIFY(shownMessage().contains(QStringLiteral("已损坏")));
        answerMessageOk();
        frm.ToolbarCommand(6);

        // The undamaged tables still work.
        words->imgClass1_Click(1);
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 1);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 苹果"));
        FrmMsg::unload();
        QCOMPARE(fileHash(AppPaths::databaseFile()), before);
    }

    void readOnlyLibraryBrowsesAndRefusesWrites()
    {
        TempAppFolder folder;
        QVERIFY(writeWordLibrary({{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")}}));
        const QByteArray before = fileHash(AppPaths::databaseFile());
        FrmMain frm;
        frm.setReadOnly(true);
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        QCOMPARE(labelText(&frm, "lblState"), QStringLiteral("只读：修改无法保存"));
        WordsSection *words = frm.section<WordsSection>();
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 苹果"));
        frm.ToolbarCommand(0);
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(QStringLiteral("axe"));
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("n. 斧"));
        frm.ToolbarCommand(7);
        QVERIFY2(shownMessage().contains(QStringLiteral("文件只读")), qPrintable(shownMessage()));
        answerMessageOk();
        FrmMsg::unload();
        QCOMPARE(fileHash(AppPaths::databaseFile()), before);
    }

    void readOnlyWithoutLibraryExplains()
    {
        TempAppFolder folder;
        FrmMain frm;
        frm.setReadOnly(true);
        QString error;
        QVERIFY(!frm.loadWithoutSplash(&error));
        QVERIFY2(error.contains(QStringLiteral("不可写入")), qPrintable(error));
        QVERIFY(!QFile::exists(AppPaths::databaseFile()));
    }
};

QTEST_MAIN(TestLibraryFaults)
#include "tst_libraryfaults.moc"
