#pragma once

#include "data/partialexport.h"
#include "lists/listdialog.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 导出部分: a checked tree of what the library holds (letters, phrase collections, grades
// and units, single comparisons) with counts, the total chosen, and the package's file
// name and folder. 导出 asks the owner to write it (exportRequested).
class FrmPartialExport final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPartialExport)

public:
    FrmPartialExport(QWidget *owner, const QList<PartialItem> &items);

    PartialSelection selection() const;
    int chosenCount() const;
    // The folder and file of the package; "" while no folder is chosen.
    QString folder() const;
    void setFolder(const QString &folder);
    QString fileName() const;
    // The file to write: the name with ".VQD" when it has no suffix; "" when the name is unusable.
    QString destination(QString *problem = nullptr) const;
    // Ticks the node whose text is `label` (a section, grade, letter, unit or comparison).
    bool check(const QString &label, bool on = true);

    QTreeWidget *treePartItems = nullptr;
    QLabel *lblChosen = nullptr;
    QLabel *lblFileName = nullptr;
    QLineEdit *txtFileName = nullptr;
    QLabel *lblFolder = nullptr;
    QLineEdit *txtFolder = nullptr;
    QPushButton *cmdFolder = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    void folderRequested();
    void exportRequested();

private:
    void fillTree();
    void choiceChanged();
    void updateState();

    QList<PartialItem> m_items;
    bool m_nameEdited = false;
    bool m_updatePending = false;
};
