#include "differences/fontchooser.h"

#include "core/fontsetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A listed colour. Its QColor becomes the combo item's data, which colourIndex compares and
// choice() reads back.
struct NamedColour
{
    const char16_t *name;
    QColor colour;
};

// The colours the system's font dialog offers, under their usual names.
const std::array<NamedColour, 16> kColours{{
    {u"黑色", QColor(0, 0, 0)},
    {u"褐红色", QColor(128, 0, 0)},
    {u"绿色", QColor(0, 128, 0)},
    {u"橄榄色", QColor(128, 128, 0)},
    {u"藏青色", QColor(0, 0, 128)},
    {u"紫色", QColor(128, 0, 128)},
    {u"水鸭色", QColor(0, 128, 128)},
    {u"灰色", QColor(128, 128, 128)},
    {u"银色", QColor(192, 192, 192)},
    {u"红色", QColor(255, 0, 0)},
    {u"酸橙色", QColor(0, 255, 0)},
    {u"黄色", QColor(255, 255, 0)},
    {u"蓝色", QColor(0, 0, 255)},
    {u"紫红色", QColor(255, 0, 255)},
    {u"浅绿色", QColor(0, 255, 255)},
    {u"白色", QColor(255, 255, 255)},
}};

// A named type size. parseSize checks these names before any number, so a named size skips the
// range check and the half-point rounding.
struct NamedSize
{
    const char16_t *name;
    double points;
};

// Chinese type sizes, as teachers know them from their word processors.
const std::array<NamedSize, 16> kChineseSizes{{
    {u"初号", 42},
    {u"小初", 36},
    {u"一号", 26},
    {u"小一", 24},
    {u"二号", 22},
    {u"小二", 18},
    {u"三号", 16},
    {u"小三", 15},
    {u"四号", 14},
    {u"小四", 12},
    {u"五号", 10.5},
    {u"小五", 9},
    {u"六号", 7.5},
    {u"小六", 6.5},
    {u"七号", 5.5},
    {u"八号", 5},
}};

