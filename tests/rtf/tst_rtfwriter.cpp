/*
 * Checks RtfWriter from several sides: exact bytes for a small document, how each kind of
 * character is escaped inside one run, documents that must come back equal through RtfReader,
 * inputs whose first write must be reproduced by the second, shipped fixtures, the charset chosen
 * for a font family, and an external soffice conversion of the formatted sample. The helpers in
 * the anonymous namespace build RtfCharFormat and RtfDocument values so each row states only what
 * differs. Most checks end by writing what was read and requiring the same bytes, so the writer's
 * output is a fixed point of read-then-write.
 */
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include "rtftestsupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Writing RTF: the rich-edit form of the output, round trips through the
// reader, and a real word processor reading what we write.
class TestRtfWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesRichEditRtf();
    void textEncoding_data();
    void textEncoding();
    void roundTrip_data();
    void roundTrip();
    void writingIsStable_data();
    void writingIsStable();
    void fixturesRoundTrip_data();
    void fixturesRoundTrip();
    void charsetOfAFamily_data();
    void charsetOfAFamily();
    void libreOfficeReadsWhatWeWrite();
};

namespace {

// Builds a run format with only family, charset and size set; every other field keeps
// RtfCharFormat's default, so the rows below switch on just the attributes they test.
RtfCharFormat format(const QString &family, int charset, double points)
{
    RtfCharFormat result;
    result.family = family;
    result.charset = charset;
    result.pointSize = points;
    return result;
}

// A Chinese-named family at charset 134, the value charsetOfAFamily expects for Chinese families;
// its default of 12 points is written as \fs24, the size in the prefix textEncoding looks for.
RtfCharFormat song(double points = 12)
{
    return format(QStringLiteral("宋体"), 134, points);
}

RtfCharFormat arial(double points = 12)
{
    return format(QStringLiteral("Arial"), 0, points);
}

// Wraps one run in one paragraph, which writes as a single \pard line, so textEncoding can cut the
// run's bytes out by position.
RtfDocument oneRun(const QString &text, const RtfCharFormat &runFormat)
{
    RtfDocument document;
    document.paragraphs = {{RtfDocument::Run{text, runFormat}}};
    return document;
}

// The document as written and read back, but with what the writer fills in
// for unnamed fonts and charsets filled in here too.
RtfDocument withWriterDefaults(RtfDocument document)
{
    // Changes the by-value copy, so the caller's document stays as read; an empty family is filled
    // first because the charset is then derived from the family just chosen.
    for (RtfDocument::Paragraph &paragraph : document.paragraphs) {
        for (RtfDocument::Run &run : paragraph) {
            if (run.format.family.isEmpty())
                run.format.family = RtfWriter::defaultFamily();
            if (run.format.charset < 0)
                run.format.charset = RtfWriter::charsetForFamily(run.format.family);
        }
    }
    return document;
}

// A sample explanation with every format the box offers.
RtfDocument formattedSample()
{
    // Between them these three formats set bold, italic, underline, strike-out, foreground and
    // highlight colours and two sizes; libreOfficeReadsWhatWeWrite looks for each of these in the
    // HTML that soffice produces.
    RtfCharFormat red = arial(14);
    red.bold = true;
    red.color = QColor(255, 0, 0);
    RtfCharFormat blue = format(QStringLiteral("隶书"), 134, 16);
    blue.italic = true;
    blue.underline = true;
    blue.color = QColor(0, 0, 255);
    RtfCharFormat struck = song();
    struck.strikeOut = true;
    struck.highlight = QColor(255, 255, 0);
    RtfDocument document;
    // The empty third paragraph and the braces, backslash and tab of the last one test paragraph
    // breaks and escaping; the emoji in the second needs a surrogate pair.
    document.paragraphs = {
        {{QStringLiteral("make 和 do 的区别："), song()}, {QStringLiteral("Bold red"), red}},
        {{QStringLiteral("隶书斜体下划线 ①★…—"), blue}, {QStringLiteral(" é\U0001F600 gone"), struck}},
        {},
        {{QStringLiteral("a{b}\\c\ttab"), song()}},
    };
    return document;
}

} // namespace

