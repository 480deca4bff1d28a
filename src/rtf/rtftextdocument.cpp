/*
 * Moves an RtfDocument into a QTextDocument and back again. fill runs a Filler that clears the
 * target and turns each paragraph into a block and each run into a fragment. Each consecutive
 * stretch of paragraphs with the same table number becomes one QTextTable, and empty blocks the
 * text keeps around a table are marked as spacers. capture walks the blocks in order, skips unused
 * spacers, and rebuilds paragraphs, cells and runs through fromBlockFormat and fromCharFormat. A
 * font's charset, a picture's stored bytes and a table's cell edges have no place in Qt's formats,
 * so they travel as user properties on the formats, and capture reads them back from there.
 */
#include "rtf/rtftextdocument.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <utility>

namespace {

// The font charset read from the document, kept with the family it belongs
// to: a family chosen later in the box drops it.
constexpr int kCharsetProperty = QTextFormat::UserProperty + 0x52; // 'R'
// fromCharFormat compares this stored family with the run's current family before it restores the
// charset.
constexpr int kCharsetFamilyProperty = QTextFormat::UserProperty + 0x53;
// Lengths are shown at the screen's 96 dots per inch: 15 twips to a pixel.
constexpr qreal kTwipsPerPixel = 15.0;

// A picture's stored form rides with its image in the text, so that capture gives it back.
constexpr int kPictureTypeProperty = QTextFormat::UserProperty + 0x54;
constexpr int kPictureDataProperty = QTextFormat::UserProperty + 0x55;
// Six integers in a fixed order: width, height, width goal, height goal, x scale, y scale.
// pictureOf reads them back by position.
constexpr int kPictureSizesProperty = QTextFormat::UserProperty + 0x56;
// A picture with no size of its own: about a thumbnail.
constexpr int kPlaceholderWidth = 160;
constexpr int kPlaceholderHeight = 90;

// The size a picture is shown at, in pixels: its goal size scaled, else its image's own.
QSizeF shownSize(const RtfDocument::Picture &picture, const QImage &image)
{
    // Goals are in twips, so a width goal of 3000 shows at 200 pixels. Without a goal the decoded
    // image's own pixel size is used, and that size is zero for an image that did not decode.
    qreal width = picture.widthGoal > 0 ? picture.widthGoal / kTwipsPerPixel : image.width();
    qreal height = picture.heightGoal > 0 ? picture.heightGoal / kTwipsPerPixel : image.height();
    // If either side is still unknown, both sides take the placeholder size, so a known side is
    // dropped as well.
    if (width <= 0 || height <= 0) {
        width = kPlaceholderWidth;
        height = kPlaceholderHeight;
    }
    // Scales are percentages: 200 pixels at an x scale of 50 give 100 pixels.
    return {width * picture.scaleX / 100.0, height * picture.scaleY / 100.0};
}

// What stands for a picture that cannot be drawn here: a framed box naming its kind.
QImage placeholder(const RtfDocument::Picture &picture, QSizeF size)
{
    // The drawn box is held between 24×16 and 2000×2000 pixels, so a tiny or huge shown size still
    // gives a drawable image. The format still reports the unbounded size.
    const QSize pixels(qBound(24, qRound(size.width()), 2000), qBound(16, qRound(size.height()), 2000));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 245));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // Shrinking by one pixel keeps the frame's right and bottom edges inside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(64, 64, 64));
    painter.drawText(image.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("%1 图片").arg(picture.kindName()).trimmed());
    painter.end();
    return image;
}

