/*
 * Sends speech work to the one shared EspeakThread. Each request captures the current rate and
 * variant and is queued there. Its result comes back to this object's thread as a queued call
 * through a Link and is emitted as synthesized() or ipaReady(). The ...Now forms block until the
 * owner thread has run their job. speak() stops any current sound, keeps its synthesis id in
 * m_pendingSpeech and plays only that result, from a QBuffer through a QAudioSink. Every outcome
 * passes through noteResult, so lastError() follows the latest one.
 */
#include "speech/speechengine.h"

#include "data/settings.h"
#include "speech/espeakthread.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QMetaObject>

#include <mutex>

// The tie between an engine and the jobs it left on the owner thread: a job that ends
// after its engine is gone delivers nothing.
struct SpeechEngine::Link
{
    // Held both while checking and queuing here and while the engine's destructor clears the
    // pointer, so nothing is queued to an engine that is being destroyed.
    std::mutex mutex;
    SpeechEngine *engine = nullptr;

    // Runs deliver on the engine's thread, if the engine still exists.
    template <typename F> void post(F deliver)
    {
        std::lock_guard lock(mutex);
        if (!engine)
            return;
        SpeechEngine *target = engine;
        // The engine is the context object of the queued call, so Qt drops the call if the engine
        // is destroyed before it runs.
        QMetaObject::invokeMethod(
            engine, [target, deliver = std::move(deliver)] { deliver(target); }, Qt::QueuedConnection);
    }
};

SpeechEngine::SpeechEngine(QObject *parent)
    : QObject(parent)
    , m_rate(Settings::kSpeechRateDefault)
    , m_link(std::make_shared<Link>())
{
    // Jobs hold the shared Link, not the engine, so a job that outlives the engine finds a null
    // pointer instead of a dead object.
    m_link->engine = this;
}

SpeechEngine::~SpeechEngine()
{
    std::lock_guard lock(m_link->mutex);
    m_link->engine = nullptr;
}

bool SpeechEngine::libraryStarted()
{
    return EspeakThread::libraryTouched();
}

void SpeechEngine::setRate(int wordsPerMinute)
{
    // Clamps to the library's limits; a value below kSpeechRateMinimum becomes kSpeechRateMinimum.
    m_rate = qBound(Settings::kSpeechRateMinimum, wordsPerMinute, Settings::kSpeechRateMaximum);
}

void SpeechEngine::loadSettings()
{
    setRate(Settings::speechRate());
    setVariant(Settings::speechVariant());
}

QString SpeechEngine::noAudioOutputText()
{
    return QStringLiteral("未找到音频输出设备，无法朗读");
}

void SpeechEngine::noteResult(const QString &error)
{
    m_lastError = error;
}

quint64 SpeechEngine::synthesize(const QString &text)
{
    // Pre-increment makes the first id 1, leaving 0 to mean "nothing pending" in m_pendingSpeech.
    const quint64 id = ++m_nextId;
    // Rate and variant are copied now, so setRate or setVariant calls after this do not change a
    // job that is already queued.
    const EspeakThread::Voice voice{m_rate, m_variant};
    std::shared_ptr<Link> link = m_link;
    EspeakThread::instance().post([link, id, text, voice] {
        EspeakThread::Samples made = EspeakThread::synthesize(text, voice);
        SpeechSamples result{std::move(made.samples), made.sampleRate, made.error};
        link->post([id, result](SpeechEngine *engine) { engine->deliverSamples(id, result); });
    });
    return id;
}

SpeechSamples SpeechEngine::synthesizeNow(const QString &text)
{
    const EspeakThread::Voice voice{m_rate, m_variant};
    EspeakThread::Samples made;
    // run() blocks until this job and every job queued before it have finished, which is why
    // capturing by reference holds. Calling it from a job on the owner thread would make that
    // thread wait on itself.
    EspeakThread::instance().run([&] { made = EspeakThread::synthesize(text, voice); });
    noteResult(made.error);
    return {std::move(made.samples), made.sampleRate, made.error};
}

quint64 SpeechEngine::requestIpa(const QString &text)
{
    const quint64 id = ++m_nextId;
    std::shared_ptr<Link> link = m_link;
    EspeakThread::instance().post([link, id, text] {
        const EspeakThread::Ipa made = EspeakThread::ipa(text);
        link->post(
            [id, made](SpeechEngine *engine) {
                engine->noteResult(made.error);
                Q_EMIT engine->ipaReady(id, made.text, made.error);
            });
    });
    return id;
}

QString SpeechEngine::ipaNow(const QString &text, QString *error)
{
    EspeakThread::Ipa made;
    EspeakThread::instance().run([&] { made = EspeakThread::ipa(text); });
    noteResult(made.error);
    if (error)
        *error = made.error;
    return made.text;
}

