#include "lists/listdialog.h"

#include "appearance/skinmanager.h"
#include "core/designlook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

QPixmap plainPiece(int w, int h, const QColor &c)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}


} // namespace

ListDialog::ListDialog(QWidget *owner, const QString &name, const QString &title, QSize size)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_size(size)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    DialogFrame::makePieces(this);
    // Used only until the skin's pictures are copied in.
    const QColor band(196, 160, 124);
    for (QLabel *piece : {imgTL, imgTM, imgTR, imgLT, imgRT})
        piece->setPixmap(plainPiece(piece == imgTL ? 40 : 8, 28, band));
    for (QLabel *piece : {imgLM, imgRM, imgLB, imgRB, imgBL, imgBM, imgBR})
        piece->setPixmap(plainPiece(4, 4, band));
    for (QLabel *piece : findChildren<QLabel *>())
        piece->resize(piece->pixmap().size());
    imgCloseNormal = plainPiece(28, 18, band.lighter(115));
    imgCloseDown = plainPiece(28, 18, band.darker(115));

    lblTitle = DialogFrame::plainLabel(this, QStringLiteral("lblTitle"), title);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    lblTitle->installEventFilter(this);
    imgTitleClose = DialogFrame::plainLabel(this, QStringLiteral("imgTitleClose"));
    imgTitleClose->setPixmap(imgCloseNormal);
    imgTitleClose->resize(imgCloseNormal.size());
    imgTitleClose->setCursor(Qt::PointingHandCursor);
    imgTitleClose->installEventFilter(this);
    m_frame.attachTitleBar(this);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    resize(m_size);
}

DialogParts ListDialog::parts()
{
    return framePartsOf(this);
}

void ListDialog::reskin()
{
    const DialogParts d = parts();
    PrepareDialog(d);
    resize(m_size);
    SkinDialog(d);
    const QString style = dialogButtonStyle();
    for (QPushButton *button : m_content->findChildren<QPushButton *>())
        button->setStyleSheet(style);
    placeContent();
}

QPushButton *ListDialog::makeButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, m_content);
    button->setObjectName(name);
    button->setStyleSheet(dialogButtonStyle());
    button->setMinimumSize(qMax(84, button->sizeHint().width()), 28);
    return button;
}

void ListDialog::showCentred()
{
    if (QWidget *owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void ListDialog::placeContent()
{
    const int left = imgLM->width() + 14;
    const int right = width() - imgRM->width() - 14;
    const int top = imgTM->height() + 10;
    const int bottom = height() - imgBM->height() - 12;
    m_content->setGeometry(left, top, right - left, bottom - top);
    lblTitle->adjustSize();
    lblTitle->raise();
    imgTitleClose->raise();
}

bool ListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_frame.filter(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ListDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
