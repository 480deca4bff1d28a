#include "core/frmmain.h"

#include "appearance/appearance.h"
#include "appearance/contentframes.h"
#include "appearance/frmauthor.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/menubar.h"
#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/frmflash.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "core/screenrules.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/library.h"
#include "data/schema.h"
#include "data/settings.h"
#include "phrases/phrasessection.h"
#include "words/wordssection.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QUrl>

namespace {

const QColor kBackColor(254, 255, 249);

constexpr int kToolBarHeight = 42;
constexpr int kClassBarHeight = 34;

const char *const kToolCaptions[FrmMain::kToolCount] = {
    "添加", "修改", "删除", "剪切", "复制", "粘贴", "返回", "保存", "导出", "帮助", "帮助", "字体",
};

// Used only when the design pictures are missing from the application folder.
QPixmap fallbackToolPicture(int index, bool down)
{
    QPixmap pm(32, 32);
    pm.fill(kBackColor);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = down ? QRectF(3, 3, 27, 27) : QRectF(2, 2, 27, 27);
    p.setPen(QPen(QColor(150, 130, 110), 1));
    p.setBrush(down ? QColor(226, 214, 198) : QColor(246, 238, 228));
    p.drawRoundedRect(face, 6, 6);
    p.setPen(QColor(110, 80, 60));
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 11, QFont::Bold));
    p.drawText(face, Qt::AlignCenter, QString::fromUtf8(kToolCaptions[index]).left(1));
    return pm;
}

