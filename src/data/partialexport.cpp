#include "data/partialexport.h"

// Placeholder bodies; the partial export fills them.
bool PartialSelection::isEmpty() const
{
    return wordTables.isEmpty() && phraseTables.isEmpty() && vocabulary.isEmpty() && comparisons.isEmpty();
}

int PartialExport::partialVersion() { return 1001; }
bool PartialExport::isPartialVersion(int userVersion) { return userVersion > 1000; }
bool PartialExport::items(const QString &, const QString &, QList<PartialItem> *, QString *) { return false; }
QString PartialExport::defaultFileName(const PartialSelection &) { return {}; }
bool PartialExport::write(const QString &, const QString &, const PartialSelection &, const QString &, QString *, int *)
{
    return false;
}
