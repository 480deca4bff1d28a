/*
 * Lays out an accordion on a pane it does not own: three headers, where GroupA and GroupB each
 * open a NameList of classes and Collection opens a panel of tiles. Tile 0 shows m_look.all and
 * the others show m_look.letters. openPart reads the open part from whichever list is not hidden,
 * and Collection otherwise. place() stacks the headers and the open part down the pane, and fit()
 * chooses tile columns and list heights for the pane height. Signals report header, class and tile
 * clicks and any press; hover pictures are restored when the mouse moves over the tile panel's
 * background.
 */
#include "phrases/phraseaccordion.h"

#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/namelist.h"
#include "core/skinlook.h"
#include "core/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QStringList>

namespace {

// This row is sorted in with the classes, and pickedClass turns it into an empty string.
const QString kShowAll = QStringLiteral("=全部显示=");

// Window design, in twips inside the pane.
constexpr int kHeaderLeft = 60;
constexpr int kHeaderTop = 60;
constexpr int kHeaderWidth = 1560;
constexpr int kHeaderHeight = 420;
constexpr int kListLeft = 120;
constexpr int kPanelLeft = 100;
constexpr int kTileMargin = 30;
constexpr int kTileGap = 20;

void fillBackground(QWidget *w)
{
    DesignLook::fillBackground(w, DesignLook::backColour());
}

// Used only when the window design's pictures are missing from the application folder.
QPixmap fallbackHeader(const QString &badge, const QString &text, bool hover)
{
    const QSize size(twipsToPixels(kHeaderWidth), twipsToPixels(kHeaderHeight));
    QPixmap pm(size);
    pm.fill(DesignLook::backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, hover ? QColor(255, 246, 232) : QColor(250, 240, 226));
    shade.setColorAt(1, hover ? QColor(244, 224, 196) : QColor(234, 218, 196));
    p.setPen(QPen(QColor(196, 170, 140), 1));
    p.setBrush(shade);
    p.drawRoundedRect(face, 5, 5);

    const QRectF disc(5, (size.height() - 20) / 2.0, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(200, 112, 60) : QColor(176, 100, 58));
    p.drawEllipse(disc);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
    p.drawText(disc, Qt::AlignCenter, badge);

    p.setPen(QColor(92, 62, 40));
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9, QFont::Bold));
    p.drawText(QRectF(disc.right() + 5, 0, size.width() - disc.right() - 8, size.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
    return pm;
}

// Class lists keep their items in the order a sorted list box shows them.
bool classLess(QStringView a, QStringView b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

int bottom(const QWidget *w)
{
    return w->y() + w->height();
}

} // namespace

PhraseAccordion::PhraseAccordion(QWidget *pane, const SkinLook &look, QObject *parent)
    : QObject(parent)
    , m_look(look)
    , m_pane(pane)
{
    imgVerbA = makeHeader(QStringLiteral("imgVerbA"), m_verbAPics, QStringLiteral("VerbA"), QStringLiteral("A"),
                          QStringLiteral("A组·按动词"));
    imgVerbB = makeHeader(QStringLiteral("imgVerbB"), m_verbBPics, QStringLiteral("VerbB"), QStringLiteral("B"),
                          QStringLiteral("B组·按介词"));
    imgVerbC = makeHeader(QStringLiteral("imgVerbC"), m_verbCPics, QStringLiteral("VerbC"), QStringLiteral("Aa"),
                          QStringLiteral("短语·按字母"));
    // Only header A gets a fixed place; place() positions B, C and the open part below it.
    imgVerbA->move(twipsToPixels(kHeaderLeft), twipsToPixels(kHeaderTop));
    connect(imgVerbA, &ClickLabel::Click, this, [this] { Q_EMIT headerClicked(PhraseTable::GroupA); });
    connect(imgVerbB, &ClickLabel::Click, this, [this] { Q_EMIT headerClicked(PhraseTable::GroupB); });
    connect(imgVerbC, &ClickLabel::Click, this, [this] { Q_EMIT headerClicked(PhraseTable::Collection); });

    lstVerbA = makeClassList(QStringLiteral("lstVerbA"));
    lstVerbB = makeClassList(QStringLiteral("lstVerbB"));
    for (NameList *list : {lstVerbA, lstVerbB}) {
        const PhraseTable group = list == lstVerbA ? PhraseTable::GroupA : PhraseTable::GroupB;
        connect(list, &NameList::rowClicked, this, [this, group] { Q_EMIT classClicked(group); });
        // listClasses, addClass and showClassRow block this signal, so rows they set
        // programmatically never count as picks.
        connect(list, &NameList::currentRowChanged, this, [this, group](int row) {
            // A press that changes the row is followed by its click, which picks.
            if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton)
                Q_EMIT classClicked(group);
        });
    }

    picPhrase = new QWidget(pane);
    picPhrase->setObjectName(QStringLiteral("picPhrase"));
    fillBackground(picPhrase);
    picPhrase->setMouseTracking(true);
    // The filter reports presses on the panel and restores hover pictures when the mouse moves
    // over its background.
    picPhrase->installEventFilter(this);
    for (int k = 0; k < kTileCount; ++k) {
        auto *tile = new ClickLabel(picPhrase);
        tile->setObjectName(QStringLiteral("imgClass(%1)").arg(k));
        tile->setCursor(Qt::PointingHandCursor);
        imgClass[k] = tile;
        connect(tile, &ClickLabel::MouseDown, this, &PhraseAccordion::pressed);
        connect(tile, &ClickLabel::Click, this, [this, k] { Q_EMIT tileClicked(k); });
        // The selected tile keeps look 2. Any other tile shows look 1 and is recorded so that
        // restoreHover can undo it.
        connect(tile, &ClickLabel::MouseMove, this, [this, k] {
            if (k == m_selectedTile)
                return;
            m_hoverTile = k;
            setTilePicture(k, 1);
        });
    }
    // Tile 0's designed place: the top of the panel.
    imgClass[0]->move(twipsToPixels(kTileMargin), twipsToPixels(kTileMargin));
}

