#include "output/frmoutput.h"

#include "appearance/dialogskin.h"
#include "core/designlook.h"
#include "appearance/frmbackpic.h"
#include "appearance/skinmanager.h"
#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/dialogframe.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "core/skinbutton.h"
#include "core/twips.h"
#include "core/waitcursor.h"
#include "data/apppaths.h"
#include "output/outputindexpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

namespace {

FrmOutput *s_instance = nullptr;

const QColor kMenuColor(255, 255, 192);  // &H00C0FFFF

// Design size, 11055 × 10185 twips.
constexpr int kWidth = 737;
constexpr int kHeight = 679;

constexpr int kToolBoxHeight = 64;
constexpr int kToolSize = 32;
constexpr int kToolSlot = 66;
constexpr int kToolFirstLeft = 8;
constexpr int kCaptionTop = 44;
const int kToolRaised = twipsToPixels(50);
const int kToolLowered = twipsToPixels(90);

constexpr int kMenuWidth = 150;
constexpr int kMenuHeight = 110;
constexpr int kMenuItemHeight = 14;
constexpr int kMenuItemTops[4] = {10, 32, 60, 88};
constexpr int kMenuSplitTops[2] = {54, 82};
const int kMenuChooseLeft = twipsToPixels(60);
const int kMenuChooseAbove = twipsToPixels(60);

const char *const kToolCaptions[4] = {"导出", "复制", "制作目录", "清空退出"};
const char *const kToolTips[4] = {"导出到 Word", "复制到剪贴板", "复制到剪贴板", "返回"};
const char *const kMenuCaptions[4] = {"  导出到 WORD", "     复制到剪帖板", "     制作目录    ", " 清空退出"};

QFont uiFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

QPixmap designPicture(const QString &file)
{
    const QString path = QDir(AppPaths::designFolder()).filePath(file);
    return QFileInfo(path).isFile() ? QPixmap::fromImage(QImage(path)) : QPixmap();
}

// Used only when the window design's pictures are missing.
QPixmap plainTool(int index, int look)
{
    QPixmap pixmap(kToolSize, kToolSize);
    pixmap.fill(DesignLook::backColour());
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = look == 2 ? QColor(180, 184, 190) : look == 1 ? QColor(50, 60, 74) : QColor(74, 86, 102);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(look == 1 ? QColor(232, 236, 240) : Qt::white);
    p.drawRoundedRect(QRectF(5.5, 5.5, 21, 21), 4, 4);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRect(0, 0, kToolSize, kToolSize), Qt::AlignCenter, QString::number(index + 1));
    return pixmap;
}

QPixmap plainChoose()
{
    QPixmap pixmap(142, 20);
    pixmap.fill(QColor(243, 215, 191));
    return pixmap;
}

QString withCrLf(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

bool spacesOnly(const QString &text)
{
    for (const QChar ch : text) {
        if (ch != u' ')
            return false;
    }
    return true;
}

} // namespace

// ---- Loading ----

FrmOutput *FrmOutput::instance()
{
    // A parentless top-level window: a Qt parent would be disabled with the main window
    // whenever a message box owned by it is open. unload() ends it.
    if (!s_instance)
        s_instance = new FrmOutput();
    return s_instance;
}

FrmOutput *FrmOutput::existing()
{
    return s_instance;
}

void FrmOutput::unload()
{
    FrmOutput *window = s_instance;
    if (!window)
        return;
    s_instance = nullptr;
    Q_EMIT window->outputReset();
    window->hideMenu();
    window->hide();
    window->deleteLater();
}

