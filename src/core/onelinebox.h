#pragma once

#include <QString>

class QLineEdit;
class QTextEdit;

// A box of one line holds what it shows: a pasted, dropped or loaded line break would be
// stored as a break but drawn as a space, so every break becomes a single space.
class OneLineBox final
{
public:
    OneLineBox() = delete;

    // The text with each line break (CR LF counts as one) turned into one space.
    static QString text(const QString &text);

    // Keeps the box to one line from now on, for typed, pasted and assigned text alike.
    static void keep(QLineEdit *box);
    // The same for a rich-text box that is one line high (Enter gives a space as well).
    static void keep(QTextEdit *box);
};
