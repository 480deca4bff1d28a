/*
 * Builds ListSheet values in code or through the main window's print dialog, writes them to PDF
 * with VocabularyLists::writePdf, and reads each PDF back with poppler's pdfinfo and pdftotext,
 * run as child processes. The checks cover page count and A4 size, the header and page foot on
 * every page, and which of words and meanings appear before any answer pages. They also check that
 * no row crosses a page end and no English word is split. One test measures where each row's first
 * mark or letter starts. The whole class skips when either poppler tool is missing, and all PDFs
 * go into one temporary folder kept for the run.
 */
#include "child.h"
#include "core/frmmsg.h"
#include "data/apppaths.h"
#include "libraryfixture.h"
#include "lists/frmprintlist.h"
#include "lists/listprinter.h"
#include "lists/vocabularylists.h"
#include "mainwindowfixture.h"
#include "shell/frmmain.h"
#include "testfixture.h"
#include "vocabulary/vocabularysection.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Rows carry a zero-padded three-digit number, so i = 7 gives word007 and 意思007; no word is a
// prefix of another, and indexOf finds each row's own text.
ListSheet sheetOf(int count, ListSheet::Kind kind, ListSheet::Blank blank, bool answers)
{
    ListSheet sheet;
    sheet.kind = kind;
    sheet.blank = blank;
    sheet.answers = answers;
    sheet.grade = QStringLiteral("高一");
    sheet.scope = QStringLiteral("Unit 3");
    for (int i = 1; i <= count; ++i)
        sheet.words.append({QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("/ˈsɜːveɪ/"),
                            QStringLiteral("意思%1").arg(i, 3, 10, QLatin1Char('0'))});
    return sheet;
}

// Returns the program's standard output, or an empty string when it cannot start, runs past 30
// seconds or exits non-zero; callers then fail on missing text instead of hanging.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of pdftotext's bounding-box output; y grows down the page, so yMax - yMin is the height
// of the word's box.
struct PdfWord
{
    QString text;
    double xMin = 0, yMin = 0, yMax = 0;
};

// The words of the first page as poppler places them.
QList<PdfWord> wordsOfFirstPage(const QString &pdf)
{
    QList<PdfWord> words;
    // -bbox gives XHTML with a box per word, -l 1 stops after the first page, and "-" sends it to
    // standard output.
    QXmlStreamReader reader(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                              QStringLiteral("1"), pdf, QStringLiteral("-")}));
    while (!reader.atEnd()) {
        // Only word start elements matter; every other token is skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("word"))
            continue;
        // The attributes are copied before readElementText, which moves the reader past the
        // element.
        const QXmlStreamAttributes a = reader.attributes();
        const double x = a.value(QStringLiteral("xMin")).toDouble();
        const double y = a.value(QStringLiteral("yMin")).toDouble();
        const double bottom = a.value(QStringLiteral("yMax")).toDouble();
        words.append({reader.readElementText(), x, y, bottom});
    }
    return words;
}

// The Latin words of a text, in order.
QStringList latinWords(const QString &text)
{
    // Static, so the pattern is compiled once; only ASCII letters match, so IPA symbols split a
    // run and Chinese is dropped.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    QStringList words;
    for (const QRegularExpressionMatch &m : latin.globalMatch(text))
        words.append(m.captured());
    return words;
}

// Where each word appears in the text, in order of the list; -1 where it is missing.
QList<int> positions(const QString &text, const QStringList &needles)
{
    QList<int> at;
    for (const QString &n : needles)
        at.append(int(text.indexOf(n)));
    return at;
}

} // namespace

// Lets ListSheet serve as a QTest data column.
Q_DECLARE_METATYPE(ListSheet)

// Printed lists and dictation sheets, read back with poppler's tools as a reader would.
class TestPrintLists final : public QObject
{
    Q_OBJECT

private:
    // One folder for all PDFs of the run, removed with the test object.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void cleanup() { FrmMsg::unload(); }

    void initTestCase()
    {
        // QSKIP in initTestCase skips every test of the class.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler's pdftotext and pdfinfo are needed");
        QVERIFY(m_dir.isValid());
    }

