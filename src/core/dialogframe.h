#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <utility>

class QColor;
class QEvent;
class QLabel;
class QMouseEvent;
class QPixmap;
class QWidget;

// What the frameless dialogs share: the twelve picture pieces of the frame, a caption
// that drags the window and a close button that shows its pressed face while held.
// The dialog keeps the pieces as its own members, under the names the skins use.
class DialogFrame final
{
    Q_DISABLE_COPY_MOVE(DialogFrame)

public:
    // onClose runs when a press on the close button is released over it.
    DialogFrame(QWidget *dialog, std::function<void()> onClose);

    // A label that shows its text as typed, never as markup.
    static QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text = QString());
    static void setTextColour(QLabel *label, const QColor &colour);
    static void fillBackground(QWidget *dialog, const QColor &colour);

    // Creates the dialog's frame pieces, the stretched middles first so that the
    // corners and ends lie above them. The dialog filters the pieces' events.
    template <class Dialog> static void makePieces(Dialog *dialog)
    {
        const std::pair<QLabel * Dialog::*, const char *> pieces[] = {
            {&Dialog::imgBM, "imgBM"}, {&Dialog::imgTM, "imgTM"}, {&Dialog::imgLM, "imgLM"}, {&Dialog::imgRM, "imgRM"},
            {&Dialog::imgTL, "imgTL"}, {&Dialog::imgTR, "imgTR"}, {&Dialog::imgLT, "imgLT"}, {&Dialog::imgLB, "imgLB"},
            {&Dialog::imgRT, "imgRT"}, {&Dialog::imgRB, "imgRB"}, {&Dialog::imgBL, "imgBL"}, {&Dialog::imgBR, "imgBR"}};
        for (const auto &[member, name] : pieces)
            dialog->*member = makePiece(dialog, QString::fromLatin1(name));
    }

    // Takes the title bar of a dialog whose pieces, lblTitle and imgTitleClose exist.
    // The close pictures are read at each press, so a skin may replace them later.
    template <class Dialog> void attachTitleBar(Dialog *dialog)
    {
        attach({dialog->imgLT, dialog->imgRT, dialog->imgTL, dialog->imgTM, dialog->imgTR}, dialog->lblTitle,
               dialog->imgTitleClose, &dialog->imgCloseNormal, &dialog->imgCloseDown);
    }

    bool isCaptionPiece(const QObject *part) const;
    // Mouse events on the caption, the title and the close button; true when consumed.
    // Call it first in the dialog's event filter: a drag owns the release that ends it.
    bool filter(QObject *watched, QEvent *event);
    void stopDragging() { m_dragging = false; }

    // Whether a release happened over the part that took the press.
    static bool releasedInside(QObject *watched, const QMouseEvent *mouse);

private:
    static QLabel *makePiece(QWidget *dialog, const QString &name);
    void attach(const QList<QLabel *> &caption, QLabel *title, QLabel *close, const QPixmap *closeNormal,
                const QPixmap *closeDown);

    QWidget *m_dialog;
    std::function<void()> m_onClose;
    QList<QLabel *> m_caption;
    QLabel *m_title = nullptr;
    QLabel *m_close = nullptr;
    const QPixmap *m_closeNormal = nullptr;
    const QPixmap *m_closeDown = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
