/*
 * Shows the guide from the Help folder: a contents list on the left, a text browser on the right,
 * and a find bar above it. readContents builds the chapters from index.html's title and the links
 * in its contents list. Picking a chapter calls showPage. Each page change calls pageChanged,
 * which marks the matching chapter without re-triggering showPage. insideGuide checks every path,
 * so only files under the Help folder are shown, while web and mail links go to the system. Find
 * searches the current page and wraps once. Layout depends on the frame pictures and is redone on
 * each resize and skin change.
 */
#include "help/frmhelp.h"

#include "appearance/skinmanager.h"
#include "appearance/dialogskin.h"
#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/skinbutton.h"
#include "data/apppaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSizeGrip>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

constexpr int kMinWidth = 560;
constexpr int kMinHeight = 400;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 25;

QFont uiFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Tags are stripped first, then QTextDocument turns entities into characters and simplified()
// collapses whitespace. For example, "<b>A&amp;B</b>\n x" becomes "A&B x".
QString plainTitle(const QString &html)
{
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QTextDocument decoder;
    decoder.setHtml(text);
    return decoder.toPlainText().simplified();
}

// A file inside the guide folder, relative to it; empty for anything outside.
QString insideGuide(const QString &path)
{
    // canonicalFilePath resolves ".." and links, and is empty for a file that does not exist, so
    // missing files are rejected too. The trailing '/' keeps a sibling folder such as "Help2" from
    // matching "Help". For example, root /app/Help and file /app/Help/a/b.html give "a/b.html".
    const QString root = QFileInfo(FrmHelp::guideFolder()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return {};
    return QDir(root).relativeFilePath(file);
}

} // namespace

FrmHelp::FrmHelp(QWidget *owner)
    : FramedDialog(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    // The window is deleted on close. open() then finds no child and builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lexmira 帮助"));
    setMinimumSize(kMinWidth, kMinHeight);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    // Used only when the window design's pictures are missing.
    setPlainFrame(QColor(92, 104, 118));
    // Plain faces for the find buttons; placeContent puts them on the buttons after each skin.
    imgButton_0 = SkinButton::plainFace(kButtonWidth, false);
    imgButton_1 = SkinButton::plainFace(kButtonWidth, true);

    lblTitle->setText(QStringLiteral("Lexmira 帮助"));
    lblTitle->setFont(uiFont(13, true));
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    DialogFrame::setTextColour(lblTitle, Qt::white);

    const QString panelStyle = QStringLiteral("background: white; border: 1px solid #b9c2cc;");
    lstContents = new QListWidget(this);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    lstContents->setFont(uiFont(14));
    lstContents->setStyleSheet(QStringLiteral("QListWidget { %1 padding: 4px; }"
                                              "QListWidget::item { padding: 5px 4px; }"
                                              "QListWidget::item:selected { background: #dbe6f3; color: #1f3552; }")
                                   .arg(panelStyle));
    lstContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstContents->setTextElideMode(Qt::ElideRight);
    // Row numbers match m_chapters because the items are added in the same order; row 0 is the
    // index page.
    connect(lstContents, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_chapters.size())
            showPage(m_chapters.at(row).file);
    });

    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setStyleSheet(QStringLiteral("QTextBrowser { %1 }").arg(panelStyle));
    txtHelp->document()->setDefaultFont(uiFont(14));
    txtHelp->document()->setDocumentMargin(14);
    // Every link is looked at first: pages of the guide open here, nothing is fetched.
    txtHelp->setOpenLinks(false);
    txtHelp->setOpenExternalLinks(false);
    // Lets relative resources in a page resolve against the guide folder.
    txtHelp->setSearchPaths({guideFolder()});
    connect(txtHelp, &QTextBrowser::anchorClicked, this, &FrmHelp::followLink);
    // sourceChanged also covers moves inside the browser, so the contents follow them.
    connect(txtHelp, &QTextBrowser::sourceChanged, this, &FrmHelp::pageChanged);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setFont(uiFont(13));
    txtFind->setPlaceholderText(QStringLiteral("在本页中查找（Ctrl+F）"));
    txtFind->setClearButtonEnabled(true);
    txtFind->installEventFilter(this);
    // Typing clears an old "not found" message.
    connect(txtFind, &QLineEdit::textEdited, this, [this] { lblFindResult->clear(); });

    picFindPrev = makeButton(QStringLiteral("picFindPrev"), QStringLiteral("上一个"));
    picFindNext = makeButton(QStringLiteral("picFindNext"), QStringLiteral("下一个"));
    connect(picFindPrev, &SkinButton::clicked, this, [this] { findFromBox(true); });
    connect(picFindNext, &SkinButton::clicked, this, [this] { findFromBox(false); });

    lblFindResult = DialogFrame::plainLabel(this, QStringLiteral("lblFindResult"));
    lblFindResult->setFont(uiFont(13));
    DialogFrame::setTextColour(lblFindResult, QColor(176, 52, 40));

    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &FrmHelp::focusFind);
    auto *next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, [this] { findFromBox(false); });
    auto *previous = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previous, &QShortcut::activated, this, [this] { findFromBox(true); });

    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("gripHelp"));
    m_grip->resize(16, 16);

    // With no active skin manager, the window keeps its first layout until it is resized.
    if (SkinManager *skins = SkinManager::active())
        connect(skins, &SkinManager::skinApplied, this, &FrmHelp::reskin);

    // The contents are read once, when the window is built.
    m_chapters = readContents(guideIndex());
    for (const Chapter &c : std::as_const(m_chapters))
        lstContents->addItem(c.title);

    resize(900, 640);
    reskin();
    showPage(QStringLiteral("index.html"));
}

