#include "words/wordssection.h"

#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/contentframe.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/onelinebox.h"
#include "core/richtextbox.h"
#include "core/screenrules.h"
#include "core/shell.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/wordstore.h"
#include "words/characterpalette.h"
#include "words/splitterdrag.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <array>
#include <limits>

namespace {

const QString kWordName = QStringLiteral("WordName");
const QString kLexdata = QStringLiteral("Lexdata");
const QString kOther = QStringLiteral("其它");
const QString kMaskText = QStringLiteral("← 输入搜索内容 ");
// The longest name a library of this kind has ever held; longer ones are refused, not cut.
constexpr int kMaxNameLength = 255;

// The text of the explanation box as the teacher sees it: no-break spaces and other
// characters kept, line breaks written with the given line end.
QString boxText(const QTextDocument *document, const QString &lineEnd)
{
    QString text = document->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    if (lineEnd != QLatin1String("\n"))
        text.replace(QLatin1Char('\n'), lineEnd);
    return text;
}

// Fixed item height and a horizontal extent, as a list box has them.
class WordListDelegate final : public QStyledItemDelegate
{
public:
    explicit WordListDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(itemHeight);
        s.setWidth(qMax(s.width(), extent));
        return s;
    }
    int itemHeight = 17;
    int extent = 0;
};

} // namespace

WordsSection::WordsSection(Shell *host)
    : Section(host)
{
    QWidget *main = host->window();
    setObjectName(QStringLiteral("WordsSection"));

    picWordClass = new QWidget(main);
    picWordClass->setObjectName(QStringLiteral("picWordClass"));
    picWordClass->setMouseTracking(true);
    picWordClass->installEventFilter(this);
    QPalette pal = picWordClass->palette();
    pal.setColor(QPalette::Window, DesignLook::backColour());
    picWordClass->setPalette(pal);
    picWordClass->setAutoFillBackground(true);

    const QStringList tables = Schema::wordTables();
    for (int k = 0; k < kTabCount; ++k) {
        auto *tab = new ClickLabel(picWordClass);
        tab->setObjectName(QStringLiteral("imgClass1(%1)").arg(k));
        tab->setCursor(Qt::PointingHandCursor);
        tab->setToolTip(tables.value(k));
        imgClass1[k] = tab;
        connect(tab, &ClickLabel::Click, this, [this, k] { imgClass1_Click(k); });
        connect(tab, &ClickLabel::MouseMove, this, [this, k] {
            if (k == currentWordTab)
                return;
            m_hoverTab = k;
            setTabPicture(k, 1);
        });
    }

    lstWords = new NameList(main);
    lstWords->setObjectName(QStringLiteral("lstWords"));
    lstWords->setUniformItemSizes(true);
    lstWords->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstWords->setItemDelegate(new WordListDelegate(lstWords));
    lstWords->setFont(QFont(QStringLiteral("宋体"), 11));
    lstWords->installEventFilter(this);
    lstWords->viewport()->installEventFilter(this);
    lstWords->viewport()->setMouseTracking(true);
    connect(lstWords, &NameList::currentRowChanged, this, [this] { lstWords_Click(); });
    connect(lstWords, &NameList::rowClicked, this, [this] { lstWords_Click(); });

    rtfExplain = new RichTextBox(main);
    rtfExplain->setObjectName(QStringLiteral("rtfExplain"));
    setExplanationWritable(false);
    rtfExplain->installEventFilter(this);
    connect(rtfExplain, &RichTextBox::MouseDown, this, [this](Qt::MouseButton) {
        shell()->closeMenus();
        showOverlay();
        shell()->setEditTarget(rtfExplain);
    });
    connect(rtfExplain, &RichTextBox::Change, this, [this] {
        const int size = ScreenRules::explanationFontSize(shell()->screenWidth());
        if (size > 0)
            rtfExplain->setBoxFont(QString(), size, -1);
    });

    txtSearch = new QLineEdit(main);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->installEventFilter(this);
    {
        QPalette pal = txtSearch->palette();
        pal.setColor(QPalette::Base, DesignLook::searchBoxColour());
        txtSearch->setPalette(pal);
    }
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });

    txtMask = new QLineEdit(kMaskText, window());
    txtMask->setObjectName(QStringLiteral("txtMask"));
    txtMask->setReadOnly(true);
    txtMask->setFrame(false);
    txtMask->setFocusPolicy(Qt::ClickFocus);
    txtMask->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtMask->setStyleSheet(QStringLiteral("color: #9a8a78; background: transparent;"));
    txtMask->installEventFilter(this);

    fraSpliter = new QFrame(main);
    fraSpliter->setObjectName(QStringLiteral("fraSpliter"));
    fraSpliter->setCursor(Qt::SplitHCursor);
    fraSpliter->setFixedWidth(3);
    auto *splitter = new SplitterDrag(fraSpliter, lstWords, this);
    connect(splitter, &SplitterDrag::released, this, [this] { shell()->formResize(); });

    imgBox1 = ContentFrame::make(main, QStringLiteral("imgBox1"));
    imgBox2 = ContentFrame::make(main, QStringLiteral("imgBox2"));

    cmbClass = new QComboBox(main);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setEditable(true);
    for (int k = 1; k < kTabCount; ++k)
        cmbClass->addItem(tables.at(k));
    OneLineBox::keep(cmbClass->lineEdit());
    cmbClass->hide();

    txtWordName = new QLineEdit(main);
    txtWordName->setObjectName(QStringLiteral("txtWordName"));
    // A long name stored by another program is shown whole; the save refuses one too long.
    txtWordName->setMaxLength(std::numeric_limits<int>::max());
    txtWordName->installEventFilter(this);
    OneLineBox::keep(txtWordName);
    txtWordName->hide();

    lblName = new QLabel(QStringLiteral("词条名："), window());
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->hide();

    auto *palette = new CharacterPalette(main);
    picPicture = palette;
    connect(palette, &CharacterPalette::characterChosen, this, [this, palette](int array, const QString &text) {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
        shell()->pasteText();
        if (array == 0)
            palette->setFocus();
    });
    connect(palette, &CharacterPalette::panelClicked, this, [this] {
        if (lstWords->isVisible())
            lstWords->setFocus();
        else
            rtfExplain->setFocus();
    });
    picPicture->hide();

    refreshTabs();
    arrangeTabs();

    ConfirmActions::registerAction(ConfirmCode::Newdata, this, [this] { Newdata(); });
    ConfirmActions::registerAction(ConfirmCode::Editdata, this, [this] { Editdata(); });
    ConfirmActions::registerAction(ConfirmCode::DelData, this, [this] { DelData(); });
    ConfirmActions::registerAction(ConfirmCode::ReturnData, this, [this] { ReturnData(); });
    ConfirmActions::registerAction(ConfirmCode::SaveData, this, [this] { SaveData(); });
    ConfirmActions::registerAction(ConfirmCode::SaveCertain, this, [this] { saveCertain(); });
    ConfirmActions::registerAction(ConfirmCode::DelSure, this, [this] { DelSure(); });
    ConfirmActions::registerAction(ConfirmCode::CutText, this, [this] { shell()->cutText(); });
    ConfirmActions::registerAction(ConfirmCode::CopyText, this, [this] { shell()->copyText(); });
    ConfirmActions::registerAction(ConfirmCode::PasteText, this, [this] { shell()->pasteText(); });
    ConfirmActions::registerAction(ConfirmCode::DelText, this, [this] { DelText(); });
    ConfirmActions::registerAction(ConfirmCode::UndoText, this, [this] { UndoText(); });
    m_ready = true;
}

