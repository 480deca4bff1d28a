// The export command composing the output buffer from the sections: word items with the
// numbering dialog and the table of contents, phrase grid lines by scope.

#include "child.h"
#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "output/frmoutput.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"
#include "words/wordssection.h"

#include "mainwindowfixture.h"
#include "phrasefixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

namespace {

// Line break used in the output buffer, and used here to join the expected phrase lines.
const QString kCrLf = QStringLiteral("\r\n");

// Two words under the same letter, each with a heading line and a meaning separated by CRLF. These
// are the items the export writes.
QList<WordRow> sampleWords()
{
    return {{QStringLiteral("A"), QStringLiteral("abandon"), QStringLiteral("abandon v.\r\n放弃")},
            {QStringLiteral("A"), QStringLiteral("afford"), QStringLiteral("afford v.\r\n负担得起")}};
}

QWidget *tool(FrmMain *frm, int index)
{
    return frm->findChild<QWidget *>(QStringLiteral("imgToolBar(%1)").arg(index));
}

// Chooses the scope first, selection or the whole current item, and then clicks the toolbar button
// at index 8. The scope radio has to be set before the click because the export reads it at that
// moment.
void clickExport(FrmMain *frm, bool selection)
{
    QTest::mouseClick(
        frm->findChild<QRadioButton *>(selection ? QStringLiteral("optSelect") : QStringLiteral("optNow")),
        Qt::LeftButton);
    QTest::mouseClick(tool(frm, 8), Qt::LeftButton);
}

// Returns an empty string when no output window exists yet, so tests can compare the buffer before
// any export has created the window.
QString buffer()
{
    FrmOutput *out = FrmOutput::existing();
    return out ? out->bufferText() : QString();
}

} // namespace

class TestExportComposition : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;
    FrmMain *frm = nullptr;
    WordsSection *words = nullptr;

    QWidget *dialog() const { return frm->findChild<QWidget *>(QStringLiteral("fraItem")); }
    void pick(const QString &name)
    {
        NameList *list = child<NameList>(words, QStringLiteral("lstWords"));
        // The row index comes from the list's own listing. A name that is not listed gives -1,
        // which clears the current row.
        list->setCurrentRow(int(list->listing().indexOf(name)));
    }
    void selectInExplanation(const QString &part)
    {
        // Selects the first occurrence of part in the explanation box. This is the text that a
        // selection-scope export picks up.
        const int at = child<RichTextBox>(words, QStringLiteral("rtfExplain"))->Text().indexOf(part);
        QVERIFY(at >= 0);
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setSelStart(at);
        child<RichTextBox>(words, QStringLiteral("rtfExplain"))->setSelLength(int(part.size()));
    }
    void confirmDialog()
    {
        QTest::mouseClick(frm->findChild<QWidget *>(QStringLiteral("lblOutCertain")), Qt::LeftButton);
    }
    void chooseNumbered(const QString &start)
    {
        // Replaces the whole start-number text. Typing there must switch the dialog to the
        // numbered option, optItem(0).
        auto *box = frm->findChild<QLineEdit *>(QStringLiteral("txtItem"));
        box->selectAll();
        QTest::keyClicks(box, start);
        QVERIFY(frm->findChild<QRadioButton *>(QStringLiteral("optItem(0)"))->isChecked());
    }

