#pragma once

#include "appearance/dialogskin.h"
#include "core/dialogframe.h"
#include "core/skinbutton.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

// The About dialog: the program's name, version and maker in the skinned dialog frame.
// Modeless; closes with its OK button, its close button, Enter or Escape.
class FrmAuthor final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmAuthor)

public:
    explicit FrmAuthor(QWidget *owner);

    DialogParts parts();
    // PrepareDialog and SkinDialog for the dialog's fixed size.
    void reskin();

    QLabel *imgTL = nullptr, *imgTM = nullptr, *imgTR = nullptr;
    QLabel *imgLT = nullptr, *imgLM = nullptr, *imgLB = nullptr;
    QLabel *imgRT = nullptr, *imgRM = nullptr, *imgRB = nullptr;
    QLabel *imgBL = nullptr, *imgBM = nullptr, *imgBR = nullptr;
    QLabel *imgTitleClose = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *imgIcon = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblPurpose = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblMaker = nullptr;
    SkinButton *picOk = nullptr;
    QLabel *lblOk = nullptr;
    QPixmap imgCloseNormal, imgCloseDown, imgMinNormal, imgMinDown;
    QPixmap imgButton_0, imgButton_1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeContent();

    DialogFrame m_frame{this, [this] { close(); }};
};
