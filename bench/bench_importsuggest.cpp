// Suggested transcriptions in the list import: a word list of 5 000 rows without
// transcriptions (the first argument sets another count) is opened in the import dialog,
// and the option is ticked: once with every word new to the speech library, then again
// with the words already asked, and unticked. Each step is printed beside the bare work:
// the library's suggestions for the same words in one batch, and the dialog's own
// refresh for the file (the preview, the checks, the samples).

#include "lists/frmimportlist.h"
#include "speech/transcriptionsuggester.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStepWidth = 34;

void line(const char *step, double ms, const char *bareName, double bareMs)
{
    std::printf("%-*s %9.2f ms   %s %9.2f ms   ratio %6.2f\n", kStepWidth, step, ms, bareName, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const int rows = sizeArgument(argc, argv, 10, 5000);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QStringList words;
    {
        QString text = QStringLiteral("单词,音标,意思\n");
        for (int i = 0; i < rows; ++i) {
            words.append(benchWord(i) + QStringLiteral("ing"));
            text += words.last() + QStringLiteral(",,释义\n");
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) <= 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The library started, as it is after the first suggestion of a session.
    TranscriptionSuggester::suggestAll({QStringLiteral("start")});

    std::printf("rows without a transcription       %6d\n", rows);
    const double bareSuggest = timeMs([&] { TranscriptionSuggester::suggestAll(words); }, 5);

    // Each run on a dialog of its own, so that no word has been asked before.
    std::vector<std::unique_ptr<FrmImportList>> dialogs;
    const auto openDialog = [&] {
        dialogs.push_back(std::make_unique<FrmImportList>(nullptr));
        QString error;
        if (!dialogs.back()->openFile(path, &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    };
    QCheckBox *option = nullptr;
    const double tickNew = timeMs(
        [&] {
            openDialog();
            option = dialogs.back()->findChild<QCheckBox *>(QStringLiteral("chkAutoSound"));
        },
        [&] { option->setChecked(true); }, 5);
    if (dialogs.back()->suggestionFor(2).isEmpty()) {
        std::fprintf(stderr, "no suggestions were made\n");
        return 1;
    }
    // The dialog's refresh without suggestions: the title row taken in and out.
    FrmImportList plain(nullptr);
    QString error;
    plain.openFile(path, &error);
    const double bareRefresh = timeMs([&] { plain.findChild<QCheckBox *>(QStringLiteral("chkHeader"))->click(); });
    const double untick = timeMs([&] { option->setChecked(true); }, [&] { option->setChecked(false); });
    const double tickAgain = timeMs([&] { option->setChecked(false); }, [&] { option->setChecked(true); });

    line("tick: every word new", tickNew, "bare batch  ", bareSuggest);
    line("tick: words asked before", tickAgain, "bare refresh", bareRefresh);
    line("untick", untick, "bare refresh", bareRefresh);
    return 0;
}
