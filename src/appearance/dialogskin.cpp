#include "appearance/dialogskin.h"

#include "core/designlook.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/skinmanager.h"
#include "appearance/skinvalue.h"
#include "core/frmmsg.h"
#include "core/skinbutton.h"
#include "data/inifile.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>

namespace {


// Dialog title buttons sit this far from the right edge when no skin says otherwise.
struct ButtonPlaces
{
    int top = 5;
    int close = 37;
    int min = 97;
    int help = 67;
};

ButtonPlaces buttonPlaces()
{
    ButtonPlaces p;
    if (SkinManager *skins = SkinManager::active()) {
        if (MainChrome *c = skins->chrome()) {
            p.top = c->buttonTop;
            p.close = c->closeOffset;
            p.min = c->minOffset;
            p.help = c->helpOffset;
        }
    }
    return p;
}

QLabel *mainTitle()
{
    SkinManager *skins = SkinManager::active();
    MainChrome *c = skins ? skins->chrome() : nullptr;
    return c ? c->lblTitle : nullptr;
}

void setPiece(QLabel *label, const QPixmap &picture)
{
    if (label && !picture.isNull())
        FrmMsg::setPicture(label, picture);
}

void setTemplate(QPixmap *target, const QPixmap &picture)
{
    if (target && !picture.isNull())
        *target = picture;
}

void paintBackground(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, DesignLook::backColour());
    pal.setColor(QPalette::Button, DesignLook::backColour());
    w->setPalette(pal);
}

} // namespace

void PrepareDialog(const DialogParts &d)
{
    const FrmBackPic *bp = FrmBackPic::instance();
    setPiece(d.imgTL, bp->imgTL);
    setPiece(d.imgTM, bp->imgTM);
    setPiece(d.imgTR, bp->imgTR);
    setPiece(d.imgLT, bp->imgLT);
    setPiece(d.imgLM, bp->imgLM);
    setPiece(d.imgLB, bp->imgLB);
    setPiece(d.imgRT, bp->imgRT);
    setPiece(d.imgRM, bp->imgRM);
    setPiece(d.imgRB, bp->imgRB);
    setPiece(d.imgBL, bp->imgBL);
    setPiece(d.imgBM, bp->imgBM);
    setPiece(d.imgBR, bp->imgBR);
    setTemplate(d.imgCloseNormal, bp->imgCloseNormal);
    setTemplate(d.imgCloseDown, bp->imgCloseDown);
    setTemplate(d.imgMinDown, bp->imgMinDown);
    setTemplate(d.imgMinNormal, bp->imgMinNormal);
    if (d.imgCloseNormal)
        setPiece(d.imgTitleClose, *d.imgCloseNormal);
    if (d.imgMinNormal)
        setPiece(d.imgTitleMinimize, *d.imgMinNormal);
    setTemplate(d.imgButton_0, bp->imgButton3_0);
    setTemplate(d.imgButton_1, bp->imgButton3_1);
}

void SkinDialog(const DialogParts &d)
{
    QWidget *dlg = d.dialog;
    if (!dlg)
        return;
    paintBackground(dlg);
    dlg->setAutoFillBackground(true);
    if (d.lblTitle) {
        if (QLabel *main = mainTitle()) {
            QPalette pal = d.lblTitle->palette();
            pal.setColor(QPalette::WindowText, main->palette().color(QPalette::WindowText));
            d.lblTitle->setPalette(pal);
            d.lblTitle->move(main->pos());
        }
    }
    const int W = dlg->width();
    const int H = dlg->height();
    const bool complete = d.imgTL && d.imgTM && d.imgTR && d.imgLT && d.imgLM && d.imgLB && d.imgRT && d.imgRM &&
                          d.imgRB && d.imgBL && d.imgBM && d.imgBR;
    if (complete) {
        d.imgLT->move(0, 0);
        d.imgLB->move(0, H - d.imgLB->height());
        d.imgLM->setGeometry(0, d.imgLT->height(), d.imgLM->width(), H - d.imgLT->height() - d.imgLB->height());
        d.imgTL->move(d.imgLT->width(), 0);
        d.imgTR->move(W - d.imgTR->width() - d.imgRT->width(), 0);
        d.imgTM->setGeometry(d.imgLT->width() + d.imgTL->width(), 0,
                             W - d.imgTL->width() - d.imgLT->width() - d.imgTR->width() - d.imgRT->width(),
                             d.imgTM->height());
        d.imgBL->move(d.imgLB->width(), H - d.imgBL->height());
        d.imgBM->setGeometry(d.imgBL->width(), H - d.imgBM->height(),
                             W - d.imgBR->width() - d.imgLB->width() - d.imgBL->width() + 5, d.imgBM->height());
        d.imgBR->move(W - d.imgRB->width() - d.imgBR->width(), H - d.imgBR->height());
        d.imgRT->move(W - d.imgRT->width(), 0);
        d.imgRM->setGeometry(W - d.imgRM->width(), d.imgRT->height(), d.imgRM->width(),
                             H - d.imgRT->height() - d.imgRB->height());
        d.imgRB->move(W - d.imgRB->width(), H - d.imgRB->height());
        for (QLabel *middle : {d.imgBM, d.imgTM, d.imgLM, d.imgRM})
            middle->lower();
        for (QLabel *end : {d.imgTL, d.imgTR, d.imgLT, d.imgLB, d.imgRT, d.imgRB, d.imgBL, d.imgBR})
            end->raise();
    }
    const ButtonPlaces places = buttonPlaces();
    if (d.imgTitleClose) {
        d.imgTitleClose->move(W - places.close, places.top);
        d.imgTitleClose->raise();
    }
    if (d.imgTitleMinimize) {
        d.imgTitleMinimize->move(W - places.min, places.top);
        d.imgTitleMinimize->raise();
    }
    if (d.imgTitleHelp) {
        d.imgTitleHelp->move(W - places.help, places.top);
        d.imgTitleHelp->raise();
    }
    if (d.lblTitle)
        d.lblTitle->raise();
    for (QGroupBox *w : dlg->findChildren<QGroupBox *>())
        paintBackground(w);
    for (QRadioButton *w : dlg->findChildren<QRadioButton *>())
        paintBackground(w);
    for (QPushButton *w : dlg->findChildren<QPushButton *>())
        paintBackground(w);
    SetDialogRegion(dlg);
}

