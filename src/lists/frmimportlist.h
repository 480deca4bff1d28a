#pragma once

#include "data/vocabularycsv.h"
#include "data/vocabularyimport.h"
#include "lists/listdialog.h"

#include <QHash>
#include <QList>
#include <QSet>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

// 导入词汇表: shows a chosen CSV or TSV file (its encoding, the first rows), lets the
// teacher say which column is which, with the first values each field will take, the
// grade to import into and what to do with words the grade already has. Rows whose
// fields may have shifted are listed and left out unless the teacher ticks them. 导入
// asks the owner to run the import. On request, rows without a transcription get one
// suggested from the speech library, marked as such in the preview.
class FrmImportList final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportList)

public:
    static constexpr int kPreviewRows = 20;

    explicit FrmImportList(QWidget *owner);

    // Reads the file; false with the reason in *error when it cannot be read as text.
    bool openFile(const QString &path, QString *error);
    QString filePath() const { return m_path; }
    VocabularyCsv::Encoding encoding() const { return m_encoding; }

    // Starting values: the grade shown in the section and the unit it lists.
    void setGrade(const QString &gradeName);
    void setDefaultUnit(const QString &unit);

    // What the teacher chose.
    VocabularyColumns columns() const;
    // The file's data rows: its rows without the title row when there is one.
    QList<CsvRecord> dataRecords() const;
    // The file lines of the rows to check that the teacher ticked.
    QList<int> takenLines() const;

    // What the import takes: the data rows, their columns and the options. With suggested
    // transcriptions the rows carry a first column of their own holding each row's
    // transcription (the file's, or the suggestion where the file has none), so that
    // every check of a row comes out as it does for the file's own cells.
    // Words (case-folded) whose stored transcription an update keeps get no suggestion.
    QList<CsvRecord> recordsToImport(const QSet<QString> &keepSound = {}) const;
    VocabularyColumns columnsToImport() const;
    VocabularyImport::Options options() const;
    // The suggested transcription (IPA) for a file line, "" when that row gets none.
    QString suggestionFor(int line) const { return m_suggested.value(line); }

    static QString suggestedMark(); // "自动注音（建议）"

    QLabel *lblFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLabel *lblEncoding = nullptr;
    QCheckBox *chkHeader = nullptr;
    QCheckBox *chkLineBreaks = nullptr; // shown when a cell holds \n as two characters
    QCheckBox *chkAutoSound = nullptr;  // suggests transcriptions for rows without one
    QTabWidget *tabPreview = nullptr;
    QTableWidget *grdPreview = nullptr;
    QLabel *lblProblems = nullptr;
    QListWidget *lstProblems = nullptr; // one checkable item per row to check
    QList<QComboBox *> cmbField;        // one per VocabularyColumns::fields(), objectName cmbField(i)
    QList<QLabel *> lblSample;          // beside each: the first values, objectName lblSample(i)
    QComboBox *cmbGrade = nullptr;
    QLineEdit *txtUnit = nullptr;
    QLineEdit *txtEdition = nullptr;
    QRadioButton *optSkip = nullptr;
    QRadioButton *optUpdate = nullptr;
    QLabel *lblHint = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdCancel = nullptr;

Q_SIGNALS:
    void browseRequested();
    void importRequested();

private:
    void fillPreview();
    void fillFieldChoices(const VocabularyColumns &columns);
    void proposeColumns();
    void updateState();
    void fillProblems(const VocabularyColumns &columns);
    void showSamples(const VocabularyColumns &columns);
    void labelPreviewColumns(const VocabularyColumns &columns);
    // Why the import would go wrong as chosen, "" when it would not.
    QString mappingWarning(const VocabularyColumns &columns) const;
    // The word of each row whose transcription is empty, by file line.
    QHash<int, QString> wordsWithoutSound(const VocabularyColumns &columns) const;
    // Fills m_suggested for the chosen columns, asking the library (off the GUI thread)
    // for the words not asked before. False when the library cannot suggest.
    bool placeSuggestions(const VocabularyColumns &columns);
    void showSuggestions(const VocabularyColumns &columns);
    // Rows the import takes that get a suggested transcription.
    int suggestedRowsToImport() const;
    void offerSuggestions();
    void chkAutoSound_Click();

    QString m_path;
    VocabularyCsv::Encoding m_encoding = VocabularyCsv::Encoding::Utf8;
    bool m_bom = false;
    QChar m_separator = QLatin1Char(',');
    QList<CsvRecord> m_records;
    int m_width = 0;         // columns of the widest row
    int m_openQuoteLine = 0; // where a quote starts that is never closed, 0: none
    int m_expectedCells = 0;
    QList<int> m_problemLines;        // rows to check, by file line
    bool m_lineBreaksTouched = false; // the teacher set chkLineBreaks
    // The first chosen field whose column is empty in most rows.
    VocabularyColumns::Field m_mostlyEmpty = VocabularyColumns::Field::None;
    QHash<QString, QString> m_suggestionCache; // word → IPA, "" where the library has none
    QHash<int, QString> m_suggested;           // file line → suggested IPA, for the chosen columns
    bool m_suggesting = false;
};
