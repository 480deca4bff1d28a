/*
 * Builds and runs the main window: skinned tool bars, a section bar with a search box, a status
 * bar, and four sections that share one pane, plus the tool menu's actions and speech. Start-up
 * runs through runLoadSequence(), which opens the library, sizes and places the window, counts
 * records and loads each section, then either leaves showing the window to the splash or shows it
 * itself. Tool clicks reach ToolbarCommand(), which handles help, the clipboard and export here
 * and passes the rest to the current section. Commands that could lose edits go through
 * askBeforeDiscarding(), which parks the command in m_afterDiscard until the DiscardChanges
 * confirm code runs discardAndGoOn(). FormResize() lays everything out from the chrome pictures'
 * positions, with m_laying guarding against re-entry from resize events.
 */
#include "shell/frmmain.h"

#include "appearance/appearance.h"
#include "appearance/dialogskin.h"
#include "appearance/frmauthor.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/menubar.h"
#include "appearance/skinmanager.h"
#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "core/screenrules.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/library.h"
#include "data/schema.h"
#include "data/searchservice.h"
#include "data/settings.h"
#include "differences/differencessection.h"
#include "exchange/dataexchange.h"
#include "exchange/frmrestore.h"
#include "help/frmhelp.h"
#include "lists/vocabularylists.h"
#include "output/exportcomposer.h"
#include "output/frmoutput.h"
#include "phrases/phrasessection.h"
#include "shell/frmflash.h"
#include "speech/frmspeech.h"
#include "speech/speechengine.h"
#include "vocabulary/vocabularysection.h"
#include "words/wordssection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include <utility>

namespace {

// These are fixed pixel heights. The section bar's height is replaced later by a skin's
// classToolHeight in applyLook().
constexpr int kToolBarHeight = 42;
constexpr int kClassBarHeight = 34;

// Captions are indexed by tool number, which is also the ToolCommand value and the N in the
// BarNormalN/BarDownN picture names. Indexes 9 and 10 carry the same caption, one on each tool
// bar.
const char *const kToolCaptions[FrmMain::kToolCount] = {
    "添加", "修改", "删除", "剪切", "复制", "粘贴", "返回", "保存", "导出", "帮助", "帮助", "字体",
};

// m_sections, m_sectionLabels and imgTip are all indexed by the enum's underlying value.
std::size_t slot(SectionId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

FrmMain::FrmMain(QWidget *parent)
    : QWidget(parent)
    , m_db(std::make_unique<Database>())
    , m_skinLook(DesignLook::initialSkinLook())
{
    setObjectName(QStringLiteral("frmMain"));
    // The frame, title bar and title buttons are the skin's pictures.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Quorvane—Lexmira V1.52"));
    setMouseTracking(true);
    resize(twipsToPixels(ScreenRules::kDesignWidth), twipsToPixels(ScreenRules::kDesignHeight));

    // This must come before buildToolbars(): makeTool() sizes each button from imgBarNormal, and
    // picTip takes its first picture from imgTip.
    loadDesignPictures();
    buildToolbars();
    buildStatusBar();
    buildSectionBar();
    m_modeNotifier = new EditModeNotifier(this);
    connect(m_modeNotifier, &EditModeNotifier::modeChanged, this, &FrmMain::followMode);

    // The sections, one line each, in the order of the section bar.
    m_sections[slot(SectionId::Words)] = new WordsSection(this);
    m_sections[slot(SectionId::Phrases)] = new PhrasesSection(this);
    m_sections[slot(SectionId::Vocabulary)] = new VocabularySection(this);
    m_sections[slot(SectionId::Differences)] = new DifferencesSection(this);
    // Each pane starts hidden until a section is entered; a section without a pane is skipped.
    for (Section *s : m_sections) {
        if (s->pane())
            s->pane()->hide();
    }
    // 字体 belongs to the comparison editor alone.
    connect(section<DifferencesSection>(), &DifferencesSection::fontCommandAvailableChanged, this,
            [this](bool available) {
                imgToolBar[11]->setVisible(available);
                lblTool[11]->setVisible(available);
                FormResize(); // the section tip makes room for it
            });

    m_look = new Appearance(this);
    // The skin manager starts from m_skinLook, whose marker offsets buildSectionBar() has just
    // measured. Every later look change goes through applyLook().
    m_look->skins()->setBaseLook(m_skinLook);
    connect(m_look->skins(), &SkinManager::lookChanged, this, &FrmMain::applyLook);

    // The 工具 menu and 文件 › 恢复备份….
    m_exchange = new DataExchange(this, this);
    m_composer = new ExportComposer(this);
    // The composer takes the current look now; applyLook() keeps it in step afterwards.
    m_composer->applySkin(look());
    MenuBar *menu = m_look->menu();
    // Tool menu items are bound by position, 0 to 11. Item 8 is also the one that
    // refreshSpeakItem() enables or greys.
    menu->setToolAction(0, [this] { m_exchange->ExportPackage(); });
    // An import ends the program and a restore lists everything anew: an editor's unsaved
    // changes would go.
    menu->setToolAction(1, [this] { askBeforeDiscarding([this] { m_exchange->ImportPackage(); }); });
    menu->setToolAction(2, [this] { m_exchange->CompactData(); });
    menu->setToolAction(3, [this] { section<VocabularySection>()->PhoneticFontFix(); });
    auto *lists = new VocabularyLists(this, section<VocabularySection>(), this);
    menu->setToolAction(4, [lists] { lists->ImportList(); });
    menu->setToolAction(5, [lists] { lists->ExportList(); });
    menu->setToolAction(6, [lists] { lists->PrintList(ListSheet::Kind::List); });
    menu->setToolAction(7, [lists] { lists->PrintList(ListSheet::Kind::Dictation); });
    menu->setToolAction(8, [this] { speakCurrent(); });
    menu->setToolAction(9, [this] { showSpeechSettings(); });
    // A merge lists everything anew afterwards, as a restore does.
    menu->setToolAction(10, [this] { askBeforeDiscarding([this] { m_exchange->MergePackage(); }); });
    menu->setToolAction(11, [this] { m_exchange->ExportPart(); });
    // Whether there is an audio output is asked when the menu opens, not at start-up.
    menu->picMenuFile[2]->installEventFilter(this);
    // F5 runs the same speakCurrent() as tool item 8, so it is silent under the same conditions.
    auto *speak = new QShortcut(QKeySequence(Qt::Key_F5), this);
    speak->setObjectName(QStringLiteral("keySpeak"));
    connect(speak, &QShortcut::activated, this, &FrmMain::speakCurrent);
    menu->setRestoreAction([this] { askBeforeDiscarding([this] { m_exchange->showRestoreDialog(); }); });

    // Message boxes answer through confirm codes. The window is registered so that messages can
    // find it, and each code is bound to the action its OK runs. DiscardChanges completes
    // askBeforeDiscarding().
    FrmMsg::setMainWindow(this);
    ConfirmActions::registerAction(ConfirmCode::None, this, [] { command_1(); });
    ConfirmActions::registerAction(ConfirmCode::FileExport, this, [this] { exportCommand(); });
    ConfirmActions::registerAction(ConfirmCode::DiscardChanges, this, [this] { discardAndGoOn(); });
}

FrmMain::~FrmMain()
{
    // The window unregisters only if it is still the registered one, so a registration made by
    // another main window is not cleared.
    if (FrmMsg::mainWindow() == this)
        FrmMsg::setMainWindow(nullptr);
    if (m_flash)
        m_flash->close();
}

// ---- Building ----

void FrmMain::loadDesignPictures()
{
    // Each tool takes its BarNormalN and BarDownN pictures from the design folder through
    // pictureOr(), which is also given a drawn picture built from the caption, one in the normal
    // state and one pressed.
    for (int i = 0; i < kToolCount; ++i) {
        const QString caption = QString::fromUtf8(kToolCaptions[i]);
        imgBarNormal[i] = DesignLook::pictureOr(QStringLiteral("BarNormal%1.bmp").arg(i),
                                                DesignLook::fallbackToolPicture(caption, false));
        imgBarDown[i] = DesignLook::pictureOr(QStringLiteral("BarDown%1.bmp").arg(i),
                                              DesignLook::fallbackToolPicture(caption, true));
    }
    // imgTip is filled by position here and read through slot() elsewhere, so this list follows
    // the SectionId order.
    const char *const tips[kSectionCount] = {"TipWords.bmp", "TipPhrases.bmp", "TipVocabulary.bmp",
                                             "TipDifferences.bmp"};
    for (int i = 0; i < kSectionCount; ++i)
        imgTip[std::size_t(i)] = DesignLook::picture(QString::fromLatin1(tips[i]));
}

// Creates the picture and caption pair for one tool, stores them in imgToolBar and lblTool, and
// makes both run ToolbarCommand(index) on click. Hovering moves the picture to 50 twips from the
// bar's top and records m_hoveredToolIndex. Pressing shows the down picture at 90 twips, and
// releasing brings back the normal picture at 50. Moving over any caption, or over the bar through
// eventFilter(), puts the last hovered picture at 90.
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
        m_hoveredToolIndex = index;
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
        if (m_hoveredToolIndex >= 0 && imgToolBar[m_hoveredToolIndex])
            imgToolBar[m_hoveredToolIndex]->move(imgToolBar[m_hoveredToolIndex]->x(), lowered);
    });
    return img;
}

