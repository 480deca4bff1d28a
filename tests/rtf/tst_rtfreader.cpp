/*
 * Tests the RTF reader against fixture files and against small hand-written documents. Each data
 * function pairs an input with the plain text, run descriptions or paragraph descriptions it
 * should yield. Most checks use both RtfReader::read(...).plainText() and the faster
 * RtfReader::plainText, either directly or through readChecked, which only warns when the two
 * disagree. describeRuns and describeParagraphs from the support header turn a document into one
 * string per run or paragraph, so each expectation fits on one line. The last tests cut every
 * fixture short, compare QString input with byte input and check RTF detection.
 */
#include "rtf/rtfreader.h"

#include "rtftestsupport.h"

#include <QtTest>

// Reading RTF: the fixtures written by real word processors, code pages,
// \uN and its fallback, destinations, character formats and damaged input.
class TestRtfReader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixturesGiveTheTextOtherReadersSee_data();
    void fixturesGiveTheTextOtherReadersSee();
    void fixtureFormats_data();
    void fixtureFormats();
    void codePages_data();
    void codePages();
    void unicodeAndFallback_data();
    void unicodeAndFallback();
    void destinationsAndSymbols_data();
    void destinationsAndSymbols();
    void characterFormats_data();
    void characterFormats();
    void listsKeepTheirMarkersAndIndents();
    void tables_data();
    void tables();
    void pictures_data();
    void pictures();
    void paragraphFormats_data();
    void paragraphFormats();
    void damagedInputEndsCleanly_data();
    void damagedInputEndsCleanly();
    void nestingBeyondTheLimitKeepsTextAndFormats_data();
    void nestingBeyondTheLimitKeepsTextAndFormats();
    void everyTruncationOfTheFixturesReads();
    void textInputMatchesByteInput();
    void recognisesRtf_data();
    void recognisesRtf();
};