void WordsSection::refreshTabs()
{
    for (int k = 0; k < kTabCount; ++k)
        setTabPicture(k, k == currentWordTab ? 2 : 0);
}

const QPixmap &WordsSection::tabPicture(int index, int look) const
{
    const SkinLook &skin = shell()->look();
    return index == 0 ? skin.other[look] : skin.letters[index - 1][look];
}

void WordsSection::setTabPicture(int index, int look)
{
    if (index < 0 || index >= kTabCount)
        return;
    imgClass1[index]->setPixmap(tabPicture(index, look));
    imgClass1[index]->resize(tabPicture(index, look).size());
}

void WordsSection::arrangeTabs(int columns)
{
    // Two columns (A B, C D, … Y Z) with 其它 at the foot; a window too low for them takes
    // a third or fourth column rather than hide tabs behind the search box.
    m_tabColumns = qBound(2, columns, 4);
    const int left = twipsToPixels(30);
    const int step = twipsToPixels(500);
    const int gap = twipsToPixels(30);
    int top = gap;
    int rowBottom = 0;
    for (int k = 1; k < kTabCount; ++k) {
        const int column = (k - 1) % m_tabColumns;
        if (column == 0 && k > 1)
            top = rowBottom + 1 + gap;
        imgClass1[k]->move(left + column * step, top);
        rowBottom = qMax(column == 0 ? 0 : rowBottom, imgClass1[k]->geometry().bottom());
    }
    imgClass1[0]->move(left, rowBottom + 1 + gap);
    const int right = left + (m_tabColumns - 1) * step + imgClass1[2]->width();
    picWordClass->resize(qMax(right, imgClass1[0]->geometry().right() + 1) + left,
                         imgClass1[0]->geometry().bottom() + 1 + gap);
}

void WordsSection::setStartTab()
{
    currentWordTab = 1;
    lastWordTab = 1;
    for (int k = 0; k < kTabCount; ++k)
        setTabPicture(k, k == 1 ? 2 : 0);
}

void WordsSection::applyScreenFontSize(int screenWidthPx)
{
    QFont f = lstWords->font();
    f.setPointSize(ScreenRules::listFontSize(screenWidthPx, f.pointSize()));
    lstWords->setFont(f);
}

