#include "core/dialogframe.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

DialogFrame::DialogFrame(QWidget *dialog, std::function<void()> onClose)
    : m_dialog(dialog)
    , m_onClose(std::move(onClose))
{
}

QLabel *DialogFrame::plainLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void DialogFrame::setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void DialogFrame::fillBackground(QWidget *dialog, const QColor &colour)
{
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, colour);
    dialog->setPalette(palette);
}

QLabel *DialogFrame::makePiece(QWidget *dialog, const QString &name)
{
    QLabel *label = plainLabel(dialog, name);
    label->setScaledContents(true);
    label->installEventFilter(dialog);
    return label;
}

void DialogFrame::attach(const QList<QLabel *> &caption, QLabel *title, QLabel *close, const QPixmap *closeNormal,
                         const QPixmap *closeDown)
{
    m_caption = caption;
    m_title = title;
    m_close = close;
    m_closeNormal = closeNormal;
    m_closeDown = closeDown;
    // Moves over the caption, button up, give the close button its normal face back.
    for (QLabel *piece : m_caption)
        piece->setMouseTracking(true);
}

bool DialogFrame::isCaptionPiece(const QObject *part) const
{
    for (const QLabel *piece : m_caption) {
        if (part == piece)
            return true;
    }
    return false;
}

bool DialogFrame::releasedInside(QObject *watched, const QMouseEvent *mouse)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->rect().contains(mouse->position().toPoint());
}

bool DialogFrame::filter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (watched == m_close) {
            m_close->setPixmap(*m_closeDown);
            return true;
        }
        if (isCaptionPiece(watched) || watched == m_title) {
            // A manual move where the platform refuses the system one.
            QWindow *handle = m_dialog->windowHandle();
            if (!handle || !handle->startSystemMove()) {
                m_dragging = true;
                m_dragOffset = mouse->globalPosition().toPoint() - m_dialog->pos();
            }
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            m_dialog->move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        if (isCaptionPiece(watched))
            m_close->setPixmap(*m_closeNormal);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        if (watched == m_close) {
            if (releasedInside(watched, mouse) && m_onClose)
                m_onClose();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
