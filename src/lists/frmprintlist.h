#pragma once

#include "lists/listdialog.h"
#include "lists/listprinter.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// 打印词汇表 / 打印默写单: what to print from the listed words; 打印预览… and
// 保存为 PDF… ask the owner to go on.
class FrmPrintList final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrintList)

public:
    FrmPrintList(QWidget *owner, const ListSheet &sheet);

    // The sheet with the teacher's choices.
    ListSheet sheet() const;

    QLabel *lblWhat = nullptr;
    QRadioButton *optList = nullptr;
    QRadioButton *optDictation = nullptr;
    QRadioButton *optBlankWord = nullptr;
    QRadioButton *optBlankMeaning = nullptr;
    QCheckBox *chkAnswers = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPdf = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    void previewRequested();
    void pdfRequested();

private:
    void updateState();

    ListSheet m_sheet;
};
