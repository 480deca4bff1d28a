/*
 * Builds a floating panel that shows two list widgets side by side. lstOutIndex holds the entry
 * names and takes selection and scrolling. lstOrder holds each row's number text; it takes no
 * input and follows lstOutIndex's scroll position through syncOrderScroll. addItem and
 * deleteSelected change both lists at the same row, renumber rewrites only the numbers from the
 * start typed in txtChange, and copyContents joins the rows into CRLF lines for the clipboard.
 * m_itemNumber is a counter kept apart from the lists, shown as its successor in txtChange. A left
 * drag on the panel moves it, and release snaps it inside m_area.
 */
#include "output/outputindexpanel.h"

#include "appearance/dialogskin.h"
#include "appearance/frmbackpic.h"
#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/richtextbox.h"
#include "core/skinbutton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>

#include <cmath>
#include <limits>

namespace {

const QColor kPanelColor(224, 224, 224); // &H00E0E0E0
const QColor kPanelCaption(192, 64, 0);  // &H000040C0

constexpr int kPanelWidth = 345;  // 5175 twips
constexpr int kPanelHeight = 260; // 3900 twips
constexpr int kSnapMargin = 10;

QFont uiFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

OutputIndexPanel::OutputIndexPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fraOutIndex"));
    // The panel has a fixed designed size and starts hidden; open() places it and shows it.
    resize(kPanelWidth, kPanelHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#fraOutIndex { background: %1; border: 1px solid #9a9a9a; "
                                 "border-radius: 4px; }")
                      .arg(kPanelColor.name()));
    hide();
    const QFont panelFont = uiFont(10.5);

    lblIndexCaption = DialogFrame::plainLabel(this, QStringLiteral("lblIndexCaption"), QStringLiteral("导出目录"));
    lblIndexCaption->setFont(panelFont);
    DialogFrame::setTextColour(lblIndexCaption, kPanelCaption);
    lblIndexCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblIndexCaption->adjustSize();
    lblIndexCaption->move(10, 5);

    // lstOrder takes no selection, focus, scroll bars or mouse input. A press on it therefore
    // falls through to the panel and starts a drag, and its scroll position changes only through
    // syncOrderScroll.
    lstOrder = new QListWidget(this);
    lstOrder->setObjectName(QStringLiteral("lstOrder"));
    lstOrder->setFont(panelFont);
    lstOrder->setSelectionMode(QAbstractItemView::NoSelection);
    lstOrder->setFocusPolicy(Qt::NoFocus);
    lstOrder->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstOrder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstOrder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both lists use the same font, the same height and uniform item sizes, so a scroll value in
    // one points at the same row in the other.
    lstOrder->setUniformItemSizes(true);
    QPalette orderColours = lstOrder->palette();
    orderColours.setColor(QPalette::Base, DesignLook::backColour());
    lstOrder->setPalette(orderColours);
    // x 10 plus width 46 ends at 56, where lstOutIndex starts, so the numbers form a column joined
    // to the names.
    lstOrder->setGeometry(10, 28, 46, 150);

    lstOutIndex = new QListWidget(this);
    lstOutIndex->setObjectName(QStringLiteral("lstOutIndex"));
    lstOutIndex->setFont(panelFont);
    lstOutIndex->setUniformItemSizes(true);
    lstOutIndex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstOutIndex->setGeometry(56, 28, 188, 150);
    connect(lstOutIndex->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncOrderScroll(); });
    // A double-click makes its row current and selected, so deleteSelected removes that row.
    connect(lstOutIndex, &QListWidget::itemDoubleClicked, this, [this] { deleteSelected(); });

    optAddNum = new QRadioButton(QStringLiteral("加序号"), this);
    optAddNum->setObjectName(QStringLiteral("optAddNum"));
    optAddNo = new QRadioButton(QStringLiteral("不加序号"), this);
    optAddNo->setObjectName(QStringLiteral("optAddNo"));
    optAddNum->setChecked(true);
    for (QRadioButton *option : {optAddNum, optAddNo}) {
        option->setFont(uiFont(9));
        option->adjustSize();
    }
    optAddNum->move(12, 188);
    optAddNo->move(96, 188);

    lblChangeCaption =
        DialogFrame::plainLabel(this, QStringLiteral("lblChangeCaption"), QStringLiteral("导出序号修改："));
    lblChangeCaption->setFont(uiFont(9));
    lblChangeCaption->adjustSize();
    // "5" is both the starting value and the value validateChange restores when the text stops
    // parsing.
    txtChange = new QLineEdit(QStringLiteral("5"), this);
    txtChange->setObjectName(QStringLiteral("txtChange"));
    txtChange->setFont(uiFont(9));
    txtChange->setCursor(Qt::IBeamCursor);
    txtChange->setGeometry(12 + lblChangeCaption->width() + 2, 222, 64, 24);
    // Centres the caption on the 24-pixel box: a 16-pixel-high label sits at 222 + 4 = 226.
    lblChangeCaption->move(12, 222 + (24 - lblChangeCaption->height()) / 2);
    // validateChange's own setText emits textChanged again, but "5" parses, so the chain stops
    // after one round. setItemNumber's setText is validated in the same way.
    connect(txtChange, &QLineEdit::textChanged, this, [this] { validateChange(); });

    picCmdIndexCopy =
        makeButton(QStringLiteral("picCmdIndexCopy"), QStringLiteral("lblCopy"), QStringLiteral("复制"), false);
    picCmdIndexDel =
        makeButton(QStringLiteral("picCmdIndexDel"), QStringLiteral("lblDel"), QStringLiteral("删除项目"), true);
    picCmdChange =
        makeButton(QStringLiteral("picCmdChange"), QStringLiteral("lblChange"), QStringLiteral("确定"), false);
    picCmdIndexExit =
        makeButton(QStringLiteral("picCmdIndexExit"), QStringLiteral("lblExit"), QStringLiteral("退出"), false);
    lblCopy = picCmdIndexCopy->caption();
    lblDel = picCmdIndexDel->caption();
    lblChange = picCmdChange->caption();
    lblExit = picCmdIndexExit->caption();
    // refreshButtons walks all four button pointers, so it has to run after every makeButton call
    // above.
    refreshButtons();
    picCmdIndexCopy->move(258 + 10, 30);
    picCmdIndexDel->move(258, 66);
    picCmdChange->move(txtChange->x() + txtChange->width() + 8, 221);
    picCmdIndexExit->move(258 + 10, 221);
    connect(picCmdIndexCopy, &SkinButton::clicked, this, &OutputIndexPanel::copyContents);
    connect(picCmdIndexDel, &SkinButton::clicked, this, &OutputIndexPanel::deleteSelected);
    connect(picCmdChange, &SkinButton::clicked, this, &OutputIndexPanel::renumber);
    connect(picCmdIndexExit, &SkinButton::clicked, this, &OutputIndexPanel::exitClicked);
    picCmdIndexCopy->setToolTip(QStringLiteral("把目录复制到剪贴板"));
    picCmdIndexDel->setToolTip(QStringLiteral("删除选中的目录项目"));
    picCmdChange->setToolTip(QStringLiteral("从这个序号起重新编号"));

    // rtfOutIndex stays hidden; copyContents puts the copied text into it as well as on the
    // clipboard.
    rtfOutIndex = new RichTextBox(this);
    rtfOutIndex->setObjectName(QStringLiteral("rtfOutIndex"));
    rtfOutIndex->hide();
}

