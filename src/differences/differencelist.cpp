#include "differences/differencelist.h"

#include "core/namelist.h"
#include "data/casefold.h"

#include <QFontMetrics>

#include <vector>

namespace {

constexpr int kItemHeight = 17; // pixels
constexpr int kExtentMargin = 10;

} // namespace

namespace DifferenceList {

void setUp(NameList *list)
{
    list->setRowRules(kItemHeight, 0);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFont(QFont(QStringLiteral("宋体"), 11));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

void fitExtent(NameList *list)
{
    // Only the names that can be the widest (by a rough count of half-width cells) are
    // measured: measuring every one of a long list costs more than reading it. A name takes
    // one to two cells a character, so one shorter than a quarter of the longest can be
    // neither the roughest nor half as rough: it is not even counted.
    auto roughWidth = [](QStringView s) {
        int w = 0;
        for (const QChar c : s)
            w += c.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    const NameListing &rows = list->listing();
    const int count = int(rows.size());
    qsizetype longest = 0;
    for (int i = 0; i < count; ++i)
        longest = qMax(longest, rows.name(i).size());
    const qsizetype counted = (longest + 3) / 4;
    std::vector<int> rough(std::size_t(qMax(0, count)), 0);
    int roughest = 0;
    for (int i = 0; i < count; ++i) {
        const QStringView name = rows.name(i);
        if (name.size() < counted)
            continue;
        rough[std::size_t(i)] = roughWidth(name);
        roughest = qMax(roughest, rough[std::size_t(i)]);
    }
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        if (rough[std::size_t(i)] > 0 && rough[std::size_t(i)] * 2 >= roughest)
            widest = qMax(widest, fm.horizontalAdvance(rows.name(i).toString()));
    }
    list->setRowRules(kItemHeight, count > 0 ? widest + kExtentMargin : 0);
    list->viewport()->update();
}

int indexOfName(const NameListing &rows, const QString &name)
{
    int folded = -1;
    const QString key = CaseFold::fold(name);
    for (int i = 0; i < int(rows.size()); ++i) {
        const QStringView text = rows.name(i);
        if (text == name)
            return i;
        if (folded < 0 && CaseFold::fold(text.toString()) == key)
            folded = i;
    }
    return folded;
}

bool listedElsewhere(const NameListing &rows, const QString &name, int except)
{
    const QString key = CaseFold::fold(name);
    for (int i = 0; i < int(rows.size()); ++i) {
        if (i != except && CaseFold::fold(rows.name(i).toString()) == key)
            return true;
    }
    return false;
}

QStringList names(const NameListing &rows)
{
    QStringList list;
    list.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        list << rows.name(i).toString();
    return list;
}

} // namespace DifferenceList
