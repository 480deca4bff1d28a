#pragma once

#include "core/frameddialog.h"
#include "core/skinbutton.h"

class QLabel;

// The About dialog: the program's name, version and maker in the skinned dialog frame.
// Modeless; closes with its OK button, its close button, Enter or Escape.
class FrmAuthor final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmAuthor)

public:
    explicit FrmAuthor(QWidget *owner);

    // PrepareDialog and SkinDialog for the dialog's fixed size.
    void reskin();

    QLabel *imgIcon = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblPurpose = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblMaker = nullptr;
    SkinButton *picOk = nullptr;
    QLabel *lblOk = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeContent();
};