void TestRtfWriter::writesRichEditRtf()
{
    // 10.5 points becomes \fs21 because sizes are written in half points; red takes colour-table
    // index 1, since entry 0 of \colortbl is left empty for the automatic colour.
    RtfCharFormat bold = arial(10.5);
    bold.bold = true;
    bold.color = QColor(255, 0, 0);
    RtfDocument document;
    document.paragraphs = {{{QStringLiteral("中文 abc"), song()}, {QStringLiteral("Bold"), bold}},
                           {},
                           {{QStringLiteral("\U0001F600 end"), song()}}};
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24 \\'d6\\'d0\\'ce\\'c4 abc"
        "\\f1\\fs21\\b\\cf1 Bold\\par\r\n"
        "\\par\r\n"
        "\\f0\\fs24\\b0\\cf0 \\u-10179?\\u-8704? end\\par\r\n"
        "}\r\n";
    QCOMPARE(RtfWriter::write(document), expected);
    // writeText gives the same content as a QString; fromLatin1 matches because the output is pure
    // 7-bit.
    QCOMPARE(RtfWriter::writeText(document), QString::fromLatin1(expected));

    // An empty document still names its font and size.
    QCOMPARE(RtfWriter::write(RtfDocument()),
             QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                        "\\viewkind4\\uc1\\pard\\lang2052}\r\n"));
}

void TestRtfWriter::textEncoding_data()
{
    // Each row gives the text of one run, its format, and the exact bytes expected between the
    // run's format prefix and the closing \par.
    QTest::addColumn<QString>("text");
    QTest::addColumn<RtfCharFormat>("format");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("Chinese in a Chinese font: GBK pairs")
        << QStringLiteral("中文") << song() << QByteArray("\\'d6\\'d0\\'ce\\'c4");
    QTest::newRow("palette characters in GBK")
        << QStringLiteral("①★…—") << song() << QByteArray("\\'a2\\'d9\\'a1\\'ef\\'a1\\'ad\\'a1\\'aa");
    QTest::newRow("beyond GBK in a Chinese font")
        << QStringLiteral("\U0001F600€") << song() << QByteArray("\\u-10179?\\u-8704?\\u8364?");
    QTest::newRow("Chinese in a Western font") << QStringLiteral("中é") << arial() << QByteArray("\\u20013?\\u233?");
    QTest::newRow("symbol font: all as unicode, or it reads as symbols")
        << QStringLiteral("a {\\") << format(QStringLiteral("Symbol"), 2, 12)
        << QByteArray("\\u97?\\u32?\\u123?\\u92?");
    QTest::newRow("characters of rtf") << QStringLiteral("a\\b{c}") << arial() << QByteArray("a\\\\b\\{c\\}");
    QTest::newRow("tab, line break, no-break space")
        << QStringLiteral("a\tb\u2028c\u00a0d") << arial() << QByteArray("a\\tab b\\line c\\~d");
    // The CR LF pair yields a single \par, so the run's text spans two paragraphs of output.
    QTest::newRow("line feed starts a paragraph") << QStringLiteral("a\r\nb") << arial() << QByteArray("a\\par\r\nb");
    QTest::newRow("control characters are dropped")
        << QStringLiteral("a\x01\x1f\x7f") + QChar(0) + QStringLiteral("b") << arial() << QByteArray("ab");
}