    void pdf_data()
    {
        QTest::addColumn<ListSheet>("sheet");
        QTest::addColumn<int>("pages"); // 0: more than one, with the answers starting a page
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("wordsOnSheet");    // the words are printed before any answer page
        QTest::addColumn<bool>("meaningsOnSheet"); // the meanings too
        QTest::addColumn<bool>("answerPages");
        // A list has no answer pages even with answers set; five rows fit on one page.
        QTest::newRow("short list") << sheetOf(5, ListSheet::Kind::List, ListSheet::Blank::Word, true) << 1
                                    << QStringLiteral("词汇表") << true << true << false;
        QTest::newRow("long list") << sheetOf(120, ListSheet::Kind::List, ListSheet::Blank::Word, true) << 4
                                   << QStringLiteral("词汇表") << true << true << false;
        // Word blanks: the words are hidden and the meanings shown; 30 rows take two sheet pages
        // and the answers a third.
        QTest::newRow("write the word, answers")
            << sheetOf(30, ListSheet::Kind::Dictation, ListSheet::Blank::Word, true) << 3 << QStringLiteral("单词默写")
            << false << true << true;
        QTest::newRow("write the word, no answers")
            << sheetOf(30, ListSheet::Kind::Dictation, ListSheet::Blank::Word, false) << 2 << QStringLiteral("单词默写")
            << false << true << false;
        // Meaning blanks: the words are shown and the meanings hidden.
        QTest::newRow("write the meaning") << sheetOf(10, ListSheet::Kind::Dictation, ListSheet::Blank::Meaning, true)
                                           << 2 << QStringLiteral("词义默写") << true << false << true;
    }
    void pdf()
    {
        QFETCH(ListSheet, sheet);
        QFETCH(int, pages);
        QFETCH(QString, title);
        QFETCH(bool, wordsOnSheet);
        QFETCH(bool, meaningsOnSheet);
        QFETCH(bool, answerPages);
        // The data tag gives each row its own file.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(VocabularyLists::writePdf(sheet, path, &error), qPrintable(error));

        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // The newline after the number makes the match whole, so 1 matches neither 12 nor 21.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

        // -layout keeps each printed line together; pages are separated by form feeds.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QStringList pageTexts = text.split(QLatin1Char('\f'));
        // The output ends with a form feed, so splitting leaves an empty last element, which is
        // removed.
        if (pageTexts.last().trimmed().isEmpty())
            pageTexts.removeLast();
        QCOMPARE(pageTexts.size(), pages);
        for (int p = 0; p < pages; ++p) {
            const QString &page = pageTexts.at(p);
            // Every page: the title, grade and unit at the top, its number at the foot.
            QVERIFY2(page.contains(title), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("高一")));
            QVERIFY(page.contains(QStringLiteral("Unit 3")));
            const int titleAt = int(page.indexOf(title));
            // pdftotext drops the spaces between Chinese and digits.
            const int footAt = int(page.indexOf(QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages)));
            QVERIFY2(footAt > titleAt, qPrintable(page));
            // No row text may come after the page number at the foot.
            QCOMPARE(page.mid(footAt).count(QStringLiteral("word")), 0);
        }
        // The sheet's pages, then the answers, which begin on a page of their own.
        int sheetPages = pages;
        if (answerPages) {
            // The first page mentioning the answers ends the sheet; with 3 pages of which 2 are
            // sheet pages, sheetPages is 2, and it must be neither 0 nor the page count.
            sheetPages = 0;
            while (sheetPages < pages && !pageTexts.at(sheetPages).contains(QStringLiteral("答案")))
                ++sheetPages;
            QVERIFY(sheetPages > 0 && sheetPages < pages);
        }
        // Joined with form feeds, so one index orders text across pages.
        const QString sheetText = pageTexts.mid(0, sheetPages).join(QLatin1Char('\f'));
        QStringList words, meanings;
        for (const PrintedWord &w : sheet.words) {
            words.append(w.word);
            meanings.append(w.meaning);
        }
        const QList<int> wordsAt = positions(sheetText, words);
        const QList<int> meaningsAt = positions(sheetText, meanings);
        // With padded numbers, strictly rising positions prove the rows are printed in list order.
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(wordsAt.at(i) >= 0, wordsOnSheet);
            QCOMPARE(meaningsAt.at(i) >= 0, meaningsOnSheet);
            // In list order.
            if (i > 0 && wordsOnSheet)
                QVERIFY(wordsAt.at(i) > wordsAt.at(i - 1));
            if (i > 0 && meaningsOnSheet)
                QVERIFY(meaningsAt.at(i) > meaningsAt.at(i - 1));
        }
        // The IPA must be extractable text, not a picture.
        if (wordsOnSheet)
            QVERIFY2(sheetText.contains(QStringLiteral("ˈsɜːveɪ")), "the IPA is real text");
        if (answerPages) {
            const QString answers = pageTexts.mid(sheetPages).join(QLatin1Char('\f'));
            const QList<int> answerWords = positions(answers, words);
            const QList<int> answerMeanings = positions(answers, meanings);
            // The answer pages must hold every word and every meaning.
            QVERIFY(!answerWords.contains(-1));
            QVERIFY(!answerMeanings.contains(-1));
        }
        // A dictation sheet has a name field on its first page.
        if (sheet.kind == ListSheet::Kind::Dictation)
            QVERIFY(pageTexts.first().contains(QStringLiteral("姓名")));
    }

    // A row whose meaning runs over several lines is not cut at a page end: every meaning
    // appears whole on one page.
    void longRowsStayWhole()
    {
        // Each meaning is a numbered start marker, 60 repeated characters and an end marker, long
        // enough to wrap over several lines.
        ListSheet sheet = sheetOf(60, ListSheet::Kind::List, ListSheet::Blank::Word, true);
        for (int i = 0; i < sheet.words.size(); ++i)
            sheet.words[i].meaning =
                QStringLiteral("开始%1 ").arg(i) + QString(60, QChar(u'长')) + QStringLiteral(" 结束%1").arg(i);
        const QString path = m_dir.filePath(QStringLiteral("long-rows.pdf"));
        QString error;
        QVERIFY2(VocabularyLists::writePdf(sheet, path, &error), qPrintable(error));
        const QStringList pageTexts =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        // More than two pages, so rows meet at least two page ends.
        QVERIFY(pageTexts.size() > 2);
        for (int i = 0; i < sheet.words.size(); ++i) {
            int startPage = -1, endPage = -1;
            for (int p = 0; p < pageTexts.size(); ++p) {
                // The trailing space keeps marker 1 from matching 10 to 19.
                if (pageTexts.at(p).contains(QStringLiteral("开始%1 ").arg(i)))
                    startPage = p;
                // An end marker is followed by a space, or by a newline at a line end; either
                // stops 1 matching 12.
                if (pageTexts.at(p).contains(QStringLiteral("结束%1\n").arg(i)) ||
                    pageTexts.at(p).contains(QStringLiteral("结束%1 ").arg(i)))
                    endPage = p;
            }
            // Both markers of a row must be found, on the same page.
            QVERIFY2(startPage >= 0 && startPage == endPage, qPrintable(QString::number(i)));
        }
    }

    // Cells wrap between words: every English word of a phrase or a meaning is printed
    // whole, on whichever sheet shows it.
    void wordsStayWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("blank");
        QTest::newRow("list") << int(ListSheet::Kind::List) << int(ListSheet::Blank::Word);
        QTest::newRow("write the meaning") << int(ListSheet::Kind::Dictation) << int(ListSheet::Blank::Meaning);
        QTest::newRow("write the word") << int(ListSheet::Kind::Dictation) << int(ListSheet::Blank::Word);
    }
    void wordsStayWhole()
    {
        QFETCH(int, kind);
        QFETCH(int, blank);
        // No numbered rows; only the phrases below are printed.
        ListSheet sheet = sheetOf(0, ListSheet::Kind(kind), ListSheet::Blank(blank), false);
        const QStringList phrases{
            "community real income",
            "take responsibility for the community",
            "a sense of responsibility towards the environment",
            "be responsible for looking after the neighbourhood",
            "an extraordinarily comprehensive understanding",
            "international telecommunications infrastructure development",
        };
        for (const QString &phrase : phrases)
            sheet.words.append({phrase, QString(), QStringLiteral("社区实际收入 the responsibility of ") + phrase});
        const QString path = m_dir.filePath(QStringLiteral("whole-%1.pdf").arg(QTest::currentDataTag()));
        QString error;
        QVERIFY2(VocabularyLists::writePdf(sheet, path, &error), qPrintable(error));
        // Every Latin word that may appear: the header's Unit, the meanings' fixed words and the
        // phrases. A fragment of a split word is in none of them.
        QStringList allowed =
            latinWords(QStringLiteral("Unit the responsibility of ") + phrases.join(QLatin1Char(' ')));
        const QStringList printed =
            latinWords(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
        // The longest word must be printed whole at least once.
        QVERIFY(printed.contains(QStringLiteral("telecommunications")));
        for (const QString &word : printed)
            QVERIFY2(allowed.contains(word), qPrintable(word));

        // A word longer than its column is the one thing that breaks, and nothing of it is lost.
        const QString longWord = QStringLiteral("pneumonoultramicroscopicsilicovolcanoconiosis").repeated(2);
        ListSheet single = sheetOf(0, ListSheet::Kind(kind), ListSheet::Blank(blank), false);
        single.words.append({longWord, QString(), longWord});
        QVERIFY2(VocabularyLists::writePdf(single, path, &error), qPrintable(error));
        // Without -layout; joining every Latin run with nothing between rebuilds the word even if
        // it breaks over lines.
        const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(latinWords(text).join(QString()).contains(longWord), qPrintable(text));
    }

    // A printed list shows the words as the grid does: "△ " before marked words, the
    // second-level indent (narrower in a unit list); a dictation sheet the bare word.
    void listKeepsTheGridsWordCell_data()
    {
        // An empty unit keeps the whole-grade view.
        QTest::addColumn<QString>("unit"); // "" : the whole grade
        QTest::addColumn<bool>("dictation");
        QTest::addColumn<int>("spaces"); // of indent
        QTest::newRow("grade list") << QString() << false << 3;
        QTest::newRow("unit list") << QStringLiteral("Unit 1") << false << 2;
        QTest::newRow("dictation") << QString() << true << 0;
    }
    void listKeepsTheGridsWordCell()
    {
        QFETCH(QString, unit);
        QFETCH(bool, dictation);
        QFETCH(int, spaces);
        // A folder of its own, so the library written below is the one the main window loads.
        TempAppFolder folder;
        // Every row is in Unit 1; signal is the mark and level "1" makes a second-level, indented
        // row.
        const auto row = [](const QString &signal, const QString &word, const QString &level) {
            return TestRow{QStringLiteral("SeniorI"),
                           {QStringLiteral("人教版（必修）"), QStringLiteral("Unit 1"), signal, word, level, QString(),
                            QStringLiteral("意思")}};
        };
        const QString mark = QStringLiteral("△");
        QString error;
        // Marked and unmarked rows at each level, so the mark and the indent are measured apart.
        QVERIFY2(writeTestLibrary(AppPaths::databaseFile(),
                                  {row(mark, QStringLiteral("abandon"), QStringLiteral("0")),
                                   row(mark, QStringLiteral("ability"), QStringLiteral("1")),
                                   row(QString(), QStringLiteral("survey"), QStringLiteral("0")),
                                   row(QString(), QStringLiteral("debate"), QStringLiteral("1"))},
                                  &error),
                 qPrintable(error));
        FrmMain frm;
        QVERIFY2(frm.loadWithoutSplash(&error), qPrintable(error));
        // The word list of this library is empty, and says so at start-up.
        if (shownMessage() == QStringLiteral("无记录！"))
            answerMessageOk();
        frm.sectionClick(SectionId::Vocabulary);
        auto *section = frm.section<VocabularySection>();
        // Clicking the unit's item in the list switches the section to the unit view.
        if (!unit.isEmpty()) {
            const QList<QListWidgetItem *> found =
                child<QListWidget>(section, QStringLiteral("lstUnit"))->findItems(unit, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            QListWidget *list = child<QListWidget>(section, QStringLiteral("lstUnit"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            QCOMPARE(section->view(), VocabularySection::View::Unit);
        }
        const QString pdf = m_dir.filePath(QStringLiteral("cells-%1.pdf").arg(QTest::currentDataTag()));
        // The chooser returns the PDF path to any request; it is reset after the click so later
        // code gets the default.
        VocabularyLists::setFileChooser(
            [pdf](QWidget *, bool, const QString &, const QString &, const QString &) { return pdf; });
        auto *lists = frm.findChild<VocabularyLists *>(QStringLiteral("vocabularyLists"));
        lists->PrintList(dictation ? ListSheet::Kind::Dictation : ListSheet::Kind::List);
        FrmPrintList *dialog = lists->printDialog();
        QVERIFY(dialog);
        // Meaning blanks keep the words on the sheet, where they are measured.
        if (dictation)
            dialog->findChild<QRadioButton *>(QStringLiteral("optBlankMeaning"))->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdPdf")), Qt::LeftButton);
        VocabularyLists::setFileChooser({});
        // Polls until the file appears.
        QTRY_VERIFY(QFileInfo::exists(pdf));

        // Where each row's first mark or letter starts.
        const QList<PdfWord> words = wordsOfFirstPage(pdf);
        // Returns whether the word has a mark right before it on the same line (tops within 3
        // points), and where the row starts: the mark's x if so, else the word's; an unfound word
        // gives false and -1.
        const auto startOf = [&words](const QString &word) {
            for (int i = 0; i < words.size(); ++i) {
                if (words.at(i).text != word)
                    continue;
                if (i > 0 && words.at(i - 1).text == QStringLiteral("△") &&
                    qAbs(words.at(i - 1).yMin - words.at(i).yMin) < 3)
                    return std::pair{true, words.at(i - 1).xMin};
                return std::pair{false, words.at(i).xMin};
            }
            return std::pair{false, -1.0};
        };
        // Printed at its 11 points.
        for (const PdfWord &w : words) {
            // A box of 9 to 16 points fits 11-point type.
            if (w.text == QStringLiteral("abandon"))
                QVERIFY2(w.yMax - w.yMin > 9 && w.yMax - w.yMin < 16, qPrintable(QString::number(w.yMax - w.yMin)));
        }
        const auto [abandonMarked, abandonAt] = startOf(QStringLiteral("abandon"));
        const auto [abilityMarked, abilityAt] = startOf(QStringLiteral("ability"));
        const auto [surveyMarked, surveyAt] = startOf(QStringLiteral("survey"));
        const auto [debateMarked, debateAt] = startOf(QStringLiteral("debate"));
        QVERIFY(abandonAt > 0 && abilityAt > 0 && surveyAt > 0 && debateAt > 0);
        // Lists keep the mark; dictation sheets show the bare word.
        QCOMPARE(abandonMarked, !dictation);
        QCOMPARE(abilityMarked, !dictation);
        QVERIFY(!surveyMarked && !debateMarked);
        // The indent: that many spaces of the words' face, in points.
        QFont face(QStringLiteral("DejaVu Serif"));
        face.setPointSizeF(11);
        face.setBold(true);
        QImage at720dpi(1, 1, QImage::Format_RGB32);
        at720dpi.setDotsPerMeterX(28346);
        at720dpi.setDotsPerMeterY(28346);
        const double space = QFontMetricsF(face, &at720dpi).horizontalAdvance(QLatin1Char(' ')) / 10;
        // An unmarked second-level row against an unmarked first-level one; for example, a
        // 2.8-point space and an 8.4-point indent give 3, the grade list's count.
        const double indent = debateAt - surveyAt;
        QCOMPARE(qRound(indent / space), spaces);
        // The marked rows are indented by the same amount, so the mark moves with its word.
        QCOMPARE(qRound(abilityAt - abandonAt), qRound(indent));
        // The mark starts where an unmarked word of the same level starts.
        QCOMPARE(qRound(abandonAt), qRound(surveyAt));
    }

    void unwritablePathIsReported()
    {
        QString error;
        // The folders do not exist, so writePdf must fail and report it in error.
        QVERIFY(!VocabularyLists::writePdf(sheetOf(3, ListSheet::Kind::List, ListSheet::Blank::Word, true),
                                           m_dir.filePath(QStringLiteral("missing/folder/x.pdf")), &error));
        QVERIFY2(error.contains(QStringLiteral("无法写入")), qPrintable(error));
    }
};

// QTEST_MAIN builds main and the application object for this class.
QTEST_MAIN(TestPrintLists)
#include "tst_printlists.moc"