// picToolBar holds the browsing tools 0, 1, 2, 8 and 9 with the export scope options; picToolBar2
// holds the editing tools, and followMode() shows only one of the two. The event filter on both
// bars lets eventFilter() move the hovered picture and close menus on a press.
void FrmMain::buildToolbars()
{
    picToolBar = new QWidget(this);
    picToolBar->setObjectName(QStringLiteral("picToolBar"));
    picToolBar2 = new QWidget(this);
    picToolBar2->setObjectName(QStringLiteral("picToolBar2"));
    for (QWidget *bar : {picToolBar, picToolBar2}) {
        DesignLook::fillBackground(bar, DesignLook::backColour());
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
    for (int i : {0, 1, 2, 8, 9})
        makeTool(picToolBar, i, QString::fromUtf8(kToolCaptions[i]));
    for (int i : {3, 4, 5, 6, 7, 10, 11})
        makeTool(picToolBar2, i, QString::fromUtf8(kToolCaptions[i]));
    // The font tool stays hidden until the Differences section reports that it is available.
    imgToolBar[11]->hide();
    lblTool[11]->hide();

    optNow = new QRadioButton(QStringLiteral("当前显示内容"), picToolBar);
    optNow->setObjectName(QStringLiteral("optNow"));
    optSelect = new QRadioButton(QStringLiteral("仅选中内容"), picToolBar);
    optSelect->setObjectName(QStringLiteral("optSelect"));
    // Export defaults to the shown content; ToolbarCommand() reads optSelect to choose
    // ExportScope::Selected.
    optNow->setChecked(true);
    for (QRadioButton *opt : {optNow, optSelect}) {
        opt->setFont(QFont(QStringLiteral("宋体"), 9));
        opt->adjustSize();
    }

    picTip = new QLabel(this);
    picTip->setObjectName(QStringLiteral("picTip"));
    picTip->setPixmap(imgTip[slot(SectionId::Words)]);
    picTip->adjustSize();
    // The edit bar starts hidden here because setMode() sends nothing when the mode does not
    // change, so followMode() may not run at start-up.
    picToolBar2->hide();
}

// The section labels go on a bar that sits later above the bottom frame. The hover and current
// markers are plain styled rectangles until a skin supplies pictures. The search box and button
// start hidden; FormResize() gives them their x position and width.
void FrmMain::buildSectionBar()
{
    picClass = new QWidget(this);
    picClass->setObjectName(QStringLiteral("picClass"));
    picClass->resize(picClass->width(), kClassBarHeight);
    DesignLook::fillBackground(picClass, DesignLook::backColour());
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
        SectionId id;
        const char *name;
        const char *text;
    } sections[] = {
        {SectionId::Words, "lblWords", "词语解释"},
        {SectionId::Phrases, "lblPhrases", "短语收集"},
        {SectionId::Vocabulary, "lblVocabulary", "词汇表"},
        {SectionId::Differences, "lblDifference", "词语辨析"},
    };
    // Labels start 600 twips in, are spaced 96 pixels apart and are centred vertically in the bar.
    // The fourth label sits 3 × 96 = 288 pixels to the right of the first.
    int left = twipsToPixels(600);
    for (const auto &s : sections) {
        auto *label = new ClickLabel(QString::fromUtf8(s.text), picClass);
        label->setObjectName(QString::fromLatin1(s.name));
        label->setFont(sectionFont);
        label->setCursor(Qt::PointingHandCursor);
        label->adjustSize();
        label->move(left, (kClassBarHeight - label->height()) / 2);
        left += 96;
        m_sectionLabels[slot(s.id)] = label;
        const SectionId id = s.id;
        connect(label, &ClickLabel::Click, this, [this, id] { sectionClick(id); });
        connect(label, &ClickLabel::MouseMove, this, [this, label] { sectionHover(label); });
    }
    // The markers' design offsets, until a skin gives its own.
    const int designLeft = (84 - sectionLabel(SectionId::Words)->width()) / 2 * kTwipsPerPixel;
    m_skinLook.toolLeft1 = m_skinLook.toolLeft2 = designLeft;
    // A top of 3 pixels, with the marker's height of kClassBarHeight - 6, leaves 3 pixels above
    // and below it in the 34-pixel bar.
    m_skinLook.toolTop1 = m_skinLook.toolTop2 = 3 * kTwipsPerPixel;

    cmbSearch = new QComboBox(picClass);
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    cmbSearch->setEditable(true);
    // Typed text is never added to the list, which holds only the names that showFoundNames() puts
    // there.
    cmbSearch->setInsertPolicy(QComboBox::NoInsert);
    // The combo box hands typed keys to its line edit directly, past any event filter: Enter
    // is taken from the line edit's own signal.
    connect(cmbSearch->lineEdit(), &QLineEdit::returnPressed, this, &FrmMain::submitSearch);
    cmbSearch->setToolTip(QStringLiteral("在文字前后加 * 可查找结尾、开头或包含的内容，如 look*、*after、*look*"));
    cmbSearch->lineEdit()->setPlaceholderText(QStringLiteral("输入搜索内容"));
    // The narrowest window still leaves room to type about ten characters.
    cmbSearch->setMinimumContentsLength(10);
    // The names of the last keyword search stay in the list; picking one shows that entry
    // in the Differences pane, whichever section is on screen.
    connect(cmbSearch, &QComboBox::activated, this, [this](int index) {
        const QString name = cmbSearch->itemText(index);
        if (!name.isEmpty())
            section(SectionId::Differences)->pickFound(name);
    });
    picSearch = new ClickLabel(picClass);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setFixedSize(56, 24);
    picSearch->setStyleSheet(QStringLiteral("background: #f3ebde; border: 1px solid #c8b8a0; border-radius: 4px;"));
    lblSearch = new ClickLabel(QStringLiteral("搜索"), picSearch);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setAlignment(Qt::AlignCenter);
    lblSearch->setGeometry(picSearch->rect());
    // Both start at x 0, centred vertically in the bar. switchSection() and followMode() show them
    // only for sections that use the search box.
    picSearch->move(0, (kClassBarHeight - picSearch->height()) / 2);
    cmbSearch->move(0, picSearch->y());
    cmbSearch->hide();
    picSearch->hide();
    connect(picSearch, &ClickLabel::Click, this, &FrmMain::submitSearch);
    connect(lblSearch, &ClickLabel::Click, this, &FrmMain::submitSearch);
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
    // The total is m_liveTotal, which totalNum() sums without the tables it could not read.
    connect(lblTotalNumber, &ClickLabel::Click, this,
            [this] { QMessageBox::information(this, windowTitle(), QString::number(m_liveTotal)); });
}

