#pragma once

#include "data/vocabularystore.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QTimer;

// The recitation bar: a frameless window shaped like the text it shows (a bullet, a word
// and its meaning in large calligraphic letters), kept above other windows at the bottom
// of the screen. Every tick shows the next entry of its list, round and round, until it is
// double-clicked or closed; it then reports ended() once. On Wayland a window can neither
// place itself nor stay on top: there the program is run with QT_QPA_PLATFORM=xcb.
class FrmMemory final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMemory)

public:
    // Shows itself at once with the loading text, in the given colour.
    explicit FrmMemory(const QColor &colour, QWidget *parent = nullptr);
    ~FrmMemory() override;

    // The list to recite (at least one entry) and the seconds between two entries; the
    // first entry comes one interval after this call.
    void start(std::vector<RecitationItem> items, int intervalMs);

    // Shows the current entry, puts the window on top again and moves on.
    void tick();
    // Ends the recitation: the window closes and ended() is sent.
    void end();

    QString shownText() const { return m_text; }
    const std::vector<RecitationItem> &items() const { return m_items; }
    int currentIndex() const { return m_index; }
    QColor colour() const { return m_colour; }

    static QString loadingText(); // "● 正在载入，请稍候……"

    QTimer *Timer1 = nullptr;
    QLabel *picMenu = nullptr;

Q_SIGNALS:
    void ended();
    // A tick put this entry's word on the bar.
    void wordShown(const QString &word);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sizes the window to the text and makes the text's glyphs its only visible part.
    void shapeTo(const QString &text);
    void placeOnScreen();
    void startDrag(const QPoint &globalPos);
    void putOnTop();
    void endSoon();

    std::vector<RecitationItem> m_items;
    int m_index = 0;
    QString m_text;
    QColor m_colour;
    QFont m_baseFont;
    int m_lineHeight = 0;
    bool m_ended = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
