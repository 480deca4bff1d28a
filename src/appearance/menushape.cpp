/*
 * Paints the rounded highlight box behind a menu title; it ignores the mouse, starts hidden, and
 * setOpenLook repaints only on an actual change.
 */
#include "appearance/menushape.h"

#include <QPainter>

MenuShape::MenuShape(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Shape1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void MenuShape::setOpenLook(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    update();
}

void MenuShape::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

// Open look: solid fill. Closed look: the fill at alpha 110. The edge is always the fill darkened
// by 125.
void MenuShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor edge = m_fill.darker(125);
    p.setPen(QPen(edge, 1));
    if (m_open) {
        p.setBrush(m_fill);
    } else {
        QColor soft = m_fill;
        soft.setAlpha(110);
        p.setBrush(soft);
    }
    p.drawRoundedRect(box, 4, 4);
}
