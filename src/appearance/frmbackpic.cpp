#include "appearance/frmbackpic.h"

#include "appearance/skinvalue.h"
#include "data/apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

FrmBackPic *s_instance = nullptr;

struct Slot
{
    QPixmap FrmBackPic::*picture;
    const char *file;
};

// In the order the skin is loaded.
const Slot kSlots[] = {
    {&FrmBackPic::imgTL, "TL.bmp"},
    {&FrmBackPic::imgTM, "TM.bmp"},
    {&FrmBackPic::imgTR, "TR.bmp"},
    {&FrmBackPic::imgLT, "LT.bmp"},
    {&FrmBackPic::imgLM, "LM.bmp"},
    {&FrmBackPic::imgLB, "LB.bmp"},
    {&FrmBackPic::imgRT, "RT.bmp"},
    {&FrmBackPic::imgRM, "RM.bmp"},
    {&FrmBackPic::imgRB, "RB.bmp"},
    {&FrmBackPic::imgBL, "BL.bmp"},
    {&FrmBackPic::imgBM, "BM.bmp"},
    {&FrmBackPic::imgBR, "BR.bmp"},
    {&FrmBackPic::imgCloseNormal, "MsgCloseNormal.bmp"},
    {&FrmBackPic::imgCloseDown, "MsgCloseDown.bmp"},
    {&FrmBackPic::imgMinNormal, "MsgMinNormal.bmp"},
    {&FrmBackPic::imgMinDown, "MsgMinDown.bmp"},
    {&FrmBackPic::imgButton3_0, "Button3_0.bmp"},
    {&FrmBackPic::imgButton3_1, "Button3_1.bmp"},
    {&FrmBackPic::imgButton2_0, "Button2_0.bmp"},
    {&FrmBackPic::imgButton2_1, "Button2_1.bmp"},
    {&FrmBackPic::imgSplit, "Split.bmp"},
    {&FrmBackPic::imgHengBar, "HengBar.jpg"},
    {&FrmBackPic::imgShuBar, "ShuBar.jpg"},
    {&FrmBackPic::SearchB1, "Class/SearchButton1.bmp"},
    {&FrmBackPic::SearchB2, "Class/SearchButton2.bmp"},
};

} // namespace

QPixmap loadSkinPicture(const QString &folder, const QString &file)
{
    const QString path = QDir(folder).filePath(file);
    const QString shown = QDir(QFileInfo(folder).fileName()).filePath(file);
    if (!QFileInfo(path).isFile())
        throw SkinError{QStringLiteral("文件未找到：%1").arg(shown)};
    // Read past the pixmap cache: a picture edited on disk shows when the skin is chosen again.
    const QPixmap picture = QPixmap::fromImage(QImage(path));
    if (picture.isNull())
        throw SkinError{QStringLiteral("无效的图片：%1").arg(shown)};
    return picture;
}

FrmBackPic *FrmBackPic::instance()
{
    if (!s_instance)
        s_instance = new FrmBackPic();
    return s_instance;
}

FrmBackPic *FrmBackPic::existing()
{
    return s_instance;
}

void FrmBackPic::unload()
{
    delete s_instance;
    s_instance = nullptr;
}

FrmBackPic::FrmBackPic()
{
    setObjectName(QStringLiteral("frmBackPic"));
    loadDesignPictures();
}

FrmBackPic::~FrmBackPic()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void FrmBackPic::loadDesignPictures()
{
    const QString folder = QDir(AppPaths::designFolder()).filePath(QStringLiteral("BackPic"));
    for (const Slot &slot : kSlots)
        this->*slot.picture = QPixmap(QDir(folder).filePath(QString::fromLatin1(slot.file)));
}

void FrmBackPic::loadSkin(const QString &skinFolder)
{
    for (const Slot &slot : kSlots)
        this->*slot.picture = loadSkinPicture(skinFolder, QString::fromLatin1(slot.file));
}
