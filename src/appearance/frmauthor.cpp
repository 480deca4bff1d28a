#include "appearance/frmauthor.h"

#include "core/designlook.h"
#include "appearance/dialogskin.h"
#include "core/dialogframe.h"
#include "core/skinbutton.h"
#include "data/apppaths.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 236;

} // namespace

FrmAuthor::FrmAuthor(QWidget *owner)
    : FramedDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmAuthor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于 Lexmira"));
    DialogFrame::fillBackground(this, DesignLook::backColour());
    // Used only when the window design's pictures are missing.
    setPlainFrame(QColor(92, 104, 118));
    imgButton_0 = SkinButton::plainFace(49, false);
    imgButton_1 = SkinButton::plainFace(49, true);

    lblTitle->setText(QStringLiteral("关于 Lexmira"));
    QFont titleFont(QStringLiteral("WenQuanYi Micro Hei"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    DialogFrame::setTextColour(lblTitle, Qt::white);

    imgIcon = DialogFrame::plainLabel(this, QStringLiteral("imgIcon"));
    const QPixmap icon(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Lexmira.png")));
    if (!icon.isNull())
        imgIcon->setPixmap(icon.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgIcon->resize(72, 72);

    lblName = DialogFrame::plainLabel(this, QStringLiteral("lblName"), QStringLiteral("Lexmira"));
    QFont nameFont(QStringLiteral("DejaVu Serif"));
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    DialogFrame::setTextColour(lblName, QColor(60, 64, 72));
    lblPurpose = DialogFrame::plainLabel(this, QStringLiteral("lblPurpose"), QStringLiteral("英语教学资料库"));
    QFont body(QStringLiteral("WenQuanYi Micro Hei"));
    body.setPixelSize(13);
    lblPurpose->setFont(body);
    DialogFrame::setTextColour(lblPurpose, QColor(70, 76, 86));
    lblVersion = DialogFrame::plainLabel(this, QStringLiteral("lblVersion"), QStringLiteral("版本 1.52"));
    lblVersion->setFont(body);
    DialogFrame::setTextColour(lblVersion, QColor(110, 116, 126));
    lblMaker = DialogFrame::plainLabel(this, QStringLiteral("lblMaker"), QStringLiteral("制作：Quorvane"));
    lblMaker->setFont(body);
    DialogFrame::setTextColour(lblMaker, QColor(110, 116, 126));
    for (QLabel *l : {lblName, lblPurpose, lblVersion, lblMaker})
        l->adjustSize();

    picOk = new SkinButton(this, QStringLiteral("picOk"), QStringLiteral("lblOk"), QStringLiteral("确定"));
    picOk->setScaledContents(true);
    picOk->setFixedSize(49, 25);
    picOk->setFocusPolicy(Qt::StrongFocus);
    lblOk = picOk->caption();
    connect(picOk, &SkinButton::clicked, this, &QWidget::close);

    resize(kWidth, kHeight);
    reskin();
}

void FrmAuthor::reskin()
{
    PrepareDialog(*this);
    resize(kWidth, kHeight);
    SkinDialog(*this);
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
    picOk->setFaces(imgButton_0, imgButton_1);
    setDialogButtonColours(picOk);
    fitTitle();
}

void FrmAuthor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
