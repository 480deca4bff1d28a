#pragma once

#include "appearance/chromehost.h"
#include "core/section.h"
#include "core/shell.h"
#include "core/skinlook.h"
#include "data/recordset.h"
#include "exchange/exchangehost.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class Appearance;
class DataExchange;
class ExportComposer;
class ClickLabel;
class Database;
class FrmFlash;
class FrmSpeech;
class QComboBox;
class QLabel;
class QRadioButton;

// The main window, a shell around its sections: it owns the live connection, the shared
// record set, the edit mode, the live record total and the current section, holds the
// sections and routes the section bar, the tool bars and the skin to them.
class FrmMain final : public QWidget, public Shell, public ChromeHost, public ExchangeHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMain)

public:
    static constexpr int kToolCount = 12;

    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // Runs the load sequence behind the splash. False when the database could not be
    // opened (the message is in *error); the window then stays hidden.
    bool load(QString *error);
    // The load sequence without the splash (the window is shown at once).
    bool loadWithoutSplash(QString *error);
    // A splash the program showed before this window was built; load() takes it over
    // instead of making its own, so that the window is built within the splash's time.
    void adoptSplash(FrmFlash *flash);
    // Works on the library without writing (its folder cannot be written); set before load.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Told once the window shows (what a start found and settled); "" for nothing.
    void setStartupNotice(const QString &text) { m_startupNotice = text; }
    bool formLoaded() const { return m_formLoaded; }
    // Runs once the window is first shown: reports what start-up found wrong.
    void afterShown();

    // Live connection and record total.
    bool openLiveConnection() override;
    void totalNum();
    int liveTotal() const override { return m_liveTotal; }
    void setLiveTotal(int total) override;

    // Commands.
    void MeasureScreen();
    void ToolbarCommand(int index);
    void ToolbarCommand(ToolCommand command);
    // A section label's click: asks before an editor's unsaved changes go, then switches.
    void sectionClick(SectionId section);
    // The switch itself; the entered section's Return closes any editing.
    void switchSection(SectionId section);
    void CloseMenus();
    void FormResize();
    // The title bar's close button: asks before an editor's unsaved changes go, then closes.
    void closeRoutine() override;
    void showHelp() override;
    void showRecordNumber(int count) override;

    // The sections, in the order of the section bar.
    Section *section(SectionId id) const { return m_sections[static_cast<std::size_t>(id)]; }
    template <class T> T *section() const
    {
        for (Section *s : m_sections) {
            if (auto *typed = qobject_cast<T *>(s))
                return typed;
        }
        return nullptr;
    }
    Appearance *appearance() const { return m_look; }

    // Shell.
    QWidget *window() override { return this; }
    Database &db() override { return *m_db; }
    Recordset &rs() { return m_rs; }
    bool isReadOnly() const override { return m_readOnly; }
    QStringList unreadableTables() const override { return m_unreadableTables; }
    EditMode mode() const override { return m_mode; }
    void setMode(EditMode mode) override;
    EditModeNotifier *modeNotifier() override { return m_modeNotifier; }
    void setToolBarsEnabled(bool enabled) override;
    void showFoundNames(const QStringList &names) override;
    QWidget *editTarget() const override { return m_editTarget; }
    void setEditTarget(QWidget *box) override { m_editTarget = box; }
    void cutText() override;
    void copyText() override;
    void pasteText() override;
    SectionId currentSection() const override { return m_currentSection; }
    void toolbarCommand(ToolCommand command) override { ToolbarCommand(command); }
    void askBeforeDiscarding(std::function<void()> next) override;
    void closeMenus() override { CloseMenus(); }
    void hideSectionHover() override;
    void formResize() override { FormResize(); }
    SpeechEngine *speech() override;
    // Whether the engine has been made (its first use came).
    bool hasSpeech() const { return m_speech != nullptr; }
    // 朗读 (F5, 工具 › 朗读): speaks the current section's word; nothing without audio output.
    void speakCurrent();
    // 工具 › 朗读设置….
    void showSpeechSettings();
    int screenWidth() const override { return m_screenWidth; }
    const SkinLook &look() const override { return m_skinLook; }

    // ChromeHost.
    void exitProgram() override;
    int minFormWidth() const override { return m_minFormWidth; }
    int minFormHeight() const override { return m_minFormHeight; }
    void setMinFormSize(int widthTwips, int heightTwips)
    {
        m_minFormWidth = widthTwips;
        m_minFormHeight = heightTwips;
    }
    void setChromeMetrics(const ChromeMetrics &metrics) override { m_chrome = metrics; }
    StatusLabels statusLabels() const override;
    void exportCommand() override { ToolbarCommand(ToolCommand::Export); }

    // ExchangeHost.
    QWidget *messageOwner() override { return this; }
    void closeLiveConnection() override;
    bool reopenLiveConnection() override { return openLiveConnection(); }
    void reloadLibrary() override;
    // The hand-over to the updater has begun: the program ends without asking.
    void quitProgram() override { closeNow(); }
    DataExchange *exchange() const { return m_exchange; }

