#include "speech/speechengine.h"
#include "speech/transcriptionsuggester.h"
#include "testfixture.h"

#include <QtTest>

// A program folder whose voice data is missing: every request is answered with the
// reason, and the program goes on (the library would otherwise end the process).
class TestSpeechData final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingDataIsReported();
    void cleanupTestCase();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestSpeechData::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    // A program folder that brings its own (here: empty) voice data is used instead of
    // the system's.
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("espeak-ng-data")));
}

void TestSpeechData::missingDataIsReported()
{
    const QString reason = QStringLiteral("未找到 eSpeak NG 的语音数据（espeak-ng-data），无法朗读和注音");
    SpeechEngine engine;
    QVERIFY(engine.available() || !SpeechEngine::audioAvailable());

    const SpeechSamples samples = engine.synthesizeNow(QStringLiteral("campus"));
    QVERIFY(!samples.isValid());
    QCOMPARE(samples.error, reason);

    QString error;
    QCOMPARE(engine.ipaNow(QStringLiteral("campus"), &error), QString());
    QCOMPARE(error, reason);
    QCOMPARE(TranscriptionSuggester::suggest(engine, QStringLiteral("campus")).error, reason);
    engine.variantsNow(&error);
    QCOMPARE(error, reason);

    // Known now: speaking is shown as unavailable, with the reason.
    QString why;
    QVERIFY(!engine.available(&why));
    QCOMPARE(why, reason);
}

void TestSpeechData::cleanupTestCase()
{
    m_folder.reset();
}

QTEST_GUILESS_MAIN(TestSpeechData)
#include "tst_speechdata.moc"
