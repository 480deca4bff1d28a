// The search box in the Phrases section: whole-field equality ignoring case, the last
// table with matches wins, wildcards at the ends, and the open collection still taking
// the editor's commands afterwards.

#include "child.h"
#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/richtextbox.h"
#include "phrasefixture.h"
#include "phrases/phrasegrid.h"
#include "phrases/phrasessection.h"
#include "shell/frmmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

QList<PhraseRecord> library()
{
    return {
        collectionRow(QStringLiteral("as a result"), QStringLiteral("结果")),
        collectionRow(QStringLiteral("look forward to"), QStringLiteral("期待（集）")),
        collectionRow(QStringLiteral("Don't mention it"), QStringLiteral("不客气")),
        collectionRow(QStringLiteral("100% sure"), QStringLiteral("百分之百")),
        collectionRow(QStringLiteral("look_up"), QStringLiteral("下划线")),
        collectionRow(QStringLiteral("一举两得"), QStringLiteral("kill two birds")),
        groupARow(QStringLiteral("look"), QStringLiteral("look after"), QStringLiteral("照顾（A）")),
        groupARow(QStringLiteral("look"), QStringLiteral("look at"), QStringLiteral("看")),
        groupARow(QStringLiteral("look"), QStringLiteral("look forward to"), QStringLiteral("期待（A）")),
        groupBRow(QStringLiteral("after"), QStringLiteral("look after"), QStringLiteral("照顾（B）")),
        groupBRow(QStringLiteral("up"), QStringLiteral("look up"), QStringLiteral("查阅")),
    };
}

} // namespace

class TestPhraseSearch : public PhraseTestCase
{
    Q_OBJECT

    QComboBox *box() const { return frm->findChild<QComboBox *>(QStringLiteral("cmbSearch")); }
    void searchFor(const QString &text)
    {
        box()->setEditText(QString());
        // Key events carry ASCII only; other text goes in as an input method would put it.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(box(), text);
        else
            box()->lineEdit()->insert(text);
        QTest::keyClick(box(), Qt::Key_Return); // the keyboard delivers keys to the combo box
    }
    QStringList column(int col) const { return gridColumn(grid, col); }
    QString recordLabel() const { return frm->findChild<QLabel *>(QStringLiteral("lblRecordNum"))->text(); }

private Q_SLOTS:
    void init()
    {
        openWindow(library());
        QVERIFY2(fx->loaded(), qPrintable(fx->error()));
        frm->show();
    }
    void cleanup() { fx.reset(); }