void WordsSection::setListItemHeight(int height)
{
    m_itemHeight = height;
    auto *delegate = static_cast<WordListDelegate *>(lstWords->itemDelegate());
    delegate->itemHeight = height;
}

void WordsSection::imgClass1_Click(int index)
{
    shell()->closeMenus();
    if (index == currentWordTab)
        return;
    shell()->openLiveConnection();
    listTab(index);
}

void WordsSection::listTab(int index)
{
    lastWordTab = index;
    if (currentWordTab >= 0 && currentWordTab < kTabCount)
        setTabPicture(currentWordTab, 0);
    if (index >= 0 && index < kTabCount) {
        setTabPicture(index, 2);
        currentWordTable = Schema::wordTables().at(index);
    }
    // The row height is set before the fill, so the list is laid out once.
    setListItemHeight(index == 0 ? 20 : 17);
    FillWordList();
    if (lstWords->count() > 0)
        selectListIndex(0);
    else
        lstWords->doItemsLayout();
    currentWordTab = index;

    if (lstWords->height() < picWordClass->height())
        lstWords->resize(lstWords->width(), picWordClass->height());
    lstWords->viewport()->update();
}

int WordsSection::widestEntry() const
{
    // Shaping every name of a large table costs more than the query: a name's width is
    // taken as the sum of its characters' advances, each measured once. Kerning and
    // ligatures only make the shaped name narrower, so the extent still holds it.
    const QFontMetrics fm(lstWords->font());
    std::array<int, 128> ascii;
    ascii.fill(-1);
    QHash<char16_t, int> others;
    int widest = 0;
    const NameListing &rows = lstWords->listing();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView name = rows.name(i);
        int width = 0;
        bool shaped = false;
        for (const QChar ch : name) {
            const char16_t c = ch.unicode();
            if (c < 128) {
                int &advance = ascii[c];
                if (advance < 0)
                    advance = fm.horizontalAdvance(ch);
                width += advance;
            } else if (ch.isSurrogate() || ch.category() == QChar::Mark_NonSpacing) {
                // Pairs and combining marks only measure right in context.
                shaped = true;
                break;
            } else {
                auto it = others.find(c);
                if (it == others.end())
                    it = others.insert(c, fm.horizontalAdvance(ch));
                width += it.value();
            }
        }
        widest = qMax(widest, shaped ? fm.horizontalAdvance(name.toString()) : width);
    }
    return widest;
}

