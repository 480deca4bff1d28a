#include "data/differencesplit.h"

#include "data/casefold.h"

#include <QSet>

bool DifferenceSplit::isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0xFF0C); // "，"
}

DifferenceSplit::Result DifferenceSplit::run(const QString &typedName)
{
    Result result;
    result.name = typedName.trimmed();
    if (result.name.isEmpty()) {
        result.problem = Problem::EmptyName;
        return result;
    }

    qsizetype start = 0;
    for (qsizetype i = 0; i < result.name.size(); ++i) {
        if (!isSeparator(result.name.at(i)))
            continue;
        ++result.separatorCount;
        result.pieces << result.name.mid(start, i - start);
        start = i + 1;
    }
    result.pieces << result.name.mid(start);

    // An empty piece ("make,,do", "make,") names nothing, and a repeated one names the same
    // expression again: neither makes a keyword row, and neither counts as an expression.
    QSet<QString> seen;
    for (const QString &piece : std::as_const(result.pieces)) {
        const QString keyword = piece.trimmed();
        if (keyword.isEmpty())
            continue;
        const QString folded = CaseFold::fold(keyword);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        result.keywords << keyword;
    }

    if (result.separatorCount == 0 || result.keywords.size() < kMinExpressions)
        result.problem = Problem::TooFewExpressions;
    else if (result.keywords.size() > kMaxExpressions)
        result.problem = Problem::TooManyExpressions;
    return result;
}

QString DifferenceSplit::message(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::EmptyName:
        return QStringLiteral("名称栏不能为空！");
    case Problem::TooFewExpressions:
        return QStringLiteral("至少需要两个表达，各个表达之间用逗号隔开。");
    case Problem::TooManyExpressions:
        return QStringLiteral("最多接受十组比较词语。");
    }
    return {};
}

QString DifferenceSplit::title(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::EmptyName:
        return QStringLiteral("保存出错");
    case Problem::TooFewExpressions:
    case Problem::TooManyExpressions:
        return QStringLiteral("错误提示");
    }
    return {};
}

int DifferenceSplit::style(Problem problem)
{
    return problem == Problem::None ? 0 : 9;
}
