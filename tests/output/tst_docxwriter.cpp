/*
 * Tests the writer that builds a .docx from a text buffer, footer text and an optional header
 * picture. Each check packs the writer into a zip in memory through the package helper, or writes
 * it to disk, and then reads the parts back with the shared unzip and XML helpers. The in-memory
 * tests cover the content-type table, the relationship chains, body paragraphs and IPA font runs,
 * page setup, the footer field and tab stops, the fonts and the picture's encoding and size. The
 * on-disk tests cover the failure cases: an existing file, a missing folder, a file-size limit and
 * an unwritable folder. In each of these the folder must hold nothing but what was there before.
 */
#include "docxpackage.h"
#include "lockfixture.h"
#include "output/docxwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// The parts of the .docx, read back with libzip and an XML reader.
class TestDocxWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPartIsListedAndWellFormed();
    void relationshipsResolve();
    void bodyParagraphs_data();
    void bodyParagraphs();
    void phoneticWordsUseTheIpaFont_data();
    void phoneticWordsUseTheIpaFont();
    void pageSetup();
    void footerCarriesPageFieldAndText();
    void fonts();
    void bmpHeaderGoesInAsPng();
    void jpegHeaderKeepsItsBytes();
    void widePictureIsCappedAtTextWidth();
    void noPictureWithoutFile_data();
    void noPictureWithoutFile();
    void writeNeverReplacesAFile();
    void writeIntoMissingFolderFails();
    void writeLeavesOnlyTheDocument();
    void failedWriteLeavesNothing();
    void readOnlyFolderLeavesNothing();

private:
    // Builds a white RGB32 picture with a coloured stripe along the bottom and a square near the
    // left edge. Both axes get the same dots-per-metre value because the writer sizes the picture
    // on the page from that resolution. For example, 3780 dots per metre is about 96 dpi.
    static QImage sampleHeader(int width, int height, int dotsPerMeter);
    // Returns every part of the writer's in-memory zip keyed by its path inside the package. When
    // toZip gives no bytes, its error text is printed as a warning so that the failing comparison
    // that follows has a cause beside it.
    static QMap<QString, QByteArray> package(const DocxWriter &writer);
};

QImage TestDocxWriter::sampleHeader(int width, int height, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, height - 4, width, 3), QColor(180, 90, 50));
    // The square's side is height − 8. With a height of 20 that is a 12-pixel square at (4, 4),
    // which stays inside the picture for any height above 8.
    p.fillRect(QRect(4, 4, height - 8, height - 8), QColor(40, 90, 160));
    p.end();
    // These values feed the extent that the writer computes. A change here changes the expected cx
    // and cy in the tests that check size.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QMap<QString, QByteArray> TestDocxWriter::package(const DocxWriter &writer)
{
    QString error;
    const QByteArray bytes = writer.toZip(&error);
    if (bytes.isEmpty())
        qWarning() << error;
    return unzipAll(bytes);
}

