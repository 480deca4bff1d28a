#include "core/clicklabel.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);
}

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : ClickLabel(parent)
{
    setText(text);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    Q_EMIT MouseDown(event->button());
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    Q_EMIT MouseUp(event->button());
    // A click counts only when released over the label, as with a button.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
    event->accept();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT DblClick();
    event->accept();
}

void ClickLabel::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT MouseMove();
    event->accept();
}

void ClickLabel::enterEvent(QEnterEvent *event)
{
    Q_EMIT MouseMove();
    QLabel::enterEvent(event);
}
