#include "core/backgroundtask.h"

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <atomic>

// Long work on a worker thread: the window goes on painting, a panel tells what runs,
// and the call returns only when the work has ended.
class TestBackgroundTask final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longWorkRunsBesideTheEventLoop();
    void shortWorkShowsNoPanel();
};

namespace {

QWidget *busyPanel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmBusy") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

void TestBackgroundTask::longWorkRunsBesideTheEventLoop()
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(20);
    QString shownText;
    QTimer::singleShot(650, this, [&] {
        if (QWidget *panel = busyPanel()) {
            if (auto *label = panel->findChild<QLabel *>(QStringLiteral("lblBusy")))
                shownText = label->text();
        }
    });

    std::atomic<bool> offTheGuiThread = false;
    std::atomic<bool> ended = false;
    runInBackground(&owner, QStringLiteral("正在压缩资料库，请稍候……"), [&] {
        offTheGuiThread = QThread::currentThread() != qApp->thread();
        QThread::msleep(900);
        ended = true;
    });

    QVERIFY(ended);
    QVERIFY(offTheGuiThread);
    QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("timer ticks while working: %1").arg(ticks)));
    QCOMPARE(shownText, QStringLiteral("正在压缩资料库，请稍候……"));
    QVERIFY(!busyPanel());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestBackgroundTask::shortWorkShowsNoPanel()
{
    bool panelSeen = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] { panelSeen = panelSeen || busyPanel(); });
    watcher.start(5);
    int result = 0;
    runInBackground(nullptr, QStringLiteral("x"), [&] { result = 42; });
    QCOMPARE(result, 42);
    QVERIFY(!panelSeen);
    QVERIFY(!busyPanel());
}

QTEST_MAIN(TestBackgroundTask)
#include "tst_backgroundtask.moc"
