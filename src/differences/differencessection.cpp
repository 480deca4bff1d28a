/*
 * DifferencesSection shows the comparison entries: a pane picDifference holds the browsing frame
 * fraDifference, the DifferenceEditor laid over that same place, the name list lstDiffer and the
 * rich-text box rtfDifference. Entries are read and written through DifferenceStore by rowid.
 * DifferenceLoad fills the list once, and lstDiffer_Click reads an explanation only when the
 * current row differs from shownDifferenceIndex, so resetting that index forces a read. Editing
 * runs from openEditor to lblDSave_Click or lblDCancel_Click and then closeEditor; the shell's
 * mode tells adding from editing, and m_editRowid and m_editIndex name the entry being changed.
 * Deletion is confirmed through a message box that runs DifferenceDel.
 */
#include "differences/differencessection.h"

#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/designlook.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/richtextbox.h"
#include "core/shell.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"
#include "core/twips.h"
#include "core/waitcursor.h"
#include "data/differencestore.h"
#include "data/searchservice.h"
#include "differences/differenceeditor.h"
#include "differences/differencelist.h"
#include "differences/differencetextbox.h"
#include "rtf/rtfdocument.h"
#include "rtf/rtftextdocument.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

namespace {

// Window design, in twips inside picDifference.
constexpr int kFrameLeft = 300;
constexpr int kFrameMargins = 600; // fraDifference is this much narrower than the pane
constexpr int kFrameHeight = 660;
constexpr int kListWidth = 3000;
constexpr int kListGap = 50;   // between lstDiffer and rtfDifference
constexpr int kBoxRight = 300; // rtfDifference's distance from the pane's right edge

const char16_t kSaved[] = u"数据保存完成";
const char16_t kDuplicate[] = u"列表中已有此条记录，请更名！";

void fillBackground(QWidget *w)
{
    DesignLook::fillBackground(w, DesignLook::backColour());
}

// Used only when the window design's pictures are missing from the application folder.
QPixmap fallbackPicture(int index)
{
    // Index 0 gives a Chinese caption and index 1 an italic Latin one, 24 pixels wider than the
    // text and 32 high.
    const QString text = index == 0 ? QStringLiteral("词语辨析 · 易混词语对比") : QStringLiteral("compare · contrast");
    QFont font(index == 0 ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Serif"), 10);
    font.setItalic(index == 1);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 24;
    QPixmap pm(width, 32);
    pm.fill(DesignLook::backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(122, 103, 168));
    p.setFont(font);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

} // namespace

DifferencesSection::DifferencesSection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("DifferencesSection"));
    // The pane belongs to the host window and stays hidden until enter().
    picDifference = new QWidget(host->window());
    picDifference->setObjectName(QStringLiteral("picDifference"));
    fillBackground(picDifference);
    picDifference->hide();
    // Presses on the pane, the frame and the list viewport reach eventFilter, which closes open
    // menus.
    picDifference->installEventFilter(this);
    imgBox3 = ContentFrame::make(picDifference, QStringLiteral("imgBox3"));

