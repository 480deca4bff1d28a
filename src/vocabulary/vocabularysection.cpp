#include "vocabulary/vocabularysection.h"

#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/onelinebox.h"
#include "core/shell.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "core/waitcursor.h"
#include "data/phoneticipa.h"
#include "data/searchservice.h"
#include "data/vocabularystore.h"
#include "vocabulary/frmmemory.h"
#include "vocabulary/phoneticfontfix.h"
#include "vocabulary/phoneticpalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using ListKind = VocabularyRules::ListKind;

constexpr int kColumns = VocabularyColumnCount;
// The meaning takes the grid's spare width; a narrow window narrows the wider columns alike,
// down to this (twips).
constexpr int kLeastMeaningWidth = 2000;
const QString kShowAll = QStringLiteral("全部显示");

// Window design, in twips inside picVocabulary.
constexpr int kUnitListWidth = 1950;
constexpr int kGridGap = 100;
constexpr int kUnitListTop = 60;

// The frame of the column switches and the buttons below the unit list (pixels).
constexpr int kFrameHeight = 96;
constexpr int kFramePadding = 8;

// The editor (pixels).
constexpr int kEditorMargin = 12;
constexpr int kEditorMaxWidth = 760;
constexpr int kButtonGap = 8;

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kLeftTop = Qt::AlignLeft | Qt::AlignTop;

// A unit without a label is listed under this caption; the item keeps the empty label.
const QString kNoUnitCaption = QStringLiteral("（无单元）");
constexpr int kUnitRole = Qt::UserRole;

QFont uiFont(double points = 10)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

void fillBackground(QWidget *w)
{
    DesignLook::fillBackground(w, DesignLook::backColour());
}

// The picture of the recitation button where the design folder has none: a small card
// with a speech mark and "背单词".
QPixmap reciteButtonPicture()
{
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

// Seconds a word stays on the bar: what the frequency box offers, and the most the
// timer is asked for.
constexpr int kLongestFrequency = 65;

} // namespace

VocabularySection::VocabularySection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("VocabularySection"));
    picVocabulary = new QWidget(host->window());
    picVocabulary->setObjectName(QStringLiteral("picVocabulary"));
    fillBackground(picVocabulary);
    picVocabulary->installEventFilter(this);
    picVocabulary->hide();

    buildBrowser();
    buildEditor();
    buildMemoryPane();

    // The design-time faces and the grid as the window design has it; the skin replaces
    // the pictures when it is applied.
    applyButtonLook(host->look());
    writeHeader(View::Grade);

    ConfirmActions::registerAction(ConfirmCode::VocabularyDel, this, [this] { VocabularyDel(); });
}

VocabularySection::~VocabularySection()
{
    // A bar still running goes with the window, without calling back into a section that
    // is going.
    if (m_memory)
        m_memory->disconnect(this);
}

SkinButton *VocabularySection::makeButton(QWidget *parent, const QString &name, const QString &labelName,
                                          const QString &caption)
{
    auto *button = new SkinButton(parent, name, labelName, caption);
    button->setScaledContents(true);
    button->caption()->setFont(uiFont());
    connect(button, &SkinButton::pressed, this, [this] { shell()->closeMenus(); });
    return button;
}

void VocabularySection::buildBrowser()
{
    QWidget *pane = picVocabulary;

    cmbSenior = new QComboBox(pane);
    cmbSenior->setObjectName(QStringLiteral("cmbSenior"));
    cmbSenior->setFont(uiFont(10.5));
    cmbSenior->addItems(VocabularyRules::gradeNames());
    cmbSenior->setCurrentIndex(0);
    // A pick reloads, also of the grade already shown (as Refresh does).
    connect(cmbSenior, &QComboBox::activated, this, [this] { cmbSenior_Click(); });

    lstUnit = new QListWidget(pane);
    lstUnit->setObjectName(QStringLiteral("lstUnit"));
    lstUnit->setFont(uiFont(10.5));
    lstUnit->setUniformItemSizes(true);
    lstUnit->addItem(kShowAll);
    lstUnit->viewport()->installEventFilter(this);
    cmbSenior->installEventFilter(this);
    // A unit is loaded by a click, also on the item already selected, and by the keys.
    connect(lstUnit, &QListWidget::itemClicked, this, [this] { lstUnit_Click(); });
    connect(lstUnit, &QListWidget::currentRowChanged, this, [this](int row) {
        // A press that changes the row is followed by its click, which loads.
        if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton)
            lstUnit_Click();
    });

    MSFlexGrid2 = new FlexGrid(pane);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setCols(kColumns);
    MSFlexGrid2->setStretchColumn(ColMeaning, kLeastMeaningWidth);
    connect(MSFlexGrid2, &FlexGrid::MouseDown, this, [this] { shell()->closeMenus(); });
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, [this] { MSFlexGrid2_DblClick(); });

    fraWords = new QFrame(pane);
    fraWords->setObjectName(QStringLiteral("fraWords"));
    fraWords->setFrameShape(QFrame::StyledPanel);
    fillBackground(fraWords);
    chkEdition = new QCheckBox(QStringLiteral("显示版本"), fraWords);
    chkEdition->setObjectName(QStringLiteral("chkEdition"));
    chkUnit = new QCheckBox(QStringLiteral("显示单元"), fraWords);
    chkUnit->setObjectName(QStringLiteral("chkUnit"));
    for (QCheckBox *chk : {chkEdition, chkUnit}) {
        chk->setFont(uiFont());
        chk->setChecked(false);
        chk->adjustSize();
    }
    // The switches take effect at the next full load.
    picFresh = makeButton(fraWords, QStringLiteral("picFresh"), QStringLiteral("lblFresh"), QStringLiteral("刷新"));
    lblFresh = picFresh->caption();
    connect(picFresh, &SkinButton::clicked, this, [this] { lblFresh_Click(); });

    imgMWords = new ClickLabel(fraWords);
    imgMWords->setObjectName(QStringLiteral("imgMWords"));
    imgMWords->setPixmap(DesignLook::pictureOr(QStringLiteral("MWords.bmp"), reciteButtonPicture()));
    imgMWords->adjustSize();
    imgMWords->setCursor(Qt::PointingHandCursor);
    imgMWords->setToolTip(QStringLiteral("背单词：单词在屏幕底部逐个浮现"));
    connect(imgMWords, &ClickLabel::MouseDown, this, [this](Qt::MouseButton) { shell()->closeMenus(); });
    connect(imgMWords, &ClickLabel::Click, this, [this] { imgMWords_Click(); });
}

