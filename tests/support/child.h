#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

// The one control called `name` that `owner` shows, as the tests reach every control: by its
// objectName. A window or dialog is searched itself; a helper that is no widget (a section,
// the menu bar, the window frame) is searched through the window its controls lie on. A
// missing or ambiguous name stops the test with the name in the message.
template <class T> T *child(const QObject *owner, const QString &name)
{
    const QObject *root = owner;
    while (root && !root->isWidgetType())
        root = root->parent();
    if (root && root != owner)
        root = static_cast<const QWidget *>(root)->window();
    QList<T *> found = root ? root->findChildren<T *>(name) : QList<T *>();
    // Dialogs the window owns are searched too; the window's own control comes first.
    if (found.size() > 1 && root->isWidgetType()) {
        found.removeIf([root](T *control) {
            const QObject *object = control;
            return object->isWidgetType() && static_cast<const QWidget *>(object)->window() != root;
        });
    }
    if (found.size() != 1)
        qFatal("%s: %lld controls of type %s called \"%s\"", qPrintable(owner->objectName()),
               static_cast<long long>(found.size()), T::staticMetaObject.className(), qPrintable(name));
    return found.first();
}