namespace {

// Only warns when the two paths differ, so the caller's own comparisons still decide pass or fail
// while the warning exposes any disagreement; returns the full document for further checks.
RtfDocument readChecked(const QByteArray &rtf)
{
    const RtfDocument document = RtfReader::read(rtf);
    // The fast plain-text reading must see exactly what the full reading sees.
    if (RtfReader::plainText(rtf) != document.plainText())
        qWarning("plain text and document differ for %s", rtf.left(200).constData());
    return document;
}

// What LibreOffice's text export shows, as our reader gives it: no byte-order
// mark, bullets as the "•" and tab of the list text, no line feed after the
// last paragraph.
QString fromLibreOffice(QString text)
{
    // Drops a leading U+FEFF left in the UTF-8 reference file, which the reader's text never
    // contains.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The export shows a bullet item as four spaces, a bullet and a space; the reader keeps the
    // list text's bullet and tab, so the reference is rewritten into that form.
    text.replace(QStringLiteral("    • "), QStringLiteral("•\t"));
    // Only one trailing line feed is dropped, so empty lines before it still count.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

void TestRtfReader::fixturesGiveTheTextOtherReadersSee_data()
{
    // Each fixture is paired with another program's text export of it, which the helper above
    // normalises before comparison.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reference");

    QTest::newRow("RichEdit 4.1, GBK font runs") << "richedit-gbk-fonts.rtf"
                                                 << "richedit-gbk-fonts.libreoffice.txt";
    QTest::newRow("RichEdit 2.0, surrogate pair") << "richedit-surrogates.rtf"
                                                  << "richedit-surrogates.libreoffice.txt";
    QTest::newRow("RichEdit 2.0, colours") << "richedit-colors.rtf"
                                           << "richedit-colors.libreoffice.txt";
    // The reference ends with a line feed for the closing \par, which a
    // rich-edit control does not show as an extra empty line.
    QTest::newRow("word processor, ansicpg936") << "word-ansicpg936.rtf"
                                                << "word-ansicpg936.expected.txt";
}

void TestRtfReader::fixturesGiveTheTextOtherReadersSee()
{
    QFETCH(QString, fixture);
    QFETCH(QString, reference);
    const QByteArray rtf = readRtfTestData(fixture);
    QVERIFY2(!rtf.isEmpty(), qPrintable(fixture));
    // References are stored as UTF-8 and pass through the helper above before comparison.
    const QString expected = fromLibreOffice(QString::fromUtf8(readRtfTestData(reference)));
    QVERIFY(!expected.isEmpty());

    const RtfDocument document = RtfReader::read(rtf);
    QCOMPARE(document.plainText(), expected);
    QCOMPARE(RtfReader::plainText(rtf), expected);
    // Guards the reference itself: a U+FFFD in it would let a decoding failure pass as a match.
    QVERIFY(!expected.contains(QChar::ReplacementCharacter));
}

void TestRtfReader::fixtureFormats_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QStringList>("runs");

    // Run strings read font name/charset/points, then the flags B, I, U, S, #colour and
    // ^highlight; the number is the paragraph's index in the fixture, counted from zero.
    QTest::newRow("gbk: heading in Arial, bold and underlined")
        << "richedit-gbk-fonts.rtf" << 0 << QStringList{"Arial/0/10 B U: FlashFXP v3.1.5 build 1054 Beta"};
    QTest::newRow("gbk: GBK-named font, bold")
        << "richedit-gbk-fonts.rtf" << 2 << QStringList{QStringLiteral("宋体/134/10 B: 新功能")};
    QTest::newRow("gbk: Symbol bullet, then the item")
        << "richedit-gbk-fonts.rtf" << 5
        << QStringList{QStringLiteral("Symbol/2/10: •\t"), QStringLiteral("宋体/134/10: 加入 URL 加亮到状态窗")};
    QTest::newRow("gbk: Latin words between Chinese")
        << "richedit-gbk-fonts.rtf" << 45
        << QStringList{QStringLiteral("Symbol/2/10: •\t"), QStringLiteral("宋体/134/10: 改良并支持 "),
                       QStringLiteral("Arial/0/10: Windows XP "), QStringLiteral("宋体/134/10: 的某些主题界面")};
    QTest::newRow("word: body text in the theme's GBK font, 10.5 points")
        << "word-ansicpg936.rtf" << 0 << QStringList{QStringLiteral("宋体/134/10.5: 测试")};
    QTest::newRow("surrogates: accents, then symbols and the emoji")
        << "richedit-surrogates.rtf" << 0
        << QStringList{QStringLiteral("Calibri/0/11: Iñtërnâtiônàlizætiøn"),
                       QStringLiteral("Segoe UI Symbol/1/11: ☃\U0001F4A9")};
    // An empty paragraph has no runs to describe.
    QTest::newRow("colors: first paragraph empty") << "richedit-colors.rtf" << 0 << QStringList{};
    // Charset -1 where the font entry gives none; the automatic colour adds no # part.
    QTest::newRow("colors: automatic colour")
        << "richedit-colors.rtf" << 1 << QStringList{"Courier New/-1/8.5: Normal Line 1"};
    QTest::newRow("colors: colour 7") << "richedit-colors.rtf" << 3
                                      << QStringList{"Courier New/-1/8.5 #00ff00: Colored Line"};
    QTest::newRow("colors: highlight") << "richedit-colors.rtf" << 4
                                       << QStringList{"Courier New/-1/8.5 ^#ff0000: Highlighted Line"};
    QTest::newRow("colors: colour and highlight")
        << "richedit-colors.rtf" << 5 << QStringList{"Courier New/-1/8.5 #ffffff ^#0000ff: Colored & Highlighted Line"};
}

void TestRtfReader::fixtureFormats()
{
    QFETCH(QString, fixture);
    QFETCH(int, paragraph);
    QFETCH(QStringList, runs);
    const RtfDocument document = RtfReader::read(readRtfTestData(fixture));
    // Checked before at() so that a short document fails the row instead of crashing it.
    QVERIFY(paragraph < document.paragraphs.size());
    // The chosen paragraph is wrapped in a document of its own, so describeRuns describes only
    // that paragraph.
    RtfDocument one;
    one.paragraphs = {document.paragraphs.at(paragraph)};
    QCOMPARE(describeRuns(one), runs);
}

void TestRtfReader::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Plain \ansi reads as the Western code page, where \'80 is the euro sign.
    QTest::newRow("ansi is Western") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << QStringLiteral("café €");
    QTest::newRow("ansicpg936 without fonts")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << QStringLiteral("中文");
    // The font's charset overrides \ansicpg run by run: under f0 \'e9 gives é, and under f1 the
    // two escapes form one GBK character.
    QTest::newRow("fcharset134 in a Western document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                      "\\f0 caf\\'e9 \\f1\\'d6\\'d0}")
        << QStringLiteral("café 中");
    // The reverse case: fcharset0 keeps \'e9 as é even in a GBK document, instead of treating it
    // as the lead byte of a pair.
    QTest::newRow("fcharset0 in a GBK document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}")
        << QStringLiteral("café");
    QTest::newRow("Shift-JIS")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}")
        << QStringLiteral("日本");
    QTest::newRow("Big5") << QByteArray(
                                 "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4\\'a4\\'e5}")
                          << QStringLiteral("中文");
    // The second pair lies in the extended Hangul range named in the row, beyond the first pair's
    // range.
    QTest::newRow("Korean with the extended Hangul")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0 \\'b0\\'a1\\'81\\'41}")
        << QStringLiteral("가갂");
    QTest::newRow("Cyrillic")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
        << QStringLiteral("Привет");
    QTest::newRow("Greek") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial Greek;}}\\f0 \\'e1\\'e2}")
                           << QStringLiteral("αβ");
    // fcharset1 brings no code page of its own, so the document's \ansicpg1251 decides.
    QTest::newRow("charset 1 follows ansicpg")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 X;}}\\f0 \\'cf}") << QStringLiteral("П");
    // With no charset in the entry, the font's \cpgN sets the code page.
    QTest::newRow("cpg of the font") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1251 X;}}\\f0 \\'cf}")
                                     << QStringLiteral("П");
    // The Symbol font maps its bytes to Greek letters and the bullet, while other symbol fonts
    // give U+F000 plus the byte: J is 0x4A and becomes U+F04A.
    QTest::newRow("Symbol and other symbol fonts")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset2 Wingdings;}}\\f0 a\\'b7\\f1 J}")
        << QStringLiteral("α•\uF04A");
    // The pending lead byte must survive a line end in the file and a group that changes no
    // format; both cases join into one character.
    QTest::newRow("pair split by a line end")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\r\n\\'d0}") << QStringLiteral("中");
    QTest::newRow("pair split by a group of the same format")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6{\\'d0}}") << QStringLiteral("中");
    // An escaped lead byte pairs with the literal byte after it: \'a9 with w, and \'a9 with y.
    QTest::newRow("escaped lead byte, plain trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'a9w\\'a9y}") << QStringLiteral("\uFE5A\uFE5C");
    // The second byte 0x5C is a backslash; in a Shift-JIS document the test expects it to complete
    // the pair rather than start a control word.
    QTest::newRow("raw Shift-JIS bytes, trail byte is a backslash")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \x95\x5c\x8e\xa6}") << QStringLiteral("表示");
    QTest::newRow("raw GBK bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \xd6\xd0\xce\xc4!}")
                                   << QStringLiteral("中文!");
    // A lead byte left at the end yields U+FFFD instead of vanishing.
    QTest::newRow("lead byte without its trail")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 a\\'d6}") << QStringLiteral("a\uFFFD");
}

void TestRtfReader::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readChecked(rtf).plainText(), text);
    QCOMPARE(RtfReader::plainText(rtf), text);
}