void VocabularySection::buildEditor()
{
    picEditSound = new QFrame(picVocabulary);
    picEditSound->setObjectName(QStringLiteral("picEditSound"));
    fillBackground(picEditSound);
    picEditSound->hide();

    m_editorBody = new QFrame(picEditSound);
    m_editorBody->setObjectName(QStringLiteral("editorBody"));
    m_editorBody->setStyleSheet(
        QStringLiteral("#editorBody { background: #ffffff; border: 1px solid #d5dae0; border-radius: 6px; }"));

    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, m_editorBody);
        l->setTextFormat(Qt::PlainText);
        l->setFont(uiFont());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto box = [this](const QString &name) {
        auto *b = new QLineEdit(m_editorBody);
        b->setObjectName(name);
        b->setFont(uiFont(11));
        b->setMinimumWidth(60);
        b->installEventFilter(this);
        OneLineBox::keep(b);
        return b;
    };
    txtEdition = box(QStringLiteral("txtEdition"));
    txtUnit = box(QStringLiteral("txtUnit"));
    txtWord = box(QStringLiteral("txtWord"));
    txtSound = box(QStringLiteral("txtSound"));
    txtMeaning = box(QStringLiteral("txtMeaning"));
    // The transcription is typed in the phonetic font's codes and shown as IPA from the
    // start, whether or not a grade has been listed.
    QFont phonetic(VocabularyRules::phoneticFamily());
    phonetic.setPointSizeF(14.25);
    txtSound->setFont(phonetic);
    txtEdition->setText(VocabularyRules::defaultEdition());

    chkLevel = new QCheckBox(QStringLiteral("二级词汇"), m_editorBody);
    chkLevel->setObjectName(QStringLiteral("chkLevel"));
    chkSignal = new QCheckBox(QStringLiteral("标注：△"), m_editorBody);
    chkSignal->setObjectName(QStringLiteral("chkSignal"));
    for (QCheckBox *chk : {chkLevel, chkSignal})
        chk->setFont(uiFont());

    phoneticPalette = new PhoneticPalette(m_editorBody);
    phoneticPalette->setTarget(txtSound);

    picSoundSave = makeButton(m_editorBody, QStringLiteral("picSoundSave"), QStringLiteral("lblSoundSave"),
                              QStringLiteral("保存"));
    lblSoundSave = picSoundSave->caption();
    picSoundCancel = makeButton(m_editorBody, QStringLiteral("picSoundCancel"), QStringLiteral("lblSoundCancel"),
                                QStringLiteral("取消"));
    lblSoundCancel = picSoundCancel->caption();
    connect(picSoundSave, &SkinButton::clicked, this, [this] { lblSoundSave_Click(); });
    connect(picSoundCancel, &SkinButton::clicked, this, [this] { VocabularyCancel(); });

    m_editorTitle = new QLabel(m_editorBody);
    m_editorTitle->setObjectName(QStringLiteral("lblEditTitle"));
    m_editorTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = uiFont(10.5);
    titleFont.setBold(true);
    m_editorTitle->setFont(titleFont);

    // Title and buttons share the top line and the palette has the full width below the
    // fields, so the editor stays whole over the grid of the smallest window.
    auto *grid = new QGridLayout(m_editorBody);
    grid->setContentsMargins(kEditorMargin, kEditorMargin - 4, kEditorMargin, kEditorMargin - 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    grid->addWidget(m_editorTitle, 0, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    buttons->addWidget(picSoundSave);
    buttons->addWidget(picSoundCancel);
    grid->addLayout(buttons, 0, 3);
    grid->addWidget(label(QStringLiteral("版本：")), 1, 0);
    grid->addWidget(txtEdition, 1, 1);
    grid->addWidget(label(QStringLiteral("单元：")), 1, 2);
    grid->addWidget(txtUnit, 1, 3);
    grid->addWidget(label(QStringLiteral("单词：")), 2, 0);
    grid->addWidget(txtWord, 2, 1);
    auto *checks = new QHBoxLayout;
    checks->setSpacing(10);
    checks->addWidget(chkLevel);
    checks->addWidget(chkSignal);
    checks->addStretch(1);
    grid->addLayout(checks, 2, 2, 1, 2);
    grid->addWidget(label(QStringLiteral("单词读音：")), 3, 0);
    auto *sound = new QHBoxLayout;
    sound->setSpacing(4);
    auto slash = [this] {
        auto *l = new QLabel(QStringLiteral("/"), m_editorBody);
        l->setFont(uiFont(12));
        return l;
    };
    sound->addWidget(slash());
    sound->addWidget(txtSound, 1);
    sound->addWidget(slash());
    grid->addLayout(sound, 3, 1);
    grid->addWidget(label(QStringLiteral("意思：")), 4, 0);
    grid->addWidget(txtMeaning, 4, 1, 1, 3);
    grid->addWidget(phoneticPalette, 5, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    QWidget::setTabOrder(txtEdition, txtUnit);
    QWidget::setTabOrder(txtUnit, txtWord);
    QWidget::setTabOrder(txtWord, chkLevel);
    QWidget::setTabOrder(chkLevel, chkSignal);
    QWidget::setTabOrder(chkSignal, txtSound);
    QWidget::setTabOrder(txtSound, txtMeaning);
}

ClickLabel *VocabularySection::lblSound(int index) const
{
    return phoneticPalette->lblSound(index);
}

// ---- The section contract ----

void VocabularySection::load()
{
    refreshGridPictures();
}

void VocabularySection::enter()
{
    picVocabulary->show();
    // Entering runs the section's Return, then lists the grade unless it is listed: the
    // grid shows what it showed when the section was left.
    VocabularyCancel();
    VocabularyLoad();
}

void VocabularySection::leave()
{
    // The options never keep the tool bars of another section disabled.
    if (!picMemory->isHidden()) {
        picMemory->hide();
        shell()->setToolBarsEnabled(true);
    }
    picVocabulary->hide();
}

void VocabularySection::layout(const SectionGeometry &geometry)
{
    picVocabulary->setGeometry(geometry.pane);
    const int width = picVocabulary->width();
    const int height = picVocabulary->height();

    const int listWidth = twipsToPixels(kUnitListWidth);
    const int gridLeft = listWidth + twipsToPixels(kGridGap);
    MSFlexGrid2->setGeometry(gridLeft, 0, qMax(0, width - gridLeft), height);

    fraWords->setGeometry(0, qMax(0, MSFlexGrid2->height() - kFrameHeight), listWidth, kFrameHeight);
    chkEdition->move(kFramePadding + 2, kFramePadding);
    chkUnit->move(kFramePadding + 2, chkEdition->y() + chkEdition->height() + 2);
    picFresh->move(kFramePadding + 2, fraWords->height() - kFramePadding - picFresh->height());
    imgMWords->move(qMax(picFresh->x() + picFresh->width() + 4, fraWords->width() - kFramePadding - imgMWords->width()),
                    picFresh->y() + (picFresh->height() - imgMWords->height()) / 2);

    cmbSenior->setGeometry(0, 0, listWidth, cmbSenior->sizeHint().height());
    const int listTop = cmbSenior->height() + twipsToPixels(kUnitListTop);
    // The list ends a little above the frame of the switches, whatever the grade box's height.
    lstUnit->setGeometry(0, listTop, listWidth, qMax(40, fraWords->y() - listTop - twipsToPixels(kUnitListTop)));

    picEditSound->setGeometry(MSFlexGrid2->geometry());
    placeEditor();
    // The options lie over the grid; the grade box stays at hand, and a grade picked there
    // is the grade recited.
    picMemory->setGeometry(MSFlexGrid2->geometry());
    placeMemoryPane();
}

void VocabularySection::placeEditor()
{
    const int room = picEditSound->width() - 2 * kEditorMargin;
    const int paletteRoom = qMin(room, kEditorMaxWidth) - 2 * kEditorMargin;
    phoneticPalette->arrange(qMin(paletteRoom, phoneticPalette->naturalWidth()));
    m_editorBody->layout()->activate();
    const int bodyWidth = qMax(qMin(room, kEditorMaxWidth), m_editorBody->minimumSizeHint().width());
    const int bodyHeight = m_editorBody->heightForWidth(bodyWidth) > 0 ? m_editorBody->heightForWidth(bodyWidth)
                                                                       : m_editorBody->sizeHint().height();
    // Closer to the top where the window is low.
    const int top = qBound(0, (picEditSound->height() - bodyHeight) / 2, kEditorMargin);
    m_editorBody->setGeometry(kEditorMargin, top, bodyWidth, bodyHeight);
}

void VocabularySection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        if (editorOpen())
            return;
        shell()->setMode(EditMode::Adding);
        VocabularyNew();
        break;
    case ToolCommand::Modify:
        // Without a listed entry there is nothing to change.
        if (dataRows() == 0 || editorOpen())
            return;
        VocabularyEdit();
        break;
    case ToolCommand::Delete:
        VocabularyDelAsk();
        break;
    case ToolCommand::Return:
        VocabularyCancel();
        break;
    case ToolCommand::Save:
        lblSoundSave_Click();
        break;
    default:
        break;
    }
}

