#pragma once

#include "core/section.h"

#include <QObject>

class FrmOutput;
class ItemNumbering;
class QWidget;
struct SkinLook;

// Collects what a section hands to the export command into the output window's buffer:
// grid lines and texts by the append rule, word entries as numbered or bulleted items
// with their table-of-contents records. The first word item asks for the numbering.
class ExportComposer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportComposer)

public:
    explicit ExportComposer(QWidget *window);

    void compose(const ExportContent &content);

    // The output window was prepared for word items (cleared when it is emptied or unloaded).
    bool txtOutput() const { return m_prepared; }
    ItemNumbering *numbering() const { return m_numbering; }
    void applySkin(const SkinLook &look);

private:
    FrmOutput *output();
    void prepareOnce();
    void wordItem(const ExportContent &content);
    void numberingCertain();
    void numberingCancelled();
    // Writes the item after the buffer; the dialog's first item replaces it.
    void writeItem(const QString &text, bool selection, bool first);
    void addIndexRecord(const QString &name);

    QWidget *m_window;
    ItemNumbering *m_numbering;
    bool m_prepared = false;
    ExportContent m_waiting; // the word item the dialog is open for
};