FrmOutput::FrmOutput()
    : FramedDialog(nullptr, Qt::Window | Qt::FramelessWindowHint, {.minimise = true})
{
    setObjectName(QStringLiteral("frmOutput"));
    setWindowTitle(QStringLiteral("Lexmira－导出"));
    setAttribute(Qt::WA_QuitOnClose, false);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    loadDesignPictures();

    // A plain frame until PrepareDialog puts the dialog pictures in.
    setPlainFrame(QColor(92, 104, 118));
    // A move over any piece gives the title buttons their normal faces back.
    for (QLabel *piece : {imgLM, imgRM, imgLB, imgRB, imgBL, imgBM, imgBR})
        piece->setMouseTracking(true);

    lblTitle->setText(QStringLiteral("Lexmira－导出"));
    QFont titleFont(QStringLiteral("WenQuanYi Micro Hei"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    DialogFrame::setTextColour(lblTitle, Qt::white);
    imgTitleClose->setToolTip(QStringLiteral("关闭"));
    imgTitleMinimize->setToolTip(QStringLiteral("最小化"));

    buildToolBox();

    rtfOutPut = new RichTextBox(this);
    rtfOutPut->setObjectName(QStringLiteral("rtfOutPut"));
    // Latin text and phonetic symbols in one face; Chinese from the CJK font.
    QFont bufferFont;
    bufferFont.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("宋体")});
    bufferFont.setPointSizeF(10.5);
    rtfOutPut->setFont(bufferFont);
    rtfOutPut->viewport()->installEventFilter(this);

    m_index = new OutputIndexPanel(this);
    m_index->setArea(rtfOutPut);
    connect(m_index, &OutputIndexPanel::copied, this, [this] {
        ShowMessage(QStringLiteral("已复制到剪粘板"), ConfirmCode::Com1, MessageStyle::Exclamation,
                    QStringLiteral("提示"), this);
    });
    connect(m_index, &OutputIndexPanel::exitClicked, this, &FrmOutput::IndexExit);
    buildMenu();

    registerConfirmActions();
    FrmMsg::setOutputWindow(this);
    fitToScreen();
    prepare();
}

FrmOutput::~FrmOutput()
{
    if (m_menuWatching)
        qApp->removeEventFilter(this);
    if (s_instance == this)
        s_instance = nullptr;
}

void FrmOutput::loadDesignPictures()
{
    for (int i = 0; i < 4; ++i) {
        imgOutNormal[i] = designPicture(QStringLiteral("OutNormal%1.bmp").arg(i));
        imgOutDown[i] = designPicture(QStringLiteral("OutDown%1.bmp").arg(i));
        imgOutDis[i] = designPicture(QStringLiteral("OutDis%1.bmp").arg(i));
        if (imgOutNormal[i].isNull())
            imgOutNormal[i] = plainTool(i, 0);
        if (imgOutDown[i].isNull())
            imgOutDown[i] = plainTool(i, 1);
        if (imgOutDis[i].isNull())
            imgOutDis[i] = plainTool(i, 2);
    }
    loadHeaderPictures();
    imgButton_0 = SkinButton::plainFace(49, false);
    imgButton_1 = SkinButton::plainFace(49, true);
    imgChoose = plainChoose();
}

