#pragma once

#include <QFrame>
#include <QStringList>

#include <optional>

class QFormLayout;
class QLabel;
class SkinButton;
struct SkinLook;

// What a section edits an entry on. By default the white card: a bold title, Save and
// Cancel in the skin's button faces on the title line, and the fields in a form below.
// An editor whose window design places its fields itself, lies on the pane without a card,
// or leaves saving to the tool bar says so in its Parts. Every editor knows whether its
// fields differ from what was last taken as saved, the question
// Section::hasUnsavedChanges asks of an open editor.
class EditorCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorCard)

public:
    // The names the window design gives the two buttons and their captions.
    struct ButtonNames
    {
        QString save, saveCaption;
        QString cancel, cancelCaption;
    };

    // Which pieces the editor has and who arranges them.
    struct Parts
    {
        // None: the tool bar's Save and Cancel serve.
        std::optional<ButtonNames> buttons;
        bool title = true;
        // The white rounded card; false: the fields lie on the pane's own background.
        bool card = true;
        // Title line over a form; false: the editor places its children itself.
        bool arranged = true;
    };

    EditorCard(QWidget *parent, const QString &name, const ButtonNames &buttons);
    EditorCard(QWidget *parent, const QString &name, const Parts &parts);

    // Null for a piece the Parts leave out; form() is null when the editor arranges itself.
    QLabel *title() const { return m_title; }
    SkinButton *saveButton() const { return m_save; }
    SkinButton *cancelButton() const { return m_cancel; }
    QFormLayout *form() const { return m_form; }

    void setTitle(const QString &text);
    // The large button faces and the button colours of the skin.
    void setLook(const SkinLook &look);

    // The fields' present values become the saved state (after opening or saving).
    void markSaved();
    // No saved state: a closed editor holds nothing to lose.
    void forgetSaved();
    // Whether a saved state is held and the fields differ from it.
    virtual bool hasUnsavedChanges() const;

Q_SIGNALS:
    void saveRequested();
    void cancelRequested();

protected:
    // The values that count as the entry: by default the text, check state or current
    // text of every field of the form.
    virtual QStringList fieldValues() const;

private:
    QLabel *m_title = nullptr;
    SkinButton *m_save = nullptr;
    SkinButton *m_cancel = nullptr;
    QFormLayout *m_form = nullptr;
    std::optional<QStringList> m_saved;
};
