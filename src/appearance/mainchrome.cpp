#include "appearance/mainchrome.h"

#include "appearance/skinvalue.h"
#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/inifile.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace {

// The look before any skin is applied: a plain slate frame of the skins' sizes.
const QColor kDesignBand(92, 104, 118);
const QColor kDesignBandLight(120, 133, 148);
const QColor kDesignBar(232, 234, 236);

QPixmap designBand(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kDesignBandLight);
    g.setColorAt(1, kDesignBand);
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap designFlat(int w, int h, const QColor &c)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

QPixmap designButton(int glyph, bool down)
{
    QPixmap pm = designBand(28, 20);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (down)
        p.fillRect(QRectF(2, 2, 24, 16), QColor(255, 255, 255, 60));
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    const QPointF c(14, 10);
    switch (glyph) {
    case 0: // close
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        break;
    case 1: // maximise
        p.drawRect(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9));
        break;
    default: // minimise
        p.drawLine(c + QPointF(-4, 3), c + QPointF(4, 3));
        break;
    }
    return pm;
}

void setStretch(QLabel *label, bool on)
{
    label->setScaledContents(on);
}

void showPicture(QLabel *label, const QPixmap &picture)
{
    label->setPixmap(picture);
    if (!label->hasScaledContents())
        label->resize(picture.size());
}

} // namespace

