/*
 * Builds and places the browsing controls of the vocabulary pane: the grade box, the unit list,
 * the grid, and a frame with two column switches, Refresh and the recitation picture. User actions
 * on these controls become the class's signals. The grid is filled either from a vector of
 * VocabularyRow or from a VocabularyBlock. In both cases row 0 is the header, and data row r
 * carries its rowid as RowData and an index into m_forms at m_rowForms[r - 1]. entry() rebuilds
 * the stored row from the cells plus that form, so every fill, append, replace and remove keeps
 * m_forms, m_rowForms and the grid rows in step.
 */
#include "vocabulary/vocabularylisting.h"

#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/flexgrid.h"
#include "core/shell.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "vocabulary/vocabularyfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>

namespace {

// Every per-column loop below runs over all seven columns, from ColNumber to ColMeaning.
constexpr int kColumns = VocabularyColumnCount;
// The meaning takes the grid's spare width; a narrow window narrows the wider columns alike,
// down to this (twips).
constexpr int kLeastMeaningWidth = 2000;
// This item is always row 0 of the unit list. currentUnit() treats row 0 as the whole grade, and
// addUnit() starts its duplicate check at row 1, so the item is never compared.
const QString kShowAll = QStringLiteral("全部显示");

// Window design, in twips inside picVocabulary.
constexpr int kUnitListWidth = 1950;
constexpr int kGridGap = 100;
// Used twice in place(): once as the gap under the grade box and once as the gap between the list
// and the switch frame.
constexpr int kUnitListTop = 60;

// The frame of the column switches and the buttons below the unit list (pixels).
constexpr int kFrameHeight = 96;
// The switches and Refresh sit 2 pixels further in than this margin.
constexpr int kFramePadding = 8;

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Appended rows get this alignment on their text cells. The header and number cells use kCentre.
constexpr Qt::Alignment kLeftTop = Qt::AlignLeft | Qt::AlignTop;

// A unit without a label is listed under this caption; the item keeps the empty label.
const QString kNoUnitCaption = QStringLiteral("（无单元）");
// Holds the trimmed label as stored, which can differ from the shown text, so lookups compare this
// role rather than item text.
constexpr int kUnitRole = Qt::UserRole;

// The picture of the recitation button where the design folder has none: a small card
// with a speech mark and "背单词".
QPixmap reciteButtonPicture()
{
    // The card is 58 by 25 pixels. The border rectangle is offset by half a pixel so the 1-pixel
    // antialiased pen falls on whole pixels, and the text starts at x 16, just right of the dot
    // spanning 5 to 14.
    QPixmap pm(58, 25);
    pm.fill(DesignLook::backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9a, 0xb0, 0xc8), 1));
    p.setBrush(QColor(0xf4, 0xf8, 0xfc));
    p.drawRoundedRect(QRectF(0.5, 0.5, 57, 24), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x4a, 0x3a));
    p.drawEllipse(QRectF(5, 8, 9, 9));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(0x33, 0x41, 0x50));
    p.drawText(QRectF(16, 0, 40, 25), Qt::AlignCenter, QStringLiteral("背单词"));
    return pm;
}

} // namespace

