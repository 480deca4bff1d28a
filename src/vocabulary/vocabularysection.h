#pragma once

#include "core/section.h"

class QWidget;

// The Vocabulary section: the grade and unit lists of the three senior-high grades.
class VocabularySection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VocabularySection)

public:
    explicit VocabularySection(Shell *shell);

    SectionId id() const override { return SectionId::Vocabulary; }
    QWidget *pane() const override { return picVocabulary; }
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override { return 0; }
    void applySkin(const SkinLook &look) override;

    QWidget *picVocabulary = nullptr;
};
