#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The type-ahead box txtSearch under the word list, and the hint txtMask lying over the
// box's right end while nothing is typed there. Both lie on the main window.
class TypeAheadBox final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypeAheadBox)

public:
    explicit TypeAheadBox(QWidget *window);

    // The hint's own text, which is never searched for.
    static QString hintText();

    QString text() const;
    QRect geometry() const;
    // The box, and the hint sized to its text inside the box's right end.
    void setGeometry(const QRect &box);
    // A new width for the box; the hint keeps its size at the right end.
    void setWidth(int width);
    void setVisible(bool visible);
    // Empties the box without a search; the hint shows again when `hint` is set.
    void clear(bool hint);
    void hideHint();

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
    QLineEdit *m_hint;
};
