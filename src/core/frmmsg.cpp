#include "core/frmmsg.h"

#include "core/designlook.h"
#include "core/confirmactions.h"
#include "core/dialogframe.h"
#include "core/twips.h"
#include "data/apppaths.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

FrmMsg *s_instance = nullptr;
QPointer<QWidget> s_mainWindow;
QPointer<QWidget> s_outputWindow;
FrmMsg::Preparer s_preparer;
// Every window a message disabled and no answer has given back yet; shared by all
// boxes, so a message that replaces another never strands the earlier owner.
QList<QPointer<QWidget>> s_disabledOwners;

const QColor kBandLight(112, 136, 156);
const QColor kBandDark(84, 106, 128);
const QColor kEdge(84, 106, 128);

// Frame piece sizes in pixels: title band 28 high, edges 6 thick.
constexpr int kBand = 28;
constexpr int kEdgeWidth = 6;
constexpr int kCorner = 12;
constexpr int kButtonWidth = 49;  // 735 twips
constexpr int kButtonHeight = 25; // 375 twips
constexpr int kIconSize = 32;     // 480 twips
constexpr int kCloseSize = 18;

QPixmap bandPiece(int width)
{
    QPixmap pixmap(width, kBand);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, kBand);
    gradient.setColorAt(0.0, kBandLight);
    gradient.setColorAt(1.0, kBandDark);
    painter.fillRect(pixmap.rect(), gradient);
    // A faint highlight along the top edge gives the band some depth.
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawLine(0, 0, width - 1, 0);
    return pixmap;
}

QPixmap edgePiece(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(kEdge);
    return pixmap;
}

QPixmap closePicture(bool down)
{
    QPixmap pixmap(kCloseSize, kCloseSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, down ? 160 : 110), 1));
    painter.setBrush(down ? QColor(196, 78, 70) : QColor(255, 255, 255, 38));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kCloseSize - 1, kCloseSize - 1), 3, 3);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const qreal a = 5.5;
    const qreal b = kCloseSize - 5.5;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(a, b), QPointF(b, a));
    return pixmap;
}

QPixmap buttonFace(bool pressed)
{
    QPixmap pixmap(kButtonWidth, kButtonHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, kButtonHeight);
    gradient.setColorAt(0.0, pressed ? QColor(208, 219, 229) : QColor(255, 255, 255));
    gradient.setColorAt(1.0, pressed ? QColor(236, 241, 245) : QColor(226, 233, 239));
    painter.setPen(pressed ? QColor(98, 122, 146) : QColor(154, 170, 187));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0.5, 0.5, kButtonWidth - 1, kButtonHeight - 1), 5, 5);
    return pixmap;
}

QPixmap fallbackIcon(const QColor &colour, const QString &glyph)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRadialGradient gradient(QPointF(kIconSize * 0.35, kIconSize * 0.3), kIconSize * 0.8);
    gradient.setColorAt(0.0, colour.lighter(130));
    gradient.setColorAt(1.0, colour);
    painter.setPen(QPen(colour.darker(120), 1));
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(1, 1, kIconSize - 2, kIconSize - 2));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, glyph);
    return pixmap;
}

QPixmap iconPicture(const QString &file, const QColor &colour, const QString &glyph)
{
    const QString path = QDir(AppPaths::designFolder()).filePath(file);
    if (QFileInfo(path).isFile()) {
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            return pixmap;
    }
    return fallbackIcon(colour, glyph);
}

int px(double twips)
{
    return twipsToPixels(twips);
}

// Enables every window the messages disabled and the main window; with raiseMain the
// main window comes to the front, and a box of another window hands the focus back to it.
void giveBackWindows(QWidget *owner, bool raiseMain)
{
    const QList<QPointer<QWidget>> owners = s_disabledOwners;
    s_disabledOwners.clear();
    for (const QPointer<QWidget> &window : owners) {
        if (window)
            window->setEnabled(true);
    }
    QWidget *main = s_mainWindow;
    if (main)
        main->setEnabled(true);
    if (!raiseMain)
        return;
    if (main && main->isVisible()) {
        main->raise();
        main->activateWindow();
    }
    if (owner && owner != main && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
}

} // namespace

FrmMsg *FrmMsg::instance()
{
    // A parentless top-level window: a Qt parent would be disabled with the owner.
    // Its lifetime is managed by unload().
    if (!s_instance)
        s_instance = new FrmMsg();
    return s_instance;
}

FrmMsg *FrmMsg::existing()
{
    return s_instance;
}

