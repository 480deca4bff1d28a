// Transcription suggestions against the reference table of British textbook
// transcriptions: the share of exact matches, of matches ignoring stress marks, and the
// time per suggestion, one by one and in one batch as the list import asks. With -v it
// lists every word that does not match.

#include "benchsupport.h"
#include "speech/speechengine.h"
#include "speech/transcriptionsuggester.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// One row of the reference table: a word and the transcriptions accepted for it.
struct Reference
{
    QString word;
    // These are the tab-separated fields after the word, so a line with three fields gives two
    // forms.
    QStringList forms; // every accepted transcription
};

// Returns an empty list if the file cannot be opened. Blank lines, lines starting with '#' and
// lines with fewer than two tab-separated fields are skipped. For example, the line "word\tA\tB"
// becomes word "word" with forms {A, B}.
QList<Reference> readReference(const QString &path)
{
    QList<Reference> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const QString word = fields.takeFirst();
        rows.append({word, fields});
    }
    return rows;
}

// Removes the IPA primary (U+02C8) and secondary (U+02CC) stress marks. The string is taken by
// value, so the caller's copy is left unchanged.
QString withoutStress(QString ipa)
{
    return ipa.remove(QChar(0x02C8)).remove(QChar(0x02CC));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool verbose = app.arguments().contains(QStringLiteral("-v"));
    const QList<Reference> reference = readReference(QStringLiteral(LEXMIRA_IPA_REFERENCE));
    // An empty list covers both an unreadable file and a file with no usable rows; it also keeps n
    // nonzero for the divisions below.
    if (reference.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", LEXMIRA_IPA_REFERENCE);
        return 1;
    }

    SpeechEngine engine;
    QElapsedTimer start;
    start.start();
    QString error;
    // The first request is timed on its own as the library start, so the per-word loop below does
    // not include it; a non-empty error means it failed.
    engine.ipaNow(QStringLiteral("start"), &error);
    const double startMs = double(start.nsecsElapsed()) / 1e6;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    int exact = 0;
    int ignoringStress = 0;
    QStringList misses;
    QElapsedTimer timer;
    timer.start();
    for (const Reference &row : reference) {
        const TranscriptionSuggester::Suggestion s = TranscriptionSuggester::suggest(engine, row.word);
        const bool same = row.forms.contains(s.ipa);
        // sameSounds starts from the exact result and becomes true if any accepted form equals the
        // suggestion once stress marks are removed from both.
        bool sameSounds = same;
        for (const QString &form : row.forms)
            sameSounds = sameSounds || withoutStress(form) == withoutStress(s.ipa);
        exact += same ? 1 : 0;
        ignoringStress += sameSounds ? 1 : 0;
        // A miss line is tab-separated: the word, the suggestion and the accepted forms joined by
        // " | ". It is prefixed with "(stress) " when only the stress marks differ.
        if (!same)
            misses.append(QStringLiteral("%1%2\t%3\t%4")
                              .arg(sameSounds ? QStringLiteral("(stress) ") : QString(), row.word, s.ipa,
                                   row.forms.join(QStringLiteral(" | "))));
    }
    // This is the loop's whole wall time divided by the number of words; the list is non-empty, as
    // checked above.
    const double perWordMs = double(timer.nsecsElapsed()) / 1e6 / reference.size();
    const int n = int(reference.size());

    // The import's way: the whole list in one go on the library's thread.
    QStringList words;
    for (const Reference &row : reference)
        words.append(row.word);
    // The batch is timed by timeMs over 5 runs, and the printout below labels the result as the
    // median.
    const double batchMs = timeMs([&] { TranscriptionSuggester::suggestAll(words); }, 5);

    std::printf("reference words                 %6d\n", n);
    // For example, 450 exact matches out of 500 words prints 90.0 %.
    std::printf("exact matches                   %6d   %5.1f %%\n", exact, 100.0 * exact / n);
    std::printf("matches ignoring stress marks   %6d   %5.1f %%\n", ignoringStress, 100.0 * ignoringStress / n);
    std::printf("first request (library start)   %9.2f ms\n", startMs);
    std::printf("time per suggestion             %9.3f ms\n", perWordMs);
    std::printf("all %d in one batch (median)   %9.2f ms   %7.3f ms a word\n", n, batchMs, batchMs / n);
    if (verbose) {
        for (const QString &line : misses)
            std::printf("%s\n", qPrintable(line));
    }
    return 0;
}
