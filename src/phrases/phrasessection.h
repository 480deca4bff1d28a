#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include "core/section.h"
#include "data/database.h"
#include "data/phrasestore.h"
#include "phrases/phraseaccordion.h"

#include <memory>
#include <vector>

class FlexGrid;
class PhraseEditor;
class PhraseGrid;
class QWidget;

// The Phrases section: the phrase collection and the two verb-phrase groups in one
// grid, the accordion of group headers, the letter tiles and the phrase editor.
// Its controls lie on the main window's pane picPhrases.
class PhrasesSection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhrasesSection)

public:
    static constexpr int kTileCount = PhraseAccordion::kTileCount;

    explicit PhrasesSection(Shell *shell);
    ~PhrasesSection() override;

    // The section contract.
    SectionId id() const override { return SectionId::Phrases; }
    QWidget *pane() const override { return picPhrases; }
    void load() override;
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override;
    ExportContent exportContent(ExportScope scope) const override;
    void search(const QString &text) override;
    void applySkin(const SkinLook &look) override;
    bool hasUnsavedChanges() const override;
    // The selected row's phrase.
    QString speakableText() const override;

    // Listing.
    void PhraseLoad();
    // A letter tile: 0 lists the whole collection, 1 to 26 the letters A to Z.
    void imgClass_Click(int index);
    // Lists the group's class groupClassFilter() (all for none).
    void VerbALoad();
    void VerbBLoad();
    void imgVerbA_Click();
    void imgVerbB_Click();
    void imgVerbC_Click();
    void lstVerbA_Click();
    void lstVerbB_Click();

    // The picked letter tile: 0 for 全部, 1 to 26 for A to Z.
    int phraseClassIndex() const { return m_accordion->selectedTile(); }
    // The class of the open group the grid lists; empty for the whole group.
    const QString &groupClassFilter() const { return m_groupClassFilter; }
    void setGroupClassFilter(const QString &cls) { m_groupClassFilter = cls; }

    // Which collection is open: exactly one of the three parts under the headers shows.
    bool groupAOpen() const;
    bool groupBOpen() const;
    bool collectionOpen() const;
    // The collection the editor's saves and Delete act on.
    PhraseTable openTable() const { return m_accordion->openPart(); }
    bool editorOpen() const;

    // Editing.
    // Opens the editor; withCurrentRow fills it from the grid's current row.
    void PhraseEditOpen(bool withCurrentRow);
    // Modify and a double click: the current row into the editor.
    void openCurrentRow();
    void PhraseEditClose();
    // The editor's Save and the tool bar's: into the open collection; nothing while browsing.
    void lblSavePhrase_Click();
    void PhraseDelAsk();
    // Confirm action 23.
    void phraseDel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layout();
    // The buttons take the faces at the faces' own size.
    void setButtonFaces(const QPixmap &normal, const QPixmap &down);
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();

    // Reads rows for the grid; a table that cannot be read is reported.
    bool readRows(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows);
    bool readCollection(const QString &classFilter, CollectionListing *listing);
    void showReadFailure(const QString &error);
    // Takes the texts out of `listing`.
    void fillCollection(CollectionListing &listing);
    void fillGroup(PhraseTable group, const std::vector<PhraseRow> &rows);
    void loadGroup(PhraseTable group);
    void openGroup(PhraseTable group);
    void pickClass(PhraseTable group);
    // A class picked from a list; asks first while the editor holds unsaved changes.
    void pickClassAsking(PhraseTable group);
    void showListedCount(int count);

    void PhraseSave();
    void saveGroup(PhraseTable group);
    // Trims the text in place and sets m_lastWord and (never clears) m_endsWithParticle.
    void PhraseSplit(QString &text);
    // The record of the grid's current row; 0 when none.
    qint64 editedRecord() const;
    bool reportSaveOutcome(PhraseStore::Outcome outcome, const PhraseStore &store);
    void reportWriteFailure(const QString &error);
    void placeEditor(bool open);

    QWidget *window() const;

    QWidget *picPhrases = nullptr; // the section's pane
    FlexGrid *MSFlexGrid1 = nullptr;
    std::unique_ptr<PhraseGrid> m_grid;
    PhraseAccordion *m_accordion = nullptr;
    PhraseEditor *m_editor = nullptr;

    QString m_groupClassFilter;
    QString m_lastWord;
    bool m_endsWithParticle = false;
    PhraseTable m_gridTable = PhraseTable::Collection; // the table the grid's rows come from
    // The library as it was when the grid's rows were read, while the grid shows a
    // collection listing exactly as read; invalid otherwise.
    Database::Generation m_listingGeneration;
    Database::Generation m_readGeneration; // taken before the last read of rows
    // The grid row the editor's content came from; it is shown current again while the
    // user is asked whether unsaved changes may go.
    int m_editorRow = 0;
};
