#include "phrases/phrasessection.h"

#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/onelinebox.h"
#include "core/richtextbox.h"
#include "core/shell.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "core/waitcursor.h"
#include "data/searchservice.h"
#include "phrases/phrasesplit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace {

const QString kShowAll = QStringLiteral("=全部显示=");
const QString kEnPhrases = QStringLiteral("EnPhrases");
const QStringList kCollectionFields{QStringLiteral("En_item"), QStringLiteral("En_Class"),
                                    QStringLiteral("En_Explain")};

// The particle list of the verb-phrase groups, as the window design fills lstPrep.
const char *const kParticles[] = {
    "about", "above",   "across", "after",  "against", "ahead",   "along",  "around", "as",   "at",
    "away",  "back",    "before", "behind", "below",   "between", "beyond", "by",     "down", "for",
    "from",  "in",      "into",   "like",   "of",      "off",     "on",     "out",    "over", "past",
    "round", "through", "to",     "under",  "up",      "upon",    "with",
};

// Window design, in twips inside picPhrases.
constexpr int kHeaderLeft = 60;
constexpr int kHeaderTop = 60;
constexpr int kHeaderWidth = 1560;
constexpr int kHeaderHeight = 420;
constexpr int kListLeft = 120;
constexpr int kPanelLeft = 100;
constexpr int kGridGap = 180;
constexpr int kTileMargin = 30;
constexpr int kTileGap = 20;
constexpr int kEditorHeight = 1650;
constexpr int kButtonRight = 300;

// The phrase grid's columns.
enum PhraseColumn : int { ColNumber = 0, ColHidden = 1, ColPhrase = 2, ColExplanation = 3, kColumns = 4 };

// Grid rows and the explanation column, in twips.
constexpr int kHeaderRowHeight = 350;
constexpr int kRowHeight = 400;
constexpr int kTallRowHeight = 600;
constexpr int kTallerRowHeight = 900;
// The explanation takes the grid's spare width; a narrow window narrows the phrase and the
// explanation alike, down to this.
constexpr int kLeastExplanationWidth = 2000;

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;

// Group listings raise long explanations; saves use a threshold one character higher.
int listedRowHeight(const QString &explanation)
{
    const qsizetype n = explanation.size();
    return n > 47 ? kTallerRowHeight : n > 23 ? kTallRowHeight : kRowHeight;
}

int savedRowHeight(const QString &explanation)
{
    const qsizetype n = explanation.size();
    return n > 48 ? kTallerRowHeight : n > 24 ? kTallRowHeight : kRowHeight;
}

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

} // namespace

struct PhrasesSection::GroupDef
{
    QString table;
    QStringList fields; // class, phrase, explanation
};

const PhrasesSection::GroupDef &PhrasesSection::groupDef(Group group) const
{
    static const GroupDef a{
        QStringLiteral("VerbA"),
        {QStringLiteral("Verb1_Class"), QStringLiteral("Verb1_Phrase"), QStringLiteral("Verb1_Explain")}};
    static const GroupDef b{
        QStringLiteral("VerbB"),
        {QStringLiteral("Verb2_Class"), QStringLiteral("Verb2_Phrase"), QStringLiteral("Verb2_Explain")}};
    return group == Group::A ? a : b;
}