MainChrome::MainChrome(ChromeHost *host)
    : QObject(host->window())
    , m_host(host)
    , m_main(host->window())
{
    QWidget *main = m_main;
    setObjectName(QStringLiteral("MainChrome"));

    // Middles first, so that the end pieces lie above the overlaps.
    imgWindowLeftMiddle = makePiece(QStringLiteral("imgWindowLeftMiddle"), true);
    imgWindowRightMiddle = makePiece(QStringLiteral("imgWindowRightMiddle"), true);
    imgTitleMain = makePiece(QStringLiteral("imgTitleMain"), true);
    imgMenubarMiddle = makePiece(QStringLiteral("imgMenubarMiddle"), true);
    imgWindowBottom = makePiece(QStringLiteral("imgWindowBottom"), true);
    imgWindowLeftTop = makePiece(QStringLiteral("imgWindowLeftTop"), false);
    imgWindowLeftBottom = makePiece(QStringLiteral("imgWindowLeftBottom"), false);
    imgTitleLeft = makePiece(QStringLiteral("imgTitleLeft"), false);
    imgTitleRight = makePiece(QStringLiteral("imgTitleRight"), false);
    imgWindowRightTop = makePiece(QStringLiteral("imgWindowRightTop"), false);
    imgWindowRightBottom = makePiece(QStringLiteral("imgWindowRightBottom"), false);
    imgWindowBottomLeft = makePiece(QStringLiteral("imgWindowBottomLeft"), false);
    imgWindowBottomRight = makePiece(QStringLiteral("imgWindowBottomRight"), false);
    imgMenubarLeft = makePiece(QStringLiteral("imgMenubarLeft"), false);
    imgMenubarRight = makePiece(QStringLiteral("imgMenubarRight"), false);

    // Design-time pictures, in the sizes every skin uses.
    const auto design = [](QLabel *label, const QPixmap &picture) {
        const bool stretched = label->hasScaledContents();
        setStretch(label, false);
        showPicture(label, picture);
        setStretch(label, stretched);
    };
    design(imgWindowLeftTop, designBand(5, 56));
    design(imgWindowLeftMiddle, designFlat(5, 8, kDesignBand));
    design(imgWindowLeftBottom, designFlat(5, 26, kDesignBand));
    design(imgWindowRightTop, designBand(5, 56));
    design(imgWindowRightMiddle, designFlat(5, 8, kDesignBand));
    design(imgWindowRightBottom, designFlat(5, 26, kDesignBand));
    design(imgTitleLeft, designBand(34, 30));
    design(imgTitleMain, designBand(8, 30));
    design(imgTitleRight, designBand(12, 30));
    design(imgMenubarLeft, designFlat(12, 24, kDesignBar));
    design(imgMenubarMiddle, designFlat(8, 24, kDesignBar));
    design(imgMenubarRight, designFlat(12, 24, kDesignBar));
    design(imgWindowBottomLeft, designFlat(12, 26, kDesignBar));
    design(imgWindowBottom, designFlat(8, 26, kDesignBar));
    design(imgWindowBottomRight, designFlat(24, 26, kDesignBar));
    imgCloseNormal = designButton(0, false);
    imgCloseDown = designButton(0, true);
    imgHelpNormal = designButton(1, false);
    imgHelpDown = designButton(1, true);
    imgMinNormal = designButton(2, false);
    imgMinDown = designButton(2, true);

    for (QLabel *piece : {imgWindowLeftMiddle, imgWindowRightMiddle, imgTitleMain, imgMenubarMiddle, imgWindowBottom})
        piece->resize(piece->pixmap().size());

    lblTitle = new QLabel(QStringLiteral("Quorvane—Lexmira V1.52"), main);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("WenQuanYi Micro Hei"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("background: transparent;"));
    lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    QPalette titlePalette = lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(titlePalette);

    const StatusLabels status = host->statusLabels();
    status.recordNum1->move(16, status.recordNum1->y());

    const auto button = [this, main](const QString &name, const QPixmap &picture) {
        auto *b = new ClickLabel(main);
        b->setObjectName(name);
        showPicture(b, picture);
        return b;
    };
    imgTitleMinimize = button(QStringLiteral("imgTitleMinimize"), imgMinNormal);
    imgTitleHelp = button(QStringLiteral("imgTitleHelp"), imgHelpNormal);
    imgTitleClose = button(QStringLiteral("imgTitleClose"), imgCloseNormal);

    connect(imgTitleClose, &ClickLabel::MouseDown, this, [this](Qt::MouseButton b) {
        if (b != Qt::LeftButton)
            return;
        imgTitleClose->setPixmap(imgCloseDown);
        imgTitleClose->unsetCursor();
    });
    connect(imgTitleClose, &ClickLabel::Click, this, [this] { m_host->closeRoutine(); });
    connect(imgTitleMinimize, &ClickLabel::MouseDown, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            imgTitleMinimize->setPixmap(imgMinDown);
    });
    connect(imgTitleMinimize, &ClickLabel::Click, this, [this] { minimizeWindow(); });
    connect(imgTitleHelp, &ClickLabel::MouseDown, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            imgTitleHelp->setPixmap(imgHelpDown);
    });
    connect(imgTitleHelp, &ClickLabel::MouseUp, this,
            [this](Qt::MouseButton) { imgTitleHelp->setPixmap(imgHelpNormal); });
    connect(imgTitleHelp, &ClickLabel::Click, this, [this] { MaxClick(); });
}

QLabel *MainChrome::makePiece(const QString &name, bool stretched)
{
    auto *label = new QLabel(m_main);
    label->setObjectName(name);
    label->setScaledContents(stretched);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    return label;
}

bool MainChrome::isTitlePiece(QObject *o) const
{
    return o == imgTitleLeft || o == imgTitleMain || o == imgTitleRight;
}

bool MainChrome::isRightPiece(QObject *o) const
{
    return o == imgWindowRightTop || o == imgWindowRightMiddle || o == imgWindowRightBottom;
}

bool MainChrome::isBottomPiece(QObject *o) const
{
    return o == imgWindowBottomLeft || o == imgWindowBottom || o == imgWindowBottomRight;
}

