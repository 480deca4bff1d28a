// Finding the installed skins, listing them in the 界面 menu and choosing one.
#include "child.h"
#include "skinfixture.h"

#include "core/clicklabel.h"

#include <QLabel>

// Each test builds a SkinWindow from a lambda that prepares the skin folders and settings. It then
// checks the skin menu, the chosen skin and the stored setting.
class TestSkinSelection : public QObject
{
    Q_OBJECT

private:
    // The captions of the skin menu items, in menu order and with their leading spaces.
    static QStringList captions(const SkinWindow &w)
    {
        QStringList list;
        for (ClickLabel *item : w.menu()->lblMenuItem1)
            list.append(item->text());
        return list;
    }

private Q_SLOTS:
    void listsEverySkinFolderAndSelectsTheStoredOne()
    {
        SkinWindow w([] {
            installBuiltSkins();
            IniFile(AppPaths::settingsFile())
                .write(QStringLiteral("skinNum"), QStringLiteral("skinName"), QStringLiteral("雅致墨灰"));
        });
        QVERIFY2(w.loaded, qPrintable(w.error));
        QVERIFY(w.errors.isEmpty());
        // Listed in folder-name order, each caption with a five-space prefix.
        QCOMPARE(captions(w), (QStringList{QStringLiteral("     清新湖蓝"), QStringLiteral("     温馨回忆"),
                                           QStringLiteral("     雅致墨灰")}));
        QCOMPARE(w.skins()->currentSkinName, QStringLiteral("     雅致墨灰"));
        // Items 300 twips apart, the check mark 130 twips above the chosen one.
        auto *item0 = w.find<QLabel>(QStringLiteral("lblMenuItem1(0)"));
        auto *item2 = w.find<QLabel>(QStringLiteral("lblMenuItem1(2)"));
        // 300 twips are 20 pixels, so item 2 sits 40 pixels below item 0. 130 twips are 8.67
        // pixels, which shows as 9.
        QCOMPARE(item2->y() - item0->y(), 40);
        QCOMPARE(w.find<QLabel>(QStringLiteral("imgFormCheck"))->y(), item2->y() - 9);
        QCOMPARE(w.find<QWidget>(QStringLiteral("picMenuFile(1)"))->height(), 69);
        QCOMPARE(storedSkinName(), QStringLiteral("雅致墨灰"));
    }

