#pragma once

#include "core/skinbutton.h"

#include <QFrame>

#include <array>

class QLabel;
class QComboBox;
class QLineEdit;
class QRadioButton;
struct SkinLook;

// The numbering dialog of the first word item: numbered from a start number, or one of
// the bullets. A frame on the main window; it keeps its choices between exports.
class ItemNumbering final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemNumbering)

public:
    explicit ItemNumbering(QWidget *window);

    bool numbered() const;
    // The start number: the box's text rounded to the nearest whole number (halves to the
    // even neighbour); false when the text is no number that fits 32 bits.
    bool startNumber(qint32 *value) const;
    QString bullet() const;

    void applySkin(const SkinLook &look);
    // Shows the frame centred on its window, or where it last was.
    void open(bool centre);

    QRadioButton *optItem0 = nullptr; // optItem(0)
    QRadioButton *optItem1 = nullptr; // optItem(1)
    QLineEdit *txtItem = nullptr;
    QComboBox *cmbItem = nullptr;
    SkinButton *picOutCertain = nullptr;
    QLabel *lblOutCertain = nullptr;
    SkinButton *picOutCancel = nullptr;
    QLabel *lblOutCancel = nullptr;

Q_SIGNALS:
    void certain();
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SkinButton *makeButton(const QString &name, const QString &captionName, const QString &caption);

    bool m_placed = false;
};