// Builds the format for one picture run. PNG and JPEG data are decoded; any other kind, or data
// that fails to decode, gets a placeholder. The image is registered as a resource of target, and
// the picture's type, bytes and sizes are stored on the format.
QTextImageFormat imageFormat(QTextDocument *target, const RtfDocument::Picture &picture, const QTextCharFormat &base)
{
    QImage image;
    if (picture.kind() == RtfDocument::Picture::Kind::Png || picture.kind() == RtfDocument::Picture::Kind::Jpeg)
        image = QImage::fromData(picture.data);
    const QSizeF size = shownSize(picture, image);
    if (image.isNull())
        image = placeholder(picture, size);
    // The name hashes the type, the data and the shown size. Identical pictures at the same size
    // therefore share one resource, and the same picture at another size gets its own.
    const QUrl name(QStringLiteral("rtf-picture:%1")
                        .arg(QString::fromLatin1(QCryptographicHash::hash(picture.type + picture.data +
                                                                              QByteArray::number(size.width()) + 'x' +
                                                                              QByteArray::number(size.height()),
                                                                          QCryptographicHash::Sha1)
                                                     .toHex())));
    // The resource belongs to target only; insert copies it across when the text moves to another
    // document.
    target->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    // Merging base first gives the picture the surrounding run's character attributes beneath its
    // image attributes.
    format.merge(base);
    format.setName(name.toString());
    format.setWidth(size.width());
    format.setHeight(size.height());
    format.setProperty(kPictureTypeProperty, picture.type);
    format.setProperty(kPictureDataProperty, picture.data);
    format.setProperty(kPictureSizesProperty,
                       QVariantList{picture.width, picture.height, picture.widthGoal, picture.heightGoal,
                                    picture.scaleX, picture.scaleY});
    return format;
}

// The stored form of a picture in the text; a null picture for an image that came otherwise.
RtfDocument::Picture pictureOf(const QTextCharFormat &format)
{
    RtfDocument::Picture picture;
    // An image with no stored data, such as one pasted in from elsewhere, yields a null picture,
    // and capture drops it.
    if (!format.isImageFormat() || !format.hasProperty(kPictureDataProperty))
        return picture;
    picture.type = format.property(kPictureTypeProperty).toByteArray();
    picture.data = format.property(kPictureDataProperty).toByteArray();
    const QVariantList sizes = format.property(kPictureSizesProperty).toList();
    // A list of any other length leaves the Picture's default sizes.
    if (sizes.size() == 6) {
        picture.width = sizes.at(0).toInt();
        picture.height = sizes.at(1).toInt();
        picture.widthGoal = sizes.at(2).toInt();
        picture.heightGoal = sizes.at(3).toInt();
        picture.scaleX = sizes.at(4).toInt();
        picture.scaleY = sizes.at(5).toInt();
    }
    return picture;
}

// Picks the family a format shows in: the first entry of its family list, else its single family
// property, else the base font's family.
QString familyOf(const QTextCharFormat &format, const QFont &baseFont)
{
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
    }
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    if (!family.isEmpty())
        return family;
    return baseFont.family();
}

} // namespace

// Only attributes the RTF format actually sets are written. A false flag or a zero size leaves the
// property unset, so the showing box's font fills it in instead of an explicit "not bold".
QTextCharFormat RtfTextDocument::toCharFormat(const RtfCharFormat &format)
{
    QTextCharFormat result;
    if (!format.family.isEmpty()) {
        result.setFontFamilies(QStringList{format.family});
        // The charset is stored only together with a family, and with that family's name. If the
        // family is later changed in the box, fromCharFormat sees the mismatch and drops the
        // charset.
        if (format.charset >= 0) {
            result.setProperty(kCharsetProperty, format.charset);
            result.setProperty(kCharsetFamilyProperty, format.family);
        }
    }
    if (format.pointSize > 0)
        result.setFontPointSize(format.pointSize);
    if (format.bold)
        result.setFontWeight(QFont::Bold);
    if (format.italic)
        result.setFontItalic(true);
    if (format.underline)
        result.setFontUnderline(true);
    if (format.strikeOut)
        result.setFontStrikeOut(true);
    if (format.color.isValid())
        result.setForeground(format.color);
    if (format.highlight.isValid())
        result.setBackground(format.highlight);
    if (format.script == RtfCharFormat::Script::Super)
        result.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.script == RtfCharFormat::Script::Sub)
        result.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return result;
}