    fraDifference = new QFrame(picDifference);
    fraDifference->setObjectName(QStringLiteral("fraDifference"));
    fillBackground(fraDifference);
    fraDifference->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        auto *img = new QLabel(fraDifference);
        img->setObjectName(QStringLiteral("imgDifference(%1)").arg(i));
        const QPixmap pm = DesignLook::pictureOr(QStringLiteral("Differ%1.bmp").arg(i + 1), fallbackPicture(i));
        img->setPixmap(pm);
        img->resize(pm.size());
        // Clicks pass through the pictures to fraDifference, whose filter then sees them.
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
        imgDifference[std::size_t(i)] = img;
    }

    // The editor shares the pane with the frame; placeControls gives it the frame's geometry.
    m_editor = new DifferenceEditor(picDifference);
    m_editor->hide();
    connect(m_editor, &DifferenceEditor::pressed, this, [this] { shell()->closeMenus(); });
    connect(m_editor, &DifferenceEditor::namePressed, this, [this] {
        shell()->closeMenus();
        // Typing into the name makes the name box the clipboard commands' target.
        shell()->setEditTarget(m_editor->nameBox());
    });
    connect(m_editor, &EditorCard::saveRequested, this, [this] { lblDSave_Click(); });
    connect(m_editor, &EditorCard::cancelRequested, this, [this] { lblDCancel_Click(); });

    lstDiffer = new NameList(picDifference);
    lstDiffer->setObjectName(QStringLiteral("lstDiffer"));
    DifferenceList::setUp(lstDiffer);
    lstDiffer->viewport()->installEventFilter(this);
    // Both signals lead to lstDiffer_Click; its index check makes the second call do nothing when
    // the row is already shown.
    connect(lstDiffer, &NameList::currentRowChanged, this, [this] { lstDiffer_Click(); });
    connect(lstDiffer, &NameList::rowClicked, this, [this] { lstDiffer_Click(); });

    rtfDifference = new DifferenceTextBox(picDifference);
    rtfDifference->setObjectName(QStringLiteral("rtfDifference"));
    rtfDifference->setBoxFont(QStringLiteral("宋体"), 12, 400);
    // Browsing shows the explanation; it is written only in the editor, where Save keeps it.
    rtfDifference->setReadOnly(true);
    // A press in the box makes it the clipboard target.
    connect(rtfDifference, &RichTextBox::MouseDown, this, [this](Qt::MouseButton) {
        shell()->closeMenus();
        shell()->setEditTarget(rtfDifference);
    });
    // The box is made after the editor, so it is handed over here rather than in the editor's
    // constructor.
    m_editor->setExplanationBox(rtfDifference);

    // Never shown; it receives the pieces from DifferenceSplit().
    lstIndex = new QListWidget(picDifference);
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    lstIndex->hide();

    // The design-time faces; the skin replaces them when it is applied.
    applySkin(host->look());

    // Confirming the deletion question runs DifferenceDel().
    ConfirmActions::registerAction(ConfirmCode::DifferenceDel, this, [this] { DifferenceDel(); });
}

QWidget *DifferencesSection::window() const
{
    return shell()->window();
}

// ---- The section contract ----

void DifferencesSection::load()
{
    // With the flag false, the next DifferenceLoad reads the table again; the blocked clear starts
    // no explanation read.
    differenceListLoaded = false;
    m_pendingRowid = 0;
    {
        const QSignalBlocker block(lstDiffer);
        lstDiffer->clear();
    }
    shownDifferenceIndex = -1;
    rtfDifference->setText(QString());
}

void DifferencesSection::enter()
{
    picDifference->show();
    shownDifferenceIndex = 1;
    // lblDCancel_Click below shows the entry: a fill does not show its first one before it.
    DifferenceLoad(false);
    // An entry chosen elsewhere (the search box) is the one shown on arrival.
    if (m_pendingRowid != 0) {
        const int index = indexOfRowid(m_pendingRowid);
        if (index >= 0)
            shownDifferenceIndex = index;
        m_pendingRowid = 0;
    }
    // Closes any open editor and reads the shown entry again, selecting row 0 if nothing is
    // selected.
    lblDCancel_Click();
}

void DifferencesSection::leave()
{
    picDifference->hide();
    // The pane is hidden now, so the font command is no longer available.
    setFontCommandState();
}

void DifferencesSection::layout(const SectionGeometry &geometry)
{
    picDifference->setGeometry(geometry.pane);
    placeControls();
}

