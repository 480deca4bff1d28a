#pragma once

#include "core/contentframe.h"

class LetterTabs;
class NameList;
class QFrame;
class QWidget;
class TypeAheadBox;
class WordEditor;
struct SectionGeometry;

// Where the words section's controls lie on the main window: the letter tabs and the list
// on the left above the type-ahead box, the explanation on the right, the splitter between
// them, the editor over the tabs, and the two frames around it all.
struct WordsLayout
{
    LetterTabs *tabs;
    NameList *list;
    QWidget *explanation;
    TypeAheadBox *typeAhead;
    WordEditor *editor;
    QFrame *splitter;
    const ContentFrame::Frame *listFrame;
    const ContentFrame::Frame *explanationFrame;

    // Places the controls for the window's geometry. *listWidth is the list's width, kept
    // from one layout to the next once the splitter set it.
    void place(const SectionGeometry &g, int *listWidth) const;
};