// Listed as text through pointsText, so 10.5 shows as "10.5" and 72 as "72".
const double kPointSizes[] = {8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The names the library's explanations use for their Chinese faces; the program maps them
// to the installed fonts, so they are offered first.
const char16_t *const kDesignFamilies[] = {u"宋体", u"楷体", u"隶书", u"仿宋_GB2312"};

// Names Qt offers for the system's default faces; each is one of the installed families.
const char16_t *const kGenericFamilies[] = {u"Serif", u"Sans Serif", u"Monospace"};

// What a listed name is drawn with, shown after the name in grey.
constexpr int kNoteRole = Qt::UserRole + 1;
// Set on a name that has no face of its own here.
constexpr int kStandInRole = Qt::UserRole + 2;

// Draws an item's note after its name, in a quieter colour.
class NotedItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the item as usual, then puts the kNoteRole note in whatever width is left to the right
    // of the name's text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString note = index.data(kNoteRole).toString();
        if (note.isEmpty())
            return;
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        // The note starts 10 pixels after the name's drawn width. When the name fills the row, the
        // width is zero or less and the note is skipped.
        room.setLeft(room.left() + margin + item.fontMetrics.horizontalAdvance(item.text) + 10);
        room.setRight(room.right() - margin);
        if (room.width() <= 0)
            return;
        const bool selected = item.state & QStyle::State_Selected;
        painter->save();
        // A selected row uses the palette's highlighted-text colour so the note stays readable on
        // the selection; otherwise it is a fixed grey.
        painter->setPen(selected ? item.palette.color(QPalette::HighlightedText) : QColor(120, 120, 120));
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          item.fontMetrics.elidedText(note, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

// A family as the system lists it, without the foundry it adds when two make one family.
QString familyName(const QString &listed)
{
    // Captures everything before a trailing " [...]", so "Name [Foundry]" yields "Name". A name
    // without such a suffix comes back unchanged. The expression is static, so it is compiled
    // once.
    static const QRegularExpression foundry(QStringLiteral("^(.+) \\[[^\\]]*\\]$"));
    const QRegularExpressionMatch match = foundry.match(listed);
    return match.hasMatch() ? match.captured(1) : listed;
}

// Font styles in list order: 0 regular, 1 italic, 2 bold, 3 bold italic.
const char16_t *const kStyles[] = {u"常规", u"斜体", u"粗体", u"粗斜体"};

// Typed numeric sizes must lie in this range. Outside it parseSize returns 0, which marks the size
// as invalid.
constexpr double kMinSize = 1;
constexpr double kMaxSize = 1638;

// A 22×12 colour sample for the combo box. The rectangle spans 0..21 by 0..11 so the one-pixel
// grey outline stays inside the pixmap.
QIcon swatch(const QColor &colour)
{
    QPixmap pm(22, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(110, 110, 110));
    p.setBrush(colour);
    p.drawRect(QRect(0, 0, 21, 11));
    return QIcon(pm);
}

QString pointsText(double points)
{
    // Up to four significant digits: 10.5 gives "10.5" and 1638 gives "1638". This is the same
    // text the size list holds, so exact matching finds the entry.
    return QString::number(points, 'g', 4);
}

} // namespace

FontChooser::FontChooser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CDG1"));
    setWindowTitle(QStringLiteral("设置字体"));
    setModal(true);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);

    // Each caption is owned by the dialog and has a buddy, so its mnemonic moves focus to that
    // control. The style caption points at lstStyle because txtStyle is read-only.
    auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };

    txtFamily = new QLineEdit(this);
    txtFamily->setObjectName(QStringLiteral("txtFamily"));
    lstFamily = new QListWidget(this);
    lstFamily->setObjectName(QStringLiteral("lstFamily"));
    lstFamily->setUniformItemSizes(true);
    lstFamily->setItemDelegate(new NotedItemDelegate(lstFamily));
    lstFamily->setMinimumWidth(320);

    txtStyle = new QLineEdit(this);
    txtStyle->setObjectName(QStringLiteral("txtStyle"));
    // A style is picked only from lstStyle. Its row handler copies the item's text here.
    txtStyle->setReadOnly(true);
    lstStyle = new QListWidget(this);
    lstStyle->setObjectName(QStringLiteral("lstStyle"));
    lstStyle->setFixedWidth(110);

    txtSize = new QLineEdit(this);
    txtSize->setObjectName(QStringLiteral("txtSize"));
    lstSize = new QListWidget(this);
    lstSize->setObjectName(QStringLiteral("lstSize"));
    lstSize->setFixedWidth(80);
    txtStyle->setFixedWidth(110);
    txtSize->setFixedWidth(80);

    grid->addWidget(caption(QStringLiteral("字体(&F)："), txtFamily), 0, 0);
    grid->addWidget(caption(QStringLiteral("字形(&Y)："), lstStyle), 0, 1);
    grid->addWidget(caption(QStringLiteral("大小(&S)："), txtSize), 0, 2);
    grid->addWidget(txtFamily, 1, 0);
    grid->addWidget(txtStyle, 1, 1);
    grid->addWidget(txtSize, 1, 2);
    grid->addWidget(lstFamily, 2, 0);
    grid->addWidget(lstStyle, 2, 1);
    grid->addWidget(lstSize, 2, 2);
    grid->setRowMinimumHeight(2, 150);

    auto *effects = new QGroupBox(QStringLiteral("效果"), this);
    effects->setObjectName(QStringLiteral("fraEffects"));
    chkStrikeOut = new QCheckBox(QStringLiteral("删除线(&K)"), effects);
    chkStrikeOut->setObjectName(QStringLiteral("chkStrikeOut"));
    chkUnderline = new QCheckBox(QStringLiteral("下划线(&U)"), effects);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    cmbColour = new QComboBox(effects);
    cmbColour->setObjectName(QStringLiteral("cmbColour"));
    // Each colour is stored as item data, so the chosen colour does not depend on the shown name.
    for (const NamedColour &c : kColours)
        cmbColour->addItem(swatch(c.colour), QString::fromUtf16(c.name), c.colour);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(chkStrikeOut);
    effectsLayout->addWidget(chkUnderline);
    effectsLayout->addWidget(caption(QStringLiteral("颜色(&C)："), cmbColour));
    effectsLayout->addWidget(cmbColour);
    effectsLayout->addStretch();

    auto *sample = new QGroupBox(QStringLiteral("示例"), this);
    sample->setObjectName(QStringLiteral("fraSample"));
    lblSample = new QLabel(QStringLiteral("AaBbYy 英语辨析"), sample);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAlignment(Qt::AlignCenter);
    // Plain text keeps any markup characters in the sample or in a family name from being
    // interpreted.
    lblSample->setTextFormat(Qt::PlainText);
    lblSample->setMinimumHeight(64);
    lblFaceNote = new QLabel(sample);
    lblFaceNote->setObjectName(QStringLiteral("lblFaceNote"));
    lblFaceNote->setTextFormat(Qt::PlainText);
    lblFaceNote->setWordWrap(true);
    lblFaceNote->setStyleSheet(QStringLiteral("color: #6b5a45;"));
    lblFaceNote->hide();
    auto *sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(lblSample);
    sampleLayout->addWidget(lblFaceNote);

    auto *lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sample, 1);

    auto *buttons = new QDialogButtonBox(this);
    cmdOk = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // accept runs only when isComplete holds at that moment, so an accepted dialog never returns
    // an unknown family or an invalid size.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (isComplete())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addSpacing(6);
    outer->addLayout(lower);
    outer->addSpacing(4);
    outer->addWidget(buttons);

    // The lists are filled before any handler is connected, so filling them runs none of the
    // lambdas below. setChoice also needs the filled lists to select entries in.
    buildLists();

    connect(txtFamily, &QLineEdit::textEdited, this, [this](const QString &text) { familyTyped(text); });
    // Picking a family copies its name into txtFamily. textEdited fires only on user edits, not on
    // setText, so this cannot re-enter familyTyped. A cleared selection, or one made while
    // syncing, leaves the text alone.
    connect(lstFamily, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (m_syncing || text.isEmpty())
            return;
        txtFamily->setText(text);
        refresh();
    });
    // This handler has no m_syncing check, so setChoice still updates txtStyle. refresh itself
    // returns early while syncing.
    connect(lstStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            txtStyle->setText(lstStyle->item(row)->text());
        refresh();
    });
    connect(txtSize, &QLineEdit::textEdited, this, [this](const QString &text) { sizeTyped(text); });
    connect(lstSize, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (m_syncing || text.isEmpty())
            return;
        txtSize->setText(text);
        refresh();
    });
    for (QCheckBox *box : {chkStrikeOut, chkUnderline})
        connect(box, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(cmbColour, &QComboBox::currentIndexChanged, this, [this] { refresh(); });

    // A starting state in case the caller never calls setChoice. The other fields keep
    // FontChoice's defaults.
    setChoice(FontChoice{QStringLiteral("宋体")});
}

