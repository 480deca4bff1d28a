#include "data/differencesplit.h"

#include <QTest>

using Problem = DifferenceSplit::Problem;
Q_DECLARE_METATYPE(DifferenceSplit::Problem)

class TestDifferenceSplit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void messages_data();
    void messages();
};

namespace {

QString numbered(int count, const QString &separator)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("word%1").arg(i + 1);
    return words.join(separator);
}

QStringList numberedList(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("word%1").arg(i + 1);
    return words;
}

} // namespace

void TestDifferenceSplit::split_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<int>("separators");

    QTest::newRow("two, ASCII comma") << "make, do" << Problem::None << "make, do" << QStringList{"make", "do"} << 1;
    QTest::newRow("three, full-width commas")
        << "make，do，have" << Problem::None << "make，do，have" << QStringList{"make", "do", "have"} << 2;
    QTest::newRow("both kinds mixed") << "look,see，watch" << Problem::None << "look,see，watch"
                                      << QStringList{"look", "see", "watch"} << 2;
    QTest::newRow("surrounding spaces") << "   affect ,  effect   " << Problem::None << "affect ,  effect"
                                        << QStringList{"affect", "effect"} << 1;
    QTest::newRow("ideographic and tab spaces")
        << "\tborrow，\u3000lend\u3000" << Problem::None << "borrow，\u3000lend" << QStringList{"borrow", "lend"} << 1;
    QTest::newRow("apostrophe, quotes, Chinese") << "one's, \"ones\"，看见" << Problem::None << "one's, \"ones\"，看见"
                                                 << QStringList{"one's", "\"ones\"", "看见"} << 2;
    QTest::newRow("ten expressions") << numbered(10, QStringLiteral(", ")) << Problem::None
                                     << numbered(10, QStringLiteral(", ")) << numberedList(10) << 9;
    QTest::newRow("ten expressions, full-width") << numbered(10, QStringLiteral("，")) << Problem::None
                                                 << numbered(10, QStringLiteral("，")) << numberedList(10) << 9;
    QTest::newRow("eleven expressions") << numbered(11, QStringLiteral(",")) << Problem::TooManyExpressions
                                        << numbered(11, QStringLiteral(",")) << numberedList(11) << 10;
    QTest::newRow("one expression") << "make" << Problem::TooFewExpressions << "make" << QStringList{"make"} << 0;
    QTest::newRow("empty") << "" << Problem::EmptyName << "" << QStringList{} << 0;
    QTest::newRow("spaces only") << "   " << Problem::EmptyName << "" << QStringList{} << 0;

    // Empty pieces name nothing: they make no keyword row and no expression.
    QTest::newRow("empty piece between") << "make,,do" << Problem::None << "make,,do" << QStringList{"make", "do"} << 2;
    QTest::newRow("blank piece between") << "make, ，do" << Problem::None << "make, ，do" << QStringList{"make", "do"}
                                         << 2;
    QTest::newRow("trailing comma, one expression")
        << "make," << Problem::TooFewExpressions << "make," << QStringList{"make"} << 1;
    QTest::newRow("leading comma, one expression")
        << "，make" << Problem::TooFewExpressions << "，make" << QStringList{"make"} << 1;
    QTest::newRow("commas only") << ", ，," << Problem::TooFewExpressions << ", ，," << QStringList{} << 3;
    QTest::newRow("ten expressions and a trailing comma")
        << numbered(10, QStringLiteral(",")) + QLatin1Char(',') << Problem::None
        << numbered(10, QStringLiteral(",")) + QLatin1Char(',') << numberedList(10) << 10;
    // The same expression twice is one expression.
    QTest::newRow("repeated without regard to case")
        << "make, Make" << Problem::TooFewExpressions << "make, Make" << QStringList{"make"} << 1;
    QTest::newRow("repeated among others")
        << "make, do, MAKE" << Problem::None << "make, do, MAKE" << QStringList{"make", "do"} << 2;
}

void TestDifferenceSplit::split()
{
    QFETCH(QString, typed);
    QFETCH(Problem, problem);
    QFETCH(QString, name);
    QFETCH(QStringList, keywords);
    QFETCH(int, separators);

    const DifferenceSplit::Result result = DifferenceSplit::run(typed);
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.isValid(), problem == Problem::None);
    QCOMPARE(result.name, name);
    QCOMPARE(result.keywords, keywords);
    QCOMPARE(result.separatorCount, separators);
    if (!name.isEmpty()) {
        // The pieces are the texts between the separators, unchanged.
        QCOMPARE(result.pieces.size(), separators + 1);
        QString joined;
        for (qsizetype i = 0; i < result.pieces.size(); ++i) {
            if (i > 0)
                joined += name.at(joined.size());
            joined += result.pieces.at(i);
        }
        QCOMPARE(joined, name);
    }
}

void TestDifferenceSplit::messages_data()
{
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");
    QTest::newRow("none") << Problem::None << ""
                          << "" << 0;
    QTest::newRow("empty name") << Problem::EmptyName << "名称栏不能为空！"
                                << "保存出错" << 9;
    QTest::newRow("too few") << Problem::TooFewExpressions << "至少需要两个表达，各个表达之间用逗号隔开。"
                             << "错误提示" << 9;
    QTest::newRow("too many") << Problem::TooManyExpressions << "最多接受十组比较词语。"
                              << "错误提示" << 9;
}

void TestDifferenceSplit::messages()
{
    QFETCH(Problem, problem);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, style);
    QCOMPARE(DifferenceSplit::message(problem), message);
    QCOMPARE(DifferenceSplit::title(problem), title);
    QCOMPARE(DifferenceSplit::style(problem), style);
}

QTEST_GUILESS_MAIN(TestDifferenceSplit)
#include "tst_differencesplit.moc"
