#pragma once

#include "core/editorcard.h"
#include "data/vocabularyrules.h"

#include <functional>

class ClickLabel;
class PhoneticPalette;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SpeechEngine;

// The vocabulary editor: the white card editorBody with the entry's fields, the phonetic
// palette under them, and Save and Cancel on the title line. It lies in the frame over the
// grid (picEditSound) and takes its place there by the frame's size.
class VocabularyEditor final : public EditorCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VocabularyEditor)

public:
    explicit VocabularyEditor(QWidget *frame);

    VocabularyDraft draft() const;
    void setDraft(const VocabularyDraft &draft);
    // The caret goes to the word box, which becomes the clipboard commands' target.
    void focusWord();
    // The palette arranged for the frame's width, the card placed in the frame.
    void fitFrame();
    // Element i of the palette's label array; nullptr for a missing index.
    ClickLabel *lblSound(int index) const;

    // Where the speaker and 自动注音 get the engine from; called on their first use only.
    void setSpeech(std::function<SpeechEngine *()> engine) { m_engine = std::move(engine); }
    // The speaker and 自动注音 enabled as far as audio output and voice data allow, with
    // the reason as the tooltip where they do not.
    void refreshSpeechButtons();
    // 自动注音: the suggested transcription of the word box into the transcription box;
    // asks before a typed one goes.
    void suggestSound();
    void speakWord();
    // The answer OK to replacing the typed transcription.
    void putSuggestion();

Q_SIGNALS:
    // A box was pressed or entered: the clipboard commands act on it. A press also closes
    // the menus.
    void boxEntered(QWidget *box, bool pressed);

protected:
    QStringList fieldValues() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtEdition = nullptr;
    QLineEdit *txtUnit = nullptr;
    QLineEdit *txtWord = nullptr;
    QLineEdit *txtSound = nullptr;
    QLineEdit *txtMeaning = nullptr;
    QCheckBox *chkLevel = nullptr;
    QCheckBox *chkSignal = nullptr;
    PhoneticPalette *phoneticPalette = nullptr;
    QPushButton *cmdSpeakWord = nullptr;
    QPushButton *cmdAutoSound = nullptr;

    std::function<SpeechEngine *()> m_engine;
    QString m_suggestedCodes; // waiting for the answer to replace a typed transcription
};
