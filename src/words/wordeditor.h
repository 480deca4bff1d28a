#pragma once

#include "core/editorcard.h"

class CharacterPalette;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class RichTextBox;

// The words section edits in place: the class box cmbClass, the name box txtWordName with
// its label lblName and the character palette picPicture take the place of the letter tabs
// and the list, and the section's explanation box, which browsing shows too, is written.
// Saving is the tool bar's. The editor paints nothing of its own: it is only as large as
// its fields and lets the pointer through between them.
class WordEditor final : public EditorCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WordEditor)

public:
    // classes: the letter tables the class box offers, in order.
    WordEditor(QWidget *parent, const QStringList &classes, RichTextBox *explanation);

    QString wordClass() const;
    QString name() const;
    void focusName();
    void focusPalette();
    // The box the clipboard commands act on while the name is typed.
    QWidget *nameBox() const;

    // Places the fields below `origin` (in the parent's coordinates); the name box is
    // nameWidth wide.
    void place(const QPoint &origin, int nameWidth);
    void setNameWidth(int width);
    // Shows the fields at `origin` holding the class and the name; the name box takes the focus.
    void open(const QString &wordClass, const QString &name, const QPoint &origin);
    // Hides the fields, the name box first so the focus leaves it for the palette.
    void closeFields();

Q_SIGNALS:
    // A press into the name box.
    void namePressed();
    // A key in the name box; the receiver sets *handled when the key is used up.
    void nameKeyPressed(QKeyEvent *event, bool *handled);
    // A character of the palette's array `array` was picked.
    void characterChosen(int array, const QString &text);
    // A press on the palette outside its characters.
    void paletteClicked();

protected:
    // The class, the name and the explanation's text.
    QStringList fieldValues() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The editor takes the rectangle around its fields, and the pointer only on them.
    void fitToFields();

    RichTextBox *m_explanation;
    QComboBox *m_class;
    QLineEdit *m_name;
    QLabel *m_label;
    CharacterPalette *m_palette;
};
