#pragma once

#include <QColor>
#include <QWidget>

// The highlight box behind a menu title: filled while a panel is open, an outline
// after the panels have been closed.
class MenuShape final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuShape)

public:
    explicit MenuShape(QWidget *parent);

    void setOpenLook(bool open);
    bool openLook() const { return m_open; }
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open = false;
    QColor m_fill{222, 228, 236};
};