void WordsSection::FillWordList()
{
    {
        const QSignalBlocker block(lstWords);
        lstWords->clear();
    }
    // The list no longer holds the entry that was shown: nothing may act on it by position.
    shownWordIndex = -1;
    m_shownRowid = 0;
    WordStore store(shell()->db());
    m_listedTab = -1;
    const Database::Generation before = shell()->db().generation();
    NameListing rows;
    const bool read = store.list(currentWordTable, &rows);
    if (read) {
        m_listedTab = Schema::wordTables().indexOf(currentWordTable);
        m_listedGeneration = before;
    }
    const int count = int(rows.size());
    wordCount = count;
    if (isCurrent())
        shell()->showRecordNumber(count);
    if (!read) {
        // A table that cannot be read is damaged, not empty.
        m_damagedTables.insert(currentWordTable);
        rtfExplain->setText(QString());
        ShowMessage(readFailure(store.lastError()), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("读取出错"), window());
        return;
    }
    if (count > 0) {
        {
            // A record without a name keeps its place, so list and record positions stay aligned.
            const QSignalBlocker block(lstWords);
            lstWords->setListing(std::move(rows));
        }
        // However the list was filled (start-up, a tab, after a save), it scrolls sideways
        // to its widest name.
        static_cast<WordListDelegate *>(lstWords->itemDelegate())->extent = widestEntry() + 10;
        lstWords->doItemsLayout();
        rtfExplain->setBoxFont(QStringLiteral("宋体"), 12, 400);
    } else {
        rtfExplain->setText(QString());
        ShowMessage(QStringLiteral("无记录！"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                    window());
    }
}

void WordsSection::selectListIndex(int index)
{
    if (lstWords->currentRow() == index) {
        lstWords_Click();
        return;
    }
    lstWords->setCurrentRow(index); // the change runs the entry selection
}

QString WordsSection::readFailure(const QString &error) const
{
    QString text = QStringLiteral("无法读取“%1”类词条：%2").arg(currentWordTable, error);
    if (text.contains(QStringLiteral("已损坏")))
        text += QStringLiteral("\n资料库文件未作改动，请从备份恢复。");
    return text;
}

bool WordsSection::loadShown(int index)
{
    const NameListing &rows = lstWords->listing();
    if (index < 0 || index >= rows.size())
        return false;
    WordStore store(shell()->db());
    QString text;
    if (!store.explanation(currentWordTable, rows.rowid(index), &text)) {
        shownWordIndex = -1;
        m_shownRowid = 0;
        rtfExplain->setText(QString());
        if (!store.lastError().isEmpty()) {
            ShowMessage(readFailure(store.lastError()), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("读取出错"), window());
        }
        return false;
    }
    shownWordIndex = index;
    m_shownRowid = rows.rowid(index);
    m_shownText = text;
    return true;
}

void WordsSection::showRecord()
{
    if (m_shownRowid == 0)
        return;
    rtfExplain->setText(m_shownText);
    rtfExplain->setAllColorBlackNotBold();
    rtfExplain->setSelStart(0);
    rtfExplain->document()->setModified(false);
}

void WordsSection::lstWords_Click()
{
    shell()->closeMenus();
    const int index = lstWords->currentRow();
    if (index < 0)
        return;
    if (index == shownWordIndex && index != 0)
        return;
    if (loadShown(index))
        showRecord();
}

bool WordsSection::hasShownEntry() const
{
    const int row = lstWords->currentRow();
    const NameListing &rows = lstWords->listing();
    return row >= 0 && row == shownWordIndex && row < rows.size() && rows.rowid(row) == m_shownRowid &&
           m_shownRowid != 0;
}

void WordsSection::txtSearch_Change()
{
    const QString text = txtSearch->text();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == kMaskText.trimmed())
        return;
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ←");
    const int index = letters.indexOf(text.left(1).toUpper()) + 1;
    imgClass1_Click(index);
    const NameListing &rows = lstWords->listing();
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows.name(i).startsWith(text, Qt::CaseInsensitive)) {
            selectListIndex(i);
            lstWords->scrollToRow(i, QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

void WordsSection::showOverlay()
{
    const QSignalBlocker block(txtSearch);
    txtSearch->clear();
    // While an entry is edited the type-ahead box is hidden, and so stays its overlay.
    if (shell()->mode() == EditMode::Browsing)
        txtMask->show();
}

void WordsSection::hideOverlay()
{
    txtMask->hide();
}

void WordsSection::resetTypeAhead()
{
    showOverlay();
}

void WordsSection::setExplanationWritable(bool writable)
{
    // Read-only while browsing also keeps out input-method text, drops and the context menu;
    // the key filter still sees every key and explains why typing is refused.
    rtfExplain->setReadOnly(!writable);
    if (!writable)
        rtfExplain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void WordsSection::setWordsControlsVisible(bool visible)
{
    const bool editing = shell()->mode() != EditMode::Browsing;
    for (QWidget *w : browseControls())
        w->setVisible(visible && !editing);
    rtfExplain->setVisible(visible);
    fraSpliter->setVisible(visible);
    if (!visible) {
        // An edit left open stays hidden until the section is entered again, which discards it.
        for (QWidget *w : {static_cast<QWidget *>(cmbClass), static_cast<QWidget *>(txtWordName),
                           static_cast<QWidget *>(lblName), picPicture})
            w->hide();
    }
}

void WordsSection::reenter()
{
    for (int k = 0; k < kTabCount; ++k)
        setTabPicture(k, 0);
    // Nothing written since the tab was listed: the list a requery would give is the one
    // shown; only the first entry is selected and read again, as after a requery.
    shell()->openLiveConnection();
    const bool sameTab = lastWordTab == m_listedTab && lastWordTab >= 0 && lastWordTab < kTabCount &&
                         currentWordTable == Schema::wordTables().at(lastWordTab);
    if (sameTab && lstWords->count() > 0 && m_listedGeneration.isValid() &&
        m_listedGeneration == shell()->db().generation()) {
        setTabPicture(lastWordTab, 2);
        currentWordTab = lastWordTab;
        shownWordIndex = -1;
        m_shownRowid = 0;
        selectListIndex(0);
        return;
    }
    // The connection was checked above.
    currentWordTab = -1;
    listTab(lastWordTab);
}

void WordsSection::layout(const SectionGeometry &g)
{
    const int top = g.contentTop;
    const int sectionBarTop = g.sectionBarTop;
    const int scaleWidth = g.windowWidth;
    const int scaleHeight = g.windowHeight;
    // The splitter sits in the gap between the list's frame and the explanation's.
    constexpr int kSplitterGap = 25;

    // The tabs take as many columns as the height above the search box needs.
    const int tabRoom = sectionBarTop - 24 - 4 - 20 - top;
    int columns = 2;
    arrangeTabs(columns);
    while (picWordClass->height() > tabRoom && columns < 4)
        arrangeTabs(++columns);
    picWordClass->move(g.leftFrameWidth + 20, top);
    lstWords->move(picWordClass->x() + picWordClass->width() + 3, top);
    // The list keeps the width the splitter gave it; the design width until then.
    if (!lstWords->testAttribute(Qt::WA_Resized))
        lstWords->resize(m_listWidth, lstWords->height());
    m_listWidth = lstWords->width();
    rtfExplain->move(lstWords->x() + lstWords->width() + 40, top);
    rtfExplain->resize(scaleWidth - rtfExplain->x() - g.rightFrameWidth - 25, rtfExplain->height());
    const int searchHeight = 24;
    const int searchTop = sectionBarTop - searchHeight - 4;
    lstWords->resize(lstWords->width(), searchTop - top - 20);
    txtSearch->setGeometry(g.leftFrameWidth + 2 + 20, searchTop, rtfExplain->x() - (g.leftFrameWidth + 2 + 20) - 25,
                           searchHeight);
    const int maskWidth = qMin(txtSearch->width() - 8, QFontMetrics(txtMask->font()).horizontalAdvance(kMaskText) + 12);
    txtMask->setGeometry(txtSearch->x() + txtSearch->width() - maskWidth - 2, txtSearch->y() + 3, maskWidth,
                         searchHeight - 6);
    rtfExplain->resize(rtfExplain->width(),
                       scaleHeight - g.bottomBarHeight - (scaleHeight - sectionBarTop - g.bottomBarHeight) - top - 25);

    // Editing header over the tab pane.
    cmbClass->setGeometry(picWordClass->x(), top, 90, 24);
    txtWordName->setGeometry(picWordClass->x(), cmbClass->y() + cmbClass->height() + 2,
                             lstWords->width() + picWordClass->width() + 3, 26);
    lblName->move(cmbClass->x() + cmbClass->width() + 10, txtWordName->y() - 20);
    picPicture->move(picWordClass->x(), txtWordName->y() + txtWordName->height() + 2);

    // The splitter between list and explanation; never right of the window's middle.
    fraSpliter->setGeometry(lstWords->x() + lstWords->width() + kSplitterGap, top, 3, picWordClass->height());
    if (scaleWidth / 2 <= fraSpliter->x()) {
        fraSpliter->move(scaleWidth / 2 - 10, top);
        m_listWidth = fraSpliter->x() - kSplitterGap - lstWords->x();
        lstWords->resize(m_listWidth, lstWords->height());
        rtfExplain->move(fraSpliter->x() + 40 - kSplitterGap, top);
        rtfExplain->resize(scaleWidth - g.rightFrameWidth - rtfExplain->x() - 25, rtfExplain->height());
        txtSearch->resize(rtfExplain->x() - txtSearch->x() - 25, txtSearch->height());
        txtMask->move(txtSearch->x() + txtSearch->width() - txtMask->width() - 2, txtMask->y());
        txtWordName->resize(lstWords->width() + picWordClass->width() + 3, txtWordName->height());
    }

    // The frames: the bottom row runs just below the list rather than behind it, and the
    // two frames keep a gap for the splitter instead of overlapping.
    ContentFrame::place(imgBox1, g.leftFrameWidth, picWordClass->y() - 25, lstWords->x() + lstWords->width() + 25, -1,
                        picWordClass->y() + qMax(picWordClass->height(), lstWords->height()) + 8);
    ContentFrame::place(imgBox2, rtfExplain->x() - 12, rtfExplain->y() - 25, rtfExplain->x() + rtfExplain->width() + 25,
                        rtfExplain->y() + rtfExplain->height() + 25);
}

// ---- The section contract ----

QWidget *WordsSection::window() const
{
    return shell()->window();
}

bool WordsSection::isCurrent() const
{
    return shell()->currentSection() == SectionId::Words;
}

void WordsSection::load()
{
    currentWordTable = QStringLiteral("A");
    FillWordList();
    selectListIndex(0);
    arrangeTabs();
    setStartTab();
}

void WordsSection::enter()
{
    setWordsControlsVisible(true);
    resetTypeAhead();
    // Entering runs the section's Return, which discards an edit left open; the entry
    // shown afterwards is the one re-entry selects and reads.
    ReturnData(ShowAfterReturn::Nothing);
    reenter();
}

void WordsSection::leave()
{
    setWordsControlsVisible(false);
}

void WordsSection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        shell()->setMode(EditMode::Adding);
        Newdata();
        break;
    case ToolCommand::Modify:
        Editdata();
        break;
    case ToolCommand::Delete:
        DelSure();
        break;
    case ToolCommand::Return:
        ReturnData();
        break;
    case ToolCommand::Save:
        SaveData();
        break;
    default:
        break;
    }
}

int WordsSection::recordCount() const
{
    return wordCount;
}

ExportContent WordsSection::exportContent(ExportScope scope) const
{
    // The buffer keeps the library's CR LF line ends.
    const auto crlf = [](QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); };
    ExportContent content;
    content.selection = scope == ExportScope::Selected;
    content.text = crlf(content.selection ? rtfExplain->SelText() : rtfExplain->Text());
    if (content.selection && content.text.isEmpty())
        return {};
    content.kind = ExportContent::Kind::WordItem;
    content.entryName = lstWords->currentText();
    content.setSourceEnabled = [box = rtfExplain, list = lstWords](bool enabled) {
        box->setEnabled(enabled);
        list->setEnabled(enabled);
    };
    return content;
}

