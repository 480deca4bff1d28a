#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QLabel;
class QMouseEvent;

// The title buttons a framed dialog has besides its close button.
struct TitleButtons
{
    bool minimise = false;
    bool help = false;
};

// Where the title buttons sit: their top, and how far their left edges lie from the
// window's right edge (pixels).
struct TitlePlaces
{
    int top = 5;
    int close = 37;
    int minimise = 97;
    int help = 67;
};

// A frameless window in the skin's dialog frame: the twelve picture pieces under the names
// the skins use, the title, and the title buttons the dialog was made with. The caption
// (the top pieces and the title) drags the window; a title button shows its pressed
// picture while held and acts when released over it.
class FramedDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramedDialog)

public:
    // Puts a picture into a piece or title button at the picture's own size; the layout
    // reads the frame thickness back from these sizes.
    static void setPicture(QLabel *label, const QPixmap &picture);

    // Fills the pieces and the title button pictures with plain colour, for a dialog that
    // has no skin pictures yet.
    void setPlainFrame(const QColor &band);
    // The title buttons' normal pictures, as after the mouse has left them.
    void restoreTitleButtons();
    void setTitlePlaces(const TitlePlaces &places) { m_places = places; }
    const TitlePlaces &titlePlaces() const { return m_places; }

    // Lays the pieces and the title buttons out for the current size.
    void layoutFrame();
    // Shortens the title where it would reach the title buttons.
    void fitTitle();
    // Rounds the window's outline by the corner ellipse; an empty size leaves it square.
    void setOutline(QSize corner);

    bool isCaptionPiece(const QObject *part) const;
    void stopDragging() { m_dragging = false; }
    // Whether a release happened over the part that took the press.
    static bool releasedInside(QObject *watched, const QMouseEvent *mouse);

    // The bottom middle runs this far under the bottom-right end, so that no gap opens
    // between them where the right edge is wider than the left.
    static constexpr int kBottomOverlap = 5;

    // The frame, by the names the skins give the pieces.
    QLabel *imgTL = nullptr, *imgTM = nullptr, *imgTR = nullptr;
    QLabel *imgLT = nullptr, *imgLM = nullptr, *imgLB = nullptr;
    QLabel *imgRT = nullptr, *imgRM = nullptr, *imgRB = nullptr;
    QLabel *imgBL = nullptr, *imgBM = nullptr, *imgBR = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *imgTitleClose = nullptr;
    QLabel *imgTitleMinimize = nullptr; // only with a minimise button
    QLabel *imgTitleHelp = nullptr;     // only with a help button
    QPixmap imgCloseNormal, imgCloseDown;
    QPixmap imgMinNormal, imgMinDown; // only with a minimise button
    // The faces of the dialog's own buttons, from the same skin.
    QPixmap imgButton_0, imgButton_1;

protected:
    FramedDialog(QWidget *parent, Qt::WindowFlags flags, TitleButtons buttons = {});

    // The frame's mouse events; a dialog's own filter calls this first and stops when it
    // returns true (a drag owns the release that ends it).
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void closeClicked() { close(); }
    virtual void minimiseClicked() { showMinimized(); }
    virtual void helpClicked() {}

private:
    QLabel *makeTitleButton(const QString &name);
    const QPixmap *pressedPicture(const QObject *button) const;

    TitlePlaces m_places;
    QObject *m_pressedButton = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
