#include "core/section.h"

#include "core/shell.h"

#include <QWidget>

Section::Section(Shell *shell)
    : QObject(shell->window())
    , m_shell(shell)
{
}

Section::~Section() = default;

QString Section::name(SectionId id)
{
    switch (id) {
    case SectionId::Words:
        return QStringLiteral("Words");
    case SectionId::Phrases:
        return QStringLiteral("Phrases");
    case SectionId::Vocabulary:
        return QStringLiteral("Vocabulary");
    case SectionId::Differences:
        break;
    }
    return QStringLiteral("Differences");
}
