// Every installed skin must carry every picture and setting the program loads,
// in sizes that fit together: a missing file or a bad value stops skin loading
// half-way, and mismatched pieces break the window outline.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTest>

namespace {

// Converts twips to the pixels of the skin pictures. For example, the dialogs' 735 x 375 twips
// become 49 x 25 pixels.
constexpr int TwipsPerPixel = 15;

// The pictures of a skin folder, with the exact names and case the program asks for.
QStringList skinPictureNames()
{
    // Names that start with Class/ lie in that subfolder. pictures() checks each of them against
    // the listing of its own folder.
    QStringList names = {
        QStringLiteral("CloseNormal.bmp"),
        QStringLiteral("CloseDown.bmp"),
        QStringLiteral("HelpNormal.bmp"),
        QStringLiteral("HelpDown.bmp"),
        QStringLiteral("MinNormal.bmp"),
        QStringLiteral("MinDown.bmp"),
        QStringLiteral("lefttop.bmp"),
        QStringLiteral("leftmiddle.bmp"),
        QStringLiteral("leftbottom.bmp"),
        QStringLiteral("titleL.bmp"),
        QStringLiteral("titleM.bmp"),
        QStringLiteral("titleR.bmp"),
        QStringLiteral("RightTop.bmp"),
        QStringLiteral("RightMiddle.bmp"),
        QStringLiteral("Rightbottom.bmp"),
        QStringLiteral("BottomL.bmp"),
        QStringLiteral("BottomM.bmp"),
        QStringLiteral("BottomR.bmp"),
        QStringLiteral("MenubarL.bmp"),
        QStringLiteral("MenubarM.bmp"),
        QStringLiteral("MenubarR.bmp"),
        QStringLiteral("MenubackBig.bmp"),
        QStringLiteral("MenubackSmall.bmp"),
        QStringLiteral("MenuChoose.bmp"),
        QStringLiteral("Button1_0.bmp"),
        QStringLiteral("Button1_1.bmp"),
        QStringLiteral("Button2_0.bmp"),
        QStringLiteral("Button2_1.bmp"),
        QStringLiteral("Button3_0.bmp"),
        QStringLiteral("Button3_1.bmp"),
        QStringLiteral("TL.bmp"),
        QStringLiteral("TM.bmp"),
        QStringLiteral("TR.bmp"),
        QStringLiteral("LT.bmp"),
        QStringLiteral("LM.bmp"),
        QStringLiteral("LB.bmp"),
        QStringLiteral("RT.bmp"),
        QStringLiteral("RM.bmp"),
        QStringLiteral("RB.bmp"),
        QStringLiteral("BL.bmp"),
        QStringLiteral("BM.bmp"),
        QStringLiteral("BR.bmp"),
        QStringLiteral("MsgCloseNormal.bmp"),
        QStringLiteral("MsgCloseDown.bmp"),
        QStringLiteral("MsgMinNormal.bmp"),
        QStringLiteral("MsgMinDown.bmp"),
        QStringLiteral("Split.bmp"),
        QStringLiteral("HengBar.jpg"),
        QStringLiteral("ShuBar.jpg"),
        QStringLiteral("Class/SearchButton1.bmp"),
        QStringLiteral("Class/SearchButton2.bmp"),
        QStringLiteral("Class/ClassTool.bmp"),
        QStringLiteral("Class/ClassToolOver.bmp"),
        QStringLiteral("Class/ClassToolDown.bmp"),
    };
    // Adds the letter tabs: 26 letters in three looks each, from Class/A1.bmp to Class/Z3.bmp,
    // which makes 78 names.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (int look = 1; look <= 3; ++look)
            names << QStringLiteral("Class/%1%2.bmp").arg(QLatin1Char(letter)).arg(look);
    }
    // All and Other add six more names in the three looks. With the 54 fixed names above, the list
    // holds 138 pictures per skin.
    for (int look = 1; look <= 3; ++look) {
        names << QStringLiteral("Class/All%1.bmp").arg(look);
        names << QStringLiteral("Class/Other%1.bmp").arg(look);
    }
    return names;
}

