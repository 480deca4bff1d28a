/*
 * Builds the backup-restore window: a hint, a four-column list of backups, the 恢复 and 关闭 buttons,
 * and a 使用新资料库 button that stays hidden until recovery mode. refresh() reads the backup entries
 * into m_backups and rebuilds the rows. Each row keeps its backup path in column 0's UserRole
 * data. chosenBackup() reads that path back from the selected, enabled row, and both 恢复 and a
 * double-click emit restoreRequested with it. setRecovery() switches to the start-up wording and
 * lays the window out again. Every way of closing ends in closeEvent, which emits closed.
 */
#include "exchange/frmrestore.h"

#include "appearance/skinmanager.h"
#include "appearance/dialogskin.h"
#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/waitcursor.h"
#include "data/apppaths.h"
#include "data/settings.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Fixed window size, applied in the constructor and applied again in reskin between PrepareDialog
// and SkinDialog.
constexpr int kWidth = 600;
constexpr int kHeight = 360;


} // namespace

FrmRestore::FrmRestore(QWidget *owner)
    : FramedDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("恢复备份"));
    setWindowModality(Qt::ApplicationModal);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    // Used only until the skin's pictures are copied in.
    setPlainFrame(QColor(196, 160, 124));

    lblTitle->setText(windowTitle());
    lblTitle->adjustSize();
    // The title sits at a fixed offset inside the frame; setRecovery changes its text later.
    lblTitle->move(36, 7);

    // Word-wrapped, so its height is not set here: placeContent computes it with heightForWidth
    // once the content width is known.
    lblHint =
        DialogFrame::plainLabel(this, QStringLiteral("lblHint"),
                                QStringLiteral("选择一份备份，按“恢复”把它换回来。现有的数据会先另存为一份新的备份。"));
    lblHint->setWordWrap(true);
    DialogFrame::setTextColour(lblHint, QColor(70, 62, 54));

    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setColumnCount(4);
    lstBackups->setHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("备份于"), QStringLiteral("数据更新日期"),
                                 QStringLiteral("记录总数")});
    lstBackups->setRootIsDecorated(false);
    lstBackups->setUniformRowHeights(true);
    lstBackups->setAllColumnsShowFocus(true);
    lstBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lstBackups->header()->setStretchLastSection(false);
    lstBackups->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lstBackups->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstBackups->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lstBackups->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    lstBackups->setStyleSheet(QStringLiteral("QTreeWidget { border: 1px solid #d8cbbb; background: white;"
                                             " alternate-background-color: #fbf8f2; }"
                                             "QHeaderView::section { background: #f3ebe0; border: none;"
                                             " border-right: 1px solid #e2d6c6; border-bottom: 1px solid #d8cbbb;"
                                             " padding: 4px 6px; color: #4a3c2e; }"));
    lstBackups->setAlternatingRowColors(true);
    // Any change of selection re-evaluates whether 恢复 can be pressed.
    connect(lstBackups, &QTreeWidget::itemSelectionChanged, this, &FrmRestore::updateButtons);
    // Double-click acts like 恢复. The empty check skips disabled rows (unreadable backups, or the
    // 还没有备份 placeholder), for which chosenBackup returns "".
    connect(lstBackups, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!chosenBackup().isEmpty())
            Q_EMIT restoreRequested(chosenBackup());
    });

    cmdRestore = new QPushButton(QStringLiteral("恢复"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setDefault(true);
    connect(cmdRestore, &QPushButton::clicked, this, [this] {
        if (!chosenBackup().isEmpty())
            Q_EMIT restoreRequested(chosenBackup());
    });
    cmdNewLibrary = new QPushButton(QStringLiteral("使用新资料库"), this);
    cmdNewLibrary->setObjectName(QStringLiteral("cmdNewLibrary"));
    // Shown only by setRecovery.
    cmdNewLibrary->hide();
    connect(cmdNewLibrary, &QPushButton::clicked, this, &FrmRestore::newLibraryRequested);
    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // close() runs closeEvent, so 关闭 also emits closed.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    resize(kWidth, kHeight);
    // Nothing has a geometry until reskin runs placeContent.
    reskin();
}

void FrmRestore::reskin()
{
    PrepareDialog(*this);
    resize(kWidth, kHeight);
    // placeContent must follow SkinDialog because it measures the frame pieces imgLM, imgRM, imgTM
    // and imgBM.
    SkinDialog(*this);
    placeContent();
}

void FrmRestore::placeContent()
{
    // The content is inset 16 px from the side pieces and 12 px below the top piece. For example,
    // with side pieces 10 px wide in a 600 px window, left is 26, right is 574, and the hint is
    // 548 px wide.
    const int left = imgLM->width() + 16;
    const int right = width() - imgRM->width() - 16;
    const int top = imgTM->height() + 12;
    lblHint->setGeometry(left, top, right - left, lblHint->heightForWidth(right - left));
    const QString style = dialogButtonStyle();
    // All three buttons share the dialog style and a 28 px height. Each is at least 76 px wide, or
    // wider if its text needs it.
    for (QPushButton *button : {cmdRestore, cmdNewLibrary, cmdClose}) {
        button->setStyleSheet(style);
        button->setFixedSize(qMax(76, button->sizeHint().width()), 28);
    }
    // The button row sits 14 px above the bottom piece. 关闭 is at the right edge, 恢复 is 10 px to
    // its left, and 使用新资料库 is at the left edge.
    const int buttonTop = height() - imgBM->height() - 14 - cmdClose->height();
    cmdClose->move(right - cmdClose->width(), buttonTop);
    cmdRestore->move(cmdClose->x() - 10 - cmdRestore->width(), buttonTop);
    // Apart from the others: it does not restore anything.
    cmdNewLibrary->move(left, buttonTop);
    // The list fills the space between the hint (plus 10 px) and the buttons (less 12 px).
    const int listTop = lblHint->y() + lblHint->height() + 10;
    lstBackups->setGeometry(left, listTop, right - left, buttonTop - 12 - listTop);
    lblTitle->adjustSize();
    // Keeps the title and the close picture above the list and hint, which are created after them.
    lblTitle->raise();
    imgTitleClose->raise();
}

void FrmRestore::refresh()
{
    {
        const WaitCursor hourglass;
        // The inner braces end the wait cursor as soon as the backups are read, before the rows
        // are built.
        m_backups = BackupStore::list(AppPaths::databaseFile(), Settings::databaseKey(), true);
    }
    lstBackups->clear();
    for (const BackupEntry &entry : m_backups) {
        auto *item = new QTreeWidgetItem(lstBackups);
        QString made = entry.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A serial of 2 appends （2） after the time; a serial of 0 or 1 adds nothing.
        if (entry.serial > 1)
            made += QStringLiteral("（%1）").arg(entry.serial);
        item->setText(0, made);
        item->setText(1, BackupStore::reasonText(entry.reason));
        // An unreadable backup shows 无法读取 and a dash. A readable one without an update time shows
        // （无）.
        item->setText(2, entry.readable ? (entry.updateTime.isEmpty() ? QStringLiteral("（无）") : entry.updateTime)
                                        : QStringLiteral("无法读取"));
        item->setText(3, entry.readable ? QString::number(entry.total) : QStringLiteral("—"));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // chosenBackup reads this path back.
        item->setData(0, Qt::UserRole, entry.path);
        // With no flags the row cannot be selected or chosen, so an unreadable backup can never be
        // restored from the list.
        if (!entry.readable)
            item->setFlags(Qt::NoItemFlags);
    }
    // An empty list gets one disabled placeholder row, so 恢复 stays disabled.
    if (m_backups.isEmpty()) {
        auto *item = new QTreeWidgetItem(lstBackups);
        item->setText(0, QStringLiteral("还没有备份"));
        item->setFlags(Qt::NoItemFlags);
    } else if (m_backups.first().readable) {
        lstBackups->setCurrentItem(lstBackups->topLevelItem(0));
    }
    updateButtons();
}

void FrmRestore::setRecovery(const QString &problem)
{
    // Nothing in this class clears the flag once it is set.
    m_recovery = true;
    setWindowTitle(QStringLiteral("资料库无法打开"));
    lblTitle->setText(windowTitle());
    // Before the main window has loaded its skin, the title takes no colour from it.
    DialogFrame::setTextColour(lblTitle, QColor(74, 60, 46));
    // The text is longer than the normal hint and a button appears, so placeContent must run again
    // to size the hint and place the button.
    lblHint->setText(problem +
                     QStringLiteral("\n可以恢复一份备份，或者使用新的资料库（含示例内容）。无法打开的文件会改名后"
                                    "留在原来的文件夹里，不会删除。"));
    cmdRestore->setText(QStringLiteral("恢复所选备份"));
    cmdClose->setText(QStringLiteral("退出"));
    cmdNewLibrary->show();
    placeContent();
}

QString FrmRestore::chosenBackup() const
{
    const QTreeWidgetItem *item = lstBackups->currentItem();
    // All three checks are needed. A current item can exist without being selected, and the
    // disabled rows (unreadable or placeholder) must yield "".
    if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsEnabled))
        return {};
    return item->data(0, Qt::UserRole).toString();
}

void FrmRestore::updateButtons()
{
    cmdRestore->setEnabled(!chosenBackup().isEmpty());
}

void FrmRestore::keyPressEvent(QKeyEvent *event)
{
    // Esc goes through close(), so closed is emitted just as for 关闭.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmRestore::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // StartupRecovery ends its event loop on this signal.
    Q_EMIT closed();
}
