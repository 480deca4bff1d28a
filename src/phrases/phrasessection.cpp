/*
 * Runs the Phrases section: it builds the pane with its grid, accordion and editor, lists the
 * collection or a group into the grid through PhraseGrid, and saves and deletes records through
 * PhraseStore. The accordion's open part decides which table saves and deletes go to, while
 * m_gridTable records where the grid's rows came from; after a search these can differ, so
 * editedRecord then looks the phrase up. The shell's mode (Browsing, Adding, Editing) gates saving
 * and clicks, and PhraseEditClose puts it back to Browsing. Actions that would drop typed text are
 * wrapped in callbacks passed to askBeforeDiscarding.
 */
#include "phrases/phrasessection.h"

#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/flexgrid.h"
#include "core/frmmsg.h"
#include "core/shell.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "core/waitcursor.h"
#include "data/searchservice.h"
#include "phrases/phraseeditor.h"
#include "phrases/phrasegrid.h"
#include "phrases/phrasesplit.h"

#include <QEvent>
#include <QRegularExpression>

namespace {

// Window design, in twips: the gap between the headers and the grid.
constexpr int kGridGap = 180;

// Only called from saveGroup with group A or B; any other value maps to group A.
PhraseTable otherGroup(PhraseTable group)
{
    return group == PhraseTable::GroupA ? PhraseTable::GroupB : PhraseTable::GroupA;
}

} // namespace

PhrasesSection::PhrasesSection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("PhrasesSection"));

    picPhrases = new QWidget(host->window());
    picPhrases->setObjectName(QStringLiteral("picPhrases"));
    picPhrases->hide();
    QWidget *pane = picPhrases;
    DesignLook::fillBackground(pane, DesignLook::backColour());
    pane->setMouseTracking(true);
    pane->installEventFilter(this);

    MSFlexGrid1 = new FlexGrid(pane);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // PhraseGrid drives this same FlexGrid and keeps a reference to host->look(); applySkin only
    // asks it to redraw, so it reads its pictures from that object.
    m_grid = std::make_unique<PhraseGrid>(MSFlexGrid1, host->look());
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, [this] { shell()->closeMenus(); });
    // The lambda reads m_accordion when a move arrives, so connecting it before the accordion is
    // created below is fine.
    connect(MSFlexGrid1, &FlexGrid::MouseMove, this, [this] { m_accordion->restoreHover(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

    m_accordion = new PhraseAccordion(pane, host->look(), this);
    connect(m_accordion, &PhraseAccordion::pressed, this, [this] { shell()->closeMenus(); });
    // A listing change closes the editor: unsaved changes are asked about first.
    connect(m_accordion, &PhraseAccordion::headerClicked, this, [this](PhraseTable part) {
        // Clicking the header of the part already open does nothing, so no question about unsaved
        // changes is raised.
        if (openTable() == part)
            return;
        shell()->askBeforeDiscarding([this, part] {
            if (part == PhraseTable::Collection)
                imgVerbC_Click();
            else
                openGroup(part);
        });
    });
    connect(m_accordion, &PhraseAccordion::tileClicked, this,
            [this](int k) { shell()->askBeforeDiscarding([this, k] { imgClass_Click(k); }); });
    // pickClassAsking asks only when the editor holds unsaved changes, and resets the class list
    // itself meanwhile.
    connect(m_accordion, &PhraseAccordion::classClicked, this, &PhrasesSection::pickClassAsking);

    m_editor = new PhraseEditor(pane);
    connect(m_editor, &PhraseEditor::boxPressed, this, [this](QWidget *box) {
        shell()->closeMenus();
        shell()->setEditTarget(box);
    });
    // The clipboard commands must not act on a box of a hidden section.
    connect(m_editor, &PhraseEditor::typingStarted, this, [this](QWidget *box) { shell()->setEditTarget(box); });
    connect(m_editor, &PhraseEditor::buttonPressed, this, [this] { shell()->closeMenus(); });
    connect(m_editor, &EditorCard::saveRequested, this, &PhrasesSection::lblSavePhrase_Click);
    connect(m_editor, &EditorCard::cancelRequested, this, &PhrasesSection::PhraseEditClose);

    // The design-time faces; the skin replaces them when it is applied.
    setButtonFaces(host->look().button3Normal, host->look().button3Down);

    m_accordion->refreshTiles();
    m_accordion->arrangeTiles();
    m_accordion->place();

    // PhraseDelAsk raises its question with ConfirmCode::PhraseDel; this registration ties that
    // code to phraseDel. phraseDel re-enables the window on each of its returns.
    ConfirmActions::registerAction(ConfirmCode::PhraseDel, this, [this] { phraseDel(); });
}

PhrasesSection::~PhrasesSection() = default;

QWidget *PhrasesSection::window() const
{
    return shell()->window();
}

// ---- The section contract ----

void PhrasesSection::load()
{
    // The header row and column widths are set before the first listing fills the rows.
    m_grid->prepare();
    PhraseLoad();
    m_accordion->arrangeTiles();
}

void PhrasesSection::enter()
{
    // PhraseEditClose hides the editor and resets the mode to Browsing, so the section is always
    // entered browsing.
    picPhrases->show();
    // Entering runs the section's Return; the grid shows what it showed when left.
    PhraseEditClose();
}

void PhrasesSection::leave()
{
    picPhrases->hide();
}

void PhrasesSection::layout(const SectionGeometry &geometry)
{
    // The pane gets its rectangle first, since the inner layout() sizes everything from the pane's
    // width and height.
    picPhrases->setGeometry(geometry.pane);
    layout();
}

void PhrasesSection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        // The mode is set to Adding before the editor opens, so PhraseEditOpen scrolls the grid
        // toward its last rows and a later save appends.
        shell()->setMode(EditMode::Adding);
        PhraseEditOpen(false);
        break;
    case ToolCommand::Modify:
        openCurrentRow();
        break;
    case ToolCommand::Delete:
        PhraseDelAsk();
        break;
    case ToolCommand::Return:
        PhraseEditClose();
        break;
    case ToolCommand::Save:
        lblSavePhrase_Click();
        break;
    // Commands this section has no use for are ignored.
    default:
        break;
    }
}