void VocabularySection::applySkin(const SkinLook &look)
{
    applyButtonLook(look);
    refreshGridPictures();
    placeEditor();
}

// ---- Custom buttons ----

void VocabularySection::applyButtonLook(const SkinLook &look)
{
    for (SkinButton *button : {picFresh, picSoundSave, picSoundCancel, picStart, picMCancel}) {
        button->setLook(look);
        if (!look.button3Normal.isNull())
            button->setFixedSize(look.button3Normal.size());
    }
}

// ---- Helpers ----

QString VocabularySection::gradeTable() const
{
    return VocabularyRules::gradeTable(cmbSenior->currentText());
}

VocabularyRules::ListKind VocabularySection::listKind() const
{
    return m_view == View::Unit ? ListKind::Unit : ListKind::Grade;
}

int VocabularySection::dataRows() const
{
    return MSFlexGrid2->Rows() - 1;
}

bool VocabularySection::editorOpen() const
{
    return !picEditSound->isHidden();
}

int VocabularySection::gridRowOf(const QString &table, qint64 rowid) const
{
    const int current = MSFlexGrid2->Row();
    auto matches = [&](int row) {
        return row >= 1 && row <= int(m_rows.size()) && MSFlexGrid2->RowData(row) == rowid &&
               m_rows[std::size_t(row - 1)].table == table;
    };
    if (matches(current))
        return current;
    for (int row = 1; row <= int(m_rows.size()); ++row) {
        if (matches(row))
            return row;
    }
    return 0;
}

QString VocabularySection::gridLine(int row) const
{
    const FlexGrid *g = MSFlexGrid2;
    if (row < 1 || row >= g->Rows())
        return {};
    return g->TextMatrix(row, ColWord) + QLatin1Char(' ') + g->TextMatrix(row, ColSound) + QLatin1Char(' ') +
           g->TextMatrix(row, ColMeaning);
}

bool VocabularySection::tableDamaged(const QString &table)
{
    return shell()->unreadableTables().contains(table);
}

void VocabularySection::showListedCount()
{
    if (shell()->currentSection() == SectionId::Vocabulary)
        shell()->showRecordNumber(vocabularyCount);
}

// ---- Listing ----

void VocabularySection::reportReadFailure(const QString &error)
{
    ShowMessage(QStringLiteral("无法读取词汇表：%1\n资料库文件未作改动。").arg(error), ConfirmCode::None,
                MessageStyle::Critical, QStringLiteral("读取出错"), shell()->window());
}

bool VocabularySection::readGrade(const QString &table)
{
    VocabularyStore store(shell()->db());
    if (store.gradeRows(table, &m_spare))
        return true;
    reportReadFailure(store.lastError());
    return false;
}

bool VocabularySection::readUnit(const QString &table, const QString &unit)
{
    VocabularyStore store(shell()->db());
    if (store.unitRows(table, unit, &m_spare))
        return true;
    reportReadFailure(store.lastError());
    return false;
}

