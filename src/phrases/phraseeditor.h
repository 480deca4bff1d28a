#pragma once

#include "core/editorcard.h"
#include "data/phrasestore.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class RichTextBox;

// The phrase editor, a frame along the bottom of the phrases pane: the phrase and its
// explanation, Save and Cancel on the right, and for a group the settings that copy a
// saved phrase into the other group. Enter in the explanation asks to save.
class PhraseEditor final : public EditorCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhraseEditor)

public:
    explicit PhraseEditor(QWidget *pane);

    QString phrase() const;
    QString explanation() const;
    void setEntry(const QString &phrase, const QString &explanation);
    void clear();
    // Focus into the phrase box.
    void startTyping();

    // The collection saves go to: a group shows its copy settings, both checked, the one
    // for the other group enabled; the phrase collection has none.
    void setCollection(PhraseTable table);
    // Whether a phrase saved to `group` is also to go into the other group.
    bool alsoAddToOther(PhraseTable group) const;
    // The particles a verb phrase may end with, as the window carries them.
    QStringList particles() const;

    // Fits the frame to the pane's width: the buttons keep to the right, the boxes widen.
    void fitWidth(int width);
    // The buttons take the faces at the faces' own size.
    void setFaces(const QPixmap &normal, const QPixmap &down);
    void setColours(const QColor &fore, const QColor &down, const QColor &disabled);

Q_SIGNALS:
    // A press on a box: open menus close and the clipboard commands act on `box`.
    void boxPressed(QWidget *box);
    // startTyping() put the focus into `box`.
    void typingStarted(QWidget *box);
    void buttonPressed();

protected:
    QStringList fieldValues() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *fraAddAB = nullptr;
    QCheckBox *chkAddA = nullptr;
    QCheckBox *chkAddB = nullptr;
    QLabel *lblOne = nullptr;
    QLabel *lblOne2 = nullptr;
    RichTextBox *rtfPhrase = nullptr;
    RichTextBox *rtfMeaning = nullptr;
    QListWidget *lstPrep = nullptr;
};
