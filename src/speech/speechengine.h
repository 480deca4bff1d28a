#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAudioSink;
class QBuffer;

// Synthesized speech: 16-bit mono samples at the engine's rate, or why there are none.
struct SpeechSamples
{
    QList<qint16> samples;
    int sampleRate = 0;
    QString error; // in Chinese; empty on success

    bool isValid() const { return error.isEmpty() && !samples.isEmpty() && sampleRate > 0; }
};

// Speaks English text with eSpeak NG's British (RP) voice and gives its IPA. Making the
// object costs nothing: the library starts on the first request, on its own thread,
// which all engines share. Failures (no voice data, an unknown voice variant, no audio
// output) come back as Chinese messages; the engine keeps working after them.
Q_DECLARE_METATYPE(SpeechSamples)

class SpeechEngine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeechEngine)

public:
    explicit SpeechEngine(QObject *parent = nullptr);
    ~SpeechEngine() override;

    // Whether eSpeak NG has been started in this process (by any engine).
    static bool libraryStarted();

    // Rate in words per minute (clamped to the library's limits) and the voice variant
    // ("" for the plain voice, else a name of variants()); they apply to the next request.
    int rate() const { return m_rate; }
    void setRate(int wordsPerMinute);
    QString variant() const { return m_variant; }
    void setVariant(const QString &variant) { m_variant = variant.trimmed(); }
    // Rate and variant as kept in Lexset.ini.
    void loadSettings();

    // Synthesizes in the background; synthesized() brings the result with the returned id.
    quint64 synthesize(const QString &text);
    // The same, waiting for the result.
    SpeechSamples synthesizeNow(const QString &text);

    // eSpeak NG's IPA for the text, in the background (ipaReady()) or waiting.
    quint64 requestIpa(const QString &text);
    QString ipaNow(const QString &text, QString *error = nullptr);

    // The voice variants the library has, by name.
    QStringList variantsNow(QString *error = nullptr);

    // Synthesizes and plays through the default audio output; a new call stops the one
    // before. speakingFinished() follows the end of the sound, failed() a failure.
    void speak(const QString &text);
    void stop();
    bool isSpeaking() const { return m_sink != nullptr || m_pendingSpeech != 0; }

    // Whether there is an audio output to speak to; *reason says why not, for a disabled
    // action's tooltip.
    static bool audioAvailable(QString *reason = nullptr);
    // Whether an audio output exists, behind a seam tests replace (none: ask Qt Multimedia).
    using AudioProbe = std::function<bool()>;
    static void setAudioProbe(AudioProbe probe);
    // Whether speaking can work: an audio output, and no failure of the library so far.
    // It does not start the library.
    bool available(QString *reason = nullptr) const;
    // The last failure's message, "" when the last request succeeded.
    QString lastError() const { return m_lastError; }

    static QString noAudioOutputText();
    // Whether the library failed to start (no voice data); *reason says so. It does not
    // start the library.
    static bool libraryFailed(QString *reason = nullptr);

Q_SIGNALS:
    // speak() took the text and goes on to synthesize it.
    void speakRequested(const QString &text);
    void synthesized(quint64 id, const SpeechSamples &result);
    void ipaReady(quint64 id, const QString &ipa, const QString &error);
    void speakingStarted();
    void speakingFinished();
    void failed(const QString &message);

private:
    struct Link;

    void deliverSamples(quint64 id, const SpeechSamples &result);
    void play(const SpeechSamples &result);
    void finishPlayback();
    void noteResult(const QString &error);

    int m_rate;
    QString m_variant;
    QString m_lastError;
    quint64 m_nextId = 0;
    quint64 m_pendingSpeech = 0;
    std::shared_ptr<Link> m_link;
    QAudioSink *m_sink = nullptr;
    QBuffer *m_buffer = nullptr;
};