// Parented to the pane, so the listing goes with it. Every widget is a child of the pane or of
// fraWords, and none is positioned until place() runs.
VocabularyListing::VocabularyListing(Shell *shell, QWidget *pane)
    : QObject(pane)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("vocabularyListing"));

    cmbSenior = new QComboBox(pane);
    cmbSenior->setObjectName(QStringLiteral("cmbSenior"));
    cmbSenior->setFont(vocabularyFont(10.5));
    cmbSenior->addItems(VocabularyRules::gradeNames());
    // The first grade is current from the start, so gradeCaption() names a grade before any pick.
    cmbSenior->setCurrentIndex(0);
    // A pick reloads, also of the grade already shown (as Refresh does).
    connect(cmbSenior, &QComboBox::activated, this, &VocabularyListing::gradePicked);

    lstUnit = new QListWidget(pane);
    lstUnit->setObjectName(QStringLiteral("lstUnit"));
    lstUnit->setFont(vocabularyFont(10.5));
    lstUnit->setUniformItemSizes(true);
    lstUnit->addItem(kShowAll);
    // Presses on a list widget arrive at its viewport, not the list itself, so the filter watches
    // the viewport.
    lstUnit->viewport()->installEventFilter(this);
    cmbSenior->installEventFilter(this);
    // A unit is loaded by a click, also on the item already selected, and by the keys.
    connect(lstUnit, &QListWidget::itemClicked, this, &VocabularyListing::unitPicked);
    connect(lstUnit, &QListWidget::currentRowChanged, this, [this](int row) {
        // A press that changes the row is followed by its click, which loads.
        if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton)
            Q_EMIT unitPicked();
    });

    MSFlexGrid2 = new FlexGrid(pane);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setCols(kColumns);
    MSFlexGrid2->setStretchColumn(ColMeaning, kLeastMeaningWidth);
    // A press anywhere in the grid closes the shell's menus, as the event filter does for the list
    // and the grade box.
    connect(MSFlexGrid2, &FlexGrid::MouseDown, this, [this] { m_shell->closeMenus(); });
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, &VocabularyListing::rowDoubleClicked);

    fraWords = new QFrame(pane);
    fraWords->setObjectName(QStringLiteral("fraWords"));
    fraWords->setFrameShape(QFrame::StyledPanel);
    DesignLook::fillBackground(fraWords, DesignLook::backColour());
    chkEdition = new QCheckBox(QStringLiteral("显示版本"), fraWords);
    chkEdition->setObjectName(QStringLiteral("chkEdition"));
    chkUnit = new QCheckBox(QStringLiteral("显示单元"), fraWords);
    chkUnit->setObjectName(QStringLiteral("chkUnit"));
    // Both switches start unchecked. adjustSize gives them their text's height, which place() uses
    // to stack them.
    for (QCheckBox *chk : {chkEdition, chkUnit}) {
        chk->setFont(vocabularyFont());
        chk->setChecked(false);
        chk->adjustSize();
    }
    // The switches take effect at the next full load.
    picFresh = new SkinButton(fraWords, QStringLiteral("picFresh"), QStringLiteral("lblFresh"), QStringLiteral("刷新"));
    picFresh->setScaledContents(true);
    picFresh->caption()->setFont(vocabularyFont());
    connect(picFresh, &SkinButton::pressed, this, [this] { m_shell->closeMenus(); });
    connect(picFresh, &SkinButton::clicked, this, &VocabularyListing::refreshClicked);

    imgMWords = new ClickLabel(fraWords);
    imgMWords->setObjectName(QStringLiteral("imgMWords"));
    imgMWords->setPixmap(DesignLook::pictureOr(QStringLiteral("MWords.bmp"), reciteButtonPicture()));
    // The label takes the picture's size, which place() needs to right-align it in the frame.
    imgMWords->adjustSize();
    imgMWords->setCursor(Qt::PointingHandCursor);
    imgMWords->setToolTip(QStringLiteral("背单词：单词在屏幕底部逐个浮现"));
    connect(imgMWords, &ClickLabel::MouseDown, this, [this](Qt::MouseButton) { m_shell->closeMenus(); });
    connect(imgMWords, &ClickLabel::Click, this, &VocabularyListing::reciteClicked);
}

// The order matters: the grid first, because the frame's top derives from the grid height, then
// the frame's contents, then the grade box, whose height sets the list's top. For example, a pane
// 600 pixels high puts the frame at y 600 - 96 = 504.
QRect VocabularyListing::place(QSize pane)
{
    const int listWidth = twipsToPixels(kUnitListWidth);
    const int gridLeft = listWidth + twipsToPixels(kGridGap);
    MSFlexGrid2->setGeometry(gridLeft, 0, qMax(0, pane.width() - gridLeft), pane.height());

    fraWords->setGeometry(0, qMax(0, MSFlexGrid2->height() - kFrameHeight), listWidth, kFrameHeight);
    chkEdition->move(kFramePadding + 2, kFramePadding);
    chkUnit->move(kFramePadding + 2, chkEdition->y() + chkEdition->height() + 2);
    picFresh->move(kFramePadding + 2, fraWords->height() - kFramePadding - picFresh->height());
    // Right-aligned in the frame but never closer than 4 pixels to Refresh, and centred vertically
    // on it.
    imgMWords->move(qMax(picFresh->x() + picFresh->width() + 4, fraWords->width() - kFramePadding - imgMWords->width()),
                    picFresh->y() + (picFresh->height() - imgMWords->height()) / 2);

    cmbSenior->setGeometry(0, 0, listWidth, cmbSenior->sizeHint().height());
    const int listTop = cmbSenior->height() + twipsToPixels(kUnitListTop);
    // The list ends a little above the frame of the switches, whatever the grade box's height.
    lstUnit->setGeometry(0, listTop, listWidth, qMax(40, fraWords->y() - listTop - twipsToPixels(kUnitListTop)));
    return MSFlexGrid2->geometry();
}

