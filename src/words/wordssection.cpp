#include "words/wordssection.h"

#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/frmmain.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "core/screenrules.h"
#include "core/twips.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/wordstore.h"
#include "words/characterpalette.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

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

WordsSection::WordsSection(FrmMain *main)
    : QObject(main)
    , m_main(main)
{
    setObjectName(QStringLiteral("WordsSection"));

    picWordClass = new QWidget(main);
    picWordClass->setObjectName(QStringLiteral("picWordClass"));
    picWordClass->setMouseTracking(true);
    picWordClass->installEventFilter(this);
    QPalette pal = picWordClass->palette();
    pal.setColor(QPalette::Window, QColor(254, 255, 249));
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

    lstWords = new QListWidget(main);
    lstWords->setObjectName(QStringLiteral("lstWords"));
    lstWords->setUniformItemSizes(true);
    lstWords->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstWords->setItemDelegate(new WordListDelegate(lstWords));
    lstWords->setFont(QFont(QStringLiteral("宋体"), 11));
    lstWords->installEventFilter(this);
    lstWords->viewport()->installEventFilter(this);
    connect(lstWords, &QListWidget::currentRowChanged, this, [this] { lstWords_Click(); });
    connect(lstWords, &QListWidget::itemClicked, this, [this] { lstWords_Click(); });

    rtfExplain = new RichTextBox(main);
    rtfExplain->setObjectName(QStringLiteral("rtfExplain"));
    setExplanationWritable(false);
    rtfExplain->installEventFilter(this);
    connect(rtfExplain, &RichTextBox::MouseDown, this, [this](Qt::MouseButton) {
        m_main->CloseMenus();
        showOverlay();
        m_main->editTarget = rtfExplain;
    });
    connect(rtfExplain, &RichTextBox::Change, this, [this] {
        const int size = ScreenRules::explanationFontSize(m_main->screenWidth);
        if (size > 0)
            rtfExplain->setBoxFont(QString(), size, -1);
    });

    txtSearch = new QLineEdit(main);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });

    txtMask = new QLineEdit(kMaskText, main);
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

    cmbClass = new QComboBox(main);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setEditable(true);
    for (int k = 1; k < kTabCount; ++k)
        cmbClass->addItem(tables.at(k));
    cmbClass->hide();

    txtWordName = new QLineEdit(main);
    txtWordName->setObjectName(QStringLiteral("txtWordName"));
    // A long name stored by another program is shown whole; the save refuses one too long.
    txtWordName->setMaxLength(std::numeric_limits<int>::max());
    txtWordName->installEventFilter(this);
    txtWordName->hide();

    lblName = new QLabel(QStringLiteral("词条名："), main);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->hide();

    auto *palette = new CharacterPalette(main);
    picPicture = palette;
    connect(palette, &CharacterPalette::characterChosen, this, [this, palette](int array, const QString &text) {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
        m_main->PasteText();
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

    ConfirmActions::registerAction(0, this, [this] { Newdata(); });
    ConfirmActions::registerAction(1, this, [this] { Editdata(); });
    ConfirmActions::registerAction(2, this, [this] { DelData(); });
    ConfirmActions::registerAction(3, this, [this] { ReturnData(); });
    ConfirmActions::registerAction(4, this, [this] { SaveData(); });
    ConfirmActions::registerAction(7, this, [this] { saveCertain(); });
    ConfirmActions::registerAction(8, this, [this] { DelSure(); });
    ConfirmActions::registerAction(14, this, [this] { m_main->CutText(); });
    ConfirmActions::registerAction(15, this, [this] { m_main->CopyText(); });
    ConfirmActions::registerAction(16, this, [this] { m_main->PasteText(); });
    ConfirmActions::registerAction(17, this, [this] { DelText(); });
    ConfirmActions::registerAction(20, this, [this] { UndoText(); });
    m_ready = true;
}

void WordsSection::refreshTabs()
{
    for (int k = 0; k < kTabCount; ++k)
        setTabPicture(k, k == currentWordTab ? 2 : 0);
}

const QPixmap &WordsSection::tabPicture(int index, int look) const
{
    return index == 0 ? m_main->imgOther[look] : m_main->imgLetter[index - 1][look];
}

void WordsSection::setTabPicture(int index, int look)
{
    if (index < 0 || index >= kTabCount)
        return;
    imgClass1[index]->setPixmap(tabPicture(index, look));
    imgClass1[index]->resize(tabPicture(index, look).size());
}

void WordsSection::arrangeTabs()
{
    const int left1 = twipsToPixels(30);
    const int left2 = twipsToPixels(530);
    const int gap = twipsToPixels(30);
    imgClass1[1]->move(left1, gap);
    imgClass1[2]->move(left2, gap);
    for (int k = 3; k < kTabCount; k += 2) {
        const int top = imgClass1[k - 2]->geometry().bottom() + 1 + gap;
        imgClass1[k]->move(left1, top);
        if (k + 1 < kTabCount)
            imgClass1[k + 1]->move(left2, top);
    }
    imgClass1[0]->move(left1, imgClass1[25]->geometry().bottom() + 1 + gap);
    picWordClass->resize(left2 + imgClass1[2]->width() + left1, imgClass1[0]->geometry().bottom() + 1 + gap);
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
    m_main->CloseMenus();
    if (index == currentWordTab)
        return;
    lastWordTab = index;
    if (currentWordTab >= 0 && currentWordTab < kTabCount)
        setTabPicture(currentWordTab, 0);
    if (index >= 0 && index < kTabCount) {
        setTabPicture(index, 2);
        m_main->currentWordTable = Schema::wordTables().at(index);
    }
    m_main->openLiveConnection();
    FillWordList();
    if (lstWords->count() > 0)
        selectListIndex(0);
    currentWordTab = index;

    static_cast<WordListDelegate *>(lstWords->itemDelegate())->extent = widestEntry() + 10;
    setListItemHeight(index == 0 ? 20 : 17);
    lstWords->doItemsLayout();
    if (lstWords->height() < picWordClass->height())
        lstWords->resize(lstWords->width(), picWordClass->height());
    lstWords->viewport()->update();
}

int WordsSection::widestEntry() const
{
    // Measuring every entry of a large table costs more than the query; only the entries
    // that can be the widest (by a rough width in half-width units) are measured.
    auto roughWidth = [](const QString &s) {
        int w = 0;
        for (const QChar c : s)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    const int count = lstWords->count();
    std::vector<int> rough(count);
    int roughest = 0;
    for (int i = 0; i < count; ++i) {
        rough[i] = roughWidth(lstWords->item(i)->text());
        roughest = qMax(roughest, rough[i]);
    }
    const QFontMetrics fm(lstWords->font());
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        if (rough[i] * 3 >= roughest * 2)
            widest = qMax(widest, fm.horizontalAdvance(lstWords->item(i)->text()));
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
    WordStore store(m_main->db());
    const bool read = store.list(m_main->currentWordTable, &m_rows);
    const int count = int(m_rows.size());
    wordCount = count;
    if (m_main->currentSection.isEmpty() || m_main->currentSection == QLatin1String("Words"))
        m_main->showRecordNumber(count);
    if (!read) {
        // A table that cannot be read is damaged, not empty.
        m_damagedTables.insert(m_main->currentWordTable);
        rtfExplain->setText(QString());
        m_main->setEnabled(false);
        ShowMessage(readFailure(store.lastError()), -1, 9, QStringLiteral("读取出错"), m_main);
        return;
    }
    if (count > 0) {
        QStringList names;
        names.reserve(count);
        // A record without a name keeps its place, so list and record positions stay aligned.
        for (const ListedWord &row : m_rows)
            names.append(row.name);
        {
            const QSignalBlocker block(lstWords);
            lstWords->addItems(names);
        }
        rtfExplain->setBoxFont(QStringLiteral("宋体"), 12, 400);
    } else {
        rtfExplain->setText(QString());
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("无记录！"), -1, 5, QStringLiteral("提示"), m_main);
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
    QString text = QStringLiteral("无法读取“%1”类词条：%2").arg(m_main->currentWordTable, error);
    if (text.contains(QStringLiteral("已损坏")))
        text += QStringLiteral("\n资料库文件未作改动，请从备份恢复。");
    return text;
}

bool WordsSection::loadShown(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return false;
    WordStore store(m_main->db());
    QString text;
    if (!store.explanation(m_main->currentWordTable, m_rows[std::size_t(index)].rowid, &text)) {
        shownWordIndex = -1;
        m_shownRowid = 0;
        rtfExplain->setText(QString());
        if (!store.lastError().isEmpty()) {
            m_main->setEnabled(false);
            ShowMessage(readFailure(store.lastError()), -1, 9, QStringLiteral("读取出错"), m_main);
        }
        return false;
    }
    shownWordIndex = index;
    m_shownRowid = m_rows[std::size_t(index)].rowid;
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
    m_main->CloseMenus();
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
    return row >= 0 && row == shownWordIndex && row < int(m_rows.size()) &&
           m_rows[std::size_t(row)].rowid == m_shownRowid && m_shownRowid != 0;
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
    for (int i = 0; i < lstWords->count(); ++i) {
        if (lstWords->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            selectListIndex(i);
            lstWords->scrollToItem(lstWords->item(i), QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

void WordsSection::showOverlay()
{
    const QSignalBlocker block(txtSearch);
    txtSearch->clear();
    // While an entry is edited the type-ahead box is hidden, and so stays its overlay.
    if (!m_main->isAdding && !m_main->isEditing)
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
    const bool editing = m_main->isAdding || m_main->isEditing;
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
    currentWordTab = -1;
    imgClass1_Click(lastWordTab);
}

void WordsSection::layout(int top, int sectionBarTop)
{
    const FrmMain::ChromeMetrics &c = m_main->chrome;
    const int scaleWidth = m_main->width();
    const int scaleHeight = m_main->height();
    // The splitter sits in the gap between the list's frame and the explanation's.
    constexpr int kSplitterGap = 25;

    picWordClass->move(c.leftWidth + 20, top);
    lstWords->move(picWordClass->x() + picWordClass->width() + 3, top);
    // The list keeps the width the splitter gave it; the design width until then.
    if (!lstWords->testAttribute(Qt::WA_Resized))
        lstWords->resize(m_listWidth, lstWords->height());
    m_listWidth = lstWords->width();
    rtfExplain->move(lstWords->x() + lstWords->width() + 40, top);
    rtfExplain->resize(scaleWidth - rtfExplain->x() - c.rightWidth - 25, rtfExplain->height());
    const int searchHeight = 24;
    const int searchTop = sectionBarTop - searchHeight - 4;
    lstWords->resize(lstWords->width(), searchTop - top - 20);
    txtSearch->setGeometry(c.leftWidth + 2 + 20, searchTop, rtfExplain->x() - (c.leftWidth + 2 + 20) - 25,
                           searchHeight);
    const int maskWidth = qMin(txtSearch->width() - 8, QFontMetrics(txtMask->font()).horizontalAdvance(kMaskText) + 12);
    txtMask->setGeometry(txtSearch->x() + txtSearch->width() - maskWidth - 2, txtSearch->y() + 3, maskWidth,
                         searchHeight - 6);
    rtfExplain->resize(rtfExplain->width(),
                       scaleHeight - c.bottomHeight - (scaleHeight - sectionBarTop - c.bottomHeight) - top - 25);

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
        rtfExplain->resize(scaleWidth - c.rightWidth - rtfExplain->x() - 25, rtfExplain->height());
        txtSearch->resize(rtfExplain->x() - txtSearch->x() - 25, txtSearch->height());
        txtMask->move(txtSearch->x() + txtSearch->width() - txtMask->width() - 2, txtMask->y());
        txtWordName->resize(lstWords->width() + picWordClass->width() + 3, txtWordName->height());
    }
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
        m_main->imgToolOver->hide();
        if (m_hoverTab >= 0 && m_hoverTab != currentWordTab)
            setTabPicture(m_hoverTab, 0);
        m_hoverTab = -1;
    } else if (watched == lstWords->viewport() && type == QEvent::MouseButtonPress) {
        m_main->CloseMenus();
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
        m_main->CloseMenus();
        m_main->editTarget = txtWordName;
    }
    return QObject::eventFilter(watched, event);
}

void WordsSection::refuseBrowsingKey()
{
    m_main->setEnabled(false);
    ShowMessage(QStringLiteral("编辑模式下才能修改！"), -1, 9, QStringLiteral("提示"), m_main);
}

bool WordsSection::handleExplainKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool editing = m_main->isEditing;
    const int key = event->key();
    auto insert = [this](const QString &text) {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
        m_main->editTarget = rtfExplain;
        m_main->PasteText();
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
            m_main->ToolbarCommand(1);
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
    const bool editing = m_main->isEditing;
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
            m_main->ToolbarCommand(1);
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
        if (!m_main->isEditing)
            m_main->ToolbarCommand(1);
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
    cmbClass->setCurrentText(m_main->currentWordTable);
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
    m_main->isEditing = true;
    setExplanationWritable(true);
    returnIndex = lstWords->currentRow();
}

void WordsSection::Newdata()
{
    m_editRowid = 0;
    m_editStoredText.clear();
    openEditor(QString());
    rtfExplain->setText(QString());
    m_main->editTarget = txtWordName;
}

void WordsSection::Editdata()
{
    if (!hasShownEntry()) {
        // Nothing is shown, so there is no record the save could address.
        m_main->picToolBar->show();
        m_main->picToolBar2->hide();
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("当前没有可修改的词条！"), -1, 5, QStringLiteral("提示"), m_main);
        return;
    }
    openEditor(lstWords->currentItem()->text());
    m_editTable = m_main->currentWordTable;
    m_editRowid = m_shownRowid;
    m_editStoredText = m_shownText;
    m_editName = m_rows[std::size_t(shownWordIndex)].name;
    m_main->picToolBar->hide();
    m_main->picToolBar2->show();
    m_main->editTarget = rtfExplain;
}

void WordsSection::SaveData()
{
    FrmMain *main = m_main;
    if (!main->isAdding && !main->isEditing)
        return;
    const bool adding = main->isAdding;
    const QString name = txtWordName->text();
    const QString classText = cmbClass->currentText();
    auto reportInput = [main](const QString &message) {
        main->setEnabled(false);
        ShowMessage(message, 7, 9, QStringLiteral("添加出错"), main);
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
        main->setEnabled(false);
        ShowMessage(QStringLiteral("当前没有可修改的词条！"), -1, 5, QStringLiteral("提示"), main);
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
    if (m_damagedTables.contains(table) || main->unreadableTables().contains(table)) {
        main->setEnabled(false);
        ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n“%1”类数据已损坏，请先从备份恢复资料库。").arg(table),
                    -1, 9, QStringLiteral("添加出错"), main);
        return;
    }
    WordStore store(main->db());
    const int newTotal = main->liveTotal() + (adding ? 1 : 0);
    const WordStore::Outcome outcome =
        adding ? store.add(table, storedName, explanation, newTotal)
               : store.change(m_editTable, m_editRowid, table, storedName, explanation, newTotal);
    switch (outcome) {
    case WordStore::Outcome::Saved:
        break;
    case WordStore::Outcome::Duplicate:
        txtWordName->setFocus();
        main->setEnabled(false);
        ShowMessage(QStringLiteral("列表中已有此条记录，请更名！"), -1, 5, QStringLiteral("提示"), main);
        return;
    case WordStore::Outcome::Missing:
        main->setEnabled(false);
        ShowMessage(QStringLiteral("保存失败：此词条已不在资料库中，数据库未作改动。"), -1, 9,
                    QStringLiteral("添加出错"), main);
        return;
    case WordStore::Outcome::Failed:
        // The editor stays open with everything typed; nothing else has changed.
        main->setEnabled(false);
        ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + store.lastError(), -1, 9,
                    QStringLiteral("添加出错"), main);
        return;
    }

    if (!adding && table != m_editTable)
        dropListedEntry(m_editRowid);
    main->setEnabled(false);
    ShowMessage(QStringLiteral("数据保存完成"), 7, 5, QStringLiteral("提示"), main);
    if (adding)
        main->setLiveTotal(newTotal);
    main->isAdding = false; // the save is complete: the editor closes below
    m_savedName = storedName;
    ReturnData();
}

void WordsSection::ReturnData()
{
    if (returnIndex >= 0 && returnIndex < lstWords->count()) {
        // The shown entry is read again, so the box never keeps text that was not stored.
        shownWordIndex = -1;
        selectListIndex(returnIndex);
    }
    txtWordName->hide();
    lblName->hide();
    const bool wordsShown = m_main->currentSection.isEmpty() || m_main->currentSection == QLatin1String("Words");
    for (QWidget *w : browseControls())
        w->setVisible(wordsShown);
    m_main->isAdding = false;
    m_main->isEditing = false;
    m_editRowid = 0;
    setExplanationWritable(false);
    cmbClass->hide();
    cmbClass->setEnabled(true);
    picPicture->hide();
    if (hasShownEntry())
        showRecord();
    else if (lstWords->currentRow() < 0)
        rtfExplain->setText(QString());
    m_main->picToolBar->show();
    m_main->picToolBar2->hide();
}

void WordsSection::saveCertain()
{
    m_main->setEnabled(true);
    if (m_main->isAdding || m_main->isEditing) {
        // A rejected save: the editor stays open with everything the user typed.
        txtWordName->setFocus();
        return;
    }
    m_main->openLiveConnection();
    FillWordList();
    const QString name = m_savedName.isEmpty() ? txtWordName->text().trimmed() : m_savedName;
    m_savedName.clear();
    const QList<QListWidgetItem *> found = lstWords->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        selectListIndex(lstWords->row(found.first()));
    m_main->activateWindow();
    m_main->setFocus();
}

void WordsSection::dropListedEntry(qint64 rowid)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].rowid != rowid)
            continue;
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(i));
        {
            const QSignalBlocker block(lstWords);
            delete lstWords->takeItem(int(i));
            lstWords->setCurrentRow(-1);
        }
        if (shownWordIndex == int(i)) {
            shownWordIndex = -1;
            m_shownRowid = 0;
        }
        if (returnIndex == int(i))
            returnIndex = -1;
        wordCount = int(m_rows.size());
        return;
    }
}

