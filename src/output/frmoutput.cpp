/*
 * Implements the single output window: a frameless top-level window holding a rich-text buffer, a
 * tool box, a right-click menu and a table-of-contents panel. instance() creates it on first use,
 * and unload() or the destruction of the main window ends it; the static s_instance is the only
 * handle and is cleared before deletion. The buffer methods give the export compositions text with
 * CR LF line ends, while the item counter and index records are forwarded to the OutputIndexPanel.
 * prepare() reapplies the skin frame and layout and connects itself to the skin manager, so a
 * later skin change repeats it. The tool box, the menu and the confirm codes all lead into the
 * same procedures.
 */
#include "output/frmoutput.h"

#include "appearance/dialogskin.h"
#include "appearance/skinmanager.h"
#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "core/skinbutton.h"
#include "core/waitcursor.h"
#include "data/apppaths.h"
#include "output/outputindexpanel.h"
#include "output/outputmenu.h"
#include "output/outputtoolbox.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Set by instance() and cleared by unload() or the destructor, so existing() never returns a
// window already handed to deleteLater.
FrmOutput *s_instance = nullptr;

// Design size, 11055 × 10185 twips.
constexpr int kWidth = 737;
constexpr int kHeight = 679;

// Resize places the buffer directly under a tool box of this height.
constexpr int kToolBoxHeight = 64;

QString withCrLf(QString text)
{
    // Example: "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

bool spacesOnly(const QString &text)
{
    // An empty string passes too, because the loop never runs. Tabs or line breaks count as
    // content.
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
    // Cleared first, so anything reacting to outputReset that calls instance() gets a new window
    // rather than the one going away. deleteLater lets the signal and hide() run on a live object.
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
    // Qt does not count this window when deciding to quit after the last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    loadHeaderPictures();
    imgButton_0 = SkinButton::plainFace(49, false);
    imgButton_1 = SkinButton::plainFace(49, true);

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

    picToolBox2 = new OutputToolBox(this);
    connect(picToolBox2, &OutputToolBox::toolClicked, this, &FrmOutput::runTool);

    rtfOutPut = new RichTextBox(this);
    rtfOutPut->setObjectName(QStringLiteral("rtfOutPut"));
    // Latin text and phonetic symbols in one face; Chinese from the CJK font.
    QFont bufferFont;
    bufferFont.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("宋体")});
    bufferFont.setPointSizeF(10.5);
    rtfOutPut->setFont(bufferFont);
    // The viewport filter gives the buffer its right-click menu and lets mouse moves over it reset
    // the title buttons.
    rtfOutPut->viewport()->installEventFilter(this);

    fraOutIndex = new OutputIndexPanel(this);
    fraOutIndex->setArea(rtfOutPut);
    connect(fraOutIndex, &OutputIndexPanel::copied, this, [this] {
        ShowMessage(QStringLiteral("已复制到剪粘板"), ConfirmCode::Com1, MessageStyle::Exclamation,
                    QStringLiteral("提示"), this);
    });
    connect(fraOutIndex, &OutputIndexPanel::exitClicked, this, &FrmOutput::IndexExit);

    picOutToWord = new OutputMenu(this);
    connect(picOutToWord, &OutputMenu::itemClicked, this, &FrmOutput::runTool);

    registerConfirmActions();
    FrmMsg::setOutputWindow(this);
    // The size is fitted before prepare(), because Resize lays everything out from the current
    // width and height.
    fitToScreen();
    prepare();
}

FrmOutput::~FrmOutput()
{
    if (s_instance == this)
        s_instance = nullptr;
}

QString FrmOutput::headerPictureFile(bool colour) const
{
    // The black-and-white header prefers .bmp and the colour header prefers .jpg. The active
    // skin's folder is searched before the design folder, and the first existing file wins. An
    // empty result leaves a null pixmap in loadHeaderPictures.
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
        // Example: an available area of 1366 × 650 turns the 737 × 679 design into 737 × 650.
        size = size.boundedTo(area.size());
    }
    resize(size);
}

