#pragma once

#include <QString>

class QColor;
class QLabel;
class QWidget;

// Small helpers the frameless dialogs share for their own labels and background.
class DialogFrame final
{
public:
    DialogFrame() = delete;

    // A label that shows its text as typed, never as markup.
    static QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text = QString());
    static void setTextColour(QLabel *label, const QColor &colour);
    static void fillBackground(QWidget *dialog, const QColor &colour);
};
