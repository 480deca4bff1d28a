#pragma once

#include "core/editmode.h"
#include "core/section.h"

#include <QStringList>

#include <functional>

class Database;
class QWidget;
class SpeechEngine;
struct SkinLook;

// What a section may ask of the main window: the narrow face the shell shows its sections.
// Sections never include the shell's own header.
class Shell
{
public:
    virtual ~Shell() = default;

    // The main window: parent of the Words controls and of every pane, owner of messages.
    virtual QWidget *window() = 0;

    // The live connection, opened once and kept while it answers.
    virtual Database &db() = 0;
    virtual bool openLiveConnection() = 0;
    virtual bool isReadOnly() const = 0;
    // Tables whose records could not be counted at start-up: damaged, never to be written.
    virtual QStringList unreadableTables() const = 0;

    // The live record total, shown as "记录总数：".
    virtual int liveTotal() const = 0;
    virtual void setLiveTotal(int total) = 0;
    // The count shown in lblRecordNum.
    virtual void showRecordNumber(int count) = 0;

    // The edit mode. Setting another mode sends modeChanged, which shows the edit tool bar
    // and hides the search box while a record is added or changed, and the reverse.
    virtual EditMode mode() const = 0;
    virtual void setMode(EditMode mode) = 0;
    virtual EditModeNotifier *modeNotifier() = 0;
    // Enables or disables both tool bars (a pane that must be closed first).
    virtual void setToolBarsEnabled(bool enabled) = 0;

    // A keyword search's entry names in the search box's drop-down list, opened, the box
    // reading the count; an empty list only empties it.
    virtual void showFoundNames(const QStringList &names) = 0;

    // The text box the clipboard commands and the palettes act on: the one last pressed.
    virtual QWidget *editTarget() const = 0;
    virtual void setEditTarget(QWidget *box) = 0;
    virtual void cutText() = 0;
    virtual void copyText() = 0;
    virtual void pasteText() = 0;

    virtual SectionId currentSection() const = 0;
    // Runs `next` at once when the current section's editor holds nothing unsaved; else asks
    // whether to discard the changes and, on OK, discards them and runs `next`. Cancel keeps
    // the editor as it is and runs nothing.
    virtual void askBeforeDiscarding(std::function<void()> next) = 0;
    // Runs a tool bar command as if its button were pressed (keyboard shortcuts).
    virtual void toolbarCommand(ToolCommand command) = 0;
    // Closes the drop-down menus; nearly every press in the window does.
    virtual void closeMenus() = 0;
    // Takes the hover picture off the section bar (the pointer left it).
    virtual void hideSectionHover() = 0;
    // Lays the whole window out again (after a section changed a size that others follow).
    virtual void formResize() = 0;

    // The window's one speech engine, made on the first call (nothing of speech at start-up).
    virtual SpeechEngine *speech() = 0;

    virtual int screenWidth() const = 0;
    virtual const SkinLook &look() const = 0;

protected:
    Shell() = default;
    Shell(const Shell &) = default;
    Shell &operator=(const Shell &) = default;
};