void VocabularyListing::setLook(const SkinLook &look)
{
    picFresh->setLook(look);
    // Without a button3Normal picture in the look, Refresh keeps its present size.
    if (!look.button3Normal.isNull())
        picFresh->setFixedSize(look.button3Normal.size());
}

// ---- Grade box and unit list ----

QString VocabularyListing::gradeCaption() const
{
    return cmbSenior->currentText();
}

void VocabularyListing::showGradeOf(const QString &table)
{
    // findText gives -1 for a grade the box does not list, and then the box stays as it was.
    const int i = cmbSenior->findText(VocabularyRules::gradeName(table));
    if (i >= 0)
        cmbSenior->setCurrentIndex(i);
}

std::optional<VocabularyListing::Unit> VocabularyListing::currentUnit() const
{
    const QListWidgetItem *item = lstUnit->currentItem();
    if (!item)
        return std::nullopt;
    // Row 0 was added without role data, so the whole-grade unit has an empty label.
    return Unit{lstUnit->row(item) == 0, item->data(kUnitRole).toString(), item->text()};
}

bool VocabularyListing::unitListEnabled() const
{
    return lstUnit->isEnabled();
}

bool VocabularyListing::refreshEnabled() const
{
    return picFresh->isEnabled();
}

void VocabularyListing::clearSwitches()
{
    // The switches are read only by writeHeader() at the next Grade fill, so unchecking them here
    // needs no signals.
    const QSignalBlocker blockEdition(chkEdition);
    const QSignalBlocker blockUnit(chkUnit);
    chkEdition->setChecked(false);
    chkUnit->setChecked(false);
}

void VocabularyListing::setBrowsingEnabled(bool enabled)
{
    // The casts give the braced list a single element type, which a range-for over an initializer
    // list requires.
    for (QWidget *w :
         {static_cast<QWidget *>(lstUnit), static_cast<QWidget *>(cmbSenior), static_cast<QWidget *>(picFresh),
          static_cast<QWidget *>(chkEdition), static_cast<QWidget *>(chkUnit)})
        w->setEnabled(enabled);
}

void VocabularyListing::rebuildUnits(const QStringList &units)
{
    // Without the blocker, clear() and setCurrentRow(0) would emit currentRowChanged, whose
    // handler emits unitPicked and so loads a unit mid-rebuild.
    const QSignalBlocker block(lstUnit);
    lstUnit->clear();
    lstUnit->addItem(kShowAll);
    for (const QString &unit : units)
        addUnit(unit);
    lstUnit->setCurrentRow(0);
}

void VocabularyListing::addUnit(const QString &unit)
{
    const QString label = VocabularyRules::trimSpaces(unit);
    // Each known label appears once, and an empty label is listed once under kNoUnitCaption.
    for (int i = 1; i < lstUnit->count(); ++i) {
        if (lstUnit->item(i)->data(kUnitRole).toString() == label)
            return;
    }
    const QSignalBlocker block(lstUnit);
    auto *item = new QListWidgetItem(label.isEmpty() ? kNoUnitCaption : label, lstUnit);
    item->setData(kUnitRole, label);
}

// ---- Grid ----

VocabularyRules::ListKind VocabularyListing::listKind() const
{
    // Only the Unit view builds unit-style word cells; Grade and Search both use the grade kind.
    return m_view == View::Unit ? VocabularyRules::ListKind::Unit : VocabularyRules::ListKind::Grade;
}

int VocabularyListing::dataRows() const
{
    // Row 0 is the header, so an empty grid gives 0.
    return MSFlexGrid2->Rows() - 1;
}