    void storedNameMatchesWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        // The stored name is trimmed and compared without case. An unknown or empty name falls
        // back to Ember, which comes first by folder name.
        QTest::newRow("other case, spaces") << QStringLiteral("  harbor ") << QStringLiteral("Harbor");
        QTest::newRow("exact") << QStringLiteral("Meadow") << QStringLiteral("Meadow");
        QTest::newRow("unknown falls back to the first") << QStringLiteral("Nowhere") << QStringLiteral("Ember");
        QTest::newRow("empty falls back to the first") << QString() << QStringLiteral("Ember");
    }
    void storedNameMatchesWithoutRegardToCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        SkinWindow w([&stored] {
            installSkin(QStringLiteral("温馨回忆"), QStringLiteral("Meadow"));
            installSkin(QStringLiteral("清新湖蓝"), QStringLiteral("Harbor"));
            installSkin(QStringLiteral("雅致墨灰"), QStringLiteral("Ember"));
            IniFile(AppPaths::settingsFile()).write(QStringLiteral("skinNum"), QStringLiteral("skinName"), stored);
        });
        QVERIFY2(w.loaded, qPrintable(w.error));
        QCOMPARE(w.skins()->currentSkinName.trimmed(), chosen);
        // The setting is rewritten to the chosen folder's name, even after a fallback.
        QCOMPARE(storedSkinName(), chosen);
        // The index in List1 finds the menu row that the check mark must sit beside.
        const int index = w.skins()->List1.indexOf(chosen);
        QCOMPARE(w.find<QLabel>(QStringLiteral("imgFormCheck"))->y(),
                 child<QLabel>(w.menu(), QStringLiteral("lblMenuItem1(%1)").arg(index))->y() - 9);
        // The chosen skin's pictures are in place: the close button is that skin's.
        const QPixmap close(QDir(w.skins()->skinFolder()).filePath(QStringLiteral("CloseNormal.bmp")));
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->pixmap().toImage(), close.toImage());
    }

    void panelHeightFollowsTheNumberOfSkins_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("1") << 1 << 25;
        QTest::newRow("2") << 2 << 46;
        QTest::newRow("4") << 4 << 86;
        QTest::newRow("13") << 13 << 267;
        QTest::newRow("20") << 20 << 405;
        QTest::newRow("21") << 21 << 426;
        // At 22 skins or more, the panel keeps the design height instead of growing.
        QTest::newRow("22 keeps the design height") << 22 << MenuBar::kSkinPanelDesignHeight;
    }
    void panelHeightFollowsTheNumberOfSkins()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        SkinWindow w([count] {
            // Only the first (chosen) skin needs its files; the others are only listed.
            installSkin(QStringLiteral("温馨回忆"), QStringLiteral("Skin00"));
            // Adds empty folders Skin01 onward, zero-padded to two digits so that name order
            // follows the number.
            for (int i = 1; i < count; ++i)
                QDir().mkpath(
                    QDir(AppPaths::skinFolder()).filePath(QStringLiteral("Skin%1").arg(i, 2, 10, QLatin1Char('0'))));
        });
        QVERIFY2(w.loaded, qPrintable(w.error));
        QCOMPARE(w.menu()->lblMenuItem1.size(), count);
        QCOMPARE(w.find<QWidget>(QStringLiteral("picMenuFile(1)"))->height(), height);
        QCOMPARE(child<QLabel>(w.menu(), QStringLiteral("imgMenuback(1)"))->size(),
                 child<QWidget>(w.menu(), QStringLiteral("picMenuFile(1)"))->size());
        // The last caption is Skin(count-1), so every folder is listed in order.
        QCOMPARE(w.menu()->lblMenuItem1.last()->text(),
                 QStringLiteral("     Skin%1").arg(count - 1, 2, 10, QLatin1Char('0')));
    }

    void choosingASkinAppliesItAndRemembersIt()
    {
        SkinWindow w([] { installBuiltSkins(); });
        QVERIFY2(w.loaded, qPrintable(w.error));
        // With no stored name, 温馨回忆 is chosen even though 清新湖蓝 comes first in the list.
        QCOMPARE(w.skins()->currentSkinName.trimmed(), QStringLiteral("温馨回忆"));
        // Clicking menu title 1 opens the skin panel picMenuFile(1).
        QTest::mouseClick(child<QLabel>(w.menu(), QStringLiteral("lblMenu(1)")), Qt::LeftButton);
        QVERIFY(child<QWidget>(w.menu(), QStringLiteral("picMenuFile(1)"))->isVisible());
        // Item 0 is 清新湖蓝. Choosing it closes the panel and leaves menu mode.
        QTest::mouseClick(child<QLabel>(w.menu(), QStringLiteral("lblMenuItem1(0)")), Qt::LeftButton);
        QCOMPARE(w.skins()->currentSkinName, QStringLiteral("     清新湖蓝"));
        QCOMPARE(storedSkinName(), QStringLiteral("清新湖蓝"));
        QVERIFY(!child<QWidget>(w.menu(), QStringLiteral("picMenuFile(1)"))->isVisible());
        QVERIFY(!w.menu()->menuMode);
        QVERIFY(!child<MenuShape>(w.menu(), QStringLiteral("Shape1"))->isVisible());
        QCOMPARE(w.find<QLabel>(QStringLiteral("imgFormCheck"))->y(),
                 child<QLabel>(w.menu(), QStringLiteral("lblMenuItem1(0)"))->y() - 9);
        // Colours and templates of the new skin.
        QCOMPARE(child<MenuShape>(w.menu(), QStringLiteral("Shape1"))->fillColor(), QColor(0xC9, 0xE5, 0xED));
        const QPixmap tab(QDir(w.skins()->skinFolder()).filePath(QStringLiteral("Class/A3.bmp")));
        // letters[0][2] holds letter A in look 3, matching Class/A3.bmp.
        QCOMPARE(w.frm->look().letters[0][2].toImage(), tab.toImage());
        // The message box takes the new dialog frame and outline.
        ShowMessage(QStringLiteral("好"), ConfirmCode::None, MessageStyle::Information, QString(), w.frm.get());
        FrmMsg *box = FrmMsg::existing();
        QVERIFY(box);
        const QPixmap tl(QDir(w.skins()->skinFolder()).filePath(QStringLiteral("TL.bmp")));
        QCOMPARE(child<QLabel>(box, QStringLiteral("imgTL"))->pixmap().toImage(), tl.toImage());
        QCOMPARE(box->chrome.cornerEllipse, QSize(10, 10));
        QCOMPARE(child<QLabel>(box, QStringLiteral("imgTitleClose"))->x(), box->width() - 37);
        // Closes the box so that it does not outlive the test.
        answerMessageOk();
    }

    void choosingTheCurrentSkinReadsItAgainFromDisk()
    {
        SkinWindow w([] { installSkin(QStringLiteral("温馨回忆"), QStringLiteral("温馨回忆")); });
        QVERIFY2(w.loaded, qPrintable(w.error));
        // Overwrites the close picture on disk with red. Choosing the same skin again must show
        // the red picture read from the file.
        QPixmap red(28, 20);
        red.fill(Qt::red);
        QVERIFY(red.save(QDir(w.skins()->skinFolder()).filePath(QStringLiteral("CloseNormal.bmp")), "BMP"));
        w.skins()->selectSkin(0);
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->pixmap().toImage().pixelColor(5, 5),
                 QColor(Qt::red));
    }

    // With no skin folders, only the built-in caption 时代永恒 is listed, and the stored name is left
    // as it was.
    void withoutSkinsTheDesignLookStaysAndTheSettingIsKept()
    {
        SkinWindow w([] {
            IniFile(AppPaths::settingsFile())
                .write(QStringLiteral("skinNum"), QStringLiteral("skinName"), QStringLiteral("清新湖蓝"));
        });
        QVERIFY2(w.loaded, qPrintable(w.error));
        QVERIFY(w.errors.isEmpty());
        QCOMPARE(captions(w), QStringList{QStringLiteral("     时代永恒")});
        QCOMPARE(storedSkinName(), QStringLiteral("清新湖蓝"));
        // A working frame all the same: title bar, buttons and bottom bar are placed.
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->x(), w.frm->width() - 37);
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"))->y(),
                 w.frm->height() - child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"))->height());
        QVERIFY(child<QLabel>(w.chrome(), QStringLiteral("imgTitleMain"))->width() > 0);
    }
};

QTEST_MAIN(TestSkinSelection)
#include "tst_skinselection.moc"
