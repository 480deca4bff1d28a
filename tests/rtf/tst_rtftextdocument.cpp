/*
 * Tests the bridge that fills a QTextDocument from an RtfDocument and captures one back. Most
 * tests read RTF with RtfReader, fill a QTextDocument, check what Qt holds (blocks, character and
 * block formats, images, tables), then capture the document and compare paragraph descriptions,
 * plain text and RtfWriter bytes against the original. boxFont plays the editor's default font: it
 * is set as the document default and passed to capture or fromCharFormat, so attributes the RTF
 * leaves unset resolve against it. Each slot builds its own document, so the slots share no state
 * and their order does not matter.
 */
#include "rtf/rtfreader.h"
#include "rtf/rtftextdocument.h"
#include "rtf/rtfwriter.h"

#include "rtftestsupport.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QTextImageFormat>
#include <QUrl>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Between the codec's document and QTextDocument, what the rich-text box shows.
class TestRtfTextDocument final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Data-driven: the row function supplies one fixture name per row, and the test slot
    // round-trips that fixture through fill and capture.
    void fixturesSurviveTheTextDocument_data();
    void fixturesSurviveTheTextDocument();
    void formatsBecomeCharFormats();
    void unsetAttributesFollowTheBoxFont();
    void emptyParagraphsKeepTheirNeighboursFormat();
    void charsetGoesWithItsFamily();
    void fillIsOneEdit();
    void placementAndScriptSurvive();
    void listTextStartsAtTheIndent();
    void picturesAreShownAndKept();
    void tablesAreTables();
};

namespace {

// Used both as the document's default font and as the fallback that capture reads unset attributes
// from, so the two must match for a round trip to reproduce the original.
QFont boxFont()
{
    // The family name is used as it stands; unsetAttributesFollowTheBoxFont expects exactly this
    // string back when the RTF names no font.
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    return font;
}

} // namespace