int PhrasesSection::recordCount() const
{
    return m_grid->recordCount();
}

ExportContent PhrasesSection::exportContent(ExportScope scope) const
{
    ExportContent content;
    content.kind = ExportContent::Kind::Lines;
    const FlexGrid *g = MSFlexGrid1;
    // Row 0 is the header, so a full export is rows 1 to Rows() - 1. For Selected, Row and RowSel
    // may lie in either order: Row 7 with RowSel 3 exports rows 3 to 7.
    int first = 1;
    int last = g->Rows() - 1;
    if (scope == ExportScope::Selected) {
        first = qMin(g->Row(), g->RowSel());
        last = qMax(g->Row(), g->RowSel());
    }
    content.lines = m_grid->lines(first, last);
    return content;
}

void PhrasesSection::applySkin(const SkinLook &look)
{
    m_editor->setColours(look.buttonFore, look.buttonDown, look.buttonDisabled);
    setButtonFaces(look.button3Normal, look.button3Down);
    m_grid->refreshPictures();
    m_accordion->refreshTiles();
}

QString PhrasesSection::speakableText() const
{
    const int row = MSFlexGrid1->Row();
    // Only a data row has a phrase to speak; the header row or an empty grid gives an empty text.
    if (row < 1 || row > m_grid->recordCount())
        return {};
    // The collection's shorthand read out as words, as a teacher says it.
    QString text = m_grid->phrase(row).trimmed();
    // "sb" or "sb." as a whole word, followed by a non-word character or the end; the dot is
    // replaced too. Example: "do sth. for sb" becomes "do something for somebody".
    static const QRegularExpression somebody(QStringLiteral("\\bsb\\.?(?=\\W|$)"));
    static const QRegularExpression something(QStringLiteral("\\bsth\\.?(?=\\W|$)"));
    text.replace(somebody, QStringLiteral("somebody"));
    text.replace(something, QStringLiteral("something"));
    return text;
}

bool PhrasesSection::hasUnsavedChanges() const
{
    return m_editor->hasUnsavedChanges();
}

void PhrasesSection::setButtonFaces(const QPixmap &normal, const QPixmap &down)
{
    m_editor->setFaces(normal, down);
    // Laid out again because the buttons take the faces' own size, and placeEditor positions the
    // editor by its height.
    layout();
}

// ---- Layout ----