// Lengths convert from twips to pixels: a left indent of 720 twips becomes a 48 pixel margin.
QTextBlockFormat RtfTextDocument::toBlockFormat(const RtfDocument::ParagraphFormat &format)
{
    using Alignment = RtfDocument::ParagraphFormat::Alignment;
    QTextBlockFormat result;
    // Left is Qt's default, so it sets nothing. fromBlockFormat maps any alignment without centre,
    // right or justify bits back to Left.
    switch (format.alignment) {
    case Alignment::Left:
        break;
    case Alignment::Centre:
        result.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Right:
        result.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Justify:
        result.setAlignment(Qt::AlignJustify);
        break;
    }
    if (format.leftIndent)
        result.setLeftMargin(format.leftIndent / kTwipsPerPixel);
    if (format.rightIndent)
        result.setRightMargin(format.rightIndent / kTwipsPerPixel);
    if (format.firstLineIndent) {
        result.setTextIndent(format.firstLineIndent / kTwipsPerPixel);
        // A hanging first line holds a list's bullet or number: a tab after it goes on to
        // where the other lines begin, as word processors place it.
        if (format.firstLineIndent < 0)
            result.setTabPositions({QTextOption::Tab(-format.firstLineIndent / kTwipsPerPixel, QTextOption::LeftTab)});
    }
    if (format.spaceBefore)
        result.setTopMargin(format.spaceBefore / kTwipsPerPixel);
    if (format.spaceAfter)
        result.setBottomMargin(format.spaceAfter / kTwipsPerPixel);
    return result;
}

RtfDocument::ParagraphFormat RtfTextDocument::fromBlockFormat(const QTextBlockFormat &format)
{
    using Alignment = RtfDocument::ParagraphFormat::Alignment;
    RtfDocument::ParagraphFormat result;
    // Only the horizontal bits count, and they are tested in the order centre, right, justify.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        result.alignment = Alignment::Centre;
    else if (horizontal & Qt::AlignRight)
        result.alignment = Alignment::Right;
    else if (horizontal & Qt::AlignJustify)
        result.alignment = Alignment::Justify;
    // Pixels go back to twips rounded to the nearest: 48 pixels give 720, and 24.03 pixels give
    // 360.
    const auto twips = [](qreal pixels) { return int(std::lround(pixels * kTwipsPerPixel)); };
    result.leftIndent = twips(format.leftMargin());
    result.rightIndent = twips(format.rightMargin());
    result.firstLineIndent = twips(format.textIndent());
    result.spaceBefore = twips(format.topMargin());
    result.spaceAfter = twips(format.bottomMargin());
    return result;
}

// Every field is filled, taking from baseFont whatever the format leaves unset, so the result
// describes what the box actually shows.
RtfCharFormat RtfTextDocument::fromCharFormat(const QTextCharFormat &format, const QFont &baseFont)
{
    RtfCharFormat result;
    result.family = familyOf(format, baseFont);
    // The charset is restored only if it was stored with this same family.
    if (format.hasProperty(kCharsetProperty) && format.stringProperty(kCharsetFamilyProperty) == result.family)
        result.charset = format.intProperty(kCharsetProperty);

    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : baseFont.pointSizeF();
    // A base font sized in pixels reports a point size of -1; such sizes and zero become 12
    // points.
    if (points <= 0)
        points = 12.0;
    result.pointSize = points;

    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : baseFont.weight();
    // Any weight heavier than Medium counts as bold, so DemiBold does too.
    result.bold = weight > QFont::Medium;
    result.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : baseFont.italic();
    // Either underline property counts as set.
    result.underline =
        format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline)
            ? format.fontUnderline()
            : baseFont.underline();
    result.strikeOut = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : baseFont.strikeOut();

    // A brush that is present but has no style means no colour, and the field stays invalid.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        result.color = format.foreground().color();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        result.highlight = format.background().color();
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        result.script = RtfCharFormat::Script::Super;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        result.script = RtfCharFormat::Script::Sub;
    return result;
}