bool VocabularySection::VocabularyLoad()
{
    if (vocabularyLoaded)
        return true;
    // The fill runs no events, so nothing can start a second load inside it; should a
    // handler of the grid's own signals try, it is refused rather than nested.
    if (m_filling)
        return false;
    const QString table = gradeTable();
    WaitCursor wait;
    if (!readGrade(table)) {
        // The grid never shows another grade under this grade's name.
        m_spare.clear();
        m_rows.swap(m_spare);
        rebuildUnitList({});
        fillGrid(View::Grade);
        return false;
    }
    m_rows.swap(m_spare);
    rebuildUnitList(VocabularyRules::unitsOf(m_rows));
    fillGrid(View::Grade);
    vocabularyLoaded = true;
    return true;
}

void VocabularySection::cmbSenior_Click()
{
    shell()->closeMenus();
    vocabularyLoaded = false;
    VocabularyLoad();
    // A new entry goes to the grade the box names: the heading says which.
    if (editorOpen())
        showEditorTitle();
    // The grade recited follows the grade box, with its own units.
    if (picMemory->isHidden())
        fraUnits->setTitle(cmbSenior->currentText());
    else
        fillUnitNumbers();
}

void VocabularySection::showGrade(const QString &table)
{
    vocabularyLoaded = false;
    if (shell()->currentSection() != SectionId::Vocabulary)
        return; // the next entry lists the grade afresh
    const int i = cmbSenior->findText(VocabularyRules::gradeName(table));
    if (i >= 0)
        cmbSenior->setCurrentIndex(i);
    cmbSenior_Click();
}

VocabularySection::Listing VocabularySection::listing() const
{
    Listing shown;
    shown.grade = cmbSenior->currentText();
    shown.view = m_view;
    if (m_view == View::Unit && lstUnit->currentRow() > 0)
        shown.unit = lstUnit->currentItem()->text().trimmed();
    return shown;
}

void VocabularySection::lblFresh_Click()
{
    if (!picFresh->isEnabled())
        return;
    vocabularyLoaded = false;
    VocabularyLoad();
}

void VocabularySection::lstUnit_Click()
{
    shell()->closeMenus();
    const QListWidgetItem *item = lstUnit->currentItem();
    if (!item || m_filling || !lstUnit->isEnabled())
        return;
    const bool whole = lstUnit->row(item) == 0;
    const QString unit = item->data(kUnitRole).toString();
    const QString table = gradeTable();
    WaitCursor wait;
    if (!(whole ? readGrade(table) : readUnit(table, unit)))
        return;
    m_rows.swap(m_spare);
    {
        const QSignalBlocker blockEdition(chkEdition);
        const QSignalBlocker blockUnit(chkUnit);
        chkEdition->setChecked(false);
        chkUnit->setChecked(false);
    }
    // Labels the list does not know yet (entries added since the grade was listed).
    for (const QString &label : VocabularyRules::unitsOf(m_rows))
        addUnitItem(label);
    fillGrid(View::Unit);
}

ExportContent VocabularySection::exportContent(ExportScope scope) const
{
    ExportContent content;
    content.kind = ExportContent::Kind::Lines;
    const FlexGrid *g = MSFlexGrid2;
    int first = 1;
    int last = g->Rows() - 1;
    if (scope == ExportScope::Selected) {
        first = qMin(g->Row(), g->RowSel());
        last = qMax(g->Row(), g->RowSel());
    }
    // Transcriptions leave as Unicode IPA: the phonetic font's codes read as stray letters
    // in any other program.
    for (int row = qMax(first, 1); row <= last; ++row)
        content.lines << g->TextMatrix(row, ColWord) + QLatin1Char(' ') +
                             PhoneticIpa::toIpa(g->TextMatrix(row, ColSound)) + QLatin1Char(' ') +
                             g->TextMatrix(row, ColMeaning);
    return content;
}

void VocabularySection::search(const QString &text)
{
    if (SearchPattern::parse(text).isEmpty())
        return;
    std::vector<VocabularyMatch> matches;
    {
        WaitCursor wait;
        SearchService service(shell()->db());
        if (!service.vocabularySearch(text, &matches)) {
            ShowMessage(QStringLiteral("查找失败：\n") + service.lastError(), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("查找结果"), shell()->window());
            return;
        }
    }
    showSearchRows(matches);
    if (matches.empty())
        ShowMessage(QStringLiteral("没有找到相关记录。"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("查找结果"), shell()->window());
}

void VocabularySection::showSearchRows(const std::vector<VocabularyMatch> &matches)
{
    if (m_filling)
        return;
    m_spare.clear();
    m_spare.reserve(matches.size());
    QList<int> numbers;
    numbers.reserve(qsizetype(matches.size()));
    for (const VocabularyMatch &match : matches) {
        VocabularyRow &row = m_spare.emplace_back();
        row.rowid = match.rowid;
        row.table = match.gradeTable;
        row.edition = match.edition;
        row.unit = match.unit;
        row.signal = match.signal;
        row.word = match.word;
        row.level = match.level;
        row.sound = match.sound;
        row.meaning = match.meaning;
        numbers.append(match.number);
    }
    m_rows.swap(m_spare);
    fillGrid(View::Search, numbers);
}

void VocabularySection::rebuildUnitList(const QStringList &units)
{
    const QSignalBlocker block(lstUnit);
    lstUnit->clear();
    lstUnit->addItem(kShowAll);
    for (const QString &unit : units)
        addUnitItem(unit);
    lstUnit->setCurrentRow(0);
}

void VocabularySection::addUnitItem(const QString &unit)
{
    const QString label = VocabularyRules::trimSpaces(unit);
    for (int i = 1; i < lstUnit->count(); ++i) {
        if (lstUnit->item(i)->data(kUnitRole).toString() == label)
            return;
    }
    const QSignalBlocker block(lstUnit);
    auto *item = new QListWidgetItem(label.isEmpty() ? kNoUnitCaption : label, lstUnit);
    item->setData(kUnitRole, label);
}

void VocabularySection::writeHeader(View view)
{
    FlexGrid *g = MSFlexGrid2;
    const QStringList headers = VocabularyRules::headerTexts();
    for (int c = 0; c < kColumns; ++c)
        g->setTextMatrix(0, c, headers.at(c));
    QList<int> widths;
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
        if (widths.at(c) >= 0)
            g->setColWidth(c, widths.at(c));
    }
    g->setRowHeight(0, VocabularyRules::kHeaderRowHeight);
    g->setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellPicture(c == ColNumber ? shell()->look().shuBar : shell()->look().hengBar);
        g->setCellAlignment(kCentre);
    }
}