// Tells settings() how to check a value. A Colour goes through colourValue, an Integer must fit 16
// signed bits, a Long must parse as an int, and Number and Real must both parse as doubles.
enum class ValueKind { Colour, Number, Integer, Long, Real };

// The name keeps the case used in test row names. Lookups use its lower-case form, because
// readSkinSection stores keys that way.
struct SettingKey
{
    const char *name;
    ValueKind kind;
};

// Every key of SkinIni.ini with the conversion the program applies to it.
const SettingKey settingKeys[] = {
    {"ForeColor", ValueKind::Colour},
    {"Color2", ValueKind::Colour},
    {"Left2", ValueKind::Number},
    {"TitleTop", ValueKind::Number},
    {"TitleLeft", ValueKind::Number},
    {"Top", ValueKind::Integer},
    {"Close", ValueKind::Integer},
    {"Min", ValueKind::Integer},
    {"Help", ValueKind::Integer},
    {"MenuLeft", ValueKind::Number},
    {"ButtonForeColor", ValueKind::Colour},
    {"ButtonDownColor", ValueKind::Colour},
    {"ButtonDisaColor", ValueKind::Colour},
    {"MenuForeColor", ValueKind::Colour},
    {"MenuBackColor", ValueKind::Colour},
    {"ClassToolH", ValueKind::Real},
    {"ClassToolT1", ValueKind::Integer},
    {"ClassToolL1", ValueKind::Integer},
    {"ClassToolT2", ValueKind::Integer},
    {"ClassToolL2", ValueKind::Integer},
    {"SearchBtnTop", ValueKind::Real},
    {"ClassToolMT", ValueKind::Real},
    {"RoundX", ValueKind::Long},
    {"RoundY", ValueKind::Integer},
    {"RoundX2", ValueKind::Long},
    {"RoundY2", ValueKind::Integer},
};

QString skinRoot()
{
    // The Skin folder beside the test binary's folder, made absolute so that a failure message
    // shows the full path.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Skin")).absolutePath();
}

QStringList skinNames()
{
    // Every subfolder, sorted by name. The data functions make rows for each one, so a newly added
    // skin folder is checked without any change to this test.
    return QDir(skinRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Section [skin] of a UTF-8 INI file; section and key names compare without case.
QHash<QString, QString> readSkinSection(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    // An unreadable file gives an empty hash, so settings() then fails each row with "key
    // missing".
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inSkin = false;
    // Splitting only on '\n' leaves a '\r' on CRLF lines, and trimmed() below removes it.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Every header line resets inSkin, so keys from any section after [skin] are not taken.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSkin = line.mid(1, line.size() - 2).trimmed().compare(QStringLiteral("skin"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with no '=' or with nothing before it. Only the first '=' splits
        // the line, so a value may contain '='. For a repeated key, insert keeps the later value.
        if (inSkin && equals > 0)
            values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return values;
}

// A colour as the program reads it: &H hexadecimal or decimal, 0x00BBGGRR.
bool colourValue(const QString &text, qint64 *value)
{
    // "&HFF" reads as hexadecimal 255, and "255" reads as decimal.
    bool ok = false;
    if (text.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive))
        *value = text.mid(2).toLongLong(&ok, 16);
    else
        *value = text.toLongLong(&ok, 10);
    // Accepts only 0 to 0xFFFFFF. For example, "&H1000000" and negative numbers fail.
    return ok && *value >= 0 && *value <= 0xFFFFFF;
}

QImage picture(const QString &skin, const QString &name)
{
    // A missing or unreadable file gives a null image.
    return QImage(skinRoot() + QLatin1Char('/') + skin + QLatin1Char('/') + name);
}

} // namespace

