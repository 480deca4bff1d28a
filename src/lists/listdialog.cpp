/*
 * Supplies the frame the list dialogs share. The constructor makes a frameless, application-modal
 * tool window with a plain coloured frame and an empty content widget. Subclasses fill content(),
 * create buttons with makeButton() and then call reskin(), which applies the skin, restores the
 * fixed size, restyles the buttons and fits the content area inside the frame pieces.
 */
#include "lists/listdialog.h"

#include "appearance/skinmanager.h"
#include "appearance/dialogskin.h"
#include "core/designlook.h"
#include "core/dialogframe.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {



} // namespace

ListDialog::ListDialog(QWidget *owner, const QString &name, const QString &title, QSize size)
    : FramedDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_size(size)
{
    setObjectName(name);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    // The dialog is deleted once it closes, so a pointer kept to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    // Used only until the skin's pictures are copied in.
    setPlainFrame(QColor(196, 160, 124));

    lblTitle->setText(title);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    resize(m_size);
}

void ListDialog::reskin()
{
    PrepareDialog(*this);
    // PrepareDialog may change the size, so the dialog's fixed size is set again before the skin
    // is applied.
    resize(m_size);
    SkinDialog(*this);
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
    // Centres on the owner's frame rectangle; without an owner the dialog shows wherever it
    // already is.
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
    // The content sits 14 px inside the left and right frame pieces, 10 px below the top piece and
    // 12 px above the bottom one.
    const int left = imgLM->width() + 14;
    const int right = width() - imgRM->width() - 14;
    const int top = imgTM->height() + 10;
    const int bottom = height() - imgBM->height() - 12;
    m_content->setGeometry(left, top, right - left, bottom - top);
    lblTitle->adjustSize();
    // Raised so the caption and the close picture stay above the content widget where they
    // overlap.
    lblTitle->raise();
    imgTitleClose->raise();
}

void ListDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