void MainChrome::PlaceChrome()
{
    const int W = m_main->width();
    const int H = m_main->height();
    QLabel *const LeftTop = imgWindowLeftTop;
    QLabel *const LeftBottom = imgWindowLeftBottom;
    QLabel *const RightTop = imgWindowRightTop;
    QLabel *const RightBottom = imgWindowRightBottom;
    QLabel *const TitleLeft = imgTitleLeft;
    QLabel *const TitleRight = imgTitleRight;
    QLabel *const BottomLeft = imgWindowBottomLeft;
    QLabel *const BottomRight = imgWindowBottomRight;
    QLabel *const Bottom = imgWindowBottom;
    QLabel *const MenubarLeft = imgMenubarLeft;
    QLabel *const MenubarRight = imgMenubarRight;

    LeftTop->move(0, 0);
    LeftBottom->move(0, H - LeftBottom->height());
    imgWindowLeftMiddle->setGeometry(0, LeftTop->height() - 1, imgWindowLeftMiddle->width(),
                                     H - LeftTop->height() - LeftBottom->height() + 2);
    TitleLeft->move(LeftTop->width(), 0);
    TitleRight->move(W - TitleRight->width() - RightTop->width(), 0);
    imgTitleMain->setGeometry(LeftTop->width() + TitleLeft->width(), 0,
                              W - LeftTop->width() - TitleLeft->width() - TitleRight->width() - RightTop->width(),
                              imgTitleMain->height());
    BottomLeft->move(LeftBottom->width(), H - BottomLeft->height());
    Bottom->setGeometry(BottomLeft->width(), H - Bottom->height(),
                        W - LeftBottom->width() - BottomLeft->width() - BottomRight->width(), Bottom->height());
    BottomRight->move(W - BottomRight->width() - LeftBottom->width(), H - BottomRight->height());
    RightTop->move(W - RightTop->width(), 0);
    imgWindowRightMiddle->setGeometry(W - imgWindowRightMiddle->width(), RightTop->height() - 1,
                                      imgWindowRightMiddle->width(),
                                      H - RightTop->height() - RightBottom->height() + 2);
    RightBottom->move(W - RightBottom->width(), H - RightBottom->height());
    MenubarLeft->move(LeftTop->width(), TitleLeft->height());
    imgMenubarMiddle->setGeometry(MenubarLeft->x() + MenubarLeft->width(), TitleLeft->height(),
                                  W - MenubarRight->width() - RightTop->width() - LeftTop->width() -
                                      MenubarLeft->width(),
                                  imgMenubarMiddle->height());
    MenubarRight->move(W - MenubarRight->width() - RightTop->width(), TitleRight->height());
    imgTitleClose->move(W - closeOffset, buttonTop);
    imgTitleMinimize->move(W - minOffset, buttonTop);
    imgTitleHelp->move(W - helpOffset, buttonTop);

    // The layout works from these sizes.
    const StatusLabels status = m_host->statusLabels();
    ChromeMetrics c;
    c.titleHeight = TitleLeft->height();
    c.menubarHeight = MenubarLeft->height();
    c.leftWidth = imgWindowLeftMiddle->width();
    c.rightWidth = imgWindowRightMiddle->width();
    c.leftBottomWidth = LeftBottom->width();
    c.bottomHeight = Bottom->height();
    c.recordLabelLeft = status.recordNum1->x();
    m_host->setChromeMetrics(c);

    // The status labels centred in the bottom bar.
    QLabel *const record1 = status.recordNum1;
    record1->move(record1->x(), Bottom->y() + (Bottom->height() - record1->height()) / 2);
    status.recordNum->move(status.recordNum->x(), record1->y());
    status.totalNumber->move(status.totalNumber->x(), record1->y());
    for (QWidget *l : {static_cast<QWidget *>(record1), static_cast<QWidget *>(status.recordNum),
                       static_cast<QWidget *>(status.totalNumber), static_cast<QWidget *>(status.state)})
        l->raise();

    // Frames, option buttons and command buttons on the window background.
    const auto paint = [](QWidget *w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, DesignLook::backColour());
        pal.setColor(QPalette::Button, DesignLook::backColour());
        w->setPalette(pal);
    };
    for (QGroupBox *w : m_main->findChildren<QGroupBox *>())
        paint(w);
    for (QRadioButton *w : m_main->findChildren<QRadioButton *>())
        paint(w);
    for (QPushButton *w : m_main->findChildren<QPushButton *>())
        paint(w);

    // The rounded outline.
    SetMainRegion();
}

