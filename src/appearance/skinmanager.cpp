/*
 * Loads a skin from its folder and spreads it over the main window's chrome, the menu bar, the
 * dialogs and a SkinLook passed to listeners. buildSkinMenu lists the skin folders into the menu's
 * 界面 panel, and selectStoredSkin picks the remembered one. selectSkin runs the whole change: it
 * marks the item, loads through ApplySkin and applySteps, places the chrome, takes button faces in
 * LoadButtonPic, signals, resizes and remembers the choice. Loading reads SkinIni.ini values in a
 * fixed order and throws SkinError at the first missing or bad one; ApplySkin reports the error
 * and keeps everything set before it.
 */
#include "appearance/skinmanager.h"

#include "appearance/chromehost.h"
#include "appearance/dialogskin.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/menubar.h"
#include "appearance/menushape.h"
#include "appearance/skinvalue.h"
#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/inifile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The most recently constructed manager; a destructor clears it only if it still points at that
// manager.
SkinManager *s_active = nullptr;

// The box is parented to owner only while owner is visible; otherwise it has no parent.
void defaultErrorBox(QWidget *owner, const QString &description)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Lexmira"), description, QMessageBox::Ok,
                    owner && owner->isVisible() ? owner : nullptr);
    box.exec();
}

// A function-local static, made on first use; setErrorBox replaces it for every later failure.
SkinManager::ErrorBox &errorBox()
{
    static SkinManager::ErrorBox box = defaultErrorBox;
    return box;
}

// Unscaled labels grow or shrink to the picture; scaled labels keep their size and stretch the
// picture instead.
void showPicture(QLabel *label, const QPixmap &picture)
{
    label->setPixmap(picture);
    if (!label->hasScaledContents())
        label->resize(picture.size());
}

} // namespace

SkinManager::SkinManager(ChromeHost *host, MainChrome *chrome, MenuBar *menu)
    : QObject(host->window())
    , m_host(host)
    , m_main(host->window())
    , m_look(DesignLook::initialSkinLook())
    , m_chrome(chrome)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("SkinManager"));
    s_active = this;
    // Needs at least one skin item, which the menu bar's constructor makes; the caption keeps its
    // leading spaces, and users of the name trim it.
    currentSkinName = menu->lblMenuItem1.first()->text();
}

SkinManager::~SkinManager()
{
    if (s_active == this)
        s_active = nullptr;
}

SkinManager *SkinManager::active()
{
    return s_active;
}

void SkinManager::setErrorBox(ErrorBox box)
{
    // An empty handler restores the default message box.
    errorBox() = box ? std::move(box) : ErrorBox(defaultErrorBox);
}

QString SkinManager::skinFolder() const
{
    // Captions carry leading spaces, trimmed here, so the folder takes the skin's plain name.
    return QDir(AppPaths::skinFolder()).filePath(currentSkinName.trimmed());
}

QString SkinManager::skinIniFile() const
{
    return QDir(skinFolder()).filePath(QStringLiteral("SkinIni.ini"));
}

// Keeps only the part after the last slash: a/skins/Blue adds Blue.
void SkinManager::AddSkinName(const QString &path)
{
    QString name = QDir::fromNativeSeparators(path);
    List1.append(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1));
}

// Folder names, sorted ignoring case, become the skin items; with none found, the menu keeps its
// design item.
void SkinManager::buildSkinMenu()
{
    List1.clear();
    const QDir dir(AppPaths::skinFolder());
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &folder : folders)
        AddSkinName(dir.filePath(folder));
    if (!List1.isEmpty())
        m_menu->setSkinNames(List1);
}

void SkinManager::selectStoredSkin()
{
    // With no skin installed the window keeps its design look and the setting stays.
    if (List1.isEmpty()) {
        m_menu->placeCheckMark(0);
        return;
    }
    // The stored name matches a caption after trimming and ignoring case; with no match, skin 0 is
    // chosen.
    QString stored = ReadIni(QStringLiteral("skinNum"), QStringLiteral("skinName"), AppPaths::settingsFile()).trimmed();
    // Without a setting (no settings file could be written) the default skin is meant.
    if (stored.isEmpty())
        stored = QStringLiteral("温馨回忆");
    int chosen = 0;
    for (int i = 0; i < m_menu->lblMenuItem1.size(); ++i) {
        if (m_menu->lblMenuItem1.at(i)->text().trimmed().compare(stored, Qt::CaseInsensitive) == 0) {
            chosen = i;
            break;
        }
    }
    m_menu->placeCheckMark(chosen);
    selectSkin(chosen);
}