void TestDocxWriter::everyPartIsListedAndWellFormed()
{
    DocxWriter writer;
    writer.setBody(QStringLiteral("one\r\ntwo"));
    writer.setFooterText(QStringLiteral("Quorvane  www.quorvane.com "));
    writer.setHeaderPicture(sampleHeader(300, 20, 3780));
    const QMap<QString, QByteArray> parts = package(writer);
    // QMap keys come out sorted, so the writer's part list is sorted before it is compared. Any
    // part that is listed but not packed, or packed but not listed, fails here.
    QCOMPARE(QStringList(parts.keys()), [&] {
        QStringList names = writer.partNames();
        names.sort();
        return names;
    }());

    const QByteArray types = parts.value(QStringLiteral("[Content_Types].xml"));
    QMap<QString, QString> overrides;
    // Override entries name one part by its absolute path, and Default entries cover every part
    // with a given extension. Both maps are used below to check that each part has a type.
    for (const XmlElement &e : xmlElements(types, QStringLiteral("Override")))
        overrides.insert(e.attribute(QStringLiteral("PartName")), e.attribute(QStringLiteral("ContentType")));
    QMap<QString, QString> defaults;
    for (const XmlElement &e : xmlElements(types, QStringLiteral("Default")))
        defaults.insert(e.attribute(QStringLiteral("Extension")), e.attribute(QStringLiteral("ContentType")));
    QCOMPARE(overrides.value(QStringLiteral("/word/document.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
    QCOMPARE(overrides.value(QStringLiteral("/word/header1.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"));
    QCOMPARE(overrides.value(QStringLiteral("/word/footer1.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"));
    QCOMPARE(defaults.value(QStringLiteral("png")), QStringLiteral("image/png"));
    // Every packed part except the type table itself must be covered. The table keys its Override
    // paths with a leading slash, while zip names have none, so the slash is added before the
    // lookup.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString &name = it.key();
        const QString extension = name.section(QLatin1Char('.'), -1);
        // Every part has a content type, through its own entry or its extension.
        if (name != QLatin1String("[Content_Types].xml"))
            QVERIFY2(overrides.contains(QLatin1Char('/') + name) || defaults.contains(extension), qPrintable(name));
        // Only the XML and .rels parts are parsed; the PNG media part is binary. xmlProblem runs a
        // second time only to build the failure message.
        if (extension == QLatin1String("xml") || extension == QLatin1String("rels"))
            QVERIFY2(xmlProblem(it.value()).isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + xmlProblem(it.value())));
    }
}

void TestDocxWriter::relationshipsResolve()
{
    DocxWriter writer;
    writer.setHeaderPicture(sampleHeader(300, 20, 3780));
    const QMap<QString, QByteArray> parts = package(writer);

    // Targets in the package-level .rels are rooted at the package, so they are looked up as they
    // stand. Targets in word/_rels/document.xml.rels are relative to word/, so the prefix is added
    // before checking that each part exists.
    const QMap<QString, QString> root = relationshipTargets(parts.value(QStringLiteral("_rels/.rels")));
    QVERIFY(root.values().contains(QStringLiteral("word/document.xml")));
    for (const QString &target : root)
        QVERIFY2(parts.contains(target), qPrintable(target));

    const QMap<QString, QString> document =
        relationshipTargets(parts.value(QStringLiteral("word/_rels/document.xml.rels")));
    for (const QString &target : document)
        QVERIFY2(parts.contains(QStringLiteral("word/") + target), qPrintable(target));
    // The section points at the header and footer through these ids.
    const QList<XmlElement> headerRefs =
        xmlElements(parts.value(QStringLiteral("word/document.xml")), QStringLiteral("w:headerReference"));
    const QList<XmlElement> footerRefs =
        xmlElements(parts.value(QStringLiteral("word/document.xml")), QStringLiteral("w:footerReference"));
    // Exactly one reference of each kind, both of type "default", means a single header and footer
    // serve every page.
    QCOMPARE(headerRefs.size(), 1);
    QCOMPARE(footerRefs.size(), 1);
    QCOMPARE(headerRefs.first().attribute(QStringLiteral("w:type")), QStringLiteral("default"));
    QCOMPARE(footerRefs.first().attribute(QStringLiteral("w:type")), QStringLiteral("default"));
    QCOMPARE(document.value(headerRefs.first().attribute(QStringLiteral("r:id"))), QStringLiteral("header1.xml"));
    QCOMPARE(document.value(footerRefs.first().attribute(QStringLiteral("r:id"))), QStringLiteral("footer1.xml"));

    const QMap<QString, QString> header =
        relationshipTargets(parts.value(QStringLiteral("word/_rels/header1.xml.rels")));
    const QList<XmlElement> blips =
        xmlElements(parts.value(QStringLiteral("word/header1.xml")), QStringLiteral("a:blip"));
    QCOMPARE(blips.size(), 1);
    // The blip's r:embed id is resolved through the header's own relationship file, not the
    // document's. The resolved media path is again relative to word/.
    const QString media = header.value(blips.first().attribute(QStringLiteral("r:embed")));
    QCOMPARE(media, QStringLiteral("media/header1.png"));
    QVERIFY(parts.contains(QStringLiteral("word/") + media));
}

void TestDocxWriter::bodyParagraphs_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QStringList>("paragraphs");

    // paragraphTexts always ends with an extra empty paragraph, the one where typing would
    // continue. Every expected list therefore ends with an empty string.
    QTest::newRow("three lines, then the typed paragraph")
        << QStringLiteral("a\r\nb\r\nc")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()};
    // An empty buffer still yields one empty text paragraph plus the trailing one.
    QTest::newRow("empty buffer") << QString() << QStringList{QString(), QString()};
    QTest::newRow("empty line kept") << QStringLiteral("a\n\nb")
                                     << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()};
    // A lone CR breaks a paragraph just as CRLF and LF do.
    QTest::newRow("lone CR") << QStringLiteral("x\ry")
                             << QStringList{QStringLiteral("x"), QStringLiteral("y"), QString()};
    // A break at the very end leaves an empty paragraph before the trailing one, so "a\r\n" gives
    // three entries.
    QTest::newRow("trailing break") << QStringLiteral("a\r\n")
                                    << QStringList{QStringLiteral("a"), QString(), QString()};
    QTest::newRow("markup characters") << QStringLiteral("<b>&amp;\"it's\"</b>")
                                       << QStringList{QStringLiteral("<b>&amp;\"it's\"</b>"), QString()};
    // U+0001, U+000B, U+FFFE and the unpaired high surrogate U+D800 are all characters that XML
    // 1.0 cannot hold. Each is removed and the letters around them join up into "abcde".
    QTest::newRow("characters XML cannot hold are dropped")
        << QString(QStringLiteral("a\x01") + QStringLiteral("b\x0B") + QStringLiteral("c") + QChar(0xFFFE) +
                   QStringLiteral("d") + QChar(0xD800) + QStringLiteral("e"))
        << QStringList{QStringLiteral("abcde"), QString()};
    QTest::newRow("tab") << QStringLiteral("word\tmeaning") << QStringList{QStringLiteral("word\tmeaning"), QString()};
    // Leading, doubled and trailing spaces must come back unchanged, so the writer has to keep
    // whitespace in the text runs.
    QTest::newRow("spaces kept") << QStringLiteral("■  1.  two  spaces ")
                                 << QStringList{QStringLiteral("■  1.  two  spaces "), QString()};
    QTest::newRow("chinese, IPA and a pair outside the BMP")
        << QStringLiteral("调查 survey /ˈsɜːveɪ/ 😀")
        << QStringList{QStringLiteral("调查 survey /ˈsɜːveɪ/ 😀"), QString()};
}