    void matches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QStringList>("explanations");
        // Groups A and B both hold it: the group B rows win; the collection wins over both.
        QTest::newRow("in A and B") << "look after" << QStringList{"look after"} << QStringList{"照顾（B）"};
        QTest::newRow("in A and the collection") << "look forward to" << QStringList{"look forward to"}
                                                 << QStringList{"期待（集）"};
        QTest::newRow("case ignored, spaces trimmed") << "  LOOK At " << QStringList{"look at"} << QStringList{"看"};
        QTest::newRow("apostrophe") << "don't mention it" << QStringList{"Don't mention it"}
                                    << QStringList{"不客气"};
        QTest::newRow("Chinese") << "一举两得" << QStringList{"一举两得"} << QStringList{"kill two birds"};
        // Stars at the ends: starts with, ends with, contains; the last table with matches.
        QTest::newRow("starts with, group B wins") << "look a*" << QStringList{"look after"}
                                                   << QStringList{"照顾（B）"};
        QTest::newRow("starts with, only group A") << "LOOK AT*" << QStringList{"look at"} << QStringList{"看"};
        QTest::newRow("ends with, the collection wins") << "*up" << QStringList{"look_up"}
                                                        << QStringList{"下划线"};
        QTest::newRow("ends with, only group B") << "* up" << QStringList{"look up"} << QStringList{"查阅"};
        QTest::newRow("contains") << "*result*" << QStringList{"as a result"} << QStringList{"结果"};
        // % and _ are ordinary characters.
        QTest::newRow("percent literal") << "100%*" << QStringList{"100% sure"} << QStringList{"百分之百"};
        QTest::newRow("underscore literal") << "look_*" << QStringList{"look_up"} << QStringList{"下划线"};
    }
    void matches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, phrases);
        QFETCH(QStringList, explanations);
        searchFor(typed);
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(column(PhraseColPhrase), phrases);
        QCOMPARE(column(PhraseColExplanation), explanations);
        QStringList numbers;
        for (int i = 1; i <= phrases.size(); ++i)
            numbers << QString::number(i);
        QCOMPARE(column(PhraseColNumber), numbers);
        QCOMPARE(recordLabel(), QString::number(phrases.size()));
    }

    void noMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a part is no match") << "look";
        QTest::newRow("percent is no wildcard") << "look%";
        QTest::newRow("quote") << "\"look after\"";
    }
    void noMatch()
    {
        QFETCH(QString, typed);
        searchFor(typed);
        QCOMPARE(shownMessage(), QStringLiteral("没有找到相关记录。"));
        answerMessageOk();
        QCOMPARE(grid->Rows(), 1);
        QCOMPARE(recordLabel(), QStringLiteral("0"));
    }

    void emptyBoxStartsNoSearch()
    {
        const QStringList before = column(PhraseColPhrase);
        searchFor(QStringLiteral("   "));
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(column(PhraseColPhrase), before);
    }

    // Stars alone ask for nothing: the box says what it says empty, and what is listed stays.
    void starsAloneSayWhatToType_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("typed");
        QTest::newRow("phrases, one star") << int(SectionId::Phrases) << "*";
        QTest::newRow("phrases, two stars") << int(SectionId::Phrases) << "**";
        QTest::newRow("phrases, full-width stars and spaces") << int(SectionId::Phrases) << " \uFF0A\uFF0A ";
        QTest::newRow("vocabulary") << int(SectionId::Vocabulary) << "**";
        QTest::newRow("differences") << int(SectionId::Differences) << "*";
    }
    void starsAloneSayWhatToType()
    {
        QFETCH(int, section);
        QFETCH(QString, typed);
        searchFor(QStringLiteral("look*"));
        const QStringList listed = column(PhraseColPhrase);
        QCOMPARE(listed.size(), 2);
        frm->sectionClick(SectionId(section));
        const QString count = recordLabel();
        searchFor(typed);
        QCOMPARE(shownMessage(), QStringLiteral("请输入搜索内容。\n星号 * 加在文字的前后，如 look*、*after、*look*。"));
        QVERIFY(shownMessage().startsWith(QStringLiteral("请") + box()->lineEdit()->placeholderText()));
        answerMessageOk();
        QCOMPARE(box()->currentText(), typed);
        QCOMPARE(recordLabel(), count);
        QCOMPARE(column(PhraseColPhrase), listed);
    }

    void tooltipExplainsTheStars()
    {
        QVERIFY(box()->toolTip().contains(QStringLiteral("*look*")));
    }

    // The collection stays open: a change made on a group B result row reaches the
    // collection's record of that phrase, never the group B record with the same rowid.
    void collectionStillTakesTheEditor()
    {
        searchFor(QStringLiteral("look forward to"));
        QCOMPARE(column(PhraseColExplanation), QStringList{"期待（集）"});
        grid->setRow(1);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(1)")), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Editing);
        child<RichTextBox>(s, QStringLiteral("rtfMeaning"))->setText(QStringLiteral("盼望"));
        frm->ToolbarCommand(7);
        const QList<QStringList> stored = storedPhraseRecords(QStringLiteral("EnPhrases"));
        QCOMPARE(stored.at(1), (QStringList{"look forward to", "L", "盼望"}));
        // Group A keeps its own record.
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbA")).at(2).at(2), QStringLiteral("期待（A）"));

        // A group B result whose phrase the collection does not hold changes nothing.
        searchFor(QStringLiteral("look up"));
        grid->setRow(1);
        QTest::mouseClick(frm->findChild<ClickLabel *>(QStringLiteral("imgToolBar(2)")), Qt::LeftButton);
        answerMessageOk();
        QCOMPARE(storedPhraseRecords(QStringLiteral("VerbB")).size(), 2);
        QCOMPARE(storedPhraseRecords(QStringLiteral("EnPhrases")).size(), 6);
    }
};

QTEST_MAIN(TestPhraseSearch)
#include "tst_phrasesearch.moc"
