#include "words/wordssection.h"

#include "core/confirmactions.h"
#include "core/contentframe.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "core/screenrules.h"
#include "core/shell.h"
#include "core/skinlook.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/wordstore.h"
#include "words/lettertabs.h"
#include "words/splitterdrag.h"
#include "words/typeaheadbox.h"
#include "words/wordeditor.h"
#include "words/wordexplanationbox.h"
#include "words/wordkeys.h"
#include "words/wordlist.h"
#include "words/wordslayout.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>

namespace {

// The longest name a library of this kind has ever held; longer ones are refused, not cut.
constexpr int kMaxNameLength = 255;

} // namespace

WordsSection::WordsSection(Shell *host)
    : Section(host)
{
    QWidget *main = host->window();
    setObjectName(QStringLiteral("WordsSection"));

    const QStringList tables = Schema::wordTables();
    m_tabs = new LetterTabs(
        main, tables, [this]() -> const SkinLook & { return shell()->look(); }, [this] { return currentWordTab; });
    connect(m_tabs, &LetterTabs::tabClicked, this, &WordsSection::imgClass1_Click);

    lstWords = new NameList(main);
    lstWords->setObjectName(QStringLiteral("lstWords"));
    WordList::setUp(lstWords);
    lstWords->installEventFilter(this);
    lstWords->viewport()->installEventFilter(this);
    lstWords->viewport()->setMouseTracking(true);
    connect(lstWords, &NameList::currentRowChanged, this, [this] { lstWords_Click(); });
    connect(lstWords, &NameList::rowClicked, this, [this] { lstWords_Click(); });

    rtfExplain = new WordExplanationBox(main, [this] { return shell()->screenWidth(); });
    rtfExplain->installEventFilter(this);
    connect(rtfExplain, &RichTextBox::MouseDown, this, [this](Qt::MouseButton) {
        shell()->closeMenus();
        showOverlay();
        shell()->setEditTarget(rtfExplain);
    });

    m_typeAhead = new TypeAheadBox(main);
    connect(m_typeAhead, &TypeAheadBox::textChanged, this, [this] { txtSearch_Change(); });

    fraSpliter = new QFrame(main);
    fraSpliter->setObjectName(QStringLiteral("fraSpliter"));
    fraSpliter->setCursor(Qt::SplitHCursor);
    fraSpliter->setFixedWidth(3);
    auto *splitter = new SplitterDrag(fraSpliter, lstWords, this);
    connect(splitter, &SplitterDrag::released, this, [this] { shell()->formResize(); });

    imgBox1 = ContentFrame::make(main, QStringLiteral("imgBox1"));
    imgBox2 = ContentFrame::make(main, QStringLiteral("imgBox2"));

    // The class box lists the letter tables.
    m_editor = new WordEditor(main, tables.mid(1), rtfExplain);
    connect(m_editor, &WordEditor::namePressed, this, [this] {
        shell()->closeMenus();
        shell()->setEditTarget(m_editor->nameBox());
    });
    connect(m_editor, &WordEditor::nameKeyPressed, this, [this](QKeyEvent *event, bool *handled) {
        *handled = runKey(WordKeys::nameKey(event, shell()->mode() != EditMode::Browsing));
    });
    connect(m_editor, &WordEditor::characterChosen, this, [this](int array, const QString &text) {
        pasteThroughClipboard(text);
        if (array == 0)
            m_editor->focusPalette();
    });
    connect(m_editor, &WordEditor::paletteClicked, this, [this] {
        if (lstWords->isVisible())
            lstWords->setFocus();
        else
            rtfExplain->setFocus();
    });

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
    m_tabs->showChosen(currentWordTab);
}

const QPixmap &WordsSection::tabPicture(int index, int look) const
{
    return m_tabs->picture(index, look);
}

void WordsSection::arrangeTabs(int columns)
{
    m_tabs->arrange(columns);
}

void WordsSection::setStartTab()
{
    currentWordTab = 1;
    lastWordTab = 1;
    m_tabs->showChosen(1);
}

void WordsSection::applyScreenFontSize(int screenWidthPx)
{
    QFont f = lstWords->font();
    f.setPointSize(ScreenRules::listFontSize(screenWidthPx, f.pointSize()));
    lstWords->setFont(f);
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
        m_tabs->setPicture(currentWordTab, 0);
    if (index >= 0 && index < kTabCount) {
        m_tabs->setPicture(index, 2);
        currentWordTable = Schema::wordTables().at(index);
    }
    // The row height is set before the fill, so the list is laid out once.
    WordList::setItemHeight(lstWords, index == 0 ? 20 : 17);
    FillWordList();
    if (lstWords->count() > 0)
        selectListIndex(0);
    else
        lstWords->doItemsLayout();
    currentWordTab = index;

    if (lstWords->height() < m_tabs->height())
        lstWords->resize(lstWords->width(), m_tabs->height());
    lstWords->viewport()->update();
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
        WordList::fitExtent(lstWords);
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
    rtfExplain->showStored(m_shownText);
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
    const QString text = m_typeAhead->text();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == TypeAheadBox::hintText().trimmed())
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
    // While an entry is edited the type-ahead box is hidden, and so stays its overlay.
    m_typeAhead->clear(shell()->mode() == EditMode::Browsing);
}

