#pragma once

#include "core/confirmcodes.h"
#include "core/frameddialog.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// The program's one message box: borderless, modeless, owner disabled while shown.
// OK runs the action of the pending confirm code; Cancel only gives the main window back.
class FrmMsg final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMsg)

public:
    // The box is loaded on demand; unload() destroys it.
    static FrmMsg *instance();
    static FrmMsg *existing(); // nullptr when not loaded
    static void unload();

    // The windows that Cancel and the plain acknowledgement give back.
    static void setMainWindow(QWidget *window);
    static QWidget *mainWindow();
    static void setOutputWindow(QWidget *window);
    static QWidget *outputWindow();

    void showMessage(const QString &text, int code, int style, const QString &title, QWidget *owner);
    QString pendingCode() const { return m_pendingCode; }

    // Answers.
    void answerOk();
    void answerCancel();
    void answerClose();

    // Sizes in twips, from the message and the frame pieces (pure, for the layout).
    struct Metrics
    {
        int leftFrameWidth = 0;    // imgLM
        int rightFrameWidth = 0;   // imgRM
        int topFrameHeight = 0;    // imgTM
        int bottomFrameHeight = 0; // imgBM
        int messageLeft = 1440;    // lblMsg left
        int longestLineWidth = 0;  // lblInvisible width
        int messageHeight = 0;     // lblMsg height
        int okWidth = 735;
        int cancelWidth = 735;
    };
    struct Placement
    {
        int width = 0;
        int height = 0;
        int messageTop = 0;
        int okLeft = 0;
        int cancelLeft = -1; // -1: design place
        int buttonTop = 0;
        bool cancelVisible = false;
        int icon = 0; // 0 none, 4 information, 8 critical, 16 question, 32 exclamation
        int iconTop = 0;
    };
    static Placement place(const Metrics &m, int style);
    // The first longest line that is not blank when trimmed.
    static QString longestLine(const QString &text);

    // Design places, in twips.
    static constexpr int kMessageLeft = 1440;
    static constexpr int kIconLeft = 720;
    static constexpr int kOkDesignLeft = 1080;
    static constexpr int kCancelDesignLeft = 2400;
    static constexpr int kMinimumWidth = 3800;

    // Skin hook, run on the box before every message is placed: puts the dialog pictures
    // of the current skin into the frame pieces, templates and chrome values.
    using Preparer = std::function<void(FrmMsg &)>;
    static void setPreparer(Preparer preparer);

    // Skin values that the frame layout uses (pixels).
    struct Chrome
    {
        QSize cornerEllipse{16, 16}; // empty: outline not clipped
        QPoint titlePlace{10, -1};   // lblTitle; a negative top centres it in imgTM
        QColor titleColor{255, 255, 255};
        QColor buttonForeColor = SkinLook().buttonFore;
        QColor buttonDownColor = SkinLook().buttonDown;
    };
    Chrome chrome;

    // Lays the frame pieces out for the current size and clips the outline.
    void relayout();

    // Controls, named as the window design names them.
    QLabel *lblMsg = nullptr;
    QPlainTextEdit *txtMsg = nullptr;
    QLabel *lblInvisible = nullptr;
    SkinButton *picOk = nullptr;
    QLabel *lblOk = nullptr;
    SkinButton *picCancel = nullptr;
    QLabel *lblCancel = nullptr;
    QLabel *imgInformation = nullptr;
    QLabel *imgQuestion = nullptr;
    QLabel *imgExclamation = nullptr;
    QLabel *imgCritical = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void closeClicked() override { answerClose(); }

private:
    FrmMsg();
    ~FrmMsg() override;
    void placeTitle();
    void finishAnswer();
    void applyButtonFaces();
    void placeOnScreen();

    QString m_pendingCode;
    QPointer<QWidget> m_owner;
    bool m_answering = false;
    quint64 m_showCount = 0;
};

// Shows the box and returns at once.
void ShowMessage(const QString &text, ConfirmCode code, MessageStyle style, const QString &title, QWidget *owner);

// The plain acknowledgement: enables the output window, then the main window.
void command_1();
