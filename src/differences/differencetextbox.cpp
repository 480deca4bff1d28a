#include "differences/differencetextbox.h"

#include "rtf/rtfreader.h"
#include "rtf/rtftextdocument.h"
#include "rtf/rtfwriter.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// The names word processors give RTF on the clipboard: X11 and macOS, and Windows' own
// clipboard format as Qt reports it.
const char *const kRtfFormats[] = {"text/rtf", "application/rtf", "text/richtext",
                                   "application/x-qt-windows-mime;value=\"Rich Text Format\""};

} // namespace

DifferenceTextBox::DifferenceTextBox(QWidget *parent)
    : RichTextBox(parent)
{
}

QByteArray DifferenceTextBox::rtfOf(const QMimeData *source)
{
    if (!source)
        return {};
    for (const char *format : kRtfFormats) {
        const QString name = QString::fromLatin1(format);
        if (!source->hasFormat(name))
            continue;
        const QByteArray data = source->data(name);
        if (RtfReader::isRtf(data))
            return data;
    }
    return {};
}

bool DifferenceTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfOf(source).isEmpty() || RichTextBox::canInsertFromMimeData(source);
}

void DifferenceTextBox::insertFromMimeData(const QMimeData *source)
{
    const QByteArray rtf = rtfOf(source);
    if (rtf.isEmpty() || isReadOnly()) {
        RichTextBox::insertFromMimeData(source);
        return;
    }
    // The explanation is stored as RTF: its size is what counts against the limit.
    if (!acceptsPasteOf(rtf.size()))
        return;
    // Through the codec, so the box shows exactly what a save keeps.
    QTextCursor cursor = textCursor();
    if (!RtfTextDocument::insert(cursor, RtfReader::read(rtf), font()))
        return;
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *DifferenceTextBox::createMimeDataFromSelection() const
{
    QMimeData *data = RichTextBox::createMimeDataFromSelection();
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return data;
    QTextDocument part;
    QTextCursor(&part).insertFragment(selection.selection());
    data->setData(QStringLiteral("text/rtf"), RtfWriter::write(RtfTextDocument::capture(&part, font())));
    return data;
}
