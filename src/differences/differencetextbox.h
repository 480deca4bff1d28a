#pragma once

#include "core/richtextbox.h"

// The comparison explanation box: its text is kept as rich text, so what is pasted from a
// word processor keeps its fonts, sizes and colours, and what is copied from it carries
// them along as RTF beside the plain text.
class DifferenceTextBox final : public RichTextBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DifferenceTextBox)

public:
    explicit DifferenceTextBox(QWidget *parent = nullptr);

    // The RTF a clipboard content carries ("" when none).
    static QByteArray rtfOf(const QMimeData *source);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
};
