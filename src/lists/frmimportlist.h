#pragma once

#include "data/vocabularycsv.h"
#include "data/vocabularyimport.h"
#include "lists/listdialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// 导入词汇表: shows a chosen CSV or TSV file (its encoding, the first rows), lets the
// teacher say which column is which, the grade to import into and what to do with words
// the grade already has; 导入 asks the owner to run the import.
class FrmImportList final : public ListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportList)

public:
    static constexpr int kPreviewRows = 8;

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
    // The records to import: the file's rows without the title row when there is one.
    QList<CsvRecord> dataRecords() const;
    VocabularyImport::Options options() const;

    QLabel *lblFile = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLabel *lblEncoding = nullptr;
    QCheckBox *chkHeader = nullptr;
    QTableWidget *grdPreview = nullptr;
    QList<QComboBox *> cmbField; // one per VocabularyColumns::fields(), objectName cmbField(i)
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
    void updateState();

    QString m_path;
    VocabularyCsv::Encoding m_encoding = VocabularyCsv::Encoding::Utf8;
    bool m_bom = false;
    QChar m_separator = QLatin1Char(',');
    QList<CsvRecord> m_records;
    int m_width = 0;         // columns of the widest row
    int m_openQuoteLine = 0; // where a quote starts that is never closed, 0: none
};
