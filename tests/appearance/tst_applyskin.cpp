// A skin that cannot be loaded completely: the error is reported, the steps before
// it stay applied, the rest of the selection still runs and the window stays usable.
#include "child.h"
#include "skinfixture.h"

#include "appearance/frmbackpic.h"
#include "appearance/skinvalue.h"
#include "core/clicklabel.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// Meadow is a complete skin, Broken a copy the test spoils; Meadow is chosen at start.
void installPair()
{
    installSkin(QStringLiteral("温馨回忆"), QStringLiteral("Meadow"));
    installSkin(QStringLiteral("清新湖蓝"), QStringLiteral("Broken"));
    IniFile(AppPaths::settingsFile())
        .write(QStringLiteral("skinNum"), QStringLiteral("skinName"), QStringLiteral("Meadow"));
}

int brokenIndex(const SkinWindow &w)
{
    return w.skins()->List1.indexOf(QStringLiteral("Broken"));
}

QString brokenFile(const QString &file)
{
    return QDir(QDir(AppPaths::skinFolder()).filePath(QStringLiteral("Broken"))).filePath(file);
}

// The window is laid out for its size, whatever the skin did.
void verifyUsable(const SkinWindow &w)
{
    FrmMain *frm = w.frm.get();
    QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleClose"))->x(),
             frm->width() - w.chrome()->closeOffset);
    QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"))->y(),
             frm->height() - child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"))->height());
    QCOMPARE(frm->findChild<QWidget *>(QStringLiteral("picClass"))->y(),
             child<QLabel>(w.chrome(), QStringLiteral("imgWindowBottom"))->y() -
                 frm->findChild<QWidget *>(QStringLiteral("picClass"))->height());
    QVERIFY(frm->isEnabled());
    QVERIFY(frm->isVisible());
}

} // namespace

class TestApplySkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keys are applied in the order Left2, Top, Close, so an empty Top sits between one value that
    // must take effect and one that must not.
    void emptyValueStopsAtItsKey()
    {
        SkinWindow w(installPair);
        QVERIFY2(w.loaded, qPrintable(w.error));
        QVERIFY(w.errors.isEmpty());
        // Left2 comes before the failing key and must therefore be applied; the check below
        // expects lblRecordNum1 at x = 40.
        writeSkinValue(QStringLiteral("Broken"), QStringLiteral("Left2"), QStringLiteral("40"));
        // An empty string is written here rather than a null one, so the key is present but cannot
        // be converted, which gives a type report instead of a missing-key report.
        writeSkinValue(QStringLiteral("Broken"), QStringLiteral("Top"), QString());
        writeSkinValue(QStringLiteral("Broken"), QStringLiteral("Close"), QStringLiteral("50"));
        // The first letter tab's template is taken before the switch, to show that the templates,
        // which load after the failing key, keep the earlier skin's pictures.
        const QImage oldTab = w.frm->look().letters[0][0].toImage();

        w.skins()->selectSkin(brokenIndex(w));

        // Exactly one report: the load stops at the first bad value, so Close is never read and
        // produces no second entry.
        QCOMPARE(w.errors, QStringList{QStringLiteral("类型不匹配：Top")});
        // Before the failing key: applied. From it on: the earlier skin's values.
        QCOMPARE(w.frm->findChild<QLabel *>(QStringLiteral("lblRecordNum1"))->x(), 40);
        // 37 is the offset the window had under Meadow, so Close=50 was not applied.
        QCOMPARE(w.chrome()->closeOffset, 37);
        QCOMPARE(w.frm->look().letters[0][0].toImage(), oldTab);
        // The rest of the selection ran: chrome, layout, the stored choice.
        QCOMPARE(storedSkinName(), QStringLiteral("Broken"));
        // The name is compared after trimming, so surrounding spaces in currentSkinName do not
        // matter here.
        QCOMPARE(w.skins()->currentSkinName.trimmed(), QStringLiteral("Broken"));
        verifyUsable(w);
    }

    void missingPictureStopsTheLoadAtThatFile()
    {
        SkinWindow w(installPair);
        QVERIFY2(w.loaded, qPrintable(w.error));
        // QVERIFY on the removal makes the test fail if the picture was not there, rather than
        // pass without testing the missing file.
        QVERIFY(QFile::remove(brokenFile(QStringLiteral("MenubarL.bmp"))));
        const QImage oldTab = w.frm->look().letters[0][0].toImage();
        // The dialog corner belongs to the FrmBackPic singleton and loads after the menu bar, so
        // it must keep the old picture.
        const QImage oldDialogCorner = FrmBackPic::instance()->imgTL.toImage();

        // Switching to Broken runs the whole selection even though one picture is missing.
        w.skins()->selectSkin(brokenIndex(w));

        QCOMPARE(w.errors.size(), 1);
        // The report starts with the not-found text and names the file, checked separately so that
        // extra wording around the name is allowed.
        QVERIFY(w.errors.first().startsWith(QStringLiteral("文件未找到")));
        QVERIFY(w.errors.first().contains(QStringLiteral("MenubarL.bmp")));
        // Title pieces come before the menu bar in the load order, templates after it.
        const QImage title(brokenFile(QStringLiteral("titleL.bmp")));
        // The title piece loads before the missing menu bar file, so the label must already show
        // Broken's picture.
        QCOMPARE(child<QLabel>(w.chrome(), QStringLiteral("imgTitleLeft"))->pixmap().toImage(),
                 title.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(w.frm->look().letters[0][0].toImage(), oldTab);
        QCOMPARE(FrmBackPic::instance()->imgTL.toImage(), oldDialogCorner);
        QCOMPARE(storedSkinName(), QStringLiteral("Broken"));
        verifyUsable(w);
    }

    void missingSettingsFileFailsAtTheFirstValue()
    {
        // Only Plain is installed and no skin choice is written to the settings, so the window has
        // only Plain to load.
        SkinWindow w([] {
            installSkin(QStringLiteral("温馨回忆"), QStringLiteral("Plain"));
            // Removing the settings file is not checked; the assertions below depend on it being
            // gone.
            QFile::remove(QDir(QDir(AppPaths::skinFolder()).filePath(QStringLiteral("Plain")))
                              .filePath(QStringLiteral("SkinIni.ini")));
        });
        // The window still counts as loaded; the missing file shows up only as an entry in errors.
        QVERIFY2(w.loaded, qPrintable(w.error));
        // The report names the skin and the missing file.
        QCOMPARE(w.errors.size(), 1);
        // The message text is passed to QVERIFY2 so that a wrong report shows up in the test
        // output.
        QVERIFY2(w.errors.first().startsWith(QStringLiteral("皮肤“Plain”缺少设置文件")), qPrintable(w.errors.first()));
        QVERIFY(w.errors.first().contains(QStringLiteral("SkinIni.ini")));
        // The choice is stored even though no value could be read.
        QCOMPARE(storedSkinName(), QStringLiteral("Plain"));
        // No corner values: the outline is not clipped.
        QVERIFY(w.frm->mask().isEmpty());
        verifyUsable(w);
        // The menus still work.
        QTest::mouseClick(child<QLabel>(w.menu(), QStringLiteral("lblMenu(3)")), Qt::LeftButton);
        QVERIFY(child<QWidget>(w.menu(), QStringLiteral("picMenuFile(3)"))->isVisible());
    }

    // Values no window can show are refused like a wrong type, and a missing key is named.
    void insaneValuesAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // null: the key is removed
        QTest::addColumn<QString>("report");
        // A height in the tens of millions is refused as out of range, not as a type error.
        QTest::newRow("huge bar height") << "ClassToolH"
                                         << "30000000"
                                         << "数值超出范围：ClassToolH";
        // 1e30 gets past the parser and is refused by the range check, so the report is the same
        // as for 30000000.
        QTest::newRow("bar height 1e30") << "ClassToolH"
                                         << "1e30"
                                         << "数值超出范围：ClassToolH";
        // Zero is also out of range, so the lower limit for the bar height excludes 0.
        QTest::newRow("no bar height") << "ClassToolH"
                                       << "0"
                                       << "数值超出范围：ClassToolH";
        QTest::newRow("title far away") << "TitleLeft"
                                        << "99999"
                                        << "数值超出范围：TitleLeft";
        QTest::newRow("search button below the window") << "SearchBtnTop"
                                                        << "900000"
                                                        << "数值超出范围：SearchBtnTop";
        // A missing key has its own report, which names both the skin and the key.
        QTest::newRow("missing key") << "Left2" << QString() << "皮肤“Broken”的设置文件缺少项：Left2";
    }
    void insaneValuesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, report);
        SkinWindow w(installPair);
        QVERIFY2(w.loaded, qPrintable(w.error));
        // The bar height under Meadow is taken before the switch, to show that a refused value
        // leaves the bar as it was.
        const int barHeight = w.frm->findChild<QWidget *>(QStringLiteral("picClass"))->height();
        // A null value selects removal; an empty but non-null string would be written as an empty
        // value instead.
        if (value.isNull()) {
            const QString ini = QDir(QDir(AppPaths::skinFolder()).filePath(QStringLiteral("Broken")))
                                    .filePath(QStringLiteral("SkinIni.ini"));
            QFile file(ini);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // With MultilineOption, ^ matches at every line start; the pattern removes the whole
            // key=value line together with its LF or CRLF ending. The key is inserted unescaped,
            // and the trailing '=' stops Left2 from also matching a key such as Left20.
            const QRegularExpression line(QStringLiteral("^%1=[^\\r\\n]*\\r?\\n").arg(key),
                                          QRegularExpression::MultilineOption);
            // The text is decoded and written back as UTF-8.
            text = QString::fromUtf8(text).remove(line).toUtf8();
            // Truncate drops the old content; without it the shorter text would leave a tail of
            // the old file behind.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The QFile goes out of scope at the end of this block, which closes the file before
            // selectSkin reads it.
            file.write(text);
        } else {
            writeSkinValue(QStringLiteral("Broken"), key, value);
        }

        w.skins()->selectSkin(brokenIndex(w));

        QCOMPARE(w.errors.size(), 1);
        QVERIFY2(w.errors.first().startsWith(report), qPrintable(w.errors.first()));
        // The section bar and the title stay where a teacher can reach them.
        QCOMPARE(w.frm->findChild<QWidget *>(QStringLiteral("picClass"))->height(), barHeight);
        // The title must start inside the window's width, so a refused TitleLeft cannot move it
        // off screen.
        QVERIFY(child<QLabel>(w.chrome(), QStringLiteral("lblTitle"))->x() < w.frm->width());
        verifyUsable(w);
    }

    void valuesConvertAsTheSettingsAreWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected"); // invalid: the conversion fails
        // Colours are stored as 0x00BBGGRR with red in the low byte: for 0x00283B5B, red is 0x5B,
        // green 0x3B and blue 0x28.
        QTest::newRow("colour hex") << QStringLiteral("&H00283B5B") << QStringLiteral("colour")
                                    << QVariant(QColor(0x5B, 0x3B, 0x28));
        // 16711680 is 0xFF0000 in decimal; its high byte is blue, so it gives QColor(0, 0, 255).
        QTest::newRow("colour decimal") << QStringLiteral("16711680") << QStringLiteral("colour")
                                        << QVariant(QColor(0, 0, 255));
        // The &H prefix is accepted in lower case, and 0xFF is pure red.
        QTest::newRow("colour lower-case prefix")
            << QStringLiteral("&hff") << QStringLiteral("colour") << QVariant(QColor(255, 0, 0));
        // 0x01000000 does not fit in the three colour bytes and is refused.
        QTest::newRow("colour too large") << QStringLiteral("&H01000000") << QStringLiteral("colour") << QVariant();
        QTest::newRow("colour empty") << QString() << QStringLiteral("colour") << QVariant();
        // Surrounding spaces are trimmed before the integer is read.
        QTest::newRow("integer") << QStringLiteral(" 37 ") << QStringLiteral("integer") << QVariant(37);
        // Halves are rounded to even: 2.5 gives 2, not 3.
        QTest::newRow("integer half to even") << QStringLiteral("2.5") << QStringLiteral("integer") << QVariant(2);
        // 40000 is above the accepted integer range, so the conversion fails rather than wraps.
        QTest::newRow("integer overflow") << QStringLiteral("40000") << QStringLiteral("integer") << QVariant();
        // Trailing text such as "px" makes the whole value fail.
        QTest::newRow("integer text") << QStringLiteral("5px") << QStringLiteral("integer") << QVariant();
        QTest::newRow("real") << QStringLiteral("34.5") << QStringLiteral("real") << QVariant(34.5);
        QTest::newRow("real empty") << QString() << QStringLiteral("real") << QVariant();
    }
    void valuesConvertAsTheSettingsAreWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        // A default QVariant is invalid, which is the expected value for every failing row.
        QVariant actual;
        try {
            if (kind == QLatin1String("colour"))
                actual = SkinValue::toColour(text, QStringLiteral("K"));
            else if (kind == QLatin1String("integer"))
                actual = SkinValue::toInteger(text, QStringLiteral("K"));
            else
                actual = SkinValue::toReal(text, QStringLiteral("K"));
        } catch (const SkinError &error) {
            // Every conversion error must end with a full-width colon and the key passed as the
            // second argument.
            QVERIFY(error.description.endsWith(QStringLiteral("：K")));
            actual = QVariant();
        }
        // QVariant comparison covers colours, integers and reals in one check; on failure both
        // sides are invalid.
        QCOMPARE(actual, expected);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestApplySkin)
#include "tst_applyskin.moc"