SkinButton *OutputIndexPanel::makeButton(const QString &name, const QString &captionName, const QString &caption,
                                         bool wide)
{
    // The "wideFace" property records the width choice so that refreshButtons can later choose the
    // wide or narrow skin pictures.
    auto *button = new SkinButton(this, name, captionName, caption);
    button->setScaledContents(true);
    button->setFixedSize(wide ? 70 : 49, 25);
    button->caption()->setFont(uiFont(9));
    button->setProperty("wideFace", wide);
    return button;
}

// Reapplies pictures from FrmBackPic: wide buttons use the imgButton2 pair and narrow ones the
// imgButton3 pair. Any picture that is missing is replaced by a plain face drawn at the button's
// width.
void OutputIndexPanel::refreshButtons()
{
    const FrmBackPic *back = FrmBackPic::instance();
    for (SkinButton *button : {picCmdIndexCopy, picCmdIndexDel, picCmdChange, picCmdIndexExit}) {
        const bool wide = button->property("wideFace").toBool();
        QPixmap normal = wide ? back->imgButton2_0 : back->imgButton3_0;
        QPixmap pressed = wide ? back->imgButton2_1 : back->imgButton3_1;
        if (normal.isNull())
            normal = SkinButton::plainFace(button->width(), false);
        if (pressed.isNull())
            pressed = SkinButton::plainFace(button->width(), true);
        button->setFaces(normal, pressed);
        setDialogButtonColours(button);
    }
}

