#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class RichTextBox;
class SkinButton;

// The table of contents of the exported word entries: a small panel over the output buffer
// that lists each entry's name beside its number, deletes and renumbers records and copies
// the list, with or without the numbers. The user drags it by its own surface; released,
// it goes back inside the buffer.
class OutputIndexPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputIndexPanel)

public:
    explicit OutputIndexPanel(QWidget *parent);

    // The widget the panel lies over: it opens centred on it and stays inside it.
    void setArea(QWidget *area) { m_area = area; }

    // Records: the entry name and its number as text, kept in step.
    void addItem(const QString &name, const QString &number);
    int count() const;
    QStringList names() const;
    QStringList numbers() const;
    void clear();

    // The counter of numbered word items; setting it shows the next number in the renumber box.
    qint64 itemNumber() const { return m_itemNumber; }
    void setItemNumber(qint64 number);
    // Adds one and returns the new number.
    qint64 nextItemNumber();
    // The renumber button (确定).
    void setRenumberEnabled(bool enabled);

    // The dialog faces of the current skin (the wide ones for a wide button) and its colours.
    void refreshButtons();

    // Shows the panel centred over its area, the renumber box usable only with records.
    void open();
    void copyContents();
    void deleteSelected();
    void renumber();
    // Back inside the area after the area changed.
    void keepInside();

    // Where a dragged panel ends when released: back inside the area, 10 pixels from its edges.
    static QPoint snapInside(QRect panel, QRect area);
    // A renumber start: a number that rounds (halves to even) into 32 bits.
    static bool parseStartNumber(const QString &text, qint32 *value = nullptr);

Q_SIGNALS:
    // The contents went to the clipboard.
    void copied();
    // The exit button (退出).
    void exitClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SkinButton *makeButton(const QString &name, const QString &captionName, const QString &caption, bool wide);
    void validateChange();
    void syncOrderScroll();

    QLabel *lblIndexCaption = nullptr;
    QListWidget *lstOrder = nullptr;
    QListWidget *lstOutIndex = nullptr;
    QRadioButton *optAddNum = nullptr;
    QRadioButton *optAddNo = nullptr;
    SkinButton *picCmdIndexCopy = nullptr;
    QLabel *lblCopy = nullptr;
    SkinButton *picCmdIndexDel = nullptr;
    QLabel *lblDel = nullptr;
    QLabel *lblChangeCaption = nullptr;
    QLineEdit *txtChange = nullptr;
    SkinButton *picCmdChange = nullptr;
    QLabel *lblChange = nullptr;
    SkinButton *picCmdIndexExit = nullptr;
    QLabel *lblExit = nullptr;
    // Holds the contents while they are put together.
    RichTextBox *rtfOutIndex = nullptr;

    QPointer<QWidget> m_area;
    qint64 m_itemNumber = 0;
    bool m_dragging = false;
    QPoint m_grab;
};