void WordsSection::applySkin(const SkinLook &)
{
    refreshTabs();
}

// ---- Keys ----

bool WordsSection::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_ready)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (watched == picWordClass && type == QEvent::MouseMove) {
        for (int k = 0; k < kTabCount; ++k)
            setTabPicture(k, k == currentWordTab ? 2 : 0);
        m_hoverTab = -1;
    } else if (watched == txtMask && type == QEvent::FocusIn) {
        hideOverlay();
        {
            const QSignalBlocker block(txtSearch);
            txtSearch->clear();
        }
        txtSearch->setFocus();
    } else if (watched == txtSearch &&
               (type == QEvent::FocusIn || type == QEvent::KeyPress || type == QEvent::MouseButtonPress)) {
        hideOverlay();
    } else if (watched == lstWords->viewport() && type == QEvent::MouseMove) {
        // Leaving the tabs for the list: the hovered tab and the section hover go back.
        lstWords->viewport()->unsetCursor();
        shell()->hideSectionHover();
        if (m_hoverTab >= 0 && m_hoverTab != currentWordTab)
            setTabPicture(m_hoverTab, 0);
        m_hoverTab = -1;
    } else if (watched == lstWords->viewport() && type == QEvent::MouseButtonPress) {
        shell()->closeMenus();
        showOverlay();
    } else if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == rtfExplain)
            return handleExplainKey(key);
        if (watched == txtWordName)
            return handleNameKey(key);
        if (watched == lstWords)
            return handleListKey(key);
    } else if (watched == txtWordName && type == QEvent::MouseButtonPress) {
        shell()->closeMenus();
        shell()->setEditTarget(txtWordName);
    }
    return QObject::eventFilter(watched, event);
}