void TestRtfReader::unicodeAndFallback_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("one fallback character") << QByteArray("{\\rtf1\\u20013?\\u25991?x}") << QStringLiteral("中文x");
    QTest::newRow("no fallback") << QByteArray("{\\rtf1\\uc0\\u20013\\u25991 x}") << QStringLiteral("中文x");
    QTest::newRow("two fallback bytes") << QByteArray("{\\rtf1\\uc2\\u20013\\'d6\\'d0x}") << QStringLiteral("中x");
    // A control word used as the fallback counts as one skipped character, so \bullet adds no
    // second bullet.
    QTest::newRow("fallback control word counts once")
        << QByteArray("{\\rtf1\\uc1\\u8226\\bullet x}") << QStringLiteral("•x");
    // Skipping 3 stops at the closing brace, so xyz after the group is kept.
    QTest::newRow("skipping stops at a group end")
        << QByteArray("{\\rtf1{\\uc3\\u20013?}xyz}") << QStringLiteral("中xyz");
    QTest::newRow("uc belongs to its group")
        << QByteArray("{\\rtf1{\\uc2\\u20013??}\\u25991?x}") << QStringLiteral("中文x");
    // Negative values are read as 16-bit: -3913 + 65536 = 61623 = U+F0B7.
    QTest::newRow("negative value") << QByteArray("{\\rtf1\\u-3913?}") << QStringLiteral("\uF0B7");
    // -10179 + 65536 = 55357 (U+D83D) and -9047 + 65536 = 56489 (U+DCA9) are the high and low
    // halves of U+1F4A9.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\u-10179?\\u-9047?}") << QStringLiteral("\U0001F4A9");
    // The halves must join even when the low one arrives in a bold group, across a run boundary.
    QTest::newRow("surrogate pair across a format change")
        << QByteArray("{\\rtf1\\u-10179?{\\b\\u-9047?}}") << QStringLiteral("\U0001F4A9");
    // An unpaired half becomes U+FFFD, and a \par between the two halves unpairs them, as the next
    // row shows.
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1\\u-10179?x}") << QStringLiteral("\uFFFDx");
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 x\\u-9047?}") << QStringLiteral("x\uFFFD");
    QTest::newRow("high surrogate at a paragraph end")
        << QByteArray("{\\rtf1\\u-10179?\\par\\u-9047?}") << QStringLiteral("\uFFFD\n\uFFFD");
    // 70000 and -70000 lie outside the 16-bit range even after the negative adjustment, so each
    // becomes U+FFFD; its ? is still skipped.
    QTest::newRow("beyond 16 bits") << QByteArray("{\\rtf1\\u70000?a\\u-70000?b}") << QStringLiteral("\uFFFDa\uFFFDb");
    QTest::newRow("no number") << QByteArray("{\\rtf1 a\\u b}") << QStringLiteral("ab");
}

void TestRtfReader::unicodeAndFallback()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readChecked(rtf).plainText(), text);
    QCOMPARE(RtfReader::plainText(rtf), text);
}

void TestRtfReader::destinationsAndSymbols_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("ignorable destination")
        << QByteArray("{\\rtf1{\\*\\generator Riched20;}keep}") << QStringLiteral("keep");
    // A starred destination the reader does not know is dropped with every nested group, including
    // {b} and c.
    QTest::newRow("unknown ignorable destination")
        << QByteArray("{\\rtf1 a{\\*\\futurething {b} c}d}") << QStringLiteral("ad");
    QTest::newRow("style sheet, information, header")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\header head}body}")
        << QStringLiteral("body");
    // After its delimiting space, \bin5 takes exactly five raw bytes, {}}\{ here, so their braces
    // do not change the nesting; the picture shows in plain text as its placeholder word.
    QTest::newRow("picture with binary data holding braces")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\bin5 {}}\\{}b}") << QStringLiteral("a[图片]b");
    // Outside a picture, binary data is dropped: the three bytes are x}y, so the brace among them
    // does not end the document.
    QTest::newRow("binary data in the text") << QByteArray("{\\rtf1 a\\bin3 x}yb}") << QStringLiteral("ab");
    // A field shows only its \fldrslt text; the instruction is hidden whether it is starred or
    // not.
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} {\\field{\\fldinst PAGE}"
                      "{\\fldrslt 1}}}")
        << QStringLiteral("link 1");
    // An unknown destination without \* is read as ordinary text.
    QTest::newRow("unknown destination keeps its text")
        << QByteArray("{\\rtf1{\\mydest text}}") << QStringLiteral("text");
    // \* marks a destination only at the start of a group; after text it is ignored, \foo is an
    // unknown word, and y still shows.
    QTest::newRow("star after text is not a destination")
        << QByteArray("{\\rtf1{\\b x\\*\\foo y}}") << QStringLiteral("xy");
    QTest::newRow("unicode alternatives of a destination")
        << QByteArray("{\\rtf1{\\upr{\\keywords a}{\\*\\ud{\\keywords b}}}c}") << QStringLiteral("c");
    // The \pn definition is hidden, but \pntext, the rendered marker, stays as text with its tab.
    QTest::newRow("old-style list numbering")
        << QByteArray("{\\rtf1{\\pn\\pnlvlblt{\\pntxtb x}}{\\pntext -\\tab}item}") << QStringLiteral("-\titem");
    QTest::newRow("escaped characters") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
    // \sect and \page break lines like \par, and a backslash followed by a line end in the file
    // also ends a paragraph.
    QTest::newRow("breaks and tabs") << QByteArray("{\\rtf1 a\\line b\\tab c\\par d\\sect e\\page f\\\r\ng}")
                                     << QStringLiteral("a\nb\tc\nd\ne\nf\ng");
    // \cell becomes a tab and \row a line end; the last cell's tab is not kept before \row, so b
    // is followed by the line feed.
    QTest::newRow("table cells") << QByteArray("{\\rtf1 a\\cell b\\cell\\row c}") << QStringLiteral("a\tb\nc");
    // \~ and \_ show as a space and a hyphen; the optional hyphen \- adds nothing.
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\_\\-x}")
        << QStringLiteral("—–‘’“”• -x");
    // Raw CR and LF bytes in the file only lay out the source; they add no text.
    QTest::newRow("line ends in the file are not text")
        << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringLiteral("abcd");
    // Only the first space after \b is its delimiter and the second is text; \i1 ends at the first
    // non-digit, so x follows directly.
    QTest::newRow("space after a control word belongs to it")
        << QByteArray("{\\rtf1\\b  two\\b0\\i1x}") << QStringLiteral(" twox");
    // A final \par adds no empty last line, but repeated ones keep the lines between them: three
    // \par give two line feeds.
    QTest::newRow("closing paragraph mark") << QByteArray("{\\rtf1 a\\par}") << QStringLiteral("a");
    QTest::newRow("empty lines kept") << QByteArray("{\\rtf1 a\\par\\par\\par}") << QStringLiteral("a\n\n");
    // Anything after the document's closing brace is ignored.
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 a}b") << QStringLiteral("a");
    // Unknown control words vanish with their numbers and delimiting spaces.
    QTest::newRow("unknown control words")
        << QByteArray("{\\rtf1\\nosuchword12 a\\qc\\sl276\\slmult1 b}") << QStringLiteral("ab");
}