void FrmOutput::setMainWindow(QWidget *window)
{
    // Returning early for the same window keeps the destroyed connection from being added twice.
    if (m_main == window)
        return;
    m_main = window;
    // The window goes with the main window, as it would with the program.
    if (window)
        connect(window, &QObject::destroyed, this, [] { unload(); });
}

QWidget *FrmOutput::mainWindow() const
{
    // QPointer turns null when the window it holds is destroyed, so the message box's main window
    // is used from then on.
    return m_main ? m_main.data() : FrmMsg::mainWindow();
}

void FrmOutput::prepare()
{
    if (SkinManager *skins = SkinManager::active())
        connect(skins, &SkinManager::skinApplied, this, &FrmOutput::prepare, Qt::UniqueConnection);
    // Frame pictures and skin come before Resize, because the layout reads the sizes of the frame
    // pieces.
    PrepareDialog(*this);
    SkinDialog(*this);
    fitTitle();
    loadHeaderPictures();
    fraOutIndex->refreshButtons();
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
    // The tool box spans between the left and right middle frame pieces, directly below the top
    // piece.
    picToolBox2->setGeometry(boxLeft, imgTM->height(), w - boxLeft - imgRM->width(), kToolBoxHeight);
    picToolBox2->placeTools();
    // The buffer fills the rest.
    const int top = picToolBox2->y() + picToolBox2->height();
    // The buffer is inset 2 pixels on each side and reaches down to the bottom frame piece.
    rtfOutPut->setGeometry(imgLM->width() + 2, top, w - (imgLT->width() + imgRT->width()) - 4,
                           h - imgBM->height() - top);
    // The right-click menu's pictures from the skin.
    picOutToWord->applyPictures();
    // The frame pieces' end pieces stay above the content they touch.
    for (QLabel *end : {imgTL, imgTR, imgLT, imgLB, imgRT, imgRB, imgBL, imgBR})
        end->raise();
    imgTitleClose->raise();
    imgTitleMinimize->raise();
    lblTitle->raise();
    if (fraOutIndex->isVisible()) {
        fraOutIndex->keepInside();
        fraOutIndex->raise();
    }
    picOutToWord->raise();
}

void FrmOutput::showOutput()
{
    // The window is centred only on its first show; after that it stays wherever the user moved
    // it.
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
            // The window is clamped inside the available area. qMax pins an oversized window to
            // the left or top edge. Example: with an area from 0 to 1365 and a width of 737, the
            // largest left is 629, so a centred left of 700 moves to 629.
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
    // The box's own cursor is moved to the document end first, so the insertion lands after the
    // existing content wherever the caret was.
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
    fraOutIndex->addItem(name, number);
}

int FrmOutput::indexCount() const
{
    return fraOutIndex->count();
}

QStringList FrmOutput::indexNames() const
{
    return fraOutIndex->names();
}

QStringList FrmOutput::indexNumbers() const
{
    return fraOutIndex->numbers();
}

qint64 FrmOutput::itemNumber() const
{
    return fraOutIndex->itemNumber();
}

void FrmOutput::setItemNumber(qint64 number)
{
    fraOutIndex->setItemNumber(number);
}

qint64 FrmOutput::nextItemNumber()
{
    return fraOutIndex->nextItemNumber();
}

void FrmOutput::setRenumberEnabled(bool enabled)
{
    fraOutIndex->setRenumberEnabled(enabled);
}

// ---- Tools ----

void FrmOutput::runTool(int index)
{
    // The menu is closed first, so it does not stay over whatever the tool opens.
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

void FrmOutput::OutToWord()
{
    // The busy cursor lasts until the function returns, covering the whole export.
    const WaitCursor wait;
    const DocumentExport::Outcome outcome =
        m_export.exportBuffer(bufferText(), headerPictureFile(picToolBox2->colourHeader()));
    // A document that opened needs no message; failure shows a critical message and any other
    // status an informational one.
    if (outcome.status == DocumentExport::Status::Opened)
        return;
    const MessageStyle style =
        outcome.status == DocumentExport::Status::Failed ? MessageStyle::Critical : MessageStyle::Information;
    ShowMessage(outcome.message, ConfirmCode::Com1, style, QStringLiteral("导出到 Word"), this);
}

void FrmOutput::CopyToBoard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the new text is set.
    clipboard->clear();
    clipboard->setText(bufferText());
    ShowMessage(QStringLiteral("已复制到剪粘板"), ConfirmCode::Com1, MessageStyle::Exclamation, QStringLiteral("提示"),
                this);
}

