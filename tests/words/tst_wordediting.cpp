/*
 * Drives the main window's word section through toolbar commands, shortcuts, mouse clicks and the
 * character palette, then checks both the widgets and what the library file holds. init builds a
 * fresh MainWindowFixture from five sample words before every test and cleanup drops it, so no
 * edit carries over into the next test. New entries are opened with command 0, modified with 1,
 * deleted with 2 and saved with 7. startAdding fills the editor without saving. Every result
 * message disables the main window until answerMessageOk or answerMessageCancel closes it, so
 * tests check isEnabled around those answers.
 */
#include "child.h"
#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "words/characterpalette.h"
#include "words/wordssection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>

namespace {

// Five rows in three classes: A holds three, B one and 其它 one, so class C is empty. The totals
// used below follow from this list: 5 overall and 3 in A, which becomes 6 and 4 after one word is
// added to A. The capitalised "Able" lets the case rules of the duplicate check be tested against
// "apple".
QList<WordRow> sampleWords()
{
    return {
        {QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")},
        {QStringLiteral("A"), QStringLiteral("Able"), QStringLiteral("adj. 能够的")},
        {QStringLiteral("A"), QStringLiteral("actor"), QStringLiteral("n. 演员")},
        {QStringLiteral("B"), QStringLiteral("book"), QStringLiteral("n. 书")},
        {QStringLiteral("其它"), QStringLiteral("3D"), QStringLiteral("三维")},
    };
}

} // namespace

class TestWordEditing : public QObject
{
    Q_OBJECT

private:
    // Owns the window and its library for one test only; cleanup resets it.
    std::unique_ptr<MainWindowFixture> fx;
    // frm and words point into the fixture and dangle once fx is reset, so only init may set them.
    FrmMain *frm = nullptr;
    WordsSection *words = nullptr;

    // Stops short of saving, so each caller chooses how the edit ends: save, Escape or leaving the
    // section.
    void startAdding(const QString &cls, const QString &name, const QString &explanation)
    {
        frm->ToolbarCommand(0);
        child<QComboBox>(words, QStringLiteral("cmbClass"))->setCurrentText(cls);
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(name);
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(explanation);
    }
    // Counts entries across all classes, not only the list on screen.
    int total() const { return frm->liveTotal(); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<MainWindowFixture>(sampleWords());
        // If the library cannot be built, the fixture's error text is reported and the test stops
        // before frm is used.
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm = fx->frm();
        words = frm->section<WordsSection>();
    }
    void cleanup() { fx.reset(); }

    void addOpensTheEditor()
    {
        // Clicks the first toolbar label the way a user would, rather than calling ToolbarCommand,
        // so the label's click wiring is tested as well.
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(%1)").arg(0)), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Adding);
        // Adding swaps picToolBar for picToolBar2 and hides the word list and the class strip in
        // favour of the editor fields.
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar2"))->isVisible() &&
                !frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
        QVERIFY(!child<NameList>(words, QStringLiteral("lstWords"))->isVisible() &&
                !child<QWidget>(words, QStringLiteral("picWordClass"))->isVisible());
        QVERIFY(child<QComboBox>(words, QStringLiteral("cmbClass"))->isVisible() &&
                child<QLineEdit>(words, QStringLiteral("txtWordName"))->isVisible() &&
                child<QWidget>(words, QStringLiteral("picPicture"))->isVisible());
        // A new entry starts in class A with an empty name and an empty explanation.
        QCOMPARE(child<QComboBox>(words, QStringLiteral("cmbClass"))->currentText(), QStringLiteral("A"));
        QVERIFY(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text().isEmpty());
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text().isEmpty());
        QVERIFY(child<QLabel>(words, QStringLiteral("lblName"))->isVisible());
        // Pressing into the explanation while editing leaves the type-ahead overlay hidden.
        QTest::mousePress(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->viewport(), Qt::LeftButton, {},
                          QPoint(3, 3));
        QVERIFY(!child<QLineEdit>(words, QStringLiteral("txtMask"))->isVisible());
    }

