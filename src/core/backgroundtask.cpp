#include "core/backgroundtask.h"

#include "core/designlook.h"
#include "core/waitcursor.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Short work never shows the panel.
constexpr int kPanelDelayMs = 400;

QWidget *busyPanel(QWidget *owner, const QString &what)
{
    auto *panel = new QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel->setObjectName(QStringLiteral("frmBusy"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setFrameShape(QFrame::Box);
    DesignLook::fillBackground(panel, DesignLook::backColour());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 14, 18, 14);
    auto *text = new QLabel(what, panel);
    text->setObjectName(QStringLiteral("lblBusy"));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto *bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("barBusy"));
    bar->setRange(0, 0); // no measure of the remaining work: a moving bar
    bar->setTextVisible(false);
    bar->setFixedHeight(12);
    layout->addWidget(bar);
    panel->adjustSize();
    panel->resize(qMax(panel->width(), 280), panel->height());
    const QWidget *over = owner && owner->isVisible() ? owner->window() : nullptr;
    const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = over ? over->geometry() : screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        panel->move(area.center() - panel->rect().center());
    return panel;
}

} // namespace

void runInBackground(QWidget *owner, const QString &what, const std::function<void()> &work)
{
    if (!owner)
        owner = QApplication::activeWindow();
    const WaitCursor hourglass;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    std::unique_ptr<QWidget> panel;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        panel.reset(busyPanel(owner, what));
        panel->show();
    });
    later.start(kPanelDelayMs);
    worker->start();
    // Input waits until the work has ended: nothing can act on the library meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
}
