#pragma once

#include "data/vocabularyimport.h"
#include "lists/listprinter.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class FrmImportList;
class FrmPrintList;
class Shell;
class VocabularySection;

// Word lists in and out of the Vocabulary section: importing a CSV or TSV file into a
// grade, exporting the listed words as CSV, and printing them as a list or a dictation
// sheet (print preview, or straight into a PDF file).
class VocabularyLists final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VocabularyLists)

public:
    VocabularyLists(Shell *shell, VocabularySection *section, QObject *parent = nullptr);

    // 工具 › 导入词汇表…
    void ImportList();
    // 工具 › 导出词汇表…: the rows the vocabulary grid lists.
    void ExportList();
    // 工具 › 打印词汇表… and 打印默写单…
    void PrintList(ListSheet::Kind kind);

    // The import dialog's 导入: runs the import and shows the report. True when stored.
    bool runImport();

    // What the grid lists, as a sheet to print.
    ListSheet shownSheet(ListSheet::Kind kind) const;
    // The file name the export and the PDF suggest ("高一 Unit 1 词汇表").
    QString suggestedName(const QString &what) const;
    // Writes the listed rows as CSV; false with the reason in *error.
    bool writeCsv(const QString &path, QString *error) const;
    // Writes the sheet as a PDF file; false with the reason in *error.
    static bool writePdf(const ListSheet &sheet, const QString &path, QString *error);

    FrmImportList *importDialog() const;
    FrmPrintList *printDialog() const;

    // The file dialogs behind a seam tests replace: returns the chosen path, "" for cancel.
    using FileChooser = std::function<QString(QWidget *owner, bool save, const QString &title, const QString &suggested,
                                              const QString &filter)>;
    static void setFileChooser(FileChooser chooser);
    // The print preview behind a seam (tests see the sheet instead of a modal window).
    using PreviewShower = std::function<void(QWidget *owner, const ListSheet &sheet)>;
    static void setPreviewShower(PreviewShower shower);

private:
    void chooseImportFile();
    void showPreview();
    void savePdf();
    bool refuseWhileEditing();
    void message(const QString &text, bool error);
    void refreshSection(const QString &table);
    // The grade's words (case-folded) that have a stored transcription, which an update
    // keeps instead of a suggested one.
    QSet<QString> keptTranscriptions(const VocabularyImport::Options &options);

    Shell *m_shell;
    VocabularySection *m_section;
    QPointer<FrmImportList> m_import;
    QPointer<FrmPrintList> m_print;
};
