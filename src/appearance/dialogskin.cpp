#include "appearance/dialogskin.h"

#include "core/designlook.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/skinmanager.h"
#include "appearance/skinvalue.h"
#include "core/frameddialog.h"
#include "core/frmmsg.h"
#include "core/skinbutton.h"
#include "data/inifile.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {


// The main window's title button places; the design's when there is no main window.
TitlePlaces buttonPlaces()
{
    TitlePlaces p;
    if (SkinManager *skins = SkinManager::active()) {
        if (MainChrome *c = skins->chrome()) {
            p.top = c->buttonTop;
            p.close = c->closeOffset;
            p.minimise = c->minOffset;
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
        FramedDialog::setPicture(label, picture);
}

void setTemplate(QPixmap &target, const QPixmap &picture)
{
    if (!picture.isNull())
        target = picture;
}

void paintBackground(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, DesignLook::backColour());
    pal.setColor(QPalette::Button, DesignLook::backColour());
    w->setPalette(pal);
}

} // namespace

void PrepareDialog(FramedDialog &d)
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
    setPiece(d.imgTitleClose, d.imgCloseNormal);
    if (d.imgTitleMinimize) {
        setTemplate(d.imgMinDown, bp->imgMinDown);
        setTemplate(d.imgMinNormal, bp->imgMinNormal);
        setPiece(d.imgTitleMinimize, d.imgMinNormal);
    }
    setTemplate(d.imgButton_0, bp->imgButton3_0);
    setTemplate(d.imgButton_1, bp->imgButton3_1);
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

void SkinDialog(FramedDialog &d)
{
    paintBackground(&d);
    d.setAutoFillBackground(true);
    if (QLabel *main = mainTitle()) {
        QPalette pal = d.lblTitle->palette();
        pal.setColor(QPalette::WindowText, main->palette().color(QPalette::WindowText));
        d.lblTitle->setPalette(pal);
        d.lblTitle->move(main->pos());
    }
    d.setTitlePlaces(buttonPlaces());
    d.layoutFrame();
    for (QGroupBox *w : d.findChildren<QGroupBox *>())
        paintBackground(w);
    for (QRadioButton *w : d.findChildren<QRadioButton *>())
        paintBackground(w);
    for (QPushButton *w : d.findChildren<QPushButton *>())
        paintBackground(w);
    d.setOutline(dialogCorner());
}

void SkinDialog(FrmMsg &box)
{
    box.setTitlePlaces(buttonPlaces());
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
