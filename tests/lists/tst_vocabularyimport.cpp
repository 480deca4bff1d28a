/*
 * Tests VocabularyImport::run against a real encrypted library, first by calling it directly and
 * then through the main window's import dialog and report. Each test builds a fresh library in a
 * temporary application folder, either through openLibrary or by writing one itself. After every
 * test, cleanup tears down the message form, the connection, the folder and the file chooser so
 * that none of them carries into the next. Records come from VocabularyCsv::parse, and mid(1)
 * drops the title row; they keep their file line numbers, which the report details quote.
 * gradeLines reads a grade back as text so that whole tables can be compared.
 */
#include "child.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "data/backupstore.h"
#include "data/database.h"
#include "data/vocabularyimport.h"
#include "data/vocabularystore.h"
#include "libraryfixture.h"
#include "lists/frmimportlist.h"
#include "lists/frmlistreport.h"
#include "lists/vocabularylists.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "testfixture.h"
#include "vocabulary/vocabularysection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using Records = QList<CsvRecord>;

namespace {

// Table name of the grade most tests import into.
const QString kSeniorI = QStringLiteral("SeniorI");

// Builds a library row with a fixed edition and a level of 0; gradeLines shows such rows with
// level 0 and an empty mark.
TestRow vocab(const QString &table, const QString &unit, const QString &word, const QString &sound,
              const QString &meaning)
{
    return {table, {QStringLiteral("人教版（必修）"), unit, QString(), word, QStringLiteral("0"), sound, meaning}};
}

// word | unit | sound | meaning, one line per record in record order.
QStringList gradeLines(Database &db, const QString &table)
{
    // Rows come back in record order, so expected lists show existing words first and new ones
    // after them.
    VocabularyStore store(db);
    std::vector<VocabularyRow> rows;
    // A read failure becomes a single line that the comparison will show, instead of an empty
    // list.
    if (!store.gradeRows(table, &rows))
        return {QStringLiteral("unreadable")};
    QStringList lines;
    for (const VocabularyRow &r : rows)
        lines.append(QStringList{r.word, r.unit, r.sound, r.meaning, r.level, r.signal}.join(QStringLiteral(" | ")));
    return lines;
}

// Splits on comma; the title row stays as the first record, and callers drop it.
Records recordsOf(const QString &text)
{
    return VocabularyCsv::parse(text, QLatin1Char(','));
}

// A dictionary's export: the meaning in translation, definition mostly empty, line breaks
// written as \n, and rows whose fields have shifted.
const QString kDictionaryCsv = QStringLiteral("word,phonetic,definition,translation\n"
                                              "abandon,/əˈbændən/,,v. 放弃\\nn. 放纵\n"
                                              "ability,/əˈbɪləti/,,n. 能力\n"
                                              "vt. 遗弃,放弃,1\n"
                                              "income,收入,,n. 收入\n"
                                              "visa,/ˈviːzə/,,n. 签证,extra\n"
                                              "official,/əˈfɪʃl/,,adj. 官方的,,\n");

} // namespace