StatusLabels FrmMain::statusLabels() const
{
    return {lblRecordNum1, lblRecordNum, lblTotalNumber, lblState};
}

ClickLabel *FrmMain::sectionLabel(SectionId id) const
{
    return m_sectionLabels[slot(id)];
}

// ---- The skin ----

void FrmMain::applyLook(const SkinLook &look)
{
    // The look is stored first, because placeSectionMarker() and FormResize() read its marker
    // offsets from m_skinLook. Each picture is applied only when the skin has one and each
    // position only when it is not negative; otherwise the current styling and placement stay.
    m_skinLook = look;
    for (QLabel *l : {lblRecordNum1, lblRecordNum, static_cast<QLabel *>(lblTotalNumber)})
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(look.recordColour.name()));
    lblRecordNum1->move(look.recordLeft, lblRecordNum1->y());

    picClass->resize(picClass->width(), look.classToolHeight);
    if (!look.classTool.isNull()) {
        imgClassTool->setGeometry(0, 0, imgClassTool->width(), picClass->height());
        imgClassTool->setPixmap(look.classTool);
    }
    for (const auto &[marker, picture] :
         {std::pair{imgToolOver, &look.classToolOver}, std::pair{imgToolDown, &look.classToolDown}}) {
        if (picture->isNull())
            continue;
        // The styled rectangle is cleared so the picture is drawn alone, and the marker takes the
        // picture's size.
        marker->setStyleSheet(QString());
        marker->setPixmap(*picture);
        marker->setFixedSize(picture->size());
    }
    if (look.classLabelTop >= 0) {
        for (ClickLabel *label : m_sectionLabels)
            label->move(label->x(), look.classLabelTop);
    }
    if (look.searchTop >= 0) {
        picSearch->move(picSearch->x(), look.searchTop);
        cmbSearch->move(cmbSearch->x(), look.searchTop);
    }
    if (!look.searchButton.isNull()) {
        picSearch->setStyleSheet(QString());
        picSearch->setPixmap(look.searchButton);
        picSearch->setFixedSize(look.searchButton.size());
        lblSearch->setGeometry(picSearch->rect());
        lblSearch->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(look.buttonFore.name()));
    }
    // The current marker is moved to the new offsets only while it is on show; a hidden one is
    // placed again when a section is next entered.
    if (imgToolDown->isVisible())
        placeSectionMarker(m_currentSection);
    for (Section *s : m_sections)
        s->applySkin(look);
    // This covers a look change that arrives before the composer has been created.
    if (m_composer)
        m_composer->applySkin(look);
}