namespace {

// Marks the empty block the text keeps before a table at its start and after a table at its
// end: it belongs to no paragraph of the document.
constexpr int kSpacerBlockProperty = QTextFormat::UserProperty + 0x57;
// The cell edges of each row, in twips, as the document gave them.
constexpr int kTableEdgesProperty = QTextFormat::UserProperty + 0x58;
constexpr int kDefaultCellWidth = RtfDocument::TableCell::kDefaultWidth;

// Fills a QTextDocument from an RtfDocument through one cursor. m_reuseBlock means the cursor's
// block is empty and waiting for the next paragraph; this holds for the document's first block and
// for the block after each table. m_last carries the format of the last written run into empty
// paragraphs and cells.
class Filler
{
public:
    Filler(QTextDocument *target)
        : m_target(target)
        , m_cursor(target)
    {
    }

    void fill(const RtfDocument &document)
    {
        // One edit block makes the whole replacement a single undo step.
        m_cursor.beginEditBlock();
        m_cursor.select(QTextCursor::Document);
        m_cursor.removeSelectedText();
        // The cleared document's remaining block would keep its old format unless it is reset
        // here.
        m_cursor.setBlockFormat(QTextBlockFormat());
        const QList<RtfDocument::Paragraph> &paragraphs = document.paragraphs;
        for (qsizetype i = 0; i < paragraphs.size();) {
            if (!paragraphs.at(i).cell.inTable()) {
                startBlock(paragraphs.at(i));
                insertRuns(paragraphs.at(i));
                ++i;
                continue;
            }
            qsizetype end = i;
            // A table is every consecutive paragraph with the same table number; a paragraph of
            // another table, or one outside any table, ends it.
            while (end < paragraphs.size() && paragraphs.at(end).cell.table == paragraphs.at(i).cell.table)
                ++end;
            insertTable(paragraphs, i, end);
            i = end;
        }
        m_cursor.endEditBlock();
    }

private:
    // The block a paragraph goes into: the document's first, the one after a table, or a new one.
    void startBlock(const RtfDocument::Paragraph &paragraph)
    {
        // An empty paragraph takes the format of the text before it, so that
        // an empty line keeps the height of its neighbours.
        const QTextCharFormat start =
            paragraph.isEmpty() ? m_last : RtfTextDocument::toCharFormat(paragraph.first().format);
        // The waiting block takes the paragraph's formats in place; any other paragraph opens a
        // new block after the current one.
        if (m_reuseBlock) {
            m_cursor.setBlockFormat(RtfTextDocument::toBlockFormat(paragraph.format));
            m_cursor.setBlockCharFormat(start);
        } else {
            m_cursor.insertBlock(RtfTextDocument::toBlockFormat(paragraph.format), start);
        }
        m_reuseBlock = false;
    }

    void insertRuns(const RtfDocument::Paragraph &paragraph)
    {
        for (const RtfDocument::Run &run : paragraph) {
            // Empty runs add nothing and leave m_last unchanged.
            if (run.text.isEmpty())
                continue;
            // m_last is set before insertion, so a picture's image format also merges the run's
            // character format.
            m_last = RtfTextDocument::toCharFormat(run.format);
            if (run.picture.isNull())
                m_cursor.insertText(run.text, m_last);
            else
                m_cursor.insertImage(imageFormat(m_target, run.picture, m_last));
        }
    }

