#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

// Transcriptions are stored as ASCII; Phonetra.ttf draws them as IPA symbols.
class TestPhoneticFont final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void registersFamily();
    void storedCharacterDrawsSymbol_data();
    void storedCharacterDrawsSymbol();
    void otherCharacterDrawsItself_data();
    void otherCharacterDrawsItself();
    void storedTextRendersLikeIpa_data();
    void storedTextRendersLikeIpa();

private:
    static QString fontPath();
    static quint32 glyphOf(const QRawFont &font, const QString &text);

    int m_fontId = -1;
    QRawFont m_raw;
};

static const QString kFamily = QStringLiteral("Tessaly Phonetic");

QString TestPhoneticFont::fontPath()
{
    // Tests run from build/tests; the assets are copied into build/.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Phonetra.ttf");
}

quint32 TestPhoneticFont::glyphOf(const QRawFont &font, const QString &text)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    return glyphs.size() == 1 ? glyphs.first() : 0;
}

void TestPhoneticFont::initTestCase()
{
    QVERIFY2(QFile::exists(fontPath()), qPrintable(fontPath() + QStringLiteral(" is missing")));
    m_fontId = QFontDatabase::addApplicationFont(fontPath());
    QVERIFY(m_fontId != -1);
    m_raw = QRawFont(fontPath(), 32);
    QVERIFY(m_raw.isValid());
}

void TestPhoneticFont::registersFamily()
{
    QCOMPARE(QFontDatabase::applicationFontFamilies(m_fontId), QStringList{kFamily});
    QCOMPARE(m_raw.familyName(), kFamily);
    QVERIFY(QFontDatabase::styles(kFamily).contains(QStringLiteral("Regular")));

    // The program asks for the font by family name; it must resolve to this file.
    const QFont byName(kFamily, 20);
    QCOMPARE(QFontInfo(byName).family(), kFamily);
    const QRawFont resolved = QRawFont::fromFont(byName);
    QCOMPARE(resolved.familyName(), kFamily);
    QCOMPARE(glyphOf(resolved, QStringLiteral("P")), glyphOf(m_raw, QStringLiteral("\u03B8")));
}

void TestPhoneticFont::storedCharacterDrawsSymbol_data()
{
    QTest::addColumn<QChar>("stored");
    QTest::addColumn<char16_t>("drawn");

    const struct
    {
        char stored;
        char16_t drawn;
    } table[] = {
        {'a', 0x0251}, {'A', 0x00E6}, {'B', 0x0251}, {'C', 0x0254}, {'R', 0x0254},  {'E', 0x0259}, {'F', 0x0283},
        {'I', 0x026A}, {'J', 0x028A}, {'U', 0x028A}, {'L', 0x025A}, {'N', 0x014B},  {'P', 0x03B8}, {'W', 0x03B8},
        {'Q', 0x028C}, {'T', 0x00F0}, {'V', 0x0292}, {'Z', 0x025B}, {'\\', 0x025C}, {'^', 0x0261}, {'g', 0x0261},
        {':', 0x02D0}, {'5', 0x02C8}, {'7', 0x02CC}, {'9', 0x02CC},
    };
    for (const auto &row : table)
        QTest::addRow("%c", row.stored) << QChar::fromLatin1(row.stored) << row.drawn;
}

void TestPhoneticFont::storedCharacterDrawsSymbol()
{
    QFETCH(QChar, stored);
    QFETCH(char16_t, drawn);

    const quint32 symbol = glyphOf(m_raw, QString(QChar(drawn)));
    QVERIFY(symbol != 0);
    QCOMPARE(glyphOf(m_raw, QString(stored)), symbol);
}

void TestPhoneticFont::otherCharacterDrawsItself_data()
{
    QTest::addColumn<QChar>("character");
    for (const char c : QByteArrayView("bcdefhkmopsvxyz0123468(),-/;'."))
        QTest::addRow("%c", c) << QChar::fromLatin1(c);
}

void TestPhoneticFont::otherCharacterDrawsItself()
{
    QFETCH(QChar, character);

    const quint32 glyph = glyphOf(m_raw, QString(character));
    QVERIFY(glyph != 0);

    // No phonetic symbol may take the place of a character that draws itself.
    for (const char16_t symbol : {0x0251, 0x00E6, 0x0254, 0x0259, 0x0283, 0x026A, 0x028A, 0x025A, 0x014B, 0x03B8,
                                  0x028C, 0x00F0, 0x0292, 0x025B, 0x025C, 0x0261, 0x02D0, 0x02C8, 0x02CC})
        QVERIFY(glyph != glyphOf(m_raw, QString(QChar(symbol))));

    // The font keeps the glyph order of DejaVu Sans, so the glyph index must match.
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(dejavu))
        QSKIP("DejaVu Sans is not installed");
    const QRawFont source(dejavu, 32);
    QVERIFY(source.isValid());
    QCOMPARE(glyph, glyphOf(source, QString(character)));
}

void TestPhoneticFont::storedTextRendersLikeIpa_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("ipa");

    QTest::newRow("survey") << QStringLiteral("/ 5s\\:veI/") << QStringLiteral("/ ˈsɜːveɪ/");
    QTest::newRow("official") << QStringLiteral("E5fIFl") << QStringLiteral("əˈfɪʃl");
    QTest::newRow("think") << QStringLiteral("PINk") << QStringLiteral("θɪŋk");
    QTest::newRow("judge") << QStringLiteral("dVQdV") << QStringLiteral("dʒʌdʒ");
    QTest::newRow("measure") << QStringLiteral("5meVE") << QStringLiteral("ˈmeʒə");
    QTest::newRow("diphthongs") << QStringLiteral("aI au Ci ZE EJ tF") << QStringLiteral("ɑɪ ɑu ɔi ɛə əʊ tʃ");
}

// Through shaping and kerning, stored text must paint exactly like the IPA it stands for.
void TestPhoneticFont::storedTextRendersLikeIpa()
{
    QFETCH(QString, stored);
    QFETCH(QString, ipa);

    const QFont font(kFamily, 28);
    const auto render = [&font](const QString &text) {
        QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(10, 45), text);
        return image;
    };

    const QImage storedImage = render(stored);
    QVERIFY(storedImage != render(QString(stored).fill(QLatin1Char(' '))));
    QCOMPARE(storedImage, render(ipa));
}

QTEST_MAIN(TestPhoneticFont)
#include "tst_phoneticfont.moc"