void FrmMsg::unload()
{
    FrmMsg *box = s_instance;
    if (!box)
        return;
    s_instance = nullptr;
    box->stopDragging();
    box->hide();
    box->deleteLater();
}

void FrmMsg::setMainWindow(QWidget *window)
{
    s_mainWindow = window;
}

QWidget *FrmMsg::mainWindow()
{
    return s_mainWindow;
}

void FrmMsg::setOutputWindow(QWidget *window)
{
    s_outputWindow = window;
}

QWidget *FrmMsg::outputWindow()
{
    return s_outputWindow;
}

void FrmMsg::setPreparer(Preparer preparer)
{
    s_preparer = std::move(preparer);
}

FrmMsg::FrmMsg()
    : FramedDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmMsg"));
    setAttribute(Qt::WA_QuitOnClose, false);
    DialogFrame::fillBackground(this, DesignLook::backColour());

    setTitlePlaces({.top = 5, .close = 29});
    setPicture(imgLT, bandPiece(kEdgeWidth));
    setPicture(imgTL, bandPiece(kCorner));
    setPicture(imgTM, bandPiece(8));
    setPicture(imgTR, bandPiece(kCorner));
    setPicture(imgRT, bandPiece(kEdgeWidth));
    setPicture(imgLM, edgePiece(kEdgeWidth, 8));
    setPicture(imgRM, edgePiece(kEdgeWidth, 8));
    setPicture(imgLB, edgePiece(kEdgeWidth, kCorner));
    setPicture(imgRB, edgePiece(kEdgeWidth, kCorner));
    setPicture(imgBL, edgePiece(kCorner, kEdgeWidth));
    setPicture(imgBM, edgePiece(8, kEdgeWidth));
    setPicture(imgBR, edgePiece(kCorner, kEdgeWidth));

    imgCloseNormal = closePicture(false);
    imgCloseDown = closePicture(true);
    imgButton_0 = buttonFace(false);
    imgButton_1 = buttonFace(true);

    lblTitle->setText(QStringLiteral("提示"));
    DialogFrame::setTextColour(lblTitle, chrome.titleColor);
    imgTitleClose->unsetCursor();
    setPicture(imgTitleClose, imgCloseNormal);

    lblMsg = DialogFrame::plainLabel(this, QStringLiteral("lblMsg"));
    QFont messageFont(QStringLiteral("仿宋_GB2312"));
    messageFont.setPointSizeF(10.5);
    lblMsg->setFont(messageFont);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DialogFrame::setTextColour(lblMsg, QColor(255, 0, 0));
    lblMsg->move(px(kMessageLeft), px(600));

    txtMsg = new QPlainTextEdit(this);
    txtMsg->setObjectName(QStringLiteral("txtMsg"));
    txtMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMsg->hide();

    lblInvisible = DialogFrame::plainLabel(this, QStringLiteral("lblInvisible"));
    lblInvisible->setFont(messageFont);
    lblInvisible->hide();

    picOk = new SkinButton(this, QStringLiteral("picOk"), QStringLiteral("lblOk"), QStringLiteral("确定"));
    picCancel = new SkinButton(this, QStringLiteral("picCancel"), QStringLiteral("lblCancel"), QStringLiteral("取消"));
    for (SkinButton *button : {picOk, picCancel}) {
        button->setScaledContents(true);
        button->setFixedSize(kButtonWidth, kButtonHeight);
    }
    lblOk = picOk->caption();
    lblCancel = picCancel->caption();
    picOk->installEventFilter(this); // Enter
    connect(picOk, &SkinButton::clicked, this, &FrmMsg::answerOk);
    connect(picCancel, &SkinButton::clicked, this, &FrmMsg::answerCancel);
    // Enter answers OK only while the OK button holds the focus.
    picOk->setFocusPolicy(Qt::StrongFocus);
    picOk->move(px(kOkDesignLeft), 0);
    picCancel->move(px(kCancelDesignLeft), 0);

    const auto icon = [this](const QString &name, const QString &file, const QColor &colour, const QString &glyph) {
        QLabel *label = DialogFrame::plainLabel(this, name);
        label->setScaledContents(true);
        label->setFixedSize(kIconSize, kIconSize);
        label->setPixmap(iconPicture(file, colour, glyph));
        label->move(px(kIconLeft), 0);
        label->hide();
        return label;
    };
    imgInformation = icon(QStringLiteral("imgInformation"), QStringLiteral("MsgInformation.bmp"), QColor(47, 123, 200),
                          QStringLiteral("i"));
    imgQuestion = icon(QStringLiteral("imgQuestion"), QStringLiteral("MsgQuestion.bmp"), QColor(58, 143, 160),
                       QStringLiteral("?"));
    imgExclamation = icon(QStringLiteral("imgExclamation"), QStringLiteral("MsgExclamation.bmp"), QColor(226, 158, 32),
                          QStringLiteral("!"));
    imgCritical = icon(QStringLiteral("imgCritical"), QStringLiteral("MsgCritical.bmp"), QColor(208, 68, 58),
                       QStringLiteral("×"));

    applyButtonFaces();
    resize(px(kMinimumWidth), px(2800));
    relayout();
}