    void insertTable(const QList<RtfDocument::Paragraph> &paragraphs, qsizetype from, qsizetype to)
    {
        // Rows are counted from the first paragraph's row, so a table whose rows are numbered from
        // 3 still starts at table row 0.
        const int firstRow = paragraphs.at(from).cell.row;
        int rows = 1;
        int columns = 1;
        QList<int> widest;
        QVariantList edges;
        for (qsizetype i = from; i < to; ++i) {
            const RtfDocument::TableCell &cell = paragraphs.at(i).cell;
            rows = std::max(rows, cell.row - firstRow + 1);
            // The column count covers both the highest cell number and the longest list of edges
            // in any row.
            columns = std::max({columns, cell.column + 1, int(cell.edges.size())});
            if (cell.edges.size() > widest.size())
                widest = cell.edges;
            // Edges are recorded once, at each change of row, from that row's first paragraph.
            if (i == from || cell.row != paragraphs.at(i - 1).cell.row) {
                QVariantList row;
                for (const int edge : cell.edges)
                    row << edge;
                edges << QVariant(row);
            }
        }
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderBrush(QColor(96, 96, 96));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        QList<QTextLength> widths;
        int left = 0;
        for (int c = 0; c < columns; ++c) {
            // Widths are the gaps between consecutive edges of the row with the most edges, and
            // columns past its edges get the default width. Example: edges 2000 and 5000 give
            // widths of 133.3 and 200 pixels.
            const int right = c < widest.size() ? widest.at(c) : left + kDefaultCellWidth;
            // An edge smaller than the one before gives a width of zero rather than a negative
            // one.
            widths << QTextLength(QTextLength::FixedLength, std::max(right - left, 0) / kTwipsPerPixel);
            left = right;
        }
        format.setColumnWidthConstraints(widths);
        // The edges go with the table so that capture can write back the document's own edges,
        // including rows that differ from the widest.
        format.setProperty(kTableEdgesProperty, edges);
        // A table cannot open the text: an empty block stays before it.
        if (m_reuseBlock && m_cursor.block().position() == 0 && m_cursor.block().length() == 1)
            markSpacer();
        QTextTable *table = m_cursor.insertTable(rows, columns, format);
        int lastRow = -1, lastColumn = -1;
        for (qsizetype i = from; i < to; ++i) {
            const RtfDocument::Paragraph &paragraph = paragraphs.at(i);
            const int row = paragraph.cell.row - firstRow;
            const int column = paragraph.cell.column;
            const QTextTableCell cell = table->cellAt(row, column);
            // A cell outside the table's grid, such as one whose row number is below the first
            // row's, is dropped with its text.
            if (!cell.isValid())
                continue;
            const QTextCharFormat start =
                paragraph.isEmpty() ? m_last : RtfTextDocument::toCharFormat(paragraph.first().format);
            // The first paragraph of a cell fills the cell's existing block; each further
            // paragraph of the same cell adds a block after it.
            if (row != lastRow || column != lastColumn) {
                m_cursor = cell.firstCursorPosition();
                m_cursor.setBlockFormat(RtfTextDocument::toBlockFormat(paragraph.format));
                m_cursor.setBlockCharFormat(start);
            } else {
                m_cursor = cell.lastCursorPosition();
                m_cursor.insertBlock(RtfTextDocument::toBlockFormat(paragraph.format), start);
            }
            lastRow = row;
            lastColumn = column;
            insertRuns(paragraph);
        }
        // On in the block the text keeps after the table.
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        markSpacer();
        m_reuseBlock = true;
    }

    void markSpacer()
    {
        QTextBlockFormat spacer;
        spacer.setProperty(kSpacerBlockProperty, true);
        m_cursor.setBlockFormat(spacer);
    }

    QTextDocument *m_target;
    // The single cursor that all insertion goes through; insertTable moves it into cells and then
    // past the table.
    QTextCursor m_cursor;
    QTextCharFormat m_last;
    bool m_reuseBlock = true; // the document's first block is there already
};

} // namespace

void RtfTextDocument::fill(QTextDocument *target, const RtfDocument &document)
{
    // A fresh Filler for each call, so no last format or reuse state carries over from an earlier
    // fill.
    Filler(target).fill(document);
}

