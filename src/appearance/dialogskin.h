#pragma once

#include <QString>

class FramedDialog;
class FrmMsg;
class SkinButton;

// The push buttons of the plain dialogs, in the current skin's button colours.
QString dialogButtonStyle();
// A skinned button of a dialog takes the current skin's caption colours.
void setDialogButtonColours(SkinButton *button);

// Copies the dialog pictures of frmBackPic into the dialog; before it is sized.
void PrepareDialog(FramedDialog &dialog);
// Lays out the frame for the dialog's size, takes the main window's title style,
// colours the background and clips the outline (RoundX2 and RoundY2 of the current skin);
// after it is sized.
void SkinDialog(FramedDialog &dialog);
// The message box places its title itself; this feeds it the same values.
void SkinDialog(FrmMsg &box);