// ---- Clipboard commands ----

void FrmMain::cutText()
{
    // m_editTarget names the control the clipboard commands act on. A rich text box gets its own
    // cut, a line edit its cut(), and a null pointer or any other widget gets nothing.
    if (auto *box = qobject_cast<RichTextBox *>(m_editTarget.data()))
        box->sendCut();
    else if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data()))
        line->cut();
}

void FrmMain::copyText()
{
    // The clipboard is emptied first, so copying with nothing selected leaves the clipboard empty
    // rather than keeping the previous contents.
    QApplication::clipboard()->clear();
    if (auto *box = qobject_cast<RichTextBox *>(m_editTarget.data()))
        box->sendCopy();
    else if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data()))
        line->copy();
}

void FrmMain::pasteText()
{
    if (auto *box = qobject_cast<RichTextBox *>(m_editTarget.data()))
        box->sendPaste();
    else if (auto *line = qobject_cast<QLineEdit *>(m_editTarget.data()))
        line->paste();
}

// ---- Live connection and total ----

bool FrmMain::openLiveConnection()
{
    // The key is read from the settings only when a connection is opened.
    if (!m_db->isOpen()) {
        // A closed connection is opened as at start-up: read-only when m_readOnly is set,
        // otherwise the library is opened or created, and only a Failed status counts as failure.
        const QString key = Settings::databaseKey();
        QString error;
        if (m_readOnly)
            return Library::openReadOnly(*m_db, AppPaths::databaseFile(), key, &error);
        return Library::openOrCreate(*m_db, AppPaths::databaseFile(), key, &error) != Library::Status::Failed;
    }
    // A healthy connection already sees every committed change, so it is kept; deriving
    // the key again would cost a noticeable pause on every tab click.
    if (m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid())
        return true;
    // The probe failed, so the connection is closed and opened again on the same file with a
    // freshly read key, this time through the database directly.
    m_db->close();
    const QString key = Settings::databaseKey();
    return m_readOnly ? m_db->openReadOnly(AppPaths::databaseFile(), key) : m_db->open(AppPaths::databaseFile(), key);
}

void FrmMain::setLiveTotal(int total)
{
    m_liveTotal = total;
    lblTotalNumber->setText(QStringLiteral("记录总数：%1").arg(total));
    // The label grows with the number of digits; showRecordNumber() and FormResize() place it
    // after the record number.
    lblTotalNumber->adjustSize();
}

void FrmMain::totalNum()
{
    openLiveConnection();
    // Counts are added to the current m_liveTotal, not to zero, so reloadLibrary() resets it
    // before calling here. CountRecords() gives a negative count for a table it cannot read. For
    // example, tables of 120 and 30 records plus one that returns -1 add 150 and list the third
    // table in m_unreadableTables for afterShown().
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
    setLiveTotal(total);
}

void FrmMain::MeasureScreen()
{
    // This uses the screen the window is on, then the primary screen, then a size of 1280 by 1024.
    // It takes the whole screen geometry, not the work area, and ScreenRules derives the minimum
    // window size from it.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    m_screenWidth = desk.width();
    m_screenHeight = desk.height();
}

// ---- Data exchange ----

void FrmMain::closeLiveConnection()
{
    // The recordset is closed before the database it reads from.
    m_rs.Close();
    m_db->close();
}

void FrmMain::reloadLibrary()
{
    // Everything shown came from the old file: count and list anew.
    m_db->close();
    openLiveConnection();
    // The total is reset because totalNum() adds to it. The current section is then entered again,
    // so its listing and record number follow the new file.
    m_liveTotal = 0;
    totalNum();
    for (Section *s : m_sections)
        s->load();
    switchSection(m_currentSection);
}

// ---- Start-up ----

bool FrmMain::load(QString *error)
{
    return runLoadSequence(error, true);
}

bool FrmMain::loadWithoutSplash(QString *error)
{
    return runLoadSequence(error, false);
}

void FrmMain::adoptSplash(FrmFlash *flash)
{
    // This is a splash the program showed before this window existed; runLoadSequence() uses it
    // instead of making one.
    m_flash = flash;
}