void FrmOutput::Com_1()
{
    // The confirm action behind the window's message boxes re-enables the window and brings it
    // back to the front.
    setEnabled(true);
    showOutput();
}

void FrmOutput::ClearAndOut()
{
    // Emitted before the buffer is emptied, so the composer forgets its preparation. The next word
    // item then finds an empty buffer and asks for numbering again.
    Q_EMIT outputReset();
    rtfOutPut->setText(QString());
    fraOutIndex->clear();
    // The panel lists records that are gone now.
    if (fraOutIndex->isVisible())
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
    // Minimising the output window hands focus back to the main window.
    showMainWindow();
}

// ---- Right-click menu ----

void FrmOutput::showMenuAt(QPoint point)
{
    picOutToWord->openAt(point, size(), imgBM->height());
}

void FrmOutput::hideMenu()
{
    // The null check covers a call made before the menu exists.
    if (picOutToWord)
        picOutToWord->dismiss();
}

// ---- Table of contents ----

void FrmOutput::IndexShow()
{
    hideMenu();
    // The buffer stays disabled while the panel is open; IndexExit turns it back on.
    rtfOutPut->setEnabled(false);
    fraOutIndex->open();
    picOutToWord->raise();
}

void FrmOutput::IndexDelete()
{
    fraOutIndex->deleteSelected();
}

void FrmOutput::IndexRenumber()
{
    fraOutIndex->renumber();
}

void FrmOutput::IndexCopy()
{
    fraOutIndex->copyContents();
}

void FrmOutput::IndexExit()
{
    fraOutIndex->hide();
    rtfOutPut->setEnabled(true);
}

// ---- Events ----

bool FrmOutput::eventFilter(QObject *watched, QEvent *event)
{
    if (FramedDialog::eventFilter(watched, event))
        return true;

    // The twelve frame pieces; a move over any of them resets the title buttons, like a move over
    // the buffer.
    const bool isPiece = watched == imgTL || watched == imgTM || watched == imgTR || watched == imgLT ||
                         watched == imgLM || watched == imgLB || watched == imgRT || watched == imgRM ||
                         watched == imgRB || watched == imgBL || watched == imgBM || watched == imgBR;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == rtfOutPut->viewport()) {
            if (mouse->button() == Qt::RightButton) {
                // The click is mapped from viewport to window coordinates, because showMenuAt
                // places the menu in window pixels.
                showMenuAt(rtfOutPut->viewport()->mapTo(this, mouse->position().toPoint()));
                // Consuming the right press keeps the text box from acting on it.
                return true;
            }
            hideMenu();
            // Other buttons close the menu and still reach the text box, so clicking and selecting
            // keep working.
            return false;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (watched == rtfOutPut->viewport() || isPiece) {
            restoreTitleButtons();
            // Returning false lets the text box and frame pieces still receive the move.
            return false;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmOutput::changeEvent(QEvent *event)
{
    // The menu closes whenever the window loses activation.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideMenu();
    QWidget::changeEvent(event);
}

void FrmOutput::closeEvent(QCloseEvent *event)
{
    // Closed by the window system: like the close button, the buffer stays.
    event->ignore();
    // The close is ignored so the window is never destroyed this way; it is only hidden with its
    // buffer kept.
    closeClick();
}

void FrmOutput::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed only while the menu is open; otherwise it passes to the base handler.
    if (event->key() == Qt::Key_Escape && picOutToWord->isVisible()) {
        hideMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}
