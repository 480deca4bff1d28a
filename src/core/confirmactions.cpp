#include "core/confirmactions.h"

#include <map>

namespace {

struct Entry
{
    QPointer<QObject> context;
    bool guarded = false; // registered with a context whose lifetime limits the action
    ConfirmActions::Action action;

    bool alive() const { return !guarded || !context.isNull(); }
};

std::map<int, Entry> &table()
{
    static std::map<int, Entry> entries;
    return entries;
}

// The entry of a code, dropping it when its context is gone.
Entry *liveEntry(int code)
{
    auto it = table().find(code);
    if (it == table().end())
        return nullptr;
    if (!it->second.alive()) {
        table().erase(it);
        return nullptr;
    }
    return &it->second;
}

} // namespace

bool ConfirmActions::registerAction(ConfirmCode code, QObject *context, Action action)
{
    const int number = codeNumber(code);
    if (liveEntry(number)) {
        qCritical("confirm code %d is registered twice", number);
        return false;
    }
    table()[number] = Entry{context, context != nullptr, std::move(action)};
    return true;
}

bool ConfirmActions::hasAction(ConfirmCode code)
{
    return liveEntry(codeNumber(code)) != nullptr;
}

void ConfirmActions::clear()
{
    table().clear();
}

bool ConfirmActions::dispatch(const QString &code)
{
    bool ok = false;
    const int number = code.toInt(&ok);
    // Only the exact decimal form of a code matches: " 7", "07" or "+7" run nothing.
    if (!ok || QString::number(number) != code)
        return false;
    const Entry *entry = liveEntry(number);
    if (!entry || !entry->action)
        return false;
    // A copy, since the action may register or clear codes while it runs.
    const Action action = entry->action;
    action();
    return true;
}
