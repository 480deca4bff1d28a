#pragma once

#include <QObject>

// What the current section's editor is doing: nothing (the listing is browsed), a new
// record, or a change to a listed one.
enum class EditMode { Browsing, Adding, Editing };

// Shell is a plain interface, not a QObject, so the mode's signal comes from this small
// object the shell owns; the tool bars follow it in one place.
class EditModeNotifier final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void modeChanged(EditMode mode);
};
