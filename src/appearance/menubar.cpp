/*
 * Builds and runs the main window's drawn menu bar: four title labels over the skinned bar, each
 * with a hidden panel holding ClickLabel items, a hover bar, separators and, in some panels, icons
 * or the skin check mark. The constructor makes every widget with the window's design pictures,
 * and callers later swap in skin pictures and colours through applyPanelPictures, setSplitPicture,
 * setColors and placeTitles. A title click sets menuMode and opens that title's panel; while
 * menuMode holds, hovering another title swaps panels. An item click leaves menu mode, then runs a
 * host command, a stored action or a signal. An application-wide event filter closes the panels on
 * presses elsewhere in the window and swallows presses on panel backgrounds and on the bar's ends.
 */
#include "appearance/menubar.h"

#include "appearance/chromehost.h"
#include "appearance/mainchrome.h"
#include "appearance/menushape.h"
#include "core/clicklabel.h"
#include "core/twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Also the height given to every item's geometry, and half of it centres the check-mark tick.
constexpr int kItemHeight = 12;  // pixels: one 12-pixel line of text
// Each title is this tall after adjustSize; placeTitles centres this band vertically in the bar.
constexpr int kTitleHeight = 12; // the band the titles are centred in

// Captions by menu index; the same index picks the panel, its item list and the branch taken in
// item_Click.
const char *const kTitles[MenuBar::kMenuCount] = {"文件", "界面", "工具", "帮助"};

// A greyed item stays readable on every skin's panel.
const QColor kDisabledItem(150, 150, 150);

// Sets both the normal and the disabled text colour, so a tool item greyed by setToolItemEnabled
// stays grey whatever fore colour a skin sets.
void setItemColor(QLabel *item, const QColor &fore)
{
    QPalette pal = item->palette();
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledItem);
    item->setPalette(pal);
}

// Every title and item uses this font; its 12-pixel size matches kItemHeight, so one line of text
// fills an item row.
QFont menuFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    return font;
}