void PhrasesSection::layout()
{
    const int paneWidth = picPhrases->width();
    const int paneHeight = picPhrases->height();
    m_accordion->fit(paneHeight);
    // The grid starts right of the wider of the headers plus the gap and the accordion's right
    // edge plus 60 twips. If those give headerWidth 150 + 12 and right 170 + 4, the grid starts at
    // 174.
    const int gridLeft =
        qMax(m_accordion->headerWidth() + twipsToPixels(kGridGap), m_accordion->right() + twipsToPixels(60));
    MSFlexGrid1->move(gridLeft, 0);
    // The width is clamped at 0 so a pane narrower than gridLeft gives no negative size.
    MSFlexGrid1->resize(qMax(0, paneWidth - gridLeft), MSFlexGrid1->height());
    m_editor->fitWidth(paneWidth);
    // Keeps the editor's current open state while the grid's height is recomputed from the new
    // pane size.
    placeEditor(!m_editor->isHidden());
}

void PhrasesSection::placeEditor(bool open)
{
    const int paneHeight = picPhrases->height();
    if (open) {
        // The editor docks at the pane's bottom and the grid takes the rest: pane 600 and editor
        // 150 put the editor at y 450 and make the grid 450 high. raise keeps the editor above the
        // grid.
        m_editor->move(0, paneHeight - m_editor->height());
        m_editor->show();
        m_editor->raise();
        MSFlexGrid1->resize(MSFlexGrid1->width(), qMax(0, paneHeight - m_editor->height()));
    } else {
        m_editor->hide();
        MSFlexGrid1->resize(MSFlexGrid1->width(), paneHeight);
    }
}

bool PhrasesSection::groupAOpen() const
{
    return openTable() == PhraseTable::GroupA;
}

bool PhrasesSection::groupBOpen() const
{
    return openTable() == PhraseTable::GroupB;
}

bool PhrasesSection::collectionOpen() const
{
    return openTable() == PhraseTable::Collection;
}

bool PhrasesSection::editorOpen() const
{
    return !m_editor->isHidden();
}

