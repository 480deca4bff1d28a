#include "phrases/phrasessection.h"

#include "data/apppaths.h"
#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "data/database.h"
#include "core/flexgrid.h"
#include "core/frmmain.h"
#include "core/frmmsg.h"
#include "data/recordset.h"
#include "core/richtextbox.h"
#include "core/twips.h"
#include "phrases/phrasesplit.h"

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

const QColor kBackColor(254, 255, 249);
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

// Grid rows, in twips.
constexpr int kHeaderRowHeight = 350;
constexpr int kRowHeight = 400;
constexpr int kTallRowHeight = 600;
constexpr int kTallerRowHeight = 900;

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
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kBackColor);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Used only when the window design's pictures are missing from the application folder.
QPixmap fallbackHeader(const QString &badge, const QString &text, bool hover)
{
    const QSize size(twipsToPixels(kHeaderWidth), twipsToPixels(kHeaderHeight));
    QPixmap pm(size);
    pm.fill(kBackColor);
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

QPixmap fallbackButton(bool down)
{
    QPixmap pm(49, 25);
    pm.fill(kBackColor);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = down ? QRectF(1.5, 1.5, 46, 22) : QRectF(0.5, 0.5, 47, 23);
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, down ? QColor(230, 218, 200) : QColor(253, 249, 242));
    shade.setColorAt(1, down ? QColor(240, 230, 214) : QColor(236, 224, 206));
    p.setPen(QPen(QColor(180, 156, 128), 1));
    p.setBrush(shade);
    p.drawRoundedRect(face, 5, 5);
    return pm;
}

QPixmap designPicture(const QString &name)
{
    return QPixmap(QDir(AppPaths::designFolder()).filePath(name));
}

// Class lists keep their items in the order a sorted list box shows them.
bool classLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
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

