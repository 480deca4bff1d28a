#pragma once

#include "core/confirmcodes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ExchangeHost;
class FrmMerge;
class FrmPartialExport;
class FrmRestore;
struct MergeReport;

// Lexmira's side of the data exchange: data package export and import with the hand-over
// to Syncora, compaction, and the restore of a backup. Registers confirm codes 22
// (FileIn) and 5 (CompactData).
class DataExchange final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataExchange)

public:
    // The host must outlive this object.
    explicit DataExchange(ExchangeHost *host, QObject *parent = nullptr);
    ~DataExchange() override;

    // 工具 › 数据同步—导出.
    void ExportPackage();
    // 工具 › 数据同步—导入: checks the chosen package and asks with confirm code 22.
    void ImportPackage();
    // Confirm code 22: hands the chosen package over to Syncora and ends the program.
    void FileIn();
    // 工具 › 压缩数据库, and confirm code 5.
    void CompactData();
    // 文件 › 恢复备份…: the restore dialog.
    void showRestoreDialog();
    // Puts a backup in place of the live library; reports with ShowMessage. True on success.
    bool restoreBackup(const QString &backupPath);

    // 工具 › 数据同步—合并…: compares a chosen package with the library and shows the merge
    // window; its 合并 applies the choices and the window shows the result.
    void MergePackage();
    // 工具 › 数据同步—导出部分…: the window that writes a partial package.
    void ExportPart();

    // The package chosen by the last ImportPackage ("" when none).
    QString packagePath() const { return m_packagePath; }
    FrmRestore *restoreDialog() const;
    FrmMerge *mergeDialog() const;
    FrmPartialExport *partialExportDialog() const;

    // The question of the import, lines joined by CR LF.
    static QString importConfirmationText(const QString &liveDate, int liveTotal, const QString &packageDate,
                                          int packageTotal, const QString &note = QString());
    // The note on a package whose RecordCnt disagrees with its tables ("" when they agree).
    static QString totalNote(qint64 storedTotal, int countedTotal);
    // The note on tables of a package that are not the program's ("" when there are none).
    static QString foreignTablesNote(const QStringList &tables);
    // What a finished merge says.
    static QString mergeReportText(const MergeReport &report);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(const QString &text, ConfirmCode code, MessageStyle style, const QString &title);
    void guardSaveCertain();
    void applyMerge();
    void choosePartFolder();
    void writePart();

    ExchangeHost *m_host;
    QString m_packagePath;
    QPointer<FrmRestore> m_restore;
    QPointer<FrmMerge> m_merge;
    QPointer<FrmPartialExport> m_part;
    QString m_mergeFolder; // where the last merged package was
    QString m_partFolder;  // where the last partial package went
};
