#include "data/apppaths.h"
#include "data/phoneticipa.h"
#include "output/documentexport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The exported document in a real word processor: LibreOffice turns it into a PDF,
// poppler reads the PDF back.
class TestDocxExportLibreOffice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pagesCarryHeaderNumberAndFooter_data();
    void pagesCarryHeaderNumberAndFooter();
    void everyLineInOrderWithIpaIntact_data();
    void everyLineInOrderWithIpaIntact();

private:
    struct Word
    {
        QString text;
        double xMin, yMin, xMax, yMax;
    };
    struct Page
    {
        double width = 0, height = 0;
        QList<Word> words;
    };

    static QString run(const QString &program, const QStringList &arguments, int timeoutMs = 120000);
    QList<Page> wordsOfPages(const QString &pdf) const;
    static QString collapse(const QString &line);

    QTemporaryDir m_dir;
    QStringList m_lines;
    QMap<QString, QString> m_pdfs; // by header file name
};

QString TestDocxExportLibreOffice::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAll());
}

// Text without its spacing: the PDF's spacing between words of different scripts is
// the layout's, not the buffer's.
QString TestDocxExportLibreOffice::collapse(const QString &line)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return QString(line).remove(spaces);
}

void TestDocxExportLibreOffice::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("LibreOffice (libreoffice-writer-nogui) and poppler-utils are needed: scripts/deps.sh installs them");
    AppPaths::setAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));

    // A composed buffer: numbered word items, phrase lines, vocabulary lines with
    // transcriptions, Chinese explanations.
    const QStringList transcriptions{QStringLiteral("/ 5s\\:veI/"), QStringLiteral("/ E5fIFl/"),
                                     QStringLiteral("/ PINk/"),     QStringLiteral("/ dVQdV/"),
                                     QStringLiteral("/ 5meVE/"),    QStringLiteral("/ 7ekwI5zIFn/"),
                                     QStringLiteral("/ maI/"),      QStringLiteral("/ bCi/")};
    for (int i = 1; i <= 320; ++i) {
        switch (i % 4) {
        case 0:
            m_lines << QStringLiteral("■ %1. 第 %1 条 abandon 放弃；抛弃").arg(i);
            break;
        case 1:
            m_lines << QStringLiteral("word%1 %2 n. 调查，测量")
                           .arg(i)
                           .arg(PhoneticIpa::toIpa(transcriptions.at((i / 4) % 8)));
            break;
        case 2:
            m_lines << QStringLiteral("give up %1 放弃 (phrase)").arg(i);
            break;
        default:
            m_lines << QStringLiteral("◆ line %1: the quick brown fox").arg(i);
            break;
        }
    }
    const QString buffer = m_lines.join(QStringLiteral("\r\n"));

    QStringList documents;
    for (const QString &header : {QStringLiteral("Header1.bmp"), QStringLiteral("Header2.jpg")}) {
        const QString folder = m_dir.filePath(header.section(QLatin1Char('.'), 0, 0));
        DocumentExport exporter;
        exporter.setFolder(folder);
        exporter.setOpener([](const QString &) { return true; });
        const DocumentExport::Outcome outcome =
            exporter.exportBuffer(buffer, QDir(AppPaths::designFolder()).filePath(header));
        QCOMPARE(outcome.status, DocumentExport::Status::Opened);
        // The converter names its output after the document; one folder per document.
        const QString copy = QDir(folder).filePath(header.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".docx"));
        QVERIFY(QFile::copy(outcome.path, copy));
        documents << copy;
    }
    // Its own profile, so that tests may run beside each other and beside a running LibreOffice.
    const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
    const QString output = m_dir.filePath(QStringLiteral("pdf"));
    const QString log =
        run(soffice, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), output} +
                         documents);
    for (const QString &header : {QStringLiteral("Header1"), QStringLiteral("Header2")}) {
        const QString pdf = QDir(output).filePath(header + QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(log));
        m_pdfs.insert(header, pdf);
    }
}

QList<TestDocxExportLibreOffice::Page> TestDocxExportLibreOffice::wordsOfPages(const QString &pdf) const
{
    // pdftotext -bbox writes XHTML: <page width height> with <word xMin yMin xMax yMax>.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Page> pages;
    QXmlStreamReader reader(html);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("page")) {
            Page page;
            page.width = a.value(QStringLiteral("width")).toDouble();
            page.height = a.value(QStringLiteral("height")).toDouble();
            pages.append(page);
        } else if (reader.name() == QLatin1String("word") && !pages.isEmpty()) {
            const Word word{reader.readElementText(), a.value(QStringLiteral("xMin")).toDouble(),
                            a.value(QStringLiteral("yMin")).toDouble(), a.value(QStringLiteral("xMax")).toDouble(),
                            a.value(QStringLiteral("yMax")).toDouble()};
            pages.last().words.append(word);
        }
    }
    return pages;
}