void TestRtfWriter::textEncoding()
{
    QFETCH(QString, text);
    QFETCH(RtfCharFormat, format);
    QFETCH(QByteArray, written);
    const QByteArray rtf = RtfWriter::write(oneRun(text, format));
    // Every row writes one run at 12 points in the only font, so the same prefix is searched for
    // in each.
    const QByteArray start = "\\pard\\lang2052\\f0\\fs24 ";
    const qsizetype at = rtf.indexOf(start);
    // A position above zero, not just a found one: the output opens with the {\rtf1 header, so the
    // prefix can never stand at its start.
    QVERIFY(at > 0);
    QCOMPARE(rtf.mid(at + start.size(), written.size()), written);
    // The rest must be exactly the paragraph end and the closing brace, so nothing extra is
    // emitted after the run.
    QCOMPARE(rtf.mid(at + start.size() + written.size()), QByteArray("\\par\r\n}\r\n"));
    for (const char byte : rtf)
        QVERIFY2(uchar(byte) < 0x80, "RTF is 7-bit text");
}

void TestRtfWriter::roundTrip_data()
{
    // Each document must read back equal to itself, so every field set here is one the writer must
    // carry and the reader restore.
    QTest::addColumn<RtfDocument>("document");

    QTest::newRow("sample with every format") << formattedSample();
    // 72 points writes as \fs144; colours just off black and white check that each component is
    // kept exactly.
    RtfCharFormat all = format(QStringLiteral("仿宋_GB2312"), 134, 72);
    all.bold = all.italic = all.underline = all.strikeOut = true;
    all.color = QColor(1, 2, 3);
    all.highlight = QColor(250, 251, 252);
    QTest::newRow("all at once, large") << oneRun(QStringLiteral("仿宋 GB2312"), all);
    // 0.5 points is one half-point, \fs1; 10.5 points is \fs21, a size that needs the half.
    QTest::newRow("small size") << oneRun(QStringLiteral("x"), song(0.5));
    QTest::newRow("half points") << oneRun(QStringLiteral("x"), song(10.5));
    RtfDocument formatsOff;
    RtfCharFormat boldItalic = song();
    boldItalic.bold = boldItalic.italic = true;
    // Bold and italic must be switched off in the second run and on again after a paragraph break,
    // so the writer cannot rely on a format carrying over or resetting by itself.
    formatsOff.paragraphs = {{{QStringLiteral("on"), boldItalic}, {QStringLiteral("off"), song()}},
                             {{QStringLiteral("on again"), boldItalic}}};
    QTest::newRow("formats on and off") << formatsOff;
    RtfDocument colours;
    RtfCharFormat black = arial();
    black.color = QColor(0, 0, 0);
    RtfCharFormat green = arial();
    green.color = QColor(0, 128, 0);
    // Explicit black needs its own colour-table entry, distinct from the automatic colour written
    // as \cf0, and going back to it after green must reuse that entry.
    colours.paragraphs = {{{QStringLiteral("black"), black},
                           {QStringLiteral("auto"), arial()},
                           {QStringLiteral("green"), green},
                           {QStringLiteral("black again"), black}}};
    QTest::newRow("explicit black is not automatic") << colours;
    // One family at three charsets must stay three fonts, since each run's charset decides how its
    // text is encoded.
    QTest::newRow("same family, other charsets")
        << RtfDocument{{{{QStringLiteral("a"), format(QStringLiteral("Arial"), 0, 12)},
                         {QStringLiteral("中"), format(QStringLiteral("Arial"), 134, 12)},
                         {QStringLiteral("Ж"), format(QStringLiteral("Arial"), 204, 12)}}}};
    // The lone high and low surrogates sit in runs of different fonts and must come back as two
    // separate halves, not joined into one character.
    QTest::newRow("symbols, emoji, surrogates across runs")
        << RtfDocument{{{{QStringLiteral("• a\\{}\U0001F4A9☃"), format(QStringLiteral("Symbol"), 2, 12)},
                         {QString(QChar(0xD83D)), song()},
                         {QString(QChar(0xDCA9)), arial()}}}};
    // A line separator, tab and no-break space become \line, \tab and \~ inside one paragraph, and
    // braces and backslash are escaped, as in textEncoding.
    QTest::newRow("breaks inside a paragraph") << oneRun(QStringLiteral("a\u2028b\tc\u00a0d {x} \\y"), song());
    // Empty paragraphs at the start, in between and at the end must each survive as a bare \par.
    QTest::newRow("empty paragraphs") << RtfDocument{{{}, {}, {{QStringLiteral("x"), song()}}, {}}};
    QTest::newRow("one empty paragraph") << RtfDocument{{{}}};
    QTest::newRow("font name with GBK and beyond")
        << oneRun(QStringLiteral("x"), format(QStringLiteral("字体\U0001F600名"), 134, 12));
    QTest::newRow("font name with rtf characters")
        << oneRun(QStringLiteral("x"), format(QStringLiteral("A{b}\\c"), 0, 12));
    // A semicolon ends a font-table entry, so semicolons inside names, including at either end,
    // must be written so the reader does not cut the name short.
    QTest::newRow("font names with semicolons and breaks")
        << RtfDocument{{{{QStringLiteral("x"), format(QStringLiteral(";A;b\u2028c\u00a0d;"), 0, 12)},
                         {QStringLiteral("y"), format(QStringLiteral("宋;体"), 134, 12)}}}};
    RtfCharFormat raised = song();
    raised.script = RtfCharFormat::Script::Super;
    RtfCharFormat lowered = arial();
    lowered.script = RtfCharFormat::Script::Sub;
    QTest::newRow("superscript and subscript")
        << RtfDocument{{{{QStringLiteral("x"), song()}, {QStringLiteral("2"), raised}, {QStringLiteral("H"), arial()},
                         {QStringLiteral("2"), lowered}, {QStringLiteral("O"), arial()}}}};
    RtfDocument placed;
    using Alignment = RtfDocument::ParagraphFormat::Alignment;
    // Builds a paragraph with the given placement; an empty text leaves it without runs, so a
    // format on an empty paragraph is tested too.
    const auto paragraph = [](const QString &text, RtfDocument::ParagraphFormat f) {
        RtfDocument::Paragraph p;
        if (!text.isEmpty())
            p.append({text, song()});
        p.format = f;
        return p;
    };
    // Identical formats on consecutive paragraphs, an empty right-aligned paragraph, and a return
    // to the default format check that placement is restated or reset at each \pard.
    placed.paragraphs = {paragraph(QStringLiteral("title"), {Alignment::Centre, 0, 0, 0, 0, 240}),
                         paragraph(QStringLiteral("body"), {Alignment::Justify, 720, 360, -360, 120, 60}),
                         paragraph(QStringLiteral("same again"), {Alignment::Justify, 720, 360, -360, 120, 60}),
                         paragraph(QString(), {Alignment::Right, 0, 0, 0, 0, 0}),
                         paragraph(QStringLiteral("back to the default"), {})};
    QTest::newRow("paragraph placement") << placed;
    // The PNG data holds 0xff bytes and RTF's own brace and backslash characters and must survive
    // byte for byte; two identical pictures in a row must stay two runs.
    RtfDocument::Picture png;
    png.type = "pngblip";
    png.data = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(100, '\xff') + QByteArray("{}\\", 3);
    png.width = 32;
    png.height = 23;
    png.widthGoal = 480;
    png.heightGoal = 345;
    RtfDocument::Picture metafile;
    metafile.type = "wmetafile8";
    metafile.data = QByteArray::fromHex("0102");
    // The metafile sets scales instead of goal sizes, so both kinds of sizing are carried.
    metafile.scaleX = 50;
    metafile.scaleY = 200;
    const QString object(QChar::ObjectReplacementCharacter);
    QTest::newRow("pictures between text")
        << RtfDocument{{{{QStringLiteral("a"), song()}, {object, song(), png}, {object, song(), png},
                         {QStringLiteral("b"), arial()}},
                        {{object, arial(), metafile}}}};
    {
        RtfDocument table;
        // A paragraph placed in a table cell; a default TableCell leaves it outside any table, so
        // "before" and "between" are plain paragraphs around the cells.
        const auto cell = [](const QString &text, RtfDocument::TableCell place) {
            RtfDocument::Paragraph p;
            if (!text.isEmpty())
                p.append({text, song()});
            p.cell = place;
            return p;
        };
        // The same edge list is shared by each cell of the first row; the next row has one edge of
        // its own, and one cell is left empty.
        const QList<int> edges{1200, 2400, 4000};
        table.paragraphs = {cell(QStringLiteral("before"), {}),
                            cell(QStringLiteral("a"), {1, 0, 0, edges}),
                            cell(QStringLiteral("b"), {1, 0, 1, edges}),
                            cell(QStringLiteral("b2"), {1, 0, 1, edges}),
                            cell(QString(), {1, 0, 2, edges}),
                            cell(QStringLiteral("c"), {1, 1, 0, {3000}}),
                            cell(QStringLiteral("between"), {}),
                            cell(QStringLiteral("d"), {2, 0, 0, {900}})};
        QTest::newRow("tables") << table;
    }
    // After a control word such as \fs40 for 20 points a delimiting space is needed: without it
    // "1" after \fs24 would read as \fs241, the two leading spaces of "  2 " could be swallowed,
    // and "-3" after \f1 would read as a negative parameter.
    QTest::newRow("text starting with digits and spaces after formats") << RtfDocument{
        {{{QStringLiteral("1"), song()}, {QStringLiteral("  2 "), song(20)}, {QStringLiteral("-3"), arial()}}}};
}

