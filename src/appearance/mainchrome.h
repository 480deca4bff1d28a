#pragma once

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "appearance/chromehost.h"

class ClickLabel;

// The main window's own frame: title bar, frame edges, bottom bar, menu bar pieces and
// title buttons, all pictures of the current skin. Moves the window by its title bar,
// maximises, restores and minimises it, resizes it from its right and bottom edges and
// remembers its size.
class MainChrome final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainChrome)

public:
    explicit MainChrome(ChromeHost *host);

    // Lays the pieces out for the window's current size, places the status labels,
    // colours the frames and buttons and clips the outline.
    void PlaceChrome();
    // Rounded outline from RoundX and RoundY of the current skin.
    void SetMainRegion();
    // Starts the system's move loop; false when the platform refuses it.
    static bool DragWindow(QWidget *window);
    void MaxClick();
    void WriteWideHeight();
    void minimizeWindow();
    // Maximised by the window system or by MaxClick (a frameless window on a display
    // without a window manager keeps no state of its own).
    bool isMaximised() const;
    // The three title buttons back to their normal pictures.
    void resetTitleButtons();

    // Size in twips after releasing an edge drag, or -1 when the size stays: nothing
    // happens to a maximised window or when the drag went back further than the size.
    static int releasedExtent(int currentTwips, int movementTwips, int minimumTwips, bool maximised);
    // Pointer bands of the sizing arrow, positions in pixels inside the piece.
    static bool inRightBand(int xPx, int pieceWidthPx);
    static bool inBottomBand(int yPx, int barHeightPx);
    // Smallest window size in twips: the screen's minimum, or on other screens the
    // floor below which the panes would overlap.
    int minimumWidthTwips() const;
    int minimumHeightTwips() const;
    static constexpr int kFloorWidthTwips = 11185;
    static constexpr int kFloorHeightTwips = 9010;

    // The current skin's settings file (read by the outline); empty before any skin.
    QString skinIniFile;

    // Title-button placement from the skin: top, and distances from the right edge.
    int buttonTop = 5;
    int closeOffset = 37;
    int minOffset = 97;
    int helpOffset = 67;

    // Controls.
    QLabel *imgWindowLeftTop = nullptr;
    QLabel *imgWindowLeftMiddle = nullptr;
    QLabel *imgWindowLeftBottom = nullptr;
    QLabel *imgTitleLeft = nullptr;
    QLabel *imgTitleMain = nullptr;
    QLabel *imgTitleRight = nullptr;
    QLabel *imgWindowRightTop = nullptr;
    QLabel *imgWindowRightMiddle = nullptr;
    QLabel *imgWindowRightBottom = nullptr;
    QLabel *imgWindowBottomLeft = nullptr;
    QLabel *imgWindowBottom = nullptr;
    QLabel *imgWindowBottomRight = nullptr;
    QLabel *imgMenubarLeft = nullptr;
    QLabel *imgMenubarMiddle = nullptr;
    QLabel *imgMenubarRight = nullptr;
    ClickLabel *imgTitleClose = nullptr;
    ClickLabel *imgTitleHelp = nullptr;
    ClickLabel *imgTitleMinimize = nullptr;
    QLabel *lblTitle = nullptr;

    // Title-button templates.
    QPixmap imgCloseNormal, imgCloseDown;
    QPixmap imgHelpNormal, imgHelpDown;
    QPixmap imgMinNormal, imgMinDown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Edge { None, Right, Bottom };

    QLabel *makePiece(const QString &name, bool stretched);
    bool isTitlePiece(QObject *o) const;
    bool isRightPiece(QObject *o) const;
    bool isBottomPiece(QObject *o) const;
    void showOutline(int movementPx);
    void finishResize(int movementPx);

    ChromeHost *m_host;
    QWidget *m_main; // the main window
    Edge m_edge = Edge::None;
    int m_pressCoord = 0;
    bool m_moving = false;
    QPoint m_moveOffset;
    QRect m_normalGeometry;
    QRect m_maximisedGeometry;
    QPointer<QWidget> m_outline; // the new size while an edge is dragged
};
