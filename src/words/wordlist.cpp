#include "words/wordlist.h"

#include "core/namelist.h"

#include <QFontMetrics>
#include <QHash>

#include <array>

namespace {

constexpr int kExtentMargin = 10;
constexpr int kItemHeight = 17; // pixels

int widestEntry(const NameList *list)
{
    // Shaping every name of a large table costs more than the query: a name's width is
    // taken as the sum of its characters' advances, each measured once. Kerning and
    // ligatures only make the shaped name narrower, so the extent still holds it.
    const QFontMetrics fm(list->font());
    std::array<int, 128> ascii;
    ascii.fill(-1);
    QHash<char16_t, int> others;
    int widest = 0;
    const NameListing &rows = list->listing();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView name = rows.name(i);
        int width = 0;
        bool shaped = false;
        for (const QChar ch : name) {
            const char16_t c = ch.unicode();
            if (c < 128) {
                int &advance = ascii[c];
                if (advance < 0)
                    advance = fm.horizontalAdvance(ch);
                width += advance;
            } else if (ch.isSurrogate() || ch.category() == QChar::Mark_NonSpacing) {
                // Pairs and combining marks only measure right in context.
                shaped = true;
                break;
            } else {
                auto it = others.find(c);
                if (it == others.end())
                    it = others.insert(c, fm.horizontalAdvance(ch));
                width += it.value();
            }
        }
        widest = qMax(widest, shaped ? fm.horizontalAdvance(name.toString()) : width);
    }
    return widest;
}

} // namespace

namespace WordList {

void setUp(NameList *list)
{
    list->setRowRules(kItemHeight, 0);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFont(QFont(QStringLiteral("宋体"), 11));
}

void setItemHeight(NameList *list, int height)
{
    list->setRowHeight(height);
}

void fitExtent(NameList *list)
{
    list->setExtent(widestEntry(list) + kExtentMargin);
}

} // namespace WordList