void WordsSection::DelSure()
{
    if (m_rows.empty())
        return;
    m_main->setEnabled(false);
    if (!hasShownEntry()) {
        // Only the entry that is shown and selected can be meant.
        ShowMessage(QStringLiteral("当前没有可删除的词条！"), -1, 5, QStringLiteral("提示"), m_main);
        return;
    }
    ShowMessage(QStringLiteral("是否真的删除？"), 2, 18, QStringLiteral("删除记录"), m_main);
}

void WordsSection::DelData()
{
    if (m_rows.empty()) {
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("No records"), 7, 9, QStringLiteral("删除错误"), m_main);
        return;
    }
    if (!hasShownEntry()) {
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("当前没有可删除的词条！"), -1, 5, QStringLiteral("提示"), m_main);
        return;
    }
    const int index = shownWordIndex;
    WordStore store(m_main->db());
    const WordStore::Outcome outcome = store.remove(m_main->currentWordTable, m_shownRowid);
    if (outcome != WordStore::Outcome::Saved) {
        const QString reason =
            outcome == WordStore::Outcome::Missing ? QStringLiteral("此词条已不在资料库中。") : store.lastError();
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + reason, -1, 9, QStringLiteral("删除错误"), m_main);
        return;
    }
    m_rows.erase(m_rows.begin() + index);
    wordCount = int(m_rows.size());
    m_main->showRecordNumber(wordCount);
    {
        const QSignalBlocker block(lstWords);
        delete lstWords->takeItem(index);
        lstWords->setCurrentRow(-1);
    }
    rtfExplain->setText(QString());
    shownWordIndex = -1;
    m_shownRowid = 0;
    if (!m_rows.empty())
        selectListIndex(0);
    m_main->setLiveTotal(m_main->liveTotal() - 1);
    m_main->setEnabled(true);
    m_main->activateWindow();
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