PhrasesSection::PhrasesSection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("PhrasesSection"));

    picPhrases = new QWidget(host->window());
    picPhrases->setObjectName(QStringLiteral("picPhrases"));
    picPhrases->hide();
    QWidget *pane = picPhrases;
    fillBackground(pane);
    pane->setMouseTracking(true);
    pane->installEventFilter(this);

    MSFlexGrid1 = new FlexGrid(pane);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setCols(kColumns);
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, [this] { shell()->closeMenus(); });
    connect(MSFlexGrid1, &FlexGrid::MouseMove, this, [this] { restoreHover(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

    buildAccordion();
    buildEditor();

    // The design-time faces; the skin replaces them when it is applied.
    setButtonFaces(host->look().button3Normal, host->look().button3Down);

    refreshTiles();
    arrangeTiles();
    placeAccordion();

    ConfirmActions::registerAction(ConfirmCode::PhraseDel, this, [this] { phraseDel(); });
}

void PhrasesSection::buildAccordion()
{
    QWidget *pane = picPhrases;
    auto header = [this, pane](const QString &name, std::array<QPixmap, 2> &pics, const QString &file,
                               const QString &badge, const QString &text) {
        for (int look = 0; look < 2; ++look) {
            pics[look] = DesignLook::picture(QStringLiteral("%1%2.bmp").arg(file).arg(look + 1));
            if (pics[look].isNull())
                pics[look] = fallbackHeader(badge, text, look == 1);
        }
        auto *img = new ClickLabel(pane);
        img->setObjectName(name);
        img->setPixmap(pics[0]);
        img->resize(pics[0].size());
        img->setCursor(Qt::PointingHandCursor);
        connect(img, &ClickLabel::MouseDown, this, [this] { shell()->closeMenus(); });
        connect(img, &ClickLabel::MouseMove, this, [this, img, &pics] {
            img->setPixmap(pics[1]);
            m_headerHovered = true;
        });
        return img;
    };
    imgVerbA = header(QStringLiteral("imgVerbA"), m_verbAPics, QStringLiteral("VerbA"), QStringLiteral("A"),
                      QStringLiteral("A组·按动词"));
    imgVerbB = header(QStringLiteral("imgVerbB"), m_verbBPics, QStringLiteral("VerbB"), QStringLiteral("B"),
                      QStringLiteral("B组·按介词"));
    imgVerbC = header(QStringLiteral("imgVerbC"), m_verbCPics, QStringLiteral("VerbC"), QStringLiteral("Aa"),
                      QStringLiteral("短语·按字母"));
    imgVerbA->move(twipsToPixels(kHeaderLeft), twipsToPixels(kHeaderTop));
    // A listing change closes the editor: unsaved changes are asked about first.
    connect(imgVerbA, &ClickLabel::Click, this, [this] {
        if (!groupAOpen())
            shell()->askBeforeDiscarding([this] { imgVerbA_Click(); });
    });
    connect(imgVerbB, &ClickLabel::Click, this, [this] {
        if (!groupBOpen())
            shell()->askBeforeDiscarding([this] { imgVerbB_Click(); });
    });
    connect(imgVerbC, &ClickLabel::Click, this, [this] {
        if (!collectionOpen())
            shell()->askBeforeDiscarding([this] { imgVerbC_Click(); });
    });

    auto classList = [this, pane](const QString &name) {
        auto *list = new NameList(pane);
        list->setObjectName(name);
        list->setFont(QFont(QStringLiteral("宋体"), 10));
        list->setUniformItemSizes(true);
        list->resize(twipsToPixels(kHeaderWidth + kHeaderLeft - kListLeft), 200);
        list->viewport()->installEventFilter(this);
        list->hide();
        return list;
    };
    lstVerbA = classList(QStringLiteral("lstVerbA"));
    lstVerbB = classList(QStringLiteral("lstVerbB"));
    // A class is picked by a click, also on the item already selected, and by the keys.
    for (NameList *list : {lstVerbA, lstVerbB}) {
        const Group group = list == lstVerbA ? Group::A : Group::B;
        connect(list, &NameList::rowClicked, this, [this, group] { pickClassAsking(group); });
        connect(list, &NameList::currentRowChanged, this, [this, group](int row) {
            // A press that changes the row is followed by its click, which picks.
            if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton)
                pickClassAsking(group);
        });
    }

    picPhrase = new QWidget(pane);
    picPhrase->setObjectName(QStringLiteral("picPhrase"));
    fillBackground(picPhrase);
    picPhrase->setMouseTracking(true);
    picPhrase->installEventFilter(this);
    for (int k = 0; k < kTileCount; ++k) {
        auto *tile = new ClickLabel(picPhrase);
        tile->setObjectName(QStringLiteral("imgClass(%1)").arg(k));
        tile->setCursor(Qt::PointingHandCursor);
        imgClass[k] = tile;
        connect(tile, &ClickLabel::MouseDown, this, [this] { shell()->closeMenus(); });
        connect(tile, &ClickLabel::Click, this,
                [this, k] { shell()->askBeforeDiscarding([this, k] { imgClass_Click(k); }); });
        connect(tile, &ClickLabel::MouseMove, this, [this, k] {
            if (k == phraseClassIndex)
                return;
            m_hoverTile = k;
            setTilePicture(k, 1);
        });
    }
    // Tile 0's designed place: the top of the panel.
    imgClass[0]->move(twipsToPixels(kTileMargin), twipsToPixels(kTileMargin));
}

SkinButton *PhrasesSection::makeButton(const QString &name, const QString &labelName, const QString &caption)
{
    auto *button = new SkinButton(fraEdit, name, labelName, caption);
    button->caption()->setFont(QFont(QStringLiteral("宋体"), 10));
    connect(button, &SkinButton::pressed, this, [this] { shell()->closeMenus(); });
    return button;
}

void PhrasesSection::buildEditor()
{
    QWidget *pane = picPhrases;
    fraEdit = new QFrame(pane);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    fraEdit->setFrameShape(QFrame::StyledPanel);
    fillBackground(fraEdit);
    fraEdit->resize(pane->width(), twipsToPixels(kEditorHeight));
    fraEdit->hide();

    const QFont labelFont(QStringLiteral("宋体"), 10);
    const int boxLeft = twipsToPixels(kHeaderWidth + kGridGap) + 44;

    fraAddAB = new QGroupBox(QStringLiteral("设置"), fraEdit);
    fraAddAB->setObjectName(QStringLiteral("fraAddAB"));
    fillBackground(fraAddAB);
    fraAddAB->setFont(QFont(QStringLiteral("宋体"), 9));
    chkAddA = new QCheckBox(QStringLiteral("同时加到A组"), fraAddAB);
    chkAddA->setObjectName(QStringLiteral("chkAddA"));
    chkAddB = new QCheckBox(QStringLiteral("同时加到B组"), fraAddAB);
    chkAddB->setObjectName(QStringLiteral("chkAddB"));
    for (QCheckBox *chk : {chkAddA, chkAddB}) {
        fillBackground(chk);
        chk->setFont(QFont(QStringLiteral("宋体"), 9));
        chk->setChecked(true);
        chk->adjustSize();
    }
    fraAddAB->setGeometry(6, 4, twipsToPixels(kHeaderWidth + kGridGap) - 10, twipsToPixels(kEditorHeight) - 10);
    chkAddA->move(8, 24);
    chkAddB->move(8, 24 + chkAddA->height() + 8);
    fraAddAB->hide();

    lblOne = new QLabel(QStringLiteral("词条："), fraEdit);
    lblOne->setObjectName(QStringLiteral("lblOne"));
    lblOne2 = new QLabel(QStringLiteral("解释："), fraEdit);
    lblOne2->setObjectName(QStringLiteral("lblOne2"));
    for (QLabel *l : {lblOne, lblOne2}) {
        l->setFont(labelFont);
        l->adjustSize();
    }

    rtfPhrase = new RichTextBox(fraEdit);
    rtfPhrase->setObjectName(QStringLiteral("rtfPhrase"));
    rtfMeaning = new RichTextBox(fraEdit);
    rtfMeaning->setObjectName(QStringLiteral("rtfMeaning"));
    for (RichTextBox *box : {rtfPhrase, rtfMeaning}) {
        box->setBoxFont(QStringLiteral("宋体"), 11, 400);
        connect(box, &RichTextBox::MouseDown, this, [this, box](Qt::MouseButton) {
            shell()->closeMenus();
            shell()->setEditTarget(box);
        });
    }
    rtfPhrase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OneLineBox::keep(rtfPhrase);
    rtfMeaning->installEventFilter(this);

    const int top = 10;
    rtfPhrase->setGeometry(boxLeft, top, 300, 28);
    rtfMeaning->setGeometry(boxLeft, top + 28 + 8, 300, twipsToPixels(kEditorHeight) - top - 28 - 8 - 10);
    lblOne->move(boxLeft - lblOne->width() - 4, rtfPhrase->y() + (rtfPhrase->height() - lblOne->height()) / 2);
    lblOne2->move(boxLeft - lblOne2->width() - 4, rtfMeaning->y() + 6);

    picSavePhrase =
        makeButton(QStringLiteral("picSavePhrase"), QStringLiteral("lblSavePhrase"), QStringLiteral("保存"));
    lblSavePhrase = picSavePhrase->caption();
    picCancelPhrase =
        makeButton(QStringLiteral("picCancelPhrase"), QStringLiteral("lblCancelPhrase"), QStringLiteral("取消"));
    lblCancelPhrase = picCancelPhrase->caption();
    connect(picSavePhrase, &SkinButton::clicked, this, [this] { lblSavePhrase_Click(); });
    connect(picCancelPhrase, &SkinButton::clicked, this, [this] { PhraseEditClose(); });

    // The particle list is data the window carries; the particle test reads the list.
    lstPrep = new QListWidget(fraEdit);
    lstPrep->setObjectName(QStringLiteral("lstPrep"));
    for (const char *particle : kParticles)
        lstPrep->addItem(QString::fromLatin1(particle));
    lstPrep->hide();
}

QWidget *PhrasesSection::window() const
{
    return shell()->window();
}

// ---- The section contract ----

void PhrasesSection::load()
{
    prepareGrid();
    PhraseLoad();
    arrangeTiles();
}

void PhrasesSection::enter()
{
    picPhrases->show();
    // Entering runs the section's Return; the grid shows what it showed when left.
    PhraseEditClose();
}

void PhrasesSection::leave()
{
    picPhrases->hide();
}

void PhrasesSection::layout(const SectionGeometry &geometry)
{
    picPhrases->setGeometry(geometry.pane);
    layout();
}

void PhrasesSection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        shell()->setMode(EditMode::Adding);
        PhraseEditOpen(false);
        break;
    case ToolCommand::Modify:
        openCurrentRow();
        break;
    case ToolCommand::Delete:
        PhraseDelAsk();
        break;
    case ToolCommand::Return:
        PhraseEditClose();
        break;
    case ToolCommand::Save:
        lblSavePhrase_Click();
        break;
    default:
        break;
    }
}

