/*
 * Each test holds a TempAppFolder for its duration and works on AppPaths::settingsFile(), either
 * writing the defaults or single keys through IniFile and reading them back through Settings. The
 * stored rate is trimmed, clamped to the Settings limits, and falls back to the default when empty
 * or not a number; the variant is trimmed too. The last test checks that
 * SpeechEngine::loadSettings takes both values without starting the library.
 */
#include "data/apppaths.h"
#include "data/inifile.h"
#include "data/settings.h"
#include "speech/speechengine.h"
#include "testfixture.h"

#include <QtTest>

// Rate and voice variant in Lexset.ini, section Speech.
class TestSpeechSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsWithoutKeys();
    void storedRate_data();
    void storedRate();
    void writtenBesideTheOtherKeys();
    void engineTakesTheSettings();
};

void TestSpeechSettings::defaultsWithoutKeys()
{
    TempAppFolder folder;
    // The default file carries no speech keys, so the getters must return the default rate and an
    // empty variant.
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
    QCOMPARE(Settings::speechRate(), Settings::kSpeechRateDefault);
    QCOMPARE(Settings::speechVariant(), QString());
}

void TestSpeechSettings::storedRate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rate");

    QTest::newRow("number") << QStringLiteral("210") << 210;
    QTest::newRow("spaces") << QStringLiteral(" 120 ") << 120;
    // 20 and 9000 lie outside the limits and are clamped, while the text "fast" and a null string
    // fall back to the default, not to the minimum.
    QTest::newRow("too slow") << QStringLiteral("20") << Settings::kSpeechRateMinimum;
    QTest::newRow("too fast") << QStringLiteral("9000") << Settings::kSpeechRateMaximum;
    QTest::newRow("not a number") << QStringLiteral("fast") << Settings::kSpeechRateDefault;
    QTest::newRow("empty") << QString() << Settings::kSpeechRateDefault;
}

void TestSpeechSettings::storedRate()
{
    QFETCH(QString, stored);
    QFETCH(int, rate);
    TempAppFolder folder;
    QVERIFY(IniFile(AppPaths::settingsFile()).write(QStringLiteral("Speech"), QStringLiteral("Rate"), stored));
    QCOMPARE(Settings::speechRate(), rate);
}

void TestSpeechSettings::writtenBesideTheOtherKeys()
{
    TempAppFolder folder;
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
    // The key is read before the speech setters and compared after, so rewriting the file must
    // keep the other keys.
    const QString key = Settings::databaseKey();
    QVERIFY(Settings::setSpeechRate(5000));
    QVERIFY(Settings::setSpeechVariant(QStringLiteral(" f3 ")));
    const IniFile ini(AppPaths::settingsFile());
    // 5000 is stored as 450, so the setter clamps before it writes; " f3 " is stored trimmed.
    QCOMPARE(ini.read(QStringLiteral("Speech"), QStringLiteral("Rate")), QStringLiteral("450"));
    QCOMPARE(ini.read(QStringLiteral("Speech"), QStringLiteral("Variant")), QStringLiteral("f3"));
    QCOMPARE(Settings::speechVariant(), QStringLiteral("f3"));
    QCOMPARE(Settings::databaseKey(), key);
}

void TestSpeechSettings::engineTakesTheSettings()
{
    TempAppFolder folder;
    QVERIFY(Settings::setSpeechRate(230));
    QVERIFY(Settings::setSpeechVariant(QStringLiteral("m3")));
    SpeechEngine engine;
    engine.loadSettings();
    QCOMPARE(engine.rate(), 230);
    QCOMPARE(engine.variant(), QStringLiteral("m3"));
    // loadSettings only copies the two values into the engine.
    QVERIFY(!SpeechEngine::libraryStarted());
}

QTEST_GUILESS_MAIN(TestSpeechSettings)
#include "tst_speechsettings.moc"