void SkinManager::selectSkin(int index)
{
    // An index outside the skin items does nothing.
    if (index < 0 || index >= m_menu->lblMenuItem1.size())
        return;
    const QString caption = m_menu->lblMenuItem1.at(index)->text();
    // The chosen item gets the check mark and the menus close.
    m_menu->placeCheckMark(index);
    currentSkinName = caption;
    // The chrome gets the new ini path before the load reads it.
    m_chrome->skinIniFile = skinIniFile();
    m_menu->leaveMenuMode();
    // leaveMenuMode only gives the highlight its closed look; hiding it removes it from the bar as
    // well.
    m_menu->Shape1->hide();
    // Load, place and hand on the look: a failed load still leaves a laid-out, usable window.
    ApplySkin();
    m_chrome->PlaceChrome();
    LoadButtonPic();
    // Emitted after LoadButtonPic, so listeners receive the button faces and bars it stored in
    // m_look.
    Q_EMIT lookChanged(m_look);
    m_host->formResize();
    // Remembered for the next start.
    IniFile(AppPaths::settingsFile()).write(QStringLiteral("skinNum"), QStringLiteral("skinName"), caption.trimmed());
    restyleDialogs();
    Q_EMIT skinApplied();
}

bool SkinManager::ApplySkin()
{
    // Filled in order: a failing step leaves the values before it new and the rest as they were.
    SkinLook look = m_look;
    // The copy is stored even when a step throws, so m_look keeps every value filled before the
    // failure.
    look.fromSkin = true;
    bool ok = true;
    try {
        applySteps(look);
    } catch (const SkinError &error) {
        errorBox()(m_main, error.description);
        ok = false;
    }
    m_look = look;
    return ok;
}