void WordsSection::refuseBrowsingKey()
{
    ShowMessage(QStringLiteral("编辑模式下才能修改！"), ConfirmCode::None, MessageStyle::Critical,
                QStringLiteral("提示"), window());
}

bool WordsSection::handleExplainKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool editing = shell()->mode() != EditMode::Browsing;
    const int key = event->key();
    auto insert = [this](const QString &text) {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
        shell()->setEditTarget(rtfExplain);
        shell()->pasteText();
    };
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_NumLock:
    case Qt::Key_Print:
    case Qt::Key_Insert:
    case Qt::Key_Help:
    case Qt::Key_Cancel:
    case Qt::Key_Tab:
        return false;
    case Qt::Key_Escape:
        ReturnData();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    case Qt::Key_Right:
        if (ctrl && editing) {
            insert(QStringLiteral("→"));
            return true;
        }
        return false;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return false;
    if (ctrl && key == Qt::Key_S) {
        if (editing)
            SaveData();
        else
            refuseBrowsingKey();
        return true;
    }
    if (ctrl && key == Qt::Key_E) {
        if (!editing)
            shell()->toolbarCommand(ToolCommand::Modify);
        return true;
    }
    if (ctrl && editing) {
        if (key == Qt::Key_Period && (event->modifiers() & Qt::KeypadModifier)) {
            insert(QStringLiteral("……"));
            return true;
        }
        if (key == Qt::Key_Minus) {
            insert(QStringLiteral("—"));
            return true;
        }
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            static const QString circled = QStringLiteral("⑩①②③④⑤⑥⑦⑧⑨");
            insert(circled.mid(key - Qt::Key_0, 1));
            return true;
        }
    }
    if (!editing) {
        // Copying and selecting stay possible while browsing.
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
            return false;
        refuseBrowsingKey();
        return true;
    }
    return false;
}

bool WordsSection::handleNameKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool editing = shell()->mode() != EditMode::Browsing;
    if (event->key() == Qt::Key_Escape) {
        ReturnData();
        return true;
    }
    if (ctrl && event->key() == Qt::Key_S) {
        if (editing)
            SaveData();
        else
            refuseBrowsingKey();
        return true;
    }
    if (ctrl && event->key() == Qt::Key_E) {
        if (!editing)
            shell()->toolbarCommand(ToolCommand::Modify);
        return true;
    }
    if (!editing) {
        refuseBrowsingKey();
        return true;
    }
    return false;
}

bool WordsSection::handleListKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        ReturnData();
        return true;
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_E) {
        if (shell()->mode() == EditMode::Browsing)
            shell()->toolbarCommand(ToolCommand::Modify);
        return true;
    }
    return false;
}

// ---- Editing ----

QList<QWidget *> WordsSection::browseControls() const
{
    return {picWordClass, lstWords, txtSearch, txtMask};
}

