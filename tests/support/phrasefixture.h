#pragma once

#include "mainwindowfixture.h"
#include "testfixture.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class FlexGrid;
class FrmMain;
class NameList;
class PhrasesSection;

// One record of EnPhrases, VerbA or VerbB, its three fields in schema order
// (EnPhrases: phrase, class, explanation; VerbA/VerbB: class, phrase, explanation).
// A null QVariant writes Null.
struct PhraseRecord
{
    QString table;
    QVariant f0;
    QVariant f1;
    QVariant f2;
};

PhraseRecord collectionRow(const QString &phrase, const QString &explanation);
PhraseRecord groupARow(const QString &verb, const QString &phrase, const QString &explanation);
PhraseRecord groupBRow(const QString &particle, const QString &phrase, const QString &explanation);

// Writes a library with the full schema and exactly the given phrase records and
// word entries (no starter material) at the application folder's database path.
bool writePhraseLibrary(const QList<PhraseRecord> &phrases, const QList<WordRow> &words = {});

// The records of a phrase table in record order, straight from the file: each as
// its three field texts in schema order ("<null>" for Null).
QList<QStringList> storedPhraseRecords(const QString &table);

// The texts of a grid column below the header row, and of a list's items, in order.
QStringList gridColumn(FlexGrid *grid, int col);
QStringList listItems(const NameList *list);

// A loaded main window on its own temporary application folder, its library
// holding the given phrases, switched to the Phrases section.
class PhraseWindowFixture final
{
public:
    explicit PhraseWindowFixture(const QList<PhraseRecord> &phrases, const QList<WordRow> &words = {});
    ~PhraseWindowFixture();

    FrmMain *frm() const { return m_frm.get(); }
    PhrasesSection *section() const;
    bool loaded() const { return m_loaded; }
    QString error() const { return m_error; }

private:
    TempAppFolder m_folder;
    std::unique_ptr<FrmMain> m_frm;
    bool m_loaded = false;
    QString m_error;
};

// Base of the phrase test classes: a fresh window per test, its parts at hand.
class PhraseTestCase : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhraseTestCase)

public:
    PhraseTestCase() = default;

protected:
    // Loads the window on a new library; the caller checks fx->loaded().
    void openWindow(const QList<PhraseRecord> &phrases, const QList<WordRow> &words = {});

    std::unique_ptr<PhraseWindowFixture> fx;
    FrmMain *frm = nullptr;
    PhrasesSection *s = nullptr;
    FlexGrid *grid = nullptr;
};
