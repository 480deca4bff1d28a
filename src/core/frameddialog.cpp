#include "core/frameddialog.h"

#include "core/dialogframe.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

#include <utility>

FramedDialog::FramedDialog(QWidget *parent, Qt::WindowFlags flags, TitleButtons buttons)
    : QWidget(parent, flags)
{
    // The stretched middles first, so that the corners and ends lie above them.
    const std::pair<QLabel **, const char *> pieces[] = {
        {&imgBM, "imgBM"}, {&imgTM, "imgTM"}, {&imgLM, "imgLM"}, {&imgRM, "imgRM"}, {&imgTL, "imgTL"}, {&imgTR, "imgTR"},
        {&imgLT, "imgLT"}, {&imgLB, "imgLB"}, {&imgRT, "imgRT"}, {&imgRB, "imgRB"}, {&imgBL, "imgBL"}, {&imgBR, "imgBR"}};
    for (const auto &[piece, name] : pieces) {
        *piece = DialogFrame::plainLabel(this, QString::fromLatin1(name));
        (*piece)->setScaledContents(true);
        (*piece)->installEventFilter(this);
    }
    // Moves over the caption, button up, give the title buttons their normal faces back.
    for (QLabel *piece : {imgLT, imgRT, imgTL, imgTM, imgTR})
        piece->setMouseTracking(true);

    lblTitle = DialogFrame::plainLabel(this, QStringLiteral("lblTitle"));
    lblTitle->installEventFilter(this);
    imgTitleClose = makeTitleButton(QStringLiteral("imgTitleClose"));
    if (buttons.minimise)
        imgTitleMinimize = makeTitleButton(QStringLiteral("imgTitleMinimize"));
    if (buttons.help)
        imgTitleHelp = makeTitleButton(QStringLiteral("imgTitleHelp"));
}

QLabel *FramedDialog::makeTitleButton(const QString &name)
{
    QLabel *button = DialogFrame::plainLabel(this, name);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
    return button;
}

void FramedDialog::setPicture(QLabel *label, const QPixmap &picture)
{
    if (!label)
        return;
    label->setPixmap(picture);
    label->resize(picture.deviceIndependentSize().toSize());
}

void FramedDialog::setPlainFrame(const QColor &band)
{
    const auto plain = [](int w, int h, const QColor &colour) {
        QPixmap pixmap(w, h);
        pixmap.fill(colour);
        return pixmap;
    };
    setPicture(imgTL, plain(40, 28, band));
    setPicture(imgTM, plain(8, 28, band));
    setPicture(imgTR, plain(12, 28, band));
    setPicture(imgLT, plain(4, 28, band));
    setPicture(imgRT, plain(4, 28, band));
    setPicture(imgLM, plain(4, 8, band));
    setPicture(imgRM, plain(4, 8, band));
    setPicture(imgLB, plain(4, 4, band));
    setPicture(imgRB, plain(4, 4, band));
    for (QLabel *bottom : {imgBL, imgBM, imgBR})
        setPicture(bottom, plain(8, 4, band));
    imgCloseNormal = plain(28, 18, band.lighter(120));
    imgCloseDown = plain(28, 18, band.darker(120));
    if (imgTitleMinimize) {
        imgMinNormal = imgCloseNormal;
        imgMinDown = imgCloseDown;
    }
    restoreTitleButtons();
}

void FramedDialog::restoreTitleButtons()
{
    setPicture(imgTitleClose, imgCloseNormal);
    if (imgTitleMinimize)
        setPicture(imgTitleMinimize, imgMinNormal);
}

