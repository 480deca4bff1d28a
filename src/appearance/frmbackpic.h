#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

// The hidden picture holder of the dialogs: frame pieces, dialog title buttons, button
// faces, the menu separator, the grid bars and the search button. It starts with the
// pictures of the window design, so a dialog has a frame before any skin is applied.
class FrmBackPic final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmBackPic)

public:
    static FrmBackPic *instance(); // loaded on demand
    static FrmBackPic *existing(); // nullptr when not loaded
    static void unload();

    // Loads the skin's pictures in their fixed order; throws SkinError at the first
    // missing or unreadable file, keeping the pictures loaded before it.
    void loadSkin(const QString &skinFolder);

    QPixmap imgTL, imgTM, imgTR;
    QPixmap imgLT, imgLM, imgLB;
    QPixmap imgRT, imgRM, imgRB;
    QPixmap imgBL, imgBM, imgBR;
    QPixmap imgCloseNormal, imgCloseDown, imgMinNormal, imgMinDown;
    QPixmap imgButton3_0, imgButton3_1, imgButton2_0, imgButton2_1;
    QPixmap imgSplit, imgHengBar, imgShuBar;
    QPixmap SearchB1, SearchB2;

private:
    FrmBackPic();
    ~FrmBackPic() override;
    void loadDesignPictures();
};

// Loads one picture of a skin; throws SkinError naming the file when it is missing or unreadable.
QPixmap loadSkinPicture(const QString &folder, const QString &file);