bool FrmMain::runLoadSequence(QString *error, bool withSplash)
{
    // The splash stands in for the hidden main window.
    hide();
    if (withSplash) {
        // A splash made here has no parent and deletes itself when closed. setMain() lets its
        // tick() show this window once formLoaded() reports true.
        if (!m_flash)
            m_flash = new FrmFlash;
        m_flash->setMain(this);
        m_flash->show();
        // Lets the splash paint before the blocking work below.
        QCoreApplication::processEvents();
    }
    DesignLook::fillBackground(this, DesignLook::backColour());
    m_look->menu()->raisePanels();

    // Without the library nothing else can run.
    QString openError;
    // The library is opened the same way openLiveConnection() opens a closed connection.
    const bool opened =
        m_readOnly ? Library::openReadOnly(*m_db, AppPaths::databaseFile(), Settings::databaseKey(), &openError)
                   : Library::openOrCreate(*m_db, AppPaths::databaseFile(), Settings::databaseKey(), &openError) !=
                         Library::Status::Failed;
    if (!opened) {
        // Closed for good: a later load makes a splash of its own.
        if (FrmFlash *flash = std::exchange(m_flash, nullptr))
            flash->close();
        // The splash that would restore the wait cursor is gone, so the cursor is restored here.
        QGuiApplication::restoreOverrideCursor();
        if (error)
            *error = openError;
        return false;
    }

    MeasureScreen();
    // Both minimums are in twips and come from the screen width alone; FormResize() converts them
    // to pixels.
    m_minFormWidth = ScreenRules::minFormWidth(m_screenWidth);
    m_minFormHeight = ScreenRules::minFormHeight(m_screenWidth);
    const QString ini = AppPaths::settingsFile();
    // A missing settings file is written with its defaults, so ReadIni() below reads from a file
    // that exists.
    if (!QFileInfo::exists(ini))
        IniFile::writeDefaultSettings(ini);
    QCoreApplication::processEvents();

    // From here on a failing step leaves its setting at the design value.
    const QString formWide = ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormWide"), ini);
    const QString formHeight = ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormHeight"), ini);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, m_screenWidth, m_screenHeight);
    // The saved width and height are passed as the strings read from the file, together with the
    // screen and work-area sizes, for ScreenRules to turn into a size.
    resize(ScreenRules::firstWindowSize(QSize(m_screenWidth, m_screenHeight), area.size(), formWide, formHeight));
    // A window without a frame of the system's has no placement of its own: it opens centred.
    move(area.x() + qMax(0, (area.width() - width()) / 2), area.y() + qMax(0, (area.height() - height()) / 2));
    section<WordsSection>()->applyScreenFontSize(m_screenWidth);
    // The window title is copied from the chrome's title label.
    setWindowTitle(m_look->chrome()->lblTitle->text());
    // The skin lays the frame out; without one the design frame is placed here.
    m_look->chrome()->PlaceChrome();
    m_look->buildSkinMenu();

    // Browsing, the record total, then each section's first listing.
    setMode(EditMode::Browsing);
    totalNum();
    QCoreApplication::processEvents();
    section(SectionId::Phrases)->load();
    section(SectionId::Words)->load();
    for (SectionId id : {SectionId::Vocabulary, SectionId::Differences})
        section(id)->load();
    QCoreApplication::processEvents();

    // From here the splash's tick() may show the window and resizeEvent() starts laying out;
    // resize events during start-up are ignored before this point.
    m_formLoaded = true;
    m_currentSection = SectionId::Words;
    placeSectionMarker(SectionId::Words);
    if (m_readOnly) {
        lblState->setText(QStringLiteral("只读：修改无法保存"));
        lblState->adjustSize();
    }
    // Without a splash the window takes the same steps as tick(): show, lay out, then
    // afterShown().
    if (!withSplash) {
        show();
        FormResize();
        afterShown();
    }
    return true;
}

void FrmMain::afterShown()
{
    // The start-up notice is taken and cleared, so it appears at most once. Damaged tables turn
    // the message into a critical one that names them and appends the notice; otherwise the notice
    // alone is shown as information.
    const QString notice = std::exchange(m_startupNotice, QString());
    if (m_unreadableTables.isEmpty()) {
        if (!notice.isEmpty())
            ShowMessage(notice, ConfirmCode::None, MessageStyle::Information, QStringLiteral("Lexmira"), this);
        return;
    }
    QString text =
        QStringLiteral("数据库文件已损坏，以下数据表无法读取：%1\n记录总数中未计入这些表。资料库文件未作改动，"
                       "请从备份恢复。")
            .arg(m_unreadableTables.join(QStringLiteral("、")));
    if (!notice.isEmpty())
        text += QStringLiteral("\n\n") + notice;
    ShowMessage(text, ConfirmCode::None, MessageStyle::Critical, QStringLiteral("数据库出错"), this);
}

// ---- Section bar ----

void FrmMain::CloseMenus()
{
    // Menus may be asked to close before the Appearance exists.
    if (m_look)
        m_look->menu()->leaveMenuMode();
}

void FrmMain::placeSectionMarker(SectionId id)
{
    ClickLabel *label = sectionLabel(id);
    // The marker is offset left and down by the skin's toolLeft2 and toolTop2 twips. It is lowered
    // beneath the labels, and the bar picture is lowered beneath it, so from the bottom the order
    // is bar picture, marker, labels.
    imgToolDown->move(label->x() - twipsToPixels(m_skinLook.toolLeft2), twipsToPixels(m_skinLook.toolTop2));
    imgToolDown->show();
    imgToolDown->lower();
    imgClassTool->lower();
}

void FrmMain::sectionHover(ClickLabel *label)
{
    // The marker of the current section blocks the hover picture, except over 词汇表.
    if (label != sectionLabel(SectionId::Vocabulary) && imgToolDown->isVisible())
        return;
    if (label == sectionLabel(SectionId::Differences))
        imgToolDown->hide();
    // The hover marker uses the toolLeft1 and toolTop1 pair; the current marker uses the other
    // pair.
    imgToolOver->move(label->x() - twipsToPixels(m_skinLook.toolLeft1), twipsToPixels(m_skinLook.toolTop1));
    imgToolOver->show();
    imgToolOver->lower();
    imgClassTool->lower();
}

void FrmMain::hideSectionHover()
{
    imgToolOver->hide();
}

void FrmMain::sectionClick(SectionId id)
{
    CloseMenus();
    // The switch runs at once when nothing is unsaved, otherwise only after the user agrees to
    // discard.
    askBeforeDiscarding([this, id] { switchSection(id); });
}

void FrmMain::switchSection(SectionId id)
{
    CloseMenus();
    // Called with the current section, as reloadLibrary() does, this enters that section again
    // without making it leave.
    Section *entered = section(id);
    // Every other section leaves first. m_currentSection changes before enter(), so code run from
    // enter() sees the new section.
    for (Section *s : m_sections) {
        if (s != entered)
            s->leave();
    }
    picTip->setPixmap(imgTip[slot(id)]);
    setSearchBoxVisible(entered->usesSearchBox());
    cmbSearch->setCurrentText(QString());
    m_currentSection = id;
    entered->enter();
    showRecordNumber(entered->recordCount());

    placeSectionMarker(id);
    imgToolOver->hide();
    Q_EMIT sectionChanged(id);
}

