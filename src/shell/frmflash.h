#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class FrmMain;

// The splash window shown while the main window loads. It shows the main window
// once loading has finished and it has ticked at least 16 times.
class FrmFlash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmFlash)

public:
    static constexpr int kMinimumTicks = 16;

    explicit FrmFlash(FrmMain *main);

    int splashTicks() const { return m_ticks; }

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    void tick();

    QPointer<FrmMain> m_main;
    int m_ticks = 0;
};