void DifferencesSection::placeControls()
{
    const int scaleWidth = picDifference->width();
    const int scaleHeight = picDifference->height();

    // The frame, list and box sit inside the border drawn by imgBox3, offset by half of the pieces
    // at index 1 (top), 0 (left) and 6 (bottom).
    const int frameTop = imgBox3[1]->height() / 2;
    fraDifference->setGeometry(twipsToPixels(kFrameLeft), frameTop, qMax(0, scaleWidth - twipsToPixels(kFrameMargins)),
                               twipsToPixels(kFrameHeight));
    m_editor->setGeometry(fraDifference->geometry());

    // The two pictures sit at the frame's ends.
    const int frameHeight = fraDifference->height();
    imgDifference[0]->move(0, (frameHeight - imgDifference[0]->height()) / 2);
    // The second picture goes to the frame's right end but at least 8 pixels past the first. With
    // pictures 150 and 120 wide, a 300-pixel frame puts it at x 180 and shows it; a 250-pixel
    // frame puts it at 158, where it overflows and is hidden.
    imgDifference[1]->move(qMax(imgDifference[0]->width() + 8, fraDifference->width() - imgDifference[1]->width()),
                           (frameHeight - imgDifference[1]->height()) / 2);
    imgDifference[1]->setVisible(imgDifference[1]->x() + imgDifference[1]->width() <= fraDifference->width());

    m_editor->placeFields();

    const int bottomInset = imgBox3[6]->height() / 2;
    const int listTop = fraDifference->y() + fraDifference->height();
    const int listLeft = imgBox3[0]->width() / 2;
    // The list never takes more than a third of a narrow pane.
    const int listWidth = qMin(twipsToPixels(kListWidth), qMax(120, scaleWidth / 3));
    lstDiffer->setGeometry(listLeft, listTop, listWidth, qMax(0, scaleHeight - listTop - bottomInset));

    // The box takes the rest of the width beside the list, with the same top and height.
    const int boxLeft = listLeft + listWidth + twipsToPixels(kListGap);
    rtfDifference->setGeometry(boxLeft, listTop, qMax(0, scaleWidth - boxLeft - twipsToPixels(kBoxRight)),
                               qMax(0, scaleHeight - listTop - bottomInset));

    // The border pieces are placed last, around the whole pane.
    ContentFrame::place(imgBox3, 0, 0, scaleWidth, scaleHeight);
}

void DifferencesSection::toolbarCommand(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Add:
        beginAdding();
        break;
    case ToolCommand::Modify:
        beginEditing();
        break;
    case ToolCommand::Delete:
        DifferenceDelAsk();
        break;
    case ToolCommand::Return:
        lblDCancel_Click();
        break;
    case ToolCommand::Save:
        lblDSave_Click();
        break;
    case ToolCommand::Font:
        SetFont();
        break;
    // Commands this section does not handle are ignored.
    default:
        break;
    }
}

int DifferencesSection::recordCount() const
{
    // The listed count, not a count from the database.
    return lstDiffer->count();
}

void DifferencesSection::applySkin(const SkinLook &look)
{
    m_editor->applyLook(look);
    placeControls();
}

ExportContent DifferencesSection::exportContent(ExportScope scope) const
{
    ExportContent content;
    content.kind = ExportContent::Kind::Text;
    // Selected scope exports only the box's selection; otherwise the whole text is captured as
    // plain text.
    content.selection = scope == ExportScope::Selected;
    // The output buffer keeps CR LF line ends, as the library's texts do.
    // Read through the codec, the whole text gives a table row as one line of tab-separated
    // cells; a picture cannot go into plain text: a word stands for it.
    content.text = content.selection
                       ? rtfDifference->SelText()
                       : RtfTextDocument::capture(rtfDifference->document(), rtfDifference->font()).plainText();
    content.text.replace(QChar::ObjectReplacementCharacter, RtfDocument::kPictureText);
    content.text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return content;
}

// ---- Pointer ----

bool DifferencesSection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == picDifference || watched == fraDifference || watched == lstDiffer->viewport()) {
            shell()->closeMenus();
        }
    }
    // Never consumes the press, so the list and the frames still handle it.
    return QObject::eventFilter(watched, event);
}

// ---- The list ----

qint64 DifferencesSection::rowidAt(int index) const
{
    const NameListing &rows = lstDiffer->listing();
    // 0 stands for no entry, as in m_pendingRowid and m_editRowid.
    return index >= 0 && index < rows.size() ? rows.rowid(index) : 0;
}

int DifferencesSection::indexOfRowid(qint64 rowid) const
{
    // Callers treat a negative index as not listed.
    return int(lstDiffer->listing().indexOfRecord(rowid));
}

int DifferencesSection::indexOfName(const QString &name) const
{
    // An exact match wins over one that differs only in case.
    return DifferenceList::indexOfName(lstDiffer->listing(), name);
}

QString DifferencesSection::selectedName() const
{
    return lstDiffer->currentText();
}

