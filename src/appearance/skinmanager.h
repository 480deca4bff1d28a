#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "core/skinlook.h"

#include <functional>

class ChromeHost;
class MainChrome;
class MenuBar;
class QWidget;

// Skins: the sub-folders of the application folder's Skin folder, listed in the 界面
// menu. Selecting one loads its pictures and settings into the window frame, the menu
// bar and frmBackPic and into the look it hands on to the window and its sections, lays
// the window out again and remembers the choice.
class SkinManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinManager)

public:
    SkinManager(ChromeHost *host, MainChrome *chrome, MenuBar *menu);
    ~SkinManager() override;

    // The main window's skins, for the dialogs; nullptr when there is no main window.
    static SkinManager *active();
    MainChrome *chrome() const { return m_chrome; }
    // False while no skin is installed and the window keeps its design look.
    bool hasSkin() const { return !List1.isEmpty(); }

    // Skin menu, built once at start-up: the folder names, then the stored choice.
    void buildSkinMenu();
    void selectStoredSkin();
    void AddSkinName(const QString &path);
    QStringList List1;

    // The Click of member index of lblMenuItem1.
    void selectSkin(int index);

    // The caption of the chosen item: five spaces and the folder name.
    QString currentSkinName;
    QString skinFolder() const;
    QString skinIniFile() const;

    // Loads the current skin into the frame, the menu bar, frmBackPic and the look. Stops
    // at the first failing step and reports it; false then (what loaded before it stays).
    bool ApplySkin();
    // Button faces, menu separators and grid pictures from frmBackPic.
    void LoadButtonPic();
    // What the window and its sections show of the skin.
    const SkinLook &look() const { return m_look; }
    // The window's own look before any skin, which a partly loaded skin keeps where it fails.
    void setBaseLook(const SkinLook &look) { m_look = look; }

    // Template images of the main window.
    QPixmap imgBackBig, imgBackSmall, imgChoose;
    QPixmap imgButton1_0, imgButton1_1, imgButton2_0, imgButton2_1, imgButton3_0, imgButton3_1;

    // Colours of the skin.
    QColor ButtonForeColor{40, 59, 91};
    QColor ButtonDownColor{54, 90, 156};
    QColor ButtonDisaColor{151, 167, 185};
    QColor MenuForeColor{40, 59, 91};
    QColor MenuBackColor{243, 215, 191};

    // Replaces the system message box that reports a skin error (for tests).
    using ErrorBox = std::function<void(QWidget *owner, const QString &description)>;
    static void setErrorBox(ErrorBox box);

Q_SIGNALS:
    // The look changed: the window and its sections apply their parts.
    void lookChanged(const SkinLook &look);
    // A skin has been selected and applied to the main window; other windows restyle.
    void skinApplied();

private:
    void applySteps(SkinLook &look);
    void restyleDialogs();

    ChromeHost *m_host;
    QWidget *m_main; // the main window
    SkinLook m_look;
    MainChrome *m_chrome;
    MenuBar *m_menu;
};