int VocabularyListing::currentRow() const
{
    return MSFlexGrid2->Row();
}

std::pair<int, int> VocabularyListing::selectedRows() const
{
    const FlexGrid *g = MSFlexGrid2;
    // Row and RowSel can lie either way round, depending on the direction of the selection, so
    // they are sorted to make first no greater than last.
    return {qMin(g->Row(), g->RowSel()), qMax(g->Row(), g->RowSel())};
}

qint64 VocabularyListing::rowid(int row) const
{
    return MSFlexGrid2->RowData(row);
}

QString VocabularyListing::cell(int row, VocabularyColumn column) const
{
    return MSFlexGrid2->TextMatrix(row, column);
}

QString VocabularyListing::line(int row) const
{
    const FlexGrid *g = MSFlexGrid2;
    // The header row and rows outside the grid give an empty string.
    if (row < 1 || row >= g->Rows())
        return {};
    return g->TextMatrix(row, ColWord) + QLatin1Char(' ') + g->TextMatrix(row, ColSound) + QLatin1Char(' ') +
           g->TextMatrix(row, ColMeaning);
}

void VocabularyListing::writeHeader(View view)
{
    FlexGrid *g = MSFlexGrid2;
    const QStringList headers = VocabularyRules::headerTexts();
    for (int c = 0; c < kColumns; ++c)
        g->setTextMatrix(0, c, headers.at(c));
    QList<int> widths;
    // Only the Grade view's widths depend on the switches, which is why the switches act at a full
    // load and not on a unit list.
    switch (view) {
    case View::Grade:
        widths = VocabularyRules::listColumnWidths(chkEdition->isChecked(), chkUnit->isChecked());
        break;
    case View::Unit:
        widths = VocabularyRules::unitColumnWidths();
        break;
    case View::Search:
        g->setTextMatrix(0, ColLevel, VocabularyRules::searchGradeHeader());
        widths = VocabularyRules::searchColumnWidths();
        break;
    }
    for (int c = 0; c < kColumns; ++c) {
        // A negative width leaves that column as it was.
        if (widths.at(c) >= 0)
            g->setColWidth(c, widths.at(c));
    }
    g->setRowHeight(0, VocabularyRules::kHeaderRowHeight);
    // Styling goes through the current cell, so this leaves row 0 current; the fill methods set
    // the current cell afterwards.
    g->setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellPicture(c == ColNumber ? m_shell->look().shuBar : m_shell->look().hengBar);
        g->setCellAlignment(kCentre);
    }
}

// Like writeHeader(), this moves the grid's current cell.
void VocabularyListing::setRowLook(int row)
{
    FlexGrid *g = MSFlexGrid2;
    g->setRow(row);
    g->setCol(ColNumber);
    g->setCellPicture(m_shell->look().shuBar);
    g->setCellAlignment(kCentre);
    g->setCol(ColSound);
    g->setCellFontName(VocabularyRules::phoneticFamily());
}

void VocabularyListing::setRowLooks(int count)
{
    // An empty grid has no row 1 to style.
    if (count < 1)
        return;
    setRowLook(1);
    MSFlexGrid2->copyRowLook(1, 2, count);
}

// Only the last eight forms are searched, newest first, so m_forms can hold repeats of older
// forms. entry() needs only a correct index. For example, with forms [A, B], an entry matching B
// returns 1; one matching neither is appended as index 2.
quint32 VocabularyListing::formOf(const VocabularyRow &entry)
{
    // A saved or found entry mostly has the form of a row listed last.
    const std::size_t look = std::min<std::size_t>(m_forms.size(), 8);
    for (std::size_t k = 1; k <= look; ++k) {
        const Form &form = m_forms[m_forms.size() - k];
        if (form.table == entry.table && form.level == entry.level && form.signal == entry.signal)
            return quint32(m_forms.size() - k);
    }
    m_forms.push_back({entry.table, entry.level, entry.signal});
    return quint32(m_forms.size() - 1);
}