// ---- Records ----

void OutputIndexPanel::addItem(const QString &name, const QString &number)
{
    // The name and number go to the same row index in both lists. The scroll position is then
    // resynced because the new row can change the scroll range.
    lstOutIndex->addItem(name);
    auto *order = new QListWidgetItem(number);
    order->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lstOrder->addItem(order);
    syncOrderScroll();
}

int OutputIndexPanel::count() const
{
    return lstOutIndex->count();
}

QStringList OutputIndexPanel::names() const
{
    QStringList names;
    for (int i = 0; i < lstOutIndex->count(); ++i)
        names << lstOutIndex->item(i)->text();
    return names;
}

QStringList OutputIndexPanel::numbers() const
{
    QStringList numbers;
    for (int i = 0; i < lstOrder->count(); ++i)
        numbers << lstOrder->item(i)->text();
    return numbers;
}

void OutputIndexPanel::clear()
{
    lstOutIndex->clear();
    lstOrder->clear();
}

void OutputIndexPanel::setItemNumber(qint64 number)
{
    // The box shows the next number: setting 7 makes the text "8".
    m_itemNumber = number;
    txtChange->setText(QString::number(number + 1));
}

qint64 OutputIndexPanel::nextItemNumber()
{
    // Increments through setItemNumber so that the box follows: a counter of 4 becomes 5 and the
    // box shows "6".
    setItemNumber(m_itemNumber + 1);
    return m_itemNumber;
}

void OutputIndexPanel::setRenumberEnabled(bool enabled)
{
    picCmdChange->setEnabled(enabled);
    picCmdChange->release();
}

void OutputIndexPanel::syncOrderScroll()
{
    lstOrder->verticalScrollBar()->setValue(lstOutIndex->verticalScrollBar()->value());
}

// ---- What the buttons do ----

void OutputIndexPanel::open()
{
    // With no area the rect is empty, and the panel centres on the parent's origin at (-172,
    // -130). An 800×600 area at (0,0) puts it at (227, 170).
    const QRect area = m_area ? m_area->geometry() : QRect();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    // Renumbering is offered only when there is at least one row to number.
    const bool records = lstOutIndex->count() > 0;
    txtChange->setEnabled(records);
    picCmdChange->setEnabled(records);
    refreshButtons();
    show();
    raise();
}

void OutputIndexPanel::deleteSelected()
{
    // A current row alone is not enough; it must also be selected. After the clearSelection below,
    // a second delete press does nothing until the user picks a row again.
    const int row = lstOutIndex->currentRow();
    if (row < 0 || !lstOutIndex->item(row)->isSelected())
        return;
    delete lstOutIndex->takeItem(row);
    // This guard leaves lstOrder alone when it has fewer rows than lstOutIndex.
    if (row < lstOrder->count())
        delete lstOrder->takeItem(row);
    lstOutIndex->clearSelection();
    // Deleting the last row disables the renumber button.
    setRenumberEnabled(lstOutIndex->count() > 0);
    syncOrderScroll();
}

