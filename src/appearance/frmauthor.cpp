#include "appearance/frmauthor.h"

#include "appearance/mainchrome.h"
#include "appearance/skinmanager.h"
#include "core/apppaths.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBackColor(254, 255, 249);
constexpr int kWidth = 380;
constexpr int kHeight = 236;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Used only when the window design's pictures are missing.
QPixmap plainPiece(int w, int h, const QColor &c)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

QPixmap plainButton(bool pressed)
{
    QPixmap pm(49, 25);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 160, 172));
    p.setBrush(pressed ? QColor(214, 222, 230) : QColor(246, 248, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 48, 24), 5, 5);
    return pm;
}

void setColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

FrmAuthor::FrmAuthor(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmAuthor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于 Lexmira"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackColor);
    setPalette(pal);

    const auto piece = [this](const QString &name) {
        QLabel *label = makeLabel(this, name);
        label->setScaledContents(true);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        return label;
    };
    imgBM = piece(QStringLiteral("imgBM"));
    imgTM = piece(QStringLiteral("imgTM"));
    imgLM = piece(QStringLiteral("imgLM"));
    imgRM = piece(QStringLiteral("imgRM"));
    imgTL = piece(QStringLiteral("imgTL"));
    imgTR = piece(QStringLiteral("imgTR"));
    imgLT = piece(QStringLiteral("imgLT"));
    imgLB = piece(QStringLiteral("imgLB"));
    imgRT = piece(QStringLiteral("imgRT"));
    imgRB = piece(QStringLiteral("imgRB"));
    imgBL = piece(QStringLiteral("imgBL"));
    imgBR = piece(QStringLiteral("imgBR"));
    const QColor band(92, 104, 118);
    for (QLabel *top : {imgTL, imgTM, imgTR, imgLT, imgRT}) {
        const int w = top == imgTL ? 40 : top == imgTR ? 12 : top == imgTM ? 8 : 4;
        top->setPixmap(plainPiece(w, 28, band));
        top->resize(top->pixmap().size());
    }
    for (QLabel *side : {imgLM, imgRM, imgLB, imgRB}) {
        side->setPixmap(plainPiece(4, side == imgLM || side == imgRM ? 8 : 4, band));
        side->resize(side->pixmap().size());
    }
    for (QLabel *bottom : {imgBL, imgBM, imgBR}) {
        bottom->setPixmap(plainPiece(8, 4, band));
        bottom->resize(bottom->pixmap().size());
    }
    imgCloseNormal = plainPiece(28, 18, band.lighter(120));
    imgCloseDown = plainPiece(28, 18, band.darker(120));
    imgButton_0 = plainButton(false);
    imgButton_1 = plainButton(true);

    lblTitle = makeLabel(this, QStringLiteral("lblTitle"), QStringLiteral("关于 Lexmira"));
    QFont titleFont(QStringLiteral("WenQuanYi Micro Hei"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    lblTitle->installEventFilter(this);
    setColour(lblTitle, Qt::white);

    imgTitleClose = makeLabel(this, QStringLiteral("imgTitleClose"));
    imgTitleClose->setPixmap(imgCloseNormal);
    imgTitleClose->resize(imgCloseNormal.size());
    imgTitleClose->setCursor(Qt::PointingHandCursor);
    imgTitleClose->installEventFilter(this);

    imgIcon = makeLabel(this, QStringLiteral("imgIcon"));
    const QPixmap icon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Lexmira.png")));
    if (!icon.isNull())
        imgIcon->setPixmap(icon.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgIcon->resize(72, 72);

    lblName = makeLabel(this, QStringLiteral("lblName"), QStringLiteral("Lexmira"));
    QFont nameFont(QStringLiteral("DejaVu Serif"));
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    setColour(lblName, QColor(60, 64, 72));
    lblPurpose = makeLabel(this, QStringLiteral("lblPurpose"), QStringLiteral("英语教学资料库"));
    QFont body(QStringLiteral("WenQuanYi Micro Hei"));
    body.setPixelSize(13);
    lblPurpose->setFont(body);
    setColour(lblPurpose, QColor(70, 76, 86));
    lblVersion = makeLabel(this, QStringLiteral("lblVersion"), QStringLiteral("版本 1.52"));
    lblVersion->setFont(body);
    setColour(lblVersion, QColor(110, 116, 126));
    lblMaker = makeLabel(this, QStringLiteral("lblMaker"), QStringLiteral("制作：Quorvane"));
    lblMaker->setFont(body);
    setColour(lblMaker, QColor(110, 116, 126));
    for (QLabel *l : {lblName, lblPurpose, lblVersion, lblMaker})
        l->adjustSize();

    picOk = makeLabel(this, QStringLiteral("picOk"));
    picOk->setScaledContents(true);
    picOk->setFixedSize(49, 25);
    picOk->setCursor(Qt::PointingHandCursor);
    picOk->setFocusPolicy(Qt::StrongFocus);
    picOk->installEventFilter(this);
    lblOk = makeLabel(picOk, QStringLiteral("lblOk"), QStringLiteral("确定"));
    lblOk->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblOk->adjustSize();
    lblOk->move((picOk->width() - lblOk->width()) / 2, (picOk->height() - lblOk->height()) / 2);

    resize(kWidth, kHeight);
    reskin();
}

DialogParts FrmAuthor::parts()
{
    DialogParts d;
    d.dialog = this;
    d.imgTL = imgTL;
    d.imgTM = imgTM;
    d.imgTR = imgTR;
    d.imgLT = imgLT;
    d.imgLM = imgLM;
    d.imgLB = imgLB;
    d.imgRT = imgRT;
    d.imgRM = imgRM;
    d.imgRB = imgRB;
    d.imgBL = imgBL;
    d.imgBM = imgBM;
    d.imgBR = imgBR;
    d.imgTitleClose = imgTitleClose;
    d.lblTitle = lblTitle;
    d.imgCloseNormal = &imgCloseNormal;
    d.imgCloseDown = &imgCloseDown;
    d.imgMinNormal = &imgMinNormal;
    d.imgMinDown = &imgMinDown;
    d.imgButton_0 = &imgButton_0;
    d.imgButton_1 = &imgButton_1;
    return d;
}

void FrmAuthor::reskin()
{
    const DialogParts d = parts();
    PrepareDialog(d);
    resize(kWidth, kHeight);
    SkinDialog(d);
    placeContent();
}

void FrmAuthor::placeContent()
{
    const int top = imgTM->height();
    imgIcon->move(34, top + 30);
    const int textLeft = imgIcon->x() + imgIcon->width() + 24;
    lblName->move(textLeft, top + 22);
    lblPurpose->move(textLeft, lblName->y() + lblName->height() + 6);
    lblVersion->move(textLeft, lblPurpose->y() + lblPurpose->height() + 10);
    lblMaker->move(textLeft, lblVersion->y() + lblVersion->height() + 4);
    picOk->move(width() - picOk->width() - 24, height() - imgBM->height() - picOk->height() - 16);
    setOkPressed(m_okPressed);
    SkinManager *skins = SkinManager::active();
    setColour(lblOk, skins ? skins->ButtonForeColor : QColor(40, 59, 91));
    const int room = imgTitleClose->x() - lblTitle->x() - 4;
    lblTitle->adjustSize();
    if (lblTitle->width() > room)
        lblTitle->resize(qMax(0, room), lblTitle->height());
}

void FrmAuthor::setOkPressed(bool pressed)
{
    m_okPressed = pressed;
    picOk->setPixmap(pressed ? imgButton_1 : imgButton_0);
    SkinManager *skins = SkinManager::active();
    const QColor normal = skins ? skins->ButtonForeColor : QColor(40, 59, 91);
    const QColor down = skins ? skins->ButtonDownColor : QColor(54, 90, 156);
    setColour(lblOk, pressed ? down : normal);
}

bool FrmAuthor::eventFilter(QObject *watched, QEvent *event)
{
    const bool caption =
        watched == imgTL || watched == imgTM || watched == imgTR || watched == imgLT || watched == imgRT;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (watched == picOk) {
            setOkPressed(true);
            return true;
        }
        if (watched == imgTitleClose) {
            imgTitleClose->setPixmap(imgCloseDown);
            return true;
        }
        if (caption || watched == lblTitle) {
            if (!MainChrome::DragWindow(this)) {
                m_dragging = true;
                m_dragOffset = mouse->globalPosition().toPoint() - pos();
            }
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        if (caption)
            imgTitleClose->setPixmap(imgCloseNormal);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool inside = widget && widget->rect().contains(mouse->position().toPoint());
        if (watched == picOk) {
            setOkPressed(false);
            if (inside)
                close();
            return true;
        }
        if (watched == imgTitleClose) {
            if (inside)
                close();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmAuthor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
