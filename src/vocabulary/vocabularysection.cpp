#include "vocabulary/vocabularysection.h"

#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/shell.h"
#include "core/skinbutton.h"
#include "core/waitcursor.h"
#include "data/phoneticipa.h"
#include "data/searchservice.h"
#include "data/vocabularystore.h"
#include "speech/speechengine.h"
#include "vocabulary/frmmemory.h"
#include "vocabulary/phoneticfontfix.h"
#include "vocabulary/recitationpane.h"
#include "vocabulary/vocabularyeditor.h"

#include <QEvent>
#include <QFrame>
#include <QMessageBox>

#include <tuple>

VocabularySection::VocabularySection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("VocabularySection"));
    picVocabulary = new QWidget(host->window());
    picVocabulary->setObjectName(QStringLiteral("picVocabulary"));
    DesignLook::fillBackground(picVocabulary, DesignLook::backColour());
    picVocabulary->installEventFilter(this);
    picVocabulary->hide();

    m_listing = new VocabularyListing(host, picVocabulary);
    connect(m_listing, &VocabularyListing::gradePicked, this, [this] { cmbSenior_Click(); });
    connect(m_listing, &VocabularyListing::unitPicked, this, [this] { lstUnit_Click(); });
    connect(m_listing, &VocabularyListing::refreshClicked, this, [this] { lblFresh_Click(); });
    connect(m_listing, &VocabularyListing::reciteClicked, this, [this] { imgMWords_Click(); });
    connect(m_listing, &VocabularyListing::rowDoubleClicked, this, [this] { MSFlexGrid2_DblClick(); });

    picEditSound = new QFrame(picVocabulary);
    picEditSound->setObjectName(QStringLiteral("picEditSound"));
    DesignLook::fillBackground(picEditSound, DesignLook::backColour());
    picEditSound->hide();
    m_editor = new VocabularyEditor(picEditSound);
    for (SkinButton *button : {m_editor->saveButton(), m_editor->cancelButton()})
        connect(button, &SkinButton::pressed, this, [this] { shell()->closeMenus(); });
    connect(m_editor, &EditorCard::saveRequested, this, [this] { lblSoundSave_Click(); });
    connect(m_editor, &EditorCard::cancelRequested, this, [this] { VocabularyCancel(); });
    connect(m_editor, &VocabularyEditor::boxEntered, this, [this](QWidget *box, bool pressed) {
        if (pressed)
            shell()->closeMenus();
        shell()->setEditTarget(box);
    });

    m_recitation = new RecitationPane(picVocabulary, m_listing->gradeCaption());
    connect(m_recitation, &RecitationPane::pressed, this, [this] { shell()->closeMenus(); });
    connect(m_recitation, &RecitationPane::startRequested, this, [this] { lblStart_Click(); });
    connect(m_recitation, &RecitationPane::cancelRequested, this, [this] { lblMCancel_Click(); });

    // The design-time faces and the grid as the window design has it; the skin replaces
    // the pictures when it is applied.
    applySkinButtons(host->look());
    m_listing->writeHeader(View::Grade);

    ConfirmActions::registerAction(ConfirmCode::VocabularyDel, this, [this] { VocabularyDel(); });
    m_editor->setSpeech([this] { return shell()->speech(); });
    ConfirmActions::registerAction(ConfirmCode::AutoSound, m_editor, [this] { m_editor->putSuggestion(); });
}

VocabularySection::~VocabularySection()
{
    // A bar still running goes with the window, without calling back into a section that
    // is going.
    if (m_memory)
        m_memory->disconnect(this);
}

ClickLabel *VocabularySection::lblSound(int index) const
{
    return m_editor->lblSound(index);
}

// ---- The section contract ----

void VocabularySection::load()
{
    m_listing->refreshPictures();
}

void VocabularySection::enter()
{
    picVocabulary->show();
    // Entering runs the section's Return, then lists the grade unless it is listed: the
    // grid shows what it showed when the section was left.
    VocabularyCancel();
    VocabularyLoad();
}

void VocabularySection::leave()
{
    // The options never keep the tool bars of another section disabled.
    if (!m_recitation->isHidden()) {
        m_recitation->hide();
        shell()->setToolBarsEnabled(true);
    }
    picVocabulary->hide();
}

