#pragma once

#include "core/confirmcodes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The one indirection of the program: the action that OK of the message box runs,
// by confirm code. Each part of the window registers its own codes when it is built.
class ConfirmActions final
{
public:
    using Action = std::function<void()>;

    // The action is dropped when its context object is destroyed. A code has one action:
    // registering a code that still has a live one is refused (false) and logged.
    static bool registerAction(ConfirmCode code, QObject *context, Action action);
    static bool hasAction(ConfirmCode code);
    static void clear();

    // Runs the action registered for the code's decimal text; false when there is none.
    static bool dispatch(const QString &code);
};

// Runs the action of the pending code; does nothing for an unknown code.
inline bool ConfirmDispatch(const QString &code)
{
    return ConfirmActions::dispatch(code);
}