void TestDocxExportLibreOffice::pagesCarryHeaderNumberAndFooter_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("黑白文件头 (BMP, in as PNG)") << QStringLiteral("Header1");
    QTest::newRow("彩色文件头 (JPEG)") << QStringLiteral("Header2");
}

void TestDocxExportLibreOffice::pagesCarryHeaderNumberAndFooter()
{
    QFETCH(QString, header);
    const QString pdf = m_pdfs.value(header);
    const QList<Page> pages = wordsOfPages(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));

    // The header picture on every page, at its own pixel size.
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QMap<int, int> perPage;
    for (const QString &line : images.split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() < 9 || !columns.at(0).toInt() || columns.at(2) != QLatin1String("image"))
            continue;
        QCOMPARE(columns.at(3), QStringLiteral("1509"));
        QCOMPARE(columns.at(4), QStringLiteral("69"));
        ++perPage[columns.at(0).toInt()];
    }
    for (int p = 1; p <= pages.size(); ++p)
        QVERIFY2(perPage.value(p) == 1, qPrintable(QStringLiteral("page %1: %2").arg(p).arg(perPage.value(p))));

    const double rightMargin = 1600 / 28.2;
    const QString address = DocumentExport::makerWebAddress();
    for (int p = 0; p < pages.size(); ++p) {
        const Page &page = pages.at(p);
        // Footer: below the last body line, in the bottom margin (2000 ÷ 28.2 pt).
        const double footerTop = page.height - 2000 / 28.2;
        const Word *number = nullptr;
        const Word *maker = nullptr;
        const Word *web = nullptr;
        for (const Word &word : page.words) {
            if (word.yMin < footerTop)
                continue;
            if (word.text == QString::number(p + 1))
                number = &word;
            else if (word.text == QLatin1String("Quorvane"))
                maker = &word;
            else if (word.text == address)
                web = &word;
        }
        QVERIFY2(number, qPrintable(QStringLiteral("page number %1").arg(p + 1)));
        QVERIFY2(maker && web, qPrintable(QStringLiteral("footer text on page %1").arg(p + 1)));
        // Centred number, text ending at the right margin, all on one line.
        QVERIFY(qAbs((number->xMin + number->xMax) / 2 - page.width / 2) < 2.0);
        QVERIFY2(qAbs(web->xMax - (page.width - rightMargin)) < 6.0,
                 qPrintable(QStringLiteral("%1 vs %2").arg(web->xMax).arg(page.width - rightMargin)));
        QVERIFY(maker->xMax < web->xMin);
        QVERIFY(qAbs(number->yMin - web->yMin) < 2.0);
    }
}

void TestDocxExportLibreOffice::everyLineInOrderWithIpaIntact_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("Header1") << QStringLiteral("Header1");
    QTest::newRow("Header2") << QStringLiteral("Header2");
}

void TestDocxExportLibreOffice::everyLineInOrderWithIpaIntact()
{
    QFETCH(QString, header);
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_pdfs.value(header), QStringLiteral("-")});
    QStringList pdfLines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        pdfLines << collapse(line);
    qsizetype at = 0;
    int ipaLines = 0;
    for (const QString &expected : m_lines) {
        const QString wanted = collapse(expected);
        const qsizetype found = pdfLines.indexOf(wanted, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("line not found in order: ") + wanted));
        at = found + 1;
        ipaLines += wanted.contains(QChar(0x02C8)) || wanted.contains(QChar(0x026A));
    }
    QVERIFY(ipaLines > 50);
    const QString all = collapse(text);
    for (const QString &ipa : {QStringLiteral("/ˈsɜːveɪ/"), QStringLiteral("/ˌekwɪˈzɪʃn/"), QStringLiteral("/θɪŋk/"),
                               QStringLiteral("/dʒʌdʒ/"), QStringLiteral("/bɔɪ/")})
        QVERIFY2(all.contains(ipa), qPrintable(ipa));
}

QTEST_MAIN(TestDocxExportLibreOffice)
#include "tst_docxexport_libreoffice.moc"