void VocabularyListing::writeRow(int row, const VocabularyRow &entry, int number)
{
    FlexGrid *g = MSFlexGrid2;
    g->setRowHeight(row, VocabularyRules::rowHeight(entry));
    g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(number));
    // In the Search view, the level survives only in the row's form, which is where entry() reads
    // it from.
    g->setTextMatrix(row, ColLevel, m_view == View::Search ? VocabularyRules::gradeName(entry.table) : entry.level);
    g->setTextMatrix(row, ColEdition, entry.edition);
    g->setTextMatrix(row, ColUnit, entry.unit);
    g->setTextMatrix(row, ColWord, VocabularyRules::wordCell(entry, listKind()));
    g->setTextMatrix(row, ColSound, entry.sound);
    g->setTextMatrix(row, ColMeaning, entry.meaning);
    g->setRowData(row, entry.rowid);
    const auto i = std::size_t(row - 1);
    // appendRow() writes one row past m_rowForms' end, so the vector grows here, zero-filled,
    // before the index is set.
    if (m_rowForms.size() <= i)
        m_rowForms.resize(i + 1, 0);
    m_rowForms[i] = formOf(entry);
}

void VocabularyListing::fill(View view, const std::vector<VocabularyRow> &rows, const QList<int> &numbers)
{
    FlexGrid *g = MSFlexGrid2;
    m_view = view;
    // Forms are rebuilt for each fill, so indices from an earlier listing never carry over.
    m_forms.clear();
    m_rowForms.assign(rows.size(), 0);
    const int count = int(rows.size());
    g->setRedraw(false);
    g->setRows(1);
    writeHeader(view);
    g->setRows(count + 1);
    setRowLooks(count);
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        // Numbers fall back to the row index where the list runs short. For example, numbers {5,
        // 9} over three rows give 5, 9 and 3.
        writeRow(row, rows[std::size_t(i)], i < numbers.size() ? numbers.at(i) : row);
    }
    // The last data row is the current one; the list shows its top.
    g->setRow(count);
    g->setCol(ColWord);
    // Only with data rows, since an empty grid has no row 1.
    if (count > 0)
        g->setTopRow(1);
    g->setRedraw(true);
}

void VocabularyListing::fill(View view, VocabularyBlock &&block)
{
    static_assert(int(VocabularyBlock::Level) == 0 && int(ColMeaning) - int(ColLevel) == int(VocabularyBlock::Meaning),
                  "a block row holds the grid's columns from the level on, in grid order");
    FlexGrid *g = MSFlexGrid2;
    m_view = view;
    m_forms.clear();
    m_forms.reserve(block.forms.size());
    for (VocabularyBlock::Form &form : block.forms)
        m_forms.push_back({block.table, std::move(form.level), std::move(form.signal)});
    // The block's rowForms must hold one index into block.forms for each row.
    m_rowForms = std::move(block.rowForms);
    const int count = int(block.size());
    g->setRedraw(false);
    g->setRows(1);
    writeHeader(view);
    g->setRows(count + 1);
    setRowLooks(count);
    for (int row = 1; row <= count; ++row) {
        const auto i = std::size_t(row - 1);
        g->setRowHeight(row, block.heights[i]);
        g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(row));
        g->setRowData(row, block.rowids[i]);
    }
    // The block's text fills TextCount columns from ColLevel onward; the static_assert above
    // checks that these columns lie in grid order.
    if (count > 0)
        g->setCellsUtf8(1, ColLevel, VocabularyBlock::TextCount, std::move(block.text), block.spans);
    g->setRow(count);
    g->setCol(ColWord);
    if (count > 0)
        g->setTopRow(1);
    g->setRedraw(true);
}

void VocabularyListing::appendRow(const VocabularyRow &entry)
{
    FlexGrid *g = MSFlexGrid2;
    // Rows() is one past the last index, so it is the new row's index and also its number.
    const int row = g->Rows();
    g->setRows(row + 1);
    writeRow(row, entry, row);
    setRowLook(row);
    // copyRowLook never reaches this new row, so its text cells get their alignment here.
    for (int c = ColLevel; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellAlignment(kLeftTop);
    }
    g->setRow(row);
    g->setCol(ColWord);
    // Scrolls so up to four rows show above the new one. For example, a new row 11 makes 7 the top
    // row.
    g->setTopRow(qMax(1, row - 4));
}

