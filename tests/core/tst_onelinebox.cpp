// One-line boxes hold what they show: a line break that reaches them becomes a space.
#include "core/onelinebox.h"

#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

class TestOneLineBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << QStringLiteral("look after") << QStringLiteral("look after");
        QTest::newRow("LF") << QStringLiteral("Unit\n3") << QStringLiteral("Unit 3");
        QTest::newRow("CR LF is one break") << QStringLiteral("Unit\r\n3") << QStringLiteral("Unit 3");
        QTest::newRow("CR") << QStringLiteral("Unit\r3") << QStringLiteral("Unit 3");
        QTest::newRow("blank line between") << QStringLiteral("a\r\n\r\nb") << QStringLiteral("a  b");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("a b c");
        QTest::newRow("break at the end") << QStringLiteral("apple\r\n") << QStringLiteral("apple ");
    }
    void text()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(OneLineBox::text(text), line);
    }

    void lineEditKeepsTheCaretAfterThePaste()
    {
        QLineEdit box;
        OneLineBox::keep(&box);
        box.setText(QStringLiteral("ab"));
        box.setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("ax yb"));
        QCOMPARE(box.cursorPosition(), 4);
    }

    // Every one-line box of every editor, pasted into from the keyboard.
    void editorBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("word name") << "lblWords"
                                   << "txtWordName";
        QTest::newRow("word class") << "lblWords"
                                    << "cmbClass";
        QTest::newRow("phrase") << "lblPhrases"
                                << "rtfPhrase";
        for (const char *name : {"txtEdition", "txtUnit", "txtWord", "txtSound", "txtMeaning"})
            QTest::newRow(name) << "lblVocabulary" << name;
        QTest::newRow("comparison name") << "lblDifference"
                                         << "txtDName";
    }
    void editorBoxes()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        TempAppFolder folder;
        QVERIFY(writeTestLibrary(AppPaths::databaseFile(),
                                 {{QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 苹果")}}}));
        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        QTest::mouseClick(frm.findChild<ClickLabel *>(label), Qt::LeftButton);
        QTest::mouseClick(frm.findChild<ClickLabel *>(QStringLiteral("imgToolBar(0)")), Qt::LeftButton);

        QWidget *target = frm.findChild<QWidget *>(box);
        QVERIFY(target && target->isVisible());
        if (auto *combo = qobject_cast<QComboBox *>(target))
            target = combo->lineEdit();
        auto *line = qobject_cast<QLineEdit *>(target);
        auto *rich = qobject_cast<RichTextBox *>(target);
        if (line)
            line->clear();
        else
            rich->setText(QString());
        QApplication::clipboard()->setText(QStringLiteral("look\r\nafter\nit"));
        QTest::keySequence(target, QKeySequence::Paste);
        QCOMPARE(line ? line->text() : rich->Text(), QStringLiteral("look after it"));
        FrmMsg::unload();
    }
};

QTEST_MAIN(TestOneLineBox)
#include "tst_onelinebox.moc"