FrmMsg::~FrmMsg()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void FrmMsg::applyButtonFaces()
{
    for (SkinButton *button : {picOk, picCancel}) {
        button->release();
        button->setFaces(imgButton_0, imgButton_1);
        button->setColours(chrome.buttonForeColor, chrome.buttonDownColor);
    }
}

FrmMsg::Placement FrmMsg::place(const Metrics &m, int style)
{
    Placement p;
    p.width = m.rightFrameWidth + m.leftFrameWidth + m.messageLeft + m.longestLineWidth + 1000;
    p.height = m.bottomFrameHeight + m.topFrameHeight + m.messageHeight + 2000;
    p.messageTop = m.topFrameHeight + 600;
    if (p.width < kMinimumWidth)
        p.width = kMinimumWidth;

    // Halves go to the even number, as the gap has always been rounded.
    const double gap =
        std::nearbyint((p.width - m.okWidth - m.cancelWidth - m.leftFrameWidth - m.rightFrameWidth) / 3.0);

    p.okLeft = kOkDesignLeft;
    p.cancelLeft = -1;
    p.cancelVisible = true;
    switch (style) {
    case 1:
    case 5:
    case 9:
    case 17:
    case 33:
        p.cancelVisible = false;
        p.okLeft = static_cast<int>(std::nearbyint(p.width / 2.0 - m.okWidth / 2.0));
        break;
    case 2:
        p.okLeft = static_cast<int>(std::nearbyint(p.width / 2.0 - (m.cancelWidth + m.okWidth + 30) / 2.0));
        break;
    case 6:
    case 10:
    case 18:
    case 34:
        p.okLeft = static_cast<int>(gap) + m.leftFrameWidth;
        p.cancelLeft = p.okLeft + m.okWidth + static_cast<int>(gap);
        break;
    default:
        break;
    }
    switch (style) {
    case 5:
    case 6:
        p.icon = 4;
        break;
    case 9:
    case 10:
        p.icon = 8;
        break;
    case 17:
    case 18:
        p.icon = 16;
        break;
    case 33:
    case 34:
        p.icon = 32;
        break;
    default:
        p.icon = 0;
        break;
    }
    if (p.icon != 0)
        p.iconTop = p.messageTop - 120;
    p.buttonTop = p.messageTop + m.messageHeight + 400;
    return p;
}

QString FrmMsg::longestLine(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString longest;
    for (const QString &line : normalised.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && line.size() > longest.size())
            longest = line;
    }
    return longest;
}