QString FrmHelp::guideFolder()
{
    return QDir(AppPaths::appFolder()).filePath(QStringLiteral("Help"));
}

QString FrmHelp::guideIndex()
{
    return QDir(guideFolder()).filePath(QStringLiteral("index.html"));
}

bool FrmHelp::guideExists()
{
    return QFileInfo(guideIndex()).isFile();
}

QList<FrmHelp::Chapter> FrmHelp::readContents(const QString &indexFile)
{
    // An index that cannot be opened gives no chapters at all, not even the index entry.
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    QList<Chapter> chapters;
    const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch t = title.match(html);
    // The index is always the first chapter, named by its <title> or 目录 when it has none.
    chapters.append(
        {QFileInfo(indexFile).fileName(), t.hasMatch() ? plainTitle(t.captured(1)) : QStringLiteral("目录")});
    // The contents are the links of the page's ordered list; links elsewhere on the page
    // (within a chapter's own text) are not chapters.
    const QRegularExpression list(QStringLiteral("<ol class=\"contents\">(.*?)</ol>"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch l = list.match(html);
    if (!l.hasMatch())
        return chapters;
    // The file part excludes '#' and ':', so links with a scheme never match and a fragment is
    // dropped: "a.html#x" becomes "a.html".
    const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+)(?:#[^\"]*)?\"[^>]*>(.*?)</a>"),
                                  QRegularExpression::DotMatchesEverythingOption);
    auto it = link.globalMatch(l.captured(1));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        chapters.append({m.captured(1), plainTitle(m.captured(2))});
    }
    return chapters;
}

bool FrmHelp::open(QWidget *owner)
{
    if (!guideExists())
        return false;
    // Reuses a help window that is a direct child of the owner. With no owner, a new window is
    // made each time.
    FrmHelp *help = owner ? owner->findChild<FrmHelp *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        help = new FrmHelp(owner);
        const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // The size is the work area less margins, bounded to the minimum and to 960×680. For
        // example, a 1366×768 area gives 960 (from 1286) by 680 (from 708).
        const QSize size(qBound(kMinWidth, area.width() - 80, 960), qBound(kMinHeight, area.height() - 60, 680));
        help->resize(size);
        // Centred on the owner when it is visible, otherwise on the screen. The bounds keep the
        // window inside the area, and qMax keeps the upper bound from falling below the lower one
        // when the window is larger than the area.
        const QRect around = owner && owner->isVisible() ? owner->geometry() : area;
        QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - size.width())));
        topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() - size.height())));
        help->move(topLeft);
    }
    help->show();
    help->raise();
    help->activateWindow();
    return true;
}

void FrmHelp::reskin()
{
    PrepareDialog(*this);
    SkinDialog(*this);
    placeContent();
}

SkinButton *FrmHelp::makeButton(const QString &name, const QString &caption)
{
    auto *button = new SkinButton(this, name, name + QStringLiteral("Caption"), caption);
    button->setScaledContents(true);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->caption()->setFont(uiFont(13));
    return button;
}

void FrmHelp::placeContent()
{
    const int top = imgTM->height();
    const int left = imgLM->width() + 10;
    const int right = width() - imgRM->width() - 10;
    const int bottom = height() - imgBM->height() - 10;

    const int barTop = top + 8;
    // The contents column narrows to 150 px in windows under 760 px wide.
    const int listWidth = width() < 760 ? 150 : 210;
    // The find box is 120 to 260 px wide. For example, an 860 px content width with a 210 px list
    // gives 450, which is capped at 260.
    txtFind->setGeometry(left + listWidth + 10, barTop, qMin(260, qMax(120, right - left - listWidth - 200)),
                         kButtonHeight);
    picFindPrev->move(txtFind->geometry().right() + 8, barTop);
    picFindNext->move(picFindPrev->x() + kButtonWidth + 6, barTop);
    for (SkinButton *b : {picFindPrev, picFindNext}) {
        b->setFaces(imgButton_0, imgButton_1);
        setDialogButtonColours(b);
    }
    const int resultLeft = picFindNext->x() + kButtonWidth + 10;
    lblFindResult->setGeometry(resultLeft, barTop, qMax(0, right - resultLeft), kButtonHeight);

    const int bodyTop = barTop + kButtonHeight + 8;
    // The list starts level with the find bar; the page starts below it.
    lstContents->setGeometry(left, barTop, listWidth, qMax(40, bottom - barTop));
    txtHelp->setGeometry(left + listWidth + 10, bodyTop, qMax(40, right - left - listWidth - 10),
                         qMax(40, bottom - bodyTop));
    m_grip->move(width() - m_grip->width() - imgRM->width(), height() - m_grip->height() - imgBM->height());
    m_grip->raise();

    fitTitle();
}

