#include "appearance/splitterdrag.h"

#include "core/frmmain.h"
#include "core/twips.h"
#include "words/wordssection.h"

#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>

SplitterDrag::SplitterDrag(FrmMain *main)
    : QObject(main)
    , m_main(main)
{
    setObjectName(QStringLiteral("SplitterDrag"));
    QFrame *splitter = main->words()->fraSpliter;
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
    QFrame *splitter = m_main->words()->fraSpliter;
    QPalette pal = splitter->palette();
    pal.setColor(QPalette::Window, dragging ? QColor(160, 160, 160) : QColor(254, 255, 249));
    splitter->setPalette(pal);
}

bool SplitterDrag::eventFilter(QObject *watched, QEvent *event)
{
    WordsSection *words = m_main->words();
    QFrame *splitter = words->fraSpliter;
    if (watched != splitter)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_dragging = true;
            m_gap = splitter->x() - (words->lstWords->x() + words->lstWords->width());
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
        if (allows(splitter->x(), d, m_gap, words->lstWords->x(), m_main->width()))
            splitter->move(splitter->x() + d, splitter->y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QListWidget *list = words->lstWords;
            list->resize(splitter->x() - m_gap - list->x(), list->height());
            m_main->FormResize();
            m_dragging = false;
            setDragLook(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