void VocabularySection::setRowLook(int row)
{
    FlexGrid *g = MSFlexGrid2;
    g->setRow(row);
    g->setCol(ColNumber);
    g->setCellPicture(shell()->look().shuBar);
    g->setCellAlignment(kCentre);
    g->setCol(ColSound);
    g->setCellFontName(VocabularyRules::phoneticFamily());
}

void VocabularySection::writeRow(int row, const VocabularyRow &entry, int number)
{
    FlexGrid *g = MSFlexGrid2;
    g->setRowHeight(row, VocabularyRules::rowHeight(entry));
    g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(number));
    g->setTextMatrix(row, ColLevel, m_view == View::Search ? VocabularyRules::gradeName(entry.table) : entry.level);
    g->setTextMatrix(row, ColEdition, entry.edition);
    g->setTextMatrix(row, ColUnit, entry.unit);
    g->setTextMatrix(row, ColWord, VocabularyRules::wordCell(entry, listKind()));
    g->setTextMatrix(row, ColSound, entry.sound);
    g->setTextMatrix(row, ColMeaning, entry.meaning);
    g->setRowData(row, entry.rowid);
}

void VocabularySection::fillGrid(View view, const QList<int> &numbers)
{
    FlexGrid *g = MSFlexGrid2;
    m_filling = true;
    m_view = view;
    const int count = int(m_rows.size());
    g->setRedraw(false);
    g->setRows(1);
    writeHeader(view);
    g->setRows(count + 1);
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        writeRow(row, m_rows[std::size_t(i)], i < numbers.size() ? numbers.at(i) : row);
        setRowLook(row);
    }
    // The last data row is the current one; the list shows its top.
    g->setRow(count);
    g->setCol(ColWord);
    if (count > 0)
        g->setTopRow(1);
    g->setRedraw(true);
    vocabularyCount = count;
    m_filling = false;
    showListedCount();
}

void VocabularySection::refreshGridPictures()
{
    FlexGrid *g = MSFlexGrid2;
    const int row = g->Row();
    const int col = g->Col();
    g->setRedraw(false);
    g->setRow(0);
    for (int c = 0; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellPicture(c == ColNumber ? shell()->look().shuBar : shell()->look().hengBar);
    }
    g->setCol(ColNumber);
    for (int r = 1; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCellPicture(shell()->look().shuBar);
    }
    g->setRow(row);
    g->setCol(col);
    g->setRedraw(true);
}

// ---- Editor ----

void VocabularySection::setBrowsingEnabled(bool enabled)
{
    for (QWidget *w :
         {static_cast<QWidget *>(lstUnit), static_cast<QWidget *>(cmbSenior), static_cast<QWidget *>(picFresh),
          static_cast<QWidget *>(chkEdition), static_cast<QWidget *>(chkUnit)})
        w->setEnabled(enabled);
}

void VocabularySection::clearEditor()
{
    txtWord->clear();
    txtSound->clear();
    txtMeaning->clear();
    chkSignal->setChecked(false);
    chkLevel->setChecked(false);
}

void VocabularySection::openEditor()
{
    picEditSound->show();
    picEditSound->raise();
    placeEditor();
    txtWord->setFocus(Qt::OtherFocusReason);
    // The clipboard commands act on the editor, never on a box of another section.
    shell()->setEditTarget(txtWord);
}

void VocabularySection::VocabularyNew()
{
    m_editTable.clear();
    m_editRowid = 0;
    const FlexGrid *g = MSFlexGrid2;
    const int row = g->Row();
    if (dataRows() > 0 && row >= 1) {
        txtEdition->setText(g->TextMatrix(row, ColEdition));
        txtUnit->setText(g->TextMatrix(row, ColUnit));
    } else {
        // Nothing listed to start from: the defaults.
        txtEdition->setText(VocabularyRules::defaultEdition());
        txtUnit->clear();
    }
    clearEditor();
    showEditorTitle();
    openEditor();
    m_editorSnapshot = editorDraft();
}

void VocabularySection::VocabularyEdit()
{
    const int row = MSFlexGrid2->Row();
    if (row < 1 || row > int(m_rows.size()) || MSFlexGrid2->RowData(row) != m_rows[std::size_t(row - 1)].rowid) {
        // No listed entry: the mode stays as it was.
        return;
    }
    shell()->setMode(EditMode::Editing);
    const VocabularyRow &entry = m_rows[std::size_t(row - 1)];
    m_editTable = entry.table;
    m_editRowid = entry.rowid;
    // The stored entry, so the editor shows the level and the mark as stored, also for a
    // row of search results, whose column 1 holds the grade.
    const VocabularyDraft draft = VocabularyRules::draftOf(entry);
    txtEdition->setText(draft.edition);
    txtUnit->setText(draft.unit);
    txtWord->setText(draft.word);
    txtSound->setText(draft.sound);
    txtMeaning->setText(draft.meaning);
    chkLevel->setChecked(draft.secondLevel);
    chkSignal->setChecked(draft.marked);
    showEditorTitle();
    openEditor();
    setBrowsingEnabled(false);
    m_editorSnapshot = editorDraft();
}

void VocabularySection::showEditorTitle()
{
    // A change stays in its record's grade; a new entry goes to the grade box's.
    if (m_editRowid != 0)
        m_editorTitle->setText(QStringLiteral("修改词汇（%1）").arg(VocabularyRules::gradeName(m_editTable)));
    else
        m_editorTitle->setText(QStringLiteral("添加词汇（%1）").arg(cmbSenior->currentText()));
}

bool VocabularySection::hasUnsavedChanges() const
{
    return editorOpen() && m_editorSnapshot && *m_editorSnapshot != editorDraft();
}

void VocabularySection::MSFlexGrid2_DblClick()
{
    // Only while browsing: an open editor keeps what is typed in it.
    if (shell()->mode() != EditMode::Browsing || editorOpen() || dataRows() == 0)
        return;
    VocabularyEdit();
}

VocabularyDraft VocabularySection::editorDraft() const
{
    VocabularyDraft draft;
    draft.edition = txtEdition->text();
    draft.unit = txtUnit->text();
    draft.word = txtWord->text();
    draft.sound = txtSound->text();
    draft.meaning = txtMeaning->text();
    draft.secondLevel = chkLevel->isChecked();
    draft.marked = chkSignal->isChecked();
    return draft;
}