void TestDocxWriter::bodyParagraphs()
{
    QFETCH(QString, buffer);
    QFETCH(QStringList, paragraphs);
    DocxWriter writer;
    writer.setBody(buffer);
    const QByteArray document = package(writer).value(QStringLiteral("word/document.xml"));
    // The document is checked for well-formedness before its text is compared, so escaping errors
    // from the markup row show up as a parse problem.
    QVERIFY2(xmlProblem(document).isEmpty(), qPrintable(xmlProblem(document)));
    QCOMPARE(paragraphTexts(document), paragraphs);
}

void TestDocxWriter::phoneticWordsUseTheIpaFont_data()
{
    using Runs = QList<std::pair<QString, QString>>;
    QTest::addColumn<QString>("line");
    QTest::addColumn<Runs>("runs"); // font (empty: the document's) and text
    // Each row lists the runs in document order as a pair. The first item is the font named in
    // w:ascii, where an empty font means the run inherits the document default, and the second is
    // the run's joined text.
    const QString ipa = DocxWriter::ipaFont();
    // A slash-framed word that contains phonetic symbols becomes its own IPA-font run, and it
    // takes the space that follows it. The text before and after stays in default-font runs.
    QTest::newRow("transcription word") << QStringLiteral("survey /ˈsɜːveɪ/ 调查，测量")
                                        << Runs{{QString(), QStringLiteral("survey ")},
                                                {ipa, QStringLiteral("/ˈsɜːveɪ/ ")},
                                                {QString(), QStringLiteral("调查，测量")}};
    QTest::newRow("stored frame with its space") << QStringLiteral("survey / ˈsɜːveɪ/ n.")
                                                 << Runs{{QString(), QStringLiteral("survey ")},
                                                         {ipa, QStringLiteral("/ ˈsɜːveɪ/ ")},
                                                         {QString(), QStringLiteral("n.")}};
    // Slashes alone do not trigger the IPA font; at least one phonetic symbol is needed.
    QTest::newRow("slashes without symbols stay")
        << QStringLiteral("and/or 1/2") << Runs{{QString(), QStringLiteral("and/or 1/2")}};
    // A single phonetic symbol with no slashes still gets the IPA font, again along with its
    // trailing space.
    QTest::newRow("symbol without slashes")
        << QStringLiteral("the ŋ sound")
        << Runs{{QString(), QStringLiteral("the ")}, {ipa, QStringLiteral("ŋ ")}, {QString(), QStringLiteral("sound")}};
    QTest::newRow("leading spaces") << QStringLiteral("  plain") << Runs{{QString(), QStringLiteral("  plain")}};
}

