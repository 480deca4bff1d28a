/*
 * A QTextEdit with properties for plain text, RTF text, caret and selection as start and length,
 * the attributes of the selection, whole-box font and colour, guarded edit commands, clipboard
 * handling and mouse signals. Plain text goes through normalizeBreaks, so stored breaks are "\n".
 * RTF is loaded through RtfReader and RtfTextDocument::fill, and saved through
 * RtfTextDocument::capture and RtfWriter. Selection attributes are read from the first selected
 * character and set by merging a format that holds only the changed property. Whole-box changes
 * rewrite the document only when some stretch of text carries a differing attribute of its own.
 * Pastes become plain text and are refused, with a message, above Schema::kMaxValueBytes UTF-8
 * bytes.
 */
#include "core/richtextbox.h"

#include "core/frmmsg.h"
#include "data/schema.h"
#include "rtf/rtfreader.h"
#include "rtf/rtftextdocument.h"
#include "rtf/rtfwriter.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>

namespace {

QString normalizeBreaks(QString text)
{
    // CR LF goes first; otherwise each pair would become two breaks. For example, "a\r\nb\rc"
    // becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// QTextCursor reports paragraph ends as U+2029; the box's texts use "\n".
QString plainFromSelection(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // A no-break space comes back as a plain space as well.
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

// Calls check(format) for each stretch of text; stops at the first true.
template <typename Check> bool anyFragment(const QTextDocument *document, Check check)
{
    // Each fragment is a run of characters sharing one char format, so every distinct formatting
    // in the document is visited.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (check(it.fragment().charFormat()))
                return true;
        }
    }
    return false;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(10.5);
    setFont(boxFont);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    viewport()->setMouseTracking(true);
    // No menu of its own: cut, paste and delete would bypass the callers' edit mode.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Every change of content, setText and RTF loading included, emits Change.
    connect(this, &QTextEdit::textChanged, this, &RichTextBox::Change);
}

// ---- Text ----

QString RichTextBox::Text() const
{
    return toPlainText();
}

void RichTextBox::setText(const QString &text)
{
    // New text starts from the box's own font and colour, not from the
    // attributes left at the caret.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
    setPlainText(normalizeBreaks(text));
    // Leaves the caret at the start of the text, with nothing selected.
    setTextCursor(QTextCursor(document()));
}

QString RichTextBox::TextRTF() const
{
    return RtfWriter::writeText(RtfTextDocument::capture(document(), font()));
}

void RichTextBox::setTextRTF(const QString &rtf)
{
    // Input that is not RTF is loaded as plain text.
    if (!RtfReader::isRtf(rtf)) {
        setText(rtf);
        return;
    }
    const RtfDocument content = RtfReader::read(rtf);
    // As with setText: the caret's attributes do not leak into the new text,
    // and loading is not a step the user can undo.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
    document()->setUndoRedoEnabled(false);
    RtfTextDocument::fill(document(), content);
    document()->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(document()));
}

int RichTextBox::textLength() const
{
    // characterCount includes the document's closing paragraph separator, so an empty box gives 0.
    return document()->characterCount() - 1;
}

// ---- Caret and selection ----

int RichTextBox::SelStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    // Setting the position also drops any selection. A start of 50 in a ten-character box puts the
    // caret at 10.
    cursor.setPosition(std::clamp(start, 0, textLength()));
    setTextCursor(cursor);
}

int RichTextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    const int start = SelStart();
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    // A negative length counts as 0, and the end stops at the text's end. With 10 characters,
    // start 8 and length 5 select 8..10.
    cursor.setPosition(std::clamp(start + std::max(length, 0), start, textLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextBox::SelText() const
{
    // selectedText marks paragraph ends with U+2029; they come back as "\n".
    return plainFromSelection(textCursor().selectedText());
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor cursor = textCursor();
    // Inserting replaces any selection, and the caret ends after the new text.
    cursor.insertText(normalizeBreaks(text));
    setTextCursor(cursor);
}

// ---- Attributes of the selection ----

QTextCharFormat RichTextBox::selectionFormat() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return currentCharFormat();
    // The format of the first selected character.
    QTextCursor probe(document());
    // A cursor reports the format of the character before it, so one past selectionStart reads the
    // first selected character.
    probe.setPosition(cursor.selectionStart() + 1);
    return probe.charFormat();
}

QFont RichTextBox::selectionFont() const
{
    // Properties the character does not set are taken from the document's default font.
    return selectionFormat().font().resolve(document()->defaultFont());
}

void RichTextBox::mergeSelection(const QTextCharFormat &format)
{
    // Applies to the selection or, when there is none, to the caret's format for what is typed
    // next.
    mergeCurrentCharFormat(format);
}

QColor RichTextBox::SelColor() const
{
    const QTextCharFormat format = selectionFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    // Text without a colour of its own shows in the palette's text colour.
    return palette().color(QPalette::Text);
}

void RichTextBox::setSelColor(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    mergeSelection(format);
}

bool RichTextBox::SelBold() const
{
    return selectionFont().bold();
}

void RichTextBox::setSelBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeSelection(format);
}

bool RichTextBox::SelItalic() const
{
    return selectionFont().italic();
}

void RichTextBox::setSelItalic(bool italic)
{
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeSelection(format);
}

bool RichTextBox::SelUnderline() const
{
    const QTextCharFormat format = selectionFormat();
    // Only an underline set on the character itself counts; otherwise the box font decides.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline))
        return format.fontUnderline();
    return font().underline();
}

void RichTextBox::setSelUnderline(bool underline)
{
    QTextCharFormat format;
    format.setFontUnderline(underline);
    mergeSelection(format);
}

