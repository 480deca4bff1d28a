#pragma once

#include "core/contentframe.h"
#include "core/section.h"
#include "differences/fontchooser.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class DifferenceEditor;
class QFrame;
class QLabel;
class NameList;
class QListWidget;
class RichTextBox;
class NameListing;
struct DifferenceName;

// The Differences section: comparisons of easily confused expressions. The sorted list
// lstDiffer names the entries, rtfDifference shows the selected entry's rich-text
// explanation, and the editor fraDEdit adds, renames and re-explains them; every entry
// keeps one keyword row per compared expression for the search box.
class DifferencesSection final : public Section
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DifferencesSection)

public:
    explicit DifferencesSection(Shell *shell);

    // The section contract.
    SectionId id() const override { return SectionId::Differences; }
    QWidget *pane() const override { return picDifference; }
    // Start-up and a replaced library: the list is filled anew at the next entry.
    void load() override;
    void enter() override;
    void leave() override;
    void layout(const SectionGeometry &geometry) override;
    void toolbarCommand(ToolCommand command) override;
    int recordCount() const override;
    void applySkin(const SkinLook &look) override;
    // A name picked from the search box's drop-down list: see showEntry().
    void pickFound(const QString &name) override { showEntry(name); }
    // The keyword search: entry names whose expressions match, into the box's drop-down.
    void search(const QString &text) override;
    // The shown explanation's text, or its selected part.
    ExportContent exportContent(ExportScope scope) const override;
    bool hasUnsavedChanges() const override;
    // The selected entry's name: its compared expressions ("make, do"), read with a pause
    // at each comma.
    QString speakableText() const override;

    // Browsing. Fills the list once and selects its first entry, shown unless the caller
    // shows an entry itself right after.
    void DifferenceLoad(bool showFirst = true);
    void lstDiffer_Click();

    // Editing.
    void beginAdding();
    void beginEditing();
    void lblDSave_Click();
    void lblDCancel_Click();
    // Splits the typed name into lstIndex; false (reported) unless it names 2 to 10 expressions.
    bool DifferenceSplit();
    void DifferenceDelAsk();
    // Confirm action 24.
    void DifferenceDel();
    // The font command (tool bar button 11) on the selection of rtfDifference.
    void SetFont();

    // Selects the entry of this name (the exact name, else one equal without regard to
    // case) and shows it; while the pane is hidden the selection waits for the next entry
    // into the section. False, with nothing changed, when no entry has the name.
    bool showEntry(const QString &name);

    // For export and search: the selected entry's name ("" when none), every listed name
    // in list order, and the shown explanation (rtfDifference: Text(), TextRTF(), SelText()).
    QString selectedName() const;
    QStringList names() const;

    // Whether the font command applies now: the editor is open on screen. The tool bar's
    // button 11 and its caption are shown exactly while this holds.
    bool fontCommandAvailable() const;
    bool editorOpen() const;

    // The font dialog, replaceable by tests: given the selection's format, it returns the
    // chosen one, or nothing when cancelled. Empty: the real dialog.
    using FontDialogFn = std::function<std::optional<FontChoice>(const FontChoice &initial, QWidget *parent)>;
    static inline FontDialogFn fontDialog;

    // State.
    bool differenceListLoaded = false;
    int shownDifferenceIndex = -1; // the list index whose explanation rtfDifference shows
    QString oldDifferenceName;     // the entry's name when editing began
    int separatorCount = 0;

Q_SIGNALS:
    // The font command became available or unavailable (see fontCommandAvailable()).
    void fontCommandAvailableChanged(bool available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeControls();

    void fillList(NameListing listing);
    void insertEntry(int index, const QString &name, qint64 rowid);
    qint64 rowidAt(int index) const;
    int indexOfRowid(qint64 rowid) const;
    int indexOfName(const QString &name) const;
    void selectQuietly(int index);

    void openEditor(const QString &name);
    void closeEditor();
    void setFontCommandState();
    void showListedCount();
    void reportReadFailure(const QString &error);
    void report(const QString &text, int style, const QString &title);
    QWidget *window() const;

    // Controls.
    QWidget *picDifference = nullptr; // the section's pane
    QFrame *fraDifference = nullptr;
    std::array<QLabel *, 2> imgDifference{}; // the browsing frame's two pictures
    DifferenceEditor *m_editor = nullptr;    // fraDEdit, in the browsing frame's place
    NameList *lstDiffer = nullptr;
    RichTextBox *rtfDifference = nullptr;
    QListWidget *lstIndex = nullptr; // hidden: the expressions split from the name
    ContentFrame::Frame imgBox3{};   // inside the pane

    qint64 m_editRowid = 0; // the entry being changed
    int m_editIndex = -1;
    qint64 m_pendingRowid = 0; // chosen by showEntry while the pane was hidden
    bool m_fontAvailable = false;
};
