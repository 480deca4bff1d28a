/*
 * Turns every line break in a one-line box into a space. text() does the conversion. A line edit
 * gets a validator that rewrites its input through text(). A text edit gets a textChanged handler
 * that replaces the breaks in its document in place. LF, CR and the Unicode line and paragraph
 * separators all count as breaks, and CR directly followed by LF gives a single space.
 */
#include "core/onelinebox.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>

namespace {

bool isBreak(QChar ch)
{
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

bool hasBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isBreak);
}

// A line edit applies what its validator makes of the text, so the break never reaches it.
class OneLineValidator final : public QValidator
{
public:
    explicit OneLineValidator(QObject *parent)
        : QValidator(parent)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        // Example: input "ab\r\ncd" with pos 5 becomes "ab cd". Flattening left(5), "ab\r\nc",
        // gives "ab c", so the caret moves to 4. The result is always Acceptable, so the flattened
        // text is kept rather than refused.
        if (hasBreak(input)) {
            pos = int(OneLineBox::text(input.left(pos)).size());
            input = OneLineBox::text(input);
        }
        return Acceptable;
    }
};

} // namespace

QString OneLineBox::text(const QString &text)
{
    // Text without a break is returned as it is, with no copy built.
    if (!hasBreak(text))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!isBreak(ch)) {
            line.append(ch);
            continue;
        }
        line.append(QLatin1Char(' '));
        // A CR LF pair skips its LF, so the pair gives one space.
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return line;
}

void OneLineBox::keep(QLineEdit *box)
{
    box->setValidator(new OneLineValidator(box));
    // Text already in the box came before the validator, so it is flattened once here.
    box->setText(text(box->text()));
}

void OneLineBox::keep(QTextEdit *box)
{
    const auto flatten = [box] {
        QTextDocument *doc = box->document();
        // Every paragraph after the first starts after a break; the document's own last
        // separator is not one.
        const int last = doc->characterCount() - 1;
        bool found = false;
        // This first pass only looks. Text without a break returns here without an edit. A
        // paragraph break inside a QTextDocument reads as U+2029, which isBreak counts.
        for (int pos = 0; pos < last && !found; ++pos)
            found = isBreak(doc->characterAt(pos));
        if (!found)
            return;
        QTextCursor cursor(doc);
        // One edit block makes the whole flattening a single undo step.
        cursor.beginEditBlock();
        // Working backwards, a two-character CR LF shrinking to one space cannot shift positions
        // that are still to be visited.
        for (int pos = last - 1; pos >= 0; --pos) {
            const QChar ch = doc->characterAt(pos);
            if (!isBreak(ch))
                continue;
            int from = pos;
            // For "a\r\nb", the LF at 2 follows a CR at 1, so positions 1..2 become one space and
            // the scan goes on from 0.
            if (ch == QLatin1Char('\n') && pos > 0 && doc->characterAt(pos - 1) == QLatin1Char('\r'))
                from = pos - 1;
            cursor.setPosition(from);
            cursor.setPosition(pos + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral(" "));
            pos = from;
        }
        cursor.endEditBlock();
    };
    QObject::connect(box, &QTextEdit::textChanged, box, flatten);
    // Flattens the content the box already holds.
    flatten();
}