void VocabularySection::lblSoundSave_Click()
{
    if (shell()->mode() == EditMode::Adding)
        VocabularySaveNew();
    else if (shell()->mode() == EditMode::Editing)
        VocabularySaveEdit();
}

void VocabularySection::reportWriteFailure(const QString &title, const QString &error)
{
    ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + error, ConfirmCode::None, MessageStyle::Critical,
                title, shell()->window());
}

void VocabularySection::VocabularySaveNew()
{
    const QString table = gradeTable();
    if (tableDamaged(table)) {
        reportWriteFailure(QStringLiteral("保存出错"),
                           QStringLiteral("%1的数据已损坏，请先从备份恢复资料库。").arg(cmbSenior->currentText()));
        return;
    }
    WaitCursor wait;
    VocabularyStore store(shell()->db());
    VocabularyRow stored;
    // The grid shows the entry only once it is stored; a refused write keeps the editor
    // open with everything typed.
    if (store.add(table, editorDraft(), &stored) != VocabularyStore::Outcome::Saved) {
        reportWriteFailure(QStringLiteral("保存出错"), store.lastError());
        return;
    }

    FlexGrid *g = MSFlexGrid2;
    const int row = g->Rows();
    m_rows.push_back(stored);
    g->setRows(row + 1);
    writeRow(row, stored, row);
    setRowLook(row);
    for (int c = ColLevel; c < kColumns; ++c) {
        g->setCol(c);
        g->setCellAlignment(kLeftTop);
    }
    g->setRow(row);
    g->setCol(ColWord);
    g->setTopRow(qMax(1, row - 4));
    if (table == gradeTable() && m_view != View::Search)
        addUnitItem(stored.unit);

    shell()->setLiveTotal(shell()->liveTotal() + 1);
    vocabularyCount = dataRows();
    showListedCount();
    closeEditor();
}

void VocabularySection::VocabularySaveEdit()
{
    if (m_editRowid == 0) {
        closeEditor();
        return;
    }
    if (tableDamaged(m_editTable)) {
        reportWriteFailure(
            QStringLiteral("保存出错"),
            QStringLiteral("%1的数据已损坏，请先从备份恢复资料库。").arg(VocabularyRules::gradeName(m_editTable)));
        return;
    }
    WaitCursor wait;
    VocabularyStore store(shell()->db());
    VocabularyRow stored;
    // Exactly the record the row showed when the editor opened.
    switch (store.change(m_editTable, m_editRowid, editorDraft(), &stored)) {
    case VocabularyStore::Outcome::Saved:
        break;
    case VocabularyStore::Outcome::Missing: {
        const QString table = m_editTable;
        const qint64 rowid = m_editRowid;
        closeEditor();
        ShowMessage(QStringLiteral("记录为空，或有不可识别字符。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), shell()->window());
        relistWithout(table, rowid);
        return;
    }
    case VocabularyStore::Outcome::Failed:
        reportWriteFailure(QStringLiteral("保存出错"), store.lastError());
        return;
    }

    const int row = gridRowOf(m_editTable, m_editRowid);
    if (row > 0) {
        m_rows[std::size_t(row - 1)] = stored;
        FlexGrid *g = MSFlexGrid2;
        const QString number = g->TextMatrix(row, ColNumber);
        g->setRedraw(false);
        writeRow(row, stored, 0);
        g->setTextMatrix(row, ColNumber, number);
        g->setRedraw(true);
        g->setRow(row);
    }
    if (m_editTable == gradeTable() && m_view != View::Search)
        addUnitItem(stored.unit);
    closeEditor();
}

void VocabularySection::closeEditor()
{
    picEditSound->hide();
    shell()->setMode(EditMode::Browsing);
    setBrowsingEnabled(true);
    m_editTable.clear();
    m_editRowid = 0;
    m_editorSnapshot.reset();
    if (shell()->editTarget() && picEditSound->isAncestorOf(shell()->editTarget()))
        shell()->setEditTarget(nullptr);
}

void VocabularySection::VocabularyCancel()
{
    closeEditor();
}

void VocabularySection::VocabularyDelAsk()
{
    // Deleting acts on the current row while browsing; without a listed entry there is
    // nothing to ask about.
    if (shell()->mode() != EditMode::Browsing || editorOpen() || dataRows() == 0 || MSFlexGrid2->Row() < 1)
        return;
    ShowMessage(QStringLiteral("将彻底删除记录，是否进行？"), ConfirmCode::VocabularyDel,
                MessageStyle::QuestionOkCancel, QStringLiteral("提示"), shell()->window());
}

void VocabularySection::VocabularyDel()
{
    QWidget *main = shell()->window();
    FlexGrid *g = MSFlexGrid2;
    const int row = g->Row();
    if (row < 1 || row > int(m_rows.size())) {
        main->setEnabled(true);
        return;
    }
    const VocabularyRow entry = m_rows[std::size_t(row - 1)];
    if (tableDamaged(entry.table)) {
        main->setEnabled(true);
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n%1的数据已损坏，请先从备份恢复资料库。")
                        .arg(VocabularyRules::gradeName(entry.table)),
                    ConfirmCode::None, MessageStyle::Critical, QStringLiteral("删除出错"), main);
        return;
    }
    VocabularyStore store(shell()->db());
    VocabularyStore::Outcome outcome;
    {
        WaitCursor wait;
        outcome = store.remove(entry.table, entry.rowid);
    }
    main->setEnabled(true);
    switch (outcome) {
    case VocabularyStore::Outcome::Saved:
        break;
    case VocabularyStore::Outcome::Missing: {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("My"), QStringLiteral("出错！"), QMessageBox::Ok, main);
        box.setInformativeText(QStringLiteral("此词汇已不在资料库中。"));
        box.exec();
        relistWithout(entry.table, entry.rowid);
        return;
    }
    case VocabularyStore::Outcome::Failed:
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + store.lastError(), ConfirmCode::None,
                    MessageStyle::Critical, QStringLiteral("删除出错"), main);
        return;
    }

    // Exactly the row of the record; the numbers below it are not renumbered.
    g->RemoveItem(row);
    m_rows.erase(m_rows.begin() + (row - 1));
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    vocabularyCount = dataRows();
    showListedCount();
    main->activateWindow();
}

