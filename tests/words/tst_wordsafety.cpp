// Writes that must reach exactly the entry the teacher sees, and failures that must leave
// the section consistent: against the real window and the real encrypted library.
#include "child.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/recordset.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// A holds three words and B one, so the overall total is 4 and A's count drops to 2 when azure
// leaves the class.
QList<WordRow> sampleWords()
{
    return {
        {QStringLiteral("A"), QStringLiteral("abandon"), QStringLiteral("v. 放弃")},
        {QStringLiteral("A"), QStringLiteral("afford"), QStringLiteral("v. 买得起")},
        {QStringLiteral("A"), QStringLiteral("azure"), QStringLiteral("adj. 天蓝色的")},
        {QStringLiteral("B"), QStringLiteral("book"), QStringLiteral("n. 书")},
    };
}

// The stored explanation of a word, straight from the file.
QString storedExplanation(const QString &table, const QString &name)
{
    // Opens its own connection with the test key, apart from the window's, so the answer reflects
    // what the file really holds. A failed open and an absent name each return a marker string
    // that no sample explanation equals.
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return QStringLiteral("<no file>");
    Recordset rs;
    rs.Open(db, table, {QStringLiteral("WordName"), QStringLiteral("Lexdata")});
    // Scans the whole table and returns the first exact, case-sensitive name match.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (rs.Fields(0).toString() == name)
            return rs.Fields(1).toString();
    }
    return QStringLiteral("<missing>");
}

// Another program holding the library with an exclusive lock.
class ForeignLock final
{
public:
    ForeignLock()
    {
        // Opens a second connection and takes an exclusive transaction, so the window's own writes
        // fail until release. m_held is false if either step fails, and every test asserts held()
        // before relying on the lock.
        m_held = m_db.open(AppPaths::databaseFile(), testDatabaseKey()) && m_db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~ForeignLock() { release(); }
    bool held() const { return m_held; }
    // The destructor calls this again after an explicit release. m_held is false by then, so no
    // second ROLLBACK is issued.
    void release()
    {
        if (m_held)
            m_db.exec(QStringLiteral("ROLLBACK"));
        m_held = false;
        m_db.close();
    }

private:
    Database m_db;
    bool m_held = false;
};

} // namespace

