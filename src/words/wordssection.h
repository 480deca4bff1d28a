#pragma once

#include "data/database.h"

#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include "core/contentframe.h"
#include "core/section.h"
#include "words/lettertabs.h"
#include "words/wordkeys.h"

class NameList;
class QFrame;
class TypeAheadBox;
class WordEditor;
class WordExplanationBox;

// The Words section: letter tabs, entry list, explanation and type-ahead box, and the
// word editor. Its controls lie directly on the main window.
class WordsSection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WordsSection)

public:
    static constexpr int kTabCount = LetterTabs::kCount;

    explicit WordsSection(Shell *shell);

    // The section contract.
    SectionId id() const override { return SectionId::Words; }
    QWidget *pane() const override { return nullptr; }
    void load() override;
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override;
    ExportContent exportContent(ExportScope scope) const override;
    void applySkin(const SkinLook &look) override;
    bool usesSearchBox() const override { return false; }
    bool hasUnsavedChanges() const override;
    // The name of the entry whose explanation is shown.
    QString speakableText() const override;

    // Browsing.
    void imgClass1_Click(int index);
    void FillWordList();
    void lstWords_Click();
    void txtSearch_Change();
    void selectListIndex(int index);

    // Editing.
    void Newdata();
    void Editdata();
    void SaveData();
    enum class ShowAfterReturn { ShownEntry, Nothing };
    void ReturnData(ShowAfterReturn show = ShowAfterReturn::ShownEntry);
    void DelSure();
    void DelData();
    void saveCertain();

    // Editing aids of the explanation.
    void DelText();
    void UndoText();

    // Start-up and section switching.
    void applyScreenFontSize(int screenWidthPx);
    void arrangeTabs(int columns = 2);
    void setStartTab();
    void setWordsControlsVisible(bool visible);
    void resetTypeAhead();
    void reenter();
    void refreshTabs();
    const QPixmap &tabPicture(int index, int look) const;

    // State.
    QString currentWordTable; // the table the list shows: "其它" or a letter
    int currentWordTab = 1;
    int lastWordTab = 1;
    int shownWordIndex = 0;
    int wordCount = 0;
    int returnIndex = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The letter tabs, the list and the type-ahead box, which the editor takes the place of.
    void setBrowsingControlsVisible(bool visible);
    void openEditor(const QString &name);
    void showOverlay();
    // Carries out what a key does; false when the box handles the key itself.
    bool runKey(const WordKeys::Outcome &outcome);
    // Puts text in where the edit target is, by way of the clipboard.
    void pasteThroughClipboard(const QString &text);
    void refuseBrowsingKey();
    void showRecord();
    // Lists letter tab `index` and shows its first entry, over a connection already checked.
    void listTab(int index);
    // Reads the explanation of list entry index; false (reported) when it cannot be read.
    bool loadShown(int index);
    // Whether the selected list entry is the one whose explanation is shown.
    bool hasShownEntry() const;
    QString readFailure(const QString &error) const;
    // Takes an entry that left the listed table out of the list.
    void dropListedEntry(qint64 rowid);

    bool isCurrent() const;
    QWidget *window() const;

    // Controls.
    LetterTabs *m_tabs = nullptr; // picWordClass
    NameList *lstWords = nullptr;
    WordExplanationBox *rtfExplain = nullptr;
    TypeAheadBox *m_typeAhead = nullptr; // txtSearch and txtMask
    QFrame *fraSpliter = nullptr;
    WordEditor *m_editor = nullptr;
    ContentFrame::Frame imgBox1{}; // around the tabs and the list
    ContentFrame::Frame imgBox2{}; // around the explanation

    qint64 m_shownRowid = 0; // the record whose explanation is shown; 0 for none
    QString m_shownText;     // its explanation exactly as stored
    QString m_editTable;     // the entry being changed: its table, record, name and text
    qint64 m_editRowid = 0;
    QString m_editName;
    QString m_editStoredText;
    QString m_savedName;           // the name a save stored, selected again after the requery
    QSet<QString> m_damagedTables; // tables whose reading failed
    int m_listWidth = 180;
    bool m_ready = false;
    // The tab and library generation the list was read at (re-entry reuses it unchanged).
    int m_listedTab = -1;
    Database::Generation m_listedGeneration;
};