void VocabularySection::relistWithout(const QString &table, qint64 rowid)
{
    // Another program removed the record: the listing is read again, so the entry leaves the
    // grid. Search results cannot be read again without their search; they lose the row.
    switch (m_view) {
    case View::Grade:
        vocabularyLoaded = false;
        VocabularyLoad();
        return;
    case View::Unit: {
        // The unit shown, also while a message holds the list disabled.
        const QListWidgetItem *item = lstUnit->currentItem();
        if (!item)
            return;
        const QString grade = gradeTable();
        WaitCursor wait;
        if (lstUnit->row(item) == 0 ? readGrade(grade) : readUnit(grade, item->data(kUnitRole).toString())) {
            m_rows.swap(m_spare);
            fillGrid(View::Unit);
        }
        return;
    }
    case View::Search:
        break;
    }
    const int row = gridRowOf(table, rowid);
    if (row < 1)
        return;
    MSFlexGrid2->RemoveItem(row);
    m_rows.erase(m_rows.begin() + (row - 1));
    vocabularyCount = dataRows();
    showListedCount();
}

// ---- Recitation ----

namespace {
VocabularySection::ColourChooser &colourChooser()
{
    static VocabularySection::ColourChooser chooser;
    return chooser;
}
} // namespace

void VocabularySection::setColourChooser(ColourChooser chooser)
{
    colourChooser() = std::move(chooser);
}

void VocabularySection::buildMemoryPane()
{
    picMemory = new QFrame(picVocabulary);
    picMemory->setObjectName(QStringLiteral("picMemory"));
    fillBackground(picMemory);
    picMemory->hide();

    m_memoryBody = new QFrame(picMemory);
    m_memoryBody->setObjectName(QStringLiteral("memoryBody"));
    m_memoryBody->setStyleSheet(
        QStringLiteral("#memoryBody { background: #ffffff; border: 1px solid #d5dae0; border-radius: 6px; }"));

    auto label = [](const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        l->setFont(uiFont());
        return l;
    };
    auto *title = label(QStringLiteral("背单词"), m_memoryBody);
    QFont titleFont = uiFont(10.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *hint = label(QStringLiteral("单词和意思在屏幕底部逐个浮现，双击浮动文字即可退出。"), m_memoryBody);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #5a6776;"));

    fraUnits = new QGroupBox(cmbSenior->currentText(), m_memoryBody);
    fraUnits->setObjectName(QStringLiteral("fraUnits"));
    fraUnits->setFont(uiFont());
    cmbUnit1 = new QComboBox(fraUnits);
    cmbUnit1->setObjectName(QStringLiteral("cmbUnit1"));
    cmbUnit2 = new QComboBox(fraUnits);
    cmbUnit2->setObjectName(QStringLiteral("cmbUnit2"));
    for (QComboBox *box : {cmbUnit1, cmbUnit2}) {
        box->setFont(uiFont());
        box->setMinimumContentsLength(3);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { cmbUnit_Change(); });
    }
    cmbUnit2->setEnabled(false);
    auto *units = new QHBoxLayout(fraUnits);
    units->setContentsMargins(10, 6, 10, 8);
    units->setSpacing(6);
    units->addWidget(label(QStringLiteral("Unit"), fraUnits));
    units->addWidget(cmbUnit1);
    units->addWidget(label(QStringLiteral("→"), fraUnits));
    units->addWidget(label(QStringLiteral("Unit"), fraUnits));
    units->addWidget(cmbUnit2);
    units->addStretch(1);

    chkUnits = new QCheckBox(QStringLiteral("多个单元显示"), m_memoryBody);
    chkUnits->setObjectName(QStringLiteral("chkUnits"));
    chkUnits->setFont(uiFont());
    connect(chkUnits, &QCheckBox::toggled, this, [this] { chkUnits_Click(); });

    cmbTime = new QComboBox(m_memoryBody);
    cmbTime->setObjectName(QStringLiteral("cmbTime"));
    cmbTime->setFont(uiFont());
    cmbTime->setEditable(true);
    cmbTime->setInsertPolicy(QComboBox::NoInsert);
    cmbTime->setMinimumContentsLength(3);
    cmbTime->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int i = 1; i <= 10; ++i)
        cmbTime->addItem(QString::number(i));
    cmbTime->setCurrentText(QStringLiteral("3"));

    lblColor = new ClickLabel(m_memoryBody);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    lblColor->setFixedSize(48, 20);
    lblColor->setCursor(Qt::PointingHandCursor);
    lblColor->setToolTip(QStringLiteral("单击选择浮动文字的颜色"));
    connect(lblColor, &ClickLabel::Click, this, [this] { lblColor_Click(); });
    setSwatch(m_swatch);

    picStart = makeButton(m_memoryBody, QStringLiteral("picStart"), QStringLiteral("lblStart"), QStringLiteral("开始"));
    lblStart = picStart->caption();
    picMCancel =
        makeButton(m_memoryBody, QStringLiteral("picMCancel"), QStringLiteral("lblMCancel"), QStringLiteral("取消"));
    lblMCancel = picMCancel->caption();
    connect(picStart, &SkinButton::clicked, this, [this] { lblStart_Click(); });
    connect(picMCancel, &SkinButton::clicked, this, [this] { lblMCancel_Click(); });

    auto *grid = new QGridLayout(m_memoryBody);
    grid->setContentsMargins(16, 12, 16, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(9);
    grid->addWidget(title, 0, 0, 1, 4);
    grid->addWidget(hint, 1, 0, 1, 4);
    grid->addWidget(fraUnits, 2, 0, 1, 4);
    grid->addWidget(chkUnits, 3, 0, 1, 4, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("显示频率："), m_memoryBody), 4, 0);
    grid->addWidget(cmbTime, 4, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("秒"), m_memoryBody), 4, 2);
    grid->addWidget(label(QStringLiteral("显示颜色："), m_memoryBody), 5, 0);
    grid->addWidget(lblColor, 5, 1, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap * 2);
    buttons->addStretch(1);
    buttons->addWidget(picStart);
    buttons->addWidget(picMCancel);
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

void VocabularySection::placeMemoryPane()
{
    m_memoryBody->layout()->activate();
    const QSize hint = m_memoryBody->sizeHint();
    const int width = qMin(qMax(hint.width(), 300), qMax(hint.width(), picMemory->width() - 2 * kEditorMargin));
    m_memoryBody->setGeometry(kEditorMargin, kEditorMargin, qMin(width, 380), hint.height());
}