void FrmMain::setSearchBoxVisible(bool visible)
{
    cmbSearch->setVisible(visible);
    picSearch->setVisible(visible);
}

void FrmMain::showFoundNames(const QStringList &names)
{
    // The list is emptied even when nothing was found, so names from an earlier search do not
    // remain.
    cmbSearch->clear();
    if (names.isEmpty())
        return;
    cmbSearch->addItems(names);
    // The list may be wider than the box (small screens): long names stay readable.
    const QFontMetrics metrics(cmbSearch->view()->font());
    int widest = 0;
    for (const QString &name : names)
        widest = qMax(widest, metrics.horizontalAdvance(name));
    // The popup is as wide as the widest name plus 40, capped at the larger of the box width and
    // half the window. For example, a 500-pixel name, a 200-pixel box and a 900-pixel window give
    // min(540, 450) = 450.
    cmbSearch->view()->setMinimumWidth(qMin(widest + 40, qMax(cmbSearch->width(), width() / 2)));
    // With no current item, the edit shows the count line instead of a name.
    cmbSearch->setCurrentIndex(-1);
    cmbSearch->setEditText(QStringLiteral("找到相关记录：%1").arg(names.size()));
    cmbSearch->showPopup();
}

void FrmMain::submitSearch()
{
    CloseMenus();
    const QString typed = cmbSearch->currentText();
    if (SearchPattern::isStarsOnly(typed)) {
        // Stars mark where the text may go on; without a text there is nothing to look for.
        ShowMessage(QStringLiteral("请输入搜索内容。\n星号 * 加在文字的前后，如 look*、*after、*look*。"),
                    ConfirmCode::None, MessageStyle::Information, QStringLiteral("查找结果"), this);
        return;
    }
    // Enter and the search button both end here, and the current section runs the search.
    section(m_currentSection)->search(typed);
}

void FrmMain::showRecordNumber(int count)
{
    lblRecordNum->setText(QString::number(count));
    lblRecordNum->adjustSize();
    // The total moves so that it stays 16 pixels after the number as the number grows.
    lblTotalNumber->move(lblRecordNum->x() + lblRecordNum->width() + 16, lblTotalNumber->y());
}

