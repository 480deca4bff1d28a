/*
 * Checks that rich text read from RTF survives export to a real page. RtfReader turns an RTF
 * holding a list, a two-row table and a picture into plain text, and DocumentExport writes that
 * text as a document. soffice then converts the document to PDF using a profile inside a temporary
 * directory, and pdftotext's layout output is searched line by line. The run helper makes both
 * external calls and returns their merged output. The test skips when either program is missing.
 */
#include "data/apppaths.h"
#include "output/documentexport.h"
#include "rtf/rtfreader.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A comparison pasted from a word processor, with a list, a table and a picture, exported as
// its text: LibreOffice turns the document into a PDF, and its text shows the list's markers,
// each table row on one line and a word for the picture.
class TestRichExportLibreOffice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listTableAndPictureReachThePage();

private:
    // Runs a program to the end with standard output and error merged, so the returned text also
    // carries any error messages for failure reports. A run longer than 180000 ms (three minutes)
    // is killed and yields an empty string, so later checks fail instead of hanging.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(process.readAll());
    }
};

void TestRichExportLibreOffice::listTableAndPictureReachThePage()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("LibreOffice (libreoffice-writer-nogui) and poppler-utils are needed: scripts/deps.sh installs them");
    // Sets the app folder to the parent of the test binary's directory before any AppPaths lookup
    // below.
    AppPaths::setAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));

    // A word processor's list (the bullet a Symbol-font byte), a table of two rows, a picture.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}{\\f1\\fcharset2 Symbol;}}\\f0 "
        "\\qc Affect and effect\\par\\pard"
        "{\\listtext\\f1 \\'b7\\tab}\\li720\\fi-360 affect is a verb\\par"
        "{\\listtext 2.\\tab}influence\\par\\pard"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl word\\cell meaning\\cell\\row"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl effect\\cell result\\cell\\row"
        "\\pard See {\\pict\\pngblip\\picwgoal300\\pichgoal300 89504e470d0a1a0a} here\\par}";
    // The expected text fixes the reader's mapping. The Symbol-font list byte becomes U+2022
    // followed by a tab, each table row becomes one line with its cells separated by a tab, and
    // the picture becomes a bracketed word between its neighbours.
    const QString text = RtfReader::read(rtf).plainText();
    QCOMPARE(text, QStringLiteral("Affect and effect\n\u2022\taffect is a verb\n2.\tinfluence\nword\tmeaning\n"
                                  "effect\tresult\nSee [图片] here"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DocumentExport exporter;
    exporter.setFolder(dir.path());
    // An opener that does nothing and returns true, so no viewer is launched during the test.
    exporter.setOpener([](const QString &) { return true; });
    QString buffer = text;
    // The buffer is passed with CRLF line breaks; for example "a\nb" becomes "a\r\nb".
    buffer.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const DocumentExport::Outcome outcome =
        exporter.exportBuffer(buffer, QDir(AppPaths::designFolder()).filePath(QStringLiteral("Header1.bmp")));
    QCOMPARE(outcome.status, DocumentExport::Status::Opened);

    // -env:UserInstallation takes a file URL. Pointing it inside the temporary directory keeps the
    // conversion apart from the running user's own profile.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const QString output = dir.filePath(QStringLiteral("pdf"));
    const QString log = run(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                      QStringLiteral("-env:UserInstallation=") + profile,
                                      QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                      QStringLiteral("--outdir"), output, outcome.path});
    // soffice names its output after the input's complete base name with .pdf, so "a.b.ext"
    // becomes "a.b.pdf" in the pdf folder. If that file is missing, the conversion log is shown as
    // the failure message.
    const QString pdf = QDir(output).filePath(QFileInfo(outcome.path).completeBaseName() + QStringLiteral(".pdf"));
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(log));
    // -layout keeps each printed line's columns together, so a table row's two cells come out on
    // one line separated by spaces. The "-" argument sends the text to standard output, which run
    // returns.
    const QStringList lines = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(QLatin1Char('\n'));
    // True when any line of the PDF text matches the pattern. The patterns allow leading and
    // separating whitespace because -layout pads columns with spaces.
    const auto lineMatching = [&lines](const QString &pattern) {
        const QRegularExpression expression(pattern);
        for (const QString &line : lines) {
            if (expression.match(line).hasMatch())
                return true;
        }
        return false;
    };
    QVERIFY2(lineMatching(QStringLiteral("^\\s*•\\s+affect is a verb")), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lineMatching(QStringLiteral("^\\s*2\\.\\s+influence")));
    // Each row on one line, its cells in order.
    QVERIFY(lineMatching(QStringLiteral("^\\s*word\\s+meaning\\s*$")));
    QVERIFY(lineMatching(QStringLiteral("^\\s*effect\\s+result\\s*$")));
    // The picture reaches the page as its bracketed word, between the words around it.
    QVERIFY(lineMatching(QStringLiteral("See \\[图片\\] here")));
}

QTEST_MAIN(TestRichExportLibreOffice)
#include "tst_richexport_libreoffice.moc"
