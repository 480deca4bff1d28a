#pragma once

#include <QPixmap>

class FrmMsg;
class SkinButton;
class QLabel;
class QWidget;

// The pieces of a skinned dialog, under the names every dialog form uses.
struct DialogParts
{
    QWidget *dialog = nullptr;
    QLabel *imgTL = nullptr, *imgTM = nullptr, *imgTR = nullptr;
    QLabel *imgLT = nullptr, *imgLM = nullptr, *imgLB = nullptr;
    QLabel *imgRT = nullptr, *imgRM = nullptr, *imgRB = nullptr;
    QLabel *imgBL = nullptr, *imgBM = nullptr, *imgBR = nullptr;
    QLabel *imgTitleClose = nullptr;
    QLabel *imgTitleMinimize = nullptr; // where present
    QLabel *imgTitleHelp = nullptr;     // where present
    QLabel *lblTitle = nullptr;
    QPixmap *imgCloseNormal = nullptr, *imgCloseDown = nullptr;
    QPixmap *imgMinNormal = nullptr, *imgMinDown = nullptr;
    QPixmap *imgButton_0 = nullptr, *imgButton_1 = nullptr;
};

// The frame parts of a dialog that names its frame pictures as the skin does (imgTL …
// imgBR, imgTitleClose, lblTitle and the button pictures).
template <typename Dialog> DialogParts framePartsOf(Dialog *dialog)
{
    DialogParts d;
    d.dialog = dialog;
    d.imgTL = dialog->imgTL;
    d.imgTM = dialog->imgTM;
    d.imgTR = dialog->imgTR;
    d.imgLT = dialog->imgLT;
    d.imgLM = dialog->imgLM;
    d.imgLB = dialog->imgLB;
    d.imgRT = dialog->imgRT;
    d.imgRM = dialog->imgRM;
    d.imgRB = dialog->imgRB;
    d.imgBL = dialog->imgBL;
    d.imgBM = dialog->imgBM;
    d.imgBR = dialog->imgBR;
    d.imgTitleClose = dialog->imgTitleClose;
    d.lblTitle = dialog->lblTitle;
    d.imgCloseNormal = &dialog->imgCloseNormal;
    d.imgCloseDown = &dialog->imgCloseDown;
    d.imgMinNormal = &dialog->imgMinNormal;
    d.imgMinDown = &dialog->imgMinDown;
    d.imgButton_0 = &dialog->imgButton_0;
    d.imgButton_1 = &dialog->imgButton_1;
    return d;
}

// The push buttons of the plain dialogs, in the current skin's button colours.
QString dialogButtonStyle();
// A skinned button of a dialog takes the current skin's caption colours.
void setDialogButtonColours(SkinButton *button);

// Copies the dialog pictures of frmBackPic into the dialog; before it is sized.
void PrepareDialog(const DialogParts &d);
// Lays out the frame for the dialog's size, takes the main window's title style,
// colours the background and clips the outline; after it is sized.
void SkinDialog(const DialogParts &d);
// Rounded outline from RoundX2 and RoundY2 of the current skin; unclipped when a
// value cannot be read as a number.
void SetDialogRegion(QWidget *dialog);

// The message box keeps its own frame layout; these feed it the same pictures and values.
void PrepareDialog(FrmMsg &box);
void SkinDialog(FrmMsg &box);
