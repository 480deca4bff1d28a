#include "words/wordslayout.h"

#include "core/namelist.h"
#include "core/section.h"
#include "words/lettertabs.h"
#include "words/typeaheadbox.h"
#include "words/wordeditor.h"

#include <QFrame>

void WordsLayout::place(const SectionGeometry &g, int *listWidth) const
{
    const int top = g.contentTop;
    const int sectionBarTop = g.sectionBarTop;
    const int scaleWidth = g.windowWidth;
    const int scaleHeight = g.windowHeight;
    // The splitter sits in the gap between the list's frame and the explanation's.
    constexpr int kSplitterGap = 25;

    // The tabs take as many columns as the height above the search box needs.
    const int tabRoom = sectionBarTop - 24 - 4 - 20 - top;
    int columns = 2;
    tabs->arrange(columns);
    while (tabs->height() > tabRoom && columns < 4)
        tabs->arrange(++columns);
    tabs->move(g.leftFrameWidth + 20, top);
    list->move(tabs->x() + tabs->width() + 3, top);
    // The list keeps the width the splitter gave it; the design width until then.
    if (!list->testAttribute(Qt::WA_Resized))
        list->resize(*listWidth, list->height());
    *listWidth = list->width();
    explanation->move(list->x() + list->width() + 40, top);
    explanation->resize(scaleWidth - explanation->x() - g.rightFrameWidth - 25, explanation->height());
    const int searchHeight = 24;
    const int searchTop = sectionBarTop - searchHeight - 4;
    list->resize(list->width(), searchTop - top - 20);
    typeAhead->setGeometry(
        QRect(g.leftFrameWidth + 2 + 20, searchTop, explanation->x() - (g.leftFrameWidth + 2 + 20) - 25, searchHeight));
    explanation->resize(explanation->width(),
                        scaleHeight - g.bottomBarHeight - (scaleHeight - sectionBarTop - g.bottomBarHeight) - top - 25);

    // Editing header over the tab pane.
    editor->place(tabs->pos(), list->width() + tabs->width() + 3);

    // The splitter between list and explanation; never right of the window's middle.
    splitter->setGeometry(list->x() + list->width() + kSplitterGap, top, 3, tabs->height());
    if (scaleWidth / 2 <= splitter->x()) {
        splitter->move(scaleWidth / 2 - 10, top);
        *listWidth = splitter->x() - kSplitterGap - list->x();
        list->resize(*listWidth, list->height());
        explanation->move(splitter->x() + 40 - kSplitterGap, top);
        explanation->resize(scaleWidth - g.rightFrameWidth - explanation->x() - 25, explanation->height());
        typeAhead->setWidth(explanation->x() - typeAhead->geometry().x() - 25);
        editor->setNameWidth(list->width() + tabs->width() + 3);
    }

    // The frames: the bottom row runs just below the list rather than behind it, and the
    // two frames keep a gap for the splitter instead of overlapping.
    ContentFrame::place(*listFrame, g.leftFrameWidth, tabs->y() - 25, list->x() + list->width() + 25, -1,
                        tabs->y() + qMax(tabs->height(), list->height()) + 8);
    ContentFrame::place(*explanationFrame, explanation->x() - 12, explanation->y() - 25,
                        explanation->x() + explanation->width() + 25, explanation->y() + explanation->height() + 25);
}
