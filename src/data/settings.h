#pragma once

#include <QString>

// Typed access to the keys of Lexset.ini.
class Settings final
{
public:
    // The database key: section Database, key Password; the built-in value when absent.
    static QString databaseKey();
    static QString defaultDatabaseKey();

    // Speech: section Speech, key Rate (words per minute, within the speech engine's
    // limits; the default when absent or not a number) and key Variant (the voice
    // variant's name, "" for the plain voice).
    static constexpr int kSpeechRateDefault = 150;
    static constexpr int kSpeechRateMinimum = 80;
    static constexpr int kSpeechRateMaximum = 450;
    static int speechRate();
    static bool setSpeechRate(int wordsPerMinute, QString *error = nullptr);
    static QString speechVariant();
    static bool setSpeechVariant(const QString &variant, QString *error = nullptr);
};
