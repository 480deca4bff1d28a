#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>

#include "core/section.h"
#include "core/skinbutton.h"
#include "data/database.h"
#include "data/phrasestore.h"

#include <optional>
#include <vector>

class ClickLabel;
class FlexGrid;
class NameList;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QWidget;
class Recordset;
class RichTextBox;

// The Phrases section: the phrase collection and the two verb-phrase groups in one
// grid, the accordion of group headers, the letter tiles and the phrase editor.
// Its controls lie on the main window's pane picPhrases.
class PhrasesSection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhrasesSection)

public:
    static constexpr int kTileCount = 27;

    explicit PhrasesSection(Shell *shell);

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

    // Start-up.
    void prepareGrid();
    void PhraseLoad();
    void arrangeTiles(int perRow = 3);
    void refreshTiles();
    // Lays out the pane's controls for the pane's current size.
    void layout();
    // Data rows of the grid (its rows minus the header row).
    int gridRecordCount() const;

    // Toolbar commands.
    // Opens the editor; withCurrentRow fills it from the grid's current row.
    void PhraseEditOpen(bool withCurrentRow);
    // Modify and a double click: the current row into the editor.
    void openCurrentRow();
    void PhraseEditClose();
    void PhraseDelAsk();
    void lblSavePhrase_Click();

    // Browsing.
    void imgClass_Click(int index);
    void VerbALoad();
    void VerbBLoad();
    void imgVerbA_Click();
    void imgVerbB_Click();
    void imgVerbC_Click();
    void lstVerbA_Click();
    void lstVerbB_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();

    // Editing.
    void PhraseSave();
    void VerbASave();
    void VerbBSave();
    // Trims the text in place and sets lastWord and (never clears) endsWithParticle.
    void PhraseSplit(QString &text);
    // Confirm action 23.
    void phraseDel();

    // Skin hook: the bar pictures of the grid (header row and number column).
    void refreshGridPictures();

    // Which collection is open: exactly one of the three parts under the headers shows.
    bool groupAOpen() const;
    bool groupBOpen() const;
    bool collectionOpen() const;
    // The collection the editor's saves and Delete act on.
    PhraseTable openTable() const;
    bool editorOpen() const;

    // State.
    int phraseClassIndex = 0;
    QString groupClassFilter;
    QString lastWord;
    bool endsWithParticle = false;

    // Controls.
    QWidget *picPhrases = nullptr; // the section's pane
    FlexGrid *MSFlexGrid1 = nullptr;
    ClickLabel *imgVerbA = nullptr;
    ClickLabel *imgVerbB = nullptr;
    ClickLabel *imgVerbC = nullptr;
    NameList *lstVerbA = nullptr;
    NameList *lstVerbB = nullptr;
    QWidget *picPhrase = nullptr;
    std::array<ClickLabel *, kTileCount> imgClass{};

    QFrame *fraEdit = nullptr;
    QLabel *lblOne = nullptr;
    RichTextBox *rtfPhrase = nullptr;
    QLabel *lblOne2 = nullptr;
    RichTextBox *rtfMeaning = nullptr;
    SkinButton *picSavePhrase = nullptr;
    QLabel *lblSavePhrase = nullptr;
    SkinButton *picCancelPhrase = nullptr;
    QLabel *lblCancelPhrase = nullptr;
    QGroupBox *fraAddAB = nullptr;
    QCheckBox *chkAddA = nullptr;
    QCheckBox *chkAddB = nullptr;
    QListWidget *lstPrep = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Group { A, B };
    struct GroupDef;
    const GroupDef &groupDef(Group group) const;

    void buildAccordion();
    void buildEditor();
    SkinButton *makeButton(const QString &name, const QString &labelName, const QString &caption);
    // The buttons take the faces at the faces' own size.
    void setButtonFaces(const QPixmap &normal, const QPixmap &down);

    // Fills the grid: the phrase collection (skips Null phrases, sorted, numbered) or a
    // group (table order, class list when unfiltered). Every row keeps its record.
    bool readRows(PhraseTable table, const QString &classFilter, std::vector<PhraseRow> *rows);
    bool readCollection(const QString &classFilter, CollectionListing *listing);
    void showReadFailure(const QString &error);
    // Takes the texts out of `listing`.
    void fillCollection(CollectionListing &listing);
    void fillGroup(Group group, const std::vector<PhraseRow> &rows);
    void loadGroup(Group group);
    void openGroup(Group group);
    void pickClass(Group group);
    // A class picked from a list; asks first while the editor holds unsaved changes.
    void pickClassAsking(Group group);
    // What the editor holds: phrase and explanation.
    QStringList editorState() const;
    void saveGroup(Group group);

    // Row attributes every listed or saved row carries.
    void setRowLook(int row);
    void appendSavedRow(const QString &phrase, const QString &explanation, qint64 rowid);
    // The record of the grid's current row; 0 when none.
    qint64 editedRecord() const;
    bool reportSaveOutcome(PhraseStore::Outcome outcome, const PhraseStore &store);
    void raiseSavedRow(int row, const QString &explanation);
    void renumberRows(int from = 1);
    void addClassItem(NameList *list, const QString &item);
    void rebuildClassList(NameList *list, QStringList classes);

    void placeAccordion();
    void placeEditor(bool open);
    void setTilePicture(int index, int look);
    const QPixmap &tilePicture(int index, int look) const;
    void restoreHover();
    QStringList particles() const;
    void clearEditor();
    void showListedCount(int count);
    void reportWriteFailure(const QString &error);

    QWidget *window() const;

    PhraseTable m_gridTable = PhraseTable::Collection; // the table the grid's rows come from
    // The library as it was when the grid's rows were read, while the grid shows a
    // collection listing exactly as read; invalid otherwise.
    Database::Generation m_listingGeneration;
    Database::Generation m_readGeneration;                        // taken before the last read of rows
    std::array<QPixmap, 2> m_verbAPics, m_verbBPics, m_verbCPics; // normal, hover
    int m_hoverTile = -1;
    bool m_headerHovered = false;
    int m_listHeight = 0; // pixels
    int m_tilesPerRow = 3;
    // The editor's content when it opened or took a row, and that row; none while browsing.
    std::optional<QStringList> m_editorSnapshot;
    int m_editorRow = 0;
};