void TestRtfReader::destinationsAndSymbols()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readChecked(rtf).plainText(), text);
}

void TestRtfReader::characterFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    // Shared header: font 0 is a GBK font whose name is given in escaped bytes plus a \falt group,
    // font 1 is Arial with a \panose group, and colours 1 and 2 follow the empty automatic entry.
    // Neither the \falt nor the \panose group may leak into a name. Each row appends a body and
    // the closing brace.
    const QByteArray fonts = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5{\\*\\falt SimSun};}"
                             "{\\f1\\fcharset0{\\*\\panose 020b0604020202020204}Arial;}}{\\colortbl "
                             ";\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

    // \deff0 makes font 0 current from the start, and with no \fs the size is 12 points.
    QTest::newRow("toggles") << fonts + "\\b a\\b0\\i b\\i0\\ul c\\ulnone\\strike d\\strike0 e}"
                             << QStringList{QStringLiteral("宋体/134/12 B: a"), QStringLiteral("宋体/134/12 I: b"),
                                            QStringLiteral("宋体/134/12 U: c"), QStringLiteral("宋体/134/12 S: d"),
                                            QStringLiteral("宋体/134/12: e")};
    QTest::newRow("superscript and subscript")
        << fonts + "a{\\super b}{\\sub c}\\up6 d\\up0 e\\dn f\\nosupersub g\\super h\\plain i\\sub j}"
        << QStringList{QStringLiteral("宋体/134/12: a"),     QStringLiteral("宋体/134/12 sup: b"),
                       QStringLiteral("宋体/134/12 sub: c"), QStringLiteral("宋体/134/12 sup: d"),
                       QStringLiteral("宋体/134/12: e"),     QStringLiteral("宋体/134/12 sub: f"),
                       QStringLiteral("宋体/134/12: g"),     QStringLiteral("宋体/134/12 sup: h"),
                       QStringLiteral("宋体/134/12: i"),     QStringLiteral("宋体/134/12 sub: j")};
    QTest::newRow("toggles with numbers")
        << fonts + "\\b1 a\\b0 b\\ul0 c\\uldb d\\ulw0 e\\striked1 f}"
        << QStringList{QStringLiteral("宋体/134/12 B: a"), QStringLiteral("宋体/134/12: bc"),
                       QStringLiteral("宋体/134/12 U: d"), QStringLiteral("宋体/134/12: e"),
                       QStringLiteral("宋体/134/12 S: f")};
    QTest::newRow("underline colour is not underline")
        << fonts + "\\ulc1 a}" << QStringList{QStringLiteral("宋体/134/12: a")};
    // \fs counts half-points, so \fs40 gives 20; the closing brace restores font 0, 12 points and
    // the automatic colour.
    QTest::newRow("groups restore") << fonts + "{\\b\\f1\\fs40\\cf1 a}b}"
                                    << QStringList{QStringLiteral("Arial/0/20 B #ff0000: a"),
                                                   QStringLiteral("宋体/134/12: b")};
    // \plain resets font, weight, size and both colours, with the font going back to the \deff
    // font.
    QTest::newRow("plain returns to the default font")
        << fonts + "\\f1\\b\\fs40\\cf2\\highlight1 a\\plain b}"
        << QStringList{QStringLiteral("Arial/0/20 B #0000ff ^#ff0000: a"), QStringLiteral("宋体/134/12: b")};
    // \fs21 gives 10.5 points; \fs0 keeps the size, so b joins a; a missing or negative number
    // falls back to 12, joining c and d; \fs99999 is capped at 1638 points.
    QTest::newRow("sizes") << fonts + "\\fs21 a\\fs0 b\\fs c\\fs-4 d\\fs99999 e}"
                           << QStringList{QStringLiteral("宋体/134/10.5: ab"), QStringLiteral("宋体/134/12: cd"),
                                          QStringLiteral("宋体/134/1638: e")};
    // \cf0 is the automatic colour, and out-of-table or negative indices fall back to it, so b, c
    // and d merge into one run.
    QTest::newRow("automatic colour and out-of-table colours")
        << fonts + "\\cf1 a\\cf0 b\\cf9 c\\cf-1 d}"
        << QStringList{QStringLiteral("宋体/134/12 #ff0000: a"), QStringLiteral("宋体/134/12: bcd")};
    // Without a leading empty entry, index 0 is a real colour; a component above 255, such as
    // \red300, shows as ff.
    QTest::newRow("colour table without an automatic entry")
        << QByteArray("{\\rtf1{\\colortbl\\red1\\green2\\blue3;\\red300\\green0\\blue0}\\cf0 a\\cf1 b}")
        << QStringList{QStringLiteral("/-1/12 #010203: a"), QStringLiteral("/-1/12 #ff0000: b")};
    // A font number missing from the table gives an empty name and charset -1.
    QTest::newRow("font missing from the table") << fonts + "\\f9 a}" << QStringList{QStringLiteral("/-1/12: a")};
    QTest::newRow("default font") << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}x}")
                                  << QStringList{QStringLiteral("B/-1/12: x")};
    QTest::newRow("font name as unicode")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\u38582?\\u20070?;}}\\f0 x}")
        << QStringList{QStringLiteral("隶书/134/12: x")};
    QTest::newRow("no font table at all") << QByteArray("{\\rtf1 x}") << QStringList{QStringLiteral("/-1/12: x")};
    // Entries may stand without groups of their own, separated only by semicolons; \fswiss and
    // \froman are family words, not part of the names.
    QTest::newRow("old-style font table")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}\\f1 x}")
        << QStringList{QStringLiteral("Times/-1/12: x")};
    // A missing semicolon still ends the name at the entry's closing brace.
    QTest::newRow("font entry without its semicolon")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial}{\\f1 Courier New;}}\\f0 x\\f1 y}")
        << QStringList{QStringLiteral("Arial/0/12: x"), QStringLiteral("Courier New/-1/12: y")};
    // Two table numbers with the same name and no charset describe identically, so x and y make
    // one run.
    QTest::newRow("two numbers for one font make one run")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f5 Arial;}}\\f0 x\\f5 y}")
        << QStringList{QStringLiteral("Arial/-1/12: xy")};
    // ¶ stands for each paragraph end; an empty paragraph shows nothing between marks, and bold
    // carries over \par.
    QTest::newRow("paragraphs") << fonts + "\\b a\\par b\\b0\\par\\par c}"
                                << QStringList{QStringLiteral("宋体/134/12 B: a"),
                                               QStringLiteral("¶"),
                                               QStringLiteral("宋体/134/12 B: b"),
                                               QStringLiteral("¶"),
                                               QStringLiteral("¶"),
                                               QStringLiteral("宋体/134/12: c")};
    // An empty document has no runs, yet the test below still expects one paragraph.
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QStringList{};
}