bool PhrasesSection::eventFilter(QObject *watched, QEvent *event)
{
    // Only events on the pane itself, not on its children, are looked at; every event is passed
    // on, none is consumed.
    if (watched == picPhrases) {
        if (event->type() == QEvent::MouseMove)
            m_accordion->restoreHover();
        else if (event->type() == QEvent::MouseButtonPress)
            shell()->closeMenus();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Listings ----

void PhrasesSection::showListedCount(int count)
{
    // The record number is shown only when this section is current, so a listing made while
    // another section shows does not overwrite its count.
    if (shell()->currentSection() == SectionId::Phrases)
        shell()->showRecordNumber(count);
}

bool PhrasesSection::readRows(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows)
{
    PhraseStore store(shell()->db());
    // The generation is taken before the read; fillCollection copies it into m_listingGeneration
    // to mark a listing exactly as read. On failure the grid keeps its previous rows.
    m_readGeneration = shell()->db().generation();
    if (store.list(table, classFilter, rows))
        return true;
    showReadFailure(store.lastError());
    return false;
}

bool PhrasesSection::readCollection(const QString &classFilter, CollectionListing *listing)
{
    PhraseStore store(shell()->db());
    m_readGeneration = shell()->db().generation();
    if (store.listCollection(classFilter, listing))
        return true;
    showReadFailure(store.lastError());
    return false;
}

void PhrasesSection::showReadFailure(const QString &error)
{
    // A table that cannot be read is damaged, never an empty listing.
    ShowMessage(QStringLiteral("无法读取短语：%1\n资料库文件未作改动。").arg(error), ConfirmCode::None,
                MessageStyle::Critical, QStringLiteral("读取出错"), window());
}

void PhrasesSection::PhraseLoad()
{
    CollectionListing listing;
    if (readCollection(QString(), &listing))
        fillCollection(listing);
}

void PhrasesSection::fillCollection(CollectionListing &listing)
{
    m_gridTable = PhraseTable::Collection;
    m_listingGeneration = m_readGeneration;
    // The count is copied before showCollection, which takes the texts out of the listing.
    const int records = listing.records;
    m_grid->showCollection(listing);
    showListedCount(records);
}

void PhrasesSection::imgClass_Click(int index)
{
    // Indexes outside the tiles are ignored. Index 3 filters on QChar('A' + 2), the letter C.
    if (index < 0 || index >= kTileCount)
        return;
    CollectionListing listing;
    if (!readCollection(index == 0 ? QString() : QString(QChar(u'A' + index - 1)), &listing))
        return;
    if (listing.records == 0) {
        // The previous listing, tile and index stay as they were.
        ShowMessage(QStringLiteral("暂无记录！"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                    window());
        return;
    }
    m_accordion->selectTile(index);
    fillCollection(listing);
    PhraseEditClose();
}

void PhrasesSection::VerbALoad()
{
    loadGroup(PhraseTable::GroupA);
}

void PhrasesSection::VerbBLoad()
{
    loadGroup(PhraseTable::GroupB);
}

void PhrasesSection::loadGroup(PhraseTable group)
{
    std::vector<PhraseRow> rows;
    // An empty filter lists the whole group.
    if (readRows(group, m_groupClassFilter.isEmpty() ? QString() : m_groupClassFilter, &rows))
        fillGroup(group, rows);
}

void PhrasesSection::fillGroup(PhraseTable group, const std::vector<PhraseRow> &rows)
{
    m_gridTable = group;
    // Group listings never count as exact, so a deletion in a group always lists the group again.
    m_listingGeneration = {};
    m_grid->showGroup(rows);
    // The class list is rebuilt only from a whole-group listing; a filtered listing would hold a
    // single class.
    if (m_groupClassFilter.isEmpty())
        m_accordion->listClasses(group, rows);
    showListedCount(int(rows.size()));
}

void PhrasesSection::imgVerbA_Click()
{
    openGroup(PhraseTable::GroupA);
}

void PhrasesSection::imgVerbB_Click()
{
    openGroup(PhraseTable::GroupB);
}

void PhrasesSection::openGroup(PhraseTable group)
{
    // Reopening the open group does nothing; phraseDel closes the group first to force a fresh
    // listing.
    if (openTable() == group)
        return;
    m_accordion->openGroup(group);
    m_editor->setCollection(group);
    // The filter is cleared before loading so the newly opened group lists whole.
    m_groupClassFilter.clear();
    loadGroup(group);
    PhraseEditClose();
}

void PhrasesSection::imgVerbC_Click()
{
    if (collectionOpen())
        return;
    m_accordion->openCollection();
    m_editor->setCollection(PhraseTable::Collection);
    // Tiles go back to their unpicked state and PhraseLoad lists the whole collection to match.
    m_accordion->resetTiles();
    PhraseLoad();
    PhraseEditClose();
}

void PhrasesSection::lstVerbA_Click()
{
    pickClass(PhraseTable::GroupA);
}

void PhrasesSection::lstVerbB_Click()
{
    pickClass(PhraseTable::GroupB);
}

void PhrasesSection::pickClassAsking(PhraseTable group)
{
    if (!hasUnsavedChanges()) {
        pickClass(group);
        return;
    }
    // The list shows the listed class until the editor's changes may go.
    const int picked = m_accordion->classRow(group);
    m_accordion->showListedClass(group, m_groupClassFilter);
    shell()->askBeforeDiscarding([this, group, picked] {
        m_accordion->showClassRow(group, picked);
        pickClass(group);
    });
}

void PhrasesSection::pickClass(PhraseTable group)
{
    const std::optional<QString> cls = m_accordion->pickedClass(group);
    // No picked class leaves the filter and the listing as they were.
    if (!cls)
        return;
    m_groupClassFilter = *cls;
    loadGroup(group);
    PhraseEditClose();
}

// ---- Editor ----

void PhrasesSection::MSFlexGrid1_Click()
{
    // A single click loads a row into the editor only while editing; when browsing or adding it
    // only moves the grid's current row.
    if (shell()->mode() != EditMode::Editing)
        return;
    const int row = MSFlexGrid1->Row();
    if (row < 1)
        return;
    if (hasUnsavedChanges()) {
        // The row being changed stays current until its typed text may go.
        MSFlexGrid1->setRow(m_editorRow);
        shell()->askBeforeDiscarding([this, row] {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1_DblClick();
        });
        return;
    }
    m_editor->setEntry(m_grid->phrase(row), m_grid->explanation(row));
    m_editorRow = row;
    // markSaved after setEntry makes the loaded text the baseline, so it does not count as an
    // unsaved change.
    m_editor->markSaved();
}

void PhrasesSection::MSFlexGrid1_DblClick()
{
    if (hasUnsavedChanges()) {
        // The row is taken now, because the grid's current row may be moved back before the
        // callback runs.
        const int row = MSFlexGrid1->Row();
        shell()->askBeforeDiscarding([this, row] {
            MSFlexGrid1->setRow(row);
            MSFlexGrid1_DblClick();
        });
        return;
    }
    openCurrentRow();
}

void PhrasesSection::openCurrentRow()
{
    // A row taken while adding fills the boxes of the new record; it stays a new record.
    if (shell()->mode() == EditMode::Browsing)
        shell()->setMode(EditMode::Editing);
    PhraseEditOpen(true);
}

void PhrasesSection::PhraseEditOpen(bool withCurrentRow)
{
    const int row = MSFlexGrid1->Row();
    // Row 0 or withCurrentRow false opens empty boxes; m_editorRow still takes the current row,
    // even 0.
    if (withCurrentRow && row >= 1)
        m_editor->setEntry(m_grid->phrase(row), m_grid->explanation(row));
    else
        m_editor->clear();
    placeEditor(true);
    if (shell()->mode() == EditMode::Adding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    m_editor->startTyping();
    m_editorRow = row;
    // markSaved comes last, so the filled or cleared boxes are the baseline for hasUnsavedChanges.
    m_editor->markSaved();
}

void PhrasesSection::PhraseEditClose()
{
    placeEditor(false);
    // The Adding check must come before setMode(Browsing), or the scroll would never happen.
    if (shell()->mode() == EditMode::Adding)
        MSFlexGrid1->setTopRow(MSFlexGrid1->Rows() - 5);
    shell()->setMode(EditMode::Browsing);
    // The particle flag is cleared here, since PhraseSplit only ever sets it.
    m_endsWithParticle = false;
    m_editor->forgetSaved();
}

void PhrasesSection::PhraseSplit(QString &text)
{
    ::PhraseSplit::run(text, m_editor->particles(), m_lastWord, m_endsWithParticle);
}

void PhrasesSection::reportWriteFailure(const QString &error)
{
    ShowMessage(QStringLiteral("保存失败，数据库未作改动：\n") + error, ConfirmCode::None, MessageStyle::Critical,
                QStringLiteral("保存出错"), window());
}

void PhrasesSection::lblSavePhrase_Click()
{
    if (shell()->mode() == EditMode::Browsing)
        return;
    // Browsing returns before this, so a save runs only while adding or editing; a group open
    // means saveGroup with that group.
    if (collectionOpen())
        PhraseSave();
    else
        saveGroup(openTable());
}

bool PhrasesSection::reportSaveOutcome(PhraseStore::Outcome outcome, const PhraseStore &store)
{
    // Only Saved returns true. Failed falls through to the store's own error text, and Missing
    // reports a record that is gone.
    switch (outcome) {
    case PhraseStore::Outcome::Saved:
        return true;
    case PhraseStore::Outcome::Duplicate:
        ShowMessage(QStringLiteral("题库中已有此记录。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存提示"), window());
        return false;
    case PhraseStore::Outcome::Missing:
        reportWriteFailure(QStringLiteral("此短语已不在资料库中。"));
        return false;
    case PhraseStore::Outcome::Failed:
        break;
    }
    reportWriteFailure(store.lastError());
    return false;
}

qint64 PhrasesSection::editedRecord() const
{
    // A change reaches the record of the grid's current row in the collection that is open.
    // Search results may come from another collection: there the phrase shown is looked up.
    const int row = MSFlexGrid1->Row();
    // The current row must be a data row, from 1 to Rows() - 1.
    if (row < 1 || row >= MSFlexGrid1->Rows())
        return 0;
    if (m_gridTable == openTable())
        return m_grid->record(row);
    PhraseStore store(shell()->db());
    qint64 rowid = 0;
    // The lookup uses the trimmed phrase; when find gives nothing rowid stays 0, which every
    // caller treats as having no record.
    store.find(openTable(), m_grid->phrase(row).trimmed(), &rowid);
    return rowid;
}

void PhrasesSection::search(const QString &text)
{
    // An empty search pattern does nothing and leaves the grid as it is.
    if (SearchPattern::parse(text).isEmpty())
        return;
    PhraseSearchResult result;
    {
        // The wait cursor ends with this block, before any message box is shown.
        WaitCursor wait;
        SearchService service(shell()->db());
        if (!service.phraseSearch(text, &result)) {
            ShowMessage(QStringLiteral("查找失败：\n") + service.lastError(), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("查找结果"), window());
            return;
        }
    }
    const int count = int(result.rows.size());
    m_listingGeneration = {};
    if (count > 0) {
        // The table is recorded only when there are results. A name matching neither group counts
        // as the collection, so editedRecord compares it with the open part.
        m_gridTable = result.table == PhraseStore::tableName(PhraseTable::GroupA)   ? PhraseTable::GroupA
                      : result.table == PhraseStore::tableName(PhraseTable::GroupB) ? PhraseTable::GroupB
                                                                                    : PhraseTable::Collection;
    }
    m_grid->showMatches(result.rows);
    showListedCount(count);
    if (count == 0)
        ShowMessage(QStringLiteral("没有找到相关记录。"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("查找结果"), window());
}

void PhrasesSection::PhraseSave()
{
    const QString phrase = m_editor->phrase().trimmed();
    const QString explanation = m_editor->explanation().trimmed();
    if (phrase.isEmpty() || explanation.isEmpty()) {
        ShowMessage(QStringLiteral("填写不完整，请补充。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), window());
        return;
    }
    const bool adding = shell()->mode() == EditMode::Adding;
    const int row = MSFlexGrid1->Row();
    const qint64 rowid = adding ? 0 : editedRecord();
    // Not adding and no record in the open collection: the editor is cleared and closed without
    // writing.
    if (!adding && rowid == 0) {
        // Nothing listed of this collection is selected: there is no record to change.
        m_editor->clear();
        PhraseEditClose();
        return;
    }
    PhraseStore store(shell()->db());
    qint64 written = 0;
    const PhraseStore::Outcome outcome = store.saveCollection(adding, rowid, phrase, explanation, &written);
    if (outcome == PhraseStore::Outcome::Duplicate) {
        // A duplicate scrolls the grid to the listed row holding that phrase, if any, before the
        // message shows.
        if (const int listed = m_grid->rowOfPhrase(phrase))
            MSFlexGrid1->setTopRow(listed);
    }
    if (!reportSaveOutcome(outcome, store))
        return;
    if (adding) {
        m_grid->appendSaved(phrase, explanation, written);
        // Only an add raises the live total; a change keeps the count.
        shell()->setLiveTotal(shell()->liveTotal() + 1);
        shell()->showRecordNumber(m_grid->recordCount());
    } else {
        m_grid->changeSaved(row, phrase, explanation);
    }
    m_editor->clear();
    PhraseEditClose();
}

void PhrasesSection::saveGroup(PhraseTable group)
{
    QString phrase = m_editor->phrase().trimmed();
    const QString explanation = m_editor->explanation().trimmed();
    if (phrase.isEmpty() || explanation.isEmpty()) {
        ShowMessage(QStringLiteral("填写不完整，请补充。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存出错"), window());
        return;
    }
    m_endsWithParticle = false;
    // The phrase must end in exactly one of the editor's particles and have 1 to 9 separators.
    // "look forward to" gives m_lastWord "to" and verb "look".
    PhraseSplit(phrase);
    if (!m_endsWithParticle) {
        ShowMessage(QStringLiteral("结尾不是介词，不应归为此类。"), ConfirmCode::None, MessageStyle::Critical,
                    QStringLiteral("保存提示"), window());
        return;
    }

    const PhraseTable other = otherGroup(group);
    const QString verb = ::PhraseSplit::verbWord(phrase);
    const QString particle = m_lastWord;
    // Group A is classed by the verb in lower case, group B by the particle as typed.
    auto classIn = [&verb, &particle](PhraseTable g) { return g == PhraseTable::GroupA ? verb.toLower() : particle; };
    // The class the grid lists after the save (the verb as typed for group A).
    const QString listedClass = group == PhraseTable::GroupA ? verb : particle;

    const bool adding = shell()->mode() == EditMode::Adding;
    const int row = MSFlexGrid1->Row();
    const qint64 rowid = adding ? 0 : editedRecord();
    if (!adding && rowid == 0) {
        m_editor->clear();
        PhraseEditClose();
        return;
    }
    const bool alsoOther = m_editor->alsoAddToOther(group);

    PhraseStore::GroupSave save;
    save.group = group;
    save.adding = adding;
    save.rowid = rowid;
    save.ownClass = classIn(group);
    save.otherClass = classIn(other);
    save.phrase = phrase;
    save.explanation = explanation;
    save.alsoOther = alsoOther;
    PhraseStore store(shell()->db());
    // The phrase and its copy in the other group are one change: both or neither.
    const PhraseStore::GroupResult result = store.saveGroup(save);
    // A duplicate lists the class the phrase would go into, so the clashing entry can be seen,
    // before the message appears.
    if (result.outcome == PhraseStore::Outcome::Duplicate) {
        m_groupClassFilter = listedClass;
        loadGroup(group);
    }
    if (!reportSaveOutcome(result.outcome, store))
        return;

    // The total rises once for the phrase added to this group and once more when a copy went into
    // the other group.
    int total = shell()->liveTotal();
    if (adding) {
        m_grid->appendSaved(phrase, explanation, result.rowid);
        ++total;
    } else {
        m_grid->changeSaved(row, phrase, explanation);
    }
    m_accordion->addClass(group, classIn(group));
    if (result.otherAdded) {
        ++total;
        m_accordion->addClass(other, classIn(other));
    }
    shell()->setLiveTotal(total);
    shell()->showRecordNumber(m_grid->recordCount());

    // Without a copy the editor just closes; with one, the group is listed again filtered on the
    // saved phrase's class.
    if (!alsoOther) {
        m_editor->clear();
        PhraseEditClose();
        return;
    }
    m_lastWord.clear();
    m_editor->clear();
    PhraseEditClose();
    m_groupClassFilter = listedClass;
    loadGroup(group);
}

// ---- Deletion ----

void PhrasesSection::PhraseDelAsk()
{
    // The grid shows what a deletion would address; without a data row there is nothing.
    if (m_grid->recordCount() == 0)
        return;
    // The OK of this question runs phraseDel through the confirm action registered in the
    // constructor.
    ShowMessage(QStringLiteral("是否真的删除？"), ConfirmCode::PhraseDel, MessageStyle::QuestionOkCancel,
                QStringLiteral("删除记录"), window());
}

void PhrasesSection::phraseDel()
{
    FlexGrid *g = MSFlexGrid1;
    const int row = g->Row();
    // The row and its record are taken before deleting; with no record in the open collection
    // nothing is removed.
    const qint64 rowid = editedRecord();
    if (rowid == 0) {
        window()->setEnabled(true);
        return;
    }
    // A collection listing exactly as read, with nothing written since, is what reading it
    // again after this deletion would give, less the deleted row.
    const bool listingCurrent = m_gridTable == PhraseTable::Collection && openTable() == PhraseTable::Collection &&
                                m_listingGeneration.isValid() && m_listingGeneration == shell()->db().generation();
    // Exactly the record of the selected row, in the collection that is open.
    PhraseStore store(shell()->db());
    // Outcomes other than Saved and Failed, such as Missing, end here without a message.
    const PhraseStore::Outcome outcome = store.remove(openTable(), rowid);
    if (outcome != PhraseStore::Outcome::Saved) {
        window()->setEnabled(true);
        if (outcome == PhraseStore::Outcome::Failed)
            ShowMessage(QStringLiteral("删除失败，数据库未作改动：\n") + store.lastError(), ConfirmCode::None,
                        MessageStyle::Critical, QStringLiteral("删除记录"), window());
        return;
    }

    m_grid->removeRow(row);
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    shell()->showRecordNumber(m_grid->recordCount());
    window()->setEnabled(true);
    window()->activateWindow();
    window()->setFocus();

    // An exact collection listing that still has rows is kept: the generation moves to the one
    // after the removal and row 1 becomes current. An emptied listing falls through to a fresh
    // listing.
    if (listingCurrent && m_grid->recordCount() > 0) {
        m_listingGeneration = shell()->db().generation();
        m_accordion->forgetHover();
        g->setRow(1);
        PhraseEditClose();
    } else if (groupAOpen() || groupBOpen()) {
        // Opening the group again lists it afresh.
        const PhraseTable group = openTable();
        // closeGroup comes first because openGroup does nothing for the group already open.
        m_accordion->closeGroup(group);
        openGroup(group);
    } else {
        // The collection is listed again for the picked tile; an empty result leaves the grid's
        // rows as they were.
        imgClass_Click(phraseClassIndex());
    }
    // Scrolls near the old position: row 20 makes row 14 the top row, and row 3 makes it row 1.
    g->setTopRow(qMax(row - 6, 1));
}
