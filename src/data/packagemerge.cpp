#include "data/packagemerge.h"

// Placeholder bodies; the merge engine fills them.
struct MergePreview::Data
{
    QList<MergeGroup> groups;
};

QString MergePlan::entryId(const QString &table, qint64 theirsRow)
{
    return table + QLatin1Char('\n') + QString::number(theirsRow);
}

MergePreview::MergePreview() : d(std::make_unique<Data>()) {}
MergePreview::~MergePreview() = default;

bool MergePreview::build(const QString &, const QString &, const QString &, QString *error)
{
    if (error)
        *error = QStringLiteral("not built yet");
    return false;
}

bool MergePreview::isPartialPackage() const { return false; }
QString MergePreview::packageDate() const { return {}; }
const QList<MergeGroup> &MergePreview::groups() const { return d->groups; }
QList<MergeEntry> MergePreview::entries(int, MergeState) const { return {}; }
bool MergePreview::texts(const MergeEntry &, MergeTexts *, QString *) const { return false; }
int MergePreview::count(MergeState) const { return 0; }
bool MergePreview::apply(const MergePlan &, MergeReport *, QString *) const { return false; }
