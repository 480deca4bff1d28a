#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <functional>

class ClickLabel;
class ChromeHost;
class MainChrome;
class MenuShape;
class QLabel;
class QWidget;

// The main window's own menu bar: four titles on the skinned bar, each opening a
// panel of items. A click on a title enters menu mode; while it lasts, hovering over
// another title switches the open panel.
class MenuBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBar)

public:
    static constexpr int kMenuCount = 4;
    static constexpr int kPanelWidth = 150;           // pixels
    static constexpr int kSkinItemStep = 300;         // twips between skin items
    static constexpr int kFirstItemTop = 90;          // twips
    static constexpr int kCheckAboveItem = 130;       // twips
    static constexpr int kChooseLeft = 60;            // twips
    static constexpr int kChooseAboveItem = 60;       // twips
    static constexpr int kSkinPanelDesignHeight = 25; // pixels
    static constexpr int kDesignMenuLeft = 24;        // pixels
    static constexpr int kToolItems = 12;             // 工具: design, word-list, speech and merge items

    MenuBar(ChromeHost *host, MainChrome *chrome);

    // Hides the panels and their hover bars, clears the open flags and gives the
    // highlight its closed look. Menu mode is left as it is.
    void CloseMenus();
    // CloseMenus and menu mode off: what a press anywhere else in the window does.
    void leaveMenuMode();
    void raisePanels();

    // Skin menu: one item per skin, 300 twips apart; the panel height follows the count.
    void setSkinNames(const QStringList &names);
    // Panel height in pixels for a number of skins; 0 keeps the design height.
    static int skinPanelHeight(int count);
    void placeCheckMark(int index);

    // Applies the skin's picture and colours to the panels and titles.
    void applyPanelPictures(const QPixmap &back, const QPixmap &choose);
    void setSplitPicture(const QPixmap &split);
    void setColors(const QColor &fore, const QColor &back);
    // Title tops and lefts: centred in the menu bar, each 10 pixels after the previous.
    void placeTitles(int firstLeft, int titleBarHeight, int menubarHeight);

    // Operations that later parts of the program provide (工具 items 0 to kToolItems - 1).
    void setToolAction(int index, std::function<void()> action);
    // A 工具 item shown enabled, or greyed with `tip` saying why.
    void setToolItemEnabled(int index, bool enabled, const QString &tip = {});
    // 文件 › 恢复备份….
    void setRestoreAction(std::function<void()> action);

    // Event handlers, also reached through the widgets.
    void lblMenu_MouseMove(int index);
    void lblMenu_Click(int index);
    void item_MouseMove(int panel, int item);
    void item_Click(int panel, int item);

    // State.
    bool menuMode = false;
    std::array<bool, kMenuCount> panelOpen{};

    // Controls.
    std::array<ClickLabel *, kMenuCount> lblMenu{};
    std::array<QWidget *, kMenuCount> picMenuFile{};
    std::array<QLabel *, kMenuCount> imgMenuback{};
    std::array<QLabel *, kMenuCount> imgMenuChoose{};
    std::array<QLabel *, kMenuCount> imgSplit{};
    QLabel *imgSplit4 = nullptr; // 工具: above the word-list items
    QLabel *imgSplit5 = nullptr; // 工具: above the speech items
    QList<ClickLabel *> lblMenuItem0, lblMenuItem1, lblMenuItem2, lblMenuItem3;
    std::array<QLabel *, 2> imgItemIcon0{};
    std::array<QLabel *, 2> imgItemIcon3{};
    QLabel *imgFormCheck = nullptr;
    MenuShape *Shape1 = nullptr;

Q_SIGNALS:
    void skinChosen(int index);
    void aboutRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ClickLabel *> &items(int panel);
    ClickLabel *makeItem(int panel, int index, const QString &caption, int leftPx, int topTwips);
    void setPanelHeight(int panel, int heightPx);
    bool belongsToMenu(QWidget *widget) const;
    void drawCheckMark();
    void restack();

    ChromeHost *m_host;
    QWidget *m_main; // the main window
    MainChrome *m_chrome;
    QColor m_fore{40, 59, 91};
    std::array<std::function<void()>, kToolItems> m_toolActions;
    std::function<void()> m_restoreAction;
    QPixmap m_split;
};