void FrmMsg::showMessage(const QString &text, int code, int style, const QString &title, QWidget *owner)
{
    ++m_showCount;
    if (s_preparer)
        s_preparer(*this);
    applyButtonFaces();
    setPicture(imgTitleClose, imgCloseNormal);

    QWidget *ownerWindow = owner ? owner->window() : nullptr;
    m_owner = ownerWindow;
    if (ownerWindow) {
        ownerWindow->setEnabled(false);
        if (!s_disabledOwners.contains(ownerWindow))
            s_disabledOwners.append(ownerWindow);
    }

    lblMsg->setText(text.trimmed());
    lblMsg->adjustSize();
    txtMsg->setPlainText(text);
    lblInvisible->setText(longestLine(text));
    lblInvisible->adjustSize();

    Metrics metrics;
    metrics.leftFrameWidth = pixelsToTwips(imgLM->width());
    metrics.rightFrameWidth = pixelsToTwips(imgRM->width());
    metrics.topFrameHeight = pixelsToTwips(imgTM->height());
    metrics.bottomFrameHeight = pixelsToTwips(imgBM->height());
    metrics.messageLeft = kMessageLeft;
    metrics.longestLineWidth = lblInvisible->text().isEmpty() ? 0 : pixelsToTwips(lblInvisible->width());
    metrics.messageHeight = pixelsToTwips(lblMsg->height());
    metrics.okWidth = pixelsToTwips(picOk->width());
    metrics.cancelWidth = pixelsToTwips(picCancel->width());
    const Placement p = place(metrics, style);

    resize(px(p.width), px(p.height));
    lblMsg->move(px(kMessageLeft), px(p.messageTop));
    for (QLabel *icon : {imgInformation, imgQuestion, imgExclamation, imgCritical})
        icon->hide();
    QLabel *icon = p.icon == 4    ? imgInformation
                   : p.icon == 8  ? imgCritical
                   : p.icon == 16 ? imgQuestion
                   : p.icon == 32 ? imgExclamation
                                  : nullptr;
    if (icon) {
        icon->move(px(kIconLeft), px(p.iconTop));
        icon->show();
    }
    picOk->move(px(p.okLeft), px(p.buttonTop));
    picCancel->move(px(p.cancelLeft < 0 ? kCancelDesignLeft : p.cancelLeft), px(p.buttonTop));
    picCancel->setVisible(p.cancelVisible);

    m_pendingCode = QString::number(code);
    lblTitle->setText(title.isEmpty() ? QStringLiteral("提示") : title);

    relayout();
    placeOnScreen();
    show();
    raise();
    activateWindow();
    picOk->setFocus(Qt::OtherFocusReason);
}

void FrmMsg::placeOnScreen()
{
    // Stay above the owner through the window system's transient link.
    winId();
    QWidget *anchor = m_owner ? m_owner.data() : s_mainWindow.data();
    if (QWindow *handle = windowHandle()) {
        QWindow *ownerHandle = anchor ? anchor->windowHandle() : nullptr;
        handle->setTransientParent(ownerHandle);
    }
    QScreen *screen = anchor ? anchor->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void FrmMsg::relayout()
{
    layoutFrame();
    placeTitle();
    setOutline(chrome.cornerEllipse);
}

void FrmMsg::placeTitle()
{
    DialogFrame::setTextColour(lblTitle, chrome.titleColor);
    lblTitle->adjustSize();
    const int titleTop =
        chrome.titlePlace.y() >= 0 ? chrome.titlePlace.y() : (imgTM->height() - lblTitle->height()) / 2;
    lblTitle->move(chrome.titlePlace.x(), titleTop);
    fitTitle();
}

void FrmMsg::answerOk()
{
    if (m_answering || s_instance != this)
        return;
    m_answering = true;
    const quint64 shown = m_showCount;
    const QPointer<QWidget> owner = m_owner;
    const QPointer<FrmMsg> self(this);
    // The question is answered: it leaves the screen before the action may show another
    // box or dialog, so two boxes never stand one behind the other.
    hide();
    ConfirmDispatch(m_pendingCode);

    // An action may ask the next question at once; that box keeps its owners disabled.
    FrmMsg *current = existing();
    const bool askedAgain = current && current->isVisible() && (current != this || m_showCount != shown);
    if (self)
        m_answering = false;
    if (askedAgain)
        return;
    if (current == this)
        unload();
    giveBackWindows(owner, false);
}

void FrmMsg::answerCancel()
{
    if (m_answering || s_instance != this)
        return;
    const QPointer<QWidget> owner = m_owner;
    unload();
    giveBackWindows(owner, true);
}

void FrmMsg::answerClose()
{
    if (m_answering || s_instance != this)
        return;
    bool ok = false;
    if (m_pendingCode.trimmed().toInt(&ok) == 7 && ok)
        answerOk();
    else
        answerCancel();
}

void FrmMsg::finishAnswer()
{
    giveBackWindows(m_owner, false);
}

bool FrmMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (FramedDialog::eventFilter(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == picOk && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (!key->isAutoRepeat())
                answerOk();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMsg::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == picOk) {
        if (!event->isAutoRepeat())
            answerOk();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMsg::closeEvent(QCloseEvent *event)
{
    // Closed by the window system (Alt+F4 and the like): the Cancel path.
    if (s_instance == this && !m_answering)
        answerCancel();
    event->accept();
}

void ShowMessage(const QString &text, ConfirmCode code, MessageStyle style, const QString &title, QWidget *owner)
{
    FrmMsg::instance()->showMessage(text, codeNumber(code), static_cast<int>(style), title, owner);
}

void command_1()
{
    if (QWidget *output = FrmMsg::outputWindow())
        output->setEnabled(true);
    if (QWidget *main = FrmMsg::mainWindow())
        main->setEnabled(true);
}
