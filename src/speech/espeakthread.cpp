#include "speech/espeakthread.h"

#include "data/apppaths.h"

#include <QDir>
#include <QFileInfo>

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The Received Pronunciation voice, chosen by its language: a voice name the library does
// not know leaves it without a voice, and the next call then fails.
constexpr char kRpLanguage[] = "en-gb-x-rp";

std::atomic_bool g_touched{false};
std::atomic_bool g_failed{false};
// Decided by the thread that starts the owner thread, before it starts.
QByteArray g_dataFolder;

// State of the library; touched only on the owner thread.
struct Library
{
    bool tried = false;
    int sampleRate = 0;
    QString initError;
    QString voiceKey; // the voice currently set: "" when none is, else variant
    int rate = -1;
    QList<qint16> *sink = nullptr; // where the callback puts samples during one synthesis
};

Library &library()
{
    static Library lib;
    return lib;
}

int collectSamples(short *wave, int count, espeak_EVENT *)
{
    Library &lib = library();
    if (wave && count > 0 && lib.sink)
        lib.sink->append(QList<qint16>(wave, wave + count));
    return 0; // go on
}

// A program folder that carries its own voice data (as on Windows) is preferred to the
// system's.
QByteArray dataFolder()
{
    const QString folder = AppPaths::appFolder();
    if (!folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("espeak-ng-data"))).isDir())
        return QDir::toNativeSeparators(folder).toLocal8Bit();
    return {};
}

bool initialise()
{
    Library &lib = library();
    if (lib.tried)
        return lib.sampleRate > 0;
    lib.tried = true;
    g_touched = true;
    const QByteArray &folder = g_dataFolder;
    // Without DONT_EXIT the library ends the whole program when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, folder.isEmpty() ? nullptr : folder.constData(),
                                       espeakINITIALIZE_DONT_EXIT);
    // It reports failure as 0 (not -1), so anything not positive is a failure.
    if (rate <= 0) {
        lib.initError = EspeakThread::libraryFailureText();
        g_failed = true;
        return false;
    }
    lib.sampleRate = rate;
    espeak_SetSynthCallback(collectSamples);
    return true;
}

bool selectRp(QString *error)
{
    Library &lib = library();
    espeak_VOICE wanted{};
    wanted.languages = kRpLanguage;
    if (espeak_SetVoiceByProperties(&wanted) != EE_OK) {
        lib.voiceKey.clear();
        *error = QStringLiteral("eSpeak NG 中没有英式英语（RP）语音，无法朗读和注音");
        return false;
    }
    lib.voiceKey = QStringLiteral("+");
    lib.rate = -1; // a new voice starts at its own rate
    return true;
}

QStringList listVariants()
{
    QStringList names;
    espeak_VOICE wanted{};
    wanted.languages = "variant";
    const espeak_VOICE **voices = espeak_ListVoices(&wanted);
    for (int i = 0; voices && voices[i]; ++i) {
        const QString id = QString::fromUtf8(voices[i]->identifier);
        const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
        names.append(slash < 0 ? id : id.mid(slash + 1));
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Sets the RP voice with the variant; a variant the library does not list is refused
// (it would be taken silently as the plain voice).
bool selectVoice(const QString &variant, QString *error)
{
    Library &lib = library();
    const QString key = QStringLiteral("+") + variant;
    if (lib.voiceKey == key)
        return true;
    if (!selectRp(error))
        return false;
    if (variant.isEmpty())
        return true;
    if (!listVariants().contains(variant)) {
        *error = QStringLiteral("找不到语音变体“%1”，请在朗读设置中另选一种").arg(variant);
        return false;
    }
    const QByteArray name = QByteArray(kRpLanguage) + '+' + variant.toUtf8();
    if (espeak_SetVoiceByName(name.constData()) != EE_OK) {
        // The failed call may leave no voice set: put the plain one back.
        QString ignored;
        selectRp(&ignored);
        *error = QStringLiteral("无法使用语音变体“%1”，请在朗读设置中另选一种").arg(variant);
        return false;
    }
    lib.voiceKey = key;
    lib.rate = -1;
    return true;
}

} // namespace

struct EspeakThread::Private
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;

    void loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
        if (library().sampleRate > 0)
            espeak_Terminate();
    }
};

EspeakThread::EspeakThread()
    : d(new Private)
{
    g_dataFolder = dataFolder();
    // Made before the thread, so that it outlives the thread's last job at exit.
    library();
    d->thread = std::thread([this] { d->loop(); });
}

EspeakThread::~EspeakThread()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->thread.joinable())
        d->thread.join();
    delete d;
}

EspeakThread &EspeakThread::instance()
{
    // Made on first use; ended (queued jobs first) when the program ends.
    static EspeakThread thread;
    return thread;
}

bool EspeakThread::libraryTouched()
{
    return g_touched;
}

bool EspeakThread::libraryFailed()
{
    return g_failed;
}

QString EspeakThread::libraryFailureText()
{
    return QStringLiteral("未找到 eSpeak NG 的语音数据（espeak-ng-data），无法朗读和注音");
}

void EspeakThread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(d->mutex);
        d->jobs.push_back(std::move(job));
    }
    d->wake.notify_one();
}

void EspeakThread::run(const std::function<void()> &job)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    post([&job, &done] {
        job();
        done.set_value();
    });
    finished.wait();
}

EspeakThread::Samples EspeakThread::synthesize(const QString &text, const Voice &voice)
{
    Samples result;
    Library &lib = library();
    if (!initialise()) {
        result.error = lib.initError;
        return result;
    }
    if (!selectVoice(voice.variant, &result.error))
        return result;
    if (voice.rate > 0 && voice.rate != lib.rate) {
        if (espeak_SetParameter(espeakRATE, voice.rate, 0) != EE_OK) {
            result.error = QStringLiteral("无法设置朗读速度");
            return result;
        }
        lib.rate = voice.rate;
    }
    const QByteArray utf8 = text.toUtf8();
    lib.sink = &result.samples;
    const espeak_ERROR status = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    lib.sink = nullptr;
    if (status != EE_OK) {
        result.samples.clear();
        result.error = QStringLiteral("eSpeak NG 无法朗读这段文字");
        return result;
    }
    result.sampleRate = lib.sampleRate;
    return result;
}

EspeakThread::Ipa EspeakThread::ipa(const QString &text)
{
    Ipa result;
    Library &lib = library();
    if (!initialise()) {
        result.error = lib.initError;
        return result;
    }
    // The transcription does not depend on the variant; only the voice's language counts.
    if (lib.voiceKey.isEmpty() && !selectRp(&result.error))
        return result;
    const QByteArray utf8 = text.toUtf8();
    const void *position = utf8.constData();
    QStringList clauses;
    // One call gives one clause (up to a comma or full stop); the buffer it returns is
    // the library's own and is overwritten by the next call, so it is copied at once.
    while (position) {
        const char *phonemes = espeak_TextToPhonemes(&position, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (!phonemes)
            break;
        const QString clause = QString::fromUtf8(phonemes).trimmed();
        if (!clause.isEmpty())
            clauses.append(clause);
    }
    result.text = clauses.join(QLatin1Char(' '));
    return result;
}

EspeakThread::Variants EspeakThread::variants()
{
    Variants result;
    if (!initialise()) {
        result.error = library().initError;
        return result;
    }
    result.names = listVariants();
    return result;
}