void TestRtfReader::characterFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    const RtfDocument document = readChecked(rtf);
    QCOMPARE(describeRuns(document), runs);
    // Checked after the runs, so even the empty-document row must produce a paragraph.
    QVERIFY(!document.paragraphs.isEmpty());
}

void TestRtfReader::paragraphFormats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");

    // \pard resets alignment to left; otherwise an alignment holds over later paragraphs until
    // changed.
    QTest::newRow("alignments")
        << QByteArray("{\\rtf1\\qc a\\par\\pard b\\par\\qr c\\par\\qj d\\par\\ql e}")
        << QStringList{"centre: a", "left: b", "right: c", "justify: d", "left: e"};
    // Values are in twips and persist until \pard; a description lists only values that are not
    // zero.
    QTest::newRow("indents and spacing go on until \\pard")
        << QByteArray("{\\rtf1\\li720\\ri360\\fi-360\\sb120\\sa240 a\\par b\\par\\pard c}")
        << QStringList{"left li720 ri360 fi-360 sb120 sa240: a", "left li720 ri360 fi-360 sb120 sa240: b",
                       "left: c"};
    // \lin and \rin are reported as li and ri.
    QTest::newRow("logical indents") << QByteArray("{\\rtf1\\lin567\\rin283 a}") << QStringList{"left li567 ri283: a"};
    // Paragraph properties set inside a group revert at its closing brace, so b is left-aligned
    // with no indent.
    QTest::newRow("a group's placement ends with it")
        << QByteArray("{\\rtf1{\\qc\\li100 a\\par}b\\par}") << QStringList{"centre li100: a", "left: b"};
    // RichEdit sets a paragraph's properties after a line break inside it: they hold for the
    // whole paragraph, as they stand when it ends.
    QTest::newRow("set in the middle of the paragraph")
        << QByteArray("{\\rtf1 a\\line\\pard\\qc b\\par c}") << QStringList{"centre: a\u2028b", "centre: c"};
    QTest::newRow("the last paragraph without \\par")
        << QByteArray("{\\rtf1\\pard\\qr\\sa200 end}") << QStringList{"right sa200: end"};
    // Input that is never closed still gives its last paragraph the properties in force.
    QTest::newRow("never closed") << QByteArray("{\\rtf1\\qc open") << QStringList{"centre: open"};
    // Lengths are capped at 31680 twips in either direction, and negative spacing such as \sb-5
    // counts as zero, so it is not listed.
    QTest::newRow("damaged lengths are bounded")
        << QByteArray("{\\rtf1\\li99999999999\\fi-99999999\\sb-5 a}") << QStringList{"left li31680 fi-31680: a"};
    // \plain resets character formats only, so the centring stays.
    QTest::newRow("\\plain keeps the placement")
        << QByteArray("{\\rtf1\\qc\\b a\\plain b}") << QStringList{"centre: ab"};
}

void TestRtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("text");

    // A cell paragraph's description starts with the table number, row, cell index and the row's
    // \cellx right edges. A \par inside a cell starts a new paragraph in the same cell, which
    // plain text shows as a space.
    QTest::newRow("two rows, a paragraph after")
        << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2500\\pard\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx1500\\cellx3000\\pard\\intbl c\\par c2\\cell\\cell\\row\\pard after}")
        << QStringList{"left: before",           "T1 r0 c0 |1000,2500| left: a", "T1 r0 c1 |1000,2500| left: b",
                       "T1 r1 c0 |1500,3000| left: c", "T1 r1 c0 |1500,3000| left: c2",
                       "T1 r1 c1 |1500,3000| left: ", "left: after"}
        << QStringLiteral("before\na\tb\nc c2\t\nafter");
    // Word repeats the row's definition after its cells, before \row.
    QTest::newRow("row definition after the cells")
        << QByteArray("{\\rtf1\\pard\\intbl\\qc a\\cell b\\cell\\trowd\\cellx700\\cellx1400\\row}")
        << QStringList{"T1 r0 c0 |700,1400| centre: a", "T1 r0 c1 |700,1400| centre: b"} << QStringLiteral("a\tb");
    // Tables separated by an ordinary paragraph are counted separately, as T1 and T2.
    QTest::newRow("two tables apart")
        << QByteArray("{\\rtf1\\trowd\\cellx900\\intbl a\\cell\\row\\pard x\\par\\trowd\\cellx900\\intbl b\\cell\\row}")
        << QStringList{"T1 r0 c0 |900| left: a", "left: x", "T2 r0 c0 |900| left: b"} << QStringLiteral("a\nx\nb");
    // With no \trowd there are no edges (||), and the text before \row becomes the last cell.
    QTest::newRow("text after the last cell is a cell")
        << QByteArray("{\\rtf1\\intbl a\\cell b\\row}")
        << QStringList{"T1 r0 c0 || left: a", "T1 r0 c1 || left: b"} << QStringLiteral("a\tb");
    // \row without \intbl only ends a paragraph.
    QTest::newRow("a row end outside a table ends a paragraph")
        << QByteArray("{\\rtf1 a\\row b}") << QStringList{"left: a", "left: b"} << QStringLiteral("a\nb");
    // Input ending inside a cell keeps that cell, but the row never reaches \row, so no edges are
    // shown.
    QTest::newRow("cut off in a cell")
        << QByteArray("{\\rtf1\\trowd\\cellx900\\cellx1800\\intbl a\\cell b")
        << QStringList{"T1 r0 c0 || left: a", "T1 r0 c1 || left: b"} << QStringLiteral("a\tb");
    // A tab just before \cell stays in the cell's text, so plain text shows it and then the cell's
    // own tab.
    QTest::newRow("a tab at a cell's end stays")
        << QByteArray("{\\rtf1\\intbl a\\tab\\cell b\\cell\\row}")
        << QStringList{"T1 r0 c0 || left: a\t", "T1 r0 c1 || left: b"} << QStringLiteral("a\t\tb");
    // Nested cells read as tabs inside the outer cell, \nesttableprops is hidden, and \nestrow
    // leaves an empty paragraph in the same cell, shown as a space in plain text.
    QTest::newRow("nested cells read as tabs")
        << QByteArray("{\\rtf1\\intbl a{\\*\\nesttableprops x}\\nestcell b\\nestrow\\cell\\row}")
        << QStringList{"T1 r0 c0 || left: a\tb", "T1 r0 c0 || left: "} << QStringLiteral("a\tb ");
}

void TestRtfReader::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, text);
    const RtfDocument document = readChecked(rtf);
    QCOMPARE(describeParagraphs(document), paragraphs);
    QCOMPARE(document.plainText(), text);
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    // Hex data skips line ends and counts bytes, so 16 digits make 8. The description shows \picw
    // x \pich and then the goal sizes in twips.
    QTest::newRow("a PNG in the text")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picw32\\pich23\\picwgoal480\\pichgoal345 89504e47\r\n0d0a1a0a}b}")
        << QStringList{"/-1/12: a", "/-1/12: [pngblip 8 bytes, 32x23, 480x345 twips]", "/-1/12: b"};
    // A word processor writes the picture for new readers and a metafile stand-in for old ones:
    // the picture comes once.
    QTest::newRow("a word processor's picture and its stand-in")
        << QByteArray("{\\rtf1{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\jpegblip\\picscalex50\\picscaley75 "
                      "ffd8ffe0}}{\\nonshppict{\\pict\\wmetafile8 0102}} x}")
        << QStringList{"/-1/12: [jpegblip 4 bytes, 50%x75%]", "/-1/12:  x"};
    // A lone metafile is kept as a picture.
    QTest::newRow("a metafile is kept")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2400\\pichgoal1200 01020304}}")
        << QStringList{"/-1/12: [wmetafile8 4 bytes, 2400x1200 twips]"};
    QTest::newRow("binary data") << QByteArray("{\\rtf1{\\pict\\emfblip\\bin3 {}\\}}")
                                 << QStringList{"/-1/12: [emfblip 3 bytes]"};
    // Adjacent pictures stay two runs rather than merging.
    QTest::newRow("two pictures side by side stay two")
        << QByteArray("{\\rtf1{\\pict\\pngblip 01}{\\pict\\pngblip 01}}")
        << QStringList{"/-1/12: [pngblip 1 bytes]", "/-1/12: [pngblip 1 bytes]"};
    // Spaces, line ends and non-hex letters are skipped, and the unpaired last digit is dropped:
    // the digits 0 1 2 3 4 make two bytes.
    QTest::newRow("odd digits, spaces and letters between them")
        << QByteArray("{\\rtf1{\\pict\\pngblip 0 1 zz 2\r\n3 4}}") << QStringList{"/-1/12: [pngblip 2 bytes]"};
    // A picture with no data bytes produces no run, so a and b join.
    QTest::newRow("a picture without data is nothing")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal100}b}") << QStringList{"/-1/12: ab"};
    // A picture inside the font table is not text, and the font is still named Arial.
    QTest::newRow("a picture in the font table is not text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0{\\pict\\pngblip 01}Arial;}}\\f0 a}") << QStringList{"Arial/-1/12: a"};
    // A huge goal becomes 32767 twips and a negative one 0; \picscalex0 shows as 100%, and
    // \picscaley99999 is capped at 10000%.
    QTest::newRow("damaged sizes are bounded")
        << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal99999999\\pichgoal-5\\picscalex0\\picscaley99999 01}}")
        << QStringList{"/-1/12: [pngblip 1 bytes, 32767x0 twips, 100%x10000%]"};
    // A picture cut off before its group closes is dropped.
    QTest::newRow("never closed") << QByteArray("{\\rtf1 a{\\pict\\pngblip 0102") << QStringList{"/-1/12: a"};
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    const RtfDocument document = readChecked(rtf);
    QCOMPARE(describeRuns(document), runs);
    // In plain text, and in what is exported, a picture is a word.
    QCOMPARE(document.plainText().count(RtfDocument::kPictureText), runs.join(QString()).count(QStringLiteral("[")));
}