bool RtfTextDocument::insert(QTextCursor &cursor, const RtfDocument &document, const QFont &font)
{
    QTextDocument part;
    // The private document gets `font` as its default, so runs that name no family or size show in
    // that font once they are inserted.
    part.setDefaultFont(font);
    fill(&part, document);
    // A document with no paragraphs leaves part empty, and a cursor without a document has nowhere
    // to put it; in either case nothing is inserted.
    if (part.isEmpty() || !cursor.document())
        return false;
    // A picture's image lives in the text it is shown in: it moves over with the picture.
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            cursor.document()->addResource(QTextDocument::ImageResource, name,
                                           part.resource(QTextDocument::ImageResource, name));
        }
    }
    cursor.insertFragment(QTextDocumentFragment(&part));
    return true;
}

namespace {

// A table row's cell edges in twips: as the document gave them, else from the column widths.
QList<int> edgesOf(const QTextTable *table, int row)
{
    const QTextTableFormat format = table->format();
    const QVariantList rows = format.property(kTableEdgesProperty).toList();
    // The stored edges are used only while their count matches the table's rows. Once rows are
    // added or removed, the edges come from the column widths instead.
    if (rows.size() == table->rows()) {
        QList<int> edges;
        for (const QVariant &edge : rows.at(row).toList())
            edges << edge.toInt();
        return edges;
    }
    QList<int> edges;
    int right = 0;
    const QList<QTextLength> widths = format.columnWidthConstraints();
    for (int c = 0; c < table->columns(); ++c) {
        const QTextLength width = widths.value(c);
        // Widths add up into edges, and a width that is not fixed counts as the default cell
        // width. Example: fixed widths of 100 and 200 pixels give edges 1500 and 4500.
        right += width.type() == QTextLength::FixedLength ? int(std::lround(width.rawValue() * kTwipsPerPixel))
                                                          : kDefaultCellWidth;
        edges << right;
    }
    return edges;
}

} // namespace

RtfDocument RtfTextDocument::capture(const QTextDocument *source, const QFont &baseFont)
{
    RtfDocument document;
    QList<const QTextTable *> tables;
    for (QTextBlock block = source->begin(); block.isValid(); block = block.next()) {
        // Only an empty block that still carries the spacer mark is skipped; once text is typed
        // into it, it is a paragraph again.
        if (block.length() == 1 && block.blockFormat().boolProperty(kSpacerBlockProperty))
            continue;
        RtfDocument::Paragraph paragraph;
        paragraph.format = fromBlockFormat(block.blockFormat());
        if (const QTextTable *table = QTextCursor(block).currentTable()) {
            if (!tables.contains(table))
                tables << table;
            const QTextTableCell cell = table->cellAt(block.position());
            // Tables are numbered from 1 in the order their first block appears, so 0 keeps
            // meaning "no table". Each cell's paragraph gets the edges of its own row.
            paragraph.cell = {int(tables.indexOf(table)) + 1, cell.row(), cell.column(), edgesOf(table, cell.row())};
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            if (text.isEmpty())
                continue;
            RtfCharFormat format = fromCharFormat(fragment.charFormat(), baseFont);
            if (fragment.charFormat().isImageFormat()) {
                // One run a picture; an image without a stored form is not kept.
                const RtfDocument::Picture picture = pictureOf(fragment.charFormat());
                if (!picture.isNull()) {
                    // Adjacent identical images share one fragment of several characters, so each
                    // character becomes a picture run of its own.
                    for (qsizetype i = 0; i < text.size(); ++i)
                        paragraph.append(RtfDocument::Run{QString(QChar::ObjectReplacementCharacter), format, picture});
                }
                continue;
            }
            // Text joins the previous run only when the formats are equal and that run is not a
            // picture.
            if (!paragraph.isEmpty() && paragraph.last().format == format && paragraph.last().picture.isNull())
                paragraph.last().text += text;
            else
                paragraph.append(RtfDocument::Run{std::move(text), std::move(format)});
        }
        document.paragraphs.append(std::move(paragraph));
    }
    return document;
}
