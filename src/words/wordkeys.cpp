#include "words/wordkeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace WordKeys {

namespace {

Outcome act(Action action)
{
    return {action, QString()};
}

Outcome insert(const QString &text)
{
    return {Action::Insert, text};
}

} // namespace

Outcome explanationKey(const QKeyEvent *event, bool editing)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_NumLock:
    case Qt::Key_Print:
    case Qt::Key_Insert:
    case Qt::Key_Help:
    case Qt::Key_Cancel:
    case Qt::Key_Tab:
        return act(Action::Pass);
    case Qt::Key_Escape:
        return act(Action::Return);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return act(Action::Pass);
    case Qt::Key_Right:
        return ctrl && editing ? insert(QStringLiteral("→")) : act(Action::Pass);
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return act(Action::Pass);
    if (ctrl && key == Qt::Key_S)
        return act(editing ? Action::Save : Action::Refuse);
    if (ctrl && key == Qt::Key_E)
        return act(editing ? Action::Swallow : Action::Modify);
    if (ctrl && editing) {
        if (key == Qt::Key_Period && (event->modifiers() & Qt::KeypadModifier))
            return insert(QStringLiteral("……"));
        if (key == Qt::Key_Minus)
            return insert(QStringLiteral("—"));
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            static const QString circled = QStringLiteral("⑩①②③④⑤⑥⑦⑧⑨");
            return insert(circled.mid(key - Qt::Key_0, 1));
        }
    }
    if (!editing) {
        // Copying and selecting stay possible while browsing.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
            return act(Action::Pass);
        return act(Action::Refuse);
    }
    return act(Action::Pass);
}

Outcome nameKey(const QKeyEvent *event, bool editing)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Escape)
        return act(Action::Return);
    if (ctrl && event->key() == Qt::Key_S)
        return act(editing ? Action::Save : Action::Refuse);
    if (ctrl && event->key() == Qt::Key_E)
        return act(editing ? Action::Swallow : Action::Modify);
    return act(editing ? Action::Pass : Action::Refuse);
}

Outcome listKey(const QKeyEvent *event, bool editing)
{
    if (event->key() == Qt::Key_Escape)
        return act(Action::Return);
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_E)
        return act(editing ? Action::Swallow : Action::Modify);
    return act(Action::Pass);
}

} // namespace WordKeys