void FontChooser::buildLists()
{
    QSet<QString> seen;
    // Each Chinese name with the face it is drawn with; a name whose face an earlier name
    // already stands for (隶书 and 仿宋 drawn with the Kai face of 楷体) says it has none here.
    QSet<QString> facesTaken;
    // The design names come first in their fixed order. Each one gets a note naming the face it is
    // drawn with, unless that face has the same name.
    for (const char16_t *design : kDesignFamilies) {
        const QString name = QString::fromUtf16(design);
        // Names are case-folded before going into seen, so an installed family spelled like a
        // design name in another case is not listed twice.
        seen.insert(name.toCaseFolded());
        auto *item = new QListWidgetItem(name, lstFamily);
        const QString face = chineseFaceOf(name);
        if (face.compare(name, Qt::CaseInsensitive) == 0)
            continue;
        QString note;
        // A name has no face of its own when chineseFaceOf returns nothing or an earlier name
        // already took that face. kStandInRole then records the face Qt draws it with, for
        // refresh's note.
        if (face.isEmpty() || facesTaken.contains(face)) {
            const QString drawnWith = face.isEmpty() ? QFontInfo(QFont(name)).family() : face;
            note = QStringLiteral("无此字体，以 %1 显示").arg(drawnWith);
            item->setData(kStandInRole, drawnWith);
        } else {
            note = QStringLiteral("以 %1 显示").arg(face);
        }
        facesTaken.insert(face);
        item->setData(kNoteRole, note);
        item->setToolTip(name + QStringLiteral("：") + note);
    }

    QStringList installed;
    for (const QString &listed : QFontDatabase::families()) {
        // One entry a family: the system lists a family of two foundries twice, and its own
        // names for the default faces are installed families too. Names starting with a dot
        // are its private faces.
        const QString family = familyName(listed);
        const QString key = family.toCaseFolded();
        // This skips the system's private dot-named faces and duplicates, including a family
        // listed once per foundry.
        if (family.startsWith(QLatin1Char('.')) || seen.contains(key))
            continue;
        if (std::any_of(std::begin(kGenericFamilies), std::end(kGenericFamilies),
                        [&family](const char16_t *generic) { return family == QString::fromUtf16(generic); }))
            continue;
        seen.insert(key);
        installed << family;
    }
    // Installed families are sorted without regard to case and follow the design names, which stay
    // at the top.
    installed.sort(Qt::CaseInsensitive);
    lstFamily->addItems(installed);

    for (const char16_t *style : kStyles)
        lstStyle->addItem(QString::fromUtf16(style));

    for (double points : kPointSizes)
        lstSize->addItem(pointsText(points));
    // Named sizes follow the numeric ones. sizeTyped only selects an entry when the typed text
    // matches it exactly.
    for (const NamedSize &size : kChineseSizes)
        lstSize->addItem(QString::fromUtf16(size.name));
}

