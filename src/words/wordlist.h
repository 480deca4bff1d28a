#pragma once

class NameList;

// The word list lstWords as a list box shows it: rows of a fixed height, and as wide as
// the widest name so the list scrolls sideways instead of cutting names off.
namespace WordList {

void setUp(NameList *list);
void setItemHeight(NameList *list, int height);
// The rows take the width of the widest name listed, and the list is laid out anew.
void fitExtent(NameList *list);

} // namespace WordList
