#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class FrmMain;

// The splash window shown while the main window loads. It shows the main window
// once loading has finished and it has ticked at least 16 times. A tick is 100 ms
// of the clock: ticks the load held up are counted when the timer runs again, so
// the load runs inside the splash's minimum instead of after it. The program shows it
// before the main window is built; the window is named once it exists.
class FrmFlash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmFlash)

public:
    static constexpr int kMinimumTicks = 16;

    explicit FrmFlash(FrmMain *main = nullptr);

    void setMain(FrmMain *main);
    int splashTicks() const { return m_ticks; }

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    void tick();

    QPointer<FrmMain> m_main;
    int m_ticks = 0;
    QTimer *m_lastTick = nullptr;
    QElapsedTimer m_clock;
};