ClickLabel *PhraseAccordion::makeHeader(const QString &name, std::array<QPixmap, 2> &pics, const QString &file,
                                        const QString &badge, const QString &text)
{
    for (int look = 0; look < 2; ++look) {
        pics[look] = DesignLook::picture(QStringLiteral("%1%2.bmp").arg(file).arg(look + 1));
        if (pics[look].isNull())
            pics[look] = fallbackHeader(badge, text, look == 1);
    }
    auto *img = new ClickLabel(m_pane);
    img->setObjectName(name);
    img->setPixmap(pics[0]);
    img->resize(pics[0].size());
    img->setCursor(Qt::PointingHandCursor);
    connect(img, &ClickLabel::MouseDown, this, &PhraseAccordion::pressed);
    connect(img, &ClickLabel::MouseMove, this, [this, img, &pics] {
        img->setPixmap(pics[1]);
        m_headerHovered = true;
    });
    return img;
}

NameList *PhraseAccordion::makeClassList(const QString &name)
{
    auto *list = new NameList(m_pane);
    list->setObjectName(name);
    list->setFont(QFont(QStringLiteral("宋体"), 10));
    list->setUniformItemSizes(true);
    // The list ends where the headers end: a header spanning 60 to 1620 twips and a list starting
    // at 120 with width 1500 both stop at 1620.
    list->resize(twipsToPixels(kHeaderWidth + kHeaderLeft - kListLeft), 200);
    // Presses are watched on the viewport because that widget receives the list's mouse events.
    list->viewport()->installEventFilter(this);
    list->hide();
    return list;
}

NameList *PhraseAccordion::classList(PhraseTable group) const
{
    return group == PhraseTable::GroupA ? lstVerbA : lstVerbB;
}

// ---- Parts ----

PhraseTable PhraseAccordion::openPart() const
{
    return !lstVerbA->isHidden()   ? PhraseTable::GroupA
           : !lstVerbB->isHidden() ? PhraseTable::GroupB
                                   : PhraseTable::Collection;
}

void PhraseAccordion::openGroup(PhraseTable group)
{
    // Opening a group hides the other list and the tile panel, so only one part stays visible.
    classList(group == PhraseTable::GroupA ? PhraseTable::GroupB : PhraseTable::GroupA)->hide();
    picPhrase->hide();
    classList(group)->show();
    place();
}

void PhraseAccordion::openCollection()
{
    lstVerbA->hide();
    lstVerbB->hide();
    picPhrase->show();
    place();
}

void PhraseAccordion::closeGroup(PhraseTable group)
{
    // Only the list is hidden, so openPart then reports Collection whether or not the panel is
    // shown.
    classList(group)->hide();
}

// ---- Tiles ----

