#pragma once

#include "data/recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>

class Appearance;
class ClickLabel;
class Database;
class FrmFlash;
class PhrasesSection;
class WordsSection;

// The main window: owns the live connection, the shared record set, the edit mode,
// the live record total and the current section, and composes one object per section.
class FrmMain final : public QWidget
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

    // Live connection and shared record set.
    Database &db() { return *m_db; }
    Recordset &rs() { return m_rs; }
    bool openLiveConnection();
    // Works on the library without writing (its folder cannot be written); set before load.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void totalNum();

    // Live record total.
    int liveTotal() const { return m_liveTotal; }
    void setLiveTotal(int total);

    void MeasureScreen();
    void ToolbarCommand(int index);
    void sectionClick(const QString &section);
    void CloseMenus();
    void FormResize();
    void closeRoutine();
    void showHelp();
    void showRecordNumber(int count);
    // Runs once the window is first shown: reports what start-up found wrong.
    void afterShown();
    // Tables that could not be counted at start-up (damaged).
    const QStringList &unreadableTables() const { return m_unreadableTables; }

    WordsSection *words() const { return m_words; }
    PhrasesSection *phrases() const { return m_phrases; }
    // Frame, menu bar, skins and content frames.
    Appearance *appearance() const { return m_look; }

    // Letter-tab templates (normal, hover, selected) and the grid bar pictures.
    // The skin loads them; until then they hold plain pictures of the window design.
    std::array<std::array<QPixmap, 3>, 26> imgLetter; // imgA .. imgZ
    std::array<QPixmap, 3> imgAll;
    std::array<QPixmap, 3> imgOther;
    QPixmap imgShuBar, imgHengBar;
    void loadDesignTemplates();
    // Refreshes every tab of both sections from the templates.
    void RefreshLetterTabs();

    // The text box the clipboard commands and the palette act on: the one last pressed.
    QPointer<QWidget> editTarget;
    void CutText();
    void CopyText();
    void PasteText();

    // Shared state.
    bool isAdding = false;
    bool isEditing = false;
    bool formLoaded = false;
    QString currentSection;
    QString currentWordTable;
    int hoveredToolIndex = -1;
    int screenWidth = 0;  // pixels
    int screenHeight = 0; // pixels
    int minFormWidth = 0; // twips; 0 when unset
    int minFormHeight = 0;
    int ToolTop1 = 0, ToolLeft1 = 0, ToolTop2 = 0, ToolLeft2 = 0; // twips, inside picClass

    // Sizes of the window frame pieces the layout works from (pixels).
    struct ChromeMetrics
    {
        int titleHeight = 0;      // imgTitleLeft
        int menubarHeight = 0;    // imgMenubarLeft
        int leftWidth = 0;        // imgWindowLeftMiddle
        int rightWidth = 0;       // imgWindowRightMiddle
        int leftBottomWidth = 0;  // imgWindowLeftBottom
        int bottomHeight = 26;    // imgWindowBottom
        int recordLabelLeft = 12; // Left2
    };
    ChromeMetrics chrome;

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
    QPixmap imgTipWords, imgTipPhrases, imgTipVocabulary, imgTipDifferences;

    QWidget *picClass = nullptr;
    QLabel *imgClassTool = nullptr;
    ClickLabel *lblWords = nullptr;
    ClickLabel *lblPhrases = nullptr;
    ClickLabel *lblVocabulary = nullptr;
    ClickLabel *lblDifference = nullptr;
    QLabel *imgToolDown = nullptr;
    QLabel *imgToolOver = nullptr;
    QComboBox *cmbSearch = nullptr;
    ClickLabel *picSearch = nullptr;
    ClickLabel *lblSearch = nullptr;

    QWidget *picPhrases = nullptr;
    QWidget *picVocabulary = nullptr;
    QWidget *picDifference = nullptr;

    QLabel *imgWindowBottom = nullptr;
    QLabel *lblRecordNum1 = nullptr;
    QLabel *lblRecordNum = nullptr;
    ClickLabel *lblTotalNumber = nullptr;
    QLabel *lblState = nullptr;

Q_SIGNALS:
    void sectionChanged(const QString &section);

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
    ClickLabel *makeTool(QWidget *bar, int index, const QString &caption);
    void placeToolbarButtons();
    void sectionHover(ClickLabel *label);
    void registerConfirmActions();
    bool runLoadSequence(QString *error, bool withSplash);
    void loadDesignPictures();

    std::unique_ptr<Database> m_db;
    Recordset m_rs;
    int m_liveTotal = 0;
    WordsSection *m_words = nullptr;
    PhrasesSection *m_phrases = nullptr;
    Appearance *m_look = nullptr;
    QPointer<FrmFlash> m_flash;
    bool m_closing = false;
    bool m_readOnly = false;
    // Tables whose count failed at start-up: reported once the window is shown.
    QStringList m_unreadableTables;
    bool m_laying = false;
};