void MainChrome::SetMainRegion()
{
    const std::optional<double> rx =
        skinIniFile.isEmpty()
            ? std::nullopt
            : SkinValue::number(ReadIni(QStringLiteral("skin"), QStringLiteral("RoundX"), skinIniFile));
    // A corner larger than any window would cut the window to an ellipse: left unclipped.
    if (!rx || *rx < 0 || *rx > 200) {
        m_main->clearMask();
        return;
    }
    const std::optional<double> ry =
        SkinValue::number(ReadIni(QStringLiteral("skin"), QStringLiteral("RoundY"), skinIniFile));
    const int w = m_main->width();
    const int h = m_main->height();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), *rx / 2.0, qBound(0.0, ry.value_or(0.0), 200.0) / 2.0);
    m_main->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    m_main->update();
}

bool MainChrome::DragWindow(QWidget *window)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool MainChrome::isMaximised() const
{
    return m_main->isMaximized() ||
           (m_maximisedGeometry.isValid() && m_main->geometry() == m_maximisedGeometry && !m_main->isMinimized());
}

void MainChrome::MaxClick()
{
    QScreen *screen = m_main->screen() ? m_main->screen() : QGuiApplication::primaryScreen();
    if (!isMaximised() && !m_main->isMinimized()) {
        m_normalGeometry = m_main->geometry();
        m_main->setWindowState(Qt::WindowMaximized);
        // Without a window manager nothing would enlarge a frameless window.
        if (screen) {
            m_main->setGeometry(screen->availableGeometry());
            m_maximisedGeometry = m_main->geometry();
        }
    } else {
        m_maximisedGeometry = QRect();
        m_main->setWindowState(Qt::WindowNoState);
        if (m_normalGeometry.isValid())
            m_main->setGeometry(m_normalGeometry);
    }
    PlaceChrome();
    m_host->formResize();
}

void MainChrome::minimizeWindow()
{
    m_main->showMinimized();
}

void MainChrome::WriteWideHeight()
{
    IniFile ini(AppPaths::settingsFile());
    ini.write(QStringLiteral("FormWH"), QStringLiteral("FormWide"), QString::number(pixelsToTwips(m_main->width())));
    ini.write(QStringLiteral("FormWH"), QStringLiteral("FormHeight"), QString::number(pixelsToTwips(m_main->height())));
}

void MainChrome::resetTitleButtons()
{
    imgTitleClose->setPixmap(imgCloseNormal);
    imgTitleHelp->setPixmap(imgHelpNormal);
    imgTitleMinimize->setPixmap(imgMinNormal);
}

int MainChrome::releasedExtent(int currentTwips, int movementTwips, int minimumTwips, bool maximised)
{
    if (maximised || movementTwips < -currentTwips)
        return -1;
    return qMax(currentTwips + movementTwips, minimumTwips);
}

bool MainChrome::inRightBand(int xPx, int pieceWidthPx)
{
    const double x = pixelsToTwips(xPx);
    return 10.0 * pieceWidthPx <= x && x <= 13.5 * pieceWidthPx;
}

bool MainChrome::inBottomBand(int yPx, int barHeightPx)
{
    const double y = pixelsToTwips(yPx);
    return 10.5 * barHeightPx < y && y < 13.5 * barHeightPx;
}

int MainChrome::minimumWidthTwips() const
{
    if (m_host->minFormWidth() > 0)
        return m_host->minFormWidth();
    const QScreen *screen = m_main->screen();
    return screen ? qMin(kFloorWidthTwips, pixelsToTwips(screen->availableGeometry().width())) : kFloorWidthTwips;
}

int MainChrome::minimumHeightTwips() const
{
    if (m_host->minFormHeight() > 0)
        return m_host->minFormHeight();
    const QScreen *screen = m_main->screen();
    return screen ? qMin(kFloorHeightTwips, pixelsToTwips(screen->availableGeometry().height())) : kFloorHeightTwips;
}