QString FrmOutput::headerPictureFile(bool colour) const
{
    const QStringList names = colour ? QStringList{QStringLiteral("Header2.jpg"), QStringLiteral("Header2.bmp")}
                                     : QStringList{QStringLiteral("Header1.bmp"), QStringLiteral("Header1.jpg")};
    QStringList folders;
    if (SkinManager *skins = SkinManager::active(); skins && skins->hasSkin())
        folders << skins->skinFolder();
    folders << AppPaths::designFolder();
    for (const QString &folder : folders) {
        for (const QString &name : names) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}

void FrmOutput::loadHeaderPictures()
{
    const QString black = headerPictureFile(false);
    const QString colour = headerPictureFile(true);
    imgHeader1 = black.isEmpty() ? QPixmap() : QPixmap::fromImage(QImage(black));
    imgHeader2 = colour.isEmpty() ? QPixmap() : QPixmap::fromImage(QImage(colour));
}

void FrmOutput::buildToolBox()
{
    picToolBox2 = new QWidget(this);
    picToolBox2->setObjectName(QStringLiteral("picToolBox2"));
    picToolBox2->setMouseTracking(true);
    picToolBox2->installEventFilter(this);
    DialogFrame::fillBackground(picToolBox2, DesignLook::backColour());

    for (int i = 0; i < 4; ++i) {
        auto *tool = new ClickLabel(picToolBox2);
        tool->setObjectName(QStringLiteral("imgOutTool(%1)").arg(i));
        tool->setPixmap(imgOutNormal[i]);
        tool->setFixedSize(kToolSize, kToolSize);
        tool->setScaledContents(true);
        tool->setCursor(Qt::PointingHandCursor);
        tool->setToolTip(QString::fromUtf8(kToolTips[i]));
        auto *caption = new ClickLabel(QString::fromUtf8(kToolCaptions[i]), picToolBox2);
        caption->setObjectName(QStringLiteral("lblOutTool(%1)").arg(i));
        caption->setFont(uiFont(10));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setCursor(Qt::PointingHandCursor);
        caption->setToolTip(tool->toolTip());
        imgOutTool[i] = tool;
        lblOutTool[i] = caption;

        connect(tool, &ClickLabel::MouseDown, this, [this, i, tool](Qt::MouseButton button) {
            if (button != Qt::LeftButton)
                return;
            tool->setPixmap(imgOutDown[i]);
            tool->move(tool->x(), kToolLowered);
        });
        connect(tool, &ClickLabel::MouseUp, this,
                [this, i, tool](Qt::MouseButton) { tool->setPixmap(isEnabled() ? imgOutNormal[i] : imgOutDis[i]); });
        connect(tool, &ClickLabel::MouseMove, this, [this, i, tool] {
            if (m_hoveredTool != i)
                lowerHoveredTool();
            tool->move(tool->x(), kToolRaised);
            m_hoveredTool = i;
        });
        connect(tool, &ClickLabel::Click, this, [this, i] { runTool(i); });
        connect(caption, &ClickLabel::MouseMove, this, [this] { lowerHoveredTool(); });
        connect(caption, &ClickLabel::Click, this, [this, i] { runTool(i); });
    }

    optBlack = new QRadioButton(QStringLiteral("黑白文件头"), picToolBox2);
    optBlack->setObjectName(QStringLiteral("optBlack"));
    optColor = new QRadioButton(QStringLiteral("彩色文件头"), picToolBox2);
    optColor->setObjectName(QStringLiteral("optColor"));
    optBlack->setChecked(true);
    for (QRadioButton *option : {optBlack, optColor}) {
        option->setFont(uiFont(9));
        option->setToolTip(QStringLiteral("导出到 Word 时页眉使用的图片"));
        DialogFrame::fillBackground(option, DesignLook::backColour());
        option->adjustSize();
    }
}

void FrmOutput::placeToolBox()
{
    for (int i = 0; i < 4; ++i) {
        const int slot = kToolFirstLeft + i * kToolSlot;
        imgOutTool[i]->move(slot + (kToolSlot - kToolSize) / 2, i == m_hoveredTool ? kToolRaised : kToolLowered);
        lblOutTool[i]->adjustSize();
        lblOutTool[i]->setGeometry(slot, kCaptionTop, kToolSlot, lblOutTool[i]->height());
    }
    const int optionsLeft = picToolBox2->width() - qMax(optBlack->width(), optColor->width()) - 16;
    optBlack->move(optionsLeft, 10);
    optColor->move(optionsLeft, 34);
}

void FrmOutput::buildMenu()
{
    picOutToWord = new QWidget(this);
    picOutToWord->setObjectName(QStringLiteral("picOutToWord"));
    picOutToWord->resize(kMenuWidth, kMenuHeight);
    DialogFrame::fillBackground(picOutToWord, kMenuColor);
    picOutToWord->installEventFilter(this);
    picOutToWord->hide();

    imgOutToWord = DialogFrame::plainLabel(picOutToWord, QStringLiteral("imgOutToWord"));
    imgOutToWord->setScaledContents(true);
    imgOutToWord->setGeometry(picOutToWord->rect());
    imgMenuChoose = DialogFrame::plainLabel(picOutToWord, QStringLiteral("imgMenuChoose"));
    imgMenuChoose->setScaledContents(true);
    imgMenuChoose->hide();
    const FrmBackPic *back = FrmBackPic::instance();
    for (int i = 0; i < 2; ++i) {
        QLabel *split = DialogFrame::plainLabel(picOutToWord, QStringLiteral("imgSplit(%1)").arg(i));
        split->setScaledContents(true);
        split->setPixmap(back->imgSplit);
        split->setGeometry(4, kMenuSplitTops[i], kMenuWidth - 8, back->imgSplit.isNull() ? 1 : back->imgSplit.height());
        if (back->imgSplit.isNull())
            split->setStyleSheet(QStringLiteral("background: #d8c8b0;"));
        imgSplit[i] = split;
    }
    for (int i = 0; i < 4; ++i) {
        auto *item = new ClickLabel(QString::fromUtf8(kMenuCaptions[i]), picOutToWord);
        item->setObjectName(QStringLiteral("lblOutToWord(%1)").arg(i));
        item->setFont(uiFont(9));
        item->setAlignment(Qt::AlignCenter);
        item->setGeometry(0, kMenuItemTops[i], kMenuWidth, kMenuItemHeight);
        item->setCursor(Qt::PointingHandCursor);
        connect(item, &ClickLabel::MouseMove, this, [this, item] {
            imgMenuChoose->move(kMenuChooseLeft, item->y() - kMenuChooseAbove);
            imgMenuChoose->show();
            for (ClickLabel *label : lblOutToWord)
                label->raise();
        });
        connect(item, &ClickLabel::Click, this, [this, i] { chooseMenuItem(i); });
        lblOutToWord[i] = item;
    }
}

void FrmOutput::registerConfirmActions()
{
    ConfirmActions::registerAction(ConfirmCode::OutToWord, this, [this] { OutToWord(); });
    ConfirmActions::registerAction(ConfirmCode::CopyToBoard, this, [this] { CopyToBoard(); });
    ConfirmActions::registerAction(ConfirmCode::ClearAndOut, this, [this] { ClearAndOut(); });
    ConfirmActions::registerAction(ConfirmCode::Com1, this, [this] { Com_1(); });
}

void FrmOutput::fitToScreen()
{
    QWidget *main = mainWindow();
    QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    QSize size(kWidth, kHeight);
    if (screen) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size());
    }
    resize(size);
}