    // Every second pixel of the editor is probed with childAt. A point may hit the editor, or one
    // of its children, only when it lies inside one of the four field rectangles. Elsewhere the
    // pointer must reach whatever lies beneath. The window has to be shown and exposed first, or
    // the geometry and childAt results mean nothing.
    void editorTakesThePointerOnlyOnItsFields()
    {
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm));
        frm->ToolbarCommand(0);
        QWidget *editor = child<QWidget>(words, QStringLiteral("wordEditor"));
        QVERIFY(editor->isVisible());
        QList<QRect> fields;
        for (const char *name : {"cmbClass", "txtWordName", "lblName", "picPicture"}) {
            QWidget *field = child<QWidget>(words, QString::fromLatin1(name));
            // Each field rectangle is mapped into frm's coordinates so it can be compared with the
            // points passed to frm->childAt.
            fields << QRect(field->mapTo(frm, QPoint(0, 0)), field->size());
        }
        const QRect area(editor->mapTo(frm, QPoint(0, 0)), editor->size());
        int gaps = 0;
        // QRect's right() and bottom() are inclusive, so <= also reaches the last column and row.
        // The step of 2 quarters the number of probes.
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2) {
                const QPoint p(x, y);
                QWidget *hit = frm->childAt(p);
                const bool onField =
                    std::any_of(fields.begin(), fields.end(), [p](const QRect &r) { return r.contains(p); });
                // A hit on a descendant of the editor counts as a hit on the editor itself.
                const bool onEditor = hit && (hit == editor || editor->isAncestorOf(hit));
                if (!onField)
                    ++gaps;
                QVERIFY2(onField == onEditor, qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
            }
        }
        // The class row leaves room beside the label: the pointer reaches what lies there.
        QVERIFY(gaps > 0);
    }

    // A row with an empty storedIn must be refused. Together the rows pin down which spelling of
    // the name each check sees. The duplicate check compares the trimmed name, so "apple "
    // clashes. The class check reads the name untrimmed, so " apricot" fails in A. A stored name
    // is trimmed, so " apricot" is kept as "apricot" in 其它.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedIn");
        QTest::newRow("empty name") << "A"
                                    << ""
                                    << "x"
                                    << "尚无词条名，请补充！"
                                    << "";
        QTest::newRow("blank name") << "A"
                                    << "   "
                                    << "x"
                                    << "尚无词条名，请补充！"
                                    << "";
        QTest::newRow("blank explanation") << "A"
                                           << "apricot"
                                           << " \n "
                                           << "尚无词语解释，请补充！"
                                           << "";
        QTest::newRow("wrong class") << "A"
                                     << "banana"
                                     << "x"
                                     << "词条名与类别不一致！"
                                     << "";
        QTest::newRow("leading space fails the class") << "A"
                                                       << " apricot"
                                                       << "x"
                                                       << "词条名与类别不一致！"
                                                       << "";
        // "AB" fits the first letter of "apricot" but names no class table.
        QTest::newRow("class that is no table") << "AB"
                                                << "apricot"
                                                << "x"
                                                << "词条名与类别不一致！"
                                                << "";
        QTest::newRow("duplicate same case") << "A"
                                             << "apple"
                                             << "x"
                                             << "列表中已有此条记录，请更名！"
                                             << "";
        QTest::newRow("duplicate after trimming") << "A"
                                                  << "apple "
                                                  << "x"
                                                  << "列表中已有此条记录，请更名！"
                                                  << "";
        // The duplicate check is case-sensitive, so "Apple" may sit beside "apple".
        QTest::newRow("same name other case") << "A"
                                              << "Apple"
                                              << "x"
                                              << "数据保存完成"
                                              << "A";
        QTest::newRow("matching class") << "A"
                                        << "apricot"
                                        << "x"
                                        << "数据保存完成"
                                        << "A";
        // A class typed in lower case still lands in table A.
        QTest::newRow("lower-case class") << "a"
                                          << "apricot"
                                          << "x"
                                          << "数据保存完成"
                                          << "A";
        // 其它 skips the first-letter check, even for a name that starts with a space.
        QTest::newRow("其它 takes anything") << "其它"
                                             << " apricot"
                                             << "x"
                                             << "数据保存完成"
                                             << "其它";
        QTest::newRow("其它 takes another letter") << "其它"
                                                   << "banana"
                                                   << "x"
                                                   << "数据保存完成"
                                                   << "其它";
    }
    void saveChecks()
    {
        QFETCH(QString, cls);
        QFETCH(QString, name);
        QFETCH(QString, explanation);
        QFETCH(QString, message);
        QFETCH(QString, storedIn);
        const int before = total();
        startAdding(cls, name, explanation);
        frm->ToolbarCommand(7);
        // On a refusal and on success alike, the message is already shown and the window disabled
        // before anything is answered.
        QCOMPARE(shownMessage(), message);
        QVERIFY(!frm->isEnabled());
        if (storedIn.isEmpty()) {
            // A refusal writes nothing and keeps the editor in Adding mode, before and after OK.
            QCOMPARE(total(), before);
            QVERIFY(frm->mode() == EditMode::Adding);
            answerMessageOk();
            QVERIFY(frm->isEnabled());
            // The editor stays open with what was typed.
            QVERIFY(frm->mode() == EditMode::Adding);
            QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text(), name);
            QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), explanation);
            // A still holds exactly its three sample words.
            QCOMPARE(storedWordNames(QStringLiteral("A")).size(), 3);
        } else {
            // On success the message carries pending code "7", the save command. The mode is
            // already back to Browsing before OK is pressed.
            QCOMPARE(FrmMsg::existing()->pendingCode(), QStringLiteral("7"));
            QVERIFY(frm->mode() == EditMode::Browsing);
            QCOMPARE(total(), before + 1);
            // The name is stored as it was checked, without surrounding spaces.
            QVERIFY(storedWordNames(storedIn).contains(name.trimmed()));
            answerMessageOk();
            QVERIFY(frm->isEnabled());
        }
    }

    void addWritesBookkeepingAndSelectsTheNewEntry()
    {
        startAdding(QStringLiteral("A"), QStringLiteral("apricot"), QStringLiteral("n. 杏"));
        // The stamp is taken at second resolution before the save. Its fixed-width,
        // most-significant-first layout lets the later string comparison order the two times
        // correctly.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        frm->ToolbarCommand(7);
        // 6 = the five sample words plus apricot. The in-memory total, the total label and the
        // stored count must all agree.
        QCOMPARE(frm->liveTotal(), 6);
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblTotalNumber"))->text(), QStringLiteral("记录总数：6"));
        QCOMPARE(storedRecordCount(), 6);
        QVERIFY(storedUpdateTime() >= before);
        answerMessageOk();
        // After OK the list shows class A: its three words plus apricot. The new entry is selected
        // and its explanation shown.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 4);
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentText(), QStringLiteral("apricot"));
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 杏"));
        // lblRecordNum shows 4 here, the same as the list's count.
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("4"));
    }

    void changeKeepsThePositionAndTheTotal()
    {
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(1);
        // Ctrl+E on the list enters Editing, and later Ctrl+S on the name line saves: the keyboard
        // path instead of the toolbar.
        QTest::keyClick(child<NameList>(words, QStringLiteral("lstWords")), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(frm->mode() == EditMode::Editing);
        QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text(), QStringLiteral("Able"));
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setText(QStringLiteral("able"));
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("adj. 有能力的"));
        QTest::keyClick(child<QLineEdit>(words, QStringLiteral("txtWordName")), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        QCOMPARE(frm->liveTotal(), 5);
        QCOMPARE(storedRecordCount(), 5);
        // Renaming "Able" to "able" does not clash with "apple". The entry is replaced in place,
        // so A keeps its order and the total stays 5.
        QCOMPARE(storedWordNames(QStringLiteral("A")),
                 (QStringList{QStringLiteral("apple"), QStringLiteral("able"), QStringLiteral("actor")}));
        answerMessageOk();
        // The edited row stays selected and shows the saved text.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentRow(), 1);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("adj. 有能力的"));
    }

    // Changing apple's class moves it: it leaves A and is appended after 3D in 其它. The overall
    // total stays 5, while the list, still on A, drops to 2.
    void changedClassMovesTheEntry()
    {
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(0);
        frm->ToolbarCommand(1);
        child<QComboBox>(words, QStringLiteral("cmbClass"))->setCurrentText(QStringLiteral("其它"));
        frm->ToolbarCommand(7);
        QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
        QCOMPARE(storedWordNames(QStringLiteral("A")), (QStringList{QStringLiteral("Able"), QStringLiteral("actor")}));
        QCOMPARE(storedWordNames(QStringLiteral("其它")), (QStringList{QStringLiteral("3D"), QStringLiteral("apple")}));
        QCOMPARE(frm->liveTotal(), 5);
        answerMessageOk();
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 2);
    }

    void returnDiscardsTheEdit()
    {
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(2);
        frm->ToolbarCommand(1);
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("scribble"));
        // Escape inside the explanation ends the edit without writing anything. The list comes
        // back on the same row, and the stored text replaces the typed "scribble".
        QTest::keyClick(child<RichTextBox>(words, QStringLiteral("rtfExplain")), Qt::Key_Escape);
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(child<NameList>(words, QStringLiteral("lstWords"))->isVisible());
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentRow(), 2);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 演员"));
        QCOMPARE(storedWordNames(QStringLiteral("A")).size(), 3);
    }

    // Leaving 词语解释 with an edit that holds typed text asks first; once that is agreed, nothing
    // is written and coming back shows what is stored, read-only, whether the list is kept
    // or read again.
    void reentryDiscardsAnOpenEdit_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("writtenMeanwhile");
        QTest::newRow("change, list kept") << false << false;
        QTest::newRow("change, list read again") << false << true;
        QTest::newRow("new entry, list kept") << true << false;
    }
    void reentryDiscardsAnOpenEdit()
    {
        QFETCH(bool, adding);
        QFETCH(bool, writtenMeanwhile);
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(2);
        if (adding)
            startAdding(QStringLiteral("A"), QStringLiteral("axe"), QStringLiteral("scribble"));
        else
            frm->ToolbarCommand(1);
        // The modify branch needs typed text too; startAdding already typed it for the adding
        // branch.
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setText(QStringLiteral("scribble"));
        frm->sectionClick(SectionId::Phrases);
        // Leaving the section with typed text asks first. OK lets the switch to Phrases go ahead.
        QCOMPARE(shownMessage(), QStringLiteral("当前内容尚未保存，是否放弃修改？"));
        answerMessageOk();
        QCOMPARE(frm->currentSection(), SectionId::Phrases);
        if (writtenMeanwhile)
            QVERIFY(frm->db().exec(QStringLiteral("UPDATE EnPhrases SET En_Class = En_Class")));
        frm->sectionClick(SectionId::Words);
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->isReadOnly());
        QVERIFY(!child<QLineEdit>(words, QStringLiteral("txtWordName"))->isVisible());
        // On return the section starts over at row 0 in Browsing mode with a read-only
        // explanation. Row 2 then shows its stored text, so the discarded edit left nothing
        // behind.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentRow(), 0);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 苹果"));
        QCOMPARE(storedWordNames(QStringLiteral("A")),
                 (QStringList{QStringLiteral("apple"), QStringLiteral("Able"), QStringLiteral("actor")}));
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(2);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 演员"));
    }

    void modifyWithoutAnEntryIsRefused()
    {
        // The first OK closes the message that opening the empty class C shows.
        QTest::mouseClick(child<QLabel>(words, QStringLiteral("imgClass1(3)")), Qt::LeftButton); // C is empty
        answerMessageOk();
        frm->ToolbarCommand(1);
        // With no entry to modify, command 1 keeps Browsing mode and the main toolbar, and only
        // reports a message.
        QVERIFY(frm->mode() == EditMode::Browsing);
        QVERIFY(frm->findChild<QWidget *>(QStringLiteral("picToolBar"))->isVisible());
        QCOMPARE(shownMessage(), QStringLiteral("当前没有可修改的词条！"));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
    }

    void deleteAsksThenRemovesTheShownEntry()
    {
        child<NameList>(words, QStringLiteral("lstWords"))->setCurrentRow(1);
        const QString timeBefore = storedUpdateTime();
        frm->ToolbarCommand(2);
        QCOMPARE(shownMessage(), QStringLiteral("是否真的删除？"));
        // The confirm message carries code "2", so OK goes on to delete the shown entry.
        QCOMPARE(FrmMsg::existing()->pendingCode(), QStringLiteral("2"));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        QCOMPARE(storedWordNames(QStringLiteral("A")), (QStringList{QStringLiteral("apple"), QStringLiteral("actor")}));
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->count(), 2);
        // With Able gone, the selection falls to row 0 (apple) and the total drops from 5 to 4.
        // lblRecordNum shows 2, as many as the list holds.
        QCOMPARE(child<NameList>(words, QStringLiteral("lstWords"))->currentRow(), 0);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("n. 苹果"));
        QCOMPARE(frm->liveTotal(), 4);
        QCOMPARE(frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(), QStringLiteral("2"));
        // Unlike a save, deleting leaves the stored update time untouched.
        QCOMPARE(storedUpdateTime(), timeBefore);
    }

    void deleteCancelledKeepsTheEntry()
    {
        frm->ToolbarCommand(2);
        // Cancel deletes nothing, and the window is enabled again.
        answerMessageCancel();
        QVERIFY(frm->isEnabled());
        QCOMPARE(storedWordNames(QStringLiteral("A")).size(), 3);
    }

    void deleteOnAnEmptyTableDoesNothing()
    {
        QTest::mouseClick(child<QLabel>(words, QStringLiteral("imgClass1(3)")), Qt::LeftButton);
        answerMessageOk();
        frm->ToolbarCommand(2);
        // On an empty class, delete shows no message at all and leaves the window enabled.
        QVERIFY(shownMessage().isEmpty());
        QVERIFY(frm->isEnabled());
    }

    // Ctrl+1 to Ctrl+9 give circled numbers and Ctrl+0 gives ten. The keypad period needs
    // KeypadModifier to give the six-dot ellipsis.
    void explanationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "①";
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << int(Qt::ControlModifier) << "②";
        QTest::newRow("Ctrl+9") << int(Qt::Key_9) << int(Qt::ControlModifier) << "⑨";
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << int(Qt::ControlModifier) << "⑩";
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << "→";
        QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << "—";
        QTest::newRow("Ctrl+keypad point")
            << int(Qt::Key_Period) << int(Qt::ControlModifier | Qt::KeypadModifier) << "……";
    }
    void explanationKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, inserted);
        startAdding(QStringLiteral("A"), QStringLiteral("apricot"), QStringLiteral("ab"));
        // Placing the caret between "a" and "b" shows that the symbol goes in at the caret and not
        // at the end: "ab" becomes "a①b". The symbol is also left on the clipboard.
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setSelStart(1);
        QTest::keyClick(child<RichTextBox>(words, QStringLiteral("rtfExplain")), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(),
                 QStringLiteral("a") + inserted + QStringLiteral("b"));
        QCOMPARE(QApplication::clipboard()->text(), inserted);
    }

    void typingWhileBrowsingIsRefused()
    {
        const QString before = child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text();
        // In Browsing mode a plain key changes nothing and shows the edit-mode message. After OK,
        // even a symbol shortcut such as Ctrl+2 inserts nothing.
        QTest::keyClick(child<RichTextBox>(words, QStringLiteral("rtfExplain")), Qt::Key_X);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), before);
        QCOMPARE(shownMessage(), QStringLiteral("编辑模式下才能修改！"));
        answerMessageOk();
        QVERIFY(frm->isEnabled());
        QTest::keyClick(child<RichTextBox>(words, QStringLiteral("rtfExplain")), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), before);
    }

    // The palette writes into whichever box, name line or explanation, was last pressed with the
    // mouse, at that box's own caret.
    void paletteInsertsIntoTheLastPressedBox()
    {
        startAdding(QStringLiteral("A"), QStringLiteral("ab"), QStringLiteral("xy"));
        auto *palette = frm->findChild<CharacterPalette *>(QStringLiteral("picPicture"));
        QVERIFY(palette);
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setCursorPosition(1);
        QTest::mousePress(child<QLineEdit>(words, QStringLiteral("txtWordName")), Qt::LeftButton, {}, QPoint(1, 5));
        QTest::mouseRelease(child<QLineEdit>(words, QStringLiteral("txtWordName")), Qt::LeftButton, {}, QPoint(1, 5));
        // The caret is set after the press because the press itself moves it. With the caret at 2,
        // ★ is appended: "ab★".
        child<QLineEdit>(words, QStringLiteral("txtWordName"))->setCursorPosition(2);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblCharacters3(5)")), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text(), QStringLiteral("ab★"));
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("xy"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("★"));

        QTest::mousePress(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->viewport(), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTest::mouseRelease(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->viewport(), Qt::LeftButton, {},
                            QPoint(2, 2));
        // Pressing the explanation makes it the target. With the caret at 2, ① goes after "xy",
        // and the name line keeps "ab★".
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setSelStart(2);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("lblCharacters(0)")), Qt::LeftButton);
        QCOMPARE(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text(), QStringLiteral("xy①"));
        QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtWordName"))->text(), QStringLiteral("ab★"));
    }

    void paletteHasItsFourArrays()
    {
        auto *palette = frm->findChild<CharacterPalette *>(QStringLiteral("picPicture"));
        // 20 + 10 + 10 + 4 labels. The loop below checks that each label's text advance fits its
        // contents rectangle.
        QCOMPARE(palette->lblCharacters.size(), 20);
        QCOMPARE(palette->lblCharacters3.size(), 10);
        QCOMPARE(palette->lblCharacters4.size(), 10);
        QCOMPARE(palette->lblCharacters5.size(), 4);
        QCOMPARE(palette->lblCharacters.at(19)->text(), QStringLiteral("⑽"));
        QCOMPARE(palette->lblCharacters4.at(9)->text(), QStringLiteral("—"));
        QCOMPARE(palette->lblCharacters5.at(0)->text(), QStringLiteral("……"));
        // Every symbol is drawn whole in its cell, the six-dot ellipsis included.
        for (const auto *array :
             {&palette->lblCharacters, &palette->lblCharacters3, &palette->lblCharacters4, &palette->lblCharacters5}) {
            for (const QLabel *label : *array)
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->text()));
        }
    }

    // The window design's colours: the section bar on the common background, the type-ahead
    // box on its own light blue-grey.
    void designColours()
    {
        QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picClass"))->palette().color(QPalette::Window),
                 QColor(254, 255, 249));
        QCOMPARE(child<QLineEdit>(words, QStringLiteral("txtSearch"))->palette().color(QPalette::Base),
                 QColor(251, 251, 253));
        for (const char *pane : {"picVocabulary", "picDifference"}) {
            QWidget *w = frm->findChild<QWidget *>(QString::fromLatin1(pane));
            // Without autoFillBackground, the Window colour set in the palette would not be
            // painted.
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->palette().color(QPalette::Window), QColor(254, 255, 249));
        }
    }

    void copyWithoutSelectionEmptiesTheClipboard()
    {
        // "old" is set first, so an empty clipboard afterwards proves that copyText cleared it
        // rather than leaving it alone.
        QApplication::clipboard()->setText(QStringLiteral("old"));
        // The press makes the explanation the last pressed box, so copyText acts on it. The
        // selection length is then forced to zero.
        QTest::mousePress(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->viewport(), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTest::mouseRelease(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->viewport(), Qt::LeftButton, {},
                            QPoint(2, 2));
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setSelLength(0);
        frm->copyText();
        QVERIFY(QApplication::clipboard()->text().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWordEditing)
#include "tst_wordediting.moc"
