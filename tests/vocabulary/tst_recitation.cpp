#include "child.h"
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "shell/frmmain.h"
#include "vocabulary/frmmemory.h"
#include "vocabulary/recitationpane.h"
#include "vocabulary/vocabularysection.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kSeniorI = QStringLiteral("SeniorI");
const QString kSeniorII = QStringLiteral("SeniorII");
const QString kEdition = QStringLiteral("人教版（必修）");

TestRow vocab(const QString &table, const QVariant &unit, const QString &word, const QVariant &meaning,
              const QVariant &signal = QStringLiteral(""))
{
    return {table, {kEdition, unit, signal, word, QStringLiteral("0"), QStringLiteral(""), meaning}};
}

// 高二 (SeniorII): units 1-5 with marked words, spaces, a lower-case label and labels that
// cannot be recited; 高一 (SeniorI): one unit.
QList<TestRow> library()
{
    return {
        vocab(kSeniorII, QStringLiteral("Unit 1"), QStringLiteral("one"), QStringLiteral("一")),
        vocab(kSeniorII, QStringLiteral("Unit 2"), QStringLiteral("two"), QStringLiteral("二")),
        vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("three"), QStringLiteral("三")),
        vocab(kSeniorII, QStringLiteral("Unit 2"), QStringLiteral("marked"), QStringLiteral("标"), QStringLiteral("△")),
        vocab(kSeniorII, QStringLiteral(" Unit 4 "), QStringLiteral("  four "), QStringLiteral(" 四 ")),
        vocab(kSeniorII, QStringLiteral("Unit 2"), QStringLiteral("deux"), QStringLiteral("贰")),
        vocab(kSeniorII, QStringLiteral("unit 3"), QStringLiteral("trois"), QStringLiteral("叁")),
        vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("spaced mark"), QStringLiteral("标"),
              QStringLiteral(" △ ")),
        vocab(kSeniorII, QStringLiteral("Unit 5"), QStringLiteral("five"), QVariant()),
        vocab(kSeniorII, QStringLiteral("Unit 05"), QStringLiteral("zero five"), QStringLiteral("零五")),
        vocab(kSeniorII, QStringLiteral("Unit5"), QStringLiteral("glued"), QStringLiteral("连")),
        vocab(kSeniorII, QStringLiteral("Unit 3"), QStringLiteral("other mark"), QStringLiteral("别"),
              QStringLiteral("*")),
        vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("alpha"), QStringLiteral("甲")),
        vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("beta"), QStringLiteral("乙")),
    };
}

QStringList comboItems(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString bullet(const QString &word, const QString &meaning)
{
    return QStringLiteral("● ") + word + QLatin1Char(' ') + meaning;
}

} // namespace