void TestDocxWriter::phoneticWordsUseTheIpaFont()
{
    using Runs = QList<std::pair<QString, QString>>;
    QFETCH(QString, line);
    QFETCH(Runs, runs);
    DocxWriter writer;
    writer.setBody(line);
    const QByteArray document = package(writer).value(QStringLiteral("word/document.xml"));
    Runs found;
    // Namespace processing is off so that elements can be matched by their prefixed names such as
    // "w:r". Every w:r opens a new pair, and any rFonts and w:t that follow are written into the
    // last pair. This relies on each run's properties and text coming after its start tag.
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:r"))
            found.append({QString(), QString()});
        else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:rFonts"))
            found.last().first = reader.attributes().value(QStringLiteral("w:ascii")).toString();
        else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:t"))
            found.last().second += reader.readElementText();
    }
    QCOMPARE(found, runs);
}

void TestDocxWriter::pageSetup()
{
    // A default-constructed writer is enough here, since the page size, margins and settings do
    // not depend on any content.
    const QMap<QString, QByteArray> parts = package(DocxWriter());
    const QByteArray document = parts.value(QStringLiteral("word/document.xml"));
    const QList<XmlElement> size = xmlElements(document, QStringLiteral("w:pgSz"));
    QCOMPARE(size.size(), 1);
    QCOMPARE(size.first().attribute(QStringLiteral("w:w")), QStringLiteral("11906"));
    QCOMPARE(size.first().attribute(QStringLiteral("w:h")), QStringLiteral("16838"));
    QVERIFY(size.first().attribute(QStringLiteral("w:orient")).isEmpty()); // portrait
    const QList<XmlElement> margins = xmlElements(document, QStringLiteral("w:pgMar"));
    QCOMPARE(margins.size(), 1);
    // 2000 ÷ 28.2 pt and 1600 ÷ 28.2 pt, in twips.
    const auto twips = [](double points) { return QString::number(qRound(points * 20)); };
    QCOMPARE(margins.first().attribute(QStringLiteral("w:top")), twips(2000 / 28.2));
    QCOMPARE(margins.first().attribute(QStringLiteral("w:bottom")), twips(2000 / 28.2));
    QCOMPARE(margins.first().attribute(QStringLiteral("w:left")), twips(1600 / 28.2));
    QCOMPARE(margins.first().attribute(QStringLiteral("w:right")), twips(1600 / 28.2));
    // One header and footer for every page, the first included.
    QVERIFY(xmlElements(document, QStringLiteral("w:titlePg")).isEmpty());
    QVERIFY(
        xmlElements(parts.value(QStringLiteral("word/settings.xml")), QStringLiteral("w:evenAndOddHeaders")).isEmpty());
    // The settings must open the document in print layout, where the header and footer are
    // visible.
    QCOMPARE(xmlElements(parts.value(QStringLiteral("word/settings.xml")), QStringLiteral("w:view"))
                 .first()
                 .attribute(QStringLiteral("w:val")),
             QStringLiteral("print"));
}

