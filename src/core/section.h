#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class Shell;
class QWidget;
struct SkinLook;

// The four sections of the main window, in the order of the section bar.
enum class SectionId { Words, Phrases, Vocabulary, Differences };
inline constexpr int kSectionCount = 4;

// The tool bar commands by button index: 0 to 2 and 8, 9 on the browse bar, the rest on
// the edit bar.
enum class ToolCommand : int {
    Add = 0,
    Modify = 1,
    Delete = 2,
    Cut = 3,
    Copy = 4,
    Paste = 5,
    Return = 6,
    Save = 7,
    Export = 8,
    Help = 9,
    EditHelp = 10,
    Font = 11,
};

// The two scopes of the export command: all the section shows, or only the selection.
enum class ExportScope { Shown, Selected };

// What a section hands to the export: the lines of its grid, a text, or one word item
// for the numbered list of the output window.
struct ExportContent
{
    enum class Kind { Nothing, Lines, Text, WordItem };
    Kind kind = Kind::Nothing;
    QStringList lines;    // Lines: one per grid row, top to bottom
    QString text;         // Text, WordItem: lines separated by CR LF
    QString entryName;    // WordItem: the name for the table of contents
    bool selection = false;
    // WordItem: the section's source controls, disabled while the numbering dialog is open.
    std::function<void(bool)> setSourceEnabled;
};

// Where a section may lay itself out, in pixels of the main window.
struct SectionGeometry
{
    int windowWidth = 0;
    int windowHeight = 0;
    int leftFrameWidth = 0;  // the window frame's left edge
    int rightFrameWidth = 0; // its right edge
    int bottomBarHeight = 0; // the bottom bar with the record labels
    int contentTop = 0;      // below the tool bar, where the Words controls start
    int sectionBarTop = 0;   // the top of the section bar
    QRect pane;              // the place the panes of the other sections share
};

// One section of the main window. It owns its controls, state and procedures; the shell
// routes the section bar, the tool bar and the skin to it through this contract.
class Section : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Section)

public:
    explicit Section(Shell *shell);
    ~Section() override;

    virtual SectionId id() const = 0;
    // The section's pane, or nullptr when its controls lie directly on the main window.
    virtual QWidget *pane() const = 0;

    // Start-up, once the library is open.
    virtual void load() {}
    // The section is shown (after the shell set it current) or hidden.
    virtual void enter() = 0;
    virtual void leave() {}
    virtual void layout(const SectionGeometry &geometry) = 0;
    virtual void toolbarCommand(ToolCommand command) = 0;
    // The number shown in lblRecordNum while the section is current.
    virtual int recordCount() const = 0;
    virtual void applySkin(const SkinLook &look) = 0;
    // Whether the section bar's search box belongs to this section.
    virtual bool usesSearchBox() const { return true; }
    // The search box's text was submitted (Enter, the search button).
    virtual void search(const QString &text) { Q_UNUSED(text); }
    // A name picked from the search box's drop-down list (it may be picked while another
    // section is on screen).
    virtual void pickFound(const QString &name) { Q_UNUSED(name); }
    // What the export command takes from the section in the given scope.
    virtual ExportContent exportContent(ExportScope scope) const
    {
        Q_UNUSED(scope);
        return {};
    }
    // The English the 朗读 command speaks: the word or phrase the section shows or has
    // selected; empty for nothing to speak.
    virtual QString speakableText() const { return {}; }
    // Whether the section's editor is open and holds changes that are not saved. The shell
    // asks before a section switch, a close or another command throws them away.
    virtual bool hasUnsavedChanges() const { return false; }
    // Throws the editor's changes away and goes back to browsing: the section's Return.
    virtual void discardChanges() { toolbarCommand(ToolCommand::Return); }

    // "Words", "Phrases", "Vocabulary", "Differences".
    static QString name(SectionId id);

protected:
    Shell *shell() const { return m_shell; }

private:
    Shell *m_shell;
};