// Recitation through the real main window on a real encrypted library.
class TestRecitation final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    FrmMain *frm = nullptr;
    VocabularySection *s = nullptr;

    bool open(const QList<TestRow> &rows)
    {
        close();
        m_window = MainWindowFixture::withRecords(rows);
        if (!m_window->loaded()) {
            qWarning("%s", qPrintable(m_window->error()));
            return false;
        }
        frm = m_window->frm();
        s = frm->section<VocabularySection>();
        frm->sectionClick(SectionId::Vocabulary);
        return s != nullptr;
    }
    void close()
    {
        m_window.reset();
        frm = nullptr;
        s = nullptr;
    }
    template <class T> T *control(const QString &name) const { return frm->findChild<T *>(name); }

    void pickGrade(int index)
    {
        child<QComboBox>(s, QStringLiteral("cmbSenior"))->setCurrentIndex(index);
        s->cmbSenior_Click();
    }
    void openOptions() { QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgMWords")), Qt::LeftButton); }
    // Picks a unit number in a box as a teacher does (the box's own signal).
    static void pick(QComboBox *box, const QString &number)
    {
        const int index = box->findText(number);
        QVERIFY2(index >= 0, qPrintable(number));
        box->setCurrentIndex(index);
    }
    // The texts the bar shows over the given number of ticks.
    QStringList ticks(int count)
    {
        QStringList shown;
        for (int i = 0; i < count; ++i) {
            s->frmMemory()->tick();
            shown << s->frmMemory()->shownText();
        }
        return shown;
    }

private Q_SLOTS:
    void cleanup()
    {
        RecitationPane::setColourChooser({});
        close();
    }

    void optionsPane()
    {
        QVERIFY(open(library()));
        pickGrade(1);
        QWidget *pane = control<QWidget>(QStringLiteral("picMemory"));
        QVERIFY(pane && !pane->isVisible());

        openOptions();
        QVERIFY(pane->isVisible());
        QCOMPARE(child<QGroupBox>(s, QStringLiteral("fraUnits"))->title(), QStringLiteral("高二"));
        // The units "Unit n" of the grade, each once; other labels cannot be recited.
        QCOMPARE(comboItems(child<QComboBox>(s, QStringLiteral("cmbUnit1"))), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(comboItems(child<QComboBox>(s, QStringLiteral("cmbUnit2"))), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbUnit1"))->currentText(), QStringLiteral("1"));
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbUnit2"))->currentText(), QStringLiteral("2"));
        QVERIFY(!child<QComboBox>(s, QStringLiteral("cmbUnit2"))->isEnabled());
        QVERIFY(!child<QCheckBox>(s, QStringLiteral("chkUnits"))->isChecked());
        QCOMPARE(comboItems(child<QComboBox>(s, QStringLiteral("cmbTime"))),
                 QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbTime"))->currentText(), QStringLiteral("3"));
        QVERIFY(!control<QWidget>(QStringLiteral("picToolBar"))->isEnabled());
        QVERIFY(!control<QWidget>(QStringLiteral("picToolBar2"))->isEnabled());
        // Their keys are refused too.
        frm->toolbarCommand(ToolCommand::Add);
        QVERIFY(frm->mode() != EditMode::Adding);

        QTest::mouseClick(child<QCheckBox>(s, QStringLiteral("chkUnits")), Qt::LeftButton);
        QVERIFY(child<QComboBox>(s, QStringLiteral("cmbUnit2"))->isEnabled());
        QTest::mouseClick(child<QCheckBox>(s, QStringLiteral("chkUnits")), Qt::LeftButton);
        QVERIFY(!child<QComboBox>(s, QStringLiteral("cmbUnit2"))->isEnabled());

        // Cancel, then open again: the numbers are offered once, the frequency starts at 3.
        child<QComboBox>(s, QStringLiteral("cmbTime"))->setCurrentText(QStringLiteral("7"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblMCancel")), Qt::LeftButton);
        QVERIFY(!pane->isVisible());
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar"))->isEnabled());
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar2"))->isEnabled());
        QVERIFY(control<QWidget>(QStringLiteral("cmbSearch"))->isVisible());
        openOptions();
        QCOMPARE(comboItems(child<QComboBox>(s, QStringLiteral("cmbUnit1"))), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbTime"))->currentText(), QStringLiteral("3"));

        // The pressed pictures of the buttons.
        const SkinLook &look = frm->look();
        QTest::mousePress(child<QLabel>(s, QStringLiteral("lblStart")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picStart"))->pixmap().cacheKey(), look.button3Down.cacheKey());
        QTest::mouseRelease(child<QLabel>(s, QStringLiteral("lblStart")), Qt::LeftButton, {},
                            QPoint(-5, -5)); // released outside
        QCOMPARE(child<QLabel>(s, QStringLiteral("picStart"))->pixmap().cacheKey(), look.button3Normal.cacheKey());
        QTest::mousePress(child<QLabel>(s, QStringLiteral("picMCancel")), Qt::LeftButton);
        QCOMPARE(child<QLabel>(s, QStringLiteral("picMCancel"))->pixmap().cacheKey(), look.button3Down.cacheKey());
        QTest::mouseRelease(child<QLabel>(s, QStringLiteral("picMCancel")), Qt::LeftButton, {}, QPoint(-5, -5));

        // Another grade picked while the pane is open is the grade recited, with its units.
        pickGrade(0);
        QCOMPARE(child<QGroupBox>(s, QStringLiteral("fraUnits"))->title(), QStringLiteral("高一"));
        QCOMPARE(comboItems(child<QComboBox>(s, QStringLiteral("cmbUnit1"))), QStringList({"1"}));

        // Leaving the section closes the pane: other sections keep working tool bars.
        frm->sectionClick(SectionId::Phrases);
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar"))->isEnabled());
        frm->sectionClick(SectionId::Vocabulary);
        QVERIFY(!pane->isVisible());
    }

    void secondBoxFollowsTheFirst_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first after second") << "3"
                                            << "4"
                                            << "5";
        QTest::newRow("first before second") << "4"
                                             << "2"
                                             << "4";
        QTest::newRow("first equals second") << "3"
                                             << "3"
                                             << "3";
        QTest::newRow("the last unit: no later one") << "2"
                                                     << "5"
                                                     << "5";
    }

    void secondBoxFollowsTheFirst()
    {
        QFETCH(QString, second);
        QFETCH(QString, first);
        QFETCH(QString, expected);
        QVERIFY(open(library()));
        pickGrade(1);
        openOptions();
        QTest::mouseClick(child<QCheckBox>(s, QStringLiteral("chkUnits")), Qt::LeftButton);
        pick(child<QComboBox>(s, QStringLiteral("cmbUnit2")), second);
        pick(child<QComboBox>(s, QStringLiteral("cmbUnit1")), first);
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbUnit2"))->currentText(), expected);
        // Choosing a smaller second unit is put right the same way.
        if (first.toInt() > 1) {
            pick(child<QComboBox>(s, QStringLiteral("cmbUnit2")), QStringLiteral("1"));
            QVERIFY(child<QComboBox>(s, QStringLiteral("cmbUnit2"))->currentText().toInt() >= first.toInt());
        }
    }

    // Which words a range recites, in order: unit by unit, each in record order, marked
    // words never.
    void unitRangeAndMarks_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("several");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("shown");

        const QString two = bullet(QStringLiteral("two"), QStringLiteral("二"));
        const QString deux = bullet(QStringLiteral("deux"), QStringLiteral("贰"));
        const QString three = bullet(QStringLiteral("three"), QStringLiteral("三"));
        const QString trois = bullet(QStringLiteral("trois"), QStringLiteral("叁"));
        const QString other = bullet(QStringLiteral("other mark"), QStringLiteral("别"));
        const QString four = bullet(QStringLiteral("four"), QStringLiteral("四"));
        const QString five = bullet(QStringLiteral("five"), QString());
        QTest::newRow("one unit, a marked word left out") << 1 << false << "2"
                                                          << "4" << QStringList({two, deux, two});
        QTest::newRow("units 2-4 of 高二, then again")
            << 1 << true << "2"
            << "4" << QStringList({two, deux, three, trois, other, four, two, deux});
        QTest::newRow("a unit of spaces and a Null meaning") << 1 << true << "4"
                                                             << "5" << QStringList({four, five, four});
        QTest::newRow("高一") << 0 << false << "1"
                              << "1"
                              << QStringList({bullet(QStringLiteral("alpha"), QStringLiteral("甲")),
                                              bullet(QStringLiteral("beta"), QStringLiteral("乙")),
                                              bullet(QStringLiteral("alpha"), QStringLiteral("甲"))});
    }

    void unitRangeAndMarks()
    {
        QFETCH(int, grade);
        QFETCH(bool, several);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, shown);
        QVERIFY(open(library()));
        pickGrade(grade);
        openOptions();
        if (several)
            QTest::mouseClick(child<QCheckBox>(s, QStringLiteral("chkUnits")), Qt::LeftButton);
        pick(child<QComboBox>(s, QStringLiteral("cmbUnit1")), first);
        pick(child<QComboBox>(s, QStringLiteral("cmbUnit2")), last);
        QVERIFY(s->lblStart_Click());
        QVERIFY(s->frmMemory());
        QCOMPARE(s->frmMemory()->shownText(), FrmMemory::loadingText());
        QCOMPARE(ticks(int(shown.size())), shown);
    }

    // The bar: loading text, then one entry a tick at the chosen frequency, on top, shaped
    // like its text; the main window hidden until the bar ends.
    void barRunsAndEnds()
    {
        QVERIFY(open(library()));
        QColor chosen(0, 128, 0);
        RecitationPane::setColourChooser([&](QWidget *, const QColor &current) {
            [&] { QCOMPARE(current, QColor(255, 0, 0)); }();
            return chosen;
        });
        pickGrade(0);
        openOptions();
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblColor")), Qt::LeftButton);
        // A cancelled dialog keeps the colour.
        chosen = QColor();
        RecitationPane::setColourChooser([&](QWidget *, const QColor &) { return chosen; });
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblColor")), Qt::LeftButton);
        child<QComboBox>(s, QStringLiteral("cmbTime"))->setCurrentText(QStringLiteral("1"));
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblStart")), Qt::LeftButton);

        FrmMemory *bar = s->frmMemory();
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("frmMemory"));
        QVERIFY(bar->isVisible());
        QVERIFY(!frm->isVisible());
        QVERIFY(!control<QWidget>(QStringLiteral("picMemory"))->isVisible());
        QVERIFY(control<QWidget>(QStringLiteral("picToolBar"))->isEnabled());
        QCOMPARE(bar->colour(), QColor(0, 128, 0));
        const Qt::WindowFlags flags = bar->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(bar->toolTip(), QStringLiteral("双击退出"));
        QCOMPARE(child<QTimer>(bar, QStringLiteral("Timer1"))->interval(), 1000);
        QVERIFY(child<QTimer>(bar, QStringLiteral("Timer1"))->isActive());
        QCOMPARE(bar->shownText(), FrmMemory::loadingText());
        QCOMPARE(bar->accessibleName(), FrmMemory::loadingText());

        // Driven fast: the entries in turn, round and round.
        child<QTimer>(bar, QStringLiteral("Timer1"))->setInterval(15);
        QTRY_COMPARE(bar->shownText(), bullet(QStringLiteral("alpha"), QStringLiteral("甲")));
        QTRY_COMPARE(bar->shownText(), bullet(QStringLiteral("beta"), QStringLiteral("乙")));
        QTRY_COMPARE(bar->shownText(), bullet(QStringLiteral("alpha"), QStringLiteral("甲")));
        child<QTimer>(bar, QStringLiteral("Timer1"))->stop();
        QCOMPARE(bar->accessibleName(), bar->shownText());

        // Only the glyphs are the window, and they are whole.
        const QRegion shape = bar->mask();
        QVERIFY(!shape.isEmpty());
        QVERIFY(bar->rect().contains(shape.boundingRect()));
        QVERIFY(shape.boundingRect().width() > bar->width() / 20);
        QVERIFY(!shape.contains(QPoint(bar->width() - 2, bar->height() / 2)));
        QVERIFY(bar->height() >= QFontMetrics(bar->font()).height());
        // Bottom of the screen: two bar heights above the screen's lower edge.
        const QRect screen = bar->screen()->geometry();
        QCOMPARE(bar->y(), screen.bottom() + 1 - 2 * bar->height());

        // A double-click ends it and brings the main window back.
        const QPointer<FrmMemory> gone(bar);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, shape.boundingRect().center());
        QTRY_VERIFY(frm->isVisible());
        QVERIFY(s->frmMemory() == nullptr);
        QTRY_VERIFY(gone.isNull());

        // Closed by the window manager: the same.
        openOptions();
        QVERIFY(s->lblStart_Click());
        QVERIFY(!frm->isVisible());
        s->frmMemory()->close();
        QVERIFY(frm->isVisible());
        QVERIFY(s->frmMemory() == nullptr);

        // A double-click on the small picture in the bullet ends it too.
        openOptions();
        QVERIFY(s->lblStart_Click());
        QTest::mouseClick(s->frmMemory(), Qt::RightButton, {}, QPoint(12, 20));
        QVERIFY(child<QLabel>(s->frmMemory(), QStringLiteral("picMenu"))->isVisible());
        QCOMPARE(child<QLabel>(s->frmMemory(), QStringLiteral("picMenu"))->toolTip(), QStringLiteral("双击退出"));
        QTest::mouseDClick(child<QLabel>(s->frmMemory(), QStringLiteral("picMenu")), Qt::LeftButton);
        QTRY_VERIFY(frm->isVisible());
        QVERIFY(s->frmMemory() == nullptr);
    }

    void longTextStaysWhole()
    {
        const QString word = QStringLiteral("internationalization and the responsibilities of citizenship");
        const QString meaning =
            QStringLiteral("国际化与公民的责任和义务，以及在全球化时代里人与人之间相互理解的重要意义");
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), word, meaning)}));
        openOptions();
        QVERIFY(s->lblStart_Click());
        FrmMemory *bar = s->frmMemory();
        bar->tick();
        QCOMPARE(bar->shownText(), bullet(word, meaning));
        // Nothing cut: the glyphs end inside the window, the window inside the screen.
        const QRect glyphs = bar->mask().boundingRect();
        QVERIFY(glyphs.right() < bar->width() - 1);
        QVERIFY(glyphs.bottom() < bar->height() - 1);
        QVERIFY(bar->geometry().intersected(bar->screen()->geometry()) == bar->geometry());
        // Too long for one line even in a smaller size: a further line, not a cut.
        QVERIFY(bar->height() > 3 * QFontMetrics(bar->font()).height() / 2);
        QVERIFY(bar->font().pointSizeF() >= 18);
        bar->end();
        QVERIFY(frm->isVisible());
    }

    // Nothing to recite, or a frequency that is no number of seconds: a message, and the
    // main window stays.
    void refusedStarts_data()
    {
        QTest::addColumn<QList<TestRow>>("rows");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("message");

        const QString nothing = QStringLiteral("所选单元没有可背诵的单词");
        const QString frequency = QStringLiteral("显示频率请填写 1 到 65 之间的整数");
        const QList<TestRow> ok{vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))};
        QTest::newRow("no rows") << QList<TestRow>() << ""
                                 << "3" << nothing;
        QTest::newRow("only marked words")
            << QList<TestRow>{vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"),
                                    QStringLiteral("△"))}
            << "1"
            << "3" << nothing;
        QTest::newRow("labels without a number")
            << QList<TestRow>{vocab(kSeniorI, QStringLiteral("第一单元"), QStringLiteral("a"), QStringLiteral("一")),
                              vocab(kSeniorI, QVariant(), QStringLiteral("b"), QStringLiteral("二"))}
            << ""
            << "3" << nothing;
        QTest::newRow("frequency 0") << ok << "1"
                                     << "0" << frequency;
        QTest::newRow("frequency 66") << ok << "1"
                                      << "66" << frequency;
        QTest::newRow("frequency not a number") << ok << "1"
                                                << "三" << frequency;
        QTest::newRow("frequency empty") << ok << "1"
                                         << "" << frequency;
    }

    void refusedStarts()
    {
        QFETCH(QList<TestRow>, rows);
        QFETCH(QString, unit);
        QFETCH(QString, frequency);
        QFETCH(QString, message);
        QVERIFY(open(rows));
        openOptions();
        QCOMPARE(child<QComboBox>(s, QStringLiteral("cmbUnit1"))->currentText(), unit);
        child<QComboBox>(s, QStringLiteral("cmbTime"))->setCurrentText(frequency);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblStart")), Qt::LeftButton);
        QVERIFY2(shownMessage().startsWith(message), qPrintable(shownMessage()));
        answerMessageOk();
        QVERIFY(s->frmMemory() == nullptr);
        QVERIFY(frm->isVisible() && frm->isEnabled());
        QVERIFY(control<QWidget>(QStringLiteral("picMemory"))->isVisible());
    }

    void longestFrequency()
    {
        QVERIFY(open({vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("a"), QStringLiteral("一"))}));
        openOptions();
        child<QComboBox>(s, QStringLiteral("cmbTime"))->setCurrentText(QStringLiteral(" 65 "));
        QVERIFY(s->lblStart_Click());
        QCOMPARE(child<QTimer>(s->frmMemory(), QStringLiteral("Timer1"))->interval(), 65000);
        s->frmMemory()->end();
    }
};

QTEST_MAIN(TestRecitation)
#include "tst_recitation.moc"