void WordsSection::resetTypeAhead()
{
    showOverlay();
}

void WordsSection::setWordsControlsVisible(bool visible)
{
    const bool editing = shell()->mode() != EditMode::Browsing;
    setBrowsingControlsVisible(visible && !editing);
    rtfExplain->setVisible(visible);
    fraSpliter->setVisible(visible);
    if (!visible) {
        // An edit left open stays hidden until the section is entered again, which discards it.
        m_editor->closeFields();
    }
}

void WordsSection::reenter()
{
    m_tabs->showChosen(-1);
    // Nothing written since the tab was listed: the list a requery would give is the one
    // shown; only the first entry is selected and read again, as after a requery.
    shell()->openLiveConnection();
    const bool sameTab = lastWordTab == m_listedTab && lastWordTab >= 0 && lastWordTab < kTabCount &&
                         currentWordTable == Schema::wordTables().at(lastWordTab);
    if (sameTab && lstWords->count() > 0 && m_listedGeneration.isValid() &&
        m_listedGeneration == shell()->db().generation()) {
        m_tabs->setPicture(lastWordTab, 2);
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

void WordsSection::layout(const SectionGeometry &geometry)
{
    const WordsLayout controls{m_tabs, lstWords, rtfExplain, m_typeAhead, m_editor, fraSpliter, &imgBox1, &imgBox2};
    controls.place(geometry, &m_listWidth);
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
    ExportContent content;
    content.selection = scope == ExportScope::Selected;
    content.text = rtfExplain->exportText(content.selection);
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
    if (watched == lstWords->viewport() && type == QEvent::MouseMove) {
        // Leaving the tabs for the list: the hovered tab and the section hover go back.
        lstWords->viewport()->unsetCursor();
        shell()->hideSectionHover();
        m_tabs->leaveHover();
    } else if (watched == lstWords->viewport() && type == QEvent::MouseButtonPress) {
        shell()->closeMenus();
        showOverlay();
    } else if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool editing = shell()->mode() != EditMode::Browsing;
        if (watched == rtfExplain)
            return runKey(WordKeys::explanationKey(key, editing));
        if (watched == lstWords)
            return runKey(WordKeys::listKey(key, editing));
    }
    return QObject::eventFilter(watched, event);
}

void WordsSection::refuseBrowsingKey()
{
    ShowMessage(QStringLiteral("编辑模式下才能修改！"), ConfirmCode::None, MessageStyle::Critical,
                QStringLiteral("提示"), window());
}

bool WordsSection::runKey(const WordKeys::Outcome &outcome)
{
    switch (outcome.action) {
    case WordKeys::Action::Pass:
        return false;
    case WordKeys::Action::Return:
        ReturnData();
        break;
    case WordKeys::Action::Save:
        SaveData();
        break;
    case WordKeys::Action::Refuse:
        refuseBrowsingKey();
        break;
    case WordKeys::Action::Modify:
        shell()->toolbarCommand(ToolCommand::Modify);
        break;
    case WordKeys::Action::Swallow:
        break;
    case WordKeys::Action::Insert:
        shell()->setEditTarget(rtfExplain);
        pasteThroughClipboard(outcome.text);
        break;
    }
    return true;
}

void WordsSection::pasteThroughClipboard(const QString &text)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    shell()->pasteText();
}

// ---- Editing ----

void WordsSection::setBrowsingControlsVisible(bool visible)
{
    m_tabs->setVisible(visible);
    lstWords->setVisible(visible);
    m_typeAhead->setVisible(visible);
}

void WordsSection::openEditor(const QString &name)
{
    setBrowsingControlsVisible(false);
    m_editor->open(currentWordTable, name, m_tabs->pos());
    if (shell()->mode() == EditMode::Browsing)
        shell()->setMode(EditMode::Editing);
    rtfExplain->setWritable(true);
    returnIndex = lstWords->currentRow();
}

void WordsSection::Newdata()
{
    m_editRowid = 0;
    m_editStoredText.clear();
    openEditor(QString());
    rtfExplain->setText(QString());
    shell()->setEditTarget(m_editor->nameBox());
    m_editor->markSaved();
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
    m_editor->markSaved();
}

QString WordsSection::speakableText() const
{
    return hasShownEntry() ? lstWords->text(shownWordIndex).trimmed() : QString();
}

bool WordsSection::hasUnsavedChanges() const
{
    return m_editor->hasUnsavedChanges();
}

void WordsSection::SaveData()
{
    if (shell()->mode() == EditMode::Browsing)
        return;
    const bool adding = shell()->mode() == EditMode::Adding;
    const QString name = m_editor->name();
    const QString classText = m_editor->wordClass();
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
    const QString explanation = rtfExplain->textForSave(m_editStoredText, adding);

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
        m_editor->focusName();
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
    const bool wordsShown = isCurrent();
    setBrowsingControlsVisible(wordsShown);
    m_editRowid = 0;
    m_editor->forgetSaved();
    rtfExplain->setWritable(false);
    m_editor->closeFields();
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
        m_editor->focusName();
        return;
    }
    shell()->openLiveConnection();
    FillWordList();
    const QString name = m_savedName.isEmpty() ? m_editor->name().trimmed() : m_savedName;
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
