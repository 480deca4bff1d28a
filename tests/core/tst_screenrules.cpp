#include "core/screenrules.h"

#include <QTest>

class TestScreenRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void width_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // 800 px = 12000 twips, 1024 px = 15360 twips.
        QTest::newRow("800 default too wide") << 800 << "12645" << 9000;
        QTest::newRow("800 fits") << 800 << "10000" << 10000;
        QTest::newRow("800 below floor") << 800 << "8999" << 9000;
        QTest::newRow("800 at floor") << 800 << "9000" << 9000;
        QTest::newRow("800 equal to screen refused") << 800 << "12000" << 9000;
        QTest::newRow("800 missing") << 800 << "" << 9000;
        QTest::newRow("800 not a number") << 800 << "wide" << 9000;
        QTest::newRow("800 zero keeps design") << 800 << "0" << 12645;
        QTest::newRow("1024 default fits") << 1024 << "12645" << 12645;
        QTest::newRow("1024 below floor") << 1024 << "11000" << 11185;
        QTest::newRow("1024 equal to screen refused") << 1024 << "15360" << 11185;
        QTest::newRow("1024 just below screen") << 1024 << "15359" << 15359;
        QTest::newRow("1024 missing") << 1024 << "" << 11185;
        QTest::newRow("1280 ignores stored") << 1280 << "15000" << 12645;
        QTest::newRow("1920 ignores missing") << 1920 << "" << 12645;
    }
    void width()
    {
        QFETCH(int, screen);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QCOMPARE(ScreenRules::formWidth(screen, stored), expected);
    }

    void height_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // 600 px = 9000 twips, 768 px = 11520 twips.
        QTest::newRow("600 default too high") << 600 << "9195" << 6000;
        QTest::newRow("600 equal to screen accepted") << 600 << "9000" << 9000;
        QTest::newRow("600 below floor") << 600 << "5999" << 6000;
        QTest::newRow("600 unreadable keeps design") << 600 << "tall" << 9195;
        QTest::newRow("600 missing keeps design") << 600 << "" << 9195;
        QTest::newRow("768 default fits") << 768 << "9195" << 9195;
        QTest::newRow("768 below floor") << 768 << "8499" << 9150;
        QTest::newRow("768 at floor") << 768 << "8500" << 8500;
        QTest::newRow("768 equal to screen accepted") << 768 << "11520" << 11520;
        QTest::newRow("768 above screen") << 768 << "11521" << 9150;
        QTest::newRow("1024 high ignores stored") << 1024 << "12000" << 9195;
    }
    void height()
    {
        QFETCH(int, screen);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QCOMPARE(ScreenRules::formHeight(screen, stored), expected);
    }

    void minimumAndFonts_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("listFont");
        QTest::addColumn<int>("explainFont");
        QTest::newRow("800") << 800 << 9000 << 7000 << 10 << 10;
        QTest::newRow("1024") << 1024 << 11185 << 9010 << 12 << 12;
        QTest::newRow("1280 leaves everything") << 1280 << 0 << 0 << 11 << 0;
    }
    void minimumAndFonts()
    {
        QFETCH(int, screen);
        QFETCH(int, minWidth);
        QFETCH(int, minHeight);
        QFETCH(int, listFont);
        QFETCH(int, explainFont);
        QCOMPARE(ScreenRules::minFormWidth(screen), minWidth);
        QCOMPARE(ScreenRules::minFormHeight(screen), minHeight);
        QCOMPARE(ScreenRules::listFontSize(screen, 11), listFont);
        QCOMPARE(ScreenRules::explanationFontSize(screen), explainFont);
    }
};

QTEST_APPLESS_MAIN(TestScreenRules)
#include "tst_screenrules.moc"