namespace {

// RoundX2 / RoundY2 as an ellipse; an empty size when either cannot be read.
QSize dialogCorner()
{
    SkinManager *skins = SkinManager::active();
    if (!skins || !skins->hasSkin())
        return {};
    const QString ini = skins->skinIniFile();
    const std::optional<double> rx = SkinValue::number(ReadIni(QStringLiteral("skin"), QStringLiteral("RoundX2"), ini));
    if (!rx)
        return {};
    const std::optional<double> ry = SkinValue::number(ReadIni(QStringLiteral("skin"), QStringLiteral("RoundY2"), ini));
    if (!ry || *rx > 200 || *ry > 200)
        return {};
    return QSize(qRound(*rx), qRound(*ry));
}

} // namespace

void SetDialogRegion(QWidget *dialog)
{
    const QSize corner = dialogCorner();
    if (corner.width() <= 0 || corner.height() <= 0) {
        dialog->clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, dialog->width(), dialog->height()), corner.width() / 2.0,
                           corner.height() / 2.0);
    dialog->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void PrepareDialog(FrmMsg &box)
{
    DialogParts d;
    d.imgTL = box.imgTL;
    d.imgTM = box.imgTM;
    d.imgTR = box.imgTR;
    d.imgLT = box.imgLT;
    d.imgLM = box.imgLM;
    d.imgLB = box.imgLB;
    d.imgRT = box.imgRT;
    d.imgRM = box.imgRM;
    d.imgRB = box.imgRB;
    d.imgBL = box.imgBL;
    d.imgBM = box.imgBM;
    d.imgBR = box.imgBR;
    d.imgTitleClose = box.imgTitleClose;
    d.imgCloseNormal = &box.imgCloseNormal;
    d.imgCloseDown = &box.imgCloseDown;
    d.imgButton_0 = &box.imgButton_0;
    d.imgButton_1 = &box.imgButton_1;
    PrepareDialog(d);
}

void SkinDialog(FrmMsg &box)
{
    const ButtonPlaces places = buttonPlaces();
    box.chrome.closeTop = places.top;
    box.chrome.closeFromRight = places.close;
    if (SkinManager *skins = SkinManager::active()) {
        box.chrome.buttonForeColor = skins->ButtonForeColor;
        box.chrome.buttonDownColor = skins->ButtonDownColor;
        if (skins->hasSkin())
            box.chrome.cornerEllipse = dialogCorner();
        if (QLabel *main = mainTitle()) {
            box.chrome.titleColor = main->palette().color(QPalette::WindowText);
            box.chrome.titlePlace = main->pos();
        }
    }
    box.relayout();
}

namespace {

struct ButtonColours
{
    QColor normal{40, 59, 91};
    QColor down{54, 90, 156};
    QColor disabled{151, 167, 185};
};

ButtonColours buttonColours()
{
    ButtonColours colours;
    if (SkinManager *skins = SkinManager::active()) {
        colours.normal = skins->ButtonForeColor;
        colours.down = skins->ButtonDownColor;
        colours.disabled = skins->ButtonDisaColor;
    }
    return colours;
}

} // namespace

void setDialogButtonColours(SkinButton *button)
{
    const ButtonColours colours = buttonColours();
    button->setColours(colours.normal, colours.down, colours.disabled);
}

QString dialogButtonStyle()
{
    const auto [normal, down, disabled] = buttonColours();
    return QStringLiteral("QPushButton { border: 1px solid #c9b8a4; border-radius: 4px; background: #fbf7f0;"
                          " padding: 3px 16px; color: %1; }"
                          "QPushButton:hover { background: #f6ecdf; }"
                          "QPushButton:pressed { background: #ecdcc8; color: %2; }"
                          "QPushButton:disabled { color: %3; border-color: #ddd3c7; }"
                          "QPushButton:default { border-color: #b08a64; }")
        .arg(normal.name(), down.name(), disabled.name());
}