void FrmOutput::setMainWindow(QWidget *window)
{
    if (m_main == window)
        return;
    m_main = window;
    // The window goes with the main window, as it would with the program.
    if (window)
        connect(window, &QObject::destroyed, this, [] { unload(); });
}

QWidget *FrmOutput::mainWindow() const
{
    return m_main ? m_main.data() : FrmMsg::mainWindow();
}

void FrmOutput::prepare()
{
    if (SkinManager *skins = SkinManager::active())
        connect(skins, &SkinManager::skinApplied, this, &FrmOutput::prepare, Qt::UniqueConnection);
    PrepareDialog(*this);
    SkinDialog(*this);
    fitTitle();
    loadHeaderPictures();
    m_index->refreshButtons();
    Resize();
    restoreTitleButtons();
}

// ---- Layout ----

void FrmOutput::Resize()
{
    const int w = width();
    const int h = height();
    // The tool box under the title bar.
    const int boxLeft = imgLM->width();
    picToolBox2->setGeometry(boxLeft, imgTM->height(), w - boxLeft - imgRM->width(), kToolBoxHeight);
    placeToolBox();
    // The buffer fills the rest.
    const int top = picToolBox2->y() + picToolBox2->height();
    rtfOutPut->setGeometry(imgLM->width() + 2, top, w - (imgLT->width() + imgRT->width()) - 4,
                           h - imgBM->height() - top);
    // The right-click menu's pictures from the skin.
    if (SkinManager *skins = SkinManager::active()) {
        if (!skins->imgBackBig.isNull())
            imgBackBig = skins->imgBackBig;
        if (!skins->imgBackSmall.isNull())
            imgBackSmall = skins->imgBackSmall;
        if (!skins->imgChoose.isNull())
            imgChoose = skins->imgChoose;
    }
    imgOutToWord->setPixmap(imgBackBig);
    imgOutToWord->setGeometry(picOutToWord->rect());
    imgOutToWord->setVisible(!imgBackBig.isNull());
    imgMenuChoose->setPixmap(imgChoose);
    imgMenuChoose->setGeometry(kMenuChooseLeft, imgMenuChoose->y(), kMenuWidth - 2 * kMenuChooseLeft,
                               imgChoose.isNull() ? 20 : imgChoose.height());
    const FrmBackPic *back = FrmBackPic::instance();
    for (QLabel *split : imgSplit) {
        if (!back->imgSplit.isNull()) {
            split->setStyleSheet(QString());
            split->setPixmap(back->imgSplit);
            split->resize(split->width(), back->imgSplit.height());
        }
    }
    // The frame pieces' end pieces stay above the content they touch.
    for (QLabel *end : {imgTL, imgTR, imgLT, imgLB, imgRT, imgRB, imgBL, imgBR})
        end->raise();
    imgTitleClose->raise();
    imgTitleMinimize->raise();
    lblTitle->raise();
    if (m_index->isVisible()) {
        m_index->keepInside();
        m_index->raise();
    }
    picOutToWord->raise();
}