void TestRtfTextDocument::fixturesSurviveTheTextDocument_data()
{
    QTest::addColumn<QString>("fixture");
    // The row name is the fixture name, so a failure report names the file that broke.
    for (const QString &name : rtfFixtureNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestRtfTextDocument::fixturesSurviveTheTextDocument()
{
    QFETCH(QString, fixture);
    // The RtfDocument read from the fixture is the reference that every later comparison is
    // checked against.
    const RtfDocument original = RtfReader::read(readRtfTestData(fixture));
    QTextDocument document;
    document.setDefaultFont(boxFont());
    RtfTextDocument::fill(&document, original);
    // Outside tables the box shows the text line for line.
    if (std::none_of(original.paragraphs.cbegin(), original.paragraphs.cend(),
                     [](const RtfDocument::Paragraph &p) { return p.cell.inTable(); })) {
        // Pictures appear in the QTextDocument as object replacement characters, so they are
        // swapped for the codec's picture text before comparing with the RtfDocument's own plain
        // text.
        QCOMPARE(document.toPlainText().replace(QChar::ObjectReplacementCharacter, RtfDocument::kPictureText),
                 original.plainText());
        // Only valid without tables: table cells add blocks of their own, which is why this check
        // sits inside the no-table branch.
        QCOMPARE(document.blockCount(), int(original.paragraphs.size()));
    }

    // Capturing with the same font that was set as default lets attributes that the box filled in
    // resolve back to "unset".
    const RtfDocument captured = RtfTextDocument::capture(&document, boxFont());
    QCOMPARE(describeParagraphs(captured), describeParagraphs(original));
    QCOMPARE(captured.plainText(), original.plainText());
    // The strictest check: the captured document must serialize to byte-identical RTF, so any lost
    // or invented attribute shows up here even if the descriptions agree.
    QCOMPARE(RtfWriter::write(captured), RtfWriter::write(original));
}

void TestRtfTextDocument::formatsBecomeCharFormats()
{
    RtfCharFormat format;
    format.family = QStringLiteral("隶书");
    format.charset = 134;
    format.pointSize = 20;
    format.bold = format.italic = format.underline = format.strikeOut = true;
    format.color = QColor(200, 0, 0);
    format.highlight = QColor(255, 255, 0);
    // Every attribute is set here, so each one must appear as an explicit property on the
    // QTextCharFormat.
    const QTextCharFormat chars = RtfTextDocument::toCharFormat(format);
    QCOMPARE(chars.fontFamilies().toStringList(), QStringList{QStringLiteral("隶书")});
    QCOMPARE(chars.fontPointSize(), 20.0);
    QCOMPARE(chars.fontWeight(), int(QFont::Bold));
    QVERIFY(chars.fontItalic());
    QVERIFY(chars.fontUnderline());
    QVERIFY(chars.fontStrikeOut());
    QCOMPARE(chars.foreground().color(), QColor(200, 0, 0));
    QCOMPARE(chars.background().color(), QColor(255, 255, 0));
    // The reverse conversion must give back an equal RtfCharFormat, including the charset, which
    // has no QTextCharFormat property of its own.
    QVERIFY(RtfTextDocument::fromCharFormat(chars, boxFont()) == format);
}

void TestRtfTextDocument::unsetAttributesFollowTheBoxFont()
{
    // Text that names no font and is not bold leaves both to the box.
    const RtfDocument plain = RtfReader::read(QByteArray("{\\rtf1 plain}"));
    // The first run of the first paragraph; with no font table and no \b its format has family,
    // weight and color unset.
    const QTextCharFormat chars = RtfTextDocument::toCharFormat(plain.paragraphs.first().first().format);
    QVERIFY(!chars.hasProperty(QTextFormat::FontFamilies));
    QVERIFY(!chars.hasProperty(QTextFormat::FontWeight));
    QVERIFY(!chars.hasProperty(QTextFormat::ForegroundBrush));

    QFont bold = boxFont();
    bold.setBold(true);
    // A bold box font shows that unset values are taken from the font passed in: the family comes
    // back as the box family and bold as true, though the RTF said neither.
    const RtfCharFormat seen = RtfTextDocument::fromCharFormat(chars, bold);
    QCOMPARE(seen.family, QStringLiteral("宋体"));
    QVERIFY(seen.bold);
    QVERIFY(!seen.color.isValid());
    // -1 marks "no charset"; no charset is invented from the box font.
    QCOMPARE(seen.charset, -1);
}

void TestRtfTextDocument::emptyParagraphsKeepTheirNeighboursFormat()
{
    const RtfDocument source =
        RtfReader::read(QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs48 big\\par\\par\\fs20 small}"));
    QTextDocument document;
    RtfTextDocument::fill(&document, source);
    QCOMPARE(document.blockCount(), 3);
    // The empty middle block carries the preceding \fs48 in half-points, 48 / 2 = 24 pt, instead
    // of falling back to the default size.
    QCOMPARE(document.findBlockByNumber(1).charFormat().fontPointSize(), 24.0);
    // \fs20 gives 20 / 2 = 10 pt on the first fragment of the third block.
    QCOMPARE(document.findBlockByNumber(2).begin().fragment().charFormat().fontPointSize(), 10.0);
}

void TestRtfTextDocument::charsetGoesWithItsFamily()
{
    // Arial marked GB2312 by the writing program keeps that mark …
    const RtfDocument source =
        RtfReader::read(QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 Arial;}}\\f0 \\'d6\\'d0 keep}"));
    QTextDocument document;
    RtfTextDocument::fill(&document, source);
    // The charset survives fill and capture because the family still matches the one it was
    // declared with.
    QVERIFY(RtfWriter::write(RtfTextDocument::capture(&document, boxFont())).contains("\\fcharset134 Arial;"));

    // … until the user gives the text another family, which brings its own.
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat family;
    family.setFontFamilies(QStringList{QStringLiteral("Times New Roman")});
    // Merging a new family over the whole document is what a user's font change does in the box.
    cursor.mergeCharFormat(family);
    const RtfDocument captured = RtfTextDocument::capture(&document, boxFont());
    // Once the family differs from the one that carried the charset, capture drops the charset to
    // -1 instead of attaching it to the new family.
    QCOMPARE(captured.paragraphs.first().first().format.charset, -1);
    const QByteArray rtf = RtfWriter::write(captured);
    // With the charset unset, the writer emits \fcharset0 in the font table for the new family.
    QVERIFY(rtf.contains("\\fcharset0 Times New Roman;"));
    // Reading the rewritten RTF back must still give the expected text.
    QCOMPARE(RtfReader::read(rtf).plainText(), QStringLiteral("中 keep"));
}

void TestRtfTextDocument::fillIsOneEdit()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old text"));
    int changes = 0;
    // Counts contentsChanged signals so the fill can be shown to arrive as a single change.
    connect(&document, &QTextDocument::contentsChanged, this, [&changes] { ++changes; });
    RtfTextDocument::fill(&document, RtfReader::read(readRtfTestData(QStringLiteral("richedit-gbk-fonts.rtf"))));
    // One signal and one undo step: fill replaces the old content in a single edit block, so one
    // undo below restores it entirely.
    QCOMPARE(changes, 1);
    QVERIFY(!document.toPlainText().contains(QLatin1String("old text")));
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("old text"));
}

