#pragma once

#include <QString>

class QKeyEvent;

// What a key does in the words section's explanation, name and list boxes. Browsing
// refuses typing with a message; editing offers shortcuts for a few awkward characters.
namespace WordKeys {

enum class Action {
    Pass,    // the box handles the key itself
    Return,  // back to browsing
    Save,    // the entry is saved
    Refuse,  // "编辑模式下才能修改！"
    Modify,  // the tool bar's Modify
    Swallow, // the key does nothing
    Insert,  // `text` goes in through the clipboard
};

struct Outcome
{
    Action action = Action::Pass;
    QString text;
};

Outcome explanationKey(const QKeyEvent *event, bool editing);
Outcome nameKey(const QKeyEvent *event, bool editing);
Outcome listKey(const QKeyEvent *event, bool editing);

} // namespace WordKeys