QStringList DifferencesSection::names() const
{
    return DifferenceList::names(lstDiffer->listing());
}

void DifferencesSection::selectQuietly(int index)
{
    // Blocked, so selecting here never reads an explanation; index -1 clears the selection.
    const QSignalBlocker block(lstDiffer);
    lstDiffer->setCurrentRow(index);
    if (index >= 0 && index < lstDiffer->count())
        lstDiffer->scrollToRow(index);
}

void DifferencesSection::fillList(NameListing listing)
{
    {
        const QSignalBlocker block(lstDiffer);
        lstDiffer->setListing(std::move(listing));
    }
    // Nothing listed before is shown any more.
    shownDifferenceIndex = -1;
}

void DifferencesSection::insertEntry(int index, const QString &name, qint64 rowid)
{
    const QSignalBlocker block(lstDiffer);
    // The caller selects the inserted row and sets shownDifferenceIndex.
    lstDiffer->insertRow(index, name, rowid);
}

void DifferencesSection::showListedCount()
{
    // The record number is shown only while this section is current.
    if (shell()->currentSection() == SectionId::Differences)
        shell()->showRecordNumber(lstDiffer->count());
}

void DifferencesSection::report(const QString &text, int style, const QString &title)
{
    // Callers pass style 5 for notices and 9 for errors.
    ShowMessage(text, ConfirmCode::None, static_cast<MessageStyle>(style), title, window());
}

void DifferencesSection::reportReadFailure(const QString &error)
{
    // A table that cannot be read is damaged, never an empty one.
    report(QStringLiteral("无法读取词语辨析：%1\n资料库文件未作改动。").arg(error), 9, QStringLiteral("读取出错"));
}

void DifferencesSection::DifferenceLoad(bool showFirst)
{
    // Once loaded, the list is kept; load() resets the flag.
    if (differenceListLoaded)
        return;
    DifferenceStore store(shell()->db());
    NameListing rows;
    // On a failed read the list stays as it was and the flag stays false, so the next call tries
    // again.
    if (!store.list(&rows)) {
        reportReadFailure(store.lastError());
        return;
    }
    const bool empty = rows.isEmpty();
    // Cleared on every fill: an empty table is read again at the next entry.
    fillList(std::move(rows));
    DifferenceList::fitExtent(lstDiffer);
    if (empty) {
        rtfDifference->setText(QString());
        return;
    }
    showListedCount();
    differenceListLoaded = true;
    // The quiet select leaves shownDifferenceIndex at -1, so the next lstDiffer_Click reads row 0.
    selectQuietly(0);
    if (showFirst)
        lstDiffer_Click();
}

void DifferencesSection::lstDiffer_Click()
{
    shell()->closeMenus();
    const int index = lstDiffer->currentRow();
    // Callers set the index to -2, which no row can equal, to force a fresh read.
    if (index == shownDifferenceIndex)
        return;
    if (index < 0) {
        rtfDifference->setText(QString());
        shownDifferenceIndex = -1;
        return;
    }
    DifferenceStore store(shell()->db());
    QString explanation;
    if (!store.explanation(rowidAt(index), &explanation)) {
        // Gone underneath: the box keeps what it showed. A failed read is said.
        if (!store.lastError().isEmpty())
            reportReadFailure(store.lastError());
        return;
    }
    // A Null explanation reads as "" and empties the box.
    rtfDifference->setTextRTF(explanation);
    // Recorded only after a successful read, so a failed read is tried again on the next click.
    shownDifferenceIndex = index;
}

void DifferencesSection::search(const QString &text)
{
    // An empty pattern starts no search and shows no message.
    if (SearchPattern::parse(text).isEmpty())
        return;
    std::vector<DifferenceMatch> matches;
    {
        // The wait cursor ends with this block, before any message box is shown.
        WaitCursor wait;
        SearchService service(shell()->db());
        if (!service.differenceSearch(text, &matches)) {
            // A failed search empties the found-names list before the error is shown.
            shell()->showFoundNames({});
            ShowMessage(QStringLiteral("查找失败：\n") + service.lastError(), ConfirmCode::None, MessageStyle::Critical,
                        QStringLiteral("查找结果"), window());
            return;
        }
    }
    QStringList names;
    names.reserve(qsizetype(matches.size()));
    for (const DifferenceMatch &match : matches)
        names << match.entryName;
    shell()->showFoundNames(names);
    if (names.isEmpty())
        ShowMessage(QStringLiteral("没有相关记录！"), ConfirmCode::None, MessageStyle::Information,
                    QStringLiteral("查找结果"), window());
}

