#include "child.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/vocabularyimport.h"
#include "data/vocabularystore.h"
#include "libraryfixture.h"
#include "lists/frmimportlist.h"
#include "lists/frmlistreport.h"
#include "lists/vocabularylists.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "speech/transcriptionsuggester.h"
#include "testfixture.h"
#include "vocabulary/vocabularysection.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

const QString kSeniorI = QStringLiteral("SeniorI");

// The transcription the library suggests for a word, as the preview writes it.
QString suggested(const QString &word)
{
    const QList<TranscriptionSuggester::Suggestion> made = TranscriptionSuggester::suggestAll({word});
    return made.size() == 1 && made.first().isValid() ? QLatin1Char('/') + made.first().ipa + QLatin1Char('/')
                                                      : QStringLiteral("(none for %1)").arg(word);
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

QStringList cellsOf(const QList<CsvRecord> &records)
{
    QStringList rows;
    for (const CsvRecord &r : records)
        rows << QString::number(r.line) + QLatin1Char(':') + r.cells.join(QLatin1Char('|'));
    return rows;
}

} // namespace

// Suggested transcriptions in the import preview, with the real speech library: only the
// rows without one get a suggestion, it is marked, it goes into the store like a typed one,
// and unticking the option takes it back out.
class TestImportSuggest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<TempAppFolder>();
        // The anchor of the conversion: eSpeak's kˈæmpəs as the palette writes it.
        QCOMPARE(suggested(QStringLiteral("campus")), QStringLiteral("/ˈkæmpəs/"));
    }

    void previewFillsOnlyEmptyTranscriptions_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("soundColumn"); // where the preview shows suggestions
        QTest::addColumn<QString>("soundTitle");
        QTest::addColumn<QStringList>("expected"); // preview column of each row, option on
        QTest::addColumn<int>("filled");

        // Spaces only count as empty; the file's own transcription stays as it is.
        QTest::newRow("transcription column")
            << QStringLiteral("单词,音标,意思\ncampus,,n. 校园\nvisa,/ˈviːzə/,n. 签证\nsurvey,  ,n. 调查\n") << 1
            << QStringLiteral("音标 → 音标")
            << QStringList{suggested(QStringLiteral("campus")), "/ˈviːzə/", suggested(QStringLiteral("survey"))} << 2;
        // No column for it: the suggestions get one of their own; a row without a word none.
        QTest::newRow("no transcription column")
            << QStringLiteral("单词,意思\ncampus,n. 校园\n,没有单词\nsurvey,n. 调查\n") << 2
            << QStringLiteral("自动注音 → 音标")
            << QStringList{suggested(QStringLiteral("campus")), QString(), suggested(QStringLiteral("survey"))} << 2;
    }
    void previewFillsOnlyEmptyTranscriptions()
    {
        QFETCH(QString, csv);
        QFETCH(int, soundColumn);
        QFETCH(QString, soundTitle);
        QFETCH(QStringList, expected);
        QFETCH(int, filled);
        const QString path = m_folder->filePath(QStringLiteral("list.csv"));
        QVERIFY(writeFile(path, csv));
        FrmImportList dialog(nullptr);
        QString error;
        QVERIFY2(dialog.openFile(path, &error), qPrintable(error));
        dialog.show();
        auto *option = child<QCheckBox>(&dialog, QStringLiteral("chkAutoSound"));
        auto *grid = child<QTableWidget>(&dialog, QStringLiteral("grdPreview"));
        auto *hint = child<QLabel>(&dialog, QStringLiteral("lblHint"));
        const int width = grid->columnCount();
        const QStringList fileRows = cellsOf(dialog.dataRecords());
        const QString fileHint = hint->text();
        const auto shown = [&] {
            QStringList column;
            for (int r = 0; r < grid->rowCount(); ++r)
                column << (grid->item(r, soundColumn) ? grid->item(r, soundColumn)->text() : QString());
            return column;
        };
        const QStringList before = shown();

        // Off by default: the preview is the file, and so is what the import takes.
        QVERIFY(option->isEnabled());
        QVERIFY(!option->isChecked());
        QCOMPARE(cellsOf(dialog.recordsToImport()), fileRows);
        QCOMPARE(dialog.columnsToImport().phonetic, dialog.columns().phonetic);
        QCOMPARE(dialog.options().expectedCells, width);

        QTest::mouseClick(option, Qt::LeftButton);
        QVERIFY(option->isChecked());
        QCOMPARE(shown(), expected);
        QCOMPARE(grid->horizontalHeaderItem(soundColumn)->text(), soundTitle);
        const QColor plain = grid->item(0, 0)->foreground().color();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QTableWidgetItem *item = grid->item(r, soundColumn);
            const bool isSuggested = expected.at(r) != before.value(r);
            QCOMPARE(item && item->toolTip() == FrmImportList::suggestedMark(), isSuggested);
            if (isSuggested) {
                QVERIFY(item->foreground().color() != plain);
                QVERIFY(item->font().italic());
                QCOMPARE(QLatin1Char('/') + dialog.suggestionFor(grid->verticalHeaderItem(r)->text().toInt()) +
                             QLatin1Char('/'),
                         expected.at(r));
            }
        }
        // The transcription sample and the hint count the suggestions in.
        QVERIFY2(child<QLabel>(&dialog, QStringLiteral("lblSample(1)"))->text().contains(expected.first()),
                 qPrintable(child<QLabel>(&dialog, QStringLiteral("lblSample(1)"))->text()));
        // A transcription column left mostly empty is no slip any more.
        QVERIFY2(hint->text().endsWith(QStringLiteral("其中 %1 行的音标是自动注音。").arg(filled)),
                 qPrintable(hint->text()));
        QVERIFY(!hint->text().contains(QStringLiteral("大多是空的")));

        // What the import takes: each row's transcription in a first column of its own.
        const QList<CsvRecord> records = dialog.recordsToImport();
        const VocabularyColumns columns = dialog.columnsToImport();
        QCOMPARE(columns.phonetic, 0);
        QCOMPARE(columns.word, dialog.columns().word + 1);
        QCOMPARE(dialog.options().expectedCells, width + 1);
        for (int r = 0; r < records.size(); ++r) {
            const VocabularyImport::Row row = VocabularyImport::rowOf(records.at(r).cells, columns, dialog.options());
            QCOMPARE(row.draft.sound, VocabularyImport::codesOf(expected.at(r)));
            QVERIFY(
                VocabularyImport::problemOf(records.at(r).cells, columns, dialog.options().expectedCells).isEmpty());
        }

        // Unticked: back to the file.
        QTest::mouseClick(option, Qt::LeftButton);
        QVERIFY(!option->isChecked());
        QCOMPARE(grid->columnCount(), width);
        QCOMPARE(shown(), before);
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (QTableWidgetItem *item = grid->item(r, soundColumn)) {
                QVERIFY(item->toolTip() != FrmImportList::suggestedMark());
                QVERIFY(!item->font().italic());
            }
        }
        QCOMPARE(cellsOf(dialog.recordsToImport()), fileRows);
        QCOMPARE(hint->text(), fileHint);
    }

    // Rows whose fields may have shifted keep their verdict: a suggestion does not make a
    // short row whole, and Chinese in the word column gets none.
    void shiftedRowsStayShifted()
    {
        const QString path = m_folder->filePath(QStringLiteral("shifted.csv"));
        QVERIFY(writeFile(path, QStringLiteral("单词,音标,意思\ncampus\n校园,,campus\nsurvey,,n. 调查\n")));
        FrmImportList dialog(nullptr);
        QString error;
        QVERIFY(dialog.openFile(path, &error));
        QTest::mouseClick(child<QCheckBox>(&dialog, QStringLiteral("chkAutoSound")), Qt::LeftButton);
        QCOMPARE(dialog.suggestionFor(2), QStringLiteral("ˈkæmpəs"));
        QCOMPARE(dialog.suggestionFor(3), QString());
        QVERIFY(!dialog.suggestionFor(4).isEmpty());
        const QList<CsvRecord> records = dialog.recordsToImport();
        const VocabularyImport::Options options = dialog.options();
        QVERIFY(!VocabularyImport::problemOf(records.at(0).cells, dialog.columnsToImport(), options.expectedCells)
                     .isEmpty());
        QVERIFY(VocabularyImport::problemOf(records.at(2).cells, dialog.columnsToImport(), options.expectedCells)
                    .isEmpty());
        // The row left out does not count.
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("lblHint"))->text(),
                 QStringLiteral("将导入 2 行；另有 1 行各项可能错位，不导入（见“需核对的行”）。"
                                "其中 1 行的音标是自动注音。"));
    }

    // Through the window: the suggestion is stored like a typed transcription; the file's
    // own and a stored one that an update reaches stay.
    void importStoresSuggestions()
    {
        // The folder before goes first: it puts back the program folder it replaced.
        m_folder.reset();
        m_folder = std::make_unique<TempAppFolder>();
        // Transcriptions as the vocabulary store holds them.
        const auto stored = [](const QString &ipa) {
            return QStringLiteral("/ ") + VocabularyImport::codesOf(ipa) + QLatin1Char('/');
        };
        const QString storedSurvey = stored(QStringLiteral("/səˈveɪ/"));
        QString error;
        QVERIFY(writeTestLibrary(
            AppPaths::databaseFile(),
            {{kSeniorI,
              {QStringLiteral("人教版（必修）"), QStringLiteral("Unit 1"), QString(), QStringLiteral("survey"),
               QStringLiteral("0"), storedSurvey, QStringLiteral("n. 调查")}}},
            &error));
        const QString csv = m_folder->filePath(QStringLiteral("list.csv"));
        QVERIFY(writeFile(csv, QStringLiteral("单词,音标,意思\ncampus,,n. 校园\nvisa,/ˈviːzə/,n. 签证\n"
                                              "Survey,,n. 测量\n")));
        FrmMain frm;
        QVERIFY(frm.loadWithoutSplash(&error));
        frm.sectionClick(SectionId::Vocabulary);
        VocabularyLists::setFileChooser([csv](QWidget *, bool save, const QString &, const QString &, const QString &) {
            return save ? QString() : csv;
        });
        auto *lists = frm.findChild<VocabularyLists *>(QStringLiteral("vocabularyLists"));
        lists->ImportList();
        FrmImportList *dialog = lists->importDialog();
        QVERIFY(dialog);
        QTest::mouseClick(child<QCheckBox>(dialog, QStringLiteral("chkAutoSound")), Qt::LeftButton);
        QCOMPARE(dialog->suggestionFor(4), suggested(QStringLiteral("Survey")).mid(1).chopped(1));
        child<QRadioButton>(dialog, QStringLiteral("optUpdate"))->setChecked(true);
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdImport")), Qt::LeftButton);
        QTRY_VERIFY(!lists->importDialog());
        auto *report = frm.findChild<FrmListReport *>(QStringLiteral("frmListReport"));
        QVERIFY(report);
        QCOMPARE(child<QLabel>(report, QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("新增 2 条，更新 1 条，跳过 0 条。"));
        report->close();

        QStringList rows;
        for (const VocabularyRow &row : frm.section<VocabularySection>()->shownRows())
            rows << row.word + QLatin1Char('|') + row.sound + QLatin1Char('|') + row.meaning;
        // An update takes the file's spelling of the word.
        QCOMPARE(rows, (QStringList{
                           QStringLiteral("Survey|") + storedSurvey + QStringLiteral("|n. 测量"),
                           QStringLiteral("campus|") + stored(QStringLiteral("/ˈkæmpəs/")) + QStringLiteral("|n. 校园"),
                           QStringLiteral("visa|") + stored(QStringLiteral("/ˈviːzə/")) + QStringLiteral("|n. 签证")}));
    }
};

QTEST_MAIN(TestImportSuggest)
#include "tst_importsuggest.moc"
