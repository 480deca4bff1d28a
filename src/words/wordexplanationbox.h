#pragma once

#include "core/richtextbox.h"

#include <functional>

// The explanation box rtfExplain: it shows the chosen entry's explanation in plain black,
// in the size the screen's width asks for, and is written only while an entry is edited.
class WordExplanationBox final : public RichTextBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WordExplanationBox)

public:
    // screenWidth gives the screen width the font size follows.
    WordExplanationBox(QWidget *parent, std::function<int()> screenWidth);

    void setWritable(bool writable);
    // Shows a stored explanation from its start, as not modified.
    void showStored(const QString &text);
    // What a save writes for the box's text; `stored` is the entry's text as read.
    QString textForSave(const QString &stored, bool adding) const;
    // All of the text or the selection, in the CR LF lines the output buffer keeps.
    QString exportText(bool selection) const;

private:
    std::function<int()> m_screenWidth;
};
