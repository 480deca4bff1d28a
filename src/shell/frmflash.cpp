/*
 * Shows a frameless, always-on-top splash window sized from twips and centred on the primary
 * screen, with a row of red dots and an application-wide wait cursor. A repeating 100 ms timer
 * drives tick(), which counts ticks from the elapsed clock rather than from timer beats, so beats
 * missed while the main window loads are made up at once. Once setMain() has given it a main
 * window whose formLoaded() is true and the minimum time has passed, tick() shows and lays out
 * that window, restores the cursor, closes the splash (which deletes itself on close) and calls
 * afterShown().
 */
#include "shell/frmflash.h"

#include "core/designlook.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
// Scales the design folder's picture to the window, ignoring its aspect ratio. Without that
// picture it paints the design background colour and centres a title in the area above the bottom
// 40 pixels, where the dot label sits.
QPixmap splashPicture(const QSize &size)
{
    QPixmap picture(QDir(AppPaths::designFolder()).filePath(QStringLiteral("Splash.jpg")));
    if (!picture.isNull())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Without the design picture the splash still reads as the program's own.
    QPixmap plain(size);
    plain.fill(DesignLook::backColour());
    QPainter p(&plain);
    p.setPen(QColor(90, 70, 50));
    QFont f(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
    p.setFont(f);
    p.drawText(plain.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Lexmira"));
    return plain;
}
} // namespace

FrmFlash::FrmFlash(FrmMain *main)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmFlash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The same size is passed to the picture, so the picture fills the window exactly.
    const QSize size(twipsToPixels(4800), twipsToPixels(3600));
    setFixedSize(size);

    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("imgSplash"));
    background->setPixmap(splashPicture(size));
    background->setGeometry(rect());

    Label1 = new QLabel(QStringLiteral("."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    Label1->setFont(QFont(QStringLiteral("宋体"), 12));
    Label1->setGeometry(20, size.height() - 36, size.width() - 40, 24);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmFlash::tick);
    Timer1->start();
    m_lastTick = new QTimer(this);
    m_lastTick->setSingleShot(true);
    m_lastTick->setTimerType(Qt::PreciseTimer);
    connect(m_lastTick, &QTimer::timeout, this, &FrmFlash::tick);
    m_clock.start();
    // The wait cursor set here is restored in tick() when the main window appears, or by the main
    // window's load when the library cannot be opened.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void FrmFlash::setMain(FrmMain *main)
{
    m_main = main;
}

void FrmFlash::tick()
{
    if (!Timer1->isActive())
        return; // the window is already shown
    // Taking the larger of one more tick and elapsed/interval adds at least one dot per call and
    // catches up after a stall. For example, after 1250 ms with m_ticks at 3, 1250 / 100 is 12, so
    // nine dots are added at once.
    const int ticks = qMax(m_ticks + 1, int(m_clock.elapsed() / Timer1->interval()));
    Label1->setText(Label1->text() + QString(ticks - m_ticks, QLatin1Char('.')));
    m_ticks = ticks;
    if (!m_main || !m_main->formLoaded())
        return;
    // The timer may beat a little early; the minimum is the clock's.
    const qint64 left = qint64(kMinimumTicks) * Timer1->interval() - m_clock.elapsed();
    // With kMinimumTicks at 16 and a 100 ms interval the minimum is 1600 ms. At 1540 ms elapsed,
    // left is 60, so the single-shot timer calls tick() again after 60 ms.
    if (m_ticks < kMinimumTicks || left > 0) {
        // Loaded early: the last tick comes when the minimum time is over, not on the
        // timer's next beat, which may be up to a tick later.
        m_lastTick->start(int(qMax<qint64>(1, left)));
        return;
    }
    // The main window is shown and laid out before the splash closes, and afterShown() runs last,
    // once that window is on screen.
    Timer1->stop();
    m_main->show();
    m_main->FormResize();
    QGuiApplication::restoreOverrideCursor();
    close();
    m_main->afterShown();
}