bool DifferencesSection::showEntry(const QString &name)
{
    // Taken before DifferenceLoad changes the flag.
    const bool filling = !differenceListLoaded;
    // The chosen entry is shown below: the first one is shown only if there is none.
    DifferenceLoad(false);
    const int index = indexOfName(name.trimmed());
    // When this call filled the list, the first entry is shown if the name is not listed or the
    // editor is open, since no entry is selected below in those cases.
    if (filling && (index < 0 || editorOpen()))
        lstDiffer_Click();
    if (index < 0)
        return false;
    const bool onScreen = !picDifference->isHidden() && shell()->currentSection() == SectionId::Differences;
    // Off screen the choice outlasts the next entry's return to browsing.
    m_pendingRowid = onScreen && !editorOpen() ? 0 : rowidAt(index);
    if (editorOpen())
        return true; // the editor's work is not thrown away; the choice waits for the next entry
    selectQuietly(index);
    lstDiffer_Click();
    return true;
}

// ---- Editor ----

bool DifferencesSection::editorOpen() const
{
    return !m_editor->isHidden();
}

bool DifferencesSection::fontCommandAvailable() const
{
    // Font changes are offered only while the editor is open on a visible pane.
    return editorOpen() && !picDifference->isHidden();
}

void DifferencesSection::setFontCommandState()
{
    const bool available = fontCommandAvailable();
    // m_fontAvailable holds the last state signalled, so the signal fires only on a change.
    if (available == m_fontAvailable)
        return;
    m_fontAvailable = available;
    Q_EMIT fontCommandAvailableChanged(available);
}

void DifferencesSection::openEditor(const QString &name)
{
    fraDifference->hide();
    m_editor->show();
    m_editor->setName(name);
    // The list is disabled so that the selection cannot change while an entry is edited.
    lstDiffer->setEnabled(false);
    rtfDifference->setReadOnly(false);
    m_editor->focusName();
    // The clipboard commands must not act on a box of a hidden section.
    shell()->setEditTarget(m_editor->nameBox());
    setFontCommandState();
}

void DifferencesSection::closeEditor()
{
    fraDifference->show();
    m_editor->hide();
    shell()->setMode(EditMode::Browsing);
    lstDiffer->setEnabled(true);
    rtfDifference->setReadOnly(true);
    // 0 and -1 mark that no entry is being edited.
    m_editRowid = 0;
    m_editIndex = -1;
    m_editor->forgetSaved();
    setFontCommandState();
}

void DifferencesSection::beginAdding()
{
    if (editorOpen())
        return;
    shell()->setMode(EditMode::Adding);
    openEditor(QString());
    // The box is emptied before markSaved, so the blank form is what it marks as saved.
    rtfDifference->setText(QString());
    m_editor->markSaved();
}

void DifferencesSection::beginEditing()
{
    if (editorOpen())
        return;
    const int index = lstDiffer->currentRow();
    // Only the entry that is selected and shown can be changed: a save writes the shown text.
    if (index < 0 || index != shownDifferenceIndex) {
        report(QStringLiteral("当前没有可修改的条目！"), 5, QStringLiteral("提示"));
        return;
    }
    shell()->setMode(EditMode::Editing);
    // Rowid, index and old name are fixed now: the save changes this record, and the old name is
    // used in the Missing message.
    m_editRowid = rowidAt(index);
    m_editIndex = index;
    oldDifferenceName = lstDiffer->text(index);
    openEditor(oldDifferenceName);
    m_editor->markSaved();
}

QString DifferencesSection::speakableText() const
{
    // Nothing selected gives nothing to speak.
    return lstDiffer->currentRow() >= 0 ? selectedName().trimmed() : QString();
}

