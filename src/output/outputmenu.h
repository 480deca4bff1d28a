#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>

class ClickLabel;
class QLabel;

// The output window's right-click menu: four items on the main window's background picture,
// a highlight bar behind the item under the mouse. Any press elsewhere in the program
// closes it.
class OutputMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputMenu)

public:
    explicit OutputMenu(QWidget *parent);
    ~OutputMenu() override;

    // The background and highlight pictures of the current skin, and its separators.
    void applyPictures();
    // Opens at a click of the window whose inner size and bottom frame height are given.
    void openAt(QPoint click, QSize inner, int bottomFrameHeight);
    void dismiss();

    // Where the menu goes so that it stays inside the window.
    static QPoint menuPlace(QPoint click, QSize menu, QSize inner, int bottomFrameHeight);

Q_SIGNALS:
    void itemClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *imgOutToWord = nullptr;
    QLabel *imgMenuChoose = nullptr;
    std::array<QLabel *, 2> imgSplit{};
    std::array<ClickLabel *, 4> lblOutToWord{};
    QPixmap imgBackBig, imgBackSmall, imgChoose;
    bool m_watching = false;
};
