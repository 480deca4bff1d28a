#include "core/skinbutton.h"

#include "core/skinlook.h"

#include <QMouseEvent>
#include <QPainter>

SkinButton::SkinButton(QWidget *parent, const QString &name, const QString &captionName, const QString &caption)
    : QLabel(parent)
    , m_caption(new QLabel(caption, this))
{
    // The window design's colours until a skin gives its own.
    const SkinLook design;
    m_fore = design.buttonFore;
    m_downColour = design.buttonDown;
    m_disabled = design.buttonDisabled;

    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    m_caption->setObjectName(captionName);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    // Real presses go to the button itself; one sent to the caption reaches it by propagation.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setGeometry(rect());
    showState();
}

void SkinButton::setFaces(const QPixmap &normal, const QPixmap &down)
{
    m_normal = normal;
    m_downFace = down;
    showState();
}

void SkinButton::setColours(const QColor &fore, const QColor &down, const QColor &disabled)
{
    m_fore = fore;
    m_downColour = down;
    if (disabled.isValid())
        m_disabled = disabled;
    showState();
}

void SkinButton::setLook(const SkinLook &look)
{
    m_normal = look.button3Normal;
    m_downFace = look.button3Down;
    setColours(look.buttonFore, look.buttonDown, look.buttonDisabled);
}

void SkinButton::release()
{
    m_down = false;
    showState();
}

void SkinButton::showState()
{
    setPixmap(m_down ? m_downFace : m_normal);
    // Only a button disabled itself greys its caption, not one inside a disabled window.
    const QColor colour = testAttribute(Qt::WA_ForceDisabled) ? m_disabled : m_down ? m_downColour : m_fore;
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_caption->setPalette(palette);
    m_caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

void SkinButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_down = true;
    showState();
    Q_EMIT pressed();
}

void SkinButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDown = m_down;
    m_down = false;
    showState();
    if (wasDown && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void SkinButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is no new click.
    event->accept();
}

void SkinButton::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_caption->setGeometry(rect());
}

void SkinButton::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showState();
}

QPixmap SkinButton::plainFace(int width, bool pressed)
{
    QPixmap pixmap(width, 25);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 160, 172));
    p.setBrush(pressed ? QColor(214, 222, 230) : QColor(246, 248, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, 24), 5, 5);
    return pixmap;
}