void VocabularyListing::replaceRow(int row, const VocabularyRow &entry)
{
    FlexGrid *g = MSFlexGrid2;
    // The number text is saved before writeRow(), which writes 0 as the number, and is put back
    // afterwards, so the row keeps the number it showed.
    const QString number = g->TextMatrix(row, ColNumber);
    g->setRedraw(false);
    writeRow(row, entry, 0);
    g->setTextMatrix(row, ColNumber, number);
    g->setRedraw(true);
    g->setRow(row);
}

void VocabularyListing::removeRow(int row)
{
    // The header row and rows outside the grid are ignored.
    if (row < 1 || row >= MSFlexGrid2->Rows())
        return;
    MSFlexGrid2->RemoveItem(row);
    // Erasing the same index keeps each later row paired with its form. m_forms itself is not
    // shrunk.
    if (std::size_t(row - 1) < m_rowForms.size())
        m_rowForms.erase(m_rowForms.begin() + (row - 1));
}

VocabularyRow VocabularyListing::entry(int row) const
{
    VocabularyRow e;
    // A header row, a row outside the grid, or a row without a form gives a default entry.
    if (row < 1 || row > dataRows() || std::size_t(row - 1) >= m_rowForms.size())
        return e;
    // Cells read from the library hold no text for an empty field; an entry reads it as "",
    // as the store does.
    const auto text = [](QString value) { return value.isNull() ? QString(QLatin1String("")) : value; };
    const auto cell = [this, row, &text](int col) { return text(MSFlexGrid2->TextMatrix(row, col)); };
    const Form &form = m_forms[m_rowForms[std::size_t(row - 1)]];
    e.rowid = MSFlexGrid2->RowData(row);
    e.table = form.table;
    e.level = text(form.level);
    e.signal = text(form.signal);
    e.edition = cell(ColEdition);
    e.unit = cell(ColUnit);
    e.sound = cell(ColSound);
    e.meaning = cell(ColMeaning);
    // The word follows the indent and the mark the word cell puts before it.
    VocabularyEntry prefix;
    prefix.level = e.level;
    prefix.signal = e.signal;
    // wordCell with an empty word yields only the indent and mark, and its length is cut off the
    // front. For example, a 2-character prefix before "apple" gives mid(2), which is "apple".
    e.word = text(cell(ColWord).mid(VocabularyRules::wordCell(prefix, listKind()).size()));
    return e;
}

std::vector<VocabularyRow> VocabularyListing::entries() const
{
    std::vector<VocabularyRow> rows;
    // qMax keeps the reservation from going negative.
    rows.reserve(std::size_t(qMax(0, dataRows())));
    for (int row = 1; row <= dataRows(); ++row)
        rows.push_back(entry(row));
    return rows;
}

int VocabularyListing::rowOf(const QString &table, qint64 rowid) const
{
    const auto matches = [&](int row) {
        // Both the rowid and the table must match, since search results mix grades whose rowids
        // can coincide. Row 0 never matches, so 0 can safely mean "none".
        return row >= 1 && row <= dataRows() && std::size_t(row - 1) < m_rowForms.size() &&
               MSFlexGrid2->RowData(row) == rowid && m_forms[m_rowForms[std::size_t(row - 1)]].table == table;
    };
    // The current row is tried first; it is usually the one just edited.
    if (matches(currentRow()))
        return currentRow();
    for (int row = 1; row <= dataRows(); ++row) {
        if (matches(row))
            return row;
    }
    return 0;
}

void VocabularyListing::refreshPictures()
{
    FlexGrid *g = MSFlexGrid2;
    // The current cell is saved because styling moves it, and it is restored after the repaint.
    const int row = g->Row();
    const int col = g->Col();
    g->setRedraw(false);
    g->setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellPicture(c == ColNumber ? m_shell->look().shuBar : m_shell->look().hengBar);
    }
    g->setCol(ColNumber);
    for (int r = 1; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCellPicture(m_shell->look().shuBar);
    }
    g->setRow(row);
    g->setCol(col);
    g->setRedraw(true);
}

bool VocabularyListing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == lstUnit->viewport() || watched == cmbSenior))
        m_shell->closeMenus();
    // The base result is returned, so the press still reaches the list or the box.
    return QObject::eventFilter(watched, event);
}
