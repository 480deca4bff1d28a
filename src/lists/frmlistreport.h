#pragma once

#include "lists/listdialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What an import did: the counts, and one line for every row skipped or to be checked.
class FrmListReport final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmListReport)

public:
    FrmListReport(QWidget *owner, const QString &summary, const QStringList &details);

    QLabel *lblSummary = nullptr;
    QPlainTextEdit *txtDetails = nullptr;
    QPushButton *cmdOk = nullptr;
};