void FrmHelp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // SkinDialog and placeContent can resize the window and re-enter this handler; the flag stops
    // that recursion.
    if (m_layingOut)
        return;
    m_layingOut = true;
    SkinDialog(*this);
    placeContent();
    m_layingOut = false;
}

bool FrmHelp::showPage(const QString &page)
{
    // Splits "file#anchor"; a page with no '#' has no anchor.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? page : page.left(hash);
    const QString anchor = hash < 0 ? QString() : page.mid(hash + 1);
    const QString path = QDir(guideFolder()).filePath(file);
    // Rejects anything outside the guide folder or not a regular file, and leaves the current page
    // as it is.
    if (insideGuide(path).isEmpty() || !QFileInfo(path).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // When the file is already shown it is not reloaded: the view scrolls to the top, or to the
    // anchor.
    if (txtHelp->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
        if (anchor.isEmpty())
            txtHelp->verticalScrollBar()->setValue(0);
        else
            txtHelp->scrollToAnchor(anchor);
        return true;
    }
    txtHelp->setSource(url, QTextDocument::HtmlResource);
    // setSource also emits sourceChanged, so pageChanged may run twice; it only clears a label and
    // selects a row.
    pageChanged(url);
    return true;
}

QString FrmHelp::currentPage() const
{
    const QUrl source = txtHelp->source();
    return source.isLocalFile() ? insideGuide(source.toLocalFile()) : QString();
}

void FrmHelp::followLink(const QUrl &url)
{
    // Only these schemes leave the window. Anything else is resolved against the current page and
    // shown only if it is a local file inside the guide.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QUrl target = txtHelp->source().resolved(url);
    if (!target.isLocalFile())
        return;
    QString page = insideGuide(target.toLocalFile());
    if (page.isEmpty())
        return;
    // The fragment is kept so showPage scrolls to it.
    if (target.hasFragment())
        page += QLatin1Char('#') + target.fragment();
    showPage(page);
}

void FrmHelp::pageChanged(const QUrl &)
{
    lblFindResult->clear();
    const QString page = currentPage();
    for (int i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters.at(i).file == page) {
            // Blocking signals stops currentRowChanged from calling showPage again. A page that is
            // not in the contents leaves the selection unchanged.
            const QSignalBlocker block(lstContents);
            lstContents->setCurrentRow(i);
            return;
        }
    }
}

bool FrmHelp::findText(const QString &text, bool backward)
{
    if (text.isEmpty())
        return false;
    // Searches are case-insensitive, since FindCaseSensitively is not set.
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (txtHelp->find(text, flags))
        return true;
    // Round the end of the page once.
    const QTextCursor before = txtHelp->textCursor();
    // Starts again from the far end of the page, in the search's direction.
    QTextCursor from(txtHelp->document());
    from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    txtHelp->setTextCursor(from);
    if (txtHelp->find(text, flags))
        return true;
    // When the text is nowhere on the page, the previous cursor and selection are put back.
    txtHelp->setTextCursor(before);
    return false;
}

void FrmHelp::focusFind()
{
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
}

void FrmHelp::findFromBox(bool backward)
{
    // A blank box only moves the focus to it.
    const QString text = txtFind->text().trimmed();
    if (text.isEmpty()) {
        focusFind();
        return;
    }
    if (findText(text, backward))
        lblFindResult->clear();
    else
        showFindResult(text);
}

void FrmHelp::showFindResult(const QString &text)
{
    const QString message = QStringLiteral("本页没有找到“%1”").arg(text);
    // Shortened in the middle to fit the label; the full message goes in the tooltip.
    lblFindResult->setText(lblFindResult->fontMetrics().elidedText(message, Qt::ElideMiddle, lblFindResult->width()));
    lblFindResult->setToolTip(message);
}

bool FrmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The frame's own filtering goes first.
    if (FramedDialog::eventFilter(watched, event))
        return true;
    if (watched == txtFind && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backward.
            findFromBox(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        // Esc with text clears the box and hands focus to the page; with an empty box the key is
        // not consumed here.
        if (key->key() == Qt::Key_Escape && !txtFind->text().isEmpty()) {
            txtFind->clear();
            lblFindResult->clear();
            txtHelp->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmHelp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Because the window deletes itself on close, Esc also destroys it.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
