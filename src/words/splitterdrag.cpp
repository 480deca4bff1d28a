#include "words/splitterdrag.h"

#include "core/designlook.h"
#include "core/twips.h"

#include <QFrame>
#include <QMouseEvent>

SplitterDrag::SplitterDrag(QFrame *splitter, QWidget *list, QObject *parent)
    : QObject(parent)
    , m_splitter(splitter)
    , m_list(list)
{
    setObjectName(QStringLiteral("SplitterDrag"));
    splitter->installEventFilter(this);
    splitter->setAutoFillBackground(true);
    setDragLook(false);
}

bool SplitterDrag::allows(int splitterLeft, int d, int gap, int listLeft, int scaleWidth)
{
    return splitterLeft + d - gap - listLeft > kMinimumListWidth && splitterLeft + d < scaleWidth / 2;
}

void SplitterDrag::setDragLook(bool dragging)
{
    QPalette pal = m_splitter->palette();
    pal.setColor(QPalette::Window, dragging ? QColor(160, 160, 160) : DesignLook::backColour());
    m_splitter->setPalette(pal);
}

bool SplitterDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_splitter)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_dragging = true;
            m_gap = m_splitter->x() - (m_list->x() + m_list->width());
            setDragLook(true);
            return true;
        }
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            break;
        // The pointer's offset from the splitter's left edge, through twips as ever.
        const int d = twipsToPixels(pixelsToTwips(mouse->position().toPoint().x()) + 1);
        if (allows(m_splitter->x(), d, m_gap, m_list->x(), m_splitter->window()->width()))
            m_splitter->move(m_splitter->x() + d, m_splitter->y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_list->resize(m_splitter->x() - m_gap - m_list->x(), m_list->height());
            m_dragging = false;
            setDragLook(false);
            Q_EMIT released();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