int PhrasesSection::recordCount() const
{
    return gridRecordCount();
}

ExportContent PhrasesSection::exportContent(ExportScope scope) const
{
    ExportContent content;
    content.kind = ExportContent::Kind::Lines;
    const FlexGrid *g = MSFlexGrid1;
    int first = 1;
    int last = g->Rows() - 1;
    if (scope == ExportScope::Selected) {
        first = qMin(g->Row(), g->RowSel());
        last = qMax(g->Row(), g->RowSel());
    }
    // Row 0 is the header, never material.
    for (int row = qMax(first, 1); row <= last; ++row)
        content.lines << g->TextMatrix(row, ColPhrase) + QLatin1Char(' ') + g->TextMatrix(row, ColExplanation);
    return content;
}

void PhrasesSection::applySkin(const SkinLook &look)
{
    for (SkinButton *button : {picSavePhrase, picCancelPhrase})
        button->setColours(look.buttonFore, look.buttonDown, look.buttonDisabled);
    setButtonFaces(look.button3Normal, look.button3Down);
    refreshGridPictures();
    refreshTiles();
}

// ---- Skin hooks ----

void PhrasesSection::setButtonFaces(const QPixmap &normal, const QPixmap &down)
{
    for (SkinButton *button : {picSavePhrase, picCancelPhrase}) {
        button->setFaces(normal, down);
        button->resize(normal.size());
    }
    layout();
}