// The window design's menu icons (16 x 16 line drawings; they do not follow the skin).
QPixmap itemIcon(int which)
{
    // Cases 0 and 1 draw the 文件 panel's export and exit icons and cases 2 and 3 the 帮助 panel's, as
    // the constructor passes k and 2 + k; any other value draws the author icon.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(84, 92, 104);
    const QColor accent(196, 112, 64);
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (which) {
    case 0: { // export: a sheet with an arrow leaving it
        p.drawRoundedRect(QRectF(2.5, 2.5, 8, 11), 1.5, 1.5);
        p.setPen(QPen(accent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        break;
    }
    case 1: { // exit: a door left ajar
        p.drawLine(QPointF(3, 2.5), QPointF(11, 2.5));
        p.drawLine(QPointF(3, 13.5), QPointF(11, 13.5));
        p.drawLine(QPointF(3, 2.5), QPointF(3, 13.5));
        p.drawLine(QPointF(11, 2.5), QPointF(11, 5));
        p.drawLine(QPointF(11, 11), QPointF(11, 13.5));
        p.setPen(QPen(accent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 5.5), QPointF(14.5, 8));
        p.drawLine(QPointF(12, 10.5), QPointF(14.5, 8));
        break;
    }
    case 2: { // help: a question mark in a ring
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default: { // author: head and shoulders
        p.drawEllipse(QRectF(5, 2, 6, 6));
        QPainterPath body;
        body.moveTo(2.5, 14.5);
        body.cubicTo(2.5, 9.5, 13.5, 9.5, 13.5, 14.5);
        p.setPen(QPen(accent, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(body);
        break;
    }
    }
    return pm;
}

// A near-white 150 by 100 sheet with a one-pixel border; the panels' background labels scale it to
// each panel's height.
QPixmap designPanelBack()
{
    QPixmap pm(MenuBar::kPanelWidth, 100);
    pm.fill(QColor(252, 252, 252));
    QPainter p(&pm);
    p.setPen(QColor(176, 182, 190));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

// The design hover bar, 142 pixels wide; applyPanelPictures sizes every hover label to whatever
// picture it gets.
QPixmap designChoose()
{
    QPixmap pm(142, 20);
    pm.fill(QColor(222, 230, 240));
    return pm;
}

// A 2-pixel strip whose lower row is white, so the separator reads as a groove.
QPixmap designSplit()
{
    QPixmap pm(142, 2);
    pm.fill(QColor(214, 218, 224));
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawLine(0, 1, 141, 1);
    return pm;
}

} // namespace

// Parented to the host's window, so it lives as long as that window; every widget made here is a
// child of that window or of a panel.
MenuBar::MenuBar(ChromeHost *host, MainChrome *chrome)
    : QObject(host->window())
    , m_host(host)
    , m_main(host->window())
    , m_chrome(chrome)
{
    QWidget *main = m_main;
    setObjectName(QStringLiteral("MenuBar"));

    // Made before the titles so it starts beneath them; placeTitles and lblMenu_MouseMove raise it
    // and then the titles again to keep that order.
    Shape1 = new MenuShape(main);

    const QFont font = menuFont();
    for (int i = 0; i < kMenuCount; ++i) {
        auto *title = new ClickLabel(QString::fromUtf8(kTitles[i]), main);
        title->setObjectName(QStringLiteral("lblMenu(%1)").arg(i));
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        title->adjustSize();
        // The fitted text width gains 4 pixels of margin, and the height is fixed at the 12-pixel
        // band.
        title->resize(title->width() + 4, kTitleHeight);
        title->setStyleSheet(QStringLiteral("background: transparent;"));
        lblMenu[i] = title;
        // Each lambda captures its own index, so one handler serves all four titles.
        connect(title, &ClickLabel::MouseMove, this, [this, i] { lblMenu_MouseMove(i); });
        connect(title, &ClickLabel::Click, this, [this, i] { lblMenu_Click(i); });

        auto *panel = new QWidget(main);
        panel->setObjectName(QStringLiteral("picMenuFile(%1)").arg(i));
        panel->setAutoFillBackground(true);
        panel->setMouseTracking(true);
        // The panel's events reach eventFilter, which swallows a press on the panel widget itself
        // so it counts as no command.
        panel->installEventFilter(this);
        // Panels stay hidden until a title click, or a hover in menu mode, opens one below its
        // title.
        panel->hide();
        picMenuFile[i] = panel;

        auto *back = new QLabel(panel);
        back->setObjectName(QStringLiteral("imgMenuback(%1)").arg(i));
        back->setScaledContents(true);
        // Background, hover bar, separators and icons let the mouse through, so presses and moves
        // land on the item labels or on the panel.
        back->setAttribute(Qt::WA_TransparentForMouseEvents);
        imgMenuback[i] = back;

        auto *choose = new QLabel(panel);
        choose->setObjectName(QStringLiteral("imgMenuChoose(%1)").arg(i));
        choose->setAttribute(Qt::WA_TransparentForMouseEvents);
        choose->hide();
        imgMenuChoose[i] = choose;
    }

    // Separators: 0 in 文件, 1 and 3 in 工具, 2 in 帮助.
    const int splitPanel[4] = {0, 2, 3, 2};
    // The four imgSplit separators go into the panels named by splitPanel; their y positions are
    // set with each panel's items below, and their pictures by setSplitPicture.
    for (int k = 0; k < 4; ++k) {
        auto *split = new QLabel(picMenuFile[splitPanel[k]]);
        split->setObjectName(QStringLiteral("imgSplit(%1)").arg(k));
        split->setScaledContents(true);
        split->setAttribute(Qt::WA_TransparentForMouseEvents);
        imgSplit[k] = split;
    }

    // 文件
    makeItem(0, 0, QStringLiteral("    导  出   "), 18, 90);
    // Item lefts are in pixels and tops in twips, which makeItem converts; separator positions are
    // in pixels.
    imgSplit[0]->move(0, 26);
    makeItem(0, 1, QStringLiteral("     退  出    "), 15, 870);
    // Beyond the two items of the window design: a backup can be put back from here.
    makeItem(0, 2, QStringLiteral("  恢复备份…  "), 18, 480);
    // 78 pixels holds the three 文件 rows; setPanelHeight stretches the background label to match.
    setPanelHeight(0, 78);
    // 界面: the design item until the skins are listed.
    makeItem(1, 0, QStringLiteral("     时代永恒"), 12, kFirstItemTop);
    // 25 pixels, the same height skinPanelHeight gives for a single skin.
    setPanelHeight(1, kSkinPanelDesignHeight);
    // 工具: a little further left than the other menus, so that its longest item fits.
    constexpr int kToolLeft = 22;
    // An item's number comes from its index argument, not its place on screen: items 10 and 11
    // have tops of 690 and 990 twips, between item 1 at 390 and item 2 at 1380.
    makeItem(2, 0, QStringLiteral("数据同步—导出"), kToolLeft, 90);
    makeItem(2, 1, QStringLiteral("数据同步—导入"), kToolLeft, 390);
    // Merge and partial export (items 10 and 11) sit with the other two exchange items, in
    // their closer rhythm; they are made last so that the items keep their numbers.
    imgSplit[1]->move(0, 86);
    makeItem(2, 2, QStringLiteral("压缩数据库"), kToolLeft, 1380);
    imgSplit[3]->move(0, 112);
    makeItem(2, 3, QStringLiteral("音标修正"), kToolLeft, 1770);
    // The Vocabulary section's word lists, in the same 390-twip rhythm.
    imgSplit4 = new QLabel(picMenuFile[2]);
    imgSplit4->setObjectName(QStringLiteral("imgSplit(4)"));
    imgSplit4->setScaledContents(true);
    imgSplit4->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgSplit4->move(0, 138);
    makeItem(2, 4, QStringLiteral("导入词汇表…"), kToolLeft, 2160);
    makeItem(2, 5, QStringLiteral("导出词汇表…"), kToolLeft, 2550);
    makeItem(2, 6, QStringLiteral("打印词汇表…"), kToolLeft, 2940);
    makeItem(2, 7, QStringLiteral("打印默写单…"), kToolLeft, 3330);
    // Speech, below its own separator.
    imgSplit5 = new QLabel(picMenuFile[2]);
    imgSplit5->setObjectName(QStringLiteral("imgSplit(5)"));
    imgSplit5->setScaledContents(true);
    imgSplit5->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgSplit5->move(0, 242);
    makeItem(2, 8, QStringLiteral("朗读"), kToolLeft, 3720);
    makeItem(2, 9, QStringLiteral("朗读设置…"), kToolLeft, 4110);
    // makeItem appends whenever the index is at or past the list's end, so these two only land at
    // 10 and 11 because items 0 to 9 already exist.
    makeItem(2, 10, QStringLiteral("数据同步—合并…"), kToolLeft, 690);
    makeItem(2, 11, QStringLiteral("数据同步—导出部分…"), kToolLeft, 990);
    // The panel height is set by hand, so a 工具 item added below item 9 also needs this value
    // raised.
    setPanelHeight(2, 294);
    // 帮助
    makeItem(3, 0, QStringLiteral("帮 助"), 30, 90);
    imgSplit[2]->move(0, 26);
    makeItem(3, 1, QStringLiteral("作 者"), 30, 480);
    setPanelHeight(3, 52);

    // Each icon sits 10 pixels in and 2 pixels above its item's top, so the 16-pixel icon centres
    // on the 12-pixel row; the items must already exist when this runs.
    for (int k = 0; k < 2; ++k) {
        auto *icon0 = new QLabel(picMenuFile[0]);
        icon0->setObjectName(QStringLiteral("imgItemIcon0(%1)").arg(k));
        icon0->setPixmap(itemIcon(k));
        icon0->setGeometry(10, lblMenuItem0[k]->y() - 2, 16, 16);
        icon0->setAttribute(Qt::WA_TransparentForMouseEvents);
        imgItemIcon0[k] = icon0;
        auto *icon3 = new QLabel(picMenuFile[3]);
        icon3->setObjectName(QStringLiteral("imgItemIcon3(%1)").arg(k));
        icon3->setPixmap(itemIcon(2 + k));
        icon3->setGeometry(10, lblMenuItem3[k]->y() - 2, 16, 16);
        icon3->setAttribute(Qt::WA_TransparentForMouseEvents);
        imgItemIcon3[k] = icon3;
    }

    // The check mark lives in the skin panel and starts on item 0; placeCheckMark moves it when a
    // skin is chosen.
    imgFormCheck = new QLabel(picMenuFile[1]);
    imgFormCheck->setObjectName(QStringLiteral("imgFormCheck"));
    imgFormCheck->setAttribute(Qt::WA_TransparentForMouseEvents);
    drawCheckMark();
    placeCheckMark(0);

    // Design pictures come first; a loaded skin later replaces them through the same calls.
    applyPanelPictures(designPanelBack(), designChoose());
    setSplitPicture(designSplit());
    // The first title starts at kDesignMenuLeft until a skin supplies its own MenuLeft.
    placeTitles(kDesignMenuLeft, chrome->imgTitleLeft->height(), chrome->imgMenubarLeft->height());

    // Clearing m_chrome lets eventFilter and belongsToMenu skip the chrome's bar pieces once they
    // are destroyed.
    connect(chrome, &QObject::destroyed, this, [this] { m_chrome = nullptr; });
    // One filter for the whole program: the bar's ends, and presses anywhere else.
    qApp->installEventFilter(this);
}

// Any panel number other than 0 to 2 yields the 帮助 list.
QList<ClickLabel *> &MenuBar::items(int panel)
{
    switch (panel) {
    case 0:
        return lblMenuItem0;
    case 1:
        return lblMenuItem1;
    case 2:
        return lblMenuItem2;
    default:
        return lblMenuItem3;
    }
}

// The label starts at the hover bar's left and spans the panel to the same margin on the right, so
// the whole highlighted row answers the pointer; the indent makes up the difference so the text
// still starts at leftPx in panel pixels. It takes the current fore colour.
ClickLabel *MenuBar::makeItem(int panel, int index, const QString &caption, int leftPx, int topTwips)
{
    auto *item = new ClickLabel(caption, picMenuFile[panel]);
    item->setObjectName(QStringLiteral("lblMenuItem%1(%2)").arg(panel).arg(index));
    item->setFont(menuFont());
    item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setStyleSheet(QStringLiteral("background: transparent;"));
    // The label spans the hover bar, so the whole row answers the pointer.
    const int rowLeft = twipsToPixels(kChooseLeft);
    // qMax keeps a leftPx that lies left of the hover bar from giving a negative indent; such text
    // starts at the bar's left.
    item->setIndent(qMax(0, leftPx - rowLeft));
    item->setGeometry(rowLeft, twipsToPixels(topTwips), kPanelWidth - 2 * rowLeft, kItemHeight);
    item->setCursor(Qt::PointingHandCursor);
    setItemColor(item, m_fore);
    connect(item, &ClickLabel::MouseMove, this, [this, panel, index] { item_MouseMove(panel, index); });
    connect(item, &ClickLabel::Click, this, [this, panel, index] { item_Click(panel, index); });
    QList<ClickLabel *> &list = items(panel);
    if (index < list.size())
        list[index] = item;
    else
        list.append(item);
    item->show();
    return item;
}

// The background label is resized only here and in applyPanelPictures, so it follows the panel's
// new size only because of this call.
void MenuBar::setPanelHeight(int panel, int heightPx)
{
    QWidget *p = picMenuFile[panel];
    p->resize(kPanelWidth, heightPx);
    imgMenuback[panel]->setGeometry(0, 0, p->width(), p->height());
}

// Looks the height up by count: 3 skins give heights[2], which is 69 pixels. Counts below 1 or
// above 21 return 0, and setSkinNames turns that into the design height.
int MenuBar::skinPanelHeight(int count)
{
    static constexpr int heights[] = {25,  46,  69,  86,  106, 127, 145, 165, 185, 206, 225,
                                      246, 267, 285, 305, 325, 345, 366, 385, 405, 426};
    if (count < 1 || count > 21)
        return 0;
    return heights[count - 1];
}

// Relabels the skin items in order. While names remain but items run out, it makes the next item
// kSkinItemStep twips below the previous one at the same text left, and raises the new item and
// then the check mark. Items past the new count keep their old captions.
void MenuBar::setSkinNames(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        lblMenuItem1[i]->setText(QStringLiteral("     ") + names.at(i));
        if (i + 1 < names.size() && i + 1 >= lblMenuItem1.size()) {
            // x + indent is the previous item's text left in pixels; makeItem subtracts the row
            // left again, so the new item gets the same indent.
            ClickLabel *next = makeItem(1, i + 1, QString(), lblMenuItem1[i]->x() + lblMenuItem1[i]->indent(),
                                        pixelsToTwips(lblMenuItem1[i]->y()) + kSkinItemStep);
            next->raise();
            imgFormCheck->raise();
        }
    }
    const int height = skinPanelHeight(names.size());
    setPanelHeight(1, height > 0 ? height : kSkinPanelDesignHeight);
}

// Puts the mark kCheckAboveItem twips above the item's top; an index outside the skin items leaves
// the mark where it is.
void MenuBar::placeCheckMark(int index)
{
    if (index < 0 || index >= lblMenuItem1.size())
        return;
    imgFormCheck->move(10, twipsToPixels(pixelsToTwips(lblMenuItem1[index]->y()) - kCheckAboveItem));
    imgFormCheck->raise();
}

// Draws with m_fore, so setColors calls it again after the colour changes.
void MenuBar::drawCheckMark()
{
    // Tall enough that the tick sits level with the item below the picture's top.
    QPixmap pm(14, 29);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_fore, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick's middle is kCheckAboveItem in pixels plus half an item height, which is the item's
    // centre once placeCheckMark sets the picture that far above the item's top.
    const double mid = twipsToPixels(kCheckAboveItem) + kItemHeight / 2.0;
    p.drawLine(QPointF(2, mid), QPointF(5.5, mid + 3.5));
    p.drawLine(QPointF(5.5, mid + 3.5), QPointF(12, mid - 4));
    imgFormCheck->setPixmap(pm);
    imgFormCheck->resize(pm.size());
}

// The backgrounds are re-stretched to each panel's current size, and the hover bars keep their y
// so a bar under an item stays there; restack then reapplies the layer order.
void MenuBar::applyPanelPictures(const QPixmap &back, const QPixmap &choose)
{
    for (int i = 0; i < kMenuCount; ++i) {
        imgMenuback[i]->setPixmap(back);
        imgMenuback[i]->setGeometry(0, 0, picMenuFile[i]->width(), picMenuFile[i]->height());
        imgMenuChoose[i]->setPixmap(choose);
        imgMenuChoose[i]->resize(choose.size());
        imgMenuChoose[i]->move(twipsToPixels(kChooseLeft), imgMenuChoose[i]->y());
    }
    restack();
}

void MenuBar::restack()
{
    // Background, hover bar, separators and icons, then the items and the check mark.
    for (int i = 0; i < kMenuCount; ++i) {
        imgMenuback[i]->lower();
        imgMenuChoose[i]->raise();
    }
    for (QLabel *split : imgSplit)
        split->raise();
    imgSplit4->raise();
    imgSplit5->raise();
    // Empty icon slots are skipped, as is a missing check mark below.
    for (const auto &icons : {imgItemIcon0, imgItemIcon3}) {
        for (QLabel *icon : icons) {
            if (icon)
                icon->raise();
        }
    }
    for (int i = 0; i < kMenuCount; ++i) {
        for (ClickLabel *item : items(i))
            item->raise();
    }
    if (imgFormCheck)
        imgFormCheck->raise();
}

// Stores the picture and gives it to all six separators: the four in imgSplit plus imgSplit4 and
// imgSplit5. Each sits 20 twips in and is 2135 twips wide at its own y, with the picture's height.
void MenuBar::setSplitPicture(const QPixmap &split)
{
    m_split = split;
    std::array<QLabel *, kMenuCount + 2> splits{imgSplit[0], imgSplit[1], imgSplit[2],
                                                imgSplit[3], imgSplit4,   imgSplit5};
    for (QLabel *s : splits) {
        s->setPixmap(split);
        s->setGeometry(twipsToPixels(20), s->y(), twipsToPixels(2135), split.height());
    }
}

// Titles take fore directly, while items go through setItemColor so their disabled colour stays
// fixed. back fills the highlight box, and the check mark is redrawn in the new fore colour.
void MenuBar::setColors(const QColor &fore, const QColor &back)
{
    m_fore = fore;
    for (ClickLabel *title : lblMenu) {
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, fore);
        title->setPalette(pal);
    }
    for (int i = 0; i < kMenuCount; ++i) {
        for (ClickLabel *item : items(i))
            setItemColor(item, fore);
    }
    Shape1->setFillColor(back);
    drawCheckMark();
}

// Example: a 30-pixel title bar and a 22-pixel bar give top = 30 + (22 − 12) / 2 = 35. Titles are
// chained left to right, so a change in one title's width moves all the titles after it.
void MenuBar::placeTitles(int firstLeft, int titleBarHeight, int menubarHeight)
{
    const int top = titleBarHeight + (menubarHeight - kTitleHeight) / 2;
    lblMenu[0]->move(firstLeft, top);
    for (int i = 1; i < kMenuCount; ++i)
        lblMenu[i]->move(lblMenu[i - 1]->x() + lblMenu[i - 1]->width() + 10, top);
    Shape1->raise();
    for (ClickLabel *title : lblMenu)
        title->raise();
}

void MenuBar::setRestoreAction(std::function<void()> action)
{
    m_restoreAction = std::move(action);
}

void MenuBar::setToolAction(int index, std::function<void()> action)
{
    // Indices outside 0 to kToolItems − 1 are ignored; an empty action makes the item do nothing
    // when clicked.
    if (index >= 0 && index < kToolItems)
        m_toolActions[index] = std::move(action);
}

void MenuBar::setToolItemEnabled(int index, bool enabled, const QString &tip)
{
    // value returns null for an index with no item, which ends the call.
    ClickLabel *item = lblMenuItem2.value(index);
    if (!item)
        return;
    item->setEnabled(enabled);
    // The tip shows only while the item is greyed, and the cursor then stops suggesting a click.
    item->setToolTip(enabled ? QString() : tip);
    item->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MenuBar::raisePanels()
{
    for (QWidget *panel : picMenuFile)
        panel->raise();
}

void MenuBar::CloseMenus()
{
    for (int i = 0; i < kMenuCount; ++i) {
        picMenuFile[i]->hide();
        imgMenuChoose[i]->hide();
        panelOpen[i] = false;
    }
    Shape1->setOpenLook(false);
}

void MenuBar::leaveMenuMode()
{
    CloseMenus();
    menuMode = false;
}

// Wraps the highlight round the hovered title, 8 pixels wider on each side, 4 above and 3 below,
// even outside menu mode, and keeps the titles above it. In menu mode, a hover on the title whose
// panel is open only restores the open look; on any other title all panels close and this one
// opens beneath it.
void MenuBar::lblMenu_MouseMove(int index)
{
    ClickLabel *title = lblMenu[index];
    Shape1->setGeometry(title->x() - 8, title->y() - 4, title->width() + 16, title->height() + 7);
    Shape1->show();
    Shape1->raise();
    for (ClickLabel *t : lblMenu)
        t->raise();
    if (!menuMode)
        return;
    if (panelOpen[index]) {
        Shape1->setOpenLook(true);
        return;
    }
    CloseMenus();
    QWidget *panel = picMenuFile[index];
    panel->move(title->x(), title->y() + title->height());
    panel->show();
    panel->raise();
    panelOpen[index] = true;
    Shape1->setOpenLook(true);
}

// Enters menu mode, closes every panel and opens this title's panel beneath it. panelOpen is left
// unset here, so the next hover over the same title closes and reopens the panel through
// lblMenu_MouseMove.
void MenuBar::lblMenu_Click(int index)
{
    menuMode = true;
    ClickLabel *title = lblMenu[index];
    CloseMenus();
    Shape1->setGeometry(title->x() - 8, title->y() - 4, title->width() + 16, title->height() + 7);
    Shape1->setOpenLook(true);
    Shape1->show();
    QWidget *panel = picMenuFile[index];
    panel->move(title->x(), title->y() + title->height());
    panel->show();
    panel->raise();
}

// Moves the panel's hover bar to kChooseAboveItem twips above the item's top; the bar stays shown
// until CloseMenus runs.
void MenuBar::item_MouseMove(int panel, int item)
{
    QLabel *bar = imgMenuChoose[panel];
    ClickLabel *label = items(panel).value(item);
    if (!label)
        return;
    bar->move(twipsToPixels(kChooseLeft), twipsToPixels(pixelsToTwips(label->y()) - kChooseAboveItem));
    bar->show();
}

// Menus close and menu mode ends before any command runs, whichever panel was clicked.
void MenuBar::item_Click(int panel, int item)
{
    leaveMenuMode();
    switch (panel) {
    case 0:
        if (item == 0) {
            m_host->exportCommand();
            leaveMenuMode();
        } else if (item == 2) {
            if (m_restoreAction)
                m_restoreAction();
        } else {
            // Ends at once, without the close routine.
            m_host->exitProgram();
        }
        break;
    case 1:
        // The index is the skin's position in the list last passed to setSkinNames.
        Q_EMIT skinChosen(item);
        break;
    case 2:
        // A greyed item is no command, however the click reached it.
        if (item >= 0 && item < kToolItems && m_toolActions[item] && lblMenuItem2.value(item)->isEnabled())
            m_toolActions[item]();
        break;
    default:
        if (item == 0)
            m_host->showHelp();
        else
            Q_EMIT aboutRequested();
        break;
    }
}

// Walks from the widget up through its parents, so an item label counts through its panel. The
// chrome's three bar pieces count only while the chrome exists.
bool MenuBar::belongsToMenu(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        for (QWidget *panel : picMenuFile) {
            if (w == panel)
                return true;
        }
        for (ClickLabel *title : lblMenu) {
            if (w == title)
                return true;
        }
        if (m_chrome &&
            (w == m_chrome->imgMenubarLeft || w == m_chrome->imgMenubarMiddle || w == m_chrome->imgMenubarRight))
            return true;
    }
    return false;
}

// Installed on the whole application, so it sees events for every object; returning true stops the
// event there.
bool MenuBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Any other press in the main window closes the panels and leaves menu mode.
        if (widget && widget->window() == m_main && !belongsToMenu(widget)) {
            // Leaves menu mode only when it is on or some panel is showing, so a press with
            // nothing open changes nothing.
            bool open = menuMode;
            for (QWidget *panel : picMenuFile)
                open = open || panel->isVisible();
            if (open)
                leaveMenuMode();
        }
        if (widget && std::find(picMenuFile.begin(), picMenuFile.end(), widget) != picMenuFile.end())
            return true; // a press on a panel's background is no command
        // The bar's ends answer on release; the press must not reach the window.
        if (m_chrome && (watched == m_chrome->imgMenubarLeft || watched == m_chrome->imgMenubarMiddle ||
                         watched == m_chrome->imgMenubarRight))
            return true;
    }
    // Without the chrome, the bar's ends are gone, and only the press handling above applies.
    if (!m_chrome)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A left-button release counts only if it ends inside the widget, so dragging off a bar
        // end before letting go does nothing.
        const bool inside = widget && widget->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && inside) {
            // The left end closes the panels but keeps menu mode, so hovering a title reopens one;
            // the middle and right ends leave menu mode as well.
            if (watched == m_chrome->imgMenubarLeft) {
                CloseMenus();
                return true;
            }
            if (watched == m_chrome->imgMenubarMiddle || watched == m_chrome->imgMenubarRight) {
                leaveMenuMode();
                return true;
            }
        }
    } else if (type == QEvent::MouseMove) {
        // Moving over the bar's empty middle drops the title highlight.
        if (watched == m_chrome->imgMenubarMiddle) {
            Shape1->hide();
            m_chrome->resetTitleButtons();
        } else if (watched == m_chrome->imgMenubarRight) {
            m_chrome->resetTitleButtons();
            m_main->unsetCursor();
        }
    }
    return QObject::eventFilter(watched, event);
}