void FrmOutput::showOutput()
{
    if (!m_placed) {
        m_placed = true;
        QWidget *main = mainWindow();
        QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
        QPoint centre = main && main->isVisible() ? main->frameGeometry().center()
                        : screen                  ? screen->availableGeometry().center()
                                                  : QPoint(width() / 2, height() / 2);
        QRect place(QPoint(0, 0), size());
        place.moveCenter(centre);
        if (screen) {
            const QRect area = screen->availableGeometry();
            place.moveLeft(qBound(area.left(), place.left(), qMax(area.left(), area.right() - width() + 1)));
            place.moveTop(qBound(area.top(), place.top(), qMax(area.top(), area.bottom() - height() + 1)));
        }
        move(place.topLeft());
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    restoreTitleButtons();
    show();
    raise();
    activateWindow();
}

// ---- Buffer ----

QString FrmOutput::bufferText() const
{
    return withCrLf(rtfOutPut->Text());
}

void FrmOutput::setBufferText(const QString &text)
{
    rtfOutPut->setText(text);
}

void FrmOutput::appendText(const QString &text)
{
    if (spacesOnly(rtfOutPut->Text()))
        setBufferText(text);
    else
        insertAtEnd(QStringLiteral("\r\n") + text);
}

void FrmOutput::insertAtEnd(const QString &text)
{
    QTextCursor cursor(rtfOutPut->document());
    cursor.movePosition(QTextCursor::End);
    rtfOutPut->setTextCursor(cursor);
    rtfOutPut->setSelText(text);
}

void FrmOutput::moveCaretToEnd()
{
    QTextCursor cursor = rtfOutPut->textCursor();
    cursor.movePosition(QTextCursor::End);
    rtfOutPut->setTextCursor(cursor);
    rtfOutPut->ensureCursorVisible();
}

// ---- Table-of-contents records ----

void FrmOutput::addIndexItem(const QString &name, const QString &number)
{
    m_index->addItem(name, number);
}

int FrmOutput::indexCount() const
{
    return m_index->count();
}

QStringList FrmOutput::indexNames() const
{
    return m_index->names();
}

QStringList FrmOutput::indexNumbers() const
{
    return m_index->numbers();
}

qint64 FrmOutput::itemNumber() const
{
    return m_index->itemNumber();
}

void FrmOutput::setItemNumber(qint64 number)
{
    m_index->setItemNumber(number);
}

qint64 FrmOutput::nextItemNumber()
{
    return m_index->nextItemNumber();
}

void FrmOutput::setRenumberEnabled(bool enabled)
{
    m_index->setRenumberEnabled(enabled);
}

// ---- Tools ----

void FrmOutput::runTool(int index)
{
    hideMenu();
    switch (index) {
    case 0:
        OutToWord();
        break;
    case 1:
        CopyToBoard();
        break;
    case 2:
        IndexShow();
        break;
    case 3:
        ClearAndOut();
        break;
    default:
        break;
    }
}

void FrmOutput::lowerHoveredTool()
{
    if (m_hoveredTool >= 0 && m_hoveredTool < 4) {
        ClickLabel *tool = imgOutTool[m_hoveredTool];
        tool->move(tool->x(), kToolLowered);
    }
    m_hoveredTool = -1;
}

void FrmOutput::refreshToolFaces()
{
    for (int i = 0; i < 4; ++i)
        imgOutTool[i]->setPixmap(isEnabled() ? imgOutNormal[i] : imgOutDis[i]);
}

void FrmOutput::OutToWord()
{
    const WaitCursor wait;
    const DocumentExport::Outcome outcome =
        m_export.exportBuffer(bufferText(), headerPictureFile(optColor->isChecked()));
    if (outcome.status == DocumentExport::Status::Opened)
        return;
    const MessageStyle style =
        outcome.status == DocumentExport::Status::Failed ? MessageStyle::Critical : MessageStyle::Information;
    ShowMessage(outcome.message, ConfirmCode::Com1, style, QStringLiteral("导出到 Word"), this);
}

void FrmOutput::CopyToBoard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(bufferText());
    ShowMessage(QStringLiteral("已复制到剪粘板"), ConfirmCode::Com1, MessageStyle::Exclamation, QStringLiteral("提示"), this);
}

