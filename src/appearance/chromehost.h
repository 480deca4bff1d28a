#pragma once

class QLabel;
class QWidget;

// Sizes of the window frame pieces that the layout works from (pixels).
struct ChromeMetrics
{
    int titleHeight = 0;      // imgTitleLeft
    int menubarHeight = 0;    // imgMenubarLeft
    int leftWidth = 0;        // imgWindowLeftMiddle
    int rightWidth = 0;       // imgWindowRightMiddle
    int leftBottomWidth = 0;  // imgWindowLeftBottom
    int bottomHeight = 26;    // imgWindowBottom
    int recordLabelLeft = 12; // Left2
};

// The labels of the bottom bar, which the frame places on its bar.
struct StatusLabels
{
    QLabel *recordNum1 = nullptr; // "当前记录："
    QLabel *recordNum = nullptr;
    QLabel *totalNumber = nullptr;
    QLabel *state = nullptr;
};

// What the window frame, the menu bar and the skins need of the main window.
class ChromeHost
{
public:
    virtual ~ChromeHost() = default;

    virtual QWidget *window() = 0;
    // Lays the window's content out for its size.
    virtual void formResize() = 0;
    virtual void closeRoutine() = 0;
    // The menu's exit item: ends at once, without the close routine.
    virtual void exitProgram() = 0;
    virtual void closeMenus() = 0;
    // The smallest window size the screen allows, in twips; 0 when unset.
    virtual int minFormWidth() const = 0;
    virtual int minFormHeight() const = 0;
    virtual void setChromeMetrics(const ChromeMetrics &metrics) = 0;
    virtual StatusLabels statusLabels() const = 0;
    // The menu's export item and the help commands.
    virtual void exportCommand() = 0;
    virtual void showHelp() = 0;

protected:
    ChromeHost() = default;
    ChromeHost(const ChromeHost &) = default;
    ChromeHost &operator=(const ChromeHost &) = default;
};