void VocabularySection::layout(const SectionGeometry &geometry)
{
    picVocabulary->setGeometry(geometry.pane);
    const QRect grid = m_listing->place(picVocabulary->size());
    picEditSound->setGeometry(grid);
    m_editor->fitFrame();
    // The options lie over the grid; the grade box stays at hand, and a grade picked there
    // is the grade recited.
    m_recitation->setGeometry(grid);
    m_recitation->fitPane();
}

void VocabularySection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        if (editorOpen())
            return;
        shell()->setMode(EditMode::Adding);
        VocabularyNew();
        break;
    case ToolCommand::Modify:
        // Without a listed entry there is nothing to change.
        if (dataRows() == 0 || editorOpen())
            return;
        VocabularyEdit();
        break;
    case ToolCommand::Delete:
        VocabularyDelAsk();
        break;
    case ToolCommand::Return:
        VocabularyCancel();
        break;
    case ToolCommand::Save:
        lblSoundSave_Click();
        break;
    default:
        break;
    }
}

void VocabularySection::applySkin(const SkinLook &look)
{
    applySkinButtons(look);
    m_listing->refreshPictures();
    m_editor->fitFrame();
}

void VocabularySection::applySkinButtons(const SkinLook &look)
{
    m_listing->setLook(look);
    m_editor->setLook(look);
    m_recitation->setLook(look);
}

// ---- Helpers ----

QString VocabularySection::gradeTable() const
{
    return VocabularyRules::gradeTable(m_listing->gradeCaption());
}

VocabularySection::View VocabularySection::view() const
{
    return m_listing->view();
}

int VocabularySection::dataRows() const
{
    return m_listing->dataRows();
}

bool VocabularySection::editorOpen() const
{
    return !picEditSound->isHidden();
}

int VocabularySection::gridRowOf(const QString &table, qint64 rowid) const
{
    return m_listing->rowOf(table, rowid);
}

QString VocabularySection::gridLine(int row) const
{
    return m_listing->line(row);
}

bool VocabularySection::tableDamaged(const QString &table)
{
    return shell()->unreadableTables().contains(table);
}

void VocabularySection::showListedCount()
{
    if (shell()->currentSection() == SectionId::Vocabulary)
        shell()->showRecordNumber(vocabularyCount);
}

// ---- Listing ----

void VocabularySection::reportReadFailure(const QString &error)
{
    ShowMessage(QStringLiteral("无法读取词汇表：%1\n资料库文件未作改动。").arg(error), ConfirmCode::None,
                MessageStyle::Critical, QStringLiteral("读取出错"), shell()->window());
}

bool VocabularySection::readGrade(const QString &table, View view, VocabularyBlock *block)
{
    VocabularyStore store(shell()->db());
    const auto kind = view == View::Unit ? VocabularyRules::ListKind::Unit : VocabularyRules::ListKind::Grade;
    if (store.gradeBlock(table, kind, block))
        return true;
    reportReadFailure(store.lastError());
    return false;
}

bool VocabularySection::readUnit(const QString &table, const QString &unit, VocabularyBlock *block)
{
    VocabularyStore store(shell()->db());
    if (store.unitBlock(table, unit, VocabularyRules::ListKind::Unit, block))
        return true;
    reportReadFailure(store.lastError());
    return false;
}

bool VocabularySection::VocabularyLoad()
{
    if (vocabularyLoaded)
        return true;
    // The fill runs no events, so nothing can start a second load inside it; should a
    // handler of the grid's own signals try, it is refused rather than nested.
    if (m_filling)
        return false;
    const QString table = gradeTable();
    WaitCursor wait;
    VocabularyBlock block;
    if (!readGrade(table, View::Grade, &block)) {
        // The grid never shows another grade under this grade's name.
        m_listing->rebuildUnits({});
        fillGrid(View::Grade, VocabularyBlock());
        return false;
    }
    m_listing->rebuildUnits(block.units);
    fillGrid(View::Grade, std::move(block));
    vocabularyLoaded = true;
    return true;
}