// The import of a word list into a grade of a real encrypted library.
class TestVocabularyImport final : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary application folder; each test replaces it before writing the library at
    // AppPaths::databaseFile().
    std::unique_ptr<TempAppFolder> m_folder;
    // Connection to the library; it is closed before the folder changes and after each test.
    Database db;

    // Writes a library with two SeniorI words, Survey with a transcription and debate without one,
    // and one SeniorII word, then opens it with the test key.
    bool openLibrary()
    {
        // Closed first, so the connection never refers to a file in a folder about to be replaced.
        db.close();
        m_folder = std::make_unique<TempAppFolder>();
        const QList<TestRow> rows = {
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("Survey"), QStringLiteral("/ 5s\\:veI/"),
                  QStringLiteral("n. 调查")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("debate"), QString(), QStringLiteral("n. 辩论")),
            vocab(QStringLiteral("SeniorII"), QStringLiteral("Unit 1"), QStringLiteral("official"), QString(),
                  QStringLiteral("官员")),
        };
        QString error;
        if (!writeTestLibrary(AppPaths::databaseFile(), rows, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return db.open(AppPaths::databaseFile(), testDatabaseKey());
    }

private Q_SLOTS:
    // Closes the connection before the folder is removed, and clears the file chooser so a later
    // test cannot receive an earlier test's file.
    void cleanup()
    {
        FrmMsg::unload();
        db.close();
        m_folder.reset();
        VocabularyLists::setFileChooser({});
    }

    void importIntoGrade_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QList<int>>("counts"); // added, updated, skipped, flagged
        QTest::addColumn<QStringList>("grade");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("skip") << int(VocabularyImport::Duplicates::Skip) << QList<int>{3, 0, 3, 1}
                              << QStringList{"Survey | Unit 1 | / 5s\\:veI/ | n. 调查 | 0 | ",
                                             "debate | Unit 1 |  | n. 辩论 | 0 | ",
                                             "official | Unit 2 | / E5fIFl/ | adj. 官方的 | 0 | ",
                                             "think | Unit 5 | / PINk/ | v. 想 | 0 | ",
                                             "button | Unit 5 | / 5bQʔn/ | n. 纽扣 | 0 | "}
                              << QStringList{"第 2 行 “survey”跳过：本年级已有此词", "第 5 行 跳过：没有单词",
                                             "第 7 行 “THINK”跳过：与文件第 6 行重复",
                                             "第 8 行 “button”注意：音标中的 ʔ 没有对应的音标字符，已原样保留，请核对"};
        // Updating keeps what an empty cell does not give: survey's unit, THINK's transcription.
        QTest::newRow("update")
            << int(VocabularyImport::Duplicates::Update) << QList<int>{3, 2, 1, 1}
            << QStringList{"survey | Unit 1 | / 5s\\:vi/ | v. 测量 | 0 | ", "debate | Unit 1 |  | n. 辩论 | 0 | ",
                           "official | Unit 2 | / E5fIFl/ | adj. 官方的 | 0 | ",
                           "THINK | Unit 5 | / PINk/ | v. 认为 | 0 | ", "button | Unit 5 | / 5bQʔn/ | n. 纽扣 | 0 | "}
            << QStringList{"第 5 行 跳过：没有单词",
                           "第 8 行 “button”注意：音标中的 ʔ 没有对应的音标字符，已原样保留，请核对"};
    }
    // With Update, survey replaces Survey's spelling, meaning and sound, and THINK updates the
    // think added earlier in the same run. options.unit fills in only for new rows: think and
    // button get Unit 5, while the updated survey keeps Unit 1.
    void importIntoGrade()
    {
        QFETCH(int, policy);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, grade);
        QFETCH(QStringList, details);
        QVERIFY(openLibrary());
        const Records records = recordsOf(QStringLiteral("word,phonetic,meaning,unit\n"
                                                         "survey,/ˈsɜːvi/,v. 测量,\n"
                                                         "official,/əˈfɪʃl/,adj. 官方的,Unit 2\n"
                                                         "\n"
                                                         ",,无词,\n"
                                                         "think,θɪŋk,v. 想,\n"
                                                         "THINK,,v. 认为,\n"
                                                         "button,/ˈbʌʔn/,n. 纽扣,\n"));
        // guessColumns reads the titles from record 0, which run never receives.
        const VocabularyColumns columns = VocabularyCsv::guessColumns(records, true);
        VocabularyImport::Options options;
        options.table = kSeniorI;
        options.duplicates = VocabularyImport::Duplicates(policy);
        options.unit = QStringLiteral("Unit 5");
        // The records passed to run still carry their file line numbers, which the details quote.
        const VocabularyImport::Report report = VocabularyImport::run(db, records.mid(1), columns, options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE((QList<int>{report.added, report.updated, report.skipped, report.flagged}), counts);
        QCOMPARE(gradeLines(db, kSeniorI), grade);
        QCOMPARE(report.details(), details);
        // The other grades are not touched.
        QCOMPARE(gradeLines(db, QStringLiteral("SeniorII")), QStringList{"official | Unit 1 |  | 官员 | 0 | "});
    }

    // Rows with too few or too many cells, or Chinese in the phonetic column, are left out
    // and listed by line unless the teacher takes them.
    void rowsToCheck_data()
    {
        // takenLines lists file lines the teacher chose to import despite their cell count.
        // lineBreakEscapes turns a written backslash followed by n into a real line break.
        QTest::addColumn<QList<int>>("takenLines");
        QTest::addColumn<bool>("lineBreakEscapes");
        QTest::addColumn<QList<int>>("counts"); // added, skipped, left out, taken
        QTest::addColumn<QStringList>("grade");
        QTest::addColumn<QStringList>("details");
        const QStringList before{"Survey | Unit 1 | / 5s\\:veI/ | n. 调查 | 0 | ",
                                 "debate | Unit 1 |  | n. 辩论 | 0 | "};
        QTest::newRow("left out")
            << QList<int>{} << true << QList<int>{3, 3, 3, 0}
            << before + QStringList{"abandon |  | / E5bAndEn/ | v. 放弃\nn. 放纵 | 0 | ",
                                    "ability |  | / E5bIlEti/ | n. 能力 | 0 | ",
                                    "official |  | / E5fIFl/ | adj. 官方的 | 0 | "}
            << QStringList{
                   "第 4 行 跳过：只有 3 个单元格（应有 4 个），各项可能错位：vt. 遗弃 | 放弃 | 1",
                   "第 5 行 跳过：音标列中有中文，各项可能错位：income | 收入 |  | n. 收入",
                   "第 6 行 跳过：有 5 个单元格（应有 4 个），各项可能错位：visa | /ˈviːzə/ |  | n. 签证 | extra"};
        QTest::newRow("taken, \\n kept")
            << QList<int>{4, 6} << false << QList<int>{5, 1, 1, 2}
            << before + QStringList{"abandon |  | / E5bAndEn/ | v. 放弃\\nn. 放纵 | 0 | ",
                                    "ability |  | / E5bIlEti/ | n. 能力 | 0 | ", "vt. 遗弃 |  | / 放弃/ |  | 0 | ",
                                    "visa |  | / 5vi:zE/ | n. 签证 | 0 | ",
                                    "official |  | / E5fIFl/ | adj. 官方的 | 0 | "}
            << QStringList{"第 4 行 “vt. 遗弃”注意：只有 3 个单元格（应有 4 个），按你的选择导入了，请核对",
                           "第 5 行 跳过：音标列中有中文，各项可能错位：income | 收入 |  | n. 收入",
                           "第 6 行 “visa”注意：有 5 个单元格（应有 4 个），按你的选择导入了，请核对"};
    }
    void rowsToCheck()
    {
        QFETCH(QList<int>, takenLines);
        QFETCH(bool, lineBreakEscapes);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, grade);
        QFETCH(QStringList, details);
        QVERIFY(openLibrary());
        const Records records = recordsOf(kDictionaryCsv);
        VocabularyImport::Options options;
        options.table = kSeniorI;
        // The expected width comes from the records, whose first record holds titles; the details
        // show it as 4.
        options.expectedCells = VocabularyImport::expectedCells(records, true);
        options.takenLines = takenLines;
        options.lineBreakEscapes = lineBreakEscapes;
        const VocabularyImport::Report report =
            VocabularyImport::run(db, records.mid(1), VocabularyCsv::guessColumns(records, true), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE((QList<int>{report.added, report.skipped, report.leftOut, report.taken}), counts);
        QCOMPARE(gradeLines(db, kSeniorI), grade);
        QCOMPARE(report.details(), details);
    }

    // Level cells 是 and 1 store 1, and 0 stores 0. In the mark column, △ is stored, while 否 leaves
    // gamma's mark empty.
    void levelAndMarkCells()
    {
        QVERIFY(openLibrary());
        const Records records = recordsOf(QStringLiteral("单词,二级词汇,标注\nalpha,是,△\nbeta,0,\ngamma,1,否\n"));
        VocabularyImport::Options options;
        // openLibrary writes no SeniorIII rows, so the grade shows only the imported words.
        options.table = QStringLiteral("SeniorIII");
        const VocabularyImport::Report report =
            VocabularyImport::run(db, records.mid(1), VocabularyCsv::guessColumns(records, true), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(gradeLines(db, QStringLiteral("SeniorIII")),
                 (QStringList{"alpha |  |  |  | 1 | △", "beta |  |  |  | 0 | ", "gamma |  |  |  | 1 | "}));
    }

    // A refusal in the middle of the file leaves the grade exactly as it was.
    void failureLeavesLibraryUntouched()
    {
        QVERIFY(openLibrary());
        QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SeniorI WHEN NEW.Vo_Word = 'boom' "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const QStringList before = gradeLines(db, kSeniorI);
        const Records records = recordsOf(QStringLiteral("word,meaning\nfirst,一\nsurvey,新意思\nboom,炸\nlast,末\n"));
        VocabularyImport::Options options;
        options.table = kSeniorI;
        options.duplicates = VocabularyImport::Duplicates::Update;
        const VocabularyImport::Report report =
            VocabularyImport::run(db, records.mid(1), VocabularyCsv::guessColumns(records, true), options);
        QVERIFY(!report.ok);
        // The error names the file line of the refused row.
        QVERIFY2(report.error.contains(QStringLiteral("第 4 行")), qPrintable(report.error));
        // The counts return to zero along with the rows, so the report agrees with the unchanged
        // grade.
        QCOMPARE(report.added + report.updated, 0);
        QCOMPARE(gradeLines(db, kSeniorI), before);
        // The connection is usable afterwards: no transaction is left open.
        QCOMPARE(
            VocabularyStore(db).add(kSeniorI, VocabularyDraft{{}, {}, QStringLiteral("after"), {}, {}, false, false}),
            VocabularyStore::Outcome::Saved);
    }

    // Giving run the library path and key makes it write a backup before changing anything; the
    // backup opens with the same key.
    void backupComesFirst()
    {
        QVERIFY(openLibrary());
        const Records records = recordsOf(QStringLiteral("word\nnew\n"));
        VocabularyImport::Options options;
        options.table = kSeniorI;
        options.libraryPath = AppPaths::databaseFile();
        options.key = testDatabaseKey();
        const VocabularyImport::Report report =
            VocabularyImport::run(db, records.mid(1), VocabularyCsv::guessColumns(records, true), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QVERIFY(QFile::exists(report.backupPath));
        Database copy;
        QVERIFY(copy.open(report.backupPath, testDatabaseKey()));
        QCOMPARE(gradeLines(copy, kSeniorI).size(), 2); // as before the import
        QCOMPARE(gradeLines(db, kSeniorI).size(), 3);
    }

    // The whole way through the window: 工具 › 导入词汇表…, the dialog, the report, the grid.
    void importThroughTheWindow()
    {
        db.close();
        m_folder = std::make_unique<TempAppFolder>();
        QString error;
        // A library with only survey in SeniorI; the file then updates survey and adds visa.
        QVERIFY(writeTestLibrary(
            AppPaths::databaseFile(),
            {vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QString(), QStringLiteral("n. 调查"))},
            &error));
        const QString csv = m_folder->filePath(QStringLiteral("list.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file starts with a UTF-8 byte order mark, which the dialog's encoding label
            // reports.
            f.write(QByteArray("\xEF\xBB\xBF") +
                    QStringLiteral("单词,音标,意思\nsurvey,,n. 测量\nvisa,/ˈviːzə/,n. 签证\n").toUtf8());
        }
        FrmMain frm;
        QVERIFY(frm.loadWithoutSplash(&error));
        frm.sectionClick(SectionId::Vocabulary);
        auto *section = frm.section<VocabularySection>();
        QCOMPARE(int(section->shownRows().size()), 1);
        const int total = frm.liveTotal();
        // The chooser answers every open request with the prepared file and every save request
        // with nothing.
        VocabularyLists::setFileChooser([csv](QWidget *, bool save, const QString &, const QString &, const QString &) {
            return save ? QString() : csv;
        });
        auto *lists = frm.findChild<VocabularyLists *>(QStringLiteral("vocabularyLists"));
        QVERIFY(lists);
        lists->ImportList();
        FrmImportList *dialog = lists->importDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Only the first 22 characters, the encoding and separator part, are compared.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblEncoding"))->text().left(22),
                 QStringLiteral("编码：UTF-8（带 BOM）　分隔符：逗号"));
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("chkHeader"))->isChecked());
        // cmbField(0) is the word field's combo, set to the first column from its title.
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbField(0)"))->currentText(),
                 QStringLiteral("第 1 列：单词"));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbGrade"))->currentText(), QStringLiteral("高一"));
        // Update makes the existing survey take the file's meaning, giving one update and one
        // addition.
        dialog->findChild<QRadioButton *>(QStringLiteral("optUpdate"))->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        // The dialog is deleted once it closes, so the test polls until importDialog returns null.
        QTRY_VERIFY(!lists->importDialog()); // closed, deleted on close
        auto *report = frm.findChild<FrmListReport *>(QStringLiteral("frmListReport"));
        QVERIFY(report);
        QCOMPARE(child<QLabel>(report, QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("新增 1 条，更新 1 条，跳过 0 条。"));
        // The grid lists the grade afresh, and the total counts the new word.
        QCOMPARE(frm.liveTotal(), total + 1);
        QCOMPARE(int(section->shownRows().size()), 2);
        // survey now has the file's meaning, and visa's IPA is stored as codes in the stored
        // frame.
        QCOMPARE(section->shownRows().at(0).meaning, QStringLiteral("n. 测量"));
        QCOMPARE(section->shownRows().at(1).sound, QStringLiteral("/ 5vi:zE/"));
        // The window's import wrote a backup of the library.
        QVERIFY(!BackupStore::list(AppPaths::databaseFile(), testDatabaseKey(), false).isEmpty());
        report->close();
    }

    // A dictionary's file as a teacher imports it: the meaning comes from the column that
    // holds Chinese, \n becomes a line break, shifted rows wait for the teacher.
    void dictionaryFileThroughTheWindow()
    {
        db.close();
        m_folder = std::make_unique<TempAppFolder>();
        QString error;
        // An empty library, so every row shown afterwards comes from this file.
        QVERIFY(writeTestLibrary(AppPaths::databaseFile(), {}, &error));
        const QString csv = m_folder->filePath(QStringLiteral("dictionary.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kDictionaryCsv.toUtf8());
        }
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
        // Index 2 is the meaning field; its sample label shows values from the chosen column.
        auto *meaning = dialog->findChild<QComboBox *>(QStringLiteral("cmbField(2)"));
        auto *meaningSample = dialog->findChild<QLabel *>(QStringLiteral("lblSample(2)"));
        auto *hint = dialog->findChild<QLabel *>(QStringLiteral("lblHint"));
        auto *lineBreaks = dialog->findChild<QCheckBox *>(QStringLiteral("chkLineBreaks"));
        auto *problems = dialog->findChild<QListWidget *>(QStringLiteral("lstProblems"));

        QCOMPARE(meaning->currentText(), QStringLiteral("第 4 列：translation"));
        // The sample shows the escape as ⏎ because line break escapes are on, and it draws only
        // from rows that will be imported, passing over the shifted visa.
        QCOMPARE(meaningSample->text(), QStringLiteral("如：v. 放弃 ⏎ n. 放纵 | n. 能力 | adj. 官方的"));
        QVERIFY(lineBreaks->isVisible());
        QVERIFY(lineBreaks->isChecked());
        QCOMPARE(problems->count(), 3);
        QCOMPARE(problems->item(0)->text(),
                 QStringLiteral("第 4 行　只有 3 个单元格（应有 4 个）：vt. 遗弃 | 放弃 | 1"));
        // Shifted rows start unchecked, so none of them is imported unless the teacher checks it.
        QVERIFY(problems->item(0)->checkState() == Qt::Unchecked);
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabPreview"));
        QVERIFY(tabs->isTabVisible(1));
        QCOMPARE(tabs->tabText(1), QStringLiteral("需核对的行（3）"));
        QCOMPARE(hint->text(), QStringLiteral("将导入 3 行；另有 3 行各项可能错位，不导入（见“需核对的行”）。"));

        // The empty column, chosen by hand, is named.
        meaning->setCurrentIndex(meaning->findText(QStringLiteral("第 3 列：definition")));
        // Picking the mostly empty definition column puts a warning in the sample and at the front
        // of the hint.
        QVERIFY2(meaningSample->text().startsWith(QStringLiteral("⚠ 大多是空的")), qPrintable(meaningSample->text()));
        QCOMPARE(hint->text(), QStringLiteral("“意思”选的第 3 列（definition）大多是空的，请检查是否选错了列。"
                                              "将导入 3 行；另有 3 行各项可能错位，不导入（见“需核对的行”）。"));
        // Back to translation, so the import below reads the Chinese column.
        meaning->setCurrentIndex(meaning->findText(QStringLiteral("第 4 列：translation")));

        // The teacher takes the row with an extra cell.
        QListWidgetItem *visa = problems->item(2);
        QVERIFY(visa->text().startsWith(QStringLiteral("第 6 行")));
        visa->setCheckState(Qt::Checked);
        QCOMPARE(hint->text(), QStringLiteral("将导入 4 行；另有 2 行各项可能错位，不导入（见“需核对的行”）。"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        QTRY_VERIFY(!lists->importDialog());

        auto *report = frm.findChild<FrmListReport *>(QStringLiteral("frmListReport"));
        QVERIFY(report);
        // abandon, ability, official and visa are added, and the two rows still left out count as
        // skipped.
        QCOMPARE(child<QLabel>(report, QStringLiteral("lblSummary"))->text(),
                 QStringLiteral("新增 4 条，更新 0 条，跳过 2 条。\n有 2 行各项可能错位，没有导入，见下面的行号。\n"
                                "有 1 行各项可能错位，按你的选择导入了，请核对。"));
        const QString details = child<QPlainTextEdit>(report, QStringLiteral("txtDetails"))->toPlainText();
        QVERIFY2(details.contains(QStringLiteral("第 4 行 跳过：只有 3 个单元格")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("第 5 行 跳过：音标列中有中文")), qPrintable(details));
        QVERIFY2(details.contains(QStringLiteral("第 6 行 “visa”注意")), qPrintable(details));
        report->close();

        QStringList meanings;
        for (const VocabularyRow &row : frm.section<VocabularySection>()->shownRows())
            meanings.append(row.word + QStringLiteral(": ") + row.meaning);
        // The grid lists the grade in record order. abandon's escape became a real line break, and
        // visa is there because it was taken.
        QCOMPARE(meanings, (QStringList{"abandon: v. 放弃\nn. 放纵", "ability: n. 能力", "visa: n. 签证",
                                        "official: adj. 官方的"}));
    }

    // A file that is no text is refused with a message; nothing opens.
    void unreadableFileIsReported()
    {
        db.close();
        m_folder = std::make_unique<TempAppFolder>();
        QString error;
        QVERIFY(writeTestLibrary(AppPaths::databaseFile(), {}, &error));
        const QString bad = m_folder->filePath(QStringLiteral("bad.csv"));
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file starts with word but then holds a NUL and control bytes, which the import
            // refuses as not text; no dialog opens.
            f.write(QByteArray("word\0\x01\x02", 7));
        }
        FrmMain frm;
        QVERIFY(frm.loadWithoutSplash(&error));
        VocabularyLists::setFileChooser(
            [bad](QWidget *, bool, const QString &, const QString &, const QString &) { return bad; });
        auto *lists = frm.findChild<VocabularyLists *>(QStringLiteral("vocabularyLists"));
        lists->ImportList();
        QVERIFY(!lists->importDialog());
        QVERIFY2(shownMessage().contains(QStringLiteral("不是文本文件")), qPrintable(shownMessage()));
        // Dismisses the message box the refusal opened.
        answerMessageOk();
    }
};

// Creates a full application object because these tests build windows.
QTEST_MAIN(TestVocabularyImport)
#include "tst_vocabularyimport.moc"
