#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SpeechEngine;

// A suggested British transcription of an English word or phrase: eSpeak NG's IPA put
// into the notation of the phonetic palette and of the starter library, and the same as
// phonetic-font codes (what a transcription box holds).
class TranscriptionSuggester final
{
public:
    struct Suggestion
    {
        QString ipa;   // in the palette's notation, e.g. "ˈkæmpəs"
        QString codes; // phonetic-font codes, e.g. "5kAmpEs"
        QString error; // in Chinese; empty on success

        bool isValid() const { return error.isEmpty() && !ipa.isEmpty(); }
    };

    // Asks the engine for the text's IPA (waiting for it) and converts it.
    static Suggestion suggest(SpeechEngine &engine, const QString &text);
    // One suggestion per text, in order, made in one go on the library's thread; waits for
    // them, so a long list belongs off the GUI thread. A failure of the library (no voice
    // data) comes back as every suggestion's error.
    static QList<Suggestion> suggestAll(const QStringList &texts);
    // The conversion alone, from eSpeak NG's IPA ("kˈæmpəs") to the palette's notation
    // ("ˈkæmpəs"); words stay separated by single spaces.
    static QString fromEspeak(const QString &espeakIpa);
    // The same, as the suggestion the engine's IPA gives.
    static Suggestion fromEspeakIpa(const QString &espeakIpa);
};