void VocabularySection::cmbSenior_Click()
{
    shell()->closeMenus();
    vocabularyLoaded = false;
    VocabularyLoad();
    // A new entry goes to the grade the box names: the heading says which.
    if (editorOpen())
        showEditorTitle();
    // The grade recited follows the grade box, with its own units.
    if (m_recitation->isHidden())
        m_recitation->setGrade(m_listing->gradeCaption());
    else
        offerUnitNumbers();
}

void VocabularySection::showGrade(const QString &table)
{
    vocabularyLoaded = false;
    if (shell()->currentSection() != SectionId::Vocabulary)
        return; // the next entry lists the grade afresh
    m_listing->showGradeOf(table);
    cmbSenior_Click();
}

VocabularySection::Listing VocabularySection::listing() const
{
    Listing shown;
    shown.grade = m_listing->gradeCaption();
    shown.view = view();
    const std::optional<VocabularyListing::Unit> unit = m_listing->currentUnit();
    if (shown.view == View::Unit && unit && !unit->whole)
        shown.unit = unit->caption.trimmed();
    return shown;
}

void VocabularySection::lblFresh_Click()
{
    if (!m_listing->refreshEnabled())
        return;
    vocabularyLoaded = false;
    VocabularyLoad();
}

void VocabularySection::lstUnit_Click()
{
    shell()->closeMenus();
    const std::optional<VocabularyListing::Unit> unit = m_listing->currentUnit();
    if (!unit || m_filling || !m_listing->unitListEnabled())
        return;
    const QString table = gradeTable();
    WaitCursor wait;
    VocabularyBlock block;
    if (!(unit->whole ? readGrade(table, View::Unit, &block) : readUnit(table, unit->label, &block)))
        return;
    m_listing->clearSwitches();
    // Labels the list does not know yet (entries added since the grade was listed).
    for (const QString &label : std::as_const(block.units))
        m_listing->addUnit(label);
    fillGrid(View::Unit, std::move(block));
}

ExportContent VocabularySection::exportContent(ExportScope scope) const
{
    ExportContent content;
    content.kind = ExportContent::Kind::Lines;
    int first = 1;
    int last = dataRows();
    if (scope == ExportScope::Selected)
        std::tie(first, last) = m_listing->selectedRows();
    // Transcriptions leave as Unicode IPA: the phonetic font's codes read as stray letters
    // in any other program.
    for (int row = qMax(first, 1); row <= last; ++row)
        content.lines << m_listing->cell(row, ColWord) + QLatin1Char(' ') +
                             PhoneticIpa::toIpa(m_listing->cell(row, ColSound)) + QLatin1Char(' ') +
                             m_listing->cell(row, ColMeaning);
    return content;
}

