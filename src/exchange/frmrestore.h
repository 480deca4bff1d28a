#pragma once

#include "core/frameddialog.h"
#include "data/backupstore.h"

#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

// 恢复备份…: lists the kept backups of the library, newest first, with the time each was
// made, why, the date of its last change and its record total; 恢复 puts the chosen one in
// place (the current library is backed up first). At a start whose library does not open,
// the same list offers a way out: a backup, or a new library.
class FrmRestore final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmRestore)

public:
    explicit FrmRestore(QWidget *owner);

    // Reads the backups again.
    void refresh();
    // For a library that does not open at start: says what is wrong, offers a new library
    // beside the backups, and 退出 instead of 关闭.
    void setRecovery(const QString &problem);
    bool isRecovery() const { return m_recovery; }
    QList<BackupEntry> backups() const { return m_backups; }
    // The chosen backup's path ("" when none is chosen or it cannot be read).
    QString chosenBackup() const;

    void reskin();

    QLabel *lblHint = nullptr;
    QTreeWidget *lstBackups = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdNewLibrary = nullptr; // only at a start whose library does not open

Q_SIGNALS:
    void restoreRequested(const QString &backupPath);
    void newLibraryRequested();
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeContent();
    void updateButtons();

    QList<BackupEntry> m_backups;
    bool m_recovery = false;
};