void SkinManager::applySteps(SkinLook &look)
{
    MainChrome *c = m_chrome;
    MenuBar *menu = m_menu;
    // The skin's settings file and folder.
    const QString ini = skinIniFile();
    const QString folder = skinFolder();
    // A missing file or key is named, with the skin and the file, rather than reported as a
    // value of the wrong type.
    if (!QFileInfo::exists(ini))
        throw SkinError{
            QStringLiteral("皮肤“%1”缺少设置文件：\n%2").arg(currentSkinName.trimmed(), QDir::toNativeSeparators(ini))};
    const IniFile settings(ini);
    // read throws, naming the skin, the key and the file, when the key is missing from [skin]; the
    // converters then throw on a malformed or out-of-range value.
    const auto read = [&](const char *k) {
        const QString name = QString::fromLatin1(k);
        if (!settings.contains(QStringLiteral("skin"), name))
            throw SkinError{QStringLiteral("皮肤“%1”的设置文件缺少项：%2\n%3")
                                .arg(currentSkinName.trimmed(), name, QDir::toNativeSeparators(ini))};
        return ReadIni(QStringLiteral("skin"), name, ini);
    };
    // key only names the setting for error messages. pixels rounds a range-checked real to int,
    // twips returns the real for a later twipsToPixels, and whole range-checks an integer.
    const auto key = [](const char *k) { return QString::fromLatin1(k); };
    // Pixels and twips a window of any supported screen can hold.
    const auto pixels = [&](const char *k, double lowest, double highest) {
        return qRound(SkinValue::inRange(SkinValue::toReal(read(k), key(k)), lowest, highest, key(k)));
    };
    const auto twips = [&](const char *k, double lowest, double highest) {
        return SkinValue::inRange(SkinValue::toReal(read(k), key(k)), lowest, highest, key(k));
    };
    const auto whole = [&](const char *k, int lowest, int highest) {
        return int(SkinValue::inRange(SkinValue::toInteger(read(k), key(k)), lowest, highest, key(k)));
    };
    // Colour keys are read as long numbers; a value fromColourValue rejects stops the load, with
    // the key named.
    const auto longColour = [&](const char *k) {
        bool ok = false;
        const QColor colour = SkinValue::fromColourValue(SkinValue::toLong(read(k), key(k)), &ok);
        if (!ok)
            throw SkinError{QStringLiteral("无效的属性值：%1").arg(key(k))};
        return colour;
    };

    // The settings, in order; a value that fails stops the load there, the earlier ones stay applied.
    {
        const QColor title = SkinValue::toColour(read("ForeColor"), key("ForeColor"));
        QPalette pal = c->lblTitle->palette();
        pal.setColor(QPalette::WindowText, title);
        c->lblTitle->setPalette(pal);
    }
    look.recordColour = SkinValue::toColour(read("Color2"), key("Color2"));
    look.recordLeft = pixels("Left2", 0, 400);
    c->lblTitle->move(c->lblTitle->x(), pixels("TitleTop", -20, 200));
    c->lblTitle->move(pixels("TitleLeft", 0, 800), c->lblTitle->y());
    c->buttonTop = whole("Top", -20, 200);
    c->closeOffset = whole("Close", 0, 800);
    c->helpOffset = whole("Help", 0, 800);
    c->minOffset = whole("Min", 0, 800);
    // Only the first title's left is set here; placeTitles below chains the other titles from it.
    menu->lblMenu[0]->move(pixels("MenuLeft", 0, 800), menu->lblMenu[0]->y());
    ButtonForeColor = look.buttonFore = longColour("ButtonForeColor");
    ButtonDownColor = look.buttonDown = longColour("ButtonDownColor");
    ButtonDisaColor = look.buttonDisabled = longColour("ButtonDisaColor");
    MenuForeColor = longColour("MenuForeColor");
    // The text colour reaches the menu now, with the old highlight fill, so a failing
    // MenuBackColor still leaves the new text colour in place.
    menu->setColors(MenuForeColor, menu->Shape1->fillColor());
    MenuBackColor = longColour("MenuBackColor");
    menu->Shape1->setFillColor(MenuBackColor);
    look.classToolHeight = pixels("ClassToolH", 16, 200);
    look.toolTop1 = whole("ClassToolT1", -3000, 3000);
    look.toolLeft1 = whole("ClassToolL1", -3000, 3000);
    look.toolTop2 = whole("ClassToolT2", -3000, 3000);
    look.toolLeft2 = whole("ClassToolL2", -3000, 3000);
    look.searchTop = twipsToPixels(twips("SearchBtnTop", 0, 3000));

    // The title buttons.
    c->imgCloseNormal = loadSkinPicture(folder, QStringLiteral("CloseNormal.bmp"));
    c->imgCloseDown = loadSkinPicture(folder, QStringLiteral("CloseDown.bmp"));
    c->imgHelpNormal = loadSkinPicture(folder, QStringLiteral("HelpNormal.bmp"));
    c->imgHelpDown = loadSkinPicture(folder, QStringLiteral("HelpDown.bmp"));
    c->imgMinNormal = loadSkinPicture(folder, QStringLiteral("MinNormal.bmp"));
    c->imgMinDown = loadSkinPicture(folder, QStringLiteral("MinDown.bmp"));
    showPicture(c->imgTitleMinimize, c->imgMinNormal);
    showPicture(c->imgTitleHelp, c->imgHelpNormal);
    showPicture(c->imgTitleClose, c->imgCloseNormal);

    // The stretched pieces show their pictures at their own size while loading.
    for (QLabel *piece : {c->imgWindowLeftTop, c->imgWindowLeftMiddle, c->imgWindowRightMiddle, c->imgWindowBottom,
                          c->imgTitleMain, c->imgMenubarMiddle})
        piece->setScaledContents(false);

    // The frame pieces, the menu pictures and the button faces.
    const struct
    {
        QLabel *label;
        const char *file;
    } frame[] = {
        {c->imgWindowLeftTop, "lefttop.bmp"},
        {c->imgWindowLeftMiddle, "leftmiddle.bmp"},
        {c->imgWindowLeftBottom, "leftbottom.bmp"},
        {c->imgTitleLeft, "titleL.bmp"},
        {c->imgTitleMain, "titleM.bmp"},
        {c->imgTitleRight, "titleR.bmp"},
        {c->imgWindowRightTop, "RightTop.bmp"},
        {c->imgWindowRightMiddle, "RightMiddle.bmp"},
        {c->imgWindowRightBottom, "Rightbottom.bmp"},
        {c->imgWindowBottomLeft, "BottomL.bmp"},
        {c->imgWindowBottom, "BottomM.bmp"},
        {c->imgWindowBottomRight, "BottomR.bmp"},
        {c->imgMenubarLeft, "MenubarL.bmp"},
        {c->imgMenubarMiddle, "MenubarM.bmp"},
        {c->imgMenubarRight, "MenubarR.bmp"},
    };
    // Pieces whose scaling was turned off above resize to their pictures here. Of those six, all
    // except imgWindowLeftTop are set to stretch again afterwards.
    for (const auto &piece : frame)
        showPicture(piece.label, loadSkinPicture(folder, QString::fromLatin1(piece.file)));
    imgBackBig = loadSkinPicture(folder, QStringLiteral("MenubackBig.bmp"));
    imgBackSmall = loadSkinPicture(folder, QStringLiteral("MenubackSmall.bmp"));
    imgChoose = loadSkinPicture(folder, QStringLiteral("MenuChoose.bmp"));
    imgButton1_0 = loadSkinPicture(folder, QStringLiteral("Button1_0.bmp"));
    imgButton1_1 = loadSkinPicture(folder, QStringLiteral("Button1_1.bmp"));
    imgButton2_0 = loadSkinPicture(folder, QStringLiteral("Button2_0.bmp"));
    imgButton2_1 = loadSkinPicture(folder, QStringLiteral("Button2_1.bmp"));
    imgButton3_0 = loadSkinPicture(folder, QStringLiteral("Button3_0.bmp"));
    imgButton3_1 = loadSkinPicture(folder, QStringLiteral("Button3_1.bmp"));

    // The end pieces keep their own sizes, which the chrome placement reads.
    for (QLabel *piece :
         {c->imgWindowLeftMiddle, c->imgWindowRightMiddle, c->imgMenubarMiddle, c->imgTitleMain, c->imgWindowBottom})
        piece->setScaledContents(true);

    // The menu panels.
    menu->applyPanelPictures(imgBackSmall, imgChoose);

    // The menu titles.
    menu->placeTitles(menu->lblMenu[0]->x(), c->imgTitleLeft->height(), c->imgMenubarLeft->height());
    menu->setColors(MenuForeColor, MenuBackColor);

    // The dialogs' pictures.
    FrmBackPic::instance()->loadSkin(folder);

    // The letter tabs.
    const QString classFolder = QDir(folder).filePath(QStringLiteral("Class"));
    // 26 letters by 3 states, each file named letter then state: i = 1 and l = 1 load B2.bmp.
    for (int i = 0; i < 26; ++i) {
        const QChar letter(u'A' + i);
        for (int l = 0; l < 3; ++l)
            look.letters[i][l] = loadSkinPicture(classFolder, QStringLiteral("%1%2.bmp").arg(letter).arg(l + 1));
    }
    for (int l = 0; l < 3; ++l)
        look.all[l] = loadSkinPicture(classFolder, QStringLiteral("All%1.bmp").arg(l + 1));
    for (int l = 0; l < 3; ++l)
        look.other[l] = loadSkinPicture(classFolder, QStringLiteral("Other%1.bmp").arg(l + 1));

    // The section bar.
    look.classTool = loadSkinPicture(classFolder, QStringLiteral("ClassTool.bmp"));
    look.classToolOver = loadSkinPicture(classFolder, QStringLiteral("ClassToolOver.bmp"));
    look.classToolDown = loadSkinPicture(classFolder, QStringLiteral("ClassToolDown.bmp"));

    // The section labels' height in the bar.
    look.classLabelTop = twipsToPixels(twips("ClassToolMT", 0, 3000));
}