bool RichTextBox::SelStrikeThru() const
{
    const QTextCharFormat format = selectionFormat();
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        return format.fontStrikeOut();
    return font().strikeOut();
}

void RichTextBox::setSelStrikeThru(bool strikeOut)
{
    QTextCharFormat format;
    format.setFontStrikeOut(strikeOut);
    mergeSelection(format);
}

QString RichTextBox::SelFontName() const
{
    return selectionFont().family();
}

void RichTextBox::setSelFontName(const QString &family)
{
    // An empty family name is ignored; likewise a size of zero or less is ignored below.
    if (family.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    mergeSelection(format);
}

double RichTextBox::SelFontSize() const
{
    return selectionFont().pointSizeF();
}

void RichTextBox::setSelFontSize(double points)
{
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeSelection(format);
}

// ---- Whole box ----

void RichTextBox::setBoxFont(const QString &family, double points, int weight)
{
    // The weight is clamped to QFont's 1..1000 range. A negative weight means the weight is left
    // alone.
    const QFont::Weight qtWeight = QFont::Weight(std::clamp(weight, 1, 1000));
    QFont boxFont = font();
    if (!family.isEmpty())
        boxFont.setFamilies(QStringList{family});
    if (points > 0)
        boxFont.setPointSizeF(points);
    if (weight >= 0)
        boxFont.setWeight(qtWeight);
    // setFont runs only when the font really changed.
    if (boxFont != font())
        setFont(boxFont);

    // Plain text follows the box font by itself. Only text that carries its
    // own font attributes is rewritten, so the undo history of plain text
    // stays untouched by the many calls this gets.
    const bool rewrite = anyFragment(document(), [&](const QTextCharFormat &format) {
        if (!family.isEmpty() && format.hasProperty(QTextFormat::FontFamilies) &&
            format.fontFamilies().toStringList() != QStringList{family})
            return true;
        if (points > 0 && format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != points)
            return true;
        return weight >= 0 && format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() != qtWeight;
    });
    if (!rewrite)
        return;
    QTextCharFormat change;
    if (!family.isEmpty())
        change.setFontFamilies(QStringList{family});
    if (points > 0)
        change.setFontPointSize(points);
    if (weight >= 0)
        change.setFontWeight(qtWeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Merging sets only the properties given, over the whole document.
    all.mergeCharFormat(change);
}

void RichTextBox::setAllColorBlackNotBold()
{
    // Palette and font are changed only when they differ, so a call that changes nothing does
    // nothing.
    if (palette().color(QPalette::Text) != QColor(Qt::black)) {
        QPalette colours = palette();
        colours.setColor(QPalette::Text, Qt::black);
        setPalette(colours);
    }
    if (font().bold()) {
        QFont boxFont = font();
        boxFont.setWeight(QFont::Normal);
        setFont(boxFont);
    }
    const bool rewrite = anyFragment(document(), [](const QTextCharFormat &format) {
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() != QColor(Qt::black))
            return true;
        // Any stretch with its own colour other than black, or a weight above Normal, triggers the
        // rewrite.
        return format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Normal;
    });
    if (!rewrite)
        return;
    QTextCharFormat change;
    change.setForeground(QColor(Qt::black));
    change.setFontWeight(QFont::Normal);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(change);
}

// ---- Edit operations ----

void RichTextBox::sendCut()
{
    // Cut, paste, clear and undo do nothing on a read-only box; copy still works.
    if (!isReadOnly())
        cut();
}

void RichTextBox::sendCopy()
{
    copy();
}

void RichTextBox::sendPaste()
{
    if (!isReadOnly())
        paste();
}

void RichTextBox::sendClear()
{
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    // Clear removes only a selection; with none, nothing is deleted.
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void RichTextBox::sendUndo()
{
    if (!isReadOnly())
        undo();
}

// ---- Clipboard content ----

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source && (source->hasText() || source->hasHtml());
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    QString text;
    // Plain text is preferred over HTML. HTML is turned into plain text, so pasted formatting is
    // always dropped.
    if (source->hasText())
        text = source->text();
    else if (source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    if (text.isEmpty())
        return;
    // Characters bound the UTF-8 size from below and, three to one, from above.
    if (text.size() * 3 > Schema::kMaxValueBytes &&
        !acceptsPasteOf(text.size() > Schema::kMaxValueBytes ? text.size() : text.toUtf8().size()))
        return;
    QTextCursor cursor = textCursor();
    // The paste goes in at the caret, replacing any selection, with its breaks normalised.
    cursor.insertText(normalizeBreaks(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool RichTextBox::acceptsPasteOf(qint64 utf8Bytes)
{
    // A size exactly at the limit is accepted.
    if (utf8Bytes <= Schema::kMaxValueBytes)
        return true;
    // The message box returns at once, and the paste has already been refused by then.
    ShowMessage(QStringLiteral("要粘贴的内容太大（超过 %1），没有粘贴。\r\n一个条目最多能存 %1 的文字。")
                    .arg(Schema::valueLimitText()),
                ConfirmCode::None, MessageStyle::Information, QStringLiteral("粘贴"), window());
    return false;
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    auto data = std::make_unique<QMimeData>();
    // Only the plain selected text goes out, so a copy carries no formatting.
    data->setText(SelText());
    return data.release(); // the caller owns it
}

// ---- Mouse ----

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so caret and selection are up to date when MouseDown handlers
    // run.
    QTextEdit::mousePressEvent(event);
    Q_EMIT MouseDown(event->button());
}

void RichTextBox::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    Q_EMIT MouseMove();
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    Q_EMIT MouseUp();
}