void TestDocxWriter::footerCarriesPageFieldAndText()
{
    DocxWriter writer;
    writer.setFooterText(QStringLiteral("Quorvane  www.quorvane.com "));
    const QByteArray footer = package(writer).value(QStringLiteral("word/footer1.xml"));

    QStringList fieldChars;
    // A PAGE field is written as complex field characters in the order begin, separate, end. The
    // instruction sits between begin and separate, and the shown number sits between separate and
    // end.
    for (const XmlElement &e : xmlElements(footer, QStringLiteral("w:fldChar")))
        fieldChars << e.attribute(QStringLiteral("w:fldCharType"));
    QCOMPARE(fieldChars, (QStringList{QStringLiteral("begin"), QStringLiteral("separate"), QStringLiteral("end")}));
    QXmlStreamReader reader(footer);
    QString instruction;
    // Here reader.name() is the local name, with namespace processing left on by default. The last
    // instrText found is the one kept.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("instrText"))
            instruction = reader.readElementText();
    }
    QCOMPARE(instruction.trimmed(), QStringLiteral("PAGE"));

    // The number on a centre tab, the text ending on a right tab at the margin.
    QList<std::pair<QString, QString>> stops;
    // Tab stops carry w:val and w:pos, while a tab character inside a run has no attributes.
    // Skipping the bare ones leaves only the paragraph's stops.
    for (const XmlElement &e : xmlElements(footer, QStringLiteral("w:tab"))) {
        if (!e.attributes.isEmpty())
            stops.append({e.attribute(QStringLiteral("w:val")), e.attribute(QStringLiteral("w:pos"))});
    }
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("center"), QString::number(DocxWriter::kTextWidth / 2)},
        {QStringLiteral("right"), QString::number(DocxWriter::kTextWidth)}};
    QCOMPARE(stops, expected);
    // The joined text shows the field's stored result "1" between the two tabs, and the footer
    // text follows with its double and trailing spaces intact.
    QCOMPARE(paragraphTexts(footer), QStringList{QStringLiteral("\t1\tQuorvane  www.quorvane.com ")});
}

void TestDocxWriter::fonts()
{
    const QByteArray styles = package(DocxWriter()).value(QStringLiteral("word/styles.xml"));
    // The first rFonts in styles.xml is taken to be the document-wide default. The checks depend
    // on the writer putting the defaults before any style.
    const QList<XmlElement> defaults = xmlElements(styles, QStringLiteral("w:rFonts"));
    QVERIFY(!defaults.isEmpty());
    QCOMPARE(defaults.first().attribute(QStringLiteral("w:eastAsia")), DocxWriter::cjkFont());
    QCOMPARE(defaults.first().attribute(QStringLiteral("w:ascii")), DocxWriter::latinFont());
    QCOMPARE(xmlElements(styles, QStringLiteral("w:lang")).first().attribute(QStringLiteral("w:eastAsia")),
             QStringLiteral("zh-CN"));
}