void VocabularySection::setSwatch(const QColor &colour)
{
    m_swatch = colour;
    lblColor->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid #8795a5; border-radius: 2px;").arg(colour.name()));
}

void VocabularySection::fillUnitNumbers()
{
    fraUnits->setTitle(cmbSenior->currentText());
    QList<int> numbers;
    const QString table = gradeTable();
    VocabularyStore store(shell()->db());
    if (!table.isEmpty() && !store.unitNumbers(table, &numbers))
        reportReadFailure(store.lastError());
    const QSignalBlocker block1(cmbUnit1);
    const QSignalBlocker block2(cmbUnit2);
    cmbUnit1->clear();
    cmbUnit2->clear();
    for (int n : numbers) {
        cmbUnit1->addItem(QString::number(n), n);
        cmbUnit2->addItem(QString::number(n), n);
    }
    // Unit 1 to unit 2, or as near as the grade has.
    cmbUnit1->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
    cmbUnit2->setCurrentIndex(numbers.isEmpty() ? -1 : qMin(1, int(numbers.size()) - 1));
}

void VocabularySection::imgMWords_Click()
{
    shell()->closeMenus();
    // An open editor keeps what is typed in it.
    if (editorOpen() || m_memory)
        return;
    fillUnitNumbers();
    cmbTime->setCurrentText(QStringLiteral("3"));
    chkUnits_Click();
    picMemory->show();
    picMemory->raise();
    placeMemoryPane();
    shell()->setToolBarsEnabled(false);
}

void VocabularySection::chkUnits_Click()
{
    cmbUnit2->setEnabled(chkUnits->isChecked());
}

void VocabularySection::cmbUnit_Change()
{
    const int first = cmbUnit1->currentData().toInt();
    if (cmbUnit1->currentIndex() < 0 || cmbUnit2->currentIndex() < 0 || first <= cmbUnit2->currentData().toInt())
        return;
    // The next unit after the first, or the first itself where the grade has no later one.
    int pick = cmbUnit1->currentIndex();
    for (int i = 0; i < cmbUnit2->count(); ++i) {
        if (cmbUnit2->itemData(i).toInt() > first) {
            pick = i;
            break;
        }
    }
    const QSignalBlocker block(cmbUnit2);
    cmbUnit2->setCurrentIndex(pick);
}

void VocabularySection::lblColor_Click()
{
    QColor chosen;
    if (colourChooser())
        chosen = colourChooser()(shell()->window(), m_swatch);
    else
        chosen = QColorDialog::getColor(m_swatch, shell()->window(), QStringLiteral("显示颜色"));
    // A cancelled dialog keeps the colour.
    if (chosen.isValid())
        setSwatch(chosen);
}

void VocabularySection::lblMCancel_Click()
{
    picMemory->hide();
    shell()->setToolBarsEnabled(true);
}

bool VocabularySection::lblStart_Click()
{
    if (m_memory)
        return false;
    QWidget *main = shell()->window();
    bool isNumber = false;
    const int seconds = cmbTime->currentText().trimmed().toInt(&isNumber);
    if (!isNumber || seconds < 1 || seconds > kLongestFrequency) {
        ShowMessage(QStringLiteral("显示频率请填写 1 到 %1 之间的整数（秒）。").arg(kLongestFrequency),
                    ConfirmCode::None, MessageStyle::Exclamation, QStringLiteral("背单词"), main);
        return false;
    }

    const QString table = VocabularyRules::gradeTable(fraUnits->title());
    QList<int> units;
    if (cmbUnit1->currentIndex() >= 0) {
        const int first = cmbUnit1->currentData().toInt();
        const int last =
            chkUnits->isChecked() && cmbUnit2->currentIndex() >= 0 ? cmbUnit2->currentData().toInt() : first;
        // Only the units the grade has: no number typed anywhere makes a long loop.
        for (int i = 0; i < cmbUnit1->count(); ++i) {
            const int n = cmbUnit1->itemData(i).toInt();
            if (n >= first && n <= last)
                units.append(n);
        }
    }

    std::vector<RecitationItem> items;
    {
        WaitCursor wait;
        VocabularyStore store(shell()->db());
        if (!table.isEmpty() && !units.isEmpty() && !store.recitationList(table, units, &items)) {
            reportReadFailure(store.lastError());
            return false;
        }
    }
    if (items.empty()) {
        ShowMessage(
            QStringLiteral("所选单元没有可背诵的单词。\n只有标题为“Unit 数字”的单元可以背诵，标注△的单词不显示。"),
            ConfirmCode::None, MessageStyle::Information, QStringLiteral("背单词"), main);
        return false;
    }

    m_memory = std::make_unique<FrmMemory>(m_swatch);
    connect(m_memory.get(), &FrmMemory::ended, this, [this] { endRecitation(); });
    m_memory->start(std::move(items), seconds * 1000);
    lblMCancel_Click();
    main->hide();
    return true;
}

void VocabularySection::endRecitation()
{
    QWidget *main = shell()->window();
    main->show();
    main->raise();
    main->activateWindow();
    // Called from the bar's own close: it goes once its event is done.
    if (m_memory)
        m_memory.release()->deleteLater();
}

// ---- Phonetic font repair ----

void VocabularySection::PhoneticFontFix()
{
    ::PhoneticFontFix::Result result;
    {
        WaitCursor wait;
        result = ::PhoneticFontFix::run();
    }
    ShowMessage(result.message(), ConfirmCode::None, result.ok() ? MessageStyle::Information : MessageStyle::Critical,
                result.title(), shell()->window());
}

// ---- Events ----

bool VocabularySection::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress &&
        (watched == picVocabulary || watched == lstUnit->viewport() || watched == cmbSenior)) {
        shell()->closeMenus();
    } else if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        // The clipboard commands act on the editor box last pressed or entered.
        if (type == QEvent::MouseButtonPress || type == QEvent::FocusIn) {
            if (type == QEvent::MouseButtonPress)
                shell()->closeMenus();
            shell()->setEditTarget(box);
        } else if (type == QEvent::KeyPress && box == txtMeaning) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                lblSoundSave_Click();
                return true;
            }
        }
    }
    return Section::eventFilter(watched, event);
}
