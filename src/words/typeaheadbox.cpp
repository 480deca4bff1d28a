#include "words/typeaheadbox.h"

#include "core/designlook.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>

TypeAheadBox::TypeAheadBox(QWidget *window)
    : QObject(window)
{
    m_box = new QLineEdit(window);
    m_box->setObjectName(QStringLiteral("txtSearch"));
    m_box->installEventFilter(this);
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Base, DesignLook::searchBoxColour());
    m_box->setPalette(pal);
    connect(m_box, &QLineEdit::textChanged, this, &TypeAheadBox::textChanged);

    m_hint = new QLineEdit(hintText(), window);
    m_hint->setObjectName(QStringLiteral("txtMask"));
    m_hint->setReadOnly(true);
    m_hint->setFrame(false);
    m_hint->setFocusPolicy(Qt::ClickFocus);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_hint->setStyleSheet(QStringLiteral("color: #9a8a78; background: transparent;"));
    m_hint->installEventFilter(this);
}

QString TypeAheadBox::hintText()
{
    return QStringLiteral("← 输入搜索内容 ");
}

QString TypeAheadBox::text() const
{
    return m_box->text();
}

QRect TypeAheadBox::geometry() const
{
    return m_box->geometry();
}

void TypeAheadBox::setGeometry(const QRect &box)
{
    m_box->setGeometry(box);
    const int hintWidth = qMin(m_box->width() - 8, QFontMetrics(m_hint->font()).horizontalAdvance(hintText()) + 12);
    m_hint->setGeometry(m_box->x() + m_box->width() - hintWidth - 2, m_box->y() + 3, hintWidth, box.height() - 6);
}

void TypeAheadBox::setWidth(int width)
{
    m_box->resize(width, m_box->height());
    m_hint->move(m_box->x() + m_box->width() - m_hint->width() - 2, m_hint->y());
}

void TypeAheadBox::setVisible(bool visible)
{
    m_box->setVisible(visible);
    m_hint->setVisible(visible);
}

void TypeAheadBox::clear(bool hint)
{
    {
        const QSignalBlocker block(m_box);
        m_box->clear();
    }
    if (hint)
        m_hint->show();
}

void TypeAheadBox::hideHint()
{
    m_hint->hide();
}

bool TypeAheadBox::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_hint && type == QEvent::FocusIn) {
        // A click on the hint is a click into the box.
        hideHint();
        clear(false);
        m_box->setFocus();
    } else if (watched == m_box &&
               (type == QEvent::FocusIn || type == QEvent::KeyPress || type == QEvent::MouseButtonPress)) {
        hideHint();
    }
    return QObject::eventFilter(watched, event);
}