void FramedDialog::layoutFrame()
{
    const int w = width();
    const int h = height();
    imgLT->move(0, 0);
    imgLB->move(0, h - imgLB->height());
    imgLM->setGeometry(0, imgLT->height(), imgLM->width(), h - imgLT->height() - imgLB->height());
    imgTL->move(imgLT->width(), 0);
    imgTR->move(w - imgTR->width() - imgRT->width(), 0);
    imgTM->setGeometry(imgLT->width() + imgTL->width(), 0,
                       w - imgTL->width() - imgLT->width() - imgTR->width() - imgRT->width(), imgTM->height());
    imgBL->move(imgLB->width(), h - imgBL->height());
    imgBM->setGeometry(imgBL->width(), h - imgBM->height(),
                       w - imgBR->width() - imgLB->width() - imgBL->width() + kBottomOverlap, imgBM->height());
    imgBR->move(w - imgRB->width() - imgBR->width(), h - imgBR->height());
    imgRT->move(w - imgRT->width(), 0);
    imgRM->setGeometry(w - imgRM->width(), imgRT->height(), imgRM->width(), h - imgRT->height() - imgRB->height());
    imgRB->move(w - imgRB->width(), h - imgRB->height());
    for (QLabel *middle : {imgBM, imgTM, imgLM, imgRM})
        middle->lower();
    for (QLabel *end : {imgTL, imgTR, imgLT, imgLB, imgRT, imgRB, imgBL, imgBR})
        end->raise();

    imgTitleClose->move(w - m_places.close, m_places.top);
    imgTitleClose->raise();
    if (imgTitleMinimize) {
        imgTitleMinimize->move(w - m_places.minimise, m_places.top);
        imgTitleMinimize->raise();
    }
    if (imgTitleHelp) {
        imgTitleHelp->move(w - m_places.help, m_places.top);
        imgTitleHelp->raise();
    }
    lblTitle->raise();
}

void FramedDialog::fitTitle()
{
    int end = imgTitleClose->x();
    for (const QLabel *button : {imgTitleMinimize, imgTitleHelp}) {
        if (button)
            end = qMin(end, button->x());
    }
    const int room = end - lblTitle->x() - 4;
    lblTitle->adjustSize();
    if (lblTitle->width() > room)
        lblTitle->resize(qMax(0, room), lblTitle->height());
}

void FramedDialog::setOutline(QSize corner)
{
    if (corner.width() <= 0 || corner.height() <= 0) {
        clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), corner.width() / 2.0, corner.height() / 2.0);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

bool FramedDialog::isCaptionPiece(const QObject *part) const
{
    return part == imgLT || part == imgRT || part == imgTL || part == imgTM || part == imgTR;
}

bool FramedDialog::releasedInside(QObject *watched, const QMouseEvent *mouse)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->rect().contains(mouse->position().toPoint());
}

const QPixmap *FramedDialog::pressedPicture(const QObject *button) const
{
    if (button && button == imgTitleClose)
        return &imgCloseDown;
    if (button && button == imgTitleMinimize)
        return &imgMinDown;
    return nullptr;
}

bool FramedDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool titleButton = watched && (watched == imgTitleClose || watched == imgTitleMinimize ||
                                         watched == imgTitleHelp);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (titleButton) {
            m_pressedButton = watched;
            if (const QPixmap *down = pressedPicture(watched))
                static_cast<QLabel *>(watched)->setPixmap(*down);
            return true;
        }
        if (isCaptionPiece(watched) || watched == lblTitle) {
            // A manual move where the platform refuses the system one.
            QWindow *handle = windowHandle();
            if (!handle || !handle->startSystemMove()) {
                m_dragging = true;
                m_dragOffset = mouse->globalPosition().toPoint() - pos();
            }
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click is no new click.
        return titleButton;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        if (isCaptionPiece(watched))
            restoreTitleButtons();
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
        if (titleButton) {
            const bool clicked = m_pressedButton == watched && releasedInside(watched, mouse);
            m_pressedButton = nullptr;
            if (clicked) {
                if (watched == imgTitleClose)
                    closeClicked();
                else if (watched == imgTitleMinimize)
                    minimiseClicked();
                else
                    helpClicked();
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
