#pragma once

#include <QFrame>
#include <QList>
#include <QWidget>

class ClickLabel;

// The panel of characters that are awkward to type: circled numbers, arrows, stars,
// currency and unit signs, Chinese brackets and dashes.
class CharacterPalette final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CharacterPalette)

public:
    explicit CharacterPalette(QWidget *parent);

    // Arrays by number: 0 lblCharacters, 1 lblCharacters3, 2 lblCharacters4, 3 lblCharacters5.
    QList<ClickLabel *> lblCharacters;
    QList<ClickLabel *> lblCharacters3;
    QList<ClickLabel *> lblCharacters4;
    QList<ClickLabel *> lblCharacters5;
    QFrame *Shape2 = nullptr;

Q_SIGNALS:
    void characterChosen(int array, const QString &text);
    void panelClicked();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