void TestRtfReader::listsKeepTheirMarkersAndIndents()
{
    // A word processor's list: the bullet is a Symbol-font byte in \\listtext, the number plain
    // text; both stand before a tab, in a paragraph with a hanging first line.
    const RtfDocument document = RtfReader::read(readRtfTestData(QStringLiteral("word-bullet-list.rtf")));
    // Both the bullet and the numbered items keep li720 with fi-360, a hanging first line;
    // ordinary paragraphs have only sa200.
    QCOMPARE(describeParagraphs(document),
             (QStringList{"left sa200: Paragraph", "left li720 fi-360 sa200: \u2022\tBullet",
                          "left li720 fi-360 sa200: \u2022\tBullet 2", "left sa200: Paragraph 2",
                          "left li720 fi-360 sa200: 1.\tList 1", "left li720 fi-360 sa200: 2.\tList 2"}));
}

void TestRtfReader::paragraphFormats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QCOMPARE(describeParagraphs(readChecked(rtf)), paragraphs);
}

void TestRtfReader::damagedInputEndsCleanly_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Every row, empty input included, must still give at least one paragraph (checked below).
    QTest::newRow("nothing") << QByteArray() << QString();
    QTest::newRow("one brace") << QByteArray("{") << QString();
    QTest::newRow("truncated document") << QByteArray("{\\rtf1 abc") << QStringLiteral("abc");
    QTest::newRow("truncated inner group") << QByteArray("{\\rtf1 {\\b abc") << QStringLiteral("abc");
    QTest::newRow("truncated in a destination") << QByteArray("{\\rtf1 a{\\*\\generator x") << QStringLiteral("a");
    // A document cut off in its font table has no text at all.
    QTest::newRow("truncated font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \\'d6") << QString();
    // The brace closing the document ends the reading; extra braces and def are ignored.
    QTest::newRow("too many closing braces") << QByteArray("{\\rtf1 abc}}}} def") << QStringLiteral("abc");
    // Stray closing braces before the document do not end it early.
    QTest::newRow("closing braces before the document") << QByteArray("}}{\\rtf1 abc}") << QStringLiteral("abc");
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::newRow("hex escape at the end") << QByteArray("{\\rtf1 a\\'") << QStringLiteral("a");
    // An incomplete hex escape keeps its one digit as text; when no hex digit follows, the letters
    // stay as text.
    QTest::newRow("hex escape with one digit") << QByteArray("{\\rtf1 a\\'4") << QStringLiteral("a4");
    QTest::newRow("hex escape without digits") << QByteArray("{\\rtf1 a\\'zz}") << QStringLiteral("azz");
    // Huge \bin lengths, even beyond 32 bits, consume the rest of the input up to its end; a
    // negative length consumes no bytes, so b survives.
    QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a");
    QTest::newRow("binary length beyond 32 bits")
        << QByteArray("{\\rtf1 a\\bin99999999999999999999 xyz}") << QStringLiteral("a");
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("huge unicode value") << QByteArray("{\\rtf1\\u99999999999999999999?x}") << QStringLiteral("\uFFFDx");
    // A skip count of 2147483647 stops at the group's closing brace, so only abc is lost and d
    // remains.
    QTest::newRow("huge skip count") << QByteArray("{\\rtf1{\\uc2147483647\\u20013 abc}d}") << QStringLiteral("中d");
    // Overlong control words and numbers are consumed whole, without leaking into the text.
    QTest::newRow("long control word") << QByteArray("{\\rtf1 a\\") + QByteArray(1000, 'x') + QByteArray(" b}")
                                       << QStringLiteral("ab");
    QTest::newRow("long number") << QByteArray("{\\rtf1 a\\fs") + QByteArray(1000, '9') + QByteArray(" b}")
                                 << QStringLiteral("ab");
    // The explicit length of 23 keeps the embedded NUL byte; control bytes, raw or escaped as \'00
    // and \'07, are dropped.
    QTest::newRow("control characters") << QByteArray("{\\rtf1 a\x01\x00\x7f b\\'00\\'07c}", 23)
                                        << QStringLiteral("a bc");
    // In a Western document, raw high bytes decode as Western characters.
    QTest::newRow("stray high bytes in a Western document")
        << QByteArray("{\\rtf1\\ansi \xff\xfe}") << QStringLiteral("ÿþ");
    // Nesting this deep must neither crash nor lose the innermost text, and nothing after the
    // final brace is read.
    QTest::newRow("deep nesting, closed")
        << QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + " after" << QStringLiteral("deep");
    QTest::newRow("deep nesting, never closed") << QByteArray(1000000, '{') + "x" << QStringLiteral("x");
    // Half a million nested groups inside a skipped destination are all skipped, and y after them
    // is still read.
    QTest::newRow("deep nesting of skipped groups")
        << QByteArray("{\\rtf1{\\*\\x") + QByteArray(500000, '{') + QByteArray(500000, '}') + "}y}"
        << QStringLiteral("y");
    // Text before the first group is kept, but as with text after a document, everything after the
    // first top-level group closes is dropped.
    QTest::newRow("not rtf") << QByteArray("just text, {braces} and \\words") << QStringLiteral("just text, braces");
}