void MainChrome::showOutline(int movementPx)
{
    QRect target = m_main->geometry();
    if (m_edge == Edge::Right)
        target.setWidth(qMax(twipsToPixels(minimumWidthTwips()), target.width() + movementPx));
    else
        target.setHeight(qMax(twipsToPixels(minimumHeightTwips()), target.height() + movementPx));
    if (!m_outline) {
        m_outline = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_outline->setObjectName(QStringLiteral("resizeOutline"));
        m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_outline->setAutoFillBackground(true);
        QPalette pal = m_outline->palette();
        pal.setColor(QPalette::Window, QColor(90, 96, 104));
        m_outline->setPalette(pal);
    }
    m_outline->setGeometry(target);
    const QRect ring(QPoint(0, 0), target.size());
    m_outline->setMask(QRegion(ring).subtracted(QRegion(ring.adjusted(2, 2, -2, -2))));
    m_outline->show();
}

void MainChrome::finishResize(int movementPx)
{
    if (m_outline)
        delete m_outline.data();
    const bool maximised = isMaximised();
    const int movement = pixelsToTwips(movementPx);
    if (m_edge == Edge::Right) {
        const int width = releasedExtent(pixelsToTwips(m_main->width()), movement, minimumWidthTwips(), maximised);
        if (width < 0)
            return;
        m_main->resize(twipsToPixels(width), m_main->height());
    } else {
        const int height = releasedExtent(pixelsToTwips(m_main->height()), movement, minimumHeightTwips(), maximised);
        if (height < 0)
            return;
        m_main->resize(m_main->width(), twipsToPixels(height));
    }
    PlaceChrome();
    m_host->formResize();
    WriteWideHeight();
}

bool MainChrome::eventFilter(QObject *watched, QEvent *event)
{
    auto *piece = qobject_cast<QLabel *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (isTitlePiece(watched)) {
            m_host->closeMenus();
            if (!isMaximised() && !DragWindow(m_main)) {
                m_moving = true;
                m_moveOffset = mouse->globalPosition().toPoint() - m_main->pos();
            }
            return true;
        }
        if (isRightPiece(watched)) {
            m_edge = Edge::Right;
            m_pressCoord = mouse->position().toPoint().x();
            return true;
        }
        if (isBottomPiece(watched)) {
            m_edge = Edge::Bottom;
            m_pressCoord = mouse->position().toPoint().y();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (isTitlePiece(watched)) {
            m_moving = false;
            MaxClick();
            return true;
        }
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool held = mouse->buttons() & Qt::LeftButton;
        const QPoint at = mouse->position().toPoint();
        if (m_moving) {
            if (held)
                m_main->move(mouse->globalPosition().toPoint() - m_moveOffset);
            return true;
        }
        if (watched == imgTitleLeft || watched == imgTitleMain) {
            resetTitleButtons();
            m_main->unsetCursor();
        } else if (watched == imgTitleRight) {
            m_main->unsetCursor();
        } else if (isRightPiece(watched)) {
            const bool arrow = (held && m_edge == Edge::Right)
                                   ? pixelsToTwips(m_main->width()) >= m_host->minFormWidth()
                                   : inRightBand(at.x(), piece->width());
            piece->setCursor(arrow ? Qt::SizeHorCursor : Qt::ArrowCursor);
            if (held && m_edge == Edge::Right)
                showOutline(at.x() - m_pressCoord);
        } else if (isBottomPiece(watched)) {
            const bool arrow = (held && m_edge == Edge::Bottom)
                                   ? pixelsToTwips(m_main->height()) >= m_host->minFormHeight()
                                   : inBottomBand(at.y(), imgWindowBottom->height());
            piece->setCursor(arrow ? Qt::SizeVerCursor : Qt::ArrowCursor);
            if (held && m_edge == Edge::Bottom)
                showOutline(at.y() - m_pressCoord);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_moving) {
            m_moving = false;
            return true;
        }
        if (m_edge != Edge::None && (isRightPiece(watched) || isBottomPiece(watched))) {
            piece->setCursor(Qt::ArrowCursor);
            const QPoint at = mouse->position().toPoint();
            const int movement = (m_edge == Edge::Right ? at.x() : at.y()) - m_pressCoord;
            finishResize(movement);
            m_edge = Edge::None;
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
