#include "rtf/rtfreader.h"

#include "rtftestsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QtTest>

#include <cmath>

// The reader against a word processor: LibreOffice reads each fixture and writes it as HTML;
// per paragraph, the text, the placement and the raised and lowered runs must be what the
// reader found.
class TestRtfLibreOffice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void paragraphsAsLibreOfficeReadsThem_data();
    void paragraphsAsLibreOfficeReadsThem();

private:
    QTemporaryDir m_dir;
    QString m_soffice;
};

namespace {

QString collapse(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.simplified();
}

// A length of the page's style in twips; LibreOffice writes inches.
int twipsOf(const QString &style, const QString &property)
{
    const QRegularExpression length(QStringLiteral("(?:^|[;\\s])%1:\\s*(-?[0-9.]+)in").arg(property));
    const QRegularExpressionMatch match = length.match(style);
    return match.hasMatch() ? int(std::lround(match.captured(1).toDouble() * 1440)) : 0;
}

// What LibreOffice shows of one paragraph, described as the reader's tests describe theirs.
struct Seen
{
    QString alignment;
    QString text;
    QStringList raised, lowered;
    int leftIndent = 0, firstLineIndent = 0, spaceAfter = 0;
    bool listItem = false; // its bullet or number is drawn by the list, not written in the text
    int column = -1;       // the table cell it stands in; -1 outside tables
};

QString fromHtml(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QList<Seen> paragraphsOfPage(const QString &page)
{
    QList<Seen> seen;
    static const QRegularExpression paragraph(QStringLiteral("(<li>\\s*)?<p([^>]*)>(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    // The page's own rule for paragraphs gives what a paragraph does not say itself.
    static const QRegularExpression rule(QStringLiteral("\\sp \\{([^}]*)\\}"));
    const QString defaults = rule.match(page).captured(1);
    static const QRegularExpression textAlign(QStringLiteral("text-align:\\s*(\\w+)"));
    static const QRegularExpression align(QStringLiteral("align=\"(\\w+)\""));
    static const QRegularExpression style(QStringLiteral("style=\"([^\"]*)\""));
    static const QRegularExpression sup(QStringLiteral("<sup>(.*?)</sup>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression sub(QStringLiteral("<sub>(.*?)</sub>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = paragraph.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString attributes = match.captured(2);
        const QString body = match.captured(3);
        Seen p;
        p.listItem = !match.captured(1).isEmpty();
        // In a table cell when more cells opened than closed before it; the column counts the
        // cells opened since the row began.
        const QStringView before = QStringView(page).first(match.capturedStart());
        if (before.count(QStringLiteral("<td")) > before.count(QStringLiteral("</td>"))) {
            const qsizetype row = before.lastIndexOf(QStringLiteral("<tr"));
            p.column = int(before.sliced(row).count(QStringLiteral("<td"))) - 1;
        }
        QString a = align.match(attributes).captured(1);
        if (a.isEmpty())
            a = textAlign.match(defaults).captured(1);
        p.alignment = a == QLatin1String("center")    ? QStringLiteral("centre")
                      : a == QLatin1String("right")   ? QStringLiteral("right")
                      : a == QLatin1String("justify") ? QStringLiteral("justify")
                                                      : QStringLiteral("left");
        const QString css = style.match(attributes).captured(1);
        // Lengths the paragraph does not state are LibreOffice's own defaults, not the file's.
        const auto length = [&css](const QString &property) { return twipsOf(css, property); };
        p.leftIndent = length(QStringLiteral("margin-left"));
        p.firstLineIndent = length(QStringLiteral("text-indent"));
        p.spaceAfter = length(QStringLiteral("margin-bottom"));
        p.text = collapse(fromHtml(body));
        for (auto s = sup.globalMatch(body); s.hasNext();)
            p.raised << collapse(fromHtml(s.next().captured(1)));
        for (auto s = sub.globalMatch(body); s.hasNext();)
            p.lowered << collapse(fromHtml(s.next().captured(1)));
        seen << p;
    }
    return seen;
}

QStringList runsIn(const RtfDocument::Paragraph &paragraph, RtfCharFormat::Script script)
{
    QStringList runs;
    for (const RtfDocument::Run &run : paragraph) {
        if (run.format.script == script)
            runs << collapse(run.text);
    }
    return runs;
}

QString alignmentOf(const RtfDocument::ParagraphFormat &format)
{
    using Alignment = RtfDocument::ParagraphFormat::Alignment;
    switch (format.alignment) {
    case Alignment::Centre:
        return QStringLiteral("centre");
    case Alignment::Right:
        return QStringLiteral("right");
    case Alignment::Justify:
        return QStringLiteral("justify");
    case Alignment::Left:
        break;
    }
    return QStringLiteral("left");
}

} // namespace

void TestRtfLibreOffice::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    QVERIFY(m_dir.isValid());
}

void TestRtfLibreOffice::paragraphsAsLibreOfficeReadsThem_data()
{
    QTest::addColumn<QString>("fixture");
    for (const QString &name : rtfFixtureNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestRtfLibreOffice::paragraphsAsLibreOfficeReadsThem()
{
    QFETCH(QString, fixture);
    const QByteArray rtf = readRtfTestData(fixture);
    QVERIFY(!rtf.isEmpty());
    QFile copy(m_dir.filePath(fixture));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(rtf);
    copy.close();
    QProcess process;
    const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
    process.start(m_soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"),
                              m_dir.path(), copy.fileName()});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    QFile html(m_dir.filePath(QFileInfo(fixture).completeBaseName() + QStringLiteral(".html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    QList<Seen> seen = paragraphsOfPage(QString::fromUtf8(html.readAll()));

    const RtfDocument document = RtfReader::read(rtf);
    // LibreOffice leaves out an empty paragraph at the end, which a rich-edit box shows.
    QList<RtfDocument::Paragraph> read = document.paragraphs;
    while (read.size() > seen.size() && collapse(describeParagraph(read.last()).section(QStringLiteral(": "), 1)).isEmpty())
        read.removeLast();
    // A word processor's text never ends in a table: it keeps an empty paragraph after it.
    if (!read.isEmpty() && read.last().cell.inTable() && seen.size() == read.size() + 1 && seen.last().text.isEmpty())
        seen.removeLast();
    QCOMPARE(read.size(), seen.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const RtfDocument::Paragraph &ours = read.at(i);
        const Seen &theirs = seen.at(i);
        QString text;
        for (const RtfDocument::Run &run : ours)
            text += run.text;
        // A list's marker is part of our text (as a rich-edit box shows it) and drawn by the list
        // in LibreOffice's page; so is the list's indent.
        static const QRegularExpression marker(QStringLiteral("^\\s*(?:[\\x{2022}\\x{00B7}]|\\d+[.)])\\s*"));
        if (theirs.listItem)
            text.remove(marker);
        const QByteArray where = fixture.toUtf8() + " paragraph " + QByteArray::number(i + 1);
        QVERIFY2(collapse(text) == theirs.text, where + ": " + collapse(text).toUtf8() + " | " + theirs.text.toUtf8());
        QVERIFY2(alignmentOf(ours.format) == theirs.alignment, where + ": " + alignmentOf(ours.format).toUtf8());
        QVERIFY2((ours.cell.inTable() ? ours.cell.column : -1) == theirs.column, where + " column");
        QVERIFY2(runsIn(ours, RtfCharFormat::Script::Super) == theirs.raised, where);
        QVERIFY2(runsIn(ours, RtfCharFormat::Script::Sub) == theirs.lowered, where);
        // Inches to two places: within a few twips.
        if (!theirs.listItem) {
            QVERIFY2(std::abs(ours.format.leftIndent - theirs.leftIndent) <= 8, where);
            QVERIFY2(std::abs(ours.format.firstLineIndent - theirs.firstLineIndent) <= 8, where);
        }
        QVERIFY2(std::abs(ours.format.spaceAfter - theirs.spaceAfter) <= 8, where);
    }
}

QTEST_MAIN(TestRtfLibreOffice)
#include "tst_rtflibreoffice.moc"