// Takes the button faces, the search button, the separator and the grid bars from FrmBackPic after
// its loadSkin; a null picture leaves the current one in use. Faces go to labels found by object
// name in the main window and in every other top-level window named frmOutput.
void SkinManager::LoadButtonPic()
{
    const FrmBackPic *bp = FrmBackPic::instance();
    // Every custom button takes the small face; the phrase editor keeps both looks.
    if (!bp->imgButton3_0.isNull()) {
        static const char *const kSmallFaces[] = {
            "picOutCancel", "picOutCertain", "picDSave",   "picDCancel",      "picSoundCancel",  "picSoundSave",
            "picFresh",     "picStart",      "picMCancel", "picCmdIndexCopy", "picCmdIndexExit", "picCmdChange"};
        QList<QWidget *> windows{m_main};
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != m_main && top->objectName() == QLatin1String("frmOutput"))
                windows.append(top);
        }
        for (QWidget *w : windows) {
            for (const char *name : kSmallFaces) {
                if (auto *face = w->findChild<QLabel *>(QString::fromLatin1(name)))
                    face->setPixmap(bp->imgButton3_0);
            }
            if (auto *face = w->findChild<QLabel *>(QStringLiteral("picCmdIndexDel"));
                face && !bp->imgButton2_0.isNull())
                face->setPixmap(bp->imgButton2_0);
        }
        // The button-3 pair enters the look only when the pressed face has loaded as well.
        if (!bp->imgButton3_1.isNull()) {
            m_look.button3Normal = bp->imgButton3_0;
            m_look.button3Down = bp->imgButton3_1;
        }
        if (!bp->imgButton2_0.isNull() && !bp->imgButton2_1.isNull()) {
            m_look.button2Normal = bp->imgButton2_0;
            m_look.button2Down = bp->imgButton2_1;
        }
    }
    if (!bp->SearchB1.isNull())
        m_look.searchButton = bp->SearchB1;
    // The menu separators.
    if (!bp->imgSplit.isNull())
        m_menu->setSplitPicture(bp->imgSplit);
    // The grid bars: the grids take them when the look is applied.
    if (!bp->imgHengBar.isNull())
        m_look.hengBar = bp->imgHengBar;
    if (!bp->imgShuBar.isNull())
        m_look.shuBar = bp->imgShuBar;
}

// Only a message box that already exists and is visible is restyled here.
void SkinManager::restyleDialogs()
{
    FrmMsg *box = FrmMsg::existing();
    if (box && box->isVisible()) {
        PrepareDialog(*box);
        SkinDialog(*box);
    }
}
