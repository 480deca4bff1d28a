/*
 * Starts a PulseAudio daemon of its own, with a null sink, in a temporary runtime folder and
 * points PULSE_SERVER at its socket. It then checks that SpeechEngine::speak emits speakingStarted
 * and speakingFinished and reports isSpeaking around them. initTestCase skips the whole test case
 * at whichever step fails: no binary, no start, no socket within 10 s, or the null sink not seen
 * as an output. cleanupTestCase stops the daemon.
 */
#include "speech/speechengine.h"

#include <QtTest>

// Speaking to a real audio output: a PulseAudio server of its own with a null sink.
// Skipped where no such server can run.
class TestSpeechPlayback final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void speaksToTheEnd();
    void newWordStopsTheOneBefore();
    void cleanupTestCase();

private:
    // Used as both XDG_RUNTIME_DIR and HOME for the daemon, so its socket path is known:
    // pulse/native inside this folder.
    QTemporaryDir m_runtime;
    QProcess m_server;
};

void TestSpeechPlayback::initTestCase()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty())
        QSKIP("pulseaudio is not installed: no audio output to play to");
    QVERIFY(m_runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    m_server.setProcessEnvironment(env);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // No default script, no daemonizing so QProcess keeps the process, no idle exit, no pid file,
    // plus an anonymous native-protocol socket and a null sink.
    m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1"),
                             QStringLiteral("-L"), QStringLiteral("module-null-sink")});
    if (!m_server.waitForStarted(5000))
        QSKIP("pulseaudio does not start here");
    const QString socket = m_runtime.filePath(QStringLiteral("pulse/native"));
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms until the socket appears, the server exits, or 10 s pass.
    while (!QFileInfo::exists(socket) && m_server.state() == QProcess::Running && waited.elapsed() < 10000)
        QTest::qWait(50);
    if (!QFileInfo::exists(socket))
        QSKIP("pulseaudio does not offer its socket here");
    // Before anything asks for audio devices.
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    QString reason;
    // The final gate: even with a running server, the test case is skipped unless audioAvailable
    // accepts the null sink.
    if (!SpeechEngine::audioAvailable(&reason))
        QSKIP("the null sink is not seen as an audio output");
}

void TestSpeechPlayback::speaksToTheEnd()
{
    SpeechEngine engine;
    QVERIFY(engine.available());
    QSignalSpy started(&engine, &SpeechEngine::speakingStarted);
    QSignalSpy finished(&engine, &SpeechEngine::speakingFinished);
    QSignalSpy failed(&engine, &SpeechEngine::failed);
    engine.speak(QStringLiteral("campus"));
    // isSpeaking is already true when speak returns, before any signal has been delivered.
    QVERIFY(engine.isSpeaking());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QCOMPARE(started.count(), 1);
    QCOMPARE(failed.count(), 0);
    QVERIFY(!engine.isSpeaking());
}

void TestSpeechPlayback::newWordStopsTheOneBefore()
{
    SpeechEngine engine;
    QSignalSpy started(&engine, &SpeechEngine::speakingStarted);
    QSignalSpy finished(&engine, &SpeechEngine::speakingFinished);
    engine.speak(QStringLiteral("a vocabulary list without sound is half a tool"));
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
    engine.speak(QStringLiteral("campus"));
    // The second speak comes while the first word plays. Once the first finished signal arrives,
    // started must have counted both words. The 300 ms pause then checks that no second finished
    // signal follows within that time.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    QCOMPARE(started.count(), 2);
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
}

void TestSpeechPlayback::cleanupTestCase()
{
    // Skipped when the daemon never started. terminate is tried first and kill only after 5 s
    // without exit.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
}

QTEST_GUILESS_MAIN(TestSpeechPlayback)
#include "tst_speechplayback.moc"
