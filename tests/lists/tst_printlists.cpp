#include "lists/listprinter.h"
#include "lists/vocabularylists.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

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

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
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

Q_DECLARE_METATYPE(ListSheet)

// Printed lists and dictation sheets, read back with poppler's tools as a reader would.
class TestPrintLists final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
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
        QTest::newRow("short list") << sheetOf(5, ListSheet::Kind::List, ListSheet::Blank::Word, true) << 1
                                    << QStringLiteral("词汇表") << true << true << false;
        QTest::newRow("long list") << sheetOf(120, ListSheet::Kind::List, ListSheet::Blank::Word, true) << 4
                                   << QStringLiteral("词汇表") << true << true << false;
        QTest::newRow("write the word, answers")
            << sheetOf(30, ListSheet::Kind::Dictation, ListSheet::Blank::Word, true) << 3 << QStringLiteral("单词默写")
            << false << true << true;
        QTest::newRow("write the word, no answers")
            << sheetOf(30, ListSheet::Kind::Dictation, ListSheet::Blank::Word, false) << 2 << QStringLiteral("单词默写")
            << false << true << false;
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
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(VocabularyLists::writePdf(sheet, path, &error), qPrintable(error));

        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QStringList pageTexts = text.split(QLatin1Char('\f'));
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
            QCOMPARE(page.mid(footAt).count(QStringLiteral("word")), 0);
        }
        // The sheet's pages, then the answers, which begin on a page of their own.
        int sheetPages = pages;
        if (answerPages) {
            sheetPages = 0;
            while (sheetPages < pages && !pageTexts.at(sheetPages).contains(QStringLiteral("答案")))
                ++sheetPages;
            QVERIFY(sheetPages > 0 && sheetPages < pages);
        }
        const QString sheetText = pageTexts.mid(0, sheetPages).join(QLatin1Char('\f'));
        QStringList words, meanings;
        for (const PrintedWord &w : sheet.words) {
            words.append(w.word);
            meanings.append(w.meaning);
        }
        const QList<int> wordsAt = positions(sheetText, words);
        const QList<int> meaningsAt = positions(sheetText, meanings);
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(wordsAt.at(i) >= 0, wordsOnSheet);
            QCOMPARE(meaningsAt.at(i) >= 0, meaningsOnSheet);
            // In list order.
            if (i > 0 && wordsOnSheet)
                QVERIFY(wordsAt.at(i) > wordsAt.at(i - 1));
            if (i > 0 && meaningsOnSheet)
                QVERIFY(meaningsAt.at(i) > meaningsAt.at(i - 1));
        }
        if (wordsOnSheet)
            QVERIFY2(sheetText.contains(QStringLiteral("ˈsɜːveɪ")), "the IPA is real text");
        if (answerPages) {
            const QString answers = pageTexts.mid(sheetPages).join(QLatin1Char('\f'));
            const QList<int> answerWords = positions(answers, words);
            const QList<int> answerMeanings = positions(answers, meanings);
            QVERIFY(!answerWords.contains(-1));
            QVERIFY(!answerMeanings.contains(-1));
        }
        if (sheet.kind == ListSheet::Kind::Dictation)
            QVERIFY(pageTexts.first().contains(QStringLiteral("姓名")));
    }

    // A row whose meaning runs over several lines is not cut at a page end: every meaning
    // appears whole on one page.
    void longRowsStayWhole()
    {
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
        QVERIFY(pageTexts.size() > 2);
        for (int i = 0; i < sheet.words.size(); ++i) {
            int startPage = -1, endPage = -1;
            for (int p = 0; p < pageTexts.size(); ++p) {
                if (pageTexts.at(p).contains(QStringLiteral("开始%1 ").arg(i)))
                    startPage = p;
                if (pageTexts.at(p).contains(QStringLiteral("结束%1\n").arg(i)) ||
                    pageTexts.at(p).contains(QStringLiteral("结束%1 ").arg(i)))
                    endPage = p;
            }
            QVERIFY2(startPage >= 0 && startPage == endPage, qPrintable(QString::number(i)));
        }
    }

    void unwritablePathIsReported()
    {
        QString error;
        QVERIFY(!VocabularyLists::writePdf(sheetOf(3, ListSheet::Kind::List, ListSheet::Blank::Word, true),
                                           m_dir.filePath(QStringLiteral("missing/folder/x.pdf")), &error));
        QVERIFY2(error.contains(QStringLiteral("无法写入")), qPrintable(error));
    }
};

QTEST_MAIN(TestPrintLists)
#include "tst_printlists.moc"