const QPixmap &PhraseAccordion::tilePicture(int index, int look) const
{
    // Index 0 is the show-all tile and index k uses letter k - 1. As the callers use them, look 0
    // is the resting picture, 1 the hover one and 2 the selected one.
    return index == 0 ? m_look.all[look] : m_look.letters[index - 1][look];
}

void PhraseAccordion::setTilePicture(int index, int look)
{
    // Out-of-range indexes such as -1 are ignored, so callers may pass one without checking.
    if (index < 0 || index >= kTileCount)
        return;
    const QPixmap &pm = tilePicture(index, look);
    imgClass[index]->setPixmap(pm);
    imgClass[index]->resize(pm.size());
}

void PhraseAccordion::selectTile(int index)
{
    // The old tile is reset before the new one is set, so selecting the tile already selected
    // still leaves it selected.
    setTilePicture(m_selectedTile, 0);
    setTilePicture(index, 2);
    m_selectedTile = index;
    m_hoverTile = -1;
}

void PhraseAccordion::resetTiles()
{
    // The show-all tile becomes the selection again.
    m_selectedTile = 0;
    m_hoverTile = -1;
    refreshTiles();
}

void PhraseAccordion::refreshTiles()
{
    for (int k = 0; k < kTileCount; ++k)
        setTilePicture(k, k == m_selectedTile ? 2 : 0);
}

void PhraseAccordion::restoreHover()
{
    if (m_hoverTile >= 0) {
        refreshTiles();
        m_hoverTile = -1;
    }
    if (m_headerHovered) {
        imgVerbA->setPixmap(m_verbAPics[0]);
        imgVerbB->setPixmap(m_verbBPics[0]);
        imgVerbC->setPixmap(m_verbCPics[0]);
        m_headerHovered = false;
    }
}

// ---- Class lists ----

void PhraseAccordion::listClasses(PhraseTable group, const std::vector<PhraseRow> &rows)
{
    // A blank class of group A survives as one row, while group B drops it. In group A, " verb"
    // and "verb" collapse into the first one seen.
    QStringList classes{kShowAll};
    QSet<QString> seen;
    for (const PhraseRow &r : rows) {
        // Group A collapses classes that differ only in surrounding spaces and keeps the
        // first as stored; group B keeps every exact text but never a blank one.
        const QString &cls = r.cls;
        if (group == PhraseTable::GroupA) {
            const QString key = cls.trimmed();
            if (!seen.contains(key)) {
                seen.insert(key);
                classes.append(cls);
            }
        } else if (!cls.trimmed().isEmpty() && !seen.contains(cls)) {
            seen.insert(cls);
            classes.append(cls);
        }
    }
    std::sort(classes.begin(), classes.end(), classLess);
    NameListing listing;
    qsizetype characters = 0;
    for (const QString &cls : std::as_const(classes))
        characters += cls.size();
    // Reserves room for the row count and the total number of characters before appending.
    listing.reserve(classes.size(), characters);
    for (const QString &cls : std::as_const(classes))
        listing.append(0, cls);
    NameList *list = classList(group);
    // The blocker keeps the new listing from emitting classClicked.
    const QSignalBlocker block(list);
    list->setListing(std::move(listing));
}

void PhraseAccordion::addClass(PhraseTable group, const QString &cls)
{
    NameList *list = classList(group);
    const NameListing &listing = list->listing();
    // An already listed class is not added again.
    if (listing.indexOf(cls) >= 0)
        return;
    // The class goes before the first name that sorts after it, or at the end. Inserting "b" into
    // [A, C] compares "b" with "A" (no) and then with "C" (yes), so it lands at row 1.
    int insertAt = list->count();
    for (int i = 0; i < list->count(); ++i) {
        if (classLess(cls, listing.name(i))) {
            insertAt = i;
            break;
        }
    }
    const QSignalBlocker block(list);
    list->insertRow(insertAt, cls);
}

int PhraseAccordion::classRow(PhraseTable group) const
{
    return classList(group)->currentRow();
}

