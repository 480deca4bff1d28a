#pragma once

#include "core/frameddialog.h"
#include "syncora/importjob.h"
#include "syncora/updaterskin.h"

#include <QLabel>
#include <QPushButton>

#include <atomic>

class QThread;

// The updater's one window: a small skinned frame with the progress text and, once the
// import has ended either way, a 确定 button. It can always be closed.
class FrmUpData final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmUpData)

public:
    enum class State { Idle, Working, Imported, Failed, Closing };

    explicit FrmUpData(QWidget *parent = nullptr);
    ~FrmUpData() override;

    // Starts the import. False when there is no hand-over: the message of a program
    // started by hand has then been shown and the updater ends.
    bool start(const ImportJob::Options &options = {});
    State state() const { return m_state; }

    // Shows the end of an import (also used by tests).
    void showResult(const ImportJob::Result &result);
    // Click of Command1: after a success Lexmira is started again; then the window closes.
    void Command1_Click();

    static QString successText(); // 导入成功！将重新启动软件。
    static QString failureText(); // 文件导入失败！

    QLabel *lblInfor = nullptr;
    QPushButton *Command1 = nullptr;

Q_SIGNALS:
    void finished(const ImportJob::Result &result);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applySkin();
    void setInfo(const QString &text);
    void relayout();
    void centreOnScreen();
    bool restartLexmira();
    // After a success Lexmira is started again; false (and a note) when it cannot be.
    bool readyToClose();

    UpdaterSkin m_skin;
    State m_state = State::Idle;
    std::atomic<bool> m_cancel{false};
    QThread *m_worker = nullptr;
    bool m_closeRequested = false;
};