void PhrasesSection::refreshGridPictures()
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    const int col = g->Col();
    g->setRedraw(false);
    g->setRow(0);
    for (int c : {ColNumber, ColPhrase, ColExplanation}) {
        g->setCol(c);
        g->setCellPicture(shell()->look().hengBar);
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

// ---- Start-up ----

void PhrasesSection::prepareGrid()
{
    FlexGrid *g = MSFlexGrid1;
    g->setRows(1);
    g->setRowHeight(0, kHeaderRowHeight);
    // Column 1 is not shown.
    const int widths[kColumns] = {600, 0, 4000, 6000};
    for (int c = 0; c < kColumns; ++c)
        g->setColWidth(c, widths[c]);
    g->setStretchColumn(ColExplanation, kLeastExplanationWidth);
    for (int c : {ColNumber, ColPhrase, ColExplanation})
        g->setColAlignment(c, kCentre);
    g->setTextMatrix(0, ColNumber, QStringLiteral("序号"));
    g->setTextMatrix(0, ColPhrase, QStringLiteral("词条"));
    g->setTextMatrix(0, ColExplanation, QStringLiteral("解释"));
    g->setRow(0);
    g->setCol(ColNumber);
    g->setCellPicture(shell()->look().shuBar);
    for (int c : {ColPhrase, ColExplanation}) {
        g->setCol(c);
        g->setCellPicture(shell()->look().hengBar);
    }
    g->setCol(ColPhrase);
}

const QPixmap &PhrasesSection::tilePicture(int index, int look) const
{
    return index == 0 ? shell()->look().all[look] : shell()->look().letters[index - 1][look];
}

void PhrasesSection::setTilePicture(int index, int look)
{
    if (index < 0 || index >= kTileCount)
        return;
    const QPixmap &pm = tilePicture(index, look);
    imgClass[index]->setPixmap(pm);
    imgClass[index]->resize(pm.size());
}

void PhrasesSection::refreshTiles()
{
    for (int k = 0; k < kTileCount; ++k)
        setTilePicture(k, k == phraseClassIndex ? 2 : 0);
}

void PhrasesSection::arrangeTiles(int perRow)
{
    m_tilesPerRow = perRow;
    const int margin = twipsToPixels(kTileMargin);
    const int gap = twipsToPixels(kTileGap);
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
    picPhrase->resize(right + margin, top - gap + margin);
}

void PhrasesSection::layout()
{
    QWidget *pane = picPhrases;
    const int paneWidth = pane->width();
    const int paneHeight = pane->height();

    // Rows of three tiles; a pane too low for them takes wider rows, and the grid moves
    // right to make room, rather than leave letters below the pane.
    int perRow = 3;
    arrangeTiles(perRow);
    placeAccordion();
    while (picPhrase->y() + picPhrase->height() > paneHeight && perRow < 6) {
        arrangeTiles(++perRow);
        placeAccordion();
    }
    const int accordionRight = qMax(imgVerbA->x() + imgVerbA->width(), picPhrase->x() + picPhrase->width());
    const int gridLeft = qMax(imgVerbA->width() + twipsToPixels(kGridGap), accordionRight + twipsToPixels(60));
    MSFlexGrid1->move(gridLeft, 0);
    MSFlexGrid1->resize(qMax(0, paneWidth - gridLeft), MSFlexGrid1->height());

    fraEdit->resize(paneWidth, fraEdit->height());
    const int buttonLeft = fraEdit->width() - picSavePhrase->width() - twipsToPixels(kButtonRight);
    picSavePhrase->move(buttonLeft, 14);
    picCancelPhrase->move(buttonLeft, 14 + picSavePhrase->height() + 14);
    const int boxWidth = qMax(40, buttonLeft - rtfMeaning->x() - twipsToPixels(kButtonRight));
    rtfMeaning->resize(boxWidth, rtfMeaning->height());
    rtfPhrase->resize(boxWidth, rtfPhrase->height());

    // The class lists take the height the three headers leave.
    const int used = imgVerbA->y() + imgVerbA->height() + twipsToPixels(20) + twipsToPixels(40) + imgVerbB->height() +
                     twipsToPixels(40) + imgVerbC->height() + twipsToPixels(60);
    m_listHeight = qMax(60, paneHeight - used);
    lstVerbA->resize(lstVerbA->width(), m_listHeight);
    lstVerbB->resize(lstVerbB->width(), m_listHeight);
    placeAccordion();

    placeEditor(!fraEdit->isHidden());
}

void PhrasesSection::placeAccordion()
{
    const int gapA = twipsToPixels(20);
    const int gap = twipsToPixels(40);
    const int headerLeft = twipsToPixels(kHeaderLeft);
    auto bottom = [](QWidget *w) { return w->y() + w->height(); };
    if (groupAOpen()) {
        lstVerbA->move(twipsToPixels(kListLeft), bottom(imgVerbA) + gapA);
        imgVerbB->move(headerLeft, bottom(lstVerbA) + gap);
        imgVerbC->move(headerLeft, bottom(imgVerbB) + gap);
    } else if (groupBOpen()) {
        imgVerbB->move(headerLeft, bottom(imgVerbA) + gap);
        lstVerbB->move(twipsToPixels(kListLeft), bottom(imgVerbB) + gap);
        imgVerbC->move(headerLeft, bottom(lstVerbB) + gap);
    } else {
        imgVerbB->move(headerLeft, bottom(imgVerbA) + gap);
        imgVerbC->move(headerLeft, bottom(imgVerbB) + gap);
        picPhrase->move(twipsToPixels(kPanelLeft), bottom(imgVerbC) + gap);
    }
}

void PhrasesSection::placeEditor(bool open)
{
    const int paneHeight = picPhrases->height();
    if (open) {
        fraEdit->move(0, paneHeight - fraEdit->height());
        fraEdit->show();
        fraEdit->raise();
        MSFlexGrid1->resize(MSFlexGrid1->width(), qMax(0, paneHeight - fraEdit->height()));
    } else {
        fraEdit->hide();
        MSFlexGrid1->resize(MSFlexGrid1->width(), paneHeight);
    }
}

int PhrasesSection::gridRecordCount() const
{
    return MSFlexGrid1->Rows() - 1;
}

bool PhrasesSection::groupAOpen() const
{
    return !lstVerbA->isHidden();
}

bool PhrasesSection::groupBOpen() const
{
    return !lstVerbB->isHidden();
}

bool PhrasesSection::collectionOpen() const
{
    return !picPhrase->isHidden();
}

bool PhrasesSection::editorOpen() const
{
    return !fraEdit->isHidden();
}

// ---- Listings ----

void PhrasesSection::showListedCount(int count)
{
    if (shell()->currentSection() == SectionId::Phrases)
        shell()->showRecordNumber(count);
}

void PhrasesSection::setRowLook(int row)
{
    FlexGrid *g = MSFlexGrid1;
    g->setRow(row);
    g->setCol(ColNumber);
    g->setCellPicture(shell()->look().shuBar);
    g->setCol(ColPhrase);
    g->setCellAlignment(kLeftCentre);
    g->setCol(ColExplanation);
    g->setCellAlignment(kLeftCentre);
}

bool PhrasesSection::readRows(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows)
{
    PhraseStore store(shell()->db());
    m_readGeneration = shell()->db().generation();
    if (store.list(table, classFilter, rows))
        return true;
    showReadFailure(store.lastError());
    return false;
}

bool PhrasesSection::readCollection(const QString &classFilter, CollectionListing *listing)
{
    PhraseStore store(shell()->db());
    m_readGeneration = shell()->db().generation();
    if (store.listCollection(classFilter, listing))
        return true;
    showReadFailure(store.lastError());
    return false;
}

void PhrasesSection::showReadFailure(const QString &error)
{
    // A table that cannot be read is damaged, never an empty listing.
    ShowMessage(QStringLiteral("无法读取短语：%1\n资料库文件未作改动。").arg(error), ConfirmCode::None,
                MessageStyle::Critical, QStringLiteral("读取出错"), window());
}

void PhrasesSection::PhraseLoad()
{
    CollectionListing listing;
    if (readCollection(QString(), &listing))
        fillCollection(listing);
}

void PhrasesSection::fillCollection(CollectionListing &listing)
{
    FlexGrid *g = MSFlexGrid1;
    m_gridTable = PhraseTable::Collection;
    m_listingGeneration = m_readGeneration;

    g->setRedraw(false);
    g->setRows(1);
    const int listed = int(listing.size());
    g->setRows(listed + 1);
    if (listed > 0) {
        // Every row looks like the first.
        g->setRowHeight(1, kRowHeight);
        setRowLook(1);
        g->copyRowLook(1, 2, listed);
    }
    for (int i = 0; i < listed; ++i) {
        g->setTextMatrix(i + 1, ColPhrase, std::move(listing.phrases[std::size_t(i)]));
        g->setRowData(i + 1, listing.rowids[std::size_t(i)]);
    }
    // The explanations are converted as the grid shows them.
    g->setColumnUtf8(3, 1, std::move(listing.explanationText), listing.explanations);
    g->setCol(ColPhrase);
    g->Sort();
    for (int r = 1; r <= listed; ++r)
        g->setTextMatrix(r, ColNumber, FlexGrid::rowNumber(r));
    if (listed > 0)
        g->setRow(1);
    g->setTopRow(1);
    g->setCol(ColPhrase);
    g->setRedraw(true);
    showListedCount(listing.records);
}

void PhrasesSection::imgClass_Click(int index)
{
    if (index < 0 || index >= kTileCount)
        return;
    CollectionListing listing;
    if (!readCollection(index == 0 ? QString() : QString(QChar(u'A' + index - 1)), &listing))
        return;
    if (listing.records == 0) {
        // The previous listing, tile and index stay as they were.
        ShowMessage(QStringLiteral("暂无记录！"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                    window());
        return;
    }
    setTilePicture(phraseClassIndex, 0);
    setTilePicture(index, 2);
    phraseClassIndex = index;
    m_hoverTile = -1;
    fillCollection(listing);
    PhraseEditClose();
}

void PhrasesSection::VerbALoad()
{
    loadGroup(Group::A);
}

void PhrasesSection::VerbBLoad()
{
    loadGroup(Group::B);
}

void PhrasesSection::loadGroup(Group group)
{
    std::vector<PhraseRow> rows;
    if (readRows(group == Group::A ? PhraseTable::GroupA : PhraseTable::GroupB,
                 groupClassFilter.isEmpty() ? QString() : groupClassFilter, &rows))
        fillGroup(group, rows);
}

void PhrasesSection::rebuildClassList(NameList *list, QStringList classes)
{
    std::sort(classes.begin(), classes.end(), classLess);
    NameListing listing;
    qsizetype characters = 0;
    for (const QString &cls : std::as_const(classes))
        characters += cls.size();
    listing.reserve(classes.size(), characters);
    for (const QString &cls : std::as_const(classes))
        listing.append(0, cls);
    const QSignalBlocker block(list);
    list->setListing(std::move(listing));
}

void PhrasesSection::addClassItem(NameList *list, const QString &item)
{
    const NameListing &listing = list->listing();
    if (listing.indexOf(item) >= 0)
        return;
    int insertAt = list->count();
    for (int i = 0; i < list->count(); ++i) {
        if (classLess(item, listing.name(i))) {
            insertAt = i;
            break;
        }
    }
    const QSignalBlocker block(list);
    list->insertRow(insertAt, item);
}

void PhrasesSection::fillGroup(Group group, const std::vector<PhraseRow> &rows)
{
    FlexGrid *g = MSFlexGrid1;
    NameList *list = group == Group::A ? lstVerbA : lstVerbB;
    const bool whole = groupClassFilter.isEmpty();
    const int count = int(rows.size());
    m_gridTable = group == Group::A ? PhraseTable::GroupA : PhraseTable::GroupB;
    m_listingGeneration = {};

    g->setRedraw(false);
    g->setRows(1);
    QStringList classes;
    QSet<QString> seen;
    if (whole)
        classes.append(kShowAll);
    g->setRows(count + 1);
    if (count > 0) {
        setRowLook(1);
        g->copyRowLook(1, 2, count);
    }
    int row = 0;
    for (const PhraseRow &r : rows) {
        if (whole) {
            // Group A collapses classes that differ only in surrounding spaces and keeps the
            // first as stored; group B keeps every exact text but never a blank one.
            const QString &cls = r.cls;
            if (group == Group::A) {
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
        ++row;
        g->setRowHeight(row, listedRowHeight(r.explanation));
        g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(row));
        g->setTextMatrix(row, ColPhrase, r.phrase.toString());
        g->setTextMatrix(row, ColExplanation, r.explanation);
        g->setRowData(row, r.rowid);
    }
    if (whole)
        rebuildClassList(list, classes);
    if (row > 0)
        g->setRow(1);
    g->setTopRow(1);
    g->setCol(ColPhrase);
    g->setRedraw(true);
    showListedCount(count);
}

void PhrasesSection::imgVerbA_Click()
{
    openGroup(Group::A);
}

void PhrasesSection::imgVerbB_Click()
{
    openGroup(Group::B);
}

void PhrasesSection::openGroup(Group group)
{
    NameList *list = group == Group::A ? lstVerbA : lstVerbB;
    NameList *other = group == Group::A ? lstVerbB : lstVerbA;
    if (!list->isHidden())
        return;
    other->hide();
    picPhrase->hide();
    list->show();
    placeAccordion();
    fraAddAB->show();
    chkAddA->setChecked(true);
    chkAddB->setChecked(true);
    chkAddA->setEnabled(group == Group::B);
    chkAddB->setEnabled(group == Group::A);
    groupClassFilter.clear();
    loadGroup(group);
    PhraseEditClose();
}

void PhrasesSection::imgVerbC_Click()
{
    if (collectionOpen())
        return;
    lstVerbA->hide();
    lstVerbB->hide();
    picPhrase->show();
    placeAccordion();
    fraAddAB->hide();
    phraseClassIndex = 0;
    m_hoverTile = -1;
    refreshTiles();
    PhraseLoad();
    PhraseEditClose();
}

void PhrasesSection::lstVerbA_Click()
{
    pickClass(Group::A);
}

void PhrasesSection::lstVerbB_Click()
{
    pickClass(Group::B);
}

void PhrasesSection::pickClassAsking(Group group)
{
    if (!hasUnsavedChanges()) {
        pickClass(group);
        return;
    }
    // The list shows the listed class until the editor's changes may go.
    NameList *list = group == Group::A ? lstVerbA : lstVerbB;
    const int picked = list->currentRow();
    const int listed = groupClassFilter.isEmpty() ? 0 : int(list->listing().indexOf(groupClassFilter));
    {
        const QSignalBlocker block(list);
        list->setCurrentRow(listed);
    }
    shell()->askBeforeDiscarding([this, group, list, picked] {
        {
            const QSignalBlocker block(list);
            list->setCurrentRow(picked);
        }
        pickClass(group);
    });
}

void PhrasesSection::pickClass(Group group)
{
    const NameList *list = group == Group::A ? lstVerbA : lstVerbB;
    if (list->currentRow() < 0)
        return;
    const QString cls = list->currentText();
    groupClassFilter = cls == kShowAll ? QString() : cls;
    loadGroup(group);
    PhraseEditClose();
}

// ---- Hover ----

void PhrasesSection::restoreHover()
{
    if (m_hoverTile >= 0) {
        for (int k = 0; k < kTileCount; ++k)
            setTilePicture(k, k == phraseClassIndex ? 2 : 0);
        m_hoverTile = -1;
    }
    if (m_headerHovered) {
        imgVerbA->setPixmap(m_verbAPics[0]);
        imgVerbB->setPixmap(m_verbBPics[0]);
        imgVerbC->setPixmap(m_verbCPics[0]);
        m_headerHovered = false;
    }
}

bool PhrasesSection::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove && (watched == picPhrases || watched == picPhrase)) {
        restoreHover();
    } else if (type == QEvent::MouseButtonPress &&
               (watched == picPhrases || watched == picPhrase || watched == lstVerbA->viewport() ||
                watched == lstVerbB->viewport())) {
        shell()->closeMenus();
    } else if (type == QEvent::KeyPress && watched == rtfMeaning) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter saves; the key still reaches the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            lblSavePhrase_Click();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Editor ----

void PhrasesSection::MSFlexGrid1_Click()
{
    if (shell()->mode() != EditMode::Editing)
        return;
    const int row = MSFlexGrid1->Row();
    if (row < 1)
        return;
    if (hasUnsavedChanges()) {
        // The row being changed stays current until its typed text may go.
        MSFlexGrid1->setRow(m_editorRow);
        shell()->askBeforeDiscarding([this, row] {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1_DblClick();
        });
        return;
    }
    rtfPhrase->setText(MSFlexGrid1->TextMatrix(row, ColPhrase));
    rtfMeaning->setText(MSFlexGrid1->TextMatrix(row, ColExplanation));
    m_editorRow = row;
    m_editorSnapshot = editorState();
}

void PhrasesSection::MSFlexGrid1_DblClick()
{
    if (hasUnsavedChanges()) {
        const int row = MSFlexGrid1->Row();
        shell()->askBeforeDiscarding([this, row] {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1_DblClick();
        });
        return;
    }
    openCurrentRow();
}

void PhrasesSection::openCurrentRow()
{
    // A row taken while adding fills the boxes of the new record; it stays a new record.
    if (shell()->mode() == EditMode::Browsing)
        shell()->setMode(EditMode::Editing);
    PhraseEditOpen(true);
}

void PhrasesSection::PhraseEditOpen(bool withCurrentRow)
{
    const int row = MSFlexGrid1->Row();
    if (withCurrentRow && row >= 1) {
        rtfPhrase->setText(MSFlexGrid1->TextMatrix(row, ColPhrase));
        rtfMeaning->setText(MSFlexGrid1->TextMatrix(row, ColExplanation));
    } else {
        clearEditor();
    }
    placeEditor(true);
    if (shell()->mode() == EditMode::Adding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    rtfPhrase->setFocus();
    // The clipboard commands must not act on a box of a hidden section.
    shell()->setEditTarget(rtfPhrase);
    m_editorRow = row;
    m_editorSnapshot = editorState();
}

QStringList PhrasesSection::editorState() const
{
    return {rtfPhrase->Text(), rtfMeaning->Text()};
}

bool PhrasesSection::hasUnsavedChanges() const
{
    return m_editorSnapshot && *m_editorSnapshot != editorState();
}

void PhrasesSection::PhraseEditClose()
{
    placeEditor(false);
    if (shell()->mode() == EditMode::Adding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    shell()->setMode(EditMode::Browsing);
    endsWithParticle = false;
    m_editorSnapshot.reset();
}

void PhrasesSection::clearEditor()
{
    rtfPhrase->setText(QString());
    rtfMeaning->setText(QString());
}

QStringList PhrasesSection::particles() const
{
    QStringList items;
    items.reserve(lstPrep->count());
    for (int i = 0; i < lstPrep->count(); ++i)
        items.append(lstPrep->item(i)->text());
    return items;
}

void PhrasesSection::PhraseSplit(QString &text)
{
    ::PhraseSplit::run(text, particles(), lastWord, endsWithParticle);
}

void PhrasesSection::reportWriteFailure(const QString &error)
{
    ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + error, ConfirmCode::None, MessageStyle::Critical,
                QStringLiteral("保存出错"), window());
}

void PhrasesSection::appendSavedRow(const QString &phrase, const QString &explanation, qint64 rowid)
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Rows();
    g->setRows(row + 1);
    g->setRowHeight(row, kRowHeight);
    g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(row));
    g->setTextMatrix(row, ColPhrase, phrase);
    g->setTextMatrix(row, ColExplanation, explanation);
    g->setRowData(row, rowid);
    setRowLook(row);
    raiseSavedRow(row, explanation);
}

void PhrasesSection::raiseSavedRow(int row, const QString &explanation)
{
    const int height = savedRowHeight(explanation);
    if (height > MSFlexGrid1->RowHeight(row))
        MSFlexGrid1->setRowHeight(row, height);
}

void PhrasesSection::lblSavePhrase_Click()
{
    if (shell()->mode() == EditMode::Browsing)
        return;
    if (groupAOpen())
        VerbASave();
    else if (groupBOpen())
        VerbBSave();
    else if (collectionOpen())
        PhraseSave();
}

bool PhrasesSection::reportSaveOutcome(PhraseStore::Outcome outcome, const PhraseStore &store)
{
    switch (outcome) {
    case PhraseStore::Outcome::Saved:
        return true;
    case PhraseStore::Outcome::Duplicate:
        ShowMessage(QStringLiteral("题库中已有此记录。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存提示"), window());
        return false;
    case PhraseStore::Outcome::Missing:
        reportWriteFailure(QStringLiteral("此短语已不在资料库中。"));
        return false;
    case PhraseStore::Outcome::Failed:
        break;
    }
    reportWriteFailure(store.lastError());
    return false;
}

PhraseTable PhrasesSection::openTable() const
{
    return groupAOpen() ? PhraseTable::GroupA : groupBOpen() ? PhraseTable::GroupB : PhraseTable::Collection;
}

qint64 PhrasesSection::editedRecord() const
{
    // A change reaches the record of the grid's current row in the collection that is open.
    // Search results may come from another collection: there the phrase shown is looked up.
    const FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return 0;
    if (m_gridTable == openTable())
        return g->RowData(row);
    PhraseStore store(shell()->db());
    qint64 rowid = 0;
    store.find(openTable(), g->TextMatrix(row, ColPhrase).trimmed(), &rowid);
    return rowid;
}

void PhrasesSection::search(const QString &text)
{
    if (SearchPattern::parse(text).isEmpty())
        return;
    PhraseSearchResult result;
    {
        WaitCursor wait;
        SearchService service(shell()->db());
        if (!service.phraseSearch(text, &result)) {
            ShowMessage(QStringLiteral("查找失败：\n") + service.lastError(), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("查找结果"), window());
            return;
        }
    }
    FlexGrid *g = MSFlexGrid1;
    const int count = int(result.rows.size());
    m_listingGeneration = {};
    g->setRedraw(false);
    g->setRows(1);
    if (count > 0) {
        m_gridTable = result.table == PhraseStore::tableName(PhraseTable::GroupA)   ? PhraseTable::GroupA
                      : result.table == PhraseStore::tableName(PhraseTable::GroupB) ? PhraseTable::GroupB
                                                                                    : PhraseTable::Collection;
        g->setRows(count + 1);
        for (int row = 1; row <= count; ++row) {
            const PhraseMatch &m = result.rows[std::size_t(row - 1)];
            g->setRowHeight(row, listedRowHeight(m.explanation));
            g->setTextMatrix(row, ColNumber, FlexGrid::rowNumber(row));
            g->setTextMatrix(row, ColPhrase, m.phrase);
            g->setTextMatrix(row, ColExplanation, m.explanation);
            g->setRowData(row, m.rowid);
            setRowLook(row);
        }
        g->setRow(1);
        g->setTopRow(1);
    }
    g->setRedraw(true);
    showListedCount(count);
    if (count == 0)
        ShowMessage(QStringLiteral("没有找到相关记录。"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("查找结果"), window());
}

void PhrasesSection::PhraseSave()
{
    const QString phrase = rtfPhrase->Text().trimmed();
    const QString explanation = rtfMeaning->Text().trimmed();
    if (phrase.isEmpty() || explanation.isEmpty()) {
        ShowMessage(QStringLiteral("填写不完整，请补充。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), window());
        return;
    }
    FlexGrid *g = MSFlexGrid1;
    const bool adding = shell()->mode() == EditMode::Adding;
    const int row = g->Row();
    const qint64 rowid = adding ? 0 : editedRecord();
    if (!adding && rowid == 0) {
        // Nothing listed of this collection is selected: there is no record to change.
        clearEditor();
        PhraseEditClose();
        return;
    }
    PhraseStore store(shell()->db());
    qint64 written = 0;
    const PhraseStore::Outcome outcome = store.saveCollection(adding, rowid, phrase, explanation, &written);
    if (outcome == PhraseStore::Outcome::Duplicate) {
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, ColPhrase).trimmed() == phrase) {
                g->setTopRow(r);
                break;
            }
        }
    }
    if (!reportSaveOutcome(outcome, store))
        return;
    if (adding) {
        appendSavedRow(phrase, explanation, written);
        shell()->setLiveTotal(shell()->liveTotal() + 1);
        shell()->showRecordNumber(gridRecordCount());
    } else {
        g->setTextMatrix(row, ColPhrase, phrase);
        g->setTextMatrix(row, ColExplanation, explanation);
        raiseSavedRow(row, explanation);
    }
    clearEditor();
    PhraseEditClose();
}

void PhrasesSection::VerbASave()
{
    saveGroup(Group::A);
}

void PhrasesSection::VerbBSave()
{
    saveGroup(Group::B);
}

void PhrasesSection::saveGroup(Group group)
{
    QString phrase = rtfPhrase->Text().trimmed();
    const QString explanation = rtfMeaning->Text().trimmed();
    if (phrase.isEmpty() || explanation.isEmpty()) {
        ShowMessage(QStringLiteral("填写不完整，请补充。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), window());
        return;
    }
    endsWithParticle = false;
    PhraseSplit(phrase);
    if (!endsWithParticle) {
        ShowMessage(QStringLiteral("结尾不是介词，不应归为此类。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存提示"), window());
        return;
    }

    const Group otherGroup = group == Group::A ? Group::B : Group::A;
    NameList *ownList = group == Group::A ? lstVerbA : lstVerbB;
    NameList *otherList = group == Group::A ? lstVerbB : lstVerbA;
    const QString verb = ::PhraseSplit::verbWord(phrase);
    const QString particle = lastWord;
    // Group A is classed by the verb in lower case, group B by the particle as typed.
    auto classIn = [&verb, &particle](Group g) { return g == Group::A ? verb.toLower() : particle; };
    // The class the grid lists after the save (the verb as typed for group A).
    const QString listedClass = group == Group::A ? verb : particle;
    const PhraseTable ownTable = group == Group::A ? PhraseTable::GroupA : PhraseTable::GroupB;

    FlexGrid *g = MSFlexGrid1;
    const bool adding = shell()->mode() == EditMode::Adding;
    const int row = g->Row();
    const qint64 rowid = adding ? 0 : editedRecord();
    if (!adding && rowid == 0) {
        clearEditor();
        PhraseEditClose();
        return;
    }
    const bool alsoOther = (group == Group::A ? chkAddB : chkAddA)->checkState() != Qt::Unchecked;

    PhraseStore::GroupSave save;
    save.group = ownTable;
    save.adding = adding;
    save.rowid = rowid;
    save.ownClass = classIn(group);
    save.otherClass = classIn(otherGroup);
    save.phrase = phrase;
    save.explanation = explanation;
    save.alsoOther = alsoOther;
    PhraseStore store(shell()->db());
    // The phrase and its copy in the other group are one change: both or neither.
    const PhraseStore::GroupResult result = store.saveGroup(save);
    if (result.outcome == PhraseStore::Outcome::Duplicate) {
        groupClassFilter = listedClass;
        loadGroup(group);
    }
    if (!reportSaveOutcome(result.outcome, store))
        return;

    int total = shell()->liveTotal();
    if (adding) {
        appendSavedRow(phrase, explanation, result.rowid);
        ++total;
    } else {
        g->setTextMatrix(row, ColPhrase, phrase);
        g->setTextMatrix(row, ColExplanation, explanation);
        raiseSavedRow(row, explanation);
    }
    addClassItem(ownList, classIn(group));
    if (result.otherAdded) {
        ++total;
        addClassItem(otherList, classIn(otherGroup));
    }
    shell()->setLiveTotal(total);
    shell()->showRecordNumber(gridRecordCount());

    if (!alsoOther) {
        clearEditor();
        PhraseEditClose();
        return;
    }
    lastWord.clear();
    clearEditor();
    PhraseEditClose();
    groupClassFilter = listedClass;
    loadGroup(group);
}

// ---- Deletion ----

void PhrasesSection::PhraseDelAsk()
{
    // The grid shows what a deletion would address; without a data row there is nothing.
    if (gridRecordCount() == 0)
        return;
    ShowMessage(QStringLiteral("是否真的删除？"), ConfirmCode::PhraseDel, MessageStyle::QuestionOkCancel,
                QStringLiteral("删除记录"), window());
}

void PhrasesSection::renumberRows(int from)
{
    FlexGrid *g = MSFlexGrid1;
    g->setRedraw(false);
    for (int r = qMax(from, 1); r < g->Rows(); ++r)
        g->setTextMatrix(r, ColNumber, FlexGrid::rowNumber(r));
    g->setRedraw(true);
}

void PhrasesSection::phraseDel()
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    const qint64 rowid = editedRecord();
    if (rowid == 0) {
        window()->setEnabled(true);
        return;
    }
    // A collection listing exactly as read, with nothing written since, is what reading it
    // again after this deletion would give, less the deleted row.
    const bool listingCurrent = m_gridTable == PhraseTable::Collection && openTable() == PhraseTable::Collection &&
                                m_listingGeneration.isValid() && m_listingGeneration == shell()->db().generation();
    // Exactly the record of the selected row, in the collection that is open.
    PhraseStore store(shell()->db());
    const PhraseStore::Outcome outcome = store.remove(openTable(), rowid);
    if (outcome != PhraseStore::Outcome::Saved) {
        window()->setEnabled(true);
        if (outcome == PhraseStore::Outcome::Failed)
            ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + store.lastError(), ConfirmCode::None,
                        MessageStyle::Critical, QStringLiteral("删除记录"), window());
        return;
    }

    if (gridRecordCount() == 1)
        g->setRows(1);
    else
        g->RemoveItem(row);
    renumberRows(row);
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    shell()->showRecordNumber(gridRecordCount());
    window()->setEnabled(true);
    window()->activateWindow();
    window()->setFocus();

    if (listingCurrent && gridRecordCount() > 0) {
        m_listingGeneration = shell()->db().generation();
        m_hoverTile = -1;
        g->setRow(1);
        PhraseEditClose();
    } else if (groupAOpen()) {
        lstVerbA->hide();
        imgVerbA_Click();
    } else if (groupBOpen()) {
        lstVerbB->hide();
        imgVerbB_Click();
    } else {
        imgClass_Click(phraseClassIndex);
    }
    g->setTopRow(qMax(row - 6, 1));
}
