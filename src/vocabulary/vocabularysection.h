#pragma once

#include "core/section.h"
#include "data/vocabularyrules.h"
#include "vocabulary/vocabularylisting.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ClickLabel;
class FrmMemory;
class QFrame;
class QWidget;
class RecitationPane;
class VocabularyEditor;
struct VocabularyMatch;

// The Vocabulary section: the vocabulary of the three senior-high grades in one grid,
// listed by grade or by unit, the vocabulary editor with its phonetic palette, recitation,
// and the phonetic font repair. Its controls lie on the main window's pane picVocabulary.
//
// Every grid row carries its record: RowData(row) is the rowid and shownRows()[row - 1]
// the entry as stored together with its grade table, so a save or a delete reaches exactly
// the record the row shows, also in search results that mix the grades. The grid holds the
// listed texts; the entries are put together from it when asked for.
class VocabularySection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VocabularySection)

public:
    // What the grid lists: a whole grade, one unit (or the grade after "全部显示"), or
    // search results, whose column 1 names each row's grade ("册数").
    using View = VocabularyListing::View;

    // What the grid lists, as the lists and their dialogs name it.
    struct Listing
    {
        QString grade; // the grade box's caption
        // The listed unit's caption as the list shows it; none when the whole grade is listed.
        std::optional<QString> unit;
        View view = View::Grade;
    };

    explicit VocabularySection(Shell *shell);
    ~VocabularySection() override;

    // The section contract.
    SectionId id() const override { return SectionId::Vocabulary; }
    QWidget *pane() const override { return picVocabulary; }
    void load() override;
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override { return vocabularyCount; }
    ExportContent exportContent(ExportScope scope) const override;
    // The word search over the three grades, into the grid's search view.
    void search(const QString &text) override;
    void applySkin(const SkinLook &look) override;
    bool hasUnsavedChanges() const override;
    // The selected row's word, in a grade, a unit or search results.
    QString speakableText() const override;

    // Listing.
    // Full-grade load of the grid and the unit list; does nothing while the grade is loaded.
    // False when the grade could not be read (reported) or a fill is already running.
    bool VocabularyLoad();
    // Whether the grade box's grade has been read: the next load then keeps the listing.
    bool isLoaded() const { return vocabularyLoaded; }
    // The next load reads the grade again.
    void invalidate() { vocabularyLoaded = false; }
    // Lists the grade `table` afresh after its records changed elsewhere: at once when the
    // section is shown, at its next entry otherwise.
    void showGrade(const QString &table);
    Listing listing() const;
    void cmbSenior_Click();
    void lblFresh_Click();
    void lstUnit_Click();
    // Lists search results (matches of all three grades) in the grid: the search view.
    void showSearchRows(const std::vector<VocabularyMatch> &matches);

    // Editing.
    void VocabularyNew();
    void VocabularyEdit();
    void VocabularySaveNew();
    void VocabularySaveEdit();
    void VocabularyCancel();
    void VocabularyDelAsk();
    // Confirm action 25.
    void VocabularyDel();
    void MSFlexGrid2_DblClick();
    // The Save button of the editor and the tool bar's Save: new or changed entry by the
    // edit mode; nothing while browsing.
    void lblSoundSave_Click();

    // The tools menu's 音标修正: installs the phonetic font for the user and reports.
    void PhoneticFontFix();

    // Recitation: the options pane and the floating word bar.
    void imgMWords_Click();
    // Starts reciting the chosen units; false (with a message, the main window kept) when
    // there is nothing to recite or the frequency is not a number of seconds 1-65.
    bool lblStart_Click();
    void lblMCancel_Click();
    // The running bar, or nullptr.
    FrmMemory *frmMemory() const { return m_memory.get(); }

    // What the grid shows, for the export: the view, the entries of its data rows (entry
    // i is grid row i + 1) and a row's line as the output buffer takes it (the word cell
    // as shown, the stored transcription, the meaning).
    View view() const;
    std::vector<VocabularyRow> shownRows() const { return m_listing->entries(); }
    // How many entries shownRows() would put together, without putting them together.
    int shownRowCount() const { return dataRows(); }
    QString gridLine(int row) const;
    bool editorOpen() const;
    // Element i of the palette's label array; nullptr for a missing index.
    ClickLabel *lblSound(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The large faces at their own size and the button colours of the look.
    void applySkinButtons(const SkinLook &look);
    QString gradeTable() const;
    int dataRows() const;
    // The grid row whose record is (table, rowid); 0 when it is not listed.
    int gridRowOf(const QString &table, qint64 rowid) const;

    // Reads the rows for a listing of the given view; false (reported) when the table cannot
    // be read, the listing then left as it was.
    bool readGrade(const QString &table, View view, VocabularyBlock *block);
    bool readUnit(const QString &table, const QString &unit, VocabularyBlock *block);
    void reportReadFailure(const QString &error);
    // Shows the rows in the grid as the given view.
    void fillGrid(View view, VocabularyBlock &&block);
    void fillGrid(View view, const std::vector<VocabularyRow> &rows, const QList<int> &numbers);
    void showListedCount();

    // Editor.
    void openEditor();
    void closeEditor();
    void setBrowsingEnabled(bool enabled);
    bool tableDamaged(const QString &table);
    void reportWriteFailure(const QString &title, const QString &error);
    // The heading names the grade the entry is saved in.
    void showEditorTitle();
    // Lists again after the record (table, rowid) turned out to be gone.
    void relistWithout(const QString &table, qint64 rowid);

    // Recitation.
    // The recitation pane offers the units of the grade box's grade.
    void offerUnitNumbers();
    void endRecitation();

    bool m_filling = false;

    // The record being changed, taken when the editor opened.
    QString m_editTable;
    qint64 m_editRowid = 0;

    std::unique_ptr<FrmMemory> m_memory;

    // State.
    bool vocabularyLoaded = false;
    int vocabularyCount = 0; // data rows of the last listing

    // Controls.
    QWidget *picVocabulary = nullptr; // the section's pane
    VocabularyListing *m_listing = nullptr;
    QFrame *picEditSound = nullptr; // the frame over the grid the editor lies in
    VocabularyEditor *m_editor = nullptr;
    RecitationPane *m_recitation = nullptr;
};
