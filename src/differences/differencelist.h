#pragma once

#include <QString>
#include <QStringList>

class NameList;
class NameListing;

// The comparison names' list lstDiffer: rows of a fixed height as wide as the widest name,
// so the list scrolls sideways instead of cutting names off, and finding a name in it.
namespace DifferenceList {

// The list's font, rows and scrolling.
void setUp(NameList *list);
// The rows take the width of the widest name listed.
void fitExtent(NameList *list);
// The exact name, else one equal without regard to case; -1 when none is listed.
int indexOfName(const NameListing &rows, const QString &name);
// Whether a row other than `except` has this name without regard to case.
bool listedElsewhere(const NameListing &rows, const QString &name, int except);
QStringList names(const NameListing &rows);

} // namespace DifferenceList
