/*
 * Builds a fixed-size popup with four ClickLabel items laid over a background picture label, two
 * separator labels and a highlight label. The highlight is moved behind whichever item reports a
 * mouse move. openAt positions the menu through menuPlace and installs an application-wide event
 * filter. A press on any widget outside the menu calls dismiss, which removes the filter and hides
 * the menu. Clicking an item dismisses the menu first and then emits itemClicked with the item's
 * index from 0 to 3. applyPictures swaps in skin pictures wherever the skin provides them.
 */
#include "output/outputmenu.h"

#include "appearance/frmbackpic.h"
#include "appearance/skinmanager.h"
#include "core/clicklabel.h"
#include "core/dialogframe.h"
#include "core/twips.h"

#include <QApplication>
#include <QLabel>

namespace {

const QColor kMenuColor(255, 255, 192); // &H00C0FFFF

constexpr int kMenuWidth = 150;
constexpr int kMenuHeight = 110;
constexpr int kMenuItemHeight = 14;
constexpr int kMenuItemTops[4] = {10, 32, 60, 88};
constexpr int kMenuSplitTops[2] = {54, 82};
const int kMenuChooseLeft = twipsToPixels(60);
const int kMenuChooseAbove = twipsToPixels(60);

const char *const kMenuCaptions[4] = {"  导出到 WORD", "     复制到剪帖板", "     制作目录    ", " 清空退出"};

QFont uiFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

// Used only when the skin has no highlight picture.
QPixmap plainChoose()
{
    QPixmap pixmap(142, 20);
    pixmap.fill(QColor(243, 215, 191));
    return pixmap;
}

} // namespace

OutputMenu::OutputMenu(QWidget *parent)
    : QWidget(parent)
    , imgChoose(plainChoose())
{
    setObjectName(QStringLiteral("picOutToWord"));
    resize(kMenuWidth, kMenuHeight);
    DialogFrame::fillBackground(this, kMenuColor);
    hide();

    imgOutToWord = DialogFrame::plainLabel(this, QStringLiteral("imgOutToWord"));
    imgOutToWord->setScaledContents(true);
    imgOutToWord->setGeometry(rect());
    imgMenuChoose = DialogFrame::plainLabel(this, QStringLiteral("imgMenuChoose"));
    imgMenuChoose->setScaledContents(true);
    imgMenuChoose->hide();
    const FrmBackPic *back = FrmBackPic::instance();
    // Each separator is as tall as the skin's split picture. Without that picture it is 1 pixel
    // high and takes a plain colour instead.
    for (int i = 0; i < 2; ++i) {
        QLabel *split = DialogFrame::plainLabel(this, QStringLiteral("imgSplit(%1)").arg(i));
        split->setScaledContents(true);
        split->setPixmap(back->imgSplit);
        split->setGeometry(4, kMenuSplitTops[i], kMenuWidth - 8, back->imgSplit.isNull() ? 1 : back->imgSplit.height());
        if (back->imgSplit.isNull())
            split->setStyleSheet(QStringLiteral("background: #d8c8b0;"));
        imgSplit[i] = split;
    }
    for (int i = 0; i < 4; ++i) {
        auto *item = new ClickLabel(QString::fromUtf8(kMenuCaptions[i]), this);
        item->setObjectName(QStringLiteral("lblOutToWord(%1)").arg(i));
        item->setFont(uiFont(9));
        item->setAlignment(Qt::AlignCenter);
        item->setGeometry(0, kMenuItemTops[i], kMenuWidth, kMenuItemHeight);
        item->setCursor(Qt::PointingHandCursor);
        // The highlight sits kMenuChooseAbove above the item's top, and every item is raised again
        // so that the item text stays drawn over the highlight.
        connect(item, &ClickLabel::MouseMove, this, [this, item] {
            imgMenuChoose->move(kMenuChooseLeft, item->y() - kMenuChooseAbove);
            imgMenuChoose->show();
            for (ClickLabel *label : lblOutToWord)
                label->raise();
        });
        // The menu is dismissed before the signal, so a handler already sees it hidden and the
        // filter removed.
        connect(item, &ClickLabel::Click, this, [this, i] {
            dismiss();
            Q_EMIT itemClicked(i);
        });
        lblOutToWord[i] = item;
    }
}