void VocabularySection::search(const QString &text)
{
    if (SearchPattern::parse(text).isEmpty())
        return;
    std::vector<VocabularyMatch> matches;
    {
        WaitCursor wait;
        SearchService service(shell()->db());
        if (!service.vocabularySearch(text, &matches)) {
            ShowMessage(QStringLiteral("查找失败：\n") + service.lastError(), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("查找结果"), shell()->window());
            return;
        }
    }
    showSearchRows(matches);
    if (matches.empty())
        ShowMessage(QStringLiteral("没有找到相关记录。"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("查找结果"), shell()->window());
}

void VocabularySection::showSearchRows(const std::vector<VocabularyMatch> &matches)
{
    if (m_filling)
        return;
    std::vector<VocabularyRow> rows;
    rows.reserve(matches.size());
    QList<int> numbers;
    numbers.reserve(qsizetype(matches.size()));
    for (const VocabularyMatch &match : matches) {
        VocabularyRow &row = rows.emplace_back();
        row.rowid = match.rowid;
        row.table = match.gradeTable;
        row.edition = match.edition;
        row.unit = match.unit;
        row.signal = match.signal;
        row.word = match.word;
        row.level = match.level;
        row.sound = match.sound;
        row.meaning = match.meaning;
        numbers.append(match.number);
    }
    fillGrid(View::Search, rows, numbers);
}

void VocabularySection::fillGrid(View view, VocabularyBlock &&block)
{
    m_filling = true;
    m_listing->fill(view, std::move(block));
    vocabularyCount = dataRows();
    m_filling = false;
    showListedCount();
}

void VocabularySection::fillGrid(View view, const std::vector<VocabularyRow> &rows, const QList<int> &numbers)
{
    m_filling = true;
    m_listing->fill(view, rows, numbers);
    vocabularyCount = dataRows();
    m_filling = false;
    showListedCount();
}

// ---- Editor ----

void VocabularySection::setBrowsingEnabled(bool enabled)
{
    m_listing->setBrowsingEnabled(enabled);
}

void VocabularySection::openEditor()
{
    m_editor->refreshSpeechButtons();
    picEditSound->show();
    picEditSound->raise();
    m_editor->fitFrame();
    // The clipboard commands act on the editor, never on a box of another section.
    m_editor->focusWord();
}

void VocabularySection::VocabularyNew()
{
    m_editTable.clear();
    m_editRowid = 0;
    VocabularyDraft draft;
    const int row = m_listing->currentRow();
    if (dataRows() > 0 && row >= 1) {
        draft.edition = m_listing->cell(row, ColEdition);
        draft.unit = m_listing->cell(row, ColUnit);
    } else {
        // Nothing listed to start from: the defaults.
        draft.edition = VocabularyRules::defaultEdition();
    }
    m_editor->setDraft(draft);
    showEditorTitle();
    openEditor();
    m_editor->markSaved();
}

void VocabularySection::VocabularyEdit()
{
    const int row = m_listing->currentRow();
    if (row < 1 || row > dataRows()) {
        // No listed entry: the mode stays as it was.
        return;
    }
    shell()->setMode(EditMode::Editing);
    const VocabularyRow entry = m_listing->entry(row);
    m_editTable = entry.table;
    m_editRowid = entry.rowid;
    // The stored entry, so the editor shows the level and the mark as stored, also for a
    // row of search results, whose column 1 holds the grade.
    m_editor->setDraft(VocabularyRules::draftOf(entry));
    showEditorTitle();
    openEditor();
    setBrowsingEnabled(false);
    m_editor->markSaved();
}

void VocabularySection::showEditorTitle()
{
    // A change stays in its record's grade; a new entry goes to the grade box's.
    if (m_editRowid != 0)
        m_editor->setTitle(QStringLiteral("修改词汇（%1）").arg(VocabularyRules::gradeName(m_editTable)));
    else
        m_editor->setTitle(QStringLiteral("添加词汇（%1）").arg(m_listing->gradeCaption()));
}

QString VocabularySection::speakableText() const
{
    const int row = m_listing->currentRow();
    if (row < 1 || row > dataRows())
        return {};
    return m_listing->entry(row).word.trimmed();
}

bool VocabularySection::hasUnsavedChanges() const
{
    return editorOpen() && m_editor->hasUnsavedChanges();
}

void VocabularySection::MSFlexGrid2_DblClick()
{
    // Only while browsing: an open editor keeps what is typed in it.
    if (shell()->mode() != EditMode::Browsing || editorOpen() || dataRows() == 0)
        return;
    VocabularyEdit();
}

void VocabularySection::lblSoundSave_Click()
{
    if (shell()->mode() == EditMode::Adding)
        VocabularySaveNew();
    else if (shell()->mode() == EditMode::Editing)
        VocabularySaveEdit();
}

void VocabularySection::reportWriteFailure(const QString &title, const QString &error)
{
    ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + error, ConfirmCode::None, MessageStyle::Critical,
                title, shell()->window());
}

void VocabularySection::VocabularySaveNew()
{
    const QString table = gradeTable();
    if (tableDamaged(table)) {
        reportWriteFailure(QStringLiteral("保存出错"),
                           QStringLiteral("%1的数据已损坏，请先从备份恢复资料库。").arg(m_listing->gradeCaption()));
        return;
    }
    WaitCursor wait;
    VocabularyStore store(shell()->db());
    VocabularyRow stored;
    // The grid shows the entry only once it is stored; a refused write keeps the editor
    // open with everything typed.
    if (store.add(table, m_editor->draft(), &stored) != VocabularyStore::Outcome::Saved) {
        reportWriteFailure(QStringLiteral("保存出错"), store.lastError());
        return;
    }

    m_listing->appendRow(stored);
    if (table == gradeTable() && view() != View::Search)
        m_listing->addUnit(stored.unit);

    shell()->setLiveTotal(shell()->liveTotal() + 1);
    vocabularyCount = dataRows();
    showListedCount();
    closeEditor();
}

