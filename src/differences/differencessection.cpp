#include "differences/differencessection.h"

#include "core/designlook.h"
#include "core/shell.h"

#include <QWidget>

DifferencesSection::DifferencesSection(Shell *host)
    : Section(host)
{
    setObjectName(QStringLiteral("DifferencesSection"));
    picDifference = new QWidget(host->window());
    picDifference->setObjectName(QStringLiteral("picDifference"));
    DesignLook::fillBackground(picDifference, DesignLook::backColour());
    picDifference->hide();
    imgBox3 = ContentFrame::make(picDifference, QStringLiteral("imgBox3"));
}

void DifferencesSection::enter()
{
    picDifference->show();
    toolbarCommand(ToolCommand::Return);
}

void DifferencesSection::leave()
{
    picDifference->hide();
}

void DifferencesSection::layout(const SectionGeometry &geometry)
{
    picDifference->setGeometry(geometry.pane);
    ContentFrame::place(imgBox3, 0, 0, picDifference->width(), picDifference->height());
}

void DifferencesSection::toolbarCommand(ToolCommand command)
{
    if (command == ToolCommand::Return) {
        shell()->setAdding(false);
        shell()->setEditing(false);
        shell()->showEditBar(false);
    }
}

void DifferencesSection::applySkin(const SkinLook &)
{
}
