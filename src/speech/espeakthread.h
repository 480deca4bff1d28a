#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The one thread that owns eSpeak NG. The library keeps global state and one shared
// result buffer and is not thread-safe, so every call into it runs here, one after the
// other, and each result is copied before the next call. The thread and the library start
// on the first job, never before.
class EspeakThread final
{
public:
    // What the voice is asked to do for one job.
    struct Voice
    {
        int rate = 0;    // words per minute
        QString variant; // "" for the plain voice
    };

    struct Samples
    {
        QList<qint16> samples; // 16-bit mono
        int sampleRate = 0;
        QString error; // in Chinese; empty on success
    };

    struct Ipa
    {
        QString text;
        QString error;
    };

    struct Variants
    {
        QStringList names;
        QString error;
    };

    // The thread, started on the first call.
    static EspeakThread &instance();
    // Whether eSpeak NG has been initialised in this process (successfully or not).
    static bool libraryTouched();
    // Whether it failed to start (no voice data); libraryFailureText() says so.
    static bool libraryFailed();
    static QString libraryFailureText();

    // Runs job on the owner thread; returns at once.
    void post(std::function<void()> job);
    // Runs job on the owner thread and waits for it.
    void run(const std::function<void()> &job);

    // Library calls; only from a job, that is on the owner thread.
    static Samples synthesize(const QString &text, const Voice &voice);
    static Ipa ipa(const QString &text);
    static Variants variants();

    ~EspeakThread();

private:
    EspeakThread();
    struct Private;
    Private *d;
};
