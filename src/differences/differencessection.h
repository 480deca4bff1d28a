#pragma once

#include "core/contentframe.h"
#include "core/section.h"

class QWidget;

// The Differences section: comparisons of easily confused expressions.
class DifferencesSection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DifferencesSection)

public:
    explicit DifferencesSection(Shell *shell);

    SectionId id() const override { return SectionId::Differences; }
    QWidget *pane() const override { return picDifference; }
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override { return 0; }
    void applySkin(const SkinLook &look) override;

    QWidget *picDifference = nullptr;
    ContentFrame::Frame imgBox3{}; // inside the pane
};
