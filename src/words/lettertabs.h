#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class ClickLabel;
struct SkinLook;

// The letter tabs picWordClass: one picture tab imgClass1(k) per word table (其它, A … Z),
// two to four to a row with 其它 at the foot. A tab shows one of the skin's three pictures:
// 0 resting, 1 under the pointer, 2 chosen; the pointer lights the tab it is over until it
// moves on to the pane or the list.
class LetterTabs final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LetterTabs)

public:
    static constexpr int kCount = 27;
    using SkinSource = std::function<const SkinLook &()>;
    using ChosenSource = std::function<int()>;

    // tables names the tabs' tips; skin gives the look in use whenever a picture is set,
    // chosen the tab the list shows.
    LetterTabs(QWidget *parent, const QStringList &tables, SkinSource skin, ChosenSource chosen);

    const QPixmap &picture(int index, int look) const;
    void setPicture(int index, int look);
    // Every tab resting but `chosen`.
    void showChosen(int chosen);
    // Lays the tabs out in 2 to 4 columns and takes the size they need.
    void arrange(int columns);
    // The pointer left the tabs for the list: a lit tab rests again.
    void leaveHover();

Q_SIGNALS:
    void tabClicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void hover(int index);

    SkinSource m_skin;
    ChosenSource m_chosen;
    int m_hover = -1;
    std::array<ClickLabel *, kCount> m_tabs{};
};
