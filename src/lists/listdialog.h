#pragma once

#include "core/frameddialog.h"


class QLabel;
class QPushButton;

// The frame the word-list dialogs share: the skin's frame pieces, a caption that drags the
// window, a close button, Esc to close, and a content area the dialog lays out itself.
class ListDialog : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListDialog)

public:
    ListDialog(QWidget *owner, const QString &name, const QString &title, QSize size);

    // Takes the current skin's frame pictures and lays the dialog out again.
    void reskin();
    // The area inside the frame that holds the dialog's own controls.
    QWidget *content() const { return m_content; }
    // A push button in the dialogs' style.
    QPushButton *makeButton(const QString &name, const QString &caption);
    // Shows the dialog in the middle of its owner.
    void showCentred();


protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeContent();

    QSize m_size;
    QWidget *m_content = nullptr;
};
