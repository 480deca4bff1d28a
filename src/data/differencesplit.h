#pragma once

#include <QString>
#include <QStringList>

// Splits the name of a comparison into its compared expressions: the keywords of the
// index. Expressions are separated by ASCII "," or full-width "，"; a comparison names
// two to ten of them.
class DifferenceSplit final
{
public:
    enum class Problem {
        None,
        EmptyName,          // "名称栏不能为空！"
        TooFewExpressions,  // "至少需要两个表达，各个表达之间用逗号隔开。"
        TooManyExpressions, // "最多接受十组比较词语。"
    };

    struct Result
    {
        QString name;           // the typed name without surrounding spaces: the entry's name
        QStringList pieces;     // the texts between separators, unchanged, empty ones included
        QStringList keywords;   // the expressions: pieces trimmed, empty and repeated ones left out
        int separatorCount = 0; // commas of both kinds in the name
        Problem problem = Problem::None;

        bool isValid() const { return problem == Problem::None; }
    };

    static constexpr int kMinExpressions = 2;
    static constexpr int kMaxExpressions = 10;

    static Result run(const QString &typedName);
    static bool isSeparator(QChar c);

    // The message for a refused name, its title and its message style number; empty for None.
    static QString message(Problem problem);
    static QString title(Problem problem);
    static int style(Problem problem); // 9: critical, OK only
};