// Data-driven checks of every skin folder. It makes one row per picture, one per setting key and
// one per skin for the size rules.
class TstSkinFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictures_data();
    void pictures();
    void settings_data();
    void settings();
    void piecesFitTogether_data();
    void piecesFitTogether();
};

void TstSkinFiles::initTestCase()
{
    // If the folder is missing, this stops every test at once instead of producing data functions
    // with no rows.
    QVERIFY2(QDir(skinRoot()).exists(), qPrintable(skinRoot()));
    // The first start selects this skin when it is installed.
    QVERIFY(skinNames().contains(QStringLiteral("温馨回忆")));
}

void TstSkinFiles::pictures_data()
{
    // Rows are named skin/file, giving 138 rows per skin.
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("file");
    for (const QString &skin : skinNames()) {
        for (const QString &file : skinPictureNames())
            QTest::addRow("%s/%s", qPrintable(skin), qPrintable(file)) << skin << file;
    }
}

void TstSkinFiles::pictures()
{
    QFETCH(QString, skin);
    QFETCH(QString, file);
    // For a Class/ name this is the Class subfolder. name drops the path, so the listing
    // comparison works at both levels.
    const QString folder = QFileInfo(skinRoot() + QLatin1Char('/') + skin + QLatin1Char('/') + file).absolutePath();
    const QString name = QFileInfo(file).fileName();
    // Exact case: the pictures are looked up by name on case-sensitive file systems too.
    QVERIFY2(QDir(folder).entryList(QDir::Files).contains(name), qPrintable(name + QStringLiteral(" missing")));
    const QImage image = picture(skin, file);
    QVERIFY2(!image.isNull(), "does not load");
    // Every picture must be opaque, with no alpha channel.
    QVERIFY(!image.hasAlphaChannel());
}

void TstSkinFiles::settings_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("key");
    // The kind travels as an int and is cast back to ValueKind in settings().
    QTest::addColumn<int>("kind");
    for (const QString &skin : skinNames()) {
        for (const SettingKey &key : settingKeys)
            QTest::addRow("%s/%s", qPrintable(skin), key.name)
                << skin << QString::fromLatin1(key.name) << int(key.kind);
    }
}

void TstSkinFiles::settings()
{
    QFETCH(QString, skin);
    QFETCH(QString, key);
    QFETCH(int, kind);
    // The INI file is read again for each row, so each key's failure stands on its own.
    const auto values = readSkinSection(skinRoot() + QLatin1Char('/') + skin + QStringLiteral("/SkinIni.ini"));
    // Lower-cased to match the keys stored by readSkinSection.
    QVERIFY2(values.contains(key.toLower()), "key missing");
    const QString text = values.value(key.toLower());
    QVERIFY2(!text.isEmpty(), "empty value");

    bool ok = false;
    switch (ValueKind(kind)) {
    case ValueKind::Colour: {
        qint64 colour = 0;
        QVERIFY2(colourValue(text, &colour), qPrintable(text));
        break;
    }
    case ValueKind::Integer: {
        const int number = text.toInt(&ok);
        // For example, "40000" parses as an int but fails this check.
        QVERIFY2(ok && number >= -32768 && number <= 32767, qPrintable(text));
        break;
    }
    case ValueKind::Long:
        // Long accepts any value that toInt takes, with no 16-bit limit.
        text.toInt(&ok);
        QVERIFY2(ok, qPrintable(text));
        break;
    case ValueKind::Number:
    case ValueKind::Real:
        // Decimals such as "12.5" pass here.
        text.toDouble(&ok);
        QVERIFY2(ok, qPrintable(text));
        break;
    }
}

void TstSkinFiles::piecesFitTogether_data()
{
    QTest::addColumn<QString>("skin");
    for (const QString &skin : skinNames())
        QTest::newRow(qPrintable(skin)) << skin;
}

