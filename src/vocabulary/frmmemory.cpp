#include "vocabulary/frmmemory.h"

#include "core/twips.h"
#include "data/vocabularyrules.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Window design (twips): the bar's left edge and its height.
constexpr int kLeft = 500;
constexpr int kDesignHeight = 585;
constexpr double kPointSize = 26;
// A text too long for the screen is drawn smaller, down to this size, then wrapped.
constexpr double kSmallestPointSize = 18;
constexpr int kRightMargin = 16;

// The small picture inside the bullet; a right click shows it.
QPixmap menuPicture()
{
    QPixmap pm(32, 32);
    pm.fill(QColor(0xff, 0x80, 0x00));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
    return pm;
}

} // namespace

FrmMemory::FrmMemory(const QColor &colour, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_colour(colour)
{
    setObjectName(QStringLiteral("frmMemory"));
    setWindowTitle(QStringLiteral("背单词"));
    setToolTip(QStringLiteral("双击退出"));
    setCursor(Qt::SizeAllCursor);
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_baseFont = QFont(QStringLiteral("隶书"));
    m_baseFont.setPointSizeF(kPointSize);
    setFont(m_baseFont);

    picMenu = new QLabel(this);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    picMenu->setGeometry(3, 4, 32, 32);
    picMenu->setPixmap(menuPicture());
    picMenu->setToolTip(QStringLiteral("双击退出"));
    picMenu->installEventFilter(this);
    picMenu->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &FrmMemory::tick);

    shapeTo(loadingText());
    placeOnScreen();
    show();
    putOnTop();
}

FrmMemory::~FrmMemory()
{
    Timer1->stop();
}

QString FrmMemory::loadingText()
{
    return QStringLiteral("● 正在载入，请稍候……");
}

void FrmMemory::start(std::vector<RecitationItem> items, int intervalMs)
{
    m_items = std::move(items);
    m_index = 0;
    if (m_items.empty())
        return;
    Timer1->start(std::max(1, intervalMs));
}

void FrmMemory::tick()
{
    if (m_items.empty())
        return;
    if (m_index < 0 || m_index >= int(m_items.size()))
        m_index = 0;
    const RecitationItem &item = m_items[std::size_t(m_index)];
    shapeTo(VocabularyRules::recitationText(item.word, item.meaning));
    putOnTop();
    m_index = (m_index + 1) % int(m_items.size());
    // Last: whatever listens (reading aloud) comes after the bar has moved on.
    Q_EMIT wordShown(item.word.trimmed());
}

void FrmMemory::end()
{
    close();
}

void FrmMemory::putOnTop()
{
    if (!isVisible())
        show();
    raise();
}

void FrmMemory::placeOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Two bar heights above the screen's lower edge; a bar of several lines grows upwards.
    const int line = std::max(twipsToPixels(kDesignHeight), m_lineHeight);
    move(area.x() + twipsToPixels(kLeft), area.y() + area.height() - height() - line);
}

namespace {

// The text in lines no wider than `room`, broken after a space where one is at hand.
QStringList breakLines(const QString &text, const QFontMetrics &metrics, int room)
{
    QStringList lines;
    QString current;
    for (const QChar c : text) {
        const QString candidate = current + c;
        if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= room) {
            current = candidate;
            continue;
        }
        const qsizetype space = current.lastIndexOf(QLatin1Char(' '));
        if (space > 0 && c != QLatin1Char(' ')) {
            lines << current.left(space);
            current = current.mid(space + 1) + c;
        } else {
            lines << current;
            current = c == QLatin1Char(' ') ? QString() : QString(c);
        }
    }
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

} // namespace

void FrmMemory::shapeTo(const QString &text)
{
    m_text = text;
    setAccessibleName(text);

    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const int room = std::max(100, screenWidth - twipsToPixels(kLeft) - kRightMargin);

    // The glyphs stay whole: a text wider than the screen is drawn somewhat smaller, and
    // what still does not fit goes on in a further line.
    QFont font = m_baseFont;
    int advance = QFontMetrics(font).horizontalAdvance(text);
    while (advance > room && font.pointSizeF() > kSmallestPointSize) {
        font.setPointSizeF(std::max(kSmallestPointSize, font.pointSizeF() * room / advance - 0.5));
        advance = QFontMetrics(font).horizontalAdvance(text);
    }
    setFont(font);
    const QFontMetrics metrics(font);
    const QStringList lines = breakLines(text, metrics, room);

    m_lineHeight = metrics.height() + 4;
    const int barHeight = std::max(twipsToPixels(kDesignHeight), int(lines.size()) * metrics.lineSpacing() + 4);
    resize(room, barHeight);
    placeOnScreen();

    QPainterPath path;
    for (qsizetype i = 0; i < lines.size(); ++i)
        path.addText(0, metrics.ascent() + int(i) * metrics.lineSpacing(), font, lines.at(i));
    QBitmap shape(size());
    shape.fill(Qt::color0);
    {
        QPainter p(&shape);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawPath(path);
    }
    setMask(shape);
    update();
}

void FrmMemory::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_colour);
}

void FrmMemory::startDrag(const QPoint &globalPos)
{
    // The window manager moves the window with the pointer; where it will not, we do.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = globalPos - frameGeometry().topLeft();
}

void FrmMemory::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        picMenu->show();
    startDrag(event->globalPosition().toPoint());
    event->accept();
}

void FrmMemory::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void FrmMemory::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

void FrmMemory::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    endSoon();
}

void FrmMemory::endSoon()
{
    // Once the mouse event is done with: the window does not vanish under its own handler.
    QTimer::singleShot(0, this, &FrmMemory::end);
}

bool FrmMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picMenu) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            startDrag(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        case QEvent::MouseButtonDblClick:
            endSoon();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMemory::closeEvent(QCloseEvent *event)
{
    // However the bar is closed, the recitation is over and the owner hears of it once.
    Timer1->stop();
    event->accept();
    if (!m_ended) {
        m_ended = true;
        Q_EMIT ended();
    }
}
