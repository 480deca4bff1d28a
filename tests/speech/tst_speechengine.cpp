/*
 * Exercises SpeechEngine with PULSE_SERVER pointed at a socket that does not exist, set in
 * initTestCase before any test makes an engine. Qt Test runs the slots in declared order, and
 * makingTheEngineStartsNothing must run before any synthesis, because libraryStarted is a
 * process-wide static that later tests turn on for good. Synchronous calls (synthesizeNow, ipaNow,
 * variantsNow) and queued ones (synthesize, requestIpa) are both covered. The queued ones are
 * checked through QSignalSpy, whose first signal argument is the id the request returned. Rate
 * limits come from the Settings constants.
 */
#include "data/settings.h"
#include "speech/speechengine.h"

#include <QtTest>

// The engine without a sound server: it synthesizes into a buffer, gives IPA, reports
// failures in Chinese and keeps working, and says why it cannot speak.
class TestSpeechEngine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: nothing may have started the library yet.
    void makingTheEngineStartsNothing();
    void synthesizesWithoutAudioDevice();
    void synthesizesInTheBackground();
    void slowerRateGivesLongerSound();
    void knownVariantSpeaks();
    void unknownVariantIsReportedAndEngineGoesOn();
    void givesEspeakIpa_data();
    void givesEspeakIpa();
    void resultOfAGoneEngineIsDropped();
    void noAudioOutputDisablesSpeaking();
    void rateIsClamped_data();
    void rateIsClamped();
};

// Setting the variable here, before any slot queries audio, means every audio check in this
// process sees no server; noAudioOutputDisablesSpeaking relies on that.
void TestSpeechEngine::initTestCase()
{
    // No sound server: a socket that does not exist (and no daemon started for us).
    qputenv("PULSE_SERVER", "unix:/nonexistent/lexmira-test/pulse/native");
}

void TestSpeechEngine::makingTheEngineStartsNothing()
{
    SpeechEngine engine;
    engine.setRate(200);
    engine.setVariant(QStringLiteral("f3"));
    QString reason;
    engine.available(&reason);
    // Setting rate and variant and asking availability must leave the library unstarted; the next
    // test shows that synthesizeNow is what starts it.
    QVERIFY(!SpeechEngine::libraryStarted());
}

void TestSpeechEngine::synthesizesWithoutAudioDevice()
{
    SpeechEngine engine;
    const SpeechSamples result = engine.synthesizeNow(QStringLiteral("education"));
    QVERIFY(SpeechEngine::libraryStarted());
    QCOMPARE(result.error, QString());
    QVERIFY(result.isValid());
    // The buffer must come at 22050 samples per second.
    QCOMPARE(result.sampleRate, 22050);
    // Several tenths of a second of sound, not silence.
    QVERIFY2(result.samples.size() > result.sampleRate / 4, qPrintable(QString::number(result.samples.size())));
    // Compares by absolute value so a loud negative sample counts too; a peak above 1000 rules out
    // near-silent output.
    const auto loudest = std::max_element(result.samples.cbegin(), result.samples.cend(),
                                          [](qint16 a, qint16 b) { return qAbs(int(a)) < qAbs(int(b)); });
    QVERIFY(qAbs(int(*loudest)) > 1000);
}

void TestSpeechEngine::synthesizesInTheBackground()
{
    SpeechEngine engine;
    QSignalSpy spy(&engine, &SpeechEngine::synthesized);
    // Both requests are queued before the event loop runs; the ids must differ, and the results
    // must arrive in request order, which the index checks below rely on.
    const quint64 first = engine.synthesize(QStringLiteral("campus"));
    const quint64 second = engine.synthesize(QStringLiteral("volunteer"));
    QVERIFY(first != second);
    // The macro spins the event loop for up to 10 s, so background results can be delivered as
    // queued signals.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    QCOMPARE(spy.at(0).at(0).toULongLong(), first);
    QCOMPARE(spy.at(1).at(0).toULongLong(), second);
    QVERIFY(spy.at(0).at(1).value<SpeechSamples>().isValid());
    QVERIFY(spy.at(1).at(1).value<SpeechSamples>().isValid());
}

void TestSpeechEngine::slowerRateGivesLongerSound()
{
    SpeechEngine engine;
    // The same text at both rate limits: the slow sound must have more than twice the samples of
    // the fast one, e.g. 10000 fast needs over 20000 slow.
    engine.setRate(Settings::kSpeechRateMaximum);
    const qsizetype fast = engine.synthesizeNow(QStringLiteral("a vocabulary list without sound")).samples.size();
    engine.setRate(Settings::kSpeechRateMinimum);
    const qsizetype slow = engine.synthesizeNow(QStringLiteral("a vocabulary list without sound")).samples.size();
    QVERIFY2(fast > 0 && slow > 2 * fast, qPrintable(QStringLiteral("%1 %2").arg(fast).arg(slow)));
}

void TestSpeechEngine::knownVariantSpeaks()
{
    SpeechEngine engine;
    // The test needs f3 among the installed variants before it can compare voices.
    const QStringList variants = engine.variantsNow();
    QVERIFY(variants.contains(QStringLiteral("f3")));
    const SpeechSamples plain = engine.synthesizeNow(QStringLiteral("campus"));
    engine.setVariant(QStringLiteral("f3"));
    const SpeechSamples female = engine.synthesizeNow(QStringLiteral("campus"));
    QCOMPARE(female.error, QString());
    QVERIFY(female.isValid());
    // The default sound is taken first with no variant set; differing sample data is the only
    // evidence that the variant took effect.
    QVERIFY(female.samples != plain.samples);
}