PhrasesSection::PhrasesSection(FrmMain *main)
    : QObject(main)
    , m_main(main)
{
    setObjectName(QStringLiteral("PhrasesSection"));

    QWidget *pane = main->picPhrases;
    fillBackground(pane);
    pane->setMouseTracking(true);
    pane->installEventFilter(this);

    MSFlexGrid1 = new FlexGrid(pane);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setCols(4);
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, [this] { m_main->CloseMenus(); });
    connect(MSFlexGrid1, &FlexGrid::MouseMove, this, [this] { restoreHover(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

    buildAccordion();
    buildEditor();

    m_buttonNormal = fallbackButton(false);
    m_buttonDown = fallbackButton(true);
    // The design-time faces; the skin replaces them when it is applied.
    const QDir back(QDir(AppPaths::designFolder()).filePath(QStringLiteral("BackPic")));
    const QPixmap designNormal(back.filePath(QStringLiteral("Button3_0.bmp")));
    const QPixmap designDown(back.filePath(QStringLiteral("Button3_1.bmp")));
    if (!designNormal.isNull() && !designDown.isNull())
        setButtonFaces(designNormal, designDown);
    else
        setButtonFaces(m_buttonNormal, m_buttonDown);

    refreshTiles();
    arrangeTiles();
    placeAccordion();

    ConfirmActions::registerAction(23, this, [this] { phraseDel(); });
}

void PhrasesSection::buildAccordion()
{
    QWidget *pane = m_main->picPhrases;
    auto header = [this, pane](const QString &name, std::array<QPixmap, 2> &pics, const QString &file,
                               const QString &badge, const QString &text) {
        for (int look = 0; look < 2; ++look) {
            pics[look] = designPicture(QStringLiteral("%1%2.bmp").arg(file).arg(look + 1));
            if (pics[look].isNull())
                pics[look] = fallbackHeader(badge, text, look == 1);
        }
        auto *img = new ClickLabel(pane);
        img->setObjectName(name);
        img->setPixmap(pics[0]);
        img->resize(pics[0].size());
        img->setCursor(Qt::PointingHandCursor);
        connect(img, &ClickLabel::MouseDown, this, [this] { m_main->CloseMenus(); });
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
    connect(imgVerbA, &ClickLabel::Click, this, [this] { imgVerbA_Click(); });
    connect(imgVerbB, &ClickLabel::Click, this, [this] { imgVerbB_Click(); });
    connect(imgVerbC, &ClickLabel::Click, this, [this] { imgVerbC_Click(); });

    auto classList = [this, pane](const QString &name) {
        auto *list = new QListWidget(pane);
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
    connect(lstVerbA, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstVerbA_Click();
    });
    connect(lstVerbB, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstVerbB_Click();
    });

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
        connect(tile, &ClickLabel::MouseDown, this, [this] { m_main->CloseMenus(); });
        connect(tile, &ClickLabel::Click, this, [this, k] { imgClass_Click(k); });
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

ClickLabel *PhrasesSection::makeButton(const QString &name, const QString &labelName, const QString &caption)
{
    auto *button = new ClickLabel(fraEdit);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    auto *label = new ClickLabel(caption, button);
    label->setObjectName(labelName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(QFont(QStringLiteral("宋体"), 10));
    for (ClickLabel *part : {button, label}) {
        connect(part, &ClickLabel::MouseDown, this, [this, button](Qt::MouseButton) {
            m_main->CloseMenus();
            setButtonPressed(button, true);
        });
        connect(part, &ClickLabel::MouseUp, this, [this, button](Qt::MouseButton) { setButtonPressed(button, false); });
    }
    return button;
}

void PhrasesSection::buildEditor()
{
    QWidget *pane = m_main->picPhrases;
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
            m_main->CloseMenus();
            m_main->editTarget = box;
        });
    }
    rtfPhrase->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtfMeaning->installEventFilter(this);

    const int top = 10;
    rtfPhrase->setGeometry(boxLeft, top, 300, 28);
    rtfMeaning->setGeometry(boxLeft, top + 28 + 8, 300, twipsToPixels(kEditorHeight) - top - 28 - 8 - 10);
    lblOne->move(boxLeft - lblOne->width() - 4, rtfPhrase->y() + (rtfPhrase->height() - lblOne->height()) / 2);
    lblOne2->move(boxLeft - lblOne2->width() - 4, rtfMeaning->y() + 6);

    picSavePhrase =
        makeButton(QStringLiteral("picSavePhrase"), QStringLiteral("lblSavePhrase"), QStringLiteral("保存"));
    lblSavePhrase = picSavePhrase->findChild<ClickLabel *>(QStringLiteral("lblSavePhrase"));
    picCancelPhrase =
        makeButton(QStringLiteral("picCancelPhrase"), QStringLiteral("lblCancelPhrase"), QStringLiteral("取消"));
    lblCancelPhrase = picCancelPhrase->findChild<ClickLabel *>(QStringLiteral("lblCancelPhrase"));
    for (ClickLabel *part : {picSavePhrase, lblSavePhrase})
        connect(part, &ClickLabel::Click, this, [this] { lblSavePhrase_Click(); });
    for (ClickLabel *part : {picCancelPhrase, lblCancelPhrase})
        connect(part, &ClickLabel::Click, this, [this] { PhraseEditClose(); });

    // The particle list is data the window carries; the particle test reads the list.
    lstPrep = new QListWidget(fraEdit);
    lstPrep->setObjectName(QStringLiteral("lstPrep"));
    for (const char *particle : kParticles)
        lstPrep->addItem(QString::fromLatin1(particle));
    lstPrep->hide();
}

// ---- Skin hooks ----

void PhrasesSection::setButtonFaces(const QPixmap &normal, const QPixmap &down)
{
    m_buttonNormal = normal;
    m_buttonDown = down;
    for (ClickLabel *button : {picSavePhrase, picCancelPhrase}) {
        button->setPixmap(normal);
        button->resize(normal.size());
        auto *caption = button->findChild<ClickLabel *>();
        caption->setGeometry(button->rect());
        caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(m_buttonFore.name()));
    }
    layout();
}

void PhrasesSection::setButtonColors(const QColor &fore, const QColor &down)
{
    m_buttonFore = fore;
    m_buttonDownColor = down;
    for (ClickLabel *button : {picSavePhrase, picCancelPhrase})
        setButtonPressed(button, false);
}

void PhrasesSection::setButtonPressed(ClickLabel *button, bool pressed)
{
    button->setPixmap(pressed ? m_buttonDown : m_buttonNormal);
    auto *caption = button->findChild<ClickLabel *>();
    caption->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg((pressed ? m_buttonDownColor : m_buttonFore).name()));
}