bool DifferencesSection::hasUnsavedChanges() const
{
    return editorOpen() && m_editor->hasUnsavedChanges();
}

bool DifferencesSection::DifferenceSplit()
{
    // Splits the untrimmed name, fills lstIndex with the pieces and keeps the separator count; an
    // invalid split is reported here.
    const ::DifferenceSplit::Result split = ::DifferenceSplit::run(m_editor->name());
    lstIndex->clear();
    lstIndex->addItems(split.pieces);
    separatorCount = split.separatorCount;
    if (split.isValid())
        return true;
    report(::DifferenceSplit::message(split.problem), ::DifferenceSplit::style(split.problem),
           ::DifferenceSplit::title(split.problem));
    return false;
}

void DifferencesSection::lblDSave_Click()
{
    // Read before the checks; saving with no editor open or in browsing mode does nothing.
    const bool adding = shell()->mode() == EditMode::Adding;
    if (!editorOpen() || shell()->mode() == EditMode::Browsing)
        return;
    // The trimmed name is used for the empty and duplicate checks, while the split and the store
    // receive m_editor->name() as typed.
    const QString name = m_editor->name().trimmed();
    using Problem = ::DifferenceSplit::Problem;
    if (name.isEmpty()) {
        report(::DifferenceSplit::message(Problem::EmptyName), ::DifferenceSplit::style(Problem::EmptyName),
               ::DifferenceSplit::title(Problem::EmptyName));
        return;
    }
    // Names differing only in case would make show, change and delete reach the other entry.
    if (DifferenceList::listedElsewhere(lstDiffer->listing(), name, adding ? -1 : m_editIndex)) {
        m_editor->focusName();
        report(QString::fromUtf16(kDuplicate), 5, QStringLiteral("提示"));
        return;
    }
    if (!DifferenceSplit())
        return;

    DifferenceStore store(shell()->db());
    DifferenceName saved;
    const QString explanation = rtfDifference->TextRTF();
    const DifferenceStore::Outcome outcome =
        adding ? store.add(m_editor->name(), explanation, &saved)
               : store.change(m_editRowid, oldDifferenceName, m_editor->name(), explanation, &saved);
    switch (outcome) {
    case DifferenceStore::Outcome::Saved:
        break;
    // The store's own check failed; its problem is reported as a split problem would be.
    case DifferenceStore::Outcome::Invalid: {
        const Problem problem = store.lastProblem();
        report(::DifferenceSplit::message(problem), ::DifferenceSplit::style(problem),
               ::DifferenceSplit::title(problem));
        return;
    }
    case DifferenceStore::Outcome::Duplicate:
        m_editor->focusName();
        report(QString::fromUtf16(kDuplicate), 5, QStringLiteral("提示"));
        return;
    // Every outcome other than Saved returns with the editor still open and the typed text kept.
    case DifferenceStore::Outcome::Missing:
        // The editor stays open with everything typed; nothing was written.
        report(QStringLiteral("保存失败：“%1”已被删除或改名，数据库未作改动。").arg(oldDifferenceName), 9,
               QStringLiteral("保存出错"));
        return;
    case DifferenceStore::Outcome::Failed:
        report(QStringLiteral("保存失败，数据库未作改动：\n%1").arg(store.lastError()), 9, QStringLiteral("保存出错"));
        return;
    }

    // Copied because closeEditor() resets m_editIndex to -1.
    const int editIndex = m_editIndex;
    closeEditor();
    int index = editIndex;
    if (adding) {
        // A new entry is inserted where insertionIndex places the saved name among the listed
        // names.
        index = int(DifferenceStore::insertionIndex(names(), saved.name));
        insertEntry(index, saved.name, saved.rowid);
    } else if (index >= 0 && index < lstDiffer->count()) {
        // Renamed in place: the list keeps its order and the entry its place.
        const QSignalBlocker block(lstDiffer);
        lstDiffer->renameRow(index, saved.name);
    }
    // The saved entry is selected and shown, so the next command acts on it.
    selectQuietly(index);
    // The box already holds the saved text, so the index is set without a new read.
    shownDifferenceIndex = index;
    DifferenceList::fitExtent(lstDiffer);
    if (adding)
        differenceListLoaded = true;

    showListedCount();
    if (adding)
        shell()->setLiveTotal(shell()->liveTotal() + 1);
    report(QString::fromUtf16(kSaved), 5, QStringLiteral("提示"));
}

