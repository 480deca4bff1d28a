#include "phrases/phrasessection.h"

#include "core/frmmain.h"

PhrasesSection::PhrasesSection(FrmMain *main)
    : QObject(main)
    , m_main(main)
{
    setObjectName(QStringLiteral("PhrasesSection"));
}

void PhrasesSection::prepareGrid() {}
void PhrasesSection::PhraseLoad() {}
void PhrasesSection::arrangeTiles() {}
void PhrasesSection::refreshTiles() {}
void PhrasesSection::layout() {}
int PhrasesSection::gridRecordCount() const
{
    return 0;
}
void PhrasesSection::PhraseEditOpen() {}
void PhrasesSection::PhraseEditClose()
{
    m_main->isAdding = false;
    m_main->isEditing = false;
}
void PhrasesSection::PhraseDelAsk() {}
void PhrasesSection::lblSavePhrase_Click() {}