class TestWordSafety : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> fx;
    FrmMain *frm = nullptr;
    WordsSection *words = nullptr;

    void select(const QString &name)
    {
        // The current row is set and then the row is clicked at its centre, so the section's click
        // handling runs as it would for a user. A name missing from the list fails the QVERIFY.
        const int found = int(child<NameList>(words, QStringLiteral("lstWords"))->listing().indexOf(name));
        QVERIFY(found >= 0);
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(found);
        QTest::mouseClick(child<NameList>(words, QStringLiteral("lstWords"))->viewport(), Qt::LeftButton, {},
                          child<NameList>(words, QStringLiteral("lstWords"))->visualRowRect(found).center());
    }
    // Adds and saves in one step, leaving the result message open for the caller to check and
    // answer.
    void add(const QString &cls, const QString &name, const QString &explanation)
    {
        frm->ToolbarCommand(0);
        child<QComboBox>(words, QStringLiteral("cmbClass"))->setCurrentText(cls);
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(name);
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(explanation);
        frm->ToolbarCommand(7);
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<MainWindowFixture>(sampleWords());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm = fx->frm();
        words = frm->section<WordsSection>();
    }
    void cleanup() { fx.reset(); }

    // After a save into another class nothing is selected; Delete must not reach the
    // entry that was selected before.
    void deleteAfterSavingElsewhereIsRefused_data()
    {
        QTest::addColumn<bool>("byModify");
        QTest::newRow("added into Z") << false;
        QTest::newRow("moved into 其它") << true;
    }
    void deleteAfterSavingElsewhereIsRefused()
    {
        QFETCH(bool, byModify);
        // abandon is selected first, so a Delete that wrongly kept the old row would hit it. The
        // last check confirms abandon is still stored.
        select(QStringLiteral("abandon"));
        if (byModify) {
            select(QStringLiteral("azure"));
            frm->ToolbarCommand(1);
            child<QComboBox>(words, QStringLiteral("cmbClass"))->setCurrentText(QStringLiteral("其它"));
            frm->ToolbarCommand(7);
        } else {
            add(QStringLiteral("Z"), QStringLiteral("zebra"), QStringLiteral("n. 斑马"));
        }
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        answerMessageOk();
        // Saving into a class other than the one listed leaves no row selected.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentRow(), -1);

        frm->ToolbarCommand(2);
        QCOMPARE(shownMessage(), QStringLiteral("当前没有可删除的词条！"));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        // The confirm action itself refuses too (code 2 reached another way).
        words->DelData();
        QCOMPARE(shownMessage(), QStringLiteral("当前没有可删除的词条！"));
        answerMessageOk();
        QCOMPARE(storedExplanation(QStringLiteral("A"), QStringLiteral("abandon")), QStringLiteral("v. 放弃"));
        // Moving azure out of A leaves A with 2 entries; adding zebra to Z leaves A with its 3.
        QCOMPARE(storedWordNames(QStringLiteral("A")).size(), byModify ? 2 : 3);
    }

    void deleteRemovesTheShownEntry()
    {
        // afford sits in the middle, so removing it checks that the neighbours survive in order.
        // The total drops from 4 to 3.
        select(QStringLiteral("afford"));
        frm->ToolbarCommand(2);
        QCOMPARE(shownMessage(), QStringLiteral("是否真的删除？"));
        answerMessageOk();
        QCOMPARE(storedWordNames(QStringLiteral("A")),
                 (QStringList{QStringLiteral("abandon"), QStringLiteral("azure")}));
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 2);
        QCOMPARE(frm->liveTotal(), 3);
    }

    // A failed save leaves the section consistent: later clicks show what is stored, and a
    // change saves the entry's own text.
    void failedSaveCorruptsNothing()
    {
        ForeignLock lock;
        QVERIFY(lock.held());
        // Under the foreign lock the save must fail with a message that begins with the "nothing
        // changed" prefix and names the lock as the cause.
        add(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("n. axe-head"));
        QVERIFY(shownMessage().startsWith(QStringLiteral("保存失败，数据库未作改动：")));
        QVERIFY2(shownMessage().contains(QStringLiteral("数据库被其他程序占用")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        lock.release();

        frm->ToolbarCommand(6);
        select(QStringLiteral("afford"));
        // After the failure, clicking afford shows afford's stored text and not the typed axe
        // text.
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("v. 买得起"));
        frm->ToolbarCommand(1);
        // Modifying and saving without typing anything must write afford's own explanation back
        // unchanged, and axe must never reach the file.
        frm->ToolbarCommand(7);
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        answerMessageOk();
        QCOMPARE(storedExplanation(QStringLiteral("A"), QStringLiteral("afford")), QStringLiteral("v. 买得起"));
        QVERIFY(!storedWordNames(QStringLiteral("A")).contains(QStringLiteral("axe")));
    }

    void failedDeleteIsReported()
    {
        select(QStringLiteral("afford"));
        ForeignLock lock;
        QVERIFY(lock.held());
        frm->ToolbarCommand(2);
        // The first OK confirms the delete question; the second closes the failure report.
        answerMessageOk();
        QVERIFY2(shownMessage().startsWith(QStringLiteral("删除失败，数据库未作改动：")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        lock.release();
        // A failed delete keeps the list at 3 with afford still selected, and the stored count and
        // the total of 4 stay the same.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 3);
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentText(), QStringLiteral("afford"));
        QCOMPARE(storedWordNames(QStringLiteral("A")).size(), 3);
        QCOMPARE(frm->liveTotal(), 4);
    }

    // The duplicate check and the stored name agree: "azure " is "azure".
    void trailingSpacesMakeNoDuplicate()
    {
        // "azure " is trimmed and clashes with azure. "  axe  " starts with a space and fails the
        // class check. "axe  " passes that check on its leading "a" and is stored trimmed, as
        // "axe".
        add(QStringLiteral("A"), QStringLiteral("azure "), QStringLiteral("adj. 蔚蓝的"));
        QCOMPARE(shownMessage(), QStringLiteral("列表中已有此条记录，请更名！"));
        answerMessageOk();
        frm->ToolbarCommand(6);
        add(QStringLiteral("A"), QStringLiteral("  axe  "), QStringLiteral("n. 斧"));
        QCOMPARE(shownMessage(), QStringLiteral("词条名与类别不一致！"));
        answerMessageOk();
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(QStringLiteral("axe  "));
        frm->ToolbarCommand(7);
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        answerMessageOk();
        QVERIFY(storedWordNames(QStringLiteral("A")).contains(QStringLiteral("axe")));
    }

    // Modify and save without touching the text keeps it byte for byte; a changed text keeps
    // the stored line ends and no-break spaces.
    void untouchedTextIsKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typedAtEnd");
        QTest::addColumn<QString>("expected");
        // The text mixes CR LF with a no-break space (U+00A0); the LF row has only the plain line
        // end. An empty typedAtEnd means the text is left untouched.
        const QString crlf = QStringLiteral("v. 买得起\r\n负担得起\u00A0(cost)");
        QTest::newRow("untouched CR LF and no-break space") << crlf << QString() << crlf;
        QTest::newRow("changed keeps CR LF") << crlf << QStringLiteral("!") << crlf + QStringLiteral("!");
        const QString lf = QStringLiteral("v. 买得起\n负担得起");
        QTest::newRow("changed keeps LF") << lf << QStringLiteral("!") << lf + QStringLiteral("!");
    }
    void untouchedTextIsKept()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typedAtEnd);
        QFETCH(QString, expected);
        // The fixture from init is dropped before one with afford's explanation replaced is built.
        fx.reset();
        QList<WordRow> list = sampleWords();
        list[1].explanation = stored;
        fx = std::make_unique<MainWindowFixture>(list);
        frm = fx->frm();
        words = frm->section<WordsSection>();
        select(QStringLiteral("afford"));
        frm->ToolbarCommand(1);
        if (!typedAtEnd.isEmpty()) {
            QTextCursor cursor = child<RichTextBox>(words, QStringLiteral("rtfExplain"))->textCursor();
            // The caret is moved to the end so that keyClicks appends, giving the stored text plus
            // "!".
            cursor.movePosition(QTextCursor::End);
            child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setTextCursor(cursor);
            QTest::keyClicks(child<RichTextBox>(words, QStringLiteral("rtfExplain")), typedAtEnd);
        }
        frm->ToolbarCommand(7);
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        answerMessageOk();
        QCOMPARE(storedExplanation(QStringLiteral("A"), QStringLiteral("afford")), expected);
    }

    void longNamesAreShownWholeAndRefusedClearly()
    {
        // 40001 characters is more than QLineEdit's default maxLength of 32767, so the size check
        // shows that the name line accepts it untruncated.
        const QString longName = QStringLiteral("a") + QString(40000, u'x');
        frm->ToolbarCommand(0);
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(longName);
        QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text().size(), longName.size());
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("x"));
        frm->ToolbarCommand(7);
        // The save is refused with a message starting with the name-too-long text. The editor
        // stays in Adding mode and A keeps its 3 words.
        QVERIFY2(shownMessage().startsWith(QStringLiteral("词条名过长")), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(frm->mode() == EditMode::Adding);
        QCOMPARE(storedWordNames(QStringLiteral("A")).size(), 3);
    }

    void ctrlSWhileBrowsingIsRefused()
    {
        // Ctrl+S while browsing shows the edit-mode message instead of saving.
        QTest::keyClick(child<RichTextBox>(words, QStringLiteral("rtfExplain")), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shownMessage(), QStringLiteral("编辑模式下才能修改！"));
        answerMessageOk();
    }
};

// QTEST_MAIN creates the QApplication for the widgets. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWordSafety)
#include "tst_wordsafety.moc"
