#pragma once

#include <QPixmap>

class FrmMsg;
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