void VocabularySection::VocabularySaveEdit()
{
    if (m_editRowid == 0) {
        closeEditor();
        return;
    }
    if (tableDamaged(m_editTable)) {
        reportWriteFailure(
            QStringLiteral("保存出错"),
            QStringLiteral("%1的数据已损坏，请先从备份恢复资料库。").arg(VocabularyRules::gradeName(m_editTable)));
        return;
    }
    WaitCursor wait;
    VocabularyStore store(shell()->db());
    VocabularyRow stored;
    // Exactly the record the row showed when the editor opened.
    switch (store.change(m_editTable, m_editRowid, m_editor->draft(), &stored)) {
    case VocabularyStore::Outcome::Saved:
        break;
    case VocabularyStore::Outcome::Missing: {
        const QString table = m_editTable;
        const qint64 rowid = m_editRowid;
        closeEditor();
        ShowMessage(QStringLiteral("记录为空，或有不可识别字符。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), shell()->window());
        relistWithout(table, rowid);
        return;
    }
    case VocabularyStore::Outcome::Failed:
        reportWriteFailure(QStringLiteral("保存出错"), store.lastError());
        return;
    }

    const int row = gridRowOf(m_editTable, m_editRowid);
    if (row > 0)
        m_listing->replaceRow(row, stored);
    if (m_editTable == gradeTable() && view() != View::Search)
        m_listing->addUnit(stored.unit);
    closeEditor();
}

void VocabularySection::closeEditor()
{
    picEditSound->hide();
    shell()->setMode(EditMode::Browsing);
    setBrowsingEnabled(true);
    m_editTable.clear();
    m_editRowid = 0;
    m_editor->forgetSaved();
    if (shell()->editTarget() && picEditSound->isAncestorOf(shell()->editTarget()))
        shell()->setEditTarget(nullptr);
}

void VocabularySection::VocabularyCancel()
{
    closeEditor();
}

void VocabularySection::VocabularyDelAsk()
{
    // Deleting acts on the current row while browsing; without a listed entry there is
    // nothing to ask about.
    if (shell()->mode() != EditMode::Browsing || editorOpen() || dataRows() == 0 || m_listing->currentRow() < 1)
        return;
    ShowMessage(QStringLiteral("将彻底删除记录，是否进行？"), ConfirmCode::VocabularyDel,
                MessageStyle::QuestionOkCancel, QStringLiteral("提示"), shell()->window());
}

void VocabularySection::VocabularyDel()
{
    QWidget *main = shell()->window();
    const int row = m_listing->currentRow();
    if (row < 1 || row > dataRows()) {
        main->setEnabled(true);
        return;
    }
    const VocabularyRow entry = m_listing->entry(row);
    if (tableDamaged(entry.table)) {
        main->setEnabled(true);
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n%1的数据已损坏，请先从备份恢复资料库。")
                        .arg(VocabularyRules::gradeName(entry.table)),
                    ConfirmCode::None, MessageStyle::Critical, QStringLiteral("删除出错"), main);
        return;
    }
    VocabularyStore store(shell()->db());
    VocabularyStore::Outcome outcome;
    {
        WaitCursor wait;
        outcome = store.remove(entry.table, entry.rowid);
    }
    main->setEnabled(true);
    switch (outcome) {
    case VocabularyStore::Outcome::Saved:
        break;
    case VocabularyStore::Outcome::Missing: {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("My"), QStringLiteral("出错！"), QMessageBox::Ok, main);
        box.setInformativeText(QStringLiteral("此词汇已不在资料库中。"));
        box.exec();
        relistWithout(entry.table, entry.rowid);
        return;
    }
    case VocabularyStore::Outcome::Failed:
        ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + store.lastError(), ConfirmCode::None,
                    MessageStyle::Critical, QStringLiteral("删除出错"), main);
        return;
    }

    // Exactly the row of the record; the numbers below it are not renumbered.
    m_listing->removeRow(row);
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    vocabularyCount = dataRows();
    showListedCount();
    main->activateWindow();
}