private Q_SLOTS:
    // Each test gets a fresh main window with the two sample words, and "abandon" is already
    // current.
    void init()
    {
        fx = std::make_unique<MainWindowFixture>(sampleWords());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm = fx->frm();
        frm->show();
        words = frm->section<WordsSection>();
        pick(QStringLiteral("abandon"));
    }
    // The output window is unloaded before the fixture goes, so no buffer carries over into the
    // next test.
    void cleanup()
    {
        FrmOutput::unload();
        fx.reset();
    }

    // The first word export opens the numbering dialog and locks the list and explanation until
    // the dialog is answered. Cancelling unlocks them and adds no text and no index entry.
    void firstWordItemWaitsForTheDialog()
    {
        clickExport(frm, false);
        QVERIFY(dialog()->isVisible());
        QVERIFY(!child<RichTextBox>(words, QStringLiteral("rtfExplain"))->isEnabled() &&
                !child<NameList>(words, QStringLiteral("lstWords"))->isEnabled());
        QCOMPARE(buffer(), QString());
        QTest::mouseClick(frm->findChild<QWidget *>(QStringLiteral("lblOutCancel")), Qt::LeftButton);
        QVERIFY(!dialog()->isVisible());
        QVERIFY(child<RichTextBox>(words, QStringLiteral("rtfExplain"))->isEnabled() &&
                child<NameList>(words, QStringLiteral("lstWords"))->isEnabled());
        QCOMPARE(buffer(), QString());
        QCOMPARE(FrmOutput::existing()->indexCount(), 0);
    }

    // Whole and selection items, numbered from a start number or bulleted, with the
    // table of contents beside them.
    void wordItems_data()
    {
        QTest::addColumn<QString>("start"); // empty: bulleted with ★
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("renumber");
        // Three exports are run: abandon whole, afford whole, and then the selected "负担" from
        // afford's explanation. Numbering continues 3, 4, 5, and the renumber box offers 6 next. A
        // selection item has two spaces after its bullet.
        QTest::newRow("numbered from 3") << "3"
                                         << QStringLiteral(
                                                "■ 3. abandon v.\r\n放弃\r\n■ 4. afford v.\r\n负担得起\r\n■  5. 负担")
                                         << QStringList{"3", "4", "5"} << "6";
        // Bulleted items still get order numbers 1, 2 and 3 in the index, but no renumber value is
        // checked for them.
        QTest::newRow("bulleted") << "" << QStringLiteral("★ abandon v.\r\n放弃\r\n★ afford v.\r\n负担得起\r\n★  负担")
                                  << QStringList{"1", "2", "3"} << "";
    }
    void wordItems()
    {
        QFETCH(QString, start);
        QFETCH(QString, expected);
        QFETCH(QStringList, orders);
        QFETCH(QString, renumber);
        clickExport(frm, false);
        if (start.isEmpty()) {
            auto *bullets = frm->findChild<QComboBox *>(QStringLiteral("cmbItem"));
            bullets->setCurrentText(QStringLiteral("★"));
            // Setting the text alone does not emit activated, so the signal is emitted by hand.
            // That is what switches the dialog to the bullet option, optItem(1).
            Q_EMIT bullets->activated(bullets->currentIndex());
            QVERIFY(frm->findChild<QRadioButton *>(QStringLiteral("optItem(1)"))->isChecked());
        } else {
            chooseNumbered(start);
        }
        confirmDialog();
        QVERIFY(!dialog()->isVisible());
        QVERIFY(FrmOutput::existing()->isVisible());
        // Only the first item needs the dialog. Later exports add to the buffer at once with the
        // choice made here.
        pick(QStringLiteral("afford"));
        clickExport(frm, false);
        selectInExplanation(QStringLiteral("负担"));
        clickExport(frm, true);
        FrmOutput *out = FrmOutput::existing();
        QCOMPARE(buffer(), expected);
        QCOMPARE(out->indexNames(), (QStringList{"abandon", "afford", "afford"}));
        QCOMPARE(out->indexNumbers(), orders);
        if (!renumber.isEmpty())
            QCOMPARE(child<QLineEdit>(out, QStringLiteral("txtChange"))->text(), renumber);
        QVERIFY(!dialog()->isVisible());
    }

    // Nothing is selected in the explanation, so a selection export neither opens the dialog nor
    // adds text.
    void emptySelectionExportsNothing()
    {
        clickExport(frm, true);
        QVERIFY(!dialog()->isVisible());
        QVERIFY(!FrmOutput::existing() || buffer().isEmpty());
    }

    // 99999999999 does not fit in 32 bits, so confirming shows a message, keeps the dialog open
    // and leaves the buffer empty.
    void startNumberOutsideThirtyTwoBitsIsRefused()
    {
        clickExport(frm, false);
        chooseNumbered(QStringLiteral("99999999999"));
        confirmDialog();
        QVERIFY(shownMessage().contains(QStringLiteral("起始号")));
        answerMessageOk();
        QVERIFY(dialog()->isVisible());
        QCOMPARE(buffer(), QString());
        chooseNumbered(QStringLiteral("2.5")); // halves go to the even neighbour
        confirmDialog();
        QVERIFY(buffer().startsWith(QStringLiteral("■ 2. abandon")));
    }

    // What other sections export while the dialog waits stays; the word item follows it.
    void otherExportsWhileTheDialogIsOpenAreKept()
    {
        clickExport(frm, false);
        QVERIFY(dialog()->isVisible());
        FrmOutput::instance()->appendText(QStringLiteral("from another section"));
        confirmDialog();
        // Confirming without choosing anything uses the ◆ bullet. The word item goes after text
        // that arrived while the dialog was open, on a new line.
        QCOMPARE(buffer(), QStringLiteral("from another section\r\n◆ abandon v.\r\n放弃"));
    }
};

class TestPhraseExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<PhraseWindowFixture> fx;
    FlexGrid *grid = nullptr;

private Q_SLOTS:
    // Eight collection rows, "phrase i" with its explanation, so the grid row number matches the
    // phrase number.
    void init()
    {
        QList<PhraseRecord> rows;
        for (int i = 1; i <= 8; ++i)
            rows << collectionRow(QStringLiteral("phrase %1").arg(i), QStringLiteral("解释%1").arg(i));
        fx = std::make_unique<PhraseWindowFixture>(rows);
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        fx->frm()->show();
        grid = fx->frm()->findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
    }
    void cleanup()
    {
        FrmOutput::unload();
        fx.reset();
    }

    void gridLinesByScope()
    {
        // The current row is 7 and the selection end is 4. Exporting the selection gives rows 4 to
        // 7 in ascending order, one line per row, joined with CRLF.
        grid->setRow(7);
        grid->setRowSel(4);
        clickExport(fx->frm(), true);
        QCOMPARE(buffer(), QStringLiteral("phrase 4 解释4\r\nphrase 5 解释5\r\nphrase 6 解释6\r\nphrase 7 解释7"));
        // The buffer is set to spaces only, to check that the whole-grid export replaces it
        // instead of appending.
        FrmOutput::existing()->setBufferText(QStringLiteral("   "));
        clickExport(fx->frm(), false);
        QStringList all;
        for (int i = 1; i <= 8; ++i)
            all << QStringLiteral("phrase %1 解释%1").arg(i);
        // A buffer of spaces only is replaced, not extended.
        QCOMPARE(buffer(), all.join(kCrLf));
        QVERIFY(FrmOutput::existing()->isVisible());
    }

    // With only the header row left, neither scope adds a line, yet the output window is still
    // shown.
    void headerOnlyGridAddsNothing()
    {
        grid->setRows(1);
        grid->setRow(0);
        grid->setRowSel(0);
        for (bool selection : {false, true}) {
            clickExport(fx->frm(), selection);
            QCOMPARE(buffer(), QString());
            QVERIFY(FrmOutput::existing()->isVisible());
        }
    }
};

// Both test objects run under one QApplication, and their exit statuses are ORed together. Each
// object is destroyed at the end of its own block before the next one runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestExportComposition t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestPhraseExport t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_exportcomposition.moc"
