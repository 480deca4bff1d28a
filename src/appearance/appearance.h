#pragma once

#include <QObject>
#include <QPointer>

class ChromeHost;
class FrmAuthor;
class MainChrome;
class MenuBar;
class SkinManager;
class QWidget;

// Everything that gives the main window its look: its frame, menu bar and skins, and the
// skin of the message box and the About dialog.
class Appearance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Appearance)

public:
    explicit Appearance(ChromeHost *host);
    ~Appearance() override;

    MainChrome *chrome() const { return m_chrome; }
    MenuBar *menu() const { return m_menu; }
    SkinManager *skins() const { return m_skins; }

    // Start-up: lists the installed skins in the 界面 menu and selects the stored one.
    void buildSkinMenu();
    // 帮助 › 作 者: the About dialog, modeless, owned by the main window.
    void showAbout();
    FrmAuthor *about() const;

private:
    QWidget *m_main;
    MainChrome *m_chrome;
    MenuBar *m_menu;
    SkinManager *m_skins;
    QPointer<FrmAuthor> m_about;
};