void TestRtfWriter::roundTrip()
{
    QFETCH(RtfDocument, document);
    const QByteArray written = RtfWriter::write(document);
    const RtfDocument read = RtfReader::read(written);
    // The described forms are compared first so a mismatch shows up in readable form before the
    // whole-document equality check.
    QCOMPARE(describeRuns(read), describeRuns(document));
    QCOMPARE(describeParagraphs(read), describeParagraphs(document));
    QVERIFY(read == document);
    // Writing what was read must give the same bytes, so reading loses nothing the writer uses.
    QCOMPARE(RtfWriter::write(read), written);
    // The reader's text-only path must agree with the document's own plain text.
    QCOMPARE(RtfReader::plainText(written), document.plainText());
}

void TestRtfWriter::writingIsStable_data()
{
    // Each row is raw RTF that is read first; only the output of that first write must then
    // reproduce itself.
    QTest::addColumn<QByteArray>("rtf");

    // Found by the fuzz harness: what one write gives, a second write gives again.
    QTest::newRow("symbol font with plain letters")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 aSymbol;}}\\f0 a b\\\\\\{\\'41}");
    QTest::newRow("semicolon before a space in a font name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'3b \\'a1\\'a4;}{\\f1 \\'3b;}}\\f0 x\\f1 y}");
    QTest::newRow("font name with spaces around a control character")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0 \\'01 Arial\\tab ;}}\\f0 x}");
    QTest::newRow("more cells than edges, the last at the bound; a row end twice")
        << QByteArray("{\\rtf1\\trowd\\cellx99999\\intbl a\\cell b\\cell\\row\\row\\intbl c\\cell\\row}");
    QTest::newRow("delete character in a Shift-JIS font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS\x7f\\u127?x Mincho;}}\\f0 a\x7f b\\'7f\\u127?c}");
}

