#pragma once

#include <QObject>

class FrmMain;

// The Phrases section: the phrase collection and the two verb-phrase groups in one
// grid, the accordion of group headers, the letter tiles and the phrase editor.
// Its controls lie on the main window's pane picPhrases.
class PhrasesSection final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhrasesSection)

public:
    explicit PhrasesSection(FrmMain *main);

    // Start-up.
    void prepareGrid();
    void PhraseLoad();
    void arrangeTiles();
    void refreshTiles();
    // Lays out the pane's controls for the pane's current size.
    void layout();
    // Data rows of the grid (its rows minus the header row).
    int gridRecordCount() const;

    // Toolbar commands.
    void PhraseEditOpen();
    void PhraseEditClose();
    void PhraseDelAsk();
    void lblSavePhrase_Click();

private:
    FrmMain *m_main;
};
