#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The character format a font dialog chooses for a selection.
struct FontChoice
{
    QString family;
    double points = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor colour{Qt::black};

    bool operator==(const FontChoice &other) const = default;
};

// The main window's font dialog (CDG1): font, style, size, the effects strike-out and
// underline, and the colour, with a sample, as the system's font dialog with effects.
class FontChooser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontChooser)

public:
    explicit FontChooser(QWidget *parent = nullptr);

    // Presets every field; a family or colour the lists lack is added to them.
    void setChoice(const FontChoice &choice);
    FontChoice choice() const;
    // Whether OK may close the dialog: a listed font is named and the size is readable.
    bool isComplete() const;
    // The listed face the font box names (without regard to case); empty when none.
    QString matchedFamily() const;

    // Shows the dialog modally, preset with `initial`; nothing when it is cancelled.
    static std::optional<FontChoice> ask(const FontChoice &initial, const QString &title, QWidget *parent);

    // A typed size: points ("10.5") or a Chinese size name ("小四"); 0 when unreadable.
    static double parseSize(const QString &text);
    // The text a size is shown as: its Chinese name where the list has one for it.
    static QString sizeText(double points);

    QLineEdit *txtFamily = nullptr;
    QListWidget *lstFamily = nullptr;
    QLineEdit *txtStyle = nullptr;
    QListWidget *lstStyle = nullptr;
    QLineEdit *txtSize = nullptr;
    QListWidget *lstSize = nullptr;
    QCheckBox *chkStrikeOut = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QComboBox *cmbColour = nullptr;
    QLabel *lblSample = nullptr;
    QLabel *lblFaceNote = nullptr; // a name drawn with another face says so
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void buildLists();
    void familyTyped(const QString &text);
    void sizeTyped(const QString &text);
    void selectFamily(const QString &family);
    int colourIndex(const QColor &colour);
    void refresh();

    bool m_syncing = false;
};
