#include "appearance/appearance.h"

#include "appearance/chromehost.h"
#include "appearance/dialogskin.h"
#include "appearance/frmauthor.h"
#include "appearance/frmbackpic.h"
#include "appearance/mainchrome.h"
#include "appearance/menubar.h"
#include "appearance/skinmanager.h"
#include "core/frmmsg.h"

#include <QGuiApplication>
#include <QScreen>

Appearance::Appearance(ChromeHost *host)
    : QObject(host->window())
    , m_main(host->window())
    , m_chrome(new MainChrome(host))
    , m_menu(new MenuBar(host, m_chrome))
    , m_skins(new SkinManager(host, m_chrome, m_menu))
{
    setObjectName(QStringLiteral("Appearance"));
    connect(m_menu, &MenuBar::skinChosen, m_skins, &SkinManager::selectSkin);
    connect(m_menu, &MenuBar::aboutRequested, this, &Appearance::showAbout);
    connect(m_skins, &SkinManager::skinApplied, this, [this] {
        if (m_about)
            m_about->reskin();
    });
    FrmMsg::setPreparer([](FrmMsg &box) {
        PrepareDialog(box);
        SkinDialog(box);
    });
}

Appearance::~Appearance()
{
    FrmMsg::setPreparer(nullptr);
    if (m_about)
        delete m_about.data();
}

FrmAuthor *Appearance::about() const
{
    return m_about;
}

void Appearance::buildSkinMenu()
{
    m_skins->buildSkinMenu();
    m_skins->selectStoredSkin();
}

void Appearance::showAbout()
{
    if (!m_about)
        m_about = new FrmAuthor(m_main);
    m_about->reskin();
    const QScreen *screen = m_main->screen() ? m_main->screen() : QGuiApplication::primaryScreen();
    const QRect area = m_main->isVisible() ? m_main->geometry() : screen ? screen->availableGeometry() : QRect();
    m_about->move(area.center() - QPoint(m_about->width() / 2, m_about->height() / 2));
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