void TestSpeechEngine::unknownVariantIsReportedAndEngineGoesOn()
{
    SpeechEngine engine;
    // setVariant does not reject the name; the failure shows only at synthesis, with the name in
    // the message and the same text kept as lastError.
    engine.setVariant(QStringLiteral("nosuchvoice"));
    const SpeechSamples refused = engine.synthesizeNow(QStringLiteral("campus"));
    QVERIFY(!refused.isValid());
    QVERIFY(refused.samples.isEmpty());
    QVERIFY2(refused.error.contains(QStringLiteral("nosuchvoice")), qPrintable(refused.error));
    QCOMPARE(engine.lastError(), refused.error);

    // In the background too, with the message as the signal's.
    QSignalSpy spy(&engine, &SpeechEngine::synthesized);
    engine.synthesize(QStringLiteral("campus"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(1).value<SpeechSamples>().error, refused.error);

    // The library still has its voice.
    engine.setVariant(QString());
    // An empty variant returns to the default voice. A successful synthesis clears lastError, and
    // IPA still works, so the refused variant left no broken state.
    const SpeechSamples spoken = engine.synthesizeNow(QStringLiteral("campus"));
    QCOMPARE(spoken.error, QString());
    QVERIFY(spoken.isValid());
    QCOMPARE(engine.lastError(), QString());
    QCOMPARE(engine.ipaNow(QStringLiteral("campus")), QStringLiteral("kˈæmpəs"));
}

void TestSpeechEngine::givesEspeakIpa_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ipa");

    QTest::newRow("RP vowel of hair") << QStringLiteral("hair") << QStringLiteral("hˈeə");
    QTest::newRow("non-rhotic") << QStringLiteral("survey") << QStringLiteral("sˈɜːveɪ");
    QTest::newRow("phrase") << QStringLiteral("in honour of") << QStringLiteral("ɪn ˈɒnɐɹ ɒv");
    // The comma is dropped and the two clauses are joined by a single space.
    QTest::newRow("two clauses") << QStringLiteral("hair, survey") << QStringLiteral("hˈeə sˈɜːveɪ");
}

void TestSpeechEngine::givesEspeakIpa()
{
    QFETCH(QString, text);
    QFETCH(QString, ipa);
    SpeechEngine engine;
    QString error;
    QCOMPARE(engine.ipaNow(text, &error), ipa);
    QCOMPARE(error, QString());

    // The same text then goes through requestIpa; ipaReady carries the id and an IPA string that
    // must equal the synchronous result.
    QSignalSpy spy(&engine, &SpeechEngine::ipaReady);
    const quint64 id = engine.requestIpa(text);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).toULongLong(), id);
    QCOMPARE(spy.at(0).at(1).toString(), ipa);
}

void TestSpeechEngine::resultOfAGoneEngineIsDropped()
{
    // Raw new and delete so the engine is destroyed while its five jobs are still pending.
    auto *gone = new SpeechEngine;
    for (int i = 0; i < 5; ++i)
        gone->synthesize(QStringLiteral("a vocabulary list without sound"));
    delete gone;
    // The jobs run on; a later engine is served after them, and nothing reaches the old one.
    SpeechEngine engine;
    QSignalSpy spy(&engine, &SpeechEngine::synthesized);
    const quint64 id = engine.synthesize(QStringLiteral("campus"));
    // The longer 20 s timeout allows for the new job waiting behind the five left by the deleted
    // engine. Exactly one signal, carrying the new id, shows that none of the old results reached
    // this engine.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    QCOMPARE(spy.at(0).at(0).toULongLong(), id);
}

void TestSpeechEngine::noAudioOutputDisablesSpeaking()
{
    QString reason;
    // A static check that needs no engine; with the nonexistent server it must fail with the fixed
    // message.
    QVERIFY(!SpeechEngine::audioAvailable(&reason));
    QCOMPARE(reason, QStringLiteral("未找到音频输出设备，无法朗读"));

    SpeechEngine engine;
    reason.clear();
    QVERIFY(!engine.available(&reason));
    QCOMPARE(reason, QStringLiteral("未找到音频输出设备，无法朗读"));

    QSignalSpy failed(&engine, &SpeechEngine::failed);
    QSignalSpy started(&engine, &SpeechEngine::speakingStarted);
    // speak fails before it returns: failed has been emitted once by then, and isSpeaking is
    // already false.
    engine.speak(QStringLiteral("campus"));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("未找到音频输出设备，无法朗读"));
    QVERIFY(!engine.isSpeaking());
    // The 200 ms wait lets a late speakingStarted arrive through the event loop, if one were
    // queued.
    QTest::qWait(200);
    QCOMPARE(started.count(), 0);
}

void TestSpeechEngine::rateIsClamped_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");

    // 10 is below the minimum and 1000 above the maximum, so both are clamped to the Settings
    // constants; 200 passes unchanged.
    QTest::newRow("below") << 10 << Settings::kSpeechRateMinimum;
    QTest::newRow("within") << 200 << 200;
    QTest::newRow("above") << 1000 << Settings::kSpeechRateMaximum;
}

void TestSpeechEngine::rateIsClamped()
{
    QFETCH(int, asked);
    QFETCH(int, kept);
    SpeechEngine engine;
    engine.setRate(asked);
    // rate() returns the clamped value at once, without starting the library.
    QCOMPARE(engine.rate(), kept);
}

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speechengine.moc"