void VocabularySection::relistWithout(const QString &table, qint64 rowid)
{
    // Another program removed the record: the listing is read again, so the entry leaves the
    // grid. Search results cannot be read again without their search; they lose the row.
    switch (view()) {
    case View::Grade:
        vocabularyLoaded = false;
        VocabularyLoad();
        return;
    case View::Unit: {
        // The unit shown, also while a message holds the list disabled.
        const std::optional<VocabularyListing::Unit> unit = m_listing->currentUnit();
        if (!unit)
            return;
        const QString grade = gradeTable();
        WaitCursor wait;
        VocabularyBlock block;
        if (unit->whole ? readGrade(grade, View::Unit, &block) : readUnit(grade, unit->label, &block))
            fillGrid(View::Unit, std::move(block));
        return;
    }
    case View::Search:
        break;
    }
    const int row = gridRowOf(table, rowid);
    if (row < 1)
        return;
    m_listing->removeRow(row);
    vocabularyCount = dataRows();
    showListedCount();
}

// ---- Recitation ----

void VocabularySection::offerUnitNumbers()
{
    m_recitation->setGrade(m_listing->gradeCaption());
    QList<int> numbers;
    const QString table = gradeTable();
    VocabularyStore store(shell()->db());
    if (!table.isEmpty() && !store.unitNumbers(table, &numbers))
        reportReadFailure(store.lastError());
    m_recitation->setUnitNumbers(numbers);
}

void VocabularySection::imgMWords_Click()
{
    shell()->closeMenus();
    // An open editor keeps what is typed in it.
    if (editorOpen() || m_memory)
        return;
    offerUnitNumbers();
    m_recitation->reset();
    m_recitation->show();
    m_recitation->raise();
    m_recitation->fitPane();
    shell()->setToolBarsEnabled(false);
}

void VocabularySection::lblMCancel_Click()
{
    m_recitation->hide();
    shell()->setToolBarsEnabled(true);
}

bool VocabularySection::lblStart_Click()
{
    if (m_memory)
        return false;
    const std::optional<RecitationPane::Choice> choice = m_recitation->choice();
    if (!choice)
        return false;
    QWidget *main = shell()->window();

    std::vector<RecitationItem> items;
    {
        WaitCursor wait;
        VocabularyStore store(shell()->db());
        if (!choice->table.isEmpty() && !choice->units.isEmpty() &&
            !store.recitationList(choice->table, choice->units, &items)) {
            reportReadFailure(store.lastError());
            return false;
        }
    }
    if (items.empty()) {
        ShowMessage(
            QStringLiteral("所选单元没有可背诵的单词。\n只有标题为“Unit 数字”的单元可以背诵，标注△的单词不显示。"),
            ConfirmCode::None, MessageStyle::Information, QStringLiteral("背单词"), main);
        return false;
    }

    m_memory = std::make_unique<FrmMemory>(choice->colour);
    connect(m_memory.get(), &FrmMemory::ended, this, [this] { endRecitation(); });
    if (choice->speak) {
        // Reading is queued on the speech thread, so the bar keeps its beat; a new word
        // stops the one before.
        SpeechEngine *speech = shell()->speech();
        connect(m_memory.get(), &FrmMemory::wordShown, speech, &SpeechEngine::speak);
        connect(m_memory.get(), &FrmMemory::ended, speech, &SpeechEngine::stop);
    }
    m_memory->start(std::move(items), choice->seconds * 1000);
    lblMCancel_Click();
    main->hide();
    return true;
}

void VocabularySection::endRecitation()
{
    QWidget *main = shell()->window();
    main->show();
    main->raise();
    main->activateWindow();
    // Called from the bar's own close: it goes once its event is done.
    if (m_memory)
        m_memory.release()->deleteLater();
}

// ---- Phonetic font repair ----

void VocabularySection::PhoneticFontFix()
{
    ::PhoneticFontFix::Result result;
    {
        WaitCursor wait;
        result = ::PhoneticFontFix::run();
    }
    ShowMessage(result.message(), ConfirmCode::None, result.ok() ? MessageStyle::Information : MessageStyle::Critical,
                result.title(), shell()->window());
}

// ---- Events ----

bool VocabularySection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == picVocabulary)
        shell()->closeMenus();
    return Section::eventFilter(watched, event);
}
