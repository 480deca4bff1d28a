/*
 * Routes each ExportContent by kind into the output window's buffer. Grid lines and texts go
 * through FrmOutput's append rule and show the window at once, while word entries become numbered
 * or bulleted items, each with a table-of-contents record. A word item that meets an empty buffer
 * is parked in m_waiting and opens the numbering dialog. The dialog's certain or cancelled signal
 * later writes that item or drops it, and either way re-enables its source. m_prepared is cleared
 * through FrmOutput::outputReset, so the next word item prepares the window again.
 */
#include "output/exportcomposer.h"

#include "core/confirmcodes.h"
#include "core/frmmsg.h"
#include "output/frmoutput.h"
#include "output/itemnumbering.h"

#include <QLineEdit>

namespace {

// An item number as text: a space before a number that is not negative.
QString numberText(qint64 number)
{
    // Examples: 7 gives " 7", so the item reads "■ 7."; -3 gives "-3", so the item reads "■-3."
    // with the sign in the space's place.
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

} // namespace

ExportComposer::ExportComposer(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_numbering(new ItemNumbering(window))
{
    setObjectName(QStringLiteral("ExportComposer"));
    // The dialog's two buttons are the only way the parked item in m_waiting gets written or
    // dropped.
    connect(m_numbering, &ItemNumbering::certain, this, &ExportComposer::numberingCertain);
    connect(m_numbering, &ItemNumbering::cancelled, this, &ExportComposer::numberingCancelled);
}

void ExportComposer::applySkin(const SkinLook &look)
{
    m_numbering->applySkin(look);
}

FrmOutput *ExportComposer::output()
{
    // The window is looked up on every call because unload() deletes it and the next instance()
    // builds a new one. Qt::UniqueConnection keeps repeated calls from stacking the reset lambda
    // on the same window, while a new window gets its own connection.
    FrmOutput *out = FrmOutput::instance();
    out->setMainWindow(m_window);
    // Emptying or unloading the window makes the next word item prepare it again.
    connect(out, &FrmOutput::outputReset, this, [this] { m_prepared = false; }, Qt::UniqueConnection);
    return out;
}

void ExportComposer::compose(const ExportContent &content)
{
    switch (content.kind) {
    case ExportContent::Kind::Nothing:
        return;
    case ExportContent::Kind::WordItem:
        wordItem(content);
        return;
    case ExportContent::Kind::Lines: {
        FrmOutput *out = output();
        // Lines and texts prepare the window on every export, unlike word items, which prepare it
        // once until the next reset.
        out->prepare();
        for (const QString &line : content.lines)
            out->appendText(line);
        out->moveCaretToEnd();
        out->showOutput();
        return;
    }
    case ExportContent::Kind::Text: {
        // Only an empty selection is refused with a message; an empty whole text still goes
        // through and appends nothing visible.
        if (content.selection && content.text.isEmpty()) {
            ShowMessage(QStringLiteral("无选中内容！"), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("导出提示"), m_window);
            return;
        }
        FrmOutput *out = output();
        out->prepare();
        out->appendText(content.text);
        out->moveCaretToEnd();
        out->showOutput();
        return;
    }
    }
}

void ExportComposer::prepareOnce()
{
    FrmOutput *out = output();
    if (!m_prepared) {
        out->prepare();
        m_prepared = true;
    }
}

void ExportComposer::wordItem(const ExportContent &content)
{
    // An empty selection is ignored silently here, unlike the Text kind, which shows a message.
    if (content.selection && content.text.isEmpty())
        return;
    if (m_numbering->isVisible())
        return; // one item waits for the dialog already
    // This creates or prepares the window before bufferText() is read, so a reset window starts
    // from a skinned, laid-out state.
    prepareOnce();
    FrmOutput *out = output();
    // An empty buffer marks the first item, which needs a numbering choice before it can be
    // written.
    if (out->bufferText().isEmpty()) {
        m_waiting = content;
        // The source stays disabled until numberingCancelled turns it back on, which also happens
        // after a successful certain.
        if (content.setSourceEnabled)
            content.setSourceEnabled(false);
        // The whole-text item centres the dialog; the selection item opens it where it was.
        m_numbering->open(!content.selection);
        return;
    }
    // Later items take the dialog's last choice without asking again.
    writeItem(content.text, content.selection, false);
    addIndexRecord(content.entryName);
    out->moveCaretToEnd();
    out->showOutput();
}

void ExportComposer::writeItem(const QString &text, bool selection, bool first)
{
    FrmOutput *out = output();
    QString item;
    if (m_numbering->numbered()) {
        // The first item uses the start number as set; each later item increments the counter
        // first. For example, with start 5 the first item is "■ 5. text" and the next is "■ 6.
        // text", or "■  6. text" when it comes from a selection.
        const qint64 number = first ? out->itemNumber() : out->nextItemNumber();
        item = (selection && !first ? QStringLiteral("■ ") : QStringLiteral("■")) + numberText(number) +
               QStringLiteral(". ") + text;
    } else {
        // A later item from a selection gets two spaces after the bullet, for example "◆  text"
        // instead of "◆ text".
        item = m_numbering->bullet() + (selection && !first ? QStringLiteral("  ") : QStringLiteral(" ")) + text;
    }
    // The first item replaces the buffer only if it is still empty when the dialog is confirmed;
    // anything appended meanwhile is kept, and the item follows it after a CR LF.
    if (first && out->bufferText().isEmpty())
        out->setBufferText(item);
    else
        out->insertAtEnd(QStringLiteral("\r\n") + item);
}

void ExportComposer::addIndexRecord(const QString &name)
{
    FrmOutput *out = output();
    // Must run after writeItem, so that a numbered record takes the number just written. Bulleted
    // records are numbered by position: with two records already listed, the new one gets "3".
    const QString number = m_numbering->numbered() ? QString::number(out->itemNumber())
                                                   : QString::number(out->indexCount() + 1);
    out->addIndexItem(name, number);
}

void ExportComposer::numberingCertain()
{
    FrmOutput *out = output();
    if (m_numbering->numbered()) {
        qint32 start = 0;
        // On a bad start number the dialog stays open and m_waiting is kept, so the user can
        // correct the box and confirm again.
        if (!m_numbering->startNumber(&start)) {
            ShowMessage(QStringLiteral("起始号必须是整数！"), ConfirmCode::None, MessageStyle::Exclamation,
                        QStringLiteral("导出提示"), m_window);
            return;
        }
        out->setItemNumber(start);
    }
    writeItem(m_waiting.text, m_waiting.selection, true);
    addIndexRecord(m_waiting.entryName);
    out->setRenumberEnabled(true);
    // Called only after writeItem and addIndexRecord have read m_waiting, because it clears the
    // item, restores the source and hides the dialog.
    numberingCancelled();
    out->moveCaretToEnd();
    out->showOutput();
}

void ExportComposer::numberingCancelled()
{
    if (m_waiting.setSourceEnabled)
        m_waiting.setSourceEnabled(true);
    // The reset keeps a later cancel from re-enabling a source that is no longer waiting.
    m_waiting = {};
    m_numbering->hide();
}