Q_SIGNALS:
    void sectionChanged(SectionId section);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildToolbars();
    void buildSectionBar();
    void buildStatusBar();
    void loadDesignPictures();
    ClickLabel *makeTool(QWidget *bar, int index, const QString &caption);
    void placeToolbarButtons();
    void sectionHover(ClickLabel *label);
    ClickLabel *sectionLabel(SectionId id) const;
    void placeSectionMarker(SectionId id);
    void applyLook(const SkinLook &look);
    // The tool bars and the search box as the mode asks: the one place they follow it.
    void followMode(EditMode mode);
    void setSearchBoxVisible(bool visible);
    void submitSearch();
    bool runLoadSequence(QString *error, bool withSplash);
    // Confirm action: the editor's changes go, then the command that asked runs.
    void discardAndGoOn();
    // The close routine: unloads the forms and ends the program.
    void closeNow();
    // 工具 › 朗读 enabled, or disabled with the reason as its tooltip.
    void refreshSpeakItem();

    // Controls.
    QWidget *picToolBar = nullptr;
    QWidget *picToolBar2 = nullptr;
    std::array<ClickLabel *, kToolCount> imgToolBar{};
    std::array<ClickLabel *, kToolCount> lblTool{};
    std::array<QPixmap, kToolCount> imgBarNormal;
    std::array<QPixmap, kToolCount> imgBarDown;
    QRadioButton *optNow = nullptr;
    QRadioButton *optSelect = nullptr;
    QLabel *picTip = nullptr;
    std::array<QPixmap, kSectionCount> imgTip; // imgTipWords, imgTipPhrases, imgTipVocabulary, imgTipDifferences

    QWidget *picClass = nullptr;
    QLabel *imgClassTool = nullptr;
    std::array<ClickLabel *, kSectionCount> m_sectionLabels{}; // lblWords, lblPhrases, lblVocabulary, lblDifference
    QLabel *imgToolDown = nullptr;
    QLabel *imgToolOver = nullptr;
    QComboBox *cmbSearch = nullptr;
    ClickLabel *picSearch = nullptr;
    ClickLabel *lblSearch = nullptr;

    QLabel *lblRecordNum1 = nullptr;
    QLabel *lblRecordNum = nullptr;
    ClickLabel *lblTotalNumber = nullptr;
    QLabel *lblState = nullptr;

    // State.
    std::unique_ptr<Database> m_db;
    Recordset m_rs;
    std::array<Section *, kSectionCount> m_sections{};
    Appearance *m_look = nullptr;
    ExportComposer *m_composer = nullptr;
    DataExchange *m_exchange = nullptr;
    SkinLook m_skinLook;
    ChromeMetrics m_chrome;
    QPointer<FrmFlash> m_flash;
    SpeechEngine *m_speech = nullptr;
    QPointer<FrmSpeech> m_speechDialog;
    QPointer<QWidget> m_editTarget;
    std::function<void()> m_afterDiscard; // the command waiting for the answer to discard
    SectionId m_currentSection = SectionId::Words;
    int m_liveTotal = 0;
    int m_hoveredToolIndex = -1;
    int m_screenWidth = 0;  // pixels
    int m_screenHeight = 0; // pixels
    int m_minFormWidth = 0; // twips; 0 when unset
    int m_minFormHeight = 0;
    EditMode m_mode = EditMode::Browsing;
    EditModeNotifier *m_modeNotifier = nullptr;
    bool m_formLoaded = false;
    bool m_closing = false;
    bool m_laying = false;
    bool m_readOnly = false;
    // Tables whose count failed at start-up: reported once the window is shown.
    QStringList m_unreadableTables;
    QString m_startupNotice;
};