bool OutputIndexPanel::parseStartNumber(const QString &text, qint32 *value)
{
    // Accepts an optional sign followed by digits with an optional fraction, or a fraction that
    // starts with a dot, with whitespace around it. " 12.5 " passes, while "1e3", "0x10" and empty
    // text fail.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    // Halves go to the even neighbour.
    const double rounded = std::nearbyint(parsed);
    // Bounds are checked after rounding: 2147483647.4 becomes 2147483647 and passes, but
    // 2147483648 fails.
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max()))
        return false;
    // validateChange passes no pointer because it only needs the yes or no answer.
    if (value)
        *value = qint32(rounded);
    return true;
}

void OutputIndexPanel::validateChange()
{
    // Clearing the box therefore puts "5" back at once.
    if (!parseStartNumber(txtChange->text()))
        txtChange->setText(QStringLiteral("5"));
}

void OutputIndexPanel::renumber()
{
    // Text that fails to parse leaves every number as it was.
    qint32 start = 5;
    if (!parseStartNumber(txtChange->text(), &start))
        return;
    // Only the number column changes; the names and m_itemNumber stay as they are. The sum is
    // taken in 64 bits, so a start of 2147483647 gives "2147483648" on the second row without
    // overflow.
    for (int i = 0; i < lstOrder->count(); ++i)
        lstOrder->item(i)->setText(QString::number(qint64(start) + i));
}

void OutputIndexPanel::copyContents()
{
    QString text;
    rtfOutIndex->setText(QString());
    const bool numbered = optAddNum->isChecked();
    // Each row becomes current in turn, so the last row is current afterwards. A numbered row
    // reads "3. name\r\n", and a row that has no number entry gives ". name".
    for (int i = 0; i < lstOutIndex->count(); ++i) {
        lstOutIndex->setCurrentRow(i);
        const QString name = lstOutIndex->item(i)->text();
        const QString number = i < lstOrder->count() ? lstOrder->item(i)->text() : QString();
        text += (numbered ? number + QStringLiteral(". ") + name : name) + QStringLiteral("\r\n");
    }
    rtfOutIndex->setText(text);
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the new text is set, and copied is emitted only after the
    // text is on it.
    clipboard->clear();
    clipboard->setText(text);
    Q_EMIT copied();
}

// ---- Dragging ----

QPoint OutputIndexPanel::snapInside(QRect panel, QRect area)
{
    // Each edge is checked against the area, and touching an edge counts as crossing it. In an
    // area of (0,0,800,600), a top of -20 becomes 10, and a 260-high panel at top 400 reaches 660,
    // so its top becomes 600 - 260 - 10 = 330. When the panel is taller than the area, the bottom
    // rule runs last and wins.
    int top = panel.top();
    int left = panel.left();
    if (top <= area.top())
        top = area.top() + kSnapMargin;
    if (top + panel.height() >= area.top() + area.height())
        top = area.top() + area.height() - panel.height() - kSnapMargin;
    if (left <= area.left())
        left = area.left() + kSnapMargin;
    if (left + panel.width() >= area.left() + area.width())
        left = area.left() + area.width() - panel.width() - kSnapMargin;
    return QPoint(left, top);
}

void OutputIndexPanel::keepInside()
{
    // Without an area the panel stays where it was dropped.
    if (m_area)
        move(snapInside(geometry(), m_area->geometry()));
}

void OutputIndexPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // m_grab is the press point in panel coordinates. Each move shifts the panel by how far the
    // cursor has drifted from it: a grab at (20,10) and a move at (25,12) move the panel by (5,2).
    m_grab = event->position().toPoint();
    event->accept();
}

void OutputIndexPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(pos() + (event->position().toPoint() - m_grab));
    event->accept();
}

void OutputIndexPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The drag ends only on the left button's release, and only then does the snap back inside the
    // area run.
    m_dragging = false;
    keepInside();
    event->accept();
}
