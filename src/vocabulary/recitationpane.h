#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ClickLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class SkinButton;
struct SkinLook;

// The recitation options over the grid (picMemory): the grade's units to recite, one or a
// run of them, how many seconds a word stays on the bar, the bar's colour, and whether each
// word is read aloud as it appears (kept for the session, like the colour).
class RecitationPane final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecitationPane)

public:
    // What Start asks to recite.
    struct Choice
    {
        QString table; // the grade table the units belong to
        QList<int> units;
        int seconds = 0;
        QColor colour;
        bool speak = false;
    };

    explicit RecitationPane(QWidget *parent, const QString &grade);

    // The grade whose units are offered, as the grade box names it.
    void setGrade(const QString &grade);
    // The unit numbers of that grade: unit 1 to unit 2, or as near as the grade has.
    void setUnitNumbers(const QList<int> &numbers);
    // Opened afresh: the frequency starts at 3 seconds; reading aloud is offered only where
    // there is an audio output.
    void reset();
    // The options card placed in the pane, by the pane's size.
    void fitPane();
    void setLook(const SkinLook &look);

    // What to recite; none (with a message) when the frequency is not a number of seconds 1-65.
    std::optional<Choice> choice();

    // The colour dialog behind a seam tests replace; an invalid colour is a cancel.
    using ColourChooser = std::function<QColor(QWidget *owner, const QColor &current)>;
    static void setColourChooser(ColourChooser chooser);

Q_SIGNALS:
    void startRequested();
    void cancelRequested();
    // A press on Start or Cancel, which closes the menus.
    void pressed();

private:
    SkinButton *makeButton(const QString &name, const QString &labelName, const QString &caption);
    void chkUnits_Click();
    // Keeps the last unit at or after the first.
    void cmbUnit_Change();
    void lblColor_Click();
    void setSwatch(const QColor &colour);
    void offerSpeech();

    QFrame *m_body = nullptr;
    QColor m_swatch{255, 0, 0};
    QGroupBox *fraUnits = nullptr;
    QComboBox *cmbUnit1 = nullptr;
    QComboBox *cmbUnit2 = nullptr;
    QCheckBox *chkUnits = nullptr;
    QComboBox *cmbTime = nullptr;
    ClickLabel *lblColor = nullptr;
    QCheckBox *chkSpeak = nullptr;
    SkinButton *picStart = nullptr;
    SkinButton *picMCancel = nullptr;
};