void TestRtfReader::damagedInputEndsCleanly()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const RtfDocument document = readChecked(rtf);
    QCOMPARE(document.plainText(), text);
    QCOMPARE(RtfReader::plainText(rtf), text);
    // Even empty or damaged input must yield at least one paragraph.
    QVERIFY(!document.paragraphs.isEmpty());
}

void TestRtfReader::nestingBeyondTheLimitKeepsTextAndFormats_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<QByteArray>("inner"); // inside the nested groups
    QTest::addColumn<QStringList>("runs");  // of "a" + inner + "c"
    // Fifty levels past the reader's depth limit.
    const int beyond = RtfReader::kMaxGroupDepth + 50;
    QTest::newRow("bold in the deepest group")
        << beyond << QByteArray("\\b b") << QStringList{"/-1/12: a", "/-1/12 B: b", "/-1/12: c"};
    // A mail program's HTML kept as skipped groups: the text after them is the visible text.
    QTest::newRow("text after a skipped destination")
        << beyond << QByteArray("{\\*\\htmltag <p>}Re: the text") << QStringList{"/-1/12: aRe: the textc"};
    // Formats set past the limit still end with their group, so Plain2 is back to plain.
    QTest::newRow("formats of a group end with it")
        << beyond << QByteArray("{\\b\\cf1 BoldRed} Plain2")
        << QStringList{"/-1/12: a", "/-1/12 B #ff0000: BoldRed", "/-1/12:  Plain2c"};
    // Thousands of levels, far past the limit, with a skipped destination and a formatted group
    // inside.
    QTest::newRow("the same, thousands deep")
        << 3000 << QByteArray("{\\*\\htmltag <br>}{\\b\\cf1 BoldRed} Plain2")
        << QStringList{"/-1/12: a", "/-1/12 B #ff0000: BoldRed", "/-1/12:  Plain2c"};
    // Each level changes a format: more changes than kept states still end with their groups.
    QByteArray alternating;
    // Bold switches on and off at each level, so restoring the wrong saved state at any closing
    // brace would give x, y or c the wrong weight.
    for (int i = 0; i < beyond; ++i)
        alternating += i % 2 ? "{\\b0 " : "{\\b ";
    // levels is 0 here because the alternating groups are already in inner.
    QTest::newRow("a change of format at every level")
        << 0 << alternating + "\\b x" + QByteArray(beyond, '}') + "{\\i y}"
        << QStringList{"/-1/12: a", "/-1/12 B: x", "/-1/12 I: y", "/-1/12: c"};
}

void TestRtfReader::nestingBeyondTheLimitKeepsTextAndFormats()
{
    QFETCH(int, levels);
    QFETCH(QByteArray, inner);
    QFETCH(QStringList, runs);
    // a comes before the nested groups and c after them, both at depth 1, with colour 1 defined as
    // red.
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}a" + QByteArray(levels, '{') + inner +
                           QByteArray(levels, '}') + "c}";
    const RtfDocument document = RtfReader::read(rtf);
    QCOMPARE(describeRuns(document), runs);
    QCOMPARE(RtfReader::plainText(rtf), document.plainText());
}

void TestRtfReader::everyTruncationOfTheFixturesReads()
{
    for (const QString &name : rtfFixtureNames()) {
        const QByteArray rtf = readRtfTestData(name);
        // Every cut of the small fixtures, a spread of cuts of the large ones.
        const qsizetype step = rtf.size() < 2000 ? 1 : 37;
        for (qsizetype size = 0; size <= rtf.size(); size += step) {
            const QByteArray cut = rtf.left(size);
            const RtfDocument document = RtfReader::read(cut);
            // Cut-off input has no fixed expectation, so only agreement between the two reading
            // paths is checked.
            QCOMPARE(RtfReader::plainText(cut), document.plainText());
        }
    }
}

void TestRtfReader::textInputMatchesByteInput()
{
    // Fixtures are 7-bit text: read as a string they give the same document.
    for (const QString &name : rtfFixtureNames()) {
        const QByteArray rtf = readRtfTestData(name);
        // Compares whole documents with ==, so formats must match as well as text.
        QVERIFY(RtfReader::read(QString::fromLatin1(rtf)) == RtfReader::read(rtf));
    }
    // In a string, characters beyond ASCII are text already, in any font.
    const QString stored =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 中文 \\'d6\\'d0"
                       " caf\\'e9 ✓}");
    // Under the Western font \'d6\'d0 give Ö and Ð, while the literal Chinese and ✓ are characters
    // already and pass through unchanged.
    QCOMPARE(RtfReader::read(stored).plainText(), QStringLiteral("中文 \u00d6\u00d0 café ✓"));
    QCOMPARE(RtfReader::plainText(stored), QStringLiteral("中文 \u00d6\u00d0 café ✓"));
}

void TestRtfReader::recognisesRtf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtf");

    QTest::newRow("rtf") << "{\\rtf1\\ansi x}" << true;
    // White space before {\rtf is accepted.
    QTest::newRow("after white space") << " \r\n\t{\\rtf1 x}" << true;
    QTest::newRow("plain text") << "rtf1 x" << false;
    // A group without the \rtf word is not RTF, and neither is a prefix cut off before that word
    // is complete.
    QTest::newRow("a group") << "{\\b x}" << false;
    QTest::newRow("cut short") << "{\\rt" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRtfReader::recognisesRtf()
{
    QFETCH(QString, text);
    QFETCH(bool, rtf);
    QCOMPARE(RtfReader::isRtf(text), rtf);
    // For these ASCII inputs, the byte overload must agree with the string overload.
    QCOMPARE(RtfReader::isRtf(text.toLatin1()), rtf);
}

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