void PhrasesSection::refreshGridPictures()
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    const int col = g->Col();
    g->setRedraw(false);
    g->setRow(0);
    for (int c : {0, 2, 3}) {
        g->setCol(c);
        g->setCellPicture(m_main->imgHengBar);
    }
    g->setCol(0);
    for (int r = 1; r < g->Rows(); ++r) {
        g->setRow(r);
        g->setCellPicture(m_main->imgShuBar);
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
    const int widths[] = {600, 0, 4000, 6000};
    for (int c = 0; c < 4; ++c)
        g->setColWidth(c, widths[c]);
    for (int c : {0, 2, 3})
        g->setColAlignment(c, kCentre);
    g->setTextMatrix(0, 0, QStringLiteral("序号"));
    g->setTextMatrix(0, 2, QStringLiteral("词条"));
    g->setTextMatrix(0, 3, QStringLiteral("解释"));
    g->setRow(0);
    g->setCol(0);
    g->setCellPicture(m_main->imgShuBar);
    for (int c : {2, 3}) {
        g->setCol(c);
        g->setCellPicture(m_main->imgHengBar);
    }
    g->setCol(2);
}

const QPixmap &PhrasesSection::tilePicture(int index, int look) const
{
    return index == 0 ? m_main->imgAll[look] : m_main->imgLetter[index - 1][look];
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

void PhrasesSection::arrangeTiles()
{
    const int margin = twipsToPixels(kTileMargin);
    const int gap = twipsToPixels(kTileGap);
    int top = imgClass[0]->y() + imgClass[0]->height() + gap;
    int right = imgClass[0]->x() + imgClass[0]->width();
    for (int k = 1; k < kTileCount; k += 3) {
        int left = margin;
        int rowHeight = 0;
        for (int j = k; j < k + 3 && j < kTileCount; ++j) {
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
    QWidget *pane = m_main->picPhrases;
    const int paneWidth = pane->width();
    const int paneHeight = pane->height();

    const int gridLeft = imgVerbA->width() + twipsToPixels(kGridGap);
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
    const int paneHeight = m_main->picPhrases->height();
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
    const QString &section = m_main->currentSection;
    if (section.isEmpty() || section == QLatin1String("Phrases"))
        m_main->showRecordNumber(count);
}

void PhrasesSection::setRowLook(int row)
{
    FlexGrid *g = MSFlexGrid1;
    g->setRow(row);
    g->setCol(0);
    g->setCellPicture(m_main->imgShuBar);
    g->setCol(2);
    g->setCellAlignment(kLeftCentre);
    g->setCol(3);
    g->setCellAlignment(kLeftCentre);
}

void PhrasesSection::PhraseLoad()
{
    m_main->rs().Open(m_main->db(), kEnPhrases, kCollectionFields);
    fillCollection();
}

void PhrasesSection::fillCollection()
{
    FlexGrid *g = MSFlexGrid1;
    Recordset &rs = m_main->rs();
    const int count = rs.RecordCount();

    g->setRows(1);
    g->setRedraw(false);
    int listed = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        listed += rs.Fields(0).isNull() ? 0 : 1;
    g->setRows(listed + 1);
    int row = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const QVariant phrase = rs.Fields(0);
        if (phrase.isNull())
            continue;
        ++row;
        g->setRowHeight(row, kRowHeight);
        g->setTextMatrix(row, 2, phrase.toString());
        g->setTextMatrix(row, 3, rs.Fields(2).toString());
        setRowLook(row);
    }
    g->setCol(2);
    g->Sort();
    for (int r = 1; r <= listed; ++r)
        g->setTextMatrix(r, 0, QString::number(r));
    if (listed > 0)
        g->setRow(1);
    g->setTopRow(1);
    g->setCol(2);
    g->setRedraw(true);
    showListedCount(count);
}

void PhrasesSection::imgClass_Click(int index)
{
    if (index < 0 || index >= kTileCount)
        return;
    Recordset &rs = m_main->rs();
    if (index == 0)
        rs.Open(m_main->db(), kEnPhrases, kCollectionFields);
    else
        rs.Open(m_main->db(), kEnPhrases, kCollectionFields, kCollectionFields.at(1), QString(QChar(u'A' + index - 1)));
    if (rs.RecordCount() == 0) {
        // The previous listing, tile and index stay as they were.
        ShowMessage(QStringLiteral("暂无记录！"), -1, 5, QStringLiteral("提示"), m_main);
        return;
    }
    setTilePicture(phraseClassIndex, 0);
    setTilePicture(index, 2);
    phraseClassIndex = index;
    m_hoverTile = -1;
    fillCollection();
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
    const GroupDef &def = groupDef(group);
    Recordset &rs = m_main->rs();
    if (groupClassFilter.isEmpty())
        rs.Open(m_main->db(), def.table, def.fields);
    else
        rs.Open(m_main->db(), def.table, def.fields, def.fields.at(0), groupClassFilter);
    fillGroup(group);
}

void PhrasesSection::rebuildClassList(QListWidget *list, QStringList classes)
{
    std::sort(classes.begin(), classes.end(), classLess);
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(classes);
}

void PhrasesSection::addClassItem(QListWidget *list, const QString &item)
{
    int insertAt = list->count();
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (text == item)
            return;
        if (insertAt == list->count() && classLess(item, text))
            insertAt = i;
    }
    const QSignalBlocker block(list);
    list->insertItem(insertAt, item);
}

void PhrasesSection::fillGroup(Group group)
{
    FlexGrid *g = MSFlexGrid1;
    Recordset &rs = m_main->rs();
    QListWidget *list = group == Group::A ? lstVerbA : lstVerbB;
    const bool whole = groupClassFilter.isEmpty();
    const int count = rs.RecordCount();

    g->setRedraw(false);
    g->setRows(1);
    QStringList classes;
    QSet<QString> seen;
    if (whole)
        classes.append(kShowAll);
    g->setRows(count + 1);
    int row = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (whole) {
            // Group A collapses classes that differ only in surrounding spaces and keeps the
            // first as stored; group B keeps every exact text but never a blank one.
            const QString cls = rs.Fields(0).toString();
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
        const QString explanation = rs.Fields(2).toString();
        g->setRowHeight(row, listedRowHeight(explanation));
        g->setTextMatrix(row, 0, QString::number(row));
        g->setTextMatrix(row, 2, rs.Fields(1).toString());
        g->setTextMatrix(row, 3, explanation);
        setRowLook(row);
    }
    if (whole)
        rebuildClassList(list, classes);
    if (row > 0)
        g->setRow(1);
    g->setTopRow(1);
    g->setCol(2);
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
    QListWidget *list = group == Group::A ? lstVerbA : lstVerbB;
    QListWidget *other = group == Group::A ? lstVerbB : lstVerbA;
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

void PhrasesSection::pickClass(Group group)
{
    QListWidget *list = group == Group::A ? lstVerbA : lstVerbB;
    const QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    groupClassFilter = item->text() == kShowAll ? QString() : item->text();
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
    if (type == QEvent::MouseMove && (watched == m_main->picPhrases || watched == picPhrase)) {
        restoreHover();
    } else if (type == QEvent::MouseButtonPress &&
               (watched == m_main->picPhrases || watched == picPhrase || watched == lstVerbA->viewport() ||
                watched == lstVerbB->viewport())) {
        m_main->CloseMenus();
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
    if (!m_main->isEditing || m_main->isAdding)
        return;
    const int row = MSFlexGrid1->Row();
    if (row < 1)
        return;
    rtfPhrase->setText(MSFlexGrid1->TextMatrix(row, 2));
    rtfMeaning->setText(MSFlexGrid1->TextMatrix(row, 3));
}

void PhrasesSection::MSFlexGrid1_DblClick()
{
    m_main->isEditing = true;
    PhraseEditOpen();
    m_main->picToolBar->hide();
    m_main->picToolBar2->show();
}

void PhrasesSection::PhraseEditOpen()
{
    m_main->cmbSearch->hide();
    m_main->picSearch->hide();
    const int row = MSFlexGrid1->Row();
    if (m_main->isEditing && row >= 1) {
        rtfPhrase->setText(MSFlexGrid1->TextMatrix(row, 2));
        rtfMeaning->setText(MSFlexGrid1->TextMatrix(row, 3));
    } else {
        clearEditor();
    }
    placeEditor(true);
    if (m_main->isAdding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    rtfPhrase->setFocus();
    // The clipboard commands must not act on a box of a hidden section.
    m_main->editTarget = rtfPhrase;
}

void PhrasesSection::PhraseEditClose()
{
    placeEditor(false);
    m_main->picToolBar->show();
    m_main->picToolBar2->hide();
    m_main->cmbSearch->show();
    m_main->picSearch->show();
    if (m_main->isAdding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    m_main->isAdding = false;
    m_main->isEditing = false;
    endsWithParticle = false;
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
    ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + error, -1, 9, QStringLiteral("保存出错"), m_main);
}

void PhrasesSection::appendSavedRow(const QString &phrase, const QString &explanation)
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Rows();
    g->setRows(row + 1);
    g->setRowHeight(row, kRowHeight);
    g->setTextMatrix(row, 0, QString::number(row));
    g->setTextMatrix(row, 2, phrase);
    g->setTextMatrix(row, 3, explanation);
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
    if (!m_main->isAdding && !m_main->isEditing)
        return;
    if (groupAOpen())
        VerbASave();
    else if (groupBOpen())
        VerbBSave();
    else if (collectionOpen())
        PhraseSave();
}

void PhrasesSection::PhraseSave()
{
    const QString phrase = rtfPhrase->Text().trimmed();
    const QString explanation = rtfMeaning->Text().trimmed();
    if (phrase.isEmpty() || explanation.isEmpty()) {
        ShowMessage(QStringLiteral("填写不完整，请补充。"), -1, 9, QStringLiteral("保存出错"), m_main);
        return;
    }
    FlexGrid *g = MSFlexGrid1;
    Database &db = m_main->db();
    Recordset &rs = m_main->rs();
    const bool adding = m_main->isAdding;
    const int row = g->Row();
    const QString key = adding ? phrase : g->TextMatrix(row, 2);
    rs.Open(db, kEnPhrases, kCollectionFields, kCollectionFields.at(0), key);

    if (adding && rs.RecordCount() > 0) {
        for (int r = 1; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 2).trimmed() == phrase) {
                g->setTopRow(r);
                break;
            }
        }
        ShowMessage(QStringLiteral("题库中已有此记录。"), -1, 9, QStringLiteral("保存提示"), m_main);
        return;
    }

    const bool found = rs.RecordCount() > 0;
    if (adding || (found && row >= 1)) {
        if (adding) {
            rs.AddNew();
        } else {
            rs.MoveFirst();
        }
        rs.setField(0, phrase);
        rs.setField(1, phrase.left(1).toUpper());
        rs.setField(2, explanation);
        if (!rs.Update()) {
            reportWriteFailure(rs.lastError());
            return;
        }
        if (adding) {
            appendSavedRow(phrase, explanation);
            m_main->setLiveTotal(m_main->liveTotal() + 1);
            m_main->showRecordNumber(gridRecordCount());
        } else {
            g->setTextMatrix(row, 2, phrase);
            g->setTextMatrix(row, 3, explanation);
            raiseSavedRow(row, explanation);
        }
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
        ShowMessage(QStringLiteral("填写不完整，请补充。"), -1, 9, QStringLiteral("保存出错"), m_main);
        return;
    }
    endsWithParticle = false;
    PhraseSplit(phrase);
    if (!endsWithParticle) {
        ShowMessage(QStringLiteral("结尾不是介词，不应归为此类。"), -1, 9, QStringLiteral("保存提示"), m_main);
        return;
    }

    const Group otherGroup = group == Group::A ? Group::B : Group::A;
    const GroupDef &own = groupDef(group);
    const GroupDef &other = groupDef(otherGroup);
    QListWidget *ownList = group == Group::A ? lstVerbA : lstVerbB;
    QListWidget *otherList = group == Group::A ? lstVerbB : lstVerbA;
    const QString verb = ::PhraseSplit::verbWord(phrase);
    const QString particle = lastWord;
    // Group A is classed by the verb in lower case, group B by the particle as typed.
    auto classIn = [&verb, &particle](Group g) { return g == Group::A ? verb.toLower() : particle; };
    // The class the grid lists after the save (the verb as typed for group A).
    const QString listedClass = group == Group::A ? verb : particle;

    FlexGrid *g = MSFlexGrid1;
    Database &db = m_main->db();
    Recordset &rs = m_main->rs();
    const bool adding = m_main->isAdding;
    const int row = g->Row();

    rs.Open(db, own.table, own.fields, own.fields.at(1), adding ? phrase : g->TextMatrix(row, 2));
    if (adding && rs.RecordCount() > 0) {
        groupClassFilter = listedClass;
        loadGroup(group);
        ShowMessage(QStringLiteral("题库中已有此记录。"), -1, 9, QStringLiteral("保存提示"), m_main);
        return;
    }

    const bool written = adding || (rs.RecordCount() > 0 && row >= 1);
    const bool alsoOther = (group == Group::A ? chkAddB : chkAddA)->checkState() != Qt::Unchecked;
    bool otherAdded = false;
    if (written) {
        // The phrase and its copy in the other group are one change: both or neither.
        bool ok = false;
        QString error;
        {
            Transaction tx(db);
            ok = tx.isActive();
            if (ok) {
                if (adding) {
                    rs.AddNew();
                    rs.setField(0, classIn(group));
                } else {
                    rs.MoveFirst();
                }
                rs.setField(1, phrase);
                rs.setField(2, explanation);
                ok = rs.Update();
            }
            if (ok && alsoOther) {
                ok = rs.Open(db, other.table, other.fields, other.fields.at(1), phrase);
                if (ok) {
                    otherAdded = rs.RecordCount() == 0;
                    if (otherAdded) {
                        rs.AddNew();
                        rs.setField(0, classIn(otherGroup));
                    } else {
                        rs.MoveFirst();
                        // An existing group B record takes the new particle; group A keeps its verb.
                        if (otherGroup == Group::B)
                            rs.setField(0, classIn(otherGroup));
                    }
                    rs.setField(1, phrase);
                    rs.setField(2, explanation);
                    ok = rs.Update();
                }
            }
            if (ok)
                ok = tx.commit();
            if (!ok)
                error = rs.lastError().isEmpty() ? db.lastError() : rs.lastError();
        }
        if (!ok) {
            rs.Close();
            reportWriteFailure(error);
            return;
        }

        int total = m_main->liveTotal();
        if (adding) {
            appendSavedRow(phrase, explanation);
            ++total;
        } else {
            g->setTextMatrix(row, 2, phrase);
            g->setTextMatrix(row, 3, explanation);
            raiseSavedRow(row, explanation);
        }
        addClassItem(ownList, classIn(group));
        if (otherAdded) {
            ++total;
            addClassItem(otherList, classIn(otherGroup));
        }
        m_main->setLiveTotal(total);
        m_main->showRecordNumber(gridRecordCount());
    }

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
    ShowMessage(QStringLiteral("是否真的删除？"), 23, 18, QStringLiteral("删除记录"), m_main);
}

void PhrasesSection::renumberRows()
{
    FlexGrid *g = MSFlexGrid1;
    g->setRedraw(false);
    for (int r = 1; r < g->Rows(); ++r)
        g->setTextMatrix(r, 0, QString::number(r));
    g->setRedraw(true);
}

void PhrasesSection::phraseDel()
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    Database &db = m_main->db();
    Recordset &rs = m_main->rs();
    const QString phrase = g->TextMatrix(row, 2);
    if (groupAOpen() || groupBOpen()) {
        const GroupDef &def = groupDef(groupAOpen() ? Group::A : Group::B);
        rs.Open(db, def.table, def.fields, def.fields.at(1), phrase);
    } else {
        rs.Open(db, kEnPhrases, kCollectionFields, kCollectionFields.at(0), phrase);
    }
    if (row < 1 || rs.RecordCount() == 0) {
        m_main->setEnabled(true);
        return;
    }
    // One record only, even when the table holds more with the same text.
    rs.MoveFirst();
    if (!rs.Delete()) {
        m_main->setEnabled(true);
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + rs.lastError(), -1, 9, QStringLiteral("删除记录"),
                    m_main);
        return;
    }

    if (gridRecordCount() == 1)
        g->setRows(1);
    else
        g->RemoveItem(row);
    renumberRows();
    m_main->setLiveTotal(m_main->liveTotal() - 1);
    m_main->showRecordNumber(gridRecordCount());
    m_main->setEnabled(true);
    m_main->activateWindow();
    m_main->setFocus();

    if (groupAOpen()) {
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
