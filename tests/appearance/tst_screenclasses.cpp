// The window on the three screen classes, each checked by a copy of this test on an offscreen
// screen of that size, with the starter library: the first window fits the screen, both grids
// keep their last column in view and show every shown row whole, and the section bar keeps
// room to type a search, down to the smallest window of the screen.

#include "child.h"
#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/fontsetup.h"
#include "core/screenrules.h"
#include "core/twips.h"
#include "gridcheck.h"
#include "phrases/phrasegrid.h"
#include "skinfixture.h"
#include "vocabulary/vocabularysection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Whether the grid's last column ends at the right end of its view: all of it on screen,
// and no room left unused.
bool lastColumnFillsTheView(FlexGrid *grid, int col)
{
    return grid->columnViewportPosition(col - 1) + grid->columnWidth(col - 1) == grid->viewport()->width();
}

// The rows that do not show their texts whole, a screenful at a time from the first row.
QString anyRowCutShort(QWidget *window, FlexGrid *grid)
{
    for (int top = 1; top < grid->Rows();) {
        grid->setTopRow(top);
        window->grab();
        const QString cut = rowsCutShort(grid);
        if (!cut.isEmpty())
            return cut;
        // The last row on screen, perhaps partly shown, comes to the top next.
        const int bottom = grid->verticalHeader()->logicalIndexAt(grid->viewport()->height() - 1);
        if (bottom < 0)
            break;
        top = qMax(top + 1, bottom + 1);
    }
    return QString();
}

} // namespace

class TestScreenClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onEachScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void onEachScreen()
    {
        QFETCH(QSize, screen);
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("screen.json")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        config.close();
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("thisScreen")});
        QVERIFY(copy.waitForFinished(240000));
        const QString output = QString::fromUtf8(copy.readAll());
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output));
        // The copy saw the screen it was given.
        QVERIFY2(output.contains(QStringLiteral("screen %1x%2").arg(screen.width()).arg(screen.height())),
                 qPrintable(output));
    }

    // What onEachScreen asks of a window on the screen this test runs on.
    void thisScreen()
    {
        setupFonts();
        TempAppFolder folder;
        QVERIFY(installSkin(QStringLiteral("温馨回忆"), QStringLiteral("温馨回忆")));
        FrmMain frm;
        QString error;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        const QScreen *screen = frm.screen();
        qInfo("screen %dx%d", screen->geometry().width(), screen->geometry().height());
        const QRect area = screen->availableGeometry();

        // The design size where the screen has room for it, else the screen's whole area.
        QVERIFY(area.contains(frm.geometry()));
        QCOMPARE(frm.size(), QSize(twipsToPixels(ScreenRules::kDesignWidth), twipsToPixels(ScreenRules::kDesignHeight))
                                 .boundedTo(area.size()));

        frm.sectionClick(SectionId::Phrases);
        auto *phrases = frm.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        frm.grab();
        QVERIFY(phrases->TextMatrix(1, PhraseColExplanation).contains(QLatin1Char('\n')));
        QCOMPARE(anyRowCutShort(&frm, phrases), QString());
        QVERIFY(lastColumnFillsTheView(phrases, 3));

        frm.sectionClick(SectionId::Vocabulary);
        auto *s = frm.section<VocabularySection>();
        FlexGrid *vocabulary = child<FlexGrid>(s, QStringLiteral("MSFlexGrid2"));
        QCOMPARE(anyRowCutShort(&frm, vocabulary), QString());
        QVERIFY(lastColumnFillsTheView(vocabulary, ColMeaning));
        // The editions shown, 人教版（选择性必修） of 高二 wraps in its column and shows whole.
        child<QCheckBox>(s, QStringLiteral("chkEdition"))->setChecked(true);
        child<QComboBox>(s, QStringLiteral("cmbSenior"))
            ->setCurrentIndex(child<QComboBox>(s, QStringLiteral("cmbSenior"))->findText(QStringLiteral("高二")));
        s->cmbSenior_Click();
        QVERIFY(vocabulary->TextMatrix(1, ColEdition).contains(QStringLiteral("选择性必修")));
        QCOMPARE(anyRowCutShort(&frm, vocabulary), QString());

        // Down to the smallest window of the screen, about ten characters fit in the search box.
        frm.sectionClick(SectionId::Phrases);
        const int least = ScreenRules::minFormWidth(screen->geometry().width());
        if (least > 0) {
            frm.resize(twipsToPixels(least), twipsToPixels(ScreenRules::minFormHeight(screen->geometry().width())));
            frm.appearance()->chrome()->PlaceChrome();
            frm.FormResize();
        }
        auto *search = frm.findChild<QComboBox *>(QStringLiteral("cmbSearch"));
        QVERIFY(search->isVisible());
        QVERIFY2(search->lineEdit()->width() >= 10 * search->fontMetrics().averageCharWidth(),
                 qPrintable(QString::number(search->lineEdit()->width())));
        QWidget *sectionBar = frm.findChild<QWidget *>(QStringLiteral("picClass"));
        QVERIFY(sectionBar->rect().contains(search->geometry()));
        const auto *last = sectionBar->findChild<ClickLabel *>(QStringLiteral("lblDifference"));
        QVERIFY(search->x() > last->geometry().right());
        QVERIFY(search->geometry().right() < sectionBar->findChild<QWidget *>(QStringLiteral("picSearch"))->x());
        FrmMsg::unload();
    }
};

QTEST_MAIN(TestScreenClasses)
#include "tst_screenclasses.moc"
