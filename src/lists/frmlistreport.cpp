/*
 * Builds the import report dialog: a wrapped summary label set one point larger than its default
 * font, a read-only box holding each detail on its own line, and a 确定 button that closes the
 * window. reskin() runs last so the frame and button style reach the finished content.
 */
#include "lists/frmlistreport.h"

#include "core/dialogframe.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// With no details the smaller 420×180 window is used, since the details box stays hidden.
FrmListReport::FrmListReport(QWidget *owner, const QString &summary, const QStringList &details)
    : ListDialog(owner, QStringLiteral("frmListReport"), QStringLiteral("导入结果"),
                 details.isEmpty() ? QSize(420, 180) : QSize(520, 380))
{
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    lblSummary = DialogFrame::plainLabel(c, QStringLiteral("lblSummary"), summary);
    lblSummary->setWordWrap(true);
    QFont font = lblSummary->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    lblSummary->setFont(font);
    layout->addWidget(lblSummary);
    txtDetails = new QPlainTextEdit(details.join(QLatin1Char('\n')), c);
    txtDetails->setObjectName(QStringLiteral("txtDetails"));
    txtDetails->setReadOnly(true);
    txtDetails->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #d8cbbb; background: white; }"));
    txtDetails->setVisible(!details.isEmpty());
    layout->addWidget(txtDetails, 1);
    // The stretch takes the hidden box's place so the button row stays at the bottom.
    if (details.isEmpty())
        layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    cmdOk = makeButton(QStringLiteral("cmdOk"), QStringLiteral("确定"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(cmdOk);
    layout->addLayout(row);
    reskin();
}
