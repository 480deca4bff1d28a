#include "vocabulary/vocabularysection.h"

#include "core/designlook.h"
#include "core/shell.h"

#include <QWidget>

VocabularySection::VocabularySection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("VocabularySection"));
    picVocabulary = new QWidget(host->window());
    picVocabulary->setObjectName(QStringLiteral("picVocabulary"));
    DesignLook::fillBackground(picVocabulary, DesignLook::backColour());
    picVocabulary->hide();
}

void VocabularySection::enter()
{
    picVocabulary->show();
    toolbarCommand(ToolCommand::Return);
}

void VocabularySection::leave()
{
    picVocabulary->hide();
}

void VocabularySection::layout(const SectionGeometry &geometry)
{
    picVocabulary->setGeometry(geometry.pane);
}

void VocabularySection::toolbarCommand(ToolCommand command)
{
    if (command == ToolCommand::Return) {
        shell()->setAdding(false);
        shell()->setEditing(false);
        shell()->showEditBar(false);
    }
}

void VocabularySection::applySkin(const SkinLook &)
{
}
