#include "core/richtextbox.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// QTextCursor reports paragraph ends as U+2029; the box's texts use "\n".
QString plainFromSelection(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString rtfEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (unit == u'\n') {
            out += QStringLiteral("\\par\r\n");
        } else if (unit == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (unit < 0x20) {
            continue;
        } else if (unit < 0x80) {
            out += ch;
        } else {
            // \uN takes a signed 16-bit number; "?" is the fallback for old readers.
            out += QStringLiteral("\\u%1?").arg(int(static_cast<qint16>(unit)));
        }
    }
    return out;
}

bool isRtfLetter(QChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// Groups whose content is not text of the document.
bool isSkippedDestination(const QString &word)
{
    static const QStringList destinations{
        QStringLiteral("fonttbl"),
        QStringLiteral("colortbl"),
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("object"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("fldinst"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("themedata"),
        QStringLiteral("latentstyles"),
        QStringLiteral("datastore"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("generator"),
        QStringLiteral("footnote"),
    };
    return destinations.contains(word);
}

QString specialCharacter(const QString &word)
{
    if (word == QLatin1String("par") || word == QLatin1String("line"))
        return QStringLiteral("\n");
    if (word == QLatin1String("tab"))
        return QStringLiteral("\t");
    if (word == QLatin1String("emdash"))
        return QString(QChar(0x2014));
    if (word == QLatin1String("endash"))
        return QString(QChar(0x2013));
    if (word == QLatin1String("lquote"))
        return QString(QChar(0x2018));
    if (word == QLatin1String("rquote"))
        return QString(QChar(0x2019));
    if (word == QLatin1String("ldblquote"))
        return QString(QChar(0x201C));
    if (word == QLatin1String("rdblquote"))
        return QString(QChar(0x201D));
    if (word == QLatin1String("bullet"))
        return QString(QChar(0x2022));
    return QString();
}

// The text of an RTF document; formatting is not kept.
QString rtfToPlain(const QString &rtf)
{
    struct GroupState
    {
        int unicodeSkip = 1;
        bool skipped = false;
    };
    QList<GroupState> stack;
    GroupState state;
    QString out;
    QByteArray bytes; // text in the document's code page, waiting to be decoded
    int pendingSkip = 0;
    QStringDecoder decoder("GB18030");
    auto flush = [&] {
        if (bytes.isEmpty())
            return;
        out += decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        bytes.clear();
    };
    auto emitText = [&](const QString &text) {
        if (state.skipped)
            return;
        flush();
        out += text;
    };

    const qsizetype n = rtf.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = rtf.at(i);
        if (ch == u'{') {
            flush();
            stack.append(state);
            pendingSkip = 0;
            ++i;
        } else if (ch == u'}') {
            flush();
            if (!stack.isEmpty())
                state = stack.takeLast();
            pendingSkip = 0;
            ++i;
        } else if (ch == u'\\') {
            ++i;
            if (i >= n)
                break;
            const QChar next = rtf.at(i);
            if (isRtfLetter(next)) {
                const qsizetype wordStart = i;
                while (i < n && isRtfLetter(rtf.at(i)))
                    ++i;
                const QString word = rtf.mid(wordStart, i - wordStart);
                const qsizetype paramStart = i;
                if (i < n && rtf.at(i) == u'-')
                    ++i;
                while (i < n && rtf.at(i).isDigit())
                    ++i;
                bool hasParam = false;
                const int param = rtf.mid(paramStart, i - paramStart).toInt(&hasParam);
                if (i < n && rtf.at(i) == u' ')
                    ++i;
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (isSkippedDestination(word)) {
                    state.skipped = true;
                } else if (word == QLatin1String("uc") && hasParam) {
                    state.unicodeSkip = std::max(param, 0);
                } else if (word == QLatin1String("u") && hasParam) {
                    emitText(QString(QChar(char16_t(param < 0 ? param + 0x10000 : param))));
                    pendingSkip = state.unicodeSkip;
                } else if (const QString special = specialCharacter(word); !special.isEmpty()) {
                    emitText(special);
                }
            } else if (next == u'\'') {
                const bool ok = i + 2 < n;
                const int value = ok ? rtf.mid(i + 1, 2).toInt(nullptr, 16) : 0;
                i += ok ? 3 : 1;
                if (pendingSkip > 0) {
                    --pendingSkip;
                } else if (!state.skipped) {
                    bytes.append(char(value));
                }
            } else {
                ++i;
                if (next == u'*') {
                    state.skipped = true;
                } else if (pendingSkip > 0) {
                    --pendingSkip;
                } else if (next == u'\\' || next == u'{' || next == u'}') {
                    emitText(QString(next));
                } else if (next == u'~') {
                    emitText(QString(QChar::Nbsp));
                } else if (next == u'_') {
                    emitText(QStringLiteral("-"));
                } else if (next == u'\r' || next == u'\n') {
                    emitText(QStringLiteral("\n"));
                }
            }
        } else {
            ++i;
            if (ch == u'\r' || ch == u'\n' || state.skipped)
                continue;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (ch.unicode() < 0x80) {
                bytes.append(char(ch.unicode()));
            } else {
                flush();
                out += ch;
            }
        }
    }
    flush();
    // The closing paragraph mark is not part of the text.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// Calls check(format) for each stretch of text; stops at the first true.
template <typename Check> bool anyFragment(const QTextDocument *document, Check check)
{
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
    setTextCursor(QTextCursor(document()));
}

QString RichTextBox::TextRTF() const
{
    const QFont boxFont = font();
    const double points = boxFont.pointSizeF() > 0 ? boxFont.pointSizeF() : 12.0;
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset134 ");
    rtf += rtfEscape(boxFont.family());
    rtf += QStringLiteral(";}}\r\n\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs");
    rtf += QString::number(qRound(points * 2));
    rtf += QLatin1Char(' ');
    rtf += rtfEscape(Text());
    rtf += QStringLiteral("\\par\r\n}\r\n");
    return rtf;
}

void RichTextBox::setTextRTF(const QString &rtf)
{
    if (rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        setText(rtfToPlain(rtf));
    else
        setText(rtf);
}

int RichTextBox::textLength() const
{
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
    cursor.setPosition(std::clamp(start + std::max(length, 0), start, textLength()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextBox::SelText() const
{
    return plainFromSelection(textCursor().selectedText());
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor cursor = textCursor();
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
    probe.setPosition(cursor.selectionStart() + 1);
    return probe.charFormat();
}

QFont RichTextBox::selectionFont() const
{
    return selectionFormat().font().resolve(document()->defaultFont());
}

void RichTextBox::mergeSelection(const QTextCharFormat &format)
{
    mergeCurrentCharFormat(format);
}

QColor RichTextBox::SelColor() const
{
    const QTextCharFormat format = selectionFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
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

QString RichTextBox::SelFontName() const
{
    return selectionFont().family();
}

void RichTextBox::setSelFontName(const QString &family)
{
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
    const QFont::Weight qtWeight = QFont::Weight(std::clamp(weight, 1, 1000));
    QFont boxFont = font();
    if (!family.isEmpty())
        boxFont.setFamilies(QStringList{family});
    if (points > 0)
        boxFont.setPointSizeF(points);
    if (weight >= 0)
        boxFont.setWeight(qtWeight);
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
    all.mergeCharFormat(change);
}

void RichTextBox::setAllColorBlackNotBold()
{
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
    if (source->hasText())
        text = source->text();
    else if (source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(normalizeBreaks(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    auto data = std::make_unique<QMimeData>();
    data->setText(SelText());
    return data.release(); // the caller owns it
}

// ---- Mouse ----

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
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