void TestDocxWriter::bmpHeaderGoesInAsPng()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Header1.bmp"));
    // The file is saved as BMP so that setHeaderPictureFile has to re-encode it. The writer must
    // embed a PNG instead of the BMP bytes.
    const QImage picture = sampleHeader(1509, 69, 11339); // 288 dpi
    QVERIFY(picture.save(path, "BMP"));
    DocxWriter writer;
    QVERIFY(writer.setHeaderPictureFile(path));
    const QMap<QString, QByteArray> parts = package(writer);
    const QByteArray png = parts.value(QStringLiteral("word/media/header1.png"));
    QVERIFY(png.startsWith("\x89PNG"));
    // Both images are converted to RGB32 so that the comparison covers pixels only and ignores how
    // each decoder picked its format.
    QCOMPARE(QImage::fromData(png).convertToFormat(QImage::Format_RGB32),
             QImage(path).convertToFormat(QImage::Format_RGB32));

    // Its size on the page from its resolution: 1509 × 69 pixels at 11339 dots per metre.
    const QByteArray header = parts.value(QStringLiteral("word/header1.xml"));
    const XmlElement extent = xmlElements(header, QStringLiteral("wp:extent")).first();
    // The extent is in English Metric Units, 36,000,000 to the metre, so it equals pixels ×
    // 36,000,000 ÷ dots per metre. The integer division gives 1509 × 36000000 / 11339 = 4790898
    // and 69 × 36000000 / 11339 = 219066.
    QCOMPARE(extent.attribute(QStringLiteral("cx")).toLongLong(), 1509LL * 36000000 / 11339);
    QCOMPARE(extent.attribute(QStringLiteral("cy")).toLongLong(), 69LL * 36000000 / 11339);
    QCOMPARE(xmlElements(header, QStringLiteral("w:jc")).first().attribute(QStringLiteral("w:val")),
             QStringLiteral("center"));
}

void TestDocxWriter::jpegHeaderKeepsItsBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Header2.jpg"));
    // Quality 90 gives a real JPEG stream. The writer must copy it byte for byte and not re-encode
    // it as it does for BMP.
    QVERIFY(sampleHeader(600, 30, 3780).save(path, "JPG", 90));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    DocxWriter writer;
    QVERIFY(writer.setHeaderPictureFile(path));
    const QMap<QString, QByteArray> parts = package(writer);
    QCOMPARE(parts.value(QStringLiteral("word/media/header1.jpeg")), original);
    QVERIFY(!parts.contains(QStringLiteral("word/media/header1.png")));
    // The JPEG needs a Default content type for the "jpeg" extension. The test checks for that
    // exact attribute text in the raw table.
    QVERIFY(
        parts.value(QStringLiteral("[Content_Types].xml")).contains("Extension=\"jpeg\" ContentType=\"image/jpeg\""));
}

void TestDocxWriter::widePictureIsCappedAtTextWidth()
{
    DocxWriter writer;
    writer.setHeaderPicture(sampleHeader(2000, 100, 3780)); // 52.9 cm at 96 dpi
    // 635 EMU make one twip, so the text width given in twips becomes the cap in EMU. A 2000-pixel
    // width at 3780 dots per metre is about 19,047,619 EMU, well over that cap.
    const qint64 room = qint64(DocxWriter::kTextWidth) * 635;
    QCOMPARE(qint64(writer.headerPictureExtent().width()), room);
    // The height is scaled by the same factor as the width, 100/2000. A difference of 1 is allowed
    // for rounding.
    QVERIFY(qAbs(qint64(writer.headerPictureExtent().height()) - room * 100 / 2000) <= 1);
}

void TestDocxWriter::noPictureWithoutFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("this is not a picture");
}

void TestDocxWriter::noPictureWithoutFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Header1.bmp"));
    // An empty content column means no file is created at all, which covers the missing-file row.
    // The other row writes bytes that no image reader accepts.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    DocxWriter writer;
    QVERIFY(!writer.setHeaderPictureFile(path));
    QVERIFY(!writer.hasHeaderPicture());
    const QMap<QString, QByteArray> parts = package(writer);
    // With no picture, the header part must have neither a relationship file nor a drawing, and it
    // must still be well-formed XML.
    QVERIFY(!parts.contains(QStringLiteral("word/_rels/header1.xml.rels")));
    QVERIFY(xmlElements(parts.value(QStringLiteral("word/header1.xml")), QStringLiteral("w:drawing")).isEmpty());
    QVERIFY(xmlProblem(parts.value(QStringLiteral("word/header1.xml"))).isEmpty());
}