void TestRtfWriter::writingIsStable()
{
    QFETCH(QByteArray, rtf);
    // The input itself need not survive: the document read from it is the reference, with the
    // writer's chosen family and charset filled in where the input named none.
    const RtfDocument document = RtfReader::read(rtf);
    const QByteArray written = RtfWriter::write(document);
    const RtfDocument again = RtfReader::read(written);
    QCOMPARE(describeRuns(again), describeRuns(withWriterDefaults(document)));
    // A second write of the reread document must match the first, byte for byte.
    QCOMPARE(RtfWriter::write(again), written);
}

void TestRtfWriter::fixturesRoundTrip_data()
{
    QTest::addColumn<QString>("fixture");
    // One row per fixture name, so a failure names the fixture.
    for (const QString &name : rtfFixtureNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestRtfWriter::fixturesRoundTrip()
{
    QFETCH(QString, fixture);
    const RtfDocument original = RtfReader::read(readRtfTestData(fixture));
    const QByteArray written = RtfWriter::write(original);
    const RtfDocument read = RtfReader::read(written);
    // Text and formats survive; fonts without a charset gain the one the writer chose.
    QCOMPARE(describeRuns(read), describeRuns(withWriterDefaults(original)));
    // The rewrite must be byte-identical to the first write.
    QCOMPARE(RtfWriter::write(read), written);
}

void TestRtfWriter::charsetOfAFamily_data()
{
    // Chinese-script names and Latin names of Chinese fonts, in either letter case, map to 134;
    // any other family, and an empty one, maps to 0.
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("charset");

    QTest::newRow("宋体") << QStringLiteral("宋体") << 134;
    QTest::newRow("隶书") << QStringLiteral("隶书") << 134;
    QTest::newRow("仿宋_GB2312") << QStringLiteral("仿宋_GB2312") << 134;
    QTest::newRow("SimSun") << QStringLiteral("SimSun") << 134;
    QTest::newRow("simsun") << QStringLiteral("simsun") << 134;
    QTest::newRow("Microsoft YaHei") << QStringLiteral("Microsoft YaHei") << 134;
    QTest::newRow("AR PL UMing CN") << QStringLiteral("AR PL UMing CN") << 134;
    QTest::newRow("Arial") << QStringLiteral("Arial") << 0;
    QTest::newRow("Tessaly Phonetic") << QStringLiteral("Tessaly Phonetic") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestRtfWriter::charsetOfAFamily()
{
    QFETCH(QString, family);
    QFETCH(int, charset);
    QCOMPARE(RtfWriter::charsetForFamily(family), charset);
}

void TestRtfWriter::libreOfficeReadsWhatWeWrite()
{
    // The test needs a soffice executable on the path and is skipped without one, so its absence
    // fails nothing.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    // Everything is written inside the temporary directory, which QTemporaryDir removes when the
    // test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("sample.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(RtfWriter::write(formattedSample()));
    file.close();

    // A profile directory of its own, given as a file URL, keeps the conversion apart from any
    // profile the user has open.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    // Two conversions of the same file: UTF-8 text for the words, HTML for the formatting.
    for (const QString &target : {QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("html")}) {
        QProcess process;
        process.start(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), dir.path(),
                                file.fileName()});
        // Each conversion may take up to 180000 ms, three minutes, and must exit with code 0.
        QVERIFY(process.waitForFinished(180000));
        QCOMPARE(process.exitCode(), 0);
    }
    QFile text(dir.filePath(QStringLiteral("sample.txt")));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QString plain = QString::fromUtf8(text.readAll());
    // A byte order mark in the UTF-8 output is removed, and both sides are trimmed of surrounding
    // whitespace such as the final line break before comparing.
    plain.remove(QChar(0xFEFF));
    QCOMPARE(plain.trimmed(), formattedSample().plainText().trimmed());

    QFile html(dir.filePath(QStringLiteral("sample.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    // Each mark stands for one format of formattedSample: the red and blue colours, bold, italic,
    // underline, strike-out, the 14 and 16 point sizes and the two named families; the failure
    // message names the missing mark.
    for (const QString &mark :
         {QStringLiteral("color=\"#ff0000\""), QStringLiteral("color=\"#0000ff\""), QStringLiteral("<b>Bold"),
          QStringLiteral("<i>"), QStringLiteral("<u>"), QStringLiteral("<strike>"), QStringLiteral("font-size: 14pt"),
          QStringLiteral("font-size: 16pt"), QStringLiteral("face=\"Arial"), QStringLiteral("face=\"宋体")})
        QVERIFY2(page.contains(mark), qPrintable(mark));
}

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
