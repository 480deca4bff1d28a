#pragma once

#include "libraryfixture.h"
#include "testfixture.h"

#include <QList>
#include <QString>
#include <memory>

class FrmMain;

struct WordRow
{
    QString table;
    QString name;
    QString explanation;
};

// The word entries as records of writeTestLibrary.
QList<TestRow> wordRecords(const QList<WordRow> &words);
// Writes a library with the full schema and exactly the given word entries
// (no starter material) at the application folder's database path.
bool writeWordLibrary(const QList<WordRow> &words);

// Reads the one value of RecordCnt / UpData straight from the file.
int storedRecordCount();
QString storedUpdateTime();
// Word names of a table, in record order, straight from the file.
QStringList storedWordNames(const QString &table);

// A loaded main window on its own temporary application folder.
class MainWindowFixture final
{
public:
    explicit MainWindowFixture(const QList<WordRow> &words);
    // The same on a library holding exactly `records`, in that order; the start-up message of
    // an empty word list is answered.
    static std::unique_ptr<MainWindowFixture> withRecords(const QList<TestRow> &records);
    ~MainWindowFixture();

    FrmMain *frm() const { return m_frm.get(); }
    bool loaded() const { return m_loaded; }
    QString error() const { return m_error; }
    TempAppFolder &folder() { return m_folder; }

private:
    struct Records
    {
        const QList<TestRow> &rows;
    };
    explicit MainWindowFixture(Records records);
    void load();

    TempAppFolder m_folder;
    std::unique_ptr<FrmMain> m_frm;
    bool m_loaded = false;
    QString m_error;
};

// The message box's text, or an empty string when none is shown.
QString shownMessage();
// Answers the shown message box with OK / Cancel.
void answerMessageOk();
void answerMessageCancel();