// What the box shows: a centred title, an indented paragraph with a hanging first line and
// spacing, super- and subscript; all of it comes back from the box as it went in.
void TestRtfTextDocument::placementAndScriptSurvive()
{
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\qc\\sa240 Title\\par"
                           "\\pard\\qj\\li720\\ri360\\fi-360\\sb120 x{\\super 2} and H{\\sub 2}O\\par\\pard\\qr right}";
    const RtfDocument original = RtfReader::read(rtf);
    QTextDocument document;
    document.setDefaultFont(boxFont());
    RtfTextDocument::fill(&document, original);

    const QTextBlock title = document.begin();
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \sa240 twips converts at 15 twips per pixel: 240 / 15 = 16.
    QCOMPARE(title.blockFormat().bottomMargin(), 16.0);
    const QTextBlock body = title.next();
    QCOMPARE(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // \li720 gives 720 / 15 = 48; \fi-360 gives -360 / 15 = -24 as a hanging first line.
    QCOMPARE(body.blockFormat().leftMargin(), 48.0);
    QCOMPARE(body.blockFormat().textIndent(), -24.0);
    QStringList scripts;
    // Walks the body's fragments; a new fragment starts wherever the vertical alignment changes,
    // so each script run stands alone.
    for (auto it = body.begin(); !it.atEnd(); ++it) {
        const auto v = it.fragment().charFormat().verticalAlignment();
        scripts << it.fragment().text() + (v == QTextCharFormat::AlignSuperScript ? QStringLiteral("^")
                                           : v == QTextCharFormat::AlignSubScript ? QStringLiteral("_")
                                                                                  : QString());
    }
    // Marks superscript fragments with ^ and subscript with _, so the list records both the split
    // and the alignment of each run.
    QCOMPARE(scripts, (QStringList{"x", "2^", " and H", "2_", "O"}));
    QCOMPARE(body.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    const RtfDocument captured = RtfTextDocument::capture(&document, boxFont());
    QCOMPARE(describeParagraphs(captured), describeParagraphs(original));
    // Runs are compared as well as paragraphs because super- and subscript live on runs.
    QCOMPARE(describeRuns(captured), describeRuns(original));
    QCOMPARE(RtfWriter::write(captured), RtfWriter::write(original));
}

// A list item's text lines up with its wrapped lines at the left indent, the bullet hanging
// before it, as a word processor shows the list.
void TestRtfTextDocument::listTextStartsAtTheIndent()
{
    QTextDocument document;
    document.setDefaultFont(boxFont());
    // A fixed width makes the x positions below independent of any view.
    document.setTextWidth(600);
    RtfTextDocument::fill(&document, RtfReader::read(readRtfTestData(QStringLiteral("word-bullet-list.rtf"))));
    document.documentLayout(); // lays the text out
    // Blocks 1 and 4 are the list items checked in the fixture; each holds marker, tab and text.
    for (const int index : {1, 4}) {
        const QTextBlock item = document.findBlockByNumber(index);
        // The item text starts right after the first tab; indexOf returns -1 when there is no tab,
        // giving 0, which the next check rejects.
        const int textStart = int(item.text().indexOf(QLatin1Char('\t'))) + 1;
        QVERIFY(textStart > 0);
        const QTextLine line = item.layout()->lineAt(0);
        const qreal markerX = line.cursorToX(0);
        const qreal textX = line.cursorToX(textStart);
        // The marker must start within 1 pixel of x = 24, and the text after the tab between 47
        // and 60.
        QVERIFY2(qAbs(markerX - 24) <= 1, qPrintable(QString::number(markerX)));
        QVERIFY2(textX >= 47 && textX <= 60, qPrintable(QString::number(textX)));
    }
}

// A PNG is drawn at its goal size; a metafile, which cannot be drawn here, shows a box naming
// it; both come back from the box exactly as they were stored.
void TestRtfTextDocument::picturesAreShownAndKept()
{
    const QByteArray png = readRtfTestData(QStringLiteral("minimal-picture-png.rtf"));
    // Splices the fixture's \pict group into a new document: mid starts at the group, and chopped
    // cuts from the fixture's last '}' to the end, removing the outer closing brace while the
    // picture group keeps its own.
    const QByteArray rtf = "{\\rtf1 a" + png.mid(png.indexOf("{\\pict")).chopped(png.size() - png.lastIndexOf('}')) +
                           "{\\pict\\wmetafile8\\picwgoal1500\\pichgoal600 0102} b}";
    const RtfDocument original = RtfReader::read(rtf);
    QCOMPARE(original.plainText(), QStringLiteral("a[图片][图片] b"));
    QTextDocument document;
    document.setDefaultFont(boxFont());
    RtfTextDocument::fill(&document, original);

    QList<QTextImageFormat> images;
    // Only the first block is scanned, since both pictures sit in the one paragraph.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            images << it.fragment().charFormat().toImageFormat();
    }
    QCOMPARE(images.size(), 2);
    const QImage drawn = document.resource(QTextDocument::ImageResource, QUrl(images.at(0).name())).value<QImage>();
    // The PNG is registered as a resource at its own pixel size, and the image format asks for the
    // same size.
    QCOMPARE(drawn.size(), QSize(32, 23)); // the picture itself
    QCOMPARE(QSizeF(images.at(0).width(), images.at(0).height()), QSizeF(32, 23));
    const QImage box = document.resource(QTextDocument::ImageResource, QUrl(images.at(1).name())).value<QImage>();
    // The metafile cannot be decoded, so a placeholder image is drawn at the goal size: 1500 / 15
    // = 100 by 600 / 15 = 40.
    QCOMPARE(box.size(), QSize(100, 40)); // 1500 x 600 twips
    QCOMPARE(QSizeF(images.at(1).width(), images.at(1).height()), QSizeF(100, 40));
    // The box is drawn: a frame and a name, not an empty area.
    QVERIFY(box.pixelColor(0, 0) != box.pixelColor(50, 5));

    // Lists the first paragraph's runs, text runs by their text and pictures by their description,
    // so stored picture data is compared and not just the placeholder text.
    const auto pictures = [](const RtfDocument &d) {
        QStringList found;
        for (const RtfDocument::Run &run : d.paragraphs.value(0))
            found << (run.picture.isNull() ? run.text : describePicture(run.picture));
        return found;
    };
    const RtfDocument captured = RtfTextDocument::capture(&document, boxFont());
    QCOMPARE(pictures(captured), pictures(original));
    QCOMPARE(RtfWriter::write(captured), RtfWriter::write(original));
}

// A table becomes table cells with its column widths, a table that opens or ends the text
// leaves nothing behind, and it all comes back as it went in.
void TestRtfTextDocument::tablesAreTables()
{
    const QByteArray rtf = "{\\rtf1\\trowd\\cellx1500\\cellx4500\\pard\\intbl\\qc a\\cell b\\par b2\\cell\\row"
                           "\\trowd\\cellx1500\\cellx4500\\pard\\intbl c\\cell\\cell\\row\\pard between\\par"
                           "\\trowd\\cellx900\\pard\\intbl d\\cell\\row}";
    const RtfDocument original = RtfReader::read(rtf);
    QTextDocument document;
    document.setDefaultFont(boxFont());
    RtfTextDocument::fill(&document, original);

    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    }
    // The "between" paragraph separates the rows into two tables: the first with two rows, the
    // second with the single \cellx900 row.
    QCOMPARE(tables.size(), 2);
    QTextTable *first = tables.at(0);
    QCOMPARE(first->rows(), 2);
    QCOMPARE(first->columns(), 2);
    const auto cellText = [](QTextTable *table, int row, int column) {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // Selects from a cell's first to its last position and shows paragraph breaks inside the
        // cell as '|'.
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('|'));
    };
    QCOMPARE(cellText(first, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(first, 0, 1), QStringLiteral("b|b2"));
    QCOMPARE(cellText(first, 1, 0), QStringLiteral("c"));
    // The row's second \cell has no text, so the cell exists but is empty.
    QCOMPARE(cellText(first, 1, 1), QString());
    const QList<QTextLength> widths = first->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0).rawValue(), 100.0); // 1500 twips
    // \cellx values are right edges, so the second column is (4500 - 1500) / 15 = 200.
    QCOMPARE(widths.at(1).rawValue(), 200.0);
    QVERIFY(first->format().border() > 0);
    // Paragraph formatting inside a cell, here \qc, reaches the cell's block.
    QCOMPARE(first->cellAt(0, 0).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);

    const RtfDocument captured = RtfTextDocument::capture(&document, boxFont());
    QCOMPARE(describeParagraphs(captured), describeParagraphs(original));
    // In plain text, cells are joined by tabs, paragraphs within a cell by a space, and rows and
    // paragraphs by newlines.
    QCOMPARE(captured.plainText(), QStringLiteral("a\tb b2\nc\t\nbetween\nd"));
    QCOMPARE(RtfWriter::write(captured), RtfWriter::write(original));
}

// QTEST_MAIN supplies main(), which runs every private slot of the class as a test.
QTEST_MAIN(TestRtfTextDocument)
#include "tst_rtftextdocument.moc"