void FrmOutput::Com_1()
{
    setEnabled(true);
    showOutput();
}

void FrmOutput::ClearAndOut()
{
    Q_EMIT outputReset();
    rtfOutPut->setText(QString());
    m_index->clear();
    // The panel lists records that are gone now.
    if (m_index->isVisible())
        IndexExit();
    hideMenu();
    hide();
    showMainWindow();
}

void FrmOutput::showMainWindow()
{
    QWidget *main = mainWindow();
    if (!main)
        return;
    if (main->isMinimized())
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
    main->activateWindow();
}

void FrmOutput::closeClick()
{
    hideMenu();
    hide();
    showMainWindow();
}

void FrmOutput::minimizeClick()
{
    hideMenu();
    showMinimized();
    showMainWindow();
}

// ---- Right-click menu ----

QPoint FrmOutput::menuPlace(QPoint click, QSize menu, QSize inner, int bottomFrameHeight)
{
    int left = menu.width() + click.x() >= inner.width() ? click.x() - menu.width() : click.x();
    int top = menu.height() + bottomFrameHeight + click.y() > inner.height() ? click.y() - menu.height() : click.y();
    // A window smaller than the menu still shows it from its corner.
    left = qMax(0, left);
    top = qMax(0, top);
    return QPoint(left, top);
}

void FrmOutput::showMenuAt(QPoint point)
{
    picOutToWord->move(menuPlace(point, picOutToWord->size(), size(), imgBM->height()));
    imgMenuChoose->hide();
    picOutToWord->show();
    picOutToWord->raise();
    if (!m_menuWatching) {
        // Any press elsewhere in the program closes the menu, as a menu does.
        qApp->installEventFilter(this);
        m_menuWatching = true;
    }
}

void FrmOutput::hideMenu()
{
    if (m_menuWatching) {
        qApp->removeEventFilter(this);
        m_menuWatching = false;
    }
    if (picOutToWord)
        picOutToWord->hide();
}

void FrmOutput::chooseMenuItem(int index)
{
    hideMenu();
    runTool(index);
}

// ---- Table of contents ----

void FrmOutput::IndexShow()
{
    hideMenu();
    rtfOutPut->setEnabled(false);
    m_index->open();
    picOutToWord->raise();
}

void FrmOutput::IndexDelete()
{
    m_index->deleteSelected();
}

void FrmOutput::IndexRenumber()
{
    m_index->renumber();
}

void FrmOutput::IndexCopy()
{
    m_index->copyContents();
}

void FrmOutput::IndexExit()
{
    m_index->hide();
    rtfOutPut->setEnabled(true);
}

// ---- Events ----

bool FrmOutput::eventFilter(QObject *watched, QEvent *event)
{
    // While the menu is open every press of the program passes here first.
    if (m_menuWatching && event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget != picOutToWord && !picOutToWord->isAncestorOf(widget))
            hideMenu();
    }
    // The rest concerns this window's own parts only.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return false;

    if (FramedDialog::eventFilter(watched, event))
        return true;

    const bool isPiece = watched == imgTL || watched == imgTM || watched == imgTR || watched == imgLT ||
                         watched == imgLM || watched == imgLB || watched == imgRT || watched == imgRM ||
                         watched == imgRB || watched == imgBL || watched == imgBM || watched == imgBR;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == rtfOutPut->viewport()) {
            if (mouse->button() == Qt::RightButton) {
                showMenuAt(rtfOutPut->viewport()->mapTo(this, mouse->position().toPoint()));
                return true;
            }
            hideMenu();
            return false;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (watched == rtfOutPut->viewport() || isPiece) {
            restoreTitleButtons();
            return false;
        }
        if (watched == picToolBox2) {
            lowerHoveredTool();
            return false;
        }
        break;
    }
    case QEvent::Leave:
        if (watched == picOutToWord)
            imgMenuChoose->hide();
        else if (watched == picToolBox2)
            lowerHoveredTool();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmOutput::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        refreshToolFaces();
    else if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideMenu();
    QWidget::changeEvent(event);
}

void FrmOutput::closeEvent(QCloseEvent *event)
{
    // Closed by the window system: like the close button, the buffer stays.
    event->ignore();
    closeClick();
}

void FrmOutput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && picOutToWord->isVisible()) {
        hideMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}