OutputMenu::~OutputMenu()
{
    // The application-wide filter is removed here too, for a menu destroyed while it is open.
    if (m_watching)
        qApp->removeEventFilter(this);
}

void OutputMenu::applyPictures()
{
    // Each picture is replaced only when the skin has a non-null one; otherwise the previous value
    // stays, which at first is plainChoose for the highlight.
    if (SkinManager *skins = SkinManager::active()) {
        if (!skins->imgBackBig.isNull())
            imgBackBig = skins->imgBackBig;
        if (!skins->imgBackSmall.isNull())
            imgBackSmall = skins->imgBackSmall;
        if (!skins->imgChoose.isNull())
            imgChoose = skins->imgChoose;
    }
    imgOutToWord->setPixmap(imgBackBig);
    imgOutToWord->setGeometry(rect());
    // Without a background picture the label hides and the fill colour shows through.
    imgOutToWord->setVisible(!imgBackBig.isNull());
    imgMenuChoose->setPixmap(imgChoose);
    // The highlight leaves kMenuChooseLeft free on each side, and it is 20 pixels high when there
    // is no picture.
    imgMenuChoose->setGeometry(kMenuChooseLeft, imgMenuChoose->y(), kMenuWidth - 2 * kMenuChooseLeft,
                               imgChoose.isNull() ? 20 : imgChoose.height());
    const FrmBackPic *back = FrmBackPic::instance();
    for (QLabel *split : imgSplit) {
        // Separators keep their plain colour unless the split picture exists.
        if (!back->imgSplit.isNull()) {
            split->setStyleSheet(QString());
            split->setPixmap(back->imgSplit);
            split->resize(split->width(), back->imgSplit.height());
        }
    }
}

QPoint OutputMenu::menuPlace(QPoint click, QSize menu, QSize inner, int bottomFrameHeight)
{
    // The menu flips left or up when it would overflow. A 150-wide menu clicked at x 300 in a
    // 400-wide window gives 450 >= 400, so left becomes 150. With a height of 110, a bottom frame
    // of 30, a click at y 400 and an inner height of 500, the total is 540 > 500, so top becomes
    // 290.
    int left = menu.width() + click.x() >= inner.width() ? click.x() - menu.width() : click.x();
    int top = menu.height() + bottomFrameHeight + click.y() > inner.height() ? click.y() - menu.height() : click.y();
    // A window smaller than the menu still shows it from its corner.
    left = qMax(0, left);
    top = qMax(0, top);
    return QPoint(left, top);
}

void OutputMenu::openAt(QPoint click, QSize inner, int bottomFrameHeight)
{
    move(menuPlace(click, size(), inner, bottomFrameHeight));
    imgMenuChoose->hide();
    show();
    raise();
    // The flag keeps a reopened menu from installing the filter a second time.
    if (!m_watching) {
        // Any press elsewhere in the program closes the menu, as a menu does.
        qApp->installEventFilter(this);
        m_watching = true;
    }
}

void OutputMenu::dismiss()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    hide();
}

bool OutputMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watching && event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Presses on the menu itself or on its children leave it open.
        if (widget && widget != this && !isAncestorOf(widget))
            dismiss();
    }
    // The press is never consumed, so it still reaches the widget that was clicked.
    return QWidget::eventFilter(watched, event);
}

void OutputMenu::leaveEvent(QEvent *event)
{
    // Leaving the menu hides the highlight until an item reports a mouse move again.
    imgMenuChoose->hide();
    QWidget::leaveEvent(event);
}
