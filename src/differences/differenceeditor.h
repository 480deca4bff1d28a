#pragma once

#include "core/editorcard.h"

class QLabel;
class QLineEdit;
class RichTextBox;
struct SkinLook;

// The editing line fraDEdit over the comparison list: the name of the compared expressions
// and Save and Cancel, in place of the browsing frame. The explanation is written in the
// section's explanation box, which browsing shows too; the entry is the name and that text.
class DifferenceEditor final : public EditorCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DifferenceEditor)

public:
    explicit DifferenceEditor(QWidget *parent);

    // The section's explanation box, made after the editor so the pane keeps its tab order.
    void setExplanationBox(RichTextBox *box) { m_explanation = box; }

    QString name() const;
    void setName(const QString &name);
    void focusName();
    // The box the clipboard commands act on while the name is typed.
    QWidget *nameBox() const;

    // The skin's large button faces at their own size (the design size without them).
    void applyLook(const SkinLook &look);
    // Places the label, the name and the buttons across the editor's present width.
    void placeFields();

Q_SIGNALS:
    // A press anywhere on the editor: open menus close.
    void pressed();
    // A press into the name box.
    void namePressed();

protected:
    // The name and the explanation as stored: a font change counts as much as typing.
    QStringList fieldValues() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    RichTextBox *m_explanation = nullptr;
    QLabel *m_label;
    QLineEdit *m_name;
};