void FrmMain::showHelp()
{
    // Help is tried in three steps: the help file in the system's viewer, then the built-in help
    // window when FrmHelp::open() succeeds, then a message.
    const QString help = AppPaths::helpFile();
    if (QFileInfo::exists(help)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
        return;
    }
    if (FrmHelp::open(this))
        return;
    ShowMessage(QStringLiteral("暂无帮助文档！"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                this);
}

// ---- Tool bars ----

void FrmMain::setMode(EditMode mode)
{
    // Only real changes reach m_modeNotifier, whose modeChanged signal drives followMode().
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT m_modeNotifier->modeChanged(mode);
}

void FrmMain::followMode(EditMode mode)
{
    const bool browsing = mode == EditMode::Browsing;
    picToolBar2->setVisible(!browsing);
    picToolBar->setVisible(browsing);
    // Outside browsing, the search box hides whatever the section is.
    setSearchBoxVisible(browsing && section(m_currentSection)->usesSearchBox());
}

void FrmMain::setToolBarsEnabled(bool enabled)
{
    picToolBar->setEnabled(enabled);
    picToolBar2->setEnabled(enabled);
}

void FrmMain::ToolbarCommand(int index)
{
    // An index outside 0 to kToolCount - 1 is ignored; inside that range, the index is the
    // ToolCommand value.
    if (index >= 0 && index < kToolCount)
        ToolbarCommand(static_cast<ToolCommand>(index));
}

void FrmMain::ToolbarCommand(ToolCommand command)
{
    // Tool bars a pane has disabled (the recitation options) refuse their keys as well.
    if (!picToolBar->isEnabledTo(this) && !picToolBar2->isEnabledTo(this))
        return;
    CloseMenus();
    switch (command) {
    case ToolCommand::Help:
    case ToolCommand::EditHelp:
        showHelp();
        return;
    case ToolCommand::Cut:
        cutText();
        return;
    case ToolCommand::Copy:
        copyText();
        return;
    case ToolCommand::Paste:
        pasteText();
        return;
    case ToolCommand::Export:
        // The current section supplies its content in the scope chosen by the browse bar's
        // options, and the composer turns it into the export.
        m_composer->compose(section(m_currentSection)
                                ->exportContent(optSelect->isChecked() ? ExportScope::Selected : ExportScope::Shown));
        return;
    default:
        break;
    }
    // All other commands belong to the current section.
    section(m_currentSection)->toolbarCommand(command);
}

void FrmMain::exitProgram()
{
    // Ends without the close routine, once unsaved changes may go.
    askBeforeDiscarding([this] {
        hide();
        QCoreApplication::quit();
    });
}

void FrmMain::askBeforeDiscarding(std::function<void()> next)
{
    // Only the current section's unsaved state is checked.
    if (!section(m_currentSection)->hasUnsavedChanges()) {
        next();
        return;
    }
    // The box does not wait for the answer: OK runs the command through the confirm code.
    m_afterDiscard = std::move(next);
    // A second call before the answer replaces the parked command.
    ShowMessage(QStringLiteral("当前内容尚未保存，是否放弃修改？"), ConfirmCode::DiscardChanges,
                MessageStyle::QuestionOkCancel, QStringLiteral("提示"), this);
}

void FrmMain::discardAndGoOn()
{
    setEnabled(true);
    // The command is taken out before it runs, so a command that asks again parks its own
    // follow-up. The section drops its changes first, so the command then finds none.
    const std::function<void()> next = std::exchange(m_afterDiscard, {});
    section(m_currentSection)->discardChanges();
    if (next)
        next();
}

// ---- Layout ----

void FrmMain::placeToolbarButtons()
{
    const int top = twipsToPixels(50);
    // place() puts a picture at left and its caption 2 pixels to its right, centred on the
    // picture's height. It returns the x for the next tool, 14 pixels after the caption.
    auto place = [this, top](int i, int left) {
        imgToolBar[i]->move(left, top);
        lblTool[i]->move(left + imgToolBar[i]->width() + 2, top + (imgToolBar[i]->height() - lblTool[i]->height()) / 2);
        return left + imgToolBar[i]->width() + lblTool[i]->width() + 14;
    };
    int left = 10;
    for (int i : {0, 1, 2})
        left = place(i, left);
    const int w = picToolBar->width();
    // Help sits 80 pixels from the bar's right end, the scope options stand to its left, and
    // export sits 80 pixels left of the options.
    place(9, w - 80);
    // The two scope options stack inside the bar's height.
    const int optH = qMin(optNow->sizeHint().height(), picToolBar->height() / 2 - 1);
    optNow->setFixedHeight(optH);
    optSelect->setFixedHeight(optH);
    optNow->move(w - 80 - optNow->width() - 12, (picToolBar->height() - 2 * optH) / 2);
    optSelect->move(optNow->x(), optNow->y() + optNow->height());
    place(8, optNow->x() - 80);

    // On the edit bar, cut, copy and paste run from the left, the font tool comes 10 pixels after
    // them, and the tools 10, 7 and 6 sit at 80, 170 and 260 pixels from the right end.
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
    // m_laying marks a layout in progress so resizeEvent() does not start another. Only the
    // outermost call clears it.
    const bool outer = !m_laying;
    m_laying = true;
    // Never below the screen's minimum; the frame follows the enlarged size at once (the
    // resize event that would place it is held off while laying out).
    if (isVisible()) {
        const int minW = twipsToPixels(m_minFormWidth);
        const int minH = twipsToPixels(m_minFormHeight);
        const QSize before = size();
        // For example, a 700-pixel-wide window with an 800-pixel minimum is widened to 800 before
        // anything is placed.
        if (minW > 0 && width() < minW)
            resize(minW, height());
        if (minH > 0 && height() < minH)
            resize(width(), minH);
        if (size() != before)
            m_look->chrome()->PlaceChrome();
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

    // Tool bars and the section tip.
    const int barTop = titleH + menubarH;
    // Both bars span the inside of the frame, from the left frame piece's right edge to the right
    // frame piece's left edge.
    const int barWidth = rightL - ch.imgWindowLeftMiddle->x() - leftW;
    picToolBar->setGeometry(leftW, barTop, barWidth, kToolBarHeight);
    picToolBar2->setGeometry(leftW, barTop, barWidth, kToolBarHeight);
    placeToolbarButtons();
    // The section tip sits in the room between the left buttons and 导出; where the bar is
    // too narrow for it, it gives way rather than cover a button.
    int tipLeft = qMax(300 - leftW, lblTool[2]->x() + lblTool[2]->width() + 24);
    // The comparison editor's 字体 reaches further along the edit bar.
    if (!picToolBar2->isHidden() && !lblTool[11]->isHidden())
        tipLeft = qMax(tipLeft, lblTool[11]->x() + lblTool[11]->width() + 24);
    // For example, with leftW at 4 and paste's caption ending at 250, tipLeft is max(296, 274) =
    // 296. The tip hides when its right edge would pass 16 pixels before export's picture.
    const int tipRight = imgToolBar[8]->x() - 16;
    picTip->move(leftW + tipLeft, barTop + (kToolBarHeight - picTip->height()) / 2);
    picTip->setVisible(tipLeft + picTip->width() <= tipRight);
    picTip->raise();

    // The section bar above the bottom frame bar.
    picClass->setGeometry(leftW, bottom->y() - picClass->height(),
                          scaleWidth - ch.imgWindowLeftBottom->width() - rightW, picClass->height());
    imgClassTool->setGeometry(0, 0, picClass->width(), picClass->height());
    // The button keeps 200 twips from the bar's right end, and the box ends 200 twips before the
    // button.
    picSearch->move(picClass->width() - picSearch->width() - twipsToPixels(200), picSearch->y());
    const ClickLabel *last = sectionLabel(SectionId::Differences);
    const int searchRight = picSearch->x() - twipsToPixels(200);
    int searchLeft = last->x() + last->width() + 40;
    // Where the window is narrow the box moves up to the last section's marker.
    const int least = cmbSearch->minimumSizeHint().width();
    // When the room between the last label plus 40 pixels and the button is below the box's least
    // width, the box starts at searchRight - least, but never left of the markers' right edge plus
    // 4. For example, searchRight 500, least 150 and markers ending at 380 give max(384, 350) =
    // 384.
    if (searchRight - searchLeft < least) {
        const int markerRight =
            last->x() + qMax(imgToolDown->width() - twipsToPixels(m_skinLook.toolLeft2),
                             imgToolOver->width() - twipsToPixels(m_skinLook.toolLeft1));
        searchLeft = qMax(markerRight + 4, searchRight - least);
    }
    // The box is never narrower than 60 pixels.
    cmbSearch->setGeometry(searchLeft, cmbSearch->y(), qMax(60, searchRight - searchLeft), picSearch->height());

    // The sections: Words on the window itself, the others in one shared place.
    SectionGeometry g;
    g.windowWidth = scaleWidth;
    g.windowHeight = scaleHeight;
    g.leftFrameWidth = m_chrome.leftWidth;
    g.rightFrameWidth = m_chrome.rightWidth;
    g.bottomBarHeight = m_chrome.bottomHeight;
    g.contentTop = barTop + picToolBar->height() + 20;
    g.sectionBarTop = picClass->y();
    // The shared pane runs from below the tool bar down to the window height minus the bottom bar
    // and section bar, and from just inside the left frame to the right frame.
    const int paneTop = barTop + picToolBar->height();
    const int paneLeft = leftW + 2;
    g.pane = QRect(paneLeft, paneTop, rightL - paneLeft, scaleHeight - bottom->height() - picClass->height() - paneTop);
    for (Section *s : m_sections)
        s->layout(g);

    // The bottom bar's texts.
    lblRecordNum1->move(lblRecordNum1->x(), bottom->y() + (bottom->height() - lblRecordNum1->height()) / 2);
    lblRecordNum->move(lblRecordNum1->x() + lblRecordNum1->width(), lblRecordNum1->y());
    lblTotalNumber->move(lblRecordNum->x() + lblRecordNum->width() + 16, lblRecordNum1->y());
    lblState->move(bottom->x() + bottom->width() - 20 - lblState->width(), lblRecordNum->y());
    for (QWidget *l : {static_cast<QWidget *>(lblRecordNum1), static_cast<QWidget *>(lblRecordNum),
                       static_cast<QWidget *>(lblTotalNumber), static_cast<QWidget *>(lblState)})
        l->raise();
    if (outer)
        m_laying = false;
}

void FrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window system may change the size on its own (a maximise it carries out
    // later, a keyboard resize); the frame and panes follow.
    if (m_formLoaded && !m_laying && !isMinimized()) {
        m_laying = true;
        m_look->chrome()->PlaceChrome();
        m_laying = false;
        FormResize();
    }
}

// ---- Events ----

void FrmMain::mouseMoveEvent(QMouseEvent *event)
{
    // Moving over the window itself, off any tool, restores the last hovered tool's normal picture
    // and hides the section hover marker.
    unsetCursor();
    if (m_hoveredToolIndex >= 0 && imgToolBar[m_hoveredToolIndex])
        imgToolBar[m_hoveredToolIndex]->setPixmap(imgBarNormal[m_hoveredToolIndex]);
    imgToolOver->hide();
    QWidget::mouseMoveEvent(event);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (m_look && watched == m_look->menu()->picMenuFile[2] && event->type() == QEvent::Show)
        refreshSpeakItem();
    // Over the bar picture, off the labels, both markers hide; the current marker returns with the
    // next section switch.
    if (watched == imgClassTool && event->type() == QEvent::MouseMove) {
        imgToolOver->hide();
        imgToolDown->hide();
    }
    if (watched == picToolBar || watched == picToolBar2) {
        if (event->type() == QEvent::MouseMove && m_hoveredToolIndex >= 0 && imgToolBar[m_hoveredToolIndex])
            imgToolBar[m_hoveredToolIndex]->move(imgToolBar[m_hoveredToolIndex]->x(), twipsToPixels(90));
        else if (event->type() == QEvent::MouseButtonPress)
            CloseMenus();
    }
    // No event is consumed here; each goes on to its target.
    return QWidget::eventFilter(watched, event);
}

void FrmMain::mousePressEvent(QMouseEvent *event)
{
    CloseMenus();
    QWidget::mousePressEvent(event);
}

void FrmMain::closeRoutine()
{
    // m_closing stops a second close once closeNow() has begun.
    if (m_closing)
        return;
    askBeforeDiscarding([this] { closeNow(); });
}

void FrmMain::closeNow()
{
    if (m_closing)
        return;
    m_closing = true;
    // m_closing is set before close(), so closeEvent() accepts without asking again.
    m_rs.Close();
    FrmOutput::unload();
    FrmBackPic::unload();
    FrmMsg::unload();
    if (FrmAuthor *about = m_look->about())
        about->close();
    if (m_speechDialog)
        m_speechDialog->close();
    close();
    QCoreApplication::quit();
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Closed by the window system: unsaved changes are asked about first.
    if (!m_closing && section(m_currentSection)->hasUnsavedChanges()) {
        event->ignore();
        closeRoutine();
        return;
    }
    // Every accepted close, including the one from closeNow(), releases the recordset and unloads
    // the message window.
    m_rs.Close();
    FrmMsg::unload();
    event->accept();
}

// ---- Speech ----

SpeechEngine *FrmMain::speech()
{
    // The engine is made on first use and then kept. While none exists, refreshSpeakItem() asks
    // the class itself, so the menu can be checked without starting an engine.
    if (!m_speech) {
        m_speech = new SpeechEngine(this);
        m_speech->setObjectName(QStringLiteral("speechEngine"));
        m_speech->loadSettings();
        // A failure (no voice data) greys the command until the program starts again.
        connect(m_speech, &SpeechEngine::failed, this, [this] { refreshSpeakItem(); });
    }
    return m_speech;
}

void FrmMain::refreshSpeakItem()
{
    QString reason;
    const bool ready = m_speech ? m_speech->available(&reason) : SpeechEngine::audioAvailable(&reason);
    m_look->menu()->setToolItemEnabled(8, ready, reason);
}

void FrmMain::speakCurrent()
{
    // Without audio output the key does nothing and the menu item is greyed.
    if (!SpeechEngine::audioAvailable() || SpeechEngine::libraryFailed())
        return;
    // The text comes from the current section; an empty text speaks nothing.
    const QString text = section(m_currentSection)->speakableText();
    if (text.isEmpty())
        return;
    // Synthesis runs on the engine's own thread; the sound plays as it comes.
    speech()->speak(text);
}

void FrmMain::showSpeechSettings()
{
    if (!m_speechDialog) {
        auto *dialog = new FrmSpeech(this, *speech());
        // The size from before PrepareDialog() is put back before SkinDialog(), and placeContent()
        // then lays out the controls.
        const QSize size = dialog->size();
        PrepareDialog(*dialog);
        dialog->resize(size);
        SkinDialog(*dialog);
        dialog->placeContent();
        // The dialog is made once and reused afterwards.
        m_speechDialog = dialog;
    }
    FrmSpeech *dialog = m_speechDialog;
    // The dialog is centred on the main window only while that window is visible; otherwise it
    // keeps its last place.
    const QRect area = isVisible() ? geometry() : QRect();
    if (area.isValid())
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