void DifferencesSection::lblDCancel_Click()
{
    closeEditor();
    // The shown entry is read again: changes not saved are dropped.
    const int index = shownDifferenceIndex;
    // Reselects the shown entry, or row 0 when nothing is selected, before forcing the read below.
    if (index >= 0 && index < lstDiffer->count())
        selectQuietly(index);
    else if (lstDiffer->currentRow() < 0 && lstDiffer->count() > 0)
        selectQuietly(0);
    shownDifferenceIndex = -2;
    lstDiffer_Click();
}

// ---- Deletion ----

void DifferencesSection::DifferenceDelAsk()
{
    // No deletion while the editor is open.
    if (editorOpen())
        return;
    if (lstDiffer->currentRow() < 0) {
        report(QStringLiteral("当前没有可删除的条目！"), 5, QStringLiteral("提示"));
        return;
    }
    // The entry is deleted only when this question is confirmed, through the registered
    // DifferenceDel.
    ShowMessage(QStringLiteral("将彻底删除记录，是否进行？"), ConfirmCode::DifferenceDel,
                MessageStyle::QuestionOkCancel, QStringLiteral("提示"), window());
}

void DifferencesSection::DifferenceDel()
{
    const int index = lstDiffer->currentRow();
    if (index < 0) {
        // The window is enabled again on every path of this method.
        window()->setEnabled(true);
        return;
    }
    DifferenceStore store(shell()->db());
    const DifferenceStore::Outcome outcome = store.remove(rowidAt(index));
    window()->setEnabled(true);
    // On a failure the row stays listed and nothing else changes.
    if (outcome == DifferenceStore::Outcome::Failed) {
        report(QStringLiteral("删除失败，数据库未作改动：\n%1").arg(store.lastError()), 9, QStringLiteral("删除记录"));
        return;
    }
    // Missing: the entry was already gone; its stale name leaves the list all the same.
    {
        const QSignalBlocker block(lstDiffer);
        lstDiffer->removeRow(index);
    }
    // After removal the first row, if any, is selected and read.
    shownDifferenceIndex = -1;
    if (lstDiffer->count() > 0) {
        selectQuietly(0);
        lstDiffer_Click();
    } else {
        {
            const QSignalBlocker block(lstDiffer);
            lstDiffer->setCurrentRow(-1);
        }
        rtfDifference->setText(QString());
    }
    DifferenceList::fitExtent(lstDiffer);
    showListedCount();
    // Lowered for a Missing entry too, since its row has also left the list.
    shell()->setLiveTotal(shell()->liveTotal() - 1);
    window()->activateWindow();
    if (outcome == DifferenceStore::Outcome::Missing)
        report(QStringLiteral("此条记录已不在资料库中。"), 5, QStringLiteral("提示"));
}

// ---- Font ----

void DifferencesSection::SetFont()
{
    if (!editorOpen())
        return;
    RichTextBox *box = rtfDifference;
    FontChoice initial;
    // The dialog starts from the attributes of the box's current selection.
    initial.family = box->SelFontName();
    initial.points = box->SelFontSize();
    initial.bold = box->SelBold();
    initial.italic = box->SelItalic();
    initial.underline = box->SelUnderline();
    initial.strikeOut = box->SelStrikeThru();
    initial.colour = box->SelColor();
    const std::optional<FontChoice> chosen =
        fontDialog ? fontDialog(initial, window()) : FontChooser::ask(initial, QStringLiteral("设置字体"), window());
    if (!chosen)
        return;
    box->setSelFontName(chosen->family);
    box->setSelFontSize(chosen->points);
    box->setSelBold(chosen->bold);
    box->setSelItalic(chosen->italic);
    box->setSelUnderline(chosen->underline);
    box->setSelStrikeThru(chosen->strikeOut);
    box->setSelColor(chosen->colour);
    // Focus goes back to the box so typing continues there.
    box->setFocus();
}