void PhraseAccordion::showClassRow(PhraseTable group, int row)
{
    NameList *list = classList(group);
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

void PhraseAccordion::showListedClass(PhraseTable group, const QString &filter)
{
    // Empty text selects row 0. A filter that is not listed gives indexOf's negative result, which
    // is passed on as the row.
    showClassRow(group, filter.isEmpty() ? 0 : int(classList(group)->listing().indexOf(filter)));
}

std::optional<QString> PhraseAccordion::pickedClass(PhraseTable group) const
{
    const NameList *list = classList(group);
    if (list->currentRow() < 0)
        return std::nullopt;
    const QString cls = list->currentText();
    // nullopt means nothing is picked, while an empty string means the show-all row was picked.
    return cls == kShowAll ? QString() : cls;
}

// ---- Layout ----

void PhraseAccordion::place()
{
    // Only group A's list uses the smaller 20-twip gap under its header; every other step uses 40
    // twips.
    const int gapA = twipsToPixels(20);
    const int gap = twipsToPixels(40);
    const int headerLeft = twipsToPixels(kHeaderLeft);
    switch (openPart()) {
    case PhraseTable::GroupA:
        lstVerbA->move(twipsToPixels(kListLeft), bottom(imgVerbA) + gapA);
        imgVerbB->move(headerLeft, bottom(lstVerbA) + gap);
        imgVerbC->move(headerLeft, bottom(imgVerbB) + gap);
        break;
    case PhraseTable::GroupB:
        imgVerbB->move(headerLeft, bottom(imgVerbA) + gap);
        lstVerbB->move(twipsToPixels(kListLeft), bottom(imgVerbB) + gap);
        imgVerbC->move(headerLeft, bottom(lstVerbB) + gap);
        break;
    case PhraseTable::Collection:
        imgVerbB->move(headerLeft, bottom(imgVerbA) + gap);
        imgVerbC->move(headerLeft, bottom(imgVerbB) + gap);
        picPhrase->move(twipsToPixels(kPanelLeft), bottom(imgVerbC) + gap);
        break;
    }
}

void PhraseAccordion::arrangeTiles(int perRow)
{
    const int margin = twipsToPixels(kTileMargin);
    const int gap = twipsToPixels(kTileGap);
    // Rows start one gap below tile 0 and hold perRow tiles each. A row is as tall as its tallest
    // tile, and right tracks the widest extent reached.
    int top = imgClass[0]->y() + imgClass[0]->height() + gap;
    int right = imgClass[0]->x() + imgClass[0]->width();
    for (int k = 1; k < kTileCount; k += perRow) {
        int left = margin;
        int rowHeight = 0;
        for (int j = k; j < k + perRow && j < kTileCount; ++j) {
            imgClass[j]->move(left, top);
            left += imgClass[j]->width() + gap;
            rowHeight = qMax(rowHeight, imgClass[j]->height());
            right = qMax(right, imgClass[j]->x() + imgClass[j]->width());
        }
        top += rowHeight + gap;
    }
    // Subtracting gap removes the trailing gap added after the last row before the margin closes
    // the panel.
    picPhrase->resize(right + margin, top - gap + margin);
}

void PhraseAccordion::fit(int paneHeight)
{
    // Rows of three tiles; a pane too low for them takes wider rows, and the grid moves
    // right to make room, rather than leave letters below the pane.
    int perRow = 3;
    arrangeTiles(perRow);
    place();
    // The number of tiles per row grows to at most six; after that the panel may still reach below
    // the pane.
    while (bottom(picPhrase) > paneHeight && perRow < 6) {
        arrangeTiles(++perRow);
        place();
    }

    // The class lists take the height the three headers leave.
    const int used = bottom(imgVerbA) + twipsToPixels(20) + twipsToPixels(40) + imgVerbB->height() + twipsToPixels(40) +
                     imgVerbC->height() + twipsToPixels(60);
    const int listHeight = qMax(60, paneHeight - used);
    lstVerbA->resize(lstVerbA->width(), listHeight);
    lstVerbB->resize(lstVerbB->width(), listHeight);
    // New list heights move everything below them, so the stack is placed again.
    place();
}

int PhraseAccordion::headerWidth() const
{
    return imgVerbA->width();
}

int PhraseAccordion::right() const
{
    // The tile panel's extent is counted even while the panel is hidden.
    return qMax(imgVerbA->x() + imgVerbA->width(), picPhrase->x() + picPhrase->width());
}

bool PhraseAccordion::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove && watched == picPhrase)
        restoreHover();
    else if (type == QEvent::MouseButtonPress &&
             (watched == picPhrase || watched == lstVerbA->viewport() || watched == lstVerbB->viewport()))
        Q_EMIT pressed();
    // Events are never consumed, so the panel and the lists still handle them as usual.
    return QObject::eventFilter(watched, event);
}
