/*
 * Tests FrmSpeech, the speech settings dialog, by reading and setting its child controls. Each
 * test gets a fresh TempAppFolder with default settings written into it, and stored and store read
 * and write keys of the Speech section of that settings file directly. The dialog shows the stored
 * rate and variant, writes them and updates the SpeechEngine on OK, and leaves file and engine
 * untouched on Cancel. PULSE_SERVER points at a socket that does not exist, so no audio output is
 * found and the try button stays disabled.
 */
#include "child.h"
#include "core/skinbutton.h"
#include "data/apppaths.h"
#include "data/inifile.h"
#include "data/settings.h"
#include "speech/frmspeech.h"
#include "speech/speechengine.h"
#include "testfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

// 朗读设置, driven through its controls.
class TestFrmSpeech final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheStoredSettings();
    void unknownStoredVariantShowsTheStandardVoice();
    void okWritesTheSettingsAndCloses();
    void cancelWritesNothing();
    void tryingIsDisabledWithoutAudioOutput();

private:
    // Reads through a new IniFile each time, so the value is what is on disk, not anything the
    // dialog holds.
    QString stored(const QString &key) const
    {
        return IniFile(AppPaths::settingsFile()).read(QStringLiteral("Speech"), key);
    }
    void store(const QString &key, const QString &value)
    {
        // QVERIFY in a void helper returns only from this helper on failure; the calling test goes
        // on.
        QVERIFY(IniFile(AppPaths::settingsFile()).write(QStringLiteral("Speech"), key, value));
    }

    // Created anew by init for each test and dropped by cleanup, so no test sees another's
    // settings.
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestFrmSpeech::initTestCase()
{
    // Set once for the whole run so every SpeechEngine finds no audio output;
    // tryingIsDisabledWithoutAudioOutput depends on it.
    qputenv("PULSE_SERVER", "unix:/nonexistent/lexmira-test/pulse/native");
}

void TestFrmSpeech::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // Default settings are written so each test starts from known values; store then overwrites
    // single keys.
    QVERIFY(IniFile::writeDefaultSettings(AppPaths::settingsFile()));
}

void TestFrmSpeech::cleanup()
{
    m_folder.reset();
}

void TestFrmSpeech::showsTheStoredSettings()
{
    store(QStringLiteral("Rate"), QStringLiteral("210"));
    store(QStringLiteral("Variant"), QStringLiteral("f3"));
    SpeechEngine engine;
    auto *frm = new FrmSpeech(nullptr, engine);
    frm->show();
    QCOMPARE(frm->objectName(), QStringLiteral("frmSpeech"));
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblTitle"))->text(), QStringLiteral("朗读设置"));
    // The stored 210 reaches both the slider and its label.
    QCOMPARE(child<QSlider>(frm, QStringLiteral("sldRate"))->value(), 210);
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblRateValue"))->text(), QStringLiteral("每分钟 210 词"));
    auto *variants = child<QComboBox>(frm, QStringLiteral("cboVariant"));
    QCOMPARE(variants->currentData().toString(), QStringLiteral("f3"));
    // The first item is the standard voice, with empty data: an empty variant stands for it.
    QCOMPARE(variants->itemText(0), QStringLiteral("英式英语（标准）"));
    QCOMPARE(variants->itemData(0).toString(), QString());
    QVERIFY(variants->count() > 10);
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblError"))->text(), QString());

    // Moving the slider relabels at once, before any OK.
    child<QSlider>(frm, QStringLiteral("sldRate"))->setValue(95);
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblRateValue"))->text(), QStringLiteral("每分钟 95 词"));
    delete frm;
}

void TestFrmSpeech::unknownStoredVariantShowsTheStandardVoice()
{
    store(QStringLiteral("Variant"), QStringLiteral("nosuchvoice"));
    SpeechEngine engine;
    auto *frm = new FrmSpeech(nullptr, engine);
    // An unknown variant falls back to the first item; the rate, not stored by this test, comes
    // out at the default.
    QCOMPARE(child<QComboBox>(frm, QStringLiteral("cboVariant"))->currentIndex(), 0);
    QCOMPARE(child<QSlider>(frm, QStringLiteral("sldRate"))->value(), Settings::kSpeechRateDefault);
    delete frm;
}

void TestFrmSpeech::okWritesTheSettingsAndCloses()
{
    SpeechEngine engine;
    // QPointer turns null once the dialog is destroyed after closing, which QTRY_VERIFY waits for
    // below.
    QPointer<FrmSpeech> frm = new FrmSpeech(nullptr, engine);
    frm->show();
    QSignalSpy saved(frm.data(), &FrmSpeech::saved);
    child<QSlider>(frm, QStringLiteral("sldRate"))->setValue(300);
    auto *variants = child<QComboBox>(frm, QStringLiteral("cboVariant"));
    // Looked up by data rather than index; m3 > 0 also shows it is not the standard first item.
    const int m3 = variants->findData(QStringLiteral("m3"));
    QVERIFY(m3 > 0);
    variants->setCurrentIndex(m3);
    QTest::mouseClick(child<SkinButton>(frm, QStringLiteral("picOk")), Qt::LeftButton);
    // OK emits saved once, writes both keys and passes rate and variant to the engine given to the
    // constructor.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(stored(QStringLiteral("Rate")), QStringLiteral("300"));
    QCOMPARE(stored(QStringLiteral("Variant")), QStringLiteral("m3"));
    QCOMPARE(engine.rate(), 300);
    QCOMPARE(engine.variant(), QStringLiteral("m3"));
    QTRY_VERIFY(frm.isNull());
}

void TestFrmSpeech::cancelWritesNothing()
{
    store(QStringLiteral("Rate"), QStringLiteral("180"));
    SpeechEngine engine;
    QPointer<FrmSpeech> frm = new FrmSpeech(nullptr, engine);
    frm->show();
    child<QSlider>(frm, QStringLiteral("sldRate"))->setValue(400);
    // Any index other than the standard voice, so a written variant would show.
    child<QComboBox>(frm, QStringLiteral("cboVariant"))->setCurrentIndex(3);
    QTest::mouseClick(child<SkinButton>(frm, QStringLiteral("picCancel")), Qt::LeftButton);
    QTRY_VERIFY(frm.isNull());
    // The stored 180 stays, Variant stays empty, and the engine keeps its own default rate,
    // neither the 180 on disk nor the dragged 400.
    QCOMPARE(stored(QStringLiteral("Rate")), QStringLiteral("180"));
    QCOMPARE(stored(QStringLiteral("Variant")), QString());
    QCOMPARE(engine.rate(), Settings::kSpeechRateDefault);
}

void TestFrmSpeech::tryingIsDisabledWithoutAudioOutput()
{
    SpeechEngine engine;
    auto *frm = new FrmSpeech(nullptr, engine);
    auto *tryButton = child<SkinButton>(frm, QStringLiteral("picTry"));
    // With no audio output the try button is disabled and its tooltip gives the reason.
    QVERIFY(!tryButton->isEnabled());
    QCOMPARE(tryButton->toolTip(), QStringLiteral("未找到音频输出设备，无法朗读"));
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblTry"))->text(), QStringLiteral("试听"));
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblOk"))->text(), QStringLiteral("确定"));
    QCOMPARE(child<QLabel>(frm, QStringLiteral("lblCancel"))->text(), QStringLiteral("取消"));
    delete frm;
}

QTEST_MAIN(TestFrmSpeech)
#include "tst_frmspeech.moc"