// Used only when no skin provides the tab pictures.
QPixmap fallbackTab(const QString &text, int look, int width)
{
    const QSize size(width, twipsToPixels(330));
    QPixmap pm(size);
    pm.fill(kBackColor);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = look == 2 ? QColor(196, 120, 72) : look == 1 ? QColor(250, 226, 200) : QColor(246, 240, 230);
    p.setPen(QPen(look == 2 ? QColor(160, 90, 50) : QColor(210, 196, 176), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    p.setPen(look == 2 ? Qt::white : QColor(96, 70, 50));
    p.setFont(
        QFont(text.size() > 1 ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

QPixmap fallbackBar(bool vertical)
{
    QPixmap pm(vertical ? 40 : 120, vertical ? 27 : 24);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(250, 244, 234));
    g.setColorAt(1, QColor(232, 220, 202));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap designPicture(const QString &name)
{
    return QPixmap(QDir(AppPaths::designFolder()).filePath(name));
}

void fillBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

FrmMain::FrmMain(QWidget *parent)
    : QWidget(parent)
    , m_db(std::make_unique<Database>())
{
    setObjectName(QStringLiteral("frmMain"));
    // The frame, title bar and title buttons are the skin's pictures.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Quorvane—Lexmira V1.52"));
    setMouseTracking(true);
    resize(twipsToPixels(ScreenRules::kDesignWidth), twipsToPixels(ScreenRules::kDesignHeight));

    loadDesignPictures();
    buildToolbars();
    buildStatusBar();
    buildSectionBar();

    picPhrases = new QWidget(this);
    picPhrases->setObjectName(QStringLiteral("picPhrases"));
    picVocabulary = new QWidget(this);
    picVocabulary->setObjectName(QStringLiteral("picVocabulary"));
    picDifference = new QWidget(this);
    picDifference->setObjectName(QStringLiteral("picDifference"));
    for (QWidget *pane : {picPhrases, picVocabulary, picDifference})
        pane->hide();

    loadDesignTemplates();
    m_words = new WordsSection(this);
    m_phrases = new PhrasesSection(this);
    m_words->lstWords->viewport()->setMouseTracking(true);

    m_look = new Appearance(this);
    imgWindowBottom = m_look->chrome()->imgWindowBottom;

    FrmMsg::setMainWindow(this);
    registerConfirmActions();
}

FrmMain::~FrmMain()
{
    if (FrmMsg::mainWindow() == this)
        FrmMsg::setMainWindow(nullptr);
    if (m_flash)
        m_flash->close();
}

void FrmMain::loadDesignTemplates()
{
    // The look before any skin is applied: drawn tabs and the window design's grid bars.
    const int width = twipsToPixels(465);
    for (int look = 0; look < 3; ++look) {
        for (int i = 0; i < 26; ++i) {
            const QString letter(QChar(u'A' + i));
            imgLetter[i][look] = fallbackTab(letter, look, width);
        }
        imgOther[look] = fallbackTab(QStringLiteral("其它"), look, width * 2 + twipsToPixels(65));
        imgAll[look] = fallbackTab(QStringLiteral("全部"), look, width * 2 + twipsToPixels(65));
    }
    const QDir back(QDir(AppPaths::designFolder()).filePath(QStringLiteral("BackPic")));
    imgShuBar = QPixmap(back.filePath(QStringLiteral("ShuBar.jpg")));
    imgHengBar = QPixmap(back.filePath(QStringLiteral("HengBar.jpg")));
    if (imgShuBar.isNull())
        imgShuBar = fallbackBar(true);
    if (imgHengBar.isNull())
        imgHengBar = fallbackBar(false);
}

void FrmMain::RefreshLetterTabs()
{
    m_words->refreshTabs();
    m_phrases->refreshTiles();
}

void FrmMain::CutText()
{
    if (auto *box = qobject_cast<RichTextBox *>(editTarget.data()))
        box->sendCut();
    else if (auto *line = qobject_cast<QLineEdit *>(editTarget.data()))
        line->cut();
}

void FrmMain::CopyText()
{
    QApplication::clipboard()->clear();
    if (auto *box = qobject_cast<RichTextBox *>(editTarget.data()))
        box->sendCopy();
    else if (auto *line = qobject_cast<QLineEdit *>(editTarget.data()))
        line->copy();
}

void FrmMain::PasteText()
{
    if (auto *box = qobject_cast<RichTextBox *>(editTarget.data()))
        box->sendPaste();
    else if (auto *line = qobject_cast<QLineEdit *>(editTarget.data()))
        line->paste();
}

void FrmMain::loadDesignPictures()
{
    for (int i = 0; i < kToolCount; ++i) {
        imgBarNormal[i] = designPicture(QStringLiteral("BarNormal%1.bmp").arg(i));
        imgBarDown[i] = designPicture(QStringLiteral("BarDown%1.bmp").arg(i));
        if (imgBarNormal[i].isNull())
            imgBarNormal[i] = fallbackToolPicture(i, false);
        if (imgBarDown[i].isNull())
            imgBarDown[i] = fallbackToolPicture(i, true);
    }
    imgTipWords = designPicture(QStringLiteral("TipWords.bmp"));
    imgTipPhrases = designPicture(QStringLiteral("TipPhrases.bmp"));
    imgTipVocabulary = designPicture(QStringLiteral("TipVocabulary.bmp"));
    imgTipDifferences = designPicture(QStringLiteral("TipDifferences.bmp"));
}

ClickLabel *FrmMain::makeTool(QWidget *bar, int index, const QString &caption)
{
    auto *img = new ClickLabel(bar);
    img->setObjectName(QStringLiteral("imgToolBar(%1)").arg(index));
    img->setPixmap(imgBarNormal[index]);
    img->setFixedSize(imgBarNormal[index].size());
    img->setCursor(Qt::PointingHandCursor);
    img->setToolTip(caption);
    auto *cap = new ClickLabel(caption, bar);
    cap->setObjectName(QStringLiteral("lblTool(%1)").arg(index));
    cap->setFont(QFont(QStringLiteral("宋体"), 10));
    cap->adjustSize();
    imgToolBar[index] = img;
    lblTool[index] = cap;

    const int raised = twipsToPixels(50);
    const int lowered = twipsToPixels(90);
    connect(img, &ClickLabel::MouseMove, this, [this, index, img, raised] {
        img->move(img->x(), raised);
        hoveredToolIndex = index;
    });
    connect(img, &ClickLabel::MouseDown, this, [this, index, img, lowered](Qt::MouseButton) {
        img->setPixmap(imgBarDown[index]);
        img->move(img->x(), lowered);
    });
    connect(img, &ClickLabel::MouseUp, this, [this, index, img, raised](Qt::MouseButton) {
        img->setPixmap(imgBarNormal[index]);
        img->move(img->x(), raised);
    });
    connect(img, &ClickLabel::Click, this, [this, index] { ToolbarCommand(index); });
    connect(cap, &ClickLabel::Click, this, [this, index] { ToolbarCommand(index); });
    connect(cap, &ClickLabel::MouseMove, this, [this, lowered] {
        if (hoveredToolIndex >= 0 && imgToolBar[hoveredToolIndex])
            imgToolBar[hoveredToolIndex]->move(imgToolBar[hoveredToolIndex]->x(), lowered);
    });
    return img;
}

void FrmMain::buildToolbars()
{
    picToolBar = new QWidget(this);
    picToolBar->setObjectName(QStringLiteral("picToolBar"));
    picToolBar2 = new QWidget(this);
    picToolBar2->setObjectName(QStringLiteral("picToolBar2"));
    for (QWidget *bar : {picToolBar, picToolBar2}) {
        fillBackground(bar, kBackColor);
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
    for (int i : {0, 1, 2, 8, 9})
        makeTool(picToolBar, i, QString::fromUtf8(kToolCaptions[i]));
    for (int i : {3, 4, 5, 6, 7, 10, 11})
        makeTool(picToolBar2, i, QString::fromUtf8(kToolCaptions[i]));
    imgToolBar[11]->hide();
    lblTool[11]->hide();

    optNow = new QRadioButton(QStringLiteral("当前显示内容"), picToolBar);
    optNow->setObjectName(QStringLiteral("optNow"));
    optSelect = new QRadioButton(QStringLiteral("仅选中内容"), picToolBar);
    optSelect->setObjectName(QStringLiteral("optSelect"));
    optNow->setChecked(true);
    for (QRadioButton *opt : {optNow, optSelect}) {
        opt->setFont(QFont(QStringLiteral("宋体"), 9));
        opt->adjustSize();
    }

    picTip = new QLabel(this);
    picTip->setObjectName(QStringLiteral("picTip"));
    picTip->setPixmap(imgTipWords);
    picTip->adjustSize();
    picToolBar2->hide();
}

void FrmMain::buildSectionBar()
{
    picClass = new QWidget(this);
    picClass->setObjectName(QStringLiteral("picClass"));
    picClass->resize(picClass->width(), kClassBarHeight);
    fillBackground(picClass, QColor(240, 234, 222));
    picClass->setMouseTracking(true);

    imgClassTool = new QLabel(picClass);
    imgClassTool->setObjectName(QStringLiteral("imgClassTool"));
    imgClassTool->setScaledContents(true);
    imgClassTool->setMouseTracking(true);
    imgClassTool->installEventFilter(this);

    imgToolOver = new QLabel(picClass);
    imgToolOver->setObjectName(QStringLiteral("imgToolOver"));
    imgToolDown = new QLabel(picClass);
    imgToolDown->setObjectName(QStringLiteral("imgToolDown"));
    for (QLabel *marker : {imgToolOver, imgToolDown}) {
        marker->setFixedSize(84, kClassBarHeight - 6);
        marker->setStyleSheet(
            marker == imgToolDown
                ? QStringLiteral("background: #ffffff; border: 1px solid #c8b8a0; border-radius: 6px;")
                : QStringLiteral("background: #f8f2e8; border-radius: 6px;"));
        marker->hide();
    }

    const QFont sectionFont(QStringLiteral("宋体"), 11, QFont::Bold);
    const struct
    {
        ClickLabel **label;
        const char *name;
        const char *text;
        const char *section;
    } sections[] = {
        {&lblWords, "lblWords", "词语解释", "Words"},
        {&lblPhrases, "lblPhrases", "短语收集", "Phrases"},
        {&lblVocabulary, "lblVocabulary", "词汇表", "Vocabulary"},
        {&lblDifference, "lblDifference", "词语辨析", "Differences"},
    };
    int left = twipsToPixels(600);
    for (const auto &s : sections) {
        auto *label = new ClickLabel(QString::fromUtf8(s.text), picClass);
        label->setObjectName(QString::fromLatin1(s.name));
        label->setFont(sectionFont);
        label->setCursor(Qt::PointingHandCursor);
        label->adjustSize();
        label->move(left, (kClassBarHeight - label->height()) / 2);
        left += 96;
        *s.label = label;
        const QString section = QString::fromLatin1(s.section);
        connect(label, &ClickLabel::Click, this, [this, section] { sectionClick(section); });
        connect(label, &ClickLabel::MouseMove, this, [this, label] { sectionHover(label); });
    }
    ToolLeft1 = ToolLeft2 = twipsToPixels(0) + (84 - lblWords->width()) / 2 * kTwipsPerPixel;
    ToolTop1 = ToolTop2 = 3 * kTwipsPerPixel;

    cmbSearch = new QComboBox(picClass);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    cmbSearch->setEditable(true);
    picSearch = new ClickLabel(picClass);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setFixedSize(56, 24);
    picSearch->setStyleSheet(QStringLiteral("background: #f3ebde; border: 1px solid #c8b8a0; border-radius: 4px;"));
    lblSearch = new ClickLabel(QStringLiteral("搜索"), picSearch);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setAlignment(Qt::AlignCenter);
    lblSearch->setGeometry(picSearch->rect());
    picSearch->move(0, (kClassBarHeight - picSearch->height()) / 2);
    cmbSearch->move(0, picSearch->y());
    cmbSearch->hide();
    picSearch->hide();
}

void FrmMain::buildStatusBar()
{
    lblRecordNum1 = new QLabel(QStringLiteral("当前记录："), this);
    lblRecordNum1->setObjectName(QStringLiteral("lblRecordNum1"));
    lblRecordNum = new QLabel(QStringLiteral("0"), this);
    lblRecordNum->setObjectName(QStringLiteral("lblRecordNum"));
    lblTotalNumber = new ClickLabel(QStringLiteral("记录总数：0"), this);
    lblTotalNumber->setObjectName(QStringLiteral("lblTotalNumber"));
    lblTotalNumber->setCursor(Qt::PointingHandCursor);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    for (QLabel *l : {lblRecordNum1, lblRecordNum, static_cast<QLabel *>(lblTotalNumber), lblState}) {
        l->setTextFormat(Qt::PlainText);
        l->setFont(QFont(QStringLiteral("宋体"), 9));
        l->setStyleSheet(QStringLiteral("color: #5a4632; background: transparent;"));
        l->adjustSize();
    }
    connect(lblTotalNumber, &ClickLabel::Click, this,
            [this] { QMessageBox::information(this, windowTitle(), QString::number(m_liveTotal)); });
}

void FrmMain::registerConfirmActions()
{
    ConfirmActions::registerAction(-1, this, [] { command_1(); });
}

bool FrmMain::openLiveConnection()
{
    const QString key = Settings::databaseKey();
    if (!m_db->isOpen()) {
        QString error;
        if (m_readOnly)
            return Library::openReadOnly(*m_db, AppPaths::databaseFile(), key, &error);
        return Library::openOrCreate(*m_db, AppPaths::databaseFile(), key, &error) != Library::Status::Failed;
    }
    // A healthy connection already sees every committed change, so it is kept; deriving
    // the key again would cost a noticeable pause on every tab click.
    if (m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid())
        return true;
    m_db->close();
    return m_readOnly ? m_db->openReadOnly(AppPaths::databaseFile(), key) : m_db->open(AppPaths::databaseFile(), key);
}

void FrmMain::setLiveTotal(int total)
{
    m_liveTotal = total;
    lblTotalNumber->setText(QStringLiteral("记录总数：%1").arg(total));
    lblTotalNumber->adjustSize();
}

void FrmMain::totalNum()
{
    openLiveConnection();
    int total = m_liveTotal;
    // A table that cannot be counted is damaged: it is named, never counted as empty.
    m_unreadableTables.clear();
    for (const QString &table : Schema::countedTables()) {
        const int count = Recordset::CountRecords(*m_db, table);
        if (count < 0)
            m_unreadableTables.append(table);
        else
            total += count;
    }
    m_rs.Close();
    if (currentWordTable.isEmpty())
        currentWordTable = QStringLiteral("A");
    m_rs.Open(*m_db, currentWordTable, {QStringLiteral("WordName"), QStringLiteral("Lexdata")});
    setLiveTotal(total);
}

void FrmMain::MeasureScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    screenWidth = desk.width();
    screenHeight = desk.height();
}

bool FrmMain::load(QString *error)
{
    return runLoadSequence(error, true);
}

bool FrmMain::loadWithoutSplash(QString *error)
{
    return runLoadSequence(error, false);
}

bool FrmMain::runLoadSequence(QString *error, bool withSplash)
{
    // 1: the splash stands in for the hidden main window.
    hide();
    if (withSplash) {
        m_flash = new FrmFlash(this);
        m_flash->show();
        QCoreApplication::processEvents();
    }
    // 2
    fillBackground(this, kBackColor);
    // 3
    m_look->menu()->raisePanels();
    // 4: without the database nothing else can run.
    QString openError;
    const bool opened =
        m_readOnly ? Library::openReadOnly(*m_db, AppPaths::databaseFile(), Settings::databaseKey(), &openError)
                   : Library::openOrCreate(*m_db, AppPaths::databaseFile(), Settings::databaseKey(), &openError) !=
                         Library::Status::Failed;
    if (!opened) {
        if (m_flash)
            m_flash->close();
        QGuiApplication::restoreOverrideCursor();
        if (error)
            *error = openError;
        return false;
    }
    // 5
    MeasureScreen();
    minFormWidth = ScreenRules::minFormWidth(screenWidth);
    minFormHeight = ScreenRules::minFormHeight(screenWidth);
    // 6
    const QString ini = AppPaths::settingsFile();
    if (!QFileInfo::exists(ini))
        IniFile::writeDefaultSettings(ini);
    // 7
    QCoreApplication::processEvents();
    // 8 on: a failing step leaves its setting at the design value.
    const QString formWide = ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormWide"), ini);
    const QString formHeight = ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormHeight"), ini);
    resize(twipsToPixels(ScreenRules::formWidth(screenWidth, formWide)),
           twipsToPixels(ScreenRules::formHeight(screenHeight, formHeight)));
    // A window without a frame of the system's has no placement of its own: it opens centred.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + qMax(0, (area.width() - width()) / 2), area.y() + qMax(0, (area.height() - height()) / 2));
    }
    // 9
    m_words->applyScreenFontSize(screenWidth);
    // 10
    setWindowTitle(m_look->chrome()->lblTitle->text());
    // 11: the skin lays the frame out; without one the design frame is placed here.
    m_look->chrome()->PlaceChrome();
    m_look->buildSkinMenu();
    // 12
    isAdding = false;
    isEditing = false;
    totalNum();
    QCoreApplication::processEvents();
    // 13
    m_phrases->prepareGrid();
    m_phrases->PhraseLoad();
    // 14
    m_words->FillWordList();
    QCoreApplication::processEvents();
    m_words->selectListIndex(0);
    // 15, 16
    m_words->arrangeTabs();
    m_phrases->arrangeTiles();
    m_words->setStartTab();
    formLoaded = true;
    currentSection = QStringLiteral("Words");
    imgToolDown->move(lblWords->x() - twipsToPixels(ToolLeft2), twipsToPixels(ToolTop2));
    imgToolDown->show();
    imgToolDown->lower();
    imgClassTool->lower();
    if (m_readOnly) {
        lblState->setText(QStringLiteral("只读：修改无法保存"));
        lblState->adjustSize();
    }
    if (!withSplash) {
        show();
        FormResize();
        afterShown();
    }
    return true;
}

void FrmMain::afterShown()
{
    if (m_unreadableTables.isEmpty())
        return;
    setEnabled(false);
    ShowMessage(QStringLiteral("数据库文件已损坏，以下数据表无法读取：%1\n记录总数中未计入这些表。资料库文件未作改动，"
                               "请从备份恢复。")
                    .arg(m_unreadableTables.join(QStringLiteral("、"))),
                -1, 9, QStringLiteral("数据库出错"), this);
}

void FrmMain::CloseMenus()
{
    if (m_look)
        m_look->menu()->leaveMenuMode();
}

void FrmMain::sectionHover(ClickLabel *label)
{
    // The marker of the current section blocks the hover picture, except over 词汇表.
    if (label != lblVocabulary && imgToolDown->isVisible())
        return;
    if (label == lblDifference)
        imgToolDown->hide();
    imgToolOver->move(label->x() - twipsToPixels(ToolLeft1), twipsToPixels(ToolTop1));
    imgToolOver->show();
    imgToolOver->lower();
    imgClassTool->lower();
}

void FrmMain::showRecordNumber(int count)
{
    lblRecordNum->setText(QString::number(count));
    lblRecordNum->adjustSize();
    lblTotalNumber->move(lblRecordNum->x() + lblRecordNum->width() + 16, lblTotalNumber->y());
}

void FrmMain::showHelp()
{
    const QString help = AppPaths::helpFile();
    if (QFileInfo::exists(help)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
        return;
    }
    ShowMessage(QStringLiteral("暂无帮助文档！"), -1, 5, QStringLiteral("提示"), this);
}

void FrmMain::ToolbarCommand(int index)
{
    CloseMenus();
    if (index == 9 || index == 10) {
        showHelp();
        return;
    }
    auto toEditBar = [this] {
        picToolBar2->show();
        picToolBar->hide();
    };
    switch (index) {
    case 3:
        CutText();
        return;
    case 4:
        CopyText();
        return;
    case 5:
        PasteText();
        return;
    default:
        break;
    }
    if (currentSection == QLatin1String("Words")) {
        switch (index) {
        case 0:
            toEditBar();
            isAdding = true;
            m_words->Newdata();
            break;
        case 1:
            toEditBar();
            cmbSearch->hide();
            picSearch->hide();
            m_words->Editdata();
            break;
        case 2:
            m_words->DelSure();
            break;
        case 6:
            m_words->ReturnData();
            break;
        case 7:
            m_words->SaveData();
            break;
        default:
            break;
        }
        return;
    }
    if (currentSection == QLatin1String("Phrases")) {
        switch (index) {
        case 0:
            toEditBar();
            isAdding = true;
            m_phrases->PhraseEditOpen();
            break;
        case 1:
            toEditBar();
            cmbSearch->hide();
            picSearch->hide();
            isEditing = true;
            m_phrases->PhraseEditOpen();
            break;
        case 2:
            m_phrases->PhraseDelAsk();
            break;
        case 6:
            m_phrases->PhraseEditClose();
            break;
        case 7:
            m_phrases->lblSavePhrase_Click();
            break;
        default:
            break;
        }
        return;
    }
    // The other sections are routed as they are built.
    if (index == 6) {
        isAdding = false;
        isEditing = false;
        picToolBar->show();
        picToolBar2->hide();
    }
}

void FrmMain::sectionClick(const QString &section)
{
    CloseMenus();
    const bool words = section == QLatin1String("Words");
    picPhrases->setVisible(section == QLatin1String("Phrases"));
    picVocabulary->setVisible(section == QLatin1String("Vocabulary"));
    picDifference->setVisible(section == QLatin1String("Differences"));
    const QPixmap &tip = words                                    ? imgTipWords
                         : section == QLatin1String("Phrases")    ? imgTipPhrases
                         : section == QLatin1String("Vocabulary") ? imgTipVocabulary
                                                                  : imgTipDifferences;
    picTip->setPixmap(tip);
    cmbSearch->setVisible(!words);
    picSearch->setVisible(!words);
    cmbSearch->setCurrentText(QString());
    m_words->setWordsControlsVisible(words);
    currentSection = section;
    if (words)
        m_words->resetTypeAhead();
    if (words)
        showRecordNumber(m_words->wordCount);
    else if (section == QLatin1String("Phrases"))
        showRecordNumber(m_phrases->gridRecordCount());
    else
        showRecordNumber(0);
    ToolbarCommand(6);

    ClickLabel *label = words                                    ? lblWords
                        : section == QLatin1String("Phrases")    ? lblPhrases
                        : section == QLatin1String("Vocabulary") ? lblVocabulary
                                                                 : lblDifference;
    imgToolDown->move(label->x() - twipsToPixels(ToolLeft2), twipsToPixels(ToolTop2));
    imgToolDown->show();
    imgToolOver->hide();
    imgToolDown->lower();
    imgClassTool->lower();

    if (words)
        m_words->reenter();
    Q_EMIT sectionChanged(section);
}

void FrmMain::placeToolbarButtons()
{
    const int top = twipsToPixels(50);
    auto place = [this, top](int i, int left) {
        imgToolBar[i]->move(left, top);
        lblTool[i]->move(left + imgToolBar[i]->width() + 2, top + (imgToolBar[i]->height() - lblTool[i]->height()) / 2);
        return left + imgToolBar[i]->width() + lblTool[i]->width() + 14;
    };
    int left = 10;
    for (int i : {0, 1, 2})
        left = place(i, left);
    const int w = picToolBar->width();
    place(9, w - 80);
    optNow->move(w - 80 - optNow->width() - 12, 2);
    optSelect->move(optNow->x(), optNow->y() + optNow->height());
    place(8, optNow->x() - 80);

    left = 10;
    for (int i : {3, 4, 5})
        left = place(i, left);
    place(11, left + 10);
    place(10, w - 80);
    place(7, w - 80 - 90);
    place(6, w - 80 - 180);
}

void FrmMain::FormResize()
{
    if (isMinimized())
        return;
    const bool outer = !m_laying;
    m_laying = true;
    // 1
    if (isVisible()) {
        const int minW = twipsToPixels(minFormWidth);
        const int minH = twipsToPixels(minFormHeight);
        if (minW > 0 && width() < minW)
            resize(minW, height());
        if (minH > 0 && height() < minH)
            resize(width(), minH);
    }
    const MainChrome &ch = *m_look->chrome();
    const int scaleWidth = width();
    const int scaleHeight = height();
    const int titleH = ch.imgTitleLeft->height();
    const int menubarH = ch.imgMenubarLeft->height();
    const int leftW = ch.imgWindowLeftMiddle->width();
    const int rightL = ch.imgWindowRightMiddle->x();
    const int rightW = ch.imgWindowRightMiddle->width();
    const QLabel *bottom = ch.imgWindowBottom;

    // 2 to 5: tool bars and the section tip.
    const int barTop = titleH + menubarH;
    const int barWidth = rightL - ch.imgWindowLeftMiddle->x() - leftW;
    picToolBar->setGeometry(leftW, barTop, barWidth, kToolBarHeight);
    picToolBar2->setGeometry(leftW, barTop, barWidth, kToolBarHeight);
    const int wordTop = barTop + picToolBar->height() + 20;
    placeToolbarButtons();
    picTip->move(300, barTop + (kToolBarHeight - picTip->height()) / 2);
    picTip->raise();

    // 6: section bar above the bottom frame bar.
    picClass->setGeometry(leftW, bottom->y() - picClass->height(),
                          scaleWidth - ch.imgWindowLeftBottom->width() - rightW, picClass->height());
    imgClassTool->setGeometry(0, 0, picClass->width(), picClass->height());
    picSearch->move(picClass->width() - picSearch->width() - twipsToPixels(200), picSearch->y());
    const int searchLeft = lblDifference->x() + lblDifference->width() + 40;
    cmbSearch->setGeometry(searchLeft, cmbSearch->y(), qMax(60, picSearch->x() - searchLeft - twipsToPixels(200)),
                           picSearch->height());

    // 7, 12, 13: Words section.
    m_words->layout(wordTop, picClass->y());

    // 8 to 10: the other section panes share one place.
    const int paneTop = barTop + picToolBar->height();
    const int paneLeft = leftW + 2;
    const QRect pane(paneLeft, paneTop, rightL - paneLeft,
                     scaleHeight - bottom->height() - picClass->height() - paneTop);
    for (QWidget *p : {picPhrases, picVocabulary, picDifference})
        p->setGeometry(pane);
    m_phrases->layout();

    // 11: bottom bar texts.
    lblRecordNum1->move(lblRecordNum1->x(), bottom->y() + (bottom->height() - lblRecordNum1->height()) / 2);
    lblRecordNum->move(lblRecordNum1->x() + lblRecordNum1->width(), lblRecordNum1->y());
    lblTotalNumber->move(lblRecordNum->x() + lblRecordNum->width() + 16, lblRecordNum1->y());
    lblState->move(bottom->x() + bottom->width() - 20 - lblState->width(), lblRecordNum->y());
    for (QWidget *l : {static_cast<QWidget *>(lblRecordNum1), static_cast<QWidget *>(lblRecordNum),
                       static_cast<QWidget *>(lblTotalNumber), static_cast<QWidget *>(lblState)})
        l->raise();

    // 14
    m_look->frames()->PlaceContentFrames();
    if (outer)
        m_laying = false;
}

void FrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window system may change the size on its own (a maximise it carries out
    // later, a keyboard resize); the frame and panes follow.
    if (formLoaded && !m_laying && !isMinimized()) {
        m_laying = true;
        m_look->chrome()->PlaceChrome();
        m_laying = false;
        FormResize();
    }
}

void FrmMain::mouseMoveEvent(QMouseEvent *event)
{
    unsetCursor();
    if (hoveredToolIndex >= 0 && imgToolBar[hoveredToolIndex])
        imgToolBar[hoveredToolIndex]->setPixmap(imgBarNormal[hoveredToolIndex]);
    imgToolOver->hide();
    QWidget::mouseMoveEvent(event);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgClassTool && event->type() == QEvent::MouseMove) {
        imgToolOver->hide();
        imgToolDown->hide();
    }
    if (watched == picToolBar || watched == picToolBar2) {
        if (event->type() == QEvent::MouseMove && hoveredToolIndex >= 0 && imgToolBar[hoveredToolIndex])
            imgToolBar[hoveredToolIndex]->move(imgToolBar[hoveredToolIndex]->x(), twipsToPixels(90));
        else if (event->type() == QEvent::MouseButtonPress)
            CloseMenus();
    }
    return QWidget::eventFilter(watched, event);
}

void FrmMain::mousePressEvent(QMouseEvent *event)
{
    CloseMenus();
    QWidget::mousePressEvent(event);
}

void FrmMain::closeRoutine()
{
    if (m_closing)
        return;
    m_closing = true;
    m_rs.Close();
    FrmBackPic::unload();
    FrmMsg::unload();
    if (FrmAuthor *about = m_look->about())
        about->close();
    close();
    QCoreApplication::quit();
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    m_rs.Close();
    FrmMsg::unload();
    event->accept();
}