QStringList SpeechEngine::variantsNow(QString *error)
{
    EspeakThread::Variants made;
    EspeakThread::instance().run([&] { made = EspeakThread::variants(); });
    noteResult(made.error);
    if (error)
        *error = made.error;
    return made.names;
}

void SpeechEngine::deliverSamples(quint64 id, const SpeechSamples &result)
{
    noteResult(result.error);
    Q_EMIT synthesized(id, result);
    // Every result is emitted, but only the one speak() is waiting for gets played. For example,
    // speak("a") takes id 3, then speak("b") takes id 4; when id 3's result arrives it is emitted
    // but not played.
    if (id != m_pendingSpeech)
        return;
    m_pendingSpeech = 0;
    if (!result.error.isEmpty()) {
        Q_EMIT failed(result.error);
        return;
    }
    play(result);
}

namespace {

SpeechEngine::AudioProbe &audioProbe()
{
    static SpeechEngine::AudioProbe probe;
    return probe;
}

} // namespace

void SpeechEngine::setAudioProbe(AudioProbe probe)
{
    audioProbe() = std::move(probe);
}

bool SpeechEngine::audioAvailable(QString *reason)
{
    // A probe set by tests replaces the Qt Multimedia query.
    const bool present = audioProbe() ? audioProbe()() : !QMediaDevices::defaultAudioOutput().isNull();
    if (!present) {
        if (reason)
            *reason = noAudioOutputText();
        return false;
    }
    if (reason)
        reason->clear();
    return true;
}

bool SpeechEngine::libraryFailed(QString *reason)
{
    const bool failed = EspeakThread::libraryFailed();
    if (reason)
        *reason = failed ? EspeakThread::libraryFailureText() : QString();
    return failed;
}

bool SpeechEngine::available(QString *reason) const
{
    if (EspeakThread::libraryFailed()) {
        if (reason)
            *reason = EspeakThread::libraryFailureText();
        return false;
    }
    return audioAvailable(reason);
}

void SpeechEngine::speak(const QString &text)
{
    // Stopping first clears any earlier sound and pending id, even when this call then fails or
    // the text is blank.
    stop();
    QString reason;
    if (!audioAvailable(&reason)) {
        noteResult(reason);
        Q_EMIT failed(reason);
        return;
    }
    // Blank text ends here silently: no signal, and isSpeaking() is false.
    if (text.trimmed().isEmpty())
        return;
    Q_EMIT speakRequested(text);
    m_pendingSpeech = synthesize(text);
}

void SpeechEngine::play(const SpeechSamples &result)
{
    QAudioFormat format;
    format.setSampleRate(result.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
        const QString message = device.isNull() ? noAudioOutputText()
                                                : QStringLiteral("音频输出设备不支持朗读所用的声音格式");
        noteResult(message);
        Q_EMIT failed(message);
        return;
    }
    m_buffer = new QBuffer(this);
    // setData copies the bytes into the buffer, two per sample; for example, 22050 samples become
    // 44100 bytes.
    m_buffer->setData(reinterpret_cast<const char *>(result.samples.constData()),
                      result.samples.size() * qsizetype(sizeof(qint16)));
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!m_sink)
            return;
        // Idle means the buffer has run out, which is the end of the speech; Stopped with an error
        // is a failure.
        if (state == QAudio::IdleState) {
            finishPlayback();
        } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            const QString message = QStringLiteral("朗读时音频输出出错");
            stop();
            noteResult(message);
            Q_EMIT failed(message);
        }
    });
    m_sink->start(m_buffer);
    // An error is checked at once after start, because a sink that cannot open may report it
    // without a later state change.
    if (m_sink->error() != QAudio::NoError) {
        const QString message = QStringLiteral("无法打开音频输出设备，无法朗读");
        stop();
        noteResult(message);
        Q_EMIT failed(message);
        return;
    }
    Q_EMIT speakingStarted();
}

void SpeechEngine::finishPlayback()
{
    stop();
    Q_EMIT speakingFinished();
}

void SpeechEngine::stop()
{
    m_pendingSpeech = 0;
    if (m_sink) {
        QAudioSink *sink = m_sink;
        // m_sink is cleared before stop(), so a stateChanged emitted while stopping hits the null
        // check in the handler; disconnect cuts it as well.
        m_sink = nullptr;
        sink->disconnect(this);
        sink->stop();
        // deleteLater because stop() can run inside the sink's own stateChanged handler, through
        // finishPlayback, where deleting the sink at once would destroy the object that is
        // emitting.
        sink->deleteLater();
    }
    if (m_buffer) {
        m_buffer->deleteLater();
        m_buffer = nullptr;
    }
}