void TestDocxWriter::writeNeverReplacesAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.docx"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier document");
    }
    DocxWriter writer;
    // The failure is preset to None so that the check below proves write set it.
    DocxWriter::Failure failure = DocxWriter::Failure::None;
    QVERIFY(!writer.write(path, &failure));
    QCOMPARE(failure, DocxWriter::Failure::Exists);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier document"));
    // QDir::Hidden is included so that a dot-named temporary file left beside the target would
    // also fail the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("taken.docx")});
}

void TestDocxWriter::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    DocxWriter::Failure failure = DocxWriter::Failure::None;
    // The parent folder "missing" is never created, so the write has to report Failure::Folder and
    // not create the folder.
    QVERIFY(!DocxWriter().write(dir.filePath(QStringLiteral("missing/out.docx")), &failure));
    QCOMPARE(failure, DocxWriter::Failure::Folder);
}

void TestDocxWriter::writeLeavesOnlyTheDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    DocxWriter writer;
    writer.setBody(QStringLiteral("第一行\r\nsecond line"));
    writer.setHeaderPicture(sampleHeader(300, 20, 3780));
    QVERIFY(writer.write(path));
    // Only out.docx may remain, so any temporary file used while writing must have been renamed or
    // removed. The file is then read back from disk rather than from memory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.docx")});
    const QMap<QString, QByteArray> parts = unzipFile(path);
    QCOMPARE(paragraphTexts(parts.value(QStringLiteral("word/document.xml"))),
             (QStringList{QStringLiteral("第一行"), QStringLiteral("second line"), QString()}));
}

void TestDocxWriter::failedWriteLeavesNothing()
{
#ifdef Q_OS_UNIX
    // A file-size limit stands in for a full disk: the write stops part-way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.docx"));
    DocxWriter writer;
    QString body;
    // 20000 numbered lines with hashed suffixes push the zip past 64 KiB, so it cannot fit under
    // the 16 KiB limit set below.
    for (int i = 0; i < 20000; ++i)
        body += QStringLiteral("第 %1 行 %2\r\n").arg(i).arg(qHash(i), 0, 16);
    writer.setBody(body);
    QVERIFY(writer.toZip().size() > 64 * 1024);

    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    DocxWriter::Failure failure = DocxWriter::Failure::None;
    const bool written = writer.write(path, &failure);
    // The old limit and the signal default are restored before any check runs, because a failing
    // QVERIFY returns at once and would otherwise leave the limit in place for later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);

    QVERIFY(!written);
    // Either a general write failure or a disk-full failure is accepted, since the error raised
    // for a file-size limit may map to either one.
    QVERIFY(failure == DocxWriter::Failure::Write || failure == DocxWriter::Failure::DiskFull);
    QVERIFY(!QFileInfo::exists(path));
    // Neither the target nor any partial or temporary file may remain after the failed write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
#else
    QSKIP("needs a file-size limit");
#endif
}

void TestDocxWriter::readOnlyFolderLeavesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    // UnwritableFolder makes the folder unwritable by permissions or a read-only mount. The check
    // after it stops the test if this user can still write there.
    UnwritableFolder locked(folder);
    QVERIFY2(locked.isUnwritable(), "neither permissions nor a read-only mount stop this user");
    DocxWriter::Failure failure = DocxWriter::Failure::None;
    const bool written = DocxWriter().write(locked.filePath(QStringLiteral("out.docx")), &failure);
    // The folder is released before the checks so that QTemporaryDir can still remove it when an
    // assertion returns early.
    locked.release();
    QVERIFY(!written);
    QCOMPARE(failure, DocxWriter::Failure::Permission);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestDocxWriter)
#include "tst_docxwriter.moc"