void WordsSection::openEditor(const QString &name)
{
    for (QWidget *w : browseControls())
        w->hide();
    cmbClass->setCurrentText(currentWordTable);
    cmbClass->move(picWordClass->pos());
    cmbClass->setEnabled(true);
    cmbClass->show();
    txtWordName->move(picWordClass->x(), cmbClass->y() + cmbClass->height() + 2);
    txtWordName->setText(name);
    txtWordName->show();
    txtWordName->setFocus();
    lblName->move(cmbClass->x() + cmbClass->width() + 10, cmbClass->y() + (cmbClass->height() - lblName->height()) / 2);
    lblName->show();
    picPicture->move(picWordClass->x(), txtWordName->y() + txtWordName->height() + 2);
    picPicture->show();
    picPicture->raise();
    if (shell()->mode() == EditMode::Browsing)
        shell()->setMode(EditMode::Editing);
    setExplanationWritable(true);
    returnIndex = lstWords->currentRow();
}

void WordsSection::Newdata()
{
    m_editRowid = 0;
    m_editStoredText.clear();
    openEditor(QString());
    rtfExplain->setText(QString());
    shell()->setEditTarget(txtWordName);
    m_editorSnapshot = editorState();
}

void WordsSection::Editdata()
{
    if (!hasShownEntry()) {
        // Nothing is shown, so there is no record the save could address.
        ShowMessage(QStringLiteral("当前没有可修改的词条！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("提示"), window());
        return;
    }
    openEditor(lstWords->currentText());
    m_editTable = currentWordTable;
    m_editRowid = m_shownRowid;
    m_editStoredText = m_shownText;
    m_editName = lstWords->text(shownWordIndex);
    shell()->setEditTarget(rtfExplain);
    m_editorSnapshot = editorState();
}

QStringList WordsSection::editorState() const
{
    return {cmbClass->currentText(), txtWordName->text(), rtfExplain->Text()};
}

bool WordsSection::hasUnsavedChanges() const
{
    return m_editorSnapshot && *m_editorSnapshot != editorState();
}

void WordsSection::SaveData()
{
    if (shell()->mode() == EditMode::Browsing)
        return;
    const bool adding = shell()->mode() == EditMode::Adding;
    const QString name = txtWordName->text();
    const QString classText = cmbClass->currentText();
    QWidget *main = window();
    auto reportInput = [main](const QString &message) {
        ShowMessage(message, ConfirmCode::SaveCertain, MessageStyle::Critical, QStringLiteral("添加出错"), main);
    };
    if (name.trimmed().isEmpty()) {
        reportInput(QStringLiteral("尚无词条名，请补充！"));
        return;
    }
    if (rtfExplain->Text().trimmed().isEmpty()) {
        reportInput(QStringLiteral("尚无词语解释，请补充！"));
        return;
    }
    if (name.left(1).toUpper() != classText.toUpper() && classText != QStringLiteral("其它")) {
        reportInput(QStringLiteral("词条名与类别不一致！"));
        return;
    }
    // The class box is editable: only a table of the schema may be written.
    const TableDef *target = Schema::find(classText);
    if (!target || !Schema::wordTables().contains(target->name)) {
        reportInput(QStringLiteral("词条名与类别不一致！"));
        return;
    }
    // What was checked is what is stored: the name without surrounding spaces.
    const QString storedName = name.trimmed();
    if (storedName.size() > kMaxNameLength && (adding || storedName != m_editName)) {
        reportInput(QStringLiteral("词条名过长（最多%1个字符），请缩短！").arg(kMaxNameLength));
        return;
    }
    if (!adding && m_editRowid == 0) {
        ShowMessage(QStringLiteral("当前没有可修改的词条！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("提示"), window());
        return;
    }
    // An explanation the teacher did not touch is written back exactly as stored; a changed
    // one keeps the stored line ends (CR LF for new entries, as libraries hold them).
    QString explanation = boxText(rtfExplain->document(), QStringLiteral("\n"));
    QString stored = m_editStoredText;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!adding && explanation == stored) {
        explanation = m_editStoredText;
    } else {
        const bool lfOnly = !adding && m_editStoredText.contains(QLatin1Char('\n')) &&
                            !m_editStoredText.contains(QStringLiteral("\r\n"));
        if (!lfOnly)
            explanation.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }

    const QString table = target->name;
    // Nothing is written into a table known to be damaged: the file stays as it was.
    if (m_damagedTables.contains(table) || shell()->unreadableTables().contains(table)) {
        ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n“%1”类数据已损坏，请先从备份恢复资料库。").arg(table),
                    ConfirmCode::None, MessageStyle::Critical, QStringLiteral("添加出错"), window());
        return;
    }
    WordStore store(shell()->db());
    const int newTotal = shell()->liveTotal() + (adding ? 1 : 0);
    const WordStore::Outcome outcome =
        adding ? store.add(table, storedName, explanation, newTotal)
               : store.change(m_editTable, m_editRowid, table, storedName, explanation, newTotal);
    switch (outcome) {
    case WordStore::Outcome::Saved:
        break;
    case WordStore::Outcome::Duplicate:
        txtWordName->setFocus();
        ShowMessage(QStringLiteral("列表中已有此条记录，请更名！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("提示"), window());
        return;
    case WordStore::Outcome::Missing:
        ShowMessage(QStringLiteral("保存失败：此词条已不在资料库中，数据库未作改动。"), ConfirmCode::None,
                    MessageStyle::Critical, QStringLiteral("添加出错"), window());
        return;
    case WordStore::Outcome::Failed:
        // The editor stays open with everything typed; nothing else has changed.
        ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + store.lastError(), ConfirmCode::None,
                    MessageStyle::Critical, QStringLiteral("添加出错"), window());
        return;
    }

    if (!adding && table != m_editTable)
        dropListedEntry(m_editRowid);
    ShowMessage(QStringLiteral("数据保存完成"), ConfirmCode::SaveCertain, MessageStyle::Information,
                QStringLiteral("提示"), window());
    if (adding)
        shell()->setLiveTotal(newTotal);
    m_savedName = storedName;
    ReturnData();
}

void WordsSection::ReturnData(ShowAfterReturn show)
{
    if (show == ShowAfterReturn::ShownEntry && returnIndex >= 0 && returnIndex < lstWords->count()) {
        // The shown entry is read again, so the box never keeps text that was not stored.
        shownWordIndex = -1;
        selectListIndex(returnIndex);
    }
    txtWordName->hide();
    lblName->hide();
    const bool wordsShown = isCurrent();
    for (QWidget *w : browseControls())
        w->setVisible(wordsShown);
    m_editRowid = 0;
    m_editorSnapshot.reset();
    setExplanationWritable(false);
    cmbClass->hide();
    cmbClass->setEnabled(true);
    picPicture->hide();
    if (show == ShowAfterReturn::ShownEntry) {
        if (hasShownEntry())
            showRecord();
        else if (lstWords->currentRow() < 0)
            rtfExplain->setText(QString());
    }
    // Last: the tool bars change once the editor's boxes are gone, which decides where the
    // focus goes.
    shell()->setMode(EditMode::Browsing);
}

void WordsSection::saveCertain()
{
    window()->setEnabled(true);
    if (shell()->mode() != EditMode::Browsing) {
        // A rejected save: the editor stays open with everything the user typed.
        txtWordName->setFocus();
        return;
    }
    shell()->openLiveConnection();
    FillWordList();
    const QString name = m_savedName.isEmpty() ? txtWordName->text().trimmed() : m_savedName;
    m_savedName.clear();
    const qsizetype found = lstWords->listing().indexOf(name);
    if (found >= 0)
        selectListIndex(int(found));
    window()->activateWindow();
    window()->setFocus();
}

void WordsSection::dropListedEntry(qint64 rowid)
{
    const int i = int(lstWords->listing().indexOfRecord(rowid));
    if (i < 0)
        return;
    {
        const QSignalBlocker block(lstWords);
        lstWords->removeRow(i);
        lstWords->setCurrentRow(-1);
    }
    if (shownWordIndex == i) {
        shownWordIndex = -1;
        m_shownRowid = 0;
    }
    if (returnIndex == i)
        returnIndex = -1;
    wordCount = lstWords->count();
}

void WordsSection::DelSure()
{
    if (lstWords->count() == 0)
        return;
    if (!hasShownEntry()) {
        // Only the entry that is shown and selected can be meant.
        ShowMessage(QStringLiteral("当前没有可删除的词条！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("提示"), window());
        return;
    }
    ShowMessage(QStringLiteral("是否真的删除？"), ConfirmCode::DelData, MessageStyle::QuestionOkCancel,
                QStringLiteral("删除记录"), window());
}

void WordsSection::DelData()
{
    if (lstWords->count() == 0) {
        ShowMessage(QStringLiteral("No records"), ConfirmCode::SaveCertain, MessageStyle::Critical,
                    QStringLiteral("删除错误"), window());
        return;
    }
    if (!hasShownEntry()) {
        ShowMessage(QStringLiteral("当前没有可删除的词条！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("提示"), window());
        return;
    }
    const int index = shownWordIndex;
    WordStore store(shell()->db());
    const WordStore::Outcome outcome = store.remove(currentWordTable, m_shownRowid);
    if (outcome != WordStore::Outcome::Saved) {
        const QString reason =
            outcome == WordStore::Outcome::Missing ? QStringLiteral("此词条已不在资料库中。") : store.lastError();
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + reason, ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("删除错误"), window());
        return;
    }
    {
        const QSignalBlocker block(lstWords);
        lstWords->removeRow(index);
        lstWords->setCurrentRow(-1);
    }
    wordCount = lstWords->count();
    shell()->showRecordNumber(wordCount);
    rtfExplain->setText(QString());
    shownWordIndex = -1;
    m_shownRowid = 0;
    if (lstWords->count() > 0)
        selectListIndex(0);
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    window()->setEnabled(true);
    window()->activateWindow();
}

// ---- Editing aids ----

void WordsSection::DelText()
{
    rtfExplain->sendClear();
}

void WordsSection::UndoText()
{
    rtfExplain->sendUndo();
}
