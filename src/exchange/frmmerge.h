#pragma once

#include "data/packagemerge.h"
#include "lists/listdialog.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RichTextBox;

// 合并数据包: what a package holds against the library, per section and group, with the
// new and different entries of the chosen group, both versions of a different entry side
// by side, and the teacher's choices. 合并 asks the owner to apply them (mergeRequested);
// the window itself writes nothing.
class FrmMerge final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMerge)

public:
    FrmMerge(QWidget *owner, std::unique_ptr<MergePreview> preview, const QString &packagePath);
    ~FrmMerge() override;

    const MergePreview &preview() const { return *m_preview; }
    QString packagePath() const { return m_packagePath; }
    // The choices as they stand.
    MergePlan plan() const;

    // Chooses the group in the tree (index into MergePreview::groups()).
    bool selectGroup(int group);
    // The entry shown in the list's current row, or nullptr.
    const MergeEntry *currentEntry() const;

    static QString sectionName(MergeSection section);
    static QString choiceText(MergeChoice choice);
    // The phrase section's three lists as the section names them ("短语集", "A 组（动词短语）"…).
    static QString phraseTableLabel(const QString &table, const QString &fallback);
    // Whether an entry of the section may be kept twice.
    static bool allowsKeepBoth(MergeSection section);

    QLabel *lblSummary = nullptr;
    QTreeWidget *treeMergeGroups = nullptr;
    QLabel *lblSectionChoice = nullptr;
    QComboBox *cmbSectionChoice = nullptr;
    QTreeWidget *lstMergeEntries = nullptr;
    QLabel *lblMine = nullptr;
    QLabel *lblTheirs = nullptr;
    RichTextBox *rtfMine = nullptr;
    RichTextBox *rtfTheirs = nullptr;
    QLabel *lblEntryChoice = nullptr;
    QComboBox *cmbEntryChoice = nullptr;
    QCheckBox *chkAddNew = nullptr;
    QPushButton *cmdMerge = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    void mergeRequested();

private:
    void fillTree();
    void groupChosen();
    void entryChosen();
    void sectionChoiceChanged();
    void entryChoiceChanged();
    void showVersions(const MergeEntry &entry);
    void fillChoices(QComboBox *box, MergeSection section) const;
    MergeSection currentSection(bool *known) const;
    MergeChoice sectionChoice(MergeSection section) const;
    MergeChoice entryChoice(const MergeEntry &entry) const;
    QString actionText(const MergeEntry &entry) const;
    void refreshActions();
    void updateSummary();

    std::unique_ptr<MergePreview> m_preview;
    QString m_packagePath;
    MergePlan m_plan;
    QList<MergeEntry> m_shown; // the list's rows
    bool m_filling = false;
};