// Returns the size in points, or 0 when the text is neither a listed name nor a finite number in
// range. For example, "10.3" gives round(20.6)/2 = 10.5, while "0.5" and "abc" both give 0.
double FontChooser::parseSize(const QString &text)
{
    const QString t = text.trimmed();
    for (const NamedSize &size : kChineseSizes) {
        if (t == QString::fromUtf16(size.name))
            return size.points;
    }
    bool ok = false;
    const double points = t.toDouble(&ok);
    if (!ok || !std::isfinite(points) || points < kMinSize || points > kMaxSize)
        return 0;
    // Sizes go by half points, as the rich text stores them.
    return std::round(points * 2) / 2;
}

QString FontChooser::sizeText(double points)
{
    return pointsText(points);
}

// Signals are blocked so selecting here does not copy text back through the list handler.
// MatchFixedString compares the whole name without regard to case.
void FontChooser::selectFamily(const QString &family)
{
    const QSignalBlocker block(lstFamily);
    QList<QListWidgetItem *> found = lstFamily->findItems(family, Qt::MatchFixedString);
    if (found.isEmpty() && !family.isEmpty()) {
        // A face named by the text but not installed here stays choosable as it is.
        lstFamily->insertItem(0, family);
        QListWidgetItem *item = lstFamily->item(0);
        const QString drawnWith = QFontInfo(QFont(family)).family();
        item->setData(kNoteRole, QStringLiteral("无此字体，以 %1 显示").arg(drawnWith));
        item->setData(kStandInRole, drawnWith);
        found = {item};
    }
    if (!found.isEmpty()) {
        lstFamily->setCurrentItem(found.first());
        lstFamily->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
}

// Compares opaque RGB values, so alpha is ignored. An unmatched colour is added once as a custom
// entry, and a later call with the same colour finds that entry.
int FontChooser::colourIndex(const QColor &colour)
{
    const QRgb wanted = colour.rgb();
    for (int i = 0; i < cmbColour->count(); ++i) {
        if (cmbColour->itemData(i).value<QColor>().rgb() == wanted)
            return i;
    }
    // A colour of the text that the list lacks is kept, not replaced by the nearest one.
    cmbColour->addItem(swatch(colour), QStringLiteral("自定义"), colour);
    return cmbColour->count() - 1;
}

void FontChooser::setChoice(const FontChoice &choice)
{
    // While m_syncing is set, the family and size list handlers and refresh do nothing. One
    // refresh runs at the end.
    m_syncing = true;
    txtFamily->setText(choice.family);
    selectFamily(choice.family);
    // The row follows kStyles' order: bold adds 2 and italic adds 1, so bold italic gives row 3.
    lstStyle->setCurrentRow((choice.bold ? 2 : 0) + (choice.italic ? 1 : 0));
    txtSize->setText(sizeText(choice.points));
    {
        const QSignalBlocker block(lstSize);
        // The size list selects only an exactly matching entry. 12 selects "12", while 13 clears
        // the selection. A numeric size never selects a named entry.
        const QList<QListWidgetItem *> found = lstSize->findItems(txtSize->text(), Qt::MatchExactly);
        lstSize->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
    chkStrikeOut->setChecked(choice.strikeOut);
    chkUnderline->setChecked(choice.underline);
    // An invalid colour is shown as black rather than added as a custom entry.
    cmbColour->setCurrentIndex(colourIndex(choice.colour.isValid() ? choice.colour : QColor(Qt::black)));
    m_syncing = false;
    refresh();
}

FontChoice FontChooser::choice() const
{
    // The family is the list's spelling of the typed name, or empty when none matches. No selected
    // style row (-1) counts as regular. Rows 2 and 3 are bold, and odd rows are italic.
    FontChoice c;
    c.family = matchedFamily();
    c.points = parseSize(txtSize->text());
    const int style = qMax(0, lstStyle->currentRow());
    c.bold = style >= 2;
    c.italic = style % 2 == 1;
    c.underline = chkUnderline->isChecked();
    c.strikeOut = chkStrikeOut->isChecked();
    c.colour = cmbColour->currentData().value<QColor>();
    return c;
}

QString FontChooser::matchedFamily() const
{
    // The text is trimmed and matched whole without regard to case, so "arial" returns the list's
    // "Arial" if that is listed.
    const QList<QListWidgetItem *> found = lstFamily->findItems(txtFamily->text().trimmed(), Qt::MatchFixedString);
    return found.isEmpty() ? QString() : found.first()->text();
}

bool FontChooser::isComplete() const
{
    return !matchedFamily().isEmpty() && parseSize(txtSize->text()) > 0;
}

// Blocks lstFamily's signals while moving, so the list handler does not overwrite what is being
// typed. The first prefix match in list order wins, which favours the design names. Empty text
// leaves the selection as it is.
void FontChooser::familyTyped(const QString &text)
{
    // Typing moves the list to the first face that starts with the text.
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        const QSignalBlocker block(lstFamily);
        for (int i = 0; i < lstFamily->count(); ++i) {
            if (lstFamily->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
                lstFamily->setCurrentRow(i);
                lstFamily->scrollToItem(lstFamily->item(i), QAbstractItemView::PositionAtTop);
                break;
            }
        }
    }
    refresh();
}

void FontChooser::sizeTyped(const QString &text)
{
    // Signals are blocked so the list does not write its text back into txtSize. With no exact
    // match, the selection is cleared.
    const QSignalBlocker block(lstSize);
    const QList<QListWidgetItem *> found = lstSize->findItems(text.trimmed(), Qt::MatchExactly);
    lstSize->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    refresh();
}

void FontChooser::refresh()
{
    // Skipped during setChoice, which calls refresh once it has finished.
    if (m_syncing)
        return;
    const bool complete = isComplete();
    cmdOk->setEnabled(complete);
    QPalette sizePalette = txtSize->palette();
    // The size text turns red whenever parseSize rejects it.
    sizePalette.setColor(QPalette::Text,
                         parseSize(txtSize->text()) > 0 ? palette().color(QPalette::Text) : QColor(192, 0, 0));
    txtSize->setPalette(sizePalette);
    const QList<QListWidgetItem *> listed = lstFamily->findItems(txtFamily->text().trimmed(), Qt::MatchFixedString);
    const QString standIn = listed.isEmpty() ? QString() : listed.first()->data(kStandInRole).toString();
    lblFaceNote->setText(standIn.isEmpty() ? QString()
                                           : QStringLiteral("本机没有“%1”字体，示例和正文以 %2 显示。")
                                                 .arg(listed.first()->text(), standIn));
    lblFaceNote->setVisible(!standIn.isEmpty());
    // An incomplete choice keeps the last valid preview.
    if (!complete)
        return;
    const FontChoice c = choice();
    QFont font(c.family);
    // The sample shows the look, not the full size of a poster heading.
    font.setPointSizeF(qMin(c.points, 28.0));
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    font.setStrikeOut(c.strikeOut);
    lblSample->setFont(font);
    QPalette samplePalette = lblSample->palette();
    samplePalette.setColor(QPalette::WindowText, c.colour);
    lblSample->setPalette(samplePalette);
}

// The dialog lives on the stack for one exec. The title replaces the default, and a cancel or
// close returns std::nullopt.
std::optional<FontChoice> FontChooser::ask(const FontChoice &initial, const QString &title, QWidget *parent)
{
    FontChooser dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setChoice(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