void TstSkinFiles::piecesFitTogether()
{
    QFETCH(QString, skin);
    const auto values = readSkinSection(skinRoot() + QLatin1Char('/') + skin + QStringLiteral("/SkinIni.ini"));
    // A missing or unparsable key gives 0.0. The positive-height and non-negative checks below
    // rely on this to catch a missing key.
    const auto number = [&values](const char *key) {
        return values.value(QString::fromLatin1(key).toLower()).toDouble();
    };
    // Each call loads the picture again from the skin folder.
    const auto size = [&skin](const char *name) { return picture(skin, QString::fromLatin1(name)).size(); };

    // Main window: the pieces of each bar share a height, the pieces of each edge a width.
    const int titleHeight = size("titleL.bmp").height();
    QCOMPARE(size("titleM.bmp").height(), titleHeight);
    QCOMPARE(size("titleR.bmp").height(), titleHeight);
    const int menuHeight = size("MenubarL.bmp").height();
    QCOMPARE(size("MenubarM.bmp").height(), menuHeight);
    QCOMPARE(size("MenubarR.bmp").height(), menuHeight);
    QVERIFY(menuHeight >= 12); // the menu titles sit in a 12-pixel band centred in the bar
    const int bottomHeight = size("BottomM.bmp").height();
    for (const char *name : {"BottomL.bmp", "BottomR.bmp", "leftbottom.bmp", "Rightbottom.bmp"})
        QCOMPARE(size(name).height(), bottomHeight);
    const int edge = size("lefttop.bmp").width();
    // The bottom bar's right end is placed by the left edge's width: both edges must match.
    for (const char *name : {"leftmiddle.bmp", "leftbottom.bmp", "RightTop.bmp", "RightMiddle.bmp", "Rightbottom.bmp"})
        QCOMPARE(size(name).width(), edge);
    // The left top piece spans both the title bar and the menu bar, and RightTop must match its
    // height.
    QVERIFY(size("lefttop.bmp").height() >= titleHeight + menuHeight);
    QCOMPARE(size("RightTop.bmp").height(), size("lefttop.bmp").height());

    // Title buttons lie inside the title bar, side by side, clear of the right edge.
    const int top = int(number("Top"));
    const int closeLeft = int(number("Close"));
    // The Help value sets the middle button's position.
    const int maxLeft = int(number("Help"));
    const int minLeft = int(number("Min"));
    QCOMPARE(size("CloseDown.bmp"), size("CloseNormal.bmp"));
    QCOMPARE(size("HelpDown.bmp"), size("HelpNormal.bmp"));
    QCOMPARE(size("MinDown.bmp"), size("MinNormal.bmp"));
    for (const char *name : {"CloseNormal.bmp", "HelpNormal.bmp", "MinNormal.bmp"})
        QVERIFY2(top >= 0 && top + size(name).height() <= titleHeight, name);
    // Close, Help and Min step outward from the close button. Close less the close button's width
    // must leave room for the edge, and each further gap must be at least the next button's width,
    // so the buttons never overlap.
    QVERIFY(closeLeft - size("CloseNormal.bmp").width() >= edge);
    QVERIFY(maxLeft - closeLeft >= size("HelpNormal.bmp").width());
    QVERIFY(minLeft - maxLeft >= size("MinNormal.bmp").width());
    // The title text's top must start within the title bar.
    QVERIFY(number("TitleTop") >= 0 && number("TitleTop") < titleHeight);

    // Dialog frame: same rule, and its buttons use the same placement values.
    const int dialogTitle = size("TL.bmp").height();
    for (const char *name : {"TM.bmp", "TR.bmp", "LT.bmp", "RT.bmp"})
        QCOMPARE(size(name).height(), dialogTitle);
    const int dialogBottom = size("BM.bmp").height();
    for (const char *name : {"BL.bmp", "BR.bmp", "LB.bmp", "RB.bmp"})
        QCOMPARE(size(name).height(), dialogBottom);
    for (const char *name : {"LM.bmp", "LB.bmp"})
        QCOMPARE(size(name).width(), size("LT.bmp").width());
    for (const char *name : {"RM.bmp", "RB.bmp"})
        QCOMPARE(size(name).width(), size("RT.bmp").width());
    QCOMPARE(size("MsgCloseDown.bmp"), size("MsgCloseNormal.bmp"));
    QCOMPARE(size("MsgMinDown.bmp"), size("MsgMinNormal.bmp"));
    for (const char *name : {"MsgCloseNormal.bmp", "MsgMinNormal.bmp"})
        QVERIFY2(top + size(name).height() <= dialogTitle, name);
    // The dialog close button reuses the Close offset and must stay clear of the RT piece's width.
    QVERIFY(closeLeft - size("MsgCloseNormal.bmp").width() >= size("RT.bmp").width());

    // Button faces: pressed and released alike; the small face is the dialogs' 735 x 375 twips.
    for (const char *face : {"Button1", "Button2", "Button3"})
        QCOMPARE(size(qPrintable(QStringLiteral("%1_1.bmp").arg(QLatin1String(face)))),
                 size(qPrintable(QStringLiteral("%1_0.bmp").arg(QLatin1String(face)))));
    // 735 / 15 = 49 and 375 / 15 = 25, so both Button3 faces must be 49 x 25 pixels.
    QCOMPARE(size("Button3_0.bmp"), QSize(735 / TwipsPerPixel, 375 / TwipsPerPixel));
    QCOMPARE(size("Class/SearchButton2.bmp"), size("Class/SearchButton1.bmp"));

    // Section bar: markers, search button and section names lie inside its height.
    const double barHeight = number("ClassToolH");
    // ClassToolH is compared in pixels, while T1, T2, SearchBtnTop and MT are divided by 15 as
    // twips. For example, T1 = 150 gives 10 pixels, so a 20-pixel Over marker needs a bar height
    // of at least 30.
    QVERIFY(barHeight > 0);
    QVERIFY(number("ClassToolT1") / TwipsPerPixel + size("Class/ClassToolOver.bmp").height() <= barHeight);
    QVERIFY(number("ClassToolT2") / TwipsPerPixel + size("Class/ClassToolDown.bmp").height() <= barHeight);
    QVERIFY(number("SearchBtnTop") / TwipsPerPixel + size("Class/SearchButton1.bmp").height() <= barHeight);
    QVERIFY(number("ClassToolMT") >= 0 && number("ClassToolMT") / TwipsPerPixel < barHeight);

    // Letter tabs: one size for all letters and looks; two Words columns stand at
    // 30 and 530 twips, so a tab is at most 500 twips wide, and the wide tabs
    // (其它, all) are as high as the letters.
    const QSize tab = size("Class/A1.bmp");
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (int look = 1; look <= 3; ++look) {
            const QString name = QStringLiteral("Class/%1%2.bmp").arg(QLatin1Char(letter)).arg(look);
            QCOMPARE(picture(skin, name).size(), tab);
        }
    }
    // For example, a 33-pixel tab is 495 twips and passes, while a 34-pixel tab is 510 twips and
    // fails.
    QVERIFY(tab.width() * TwipsPerPixel <= 500);
    // The wide tabs may differ in width but must share the letter height.
    for (int look = 1; look <= 3; ++look) {
        for (const QString &wide : {QStringLiteral("All"), QStringLiteral("Other")})
            QCOMPARE(picture(skin, QStringLiteral("Class/%1%2.bmp").arg(wide).arg(look)).height(), tab.height());
    }
    // The Other tab, starting at 30 twips, may not reach past the end of a letter tab in the
    // second column. With 33-pixel tabs the limit is 1025 twips: 66 pixels gives 1020 and passes,
    // 67 pixels gives 1035 and fails.
    QVERIFY(30 + size("Class/Other1.bmp").width() * TwipsPerPixel <= 530 + tab.width() * TwipsPerPixel);
}

// Runs without a GUI application, because only files and QImage are used.
QTEST_GUILESS_MAIN(TstSkinFiles)
#include "tst_skinfiles.moc"
