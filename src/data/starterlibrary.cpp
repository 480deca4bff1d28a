#include "data/starterlibrary.h"

#include "data/database.h"
#include "data/differencesplit.h"
#include "data/schema.h"

#include <QStringList>
#include <QVariantList>

namespace {

struct Line
{
    bool heading;
    QString text;
};

// RichEdit-style RTF: GBK code page declared, 宋体 as the one font, every
// character outside ASCII as a \uN escape.
QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (u >= 0x80) {
            out += QStringLiteral("\\u%1?").arg(int(short(u)));
        }
    }
    return out;
}

QString explainRtf(const QList<Line> &lines)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                                 "{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
                                 "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24 ");
    for (const Line &line : lines) {
        if (line.heading)
            rtf += QStringLiteral("\\cf1\\b ") + rtfText(line.text) + QStringLiteral("\\cf0\\b0\\par\r\n");
        else
            rtf += rtfText(line.text) + QStringLiteral("\\par\r\n");
    }
    rtf += QStringLiteral("}\r\n");
    return rtf;
}

struct Comparison
{
    QString name; // the compared expressions, separated by ", "
    QList<Line> lines;
};

QList<Comparison> comparisons()
{
    return {
        {QStringLiteral("affect, effect"),
         {{true, QStringLiteral("affect")},
          {false, QStringLiteral("动词，意为“影响；使感动”，指对人或事物产生作用，多指不好的影响。")},
          {false, QStringLiteral("例：Smoking can affect your health.")},
          {true, QStringLiteral("effect")},
          {false, QStringLiteral("名词，意为“效果；影响”，常用短语 have an effect on（对……有影响）。")},
          {false, QStringLiteral("例：The medicine had a good effect on him.")},
          {true, QStringLiteral("小结")},
          {false, QStringLiteral("affect (v.) = have an effect on (n.)。effect 作动词时意为“实现；引起”，"
                                 "如 effect a change。")}}},
        {QStringLiteral("borrow, lend"),
         {{true, QStringLiteral("borrow")},
          {false, QStringLiteral("意为“借入”，即从别人那里借来，常用 borrow sth. from sb.。")},
          {false, QStringLiteral("例：May I borrow your dictionary? I borrowed two books from the library.")},
          {true, QStringLiteral("lend")},
          {false, QStringLiteral("意为“借出”，即把东西借给别人，常用 lend sb. sth. 或 lend sth. to sb.。")},
          {false, QStringLiteral("例：Could you lend me your bike? She lent her notes to Tom.")},
          {true, QStringLiteral("注意")},
          {false, QStringLiteral("两者都是短暂性动词，不能与一段时间连用；表示“借了多久”要用 keep：")},
          {false, QStringLiteral("I have kept the book for two weeks.")}}},
        {QStringLiteral("look, see, watch"),
         {{true, QStringLiteral("look")},
          {false, QStringLiteral("强调“看”的动作，是不及物动词，接宾语时要加 at。")},
          {false, QStringLiteral("例：Look at the blackboard, please.")},
          {true, QStringLiteral("see")},
          {false, QStringLiteral("强调“看到”的结果；也用于看电影、看医生等。")},
          {false, QStringLiteral("例：I looked but saw nothing. We went to see a film last night.")},
          {true, QStringLiteral("watch")},
          {false, QStringLiteral("意为“观看；注视”，指较长时间地注意看活动的事物，如看电视、看比赛。")},
          {false, QStringLiteral("例：They are watching a football match.")}}},
    };
}

// A comparison with its explanation as stored: the name and the RTF text.
struct StoredComparison
{
    QString name;
    QString rtf;
};

// A comparison as a rich-edit box saves it, to show what an explanation can look like:
// colours, bold, italic, underline, a second Chinese font and a Latin font for the examples.
StoredComparison fewLittle()
{
    return {
        QStringLiteral("few, a few, little, a little"),
        QString::fromLatin1(
            R"rtf({\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fnil\fcharset134 \'bf\'ac\'cc\'e5;}{\f2\fswiss\fcharset0 Arial;}})rtf"
            "\r\n"
            R"rtf({\colortbl ;\red0\green70\blue160;\red192\green0\blue0;\red0\green128\blue64;})rtf"
            "\r\n"
            R"rtf(\viewkind4\uc1\pard\lang2052\f0\fs24 \cf1\b\f2\fs28 few, a few, little, a little\cf0\b0\f0\fs24\par)rtf"
            "\r\n"
            R"rtf(\b \'d2\'bb\'a1\'a2\'d0\'de\'ca\'ce\'bf\'c9\'ca\'fd\'c3\'fb\'b4\'ca\'b8\'b4\'ca\'fd\b0\par)rtf"
            "\r\n"
            R"rtf(\cf2\b\f2 few\cf0\b0\f0 \'a3\'ba\'bc\'b8\'ba\'f5\'c3\'bb\'d3\'d0\'a3\'ac\'b1\'ed\'ca\'be\'b7\'f1\'b6\'a8\'a1\'a3\par)rtf"
            "\r\n"
            R"rtf(\cf2\b\f2 a few\cf0\b0\f0 \'a3\'ba\'d3\'d0\'d2\'bb\'d0\'a9\'a3\'ac\'b1\'ed\'ca\'be\'bf\'cf\'b6\'a8\'a1\'a3\par)rtf"
            "\r\n"
            R"rtf(\f2\i Few students knew the answer, but a few of them tried.\i0\f0\par)rtf"
            "\r\n"
            R"rtf(\b \'b6\'fe\'a1\'a2\'d0\'de\'ca\'ce\'b2\'bb\'bf\'c9\'ca\'fd\'c3\'fb\'b4\'ca\b0\par)rtf"
            "\r\n"
            R"rtf(\cf2\b\f2 little\cf0\b0\f0 \'a3\'ba\'bc\'b8\'ba\'f5\'c3\'bb\'d3\'d0\'a3\'ac\'b1\'ed\'ca\'be\'b7\'f1\'b6\'a8\'a1\'a3\par)rtf"
            "\r\n"
            R"rtf(\cf2\b\f2 a little\cf0\b0\f0 \'a3\'ba\'d3\'d0\'d2\'bb\'b5\'e3\'a3\'ac\'b1\'ed\'ca\'be\'bf\'cf\'b6\'a8\'a1\'a3\par)rtf"
            "\r\n"
            R"rtf(\f2\i There is little milk left, but we still have a little tea.\i0\f0\par)rtf"
            "\r\n"
            R"rtf(\cf3\f1\fs28 \'bf\'da\'be\'f7\'a3\'ba\'d3\'d0 a \'bf\'cf\'b6\'a8\'a3\'ac\'ce\'de a \'b7\'f1\'b6\'a8\'a3\'bb\'bf\'c9\'ca\'fd\'d3\'c3 few\'a3\'ac\'b2\'bb\'bf\'c9\'ca\'fd\'d3\'c3 little\'a1\'a3\cf0\f0\fs24\par)rtf"
            "\r\n"
            R"rtf(\ul \'d7\'a2\'d2\'e2\ulnone \'a3\'baquite a few \'d2\'e2\'ce\'aa\'a1\'b0\'cf\'e0\'b5\'b1\'b6\'e0\'a1\'b1\'a3\'ac\'b1\'ed\'ca\'be\'bf\'cf\'b6\'a8\'a3\'bbonly a few \'d2\'e2\'ce\'aa\'a1\'b0\'d6\'bb\'d3\'d0\'bc\'b8\'b8\'f6\'a1\'b1\'a3\'ac\'c7\'bf\'b5\'f7\'c9\'d9\'a1\'a3\par)rtf"
            "\r\n"
            R"rtf(})rtf"
            "\r\n")};
}

struct Row
{
    QString table;
    QVariantList values; // in the table's field order
};

QList<Row> wordEntries()
{
    return {
        {QStringLiteral("A"),
         {QStringLiteral("abandon"), QStringLiteral("abandon v.\n"
                                                    "1. 放弃；中止（计划、活动等）\n"
                                                    "   They had to abandon the game because of the rain.\n"
                                                    "2. 抛弃；离弃（人或地方）\n"
                                                    "   The baby was abandoned by its mother.\n"
                                                    "短语：abandon oneself to 沉溺于\n"
                                                    "   He abandoned himself to despair.")}},
        {QStringLiteral("A"),
         {QStringLiteral("afford"), QStringLiteral("afford v.\n"
                                                   "1. （常与 can, could, be able to 连用）买得起；担负得起\n"
                                                   "   We can't afford a new car this year.\n"
                                                   "   I can't afford to waste any more time.\n"
                                                   "2. 提供；给予\n"
                                                   "   The tree afforded us shelter from the rain.\n"
                                                   "注意：afford 后接不定式（afford to do），不接 -ing 形式。")}},
        {QStringLiteral("B"),
         {QStringLiteral("benefit"), QStringLiteral("benefit n. & v.\n"
                                                    "n. 好处；利益；救济金\n"
                                                    "   the benefits of regular exercise\n"
                                                    "   for the benefit of 为了……的利益\n"
                                                    "v. 有益于；得益于\n"
                                                    "   The new law will benefit the poor.\n"
                                                    "   Students can benefit from reading widely.\n"
                                                    "搭配：benefit from / by 从……中获益")}},
        {QStringLiteral("C"),
         {QStringLiteral("consider"), QStringLiteral("consider v.\n"
                                                     "1. 考虑；细想 —— consider doing sth.\n"
                                                     "   Have you considered moving to a bigger city?\n"
                                                     "2. 认为；把……看作 —— consider sb./sth. (to be) ...\n"
                                                     "   We consider him (to be) an honest man.\n"
                                                     "   I consider it important to learn English well.\n"
                                                     "派生词：consideration n. 考虑；considerate adj. 体贴的")}},
        {QStringLiteral("M"),
         {QStringLiteral("manage"), QStringLiteral("manage v.\n"
                                                   "1. 设法完成（困难的事）—— manage to do sth.\n"
                                                   "   Did you manage to finish the work on time?\n"
                                                   "   比较：try to do 努力去做（未必成功）；manage to do 设法做成了\n"
                                                   "2. 管理；经营\n"
                                                   "   She manages a small hotel by the sea.\n"
                                                   "派生词：management n. 管理；manager n. 经理")}},
        {QStringLiteral("T"),
         {QStringLiteral("tend"), QStringLiteral("tend v.\n"
                                                 "1. 倾向；往往会 —— tend to do sth.\n"
                                                 "   People tend to eat more in winter.\n"
                                                 "2. 照料；照顾\n"
                                                 "   Nurses tended the wounded.\n"
                                                 "派生词：tendency n. 倾向；趋势")}},
        {QStringLiteral("其它"),
         {QStringLiteral("3D"), QStringLiteral("3D（three-dimensional 的缩写）adj. 三维的；立体的\n"
                                               "   a 3D film 立体电影\n"
                                               "   3D printing 三维打印\n"
                                               "读作 three D。")}},
        {QStringLiteral("其它"),
         {QStringLiteral("24/7"), QStringLiteral("24/7 adv. & adj. 一天 24 小时、一周 7 天地；全天候（的）\n"
                                                 "   The shop is open 24/7.\n"
                                                 "   24/7 customer service 全天候客户服务\n"
                                                 "读作 twenty-four seven，多用于口语。")}},
    };
}

QList<Row> phraseEntries()
{
    // Phrase collection: phrase, upper-cased first character, explanation.
    const QList<QStringList> collection = {
        {QStringLiteral("make up one's mind"),
         QStringLiteral("下定决心；拿定主意\nHe made up his mind to study medicine.")},
        {QStringLiteral("as a result"),
         QStringLiteral("结果；因此\nIt rained heavily. As a result, the match was put off.")},
        {QStringLiteral("in spite of"),
         QStringLiteral("尽管；不管（后接名词或代词）\nIn spite of the rain, they went out.")},
        {QStringLiteral("at first"), QStringLiteral("起初；开始时\nAt first I didn't like him.")},
        {QStringLiteral("by accident"), QStringLiteral("偶然地；意外地\nI met an old friend by accident.")},
        {QStringLiteral("on purpose"), QStringLiteral("故意地；有意地\nHe broke the window on purpose.")},
        {QStringLiteral("take part in"), QStringLiteral("参加（活动）\nAll of us took part in the sports meeting.")},
        {QStringLiteral("in charge of"), QStringLiteral("负责；主管\nMr Li is in charge of the class.")},
        {QStringLiteral("no longer"), QStringLiteral("不再\nHe no longer lives here.")},
        {QStringLiteral("from time to time"),
         QStringLiteral("时常；有时\nHe visits his grandparents from time to time.")},
        {QStringLiteral("be fond of"), QStringLiteral("喜欢；爱好\nShe is fond of music.")},
    };
    // Verb phrases: verb word, closing particle, phrase, explanation; group A, group B.
    struct VerbPhrase
    {
        QString verb;
        QString particle;
        QString phrase;
        QString explain;
        bool inA;
        bool inB;
    };
    const QList<VerbPhrase> verbs = {
        {QStringLiteral("look"), QStringLiteral("after"), QStringLiteral("look after"),
         QStringLiteral("照顾；照料\nShe looks after her sick mother."), true, true},
        {QStringLiteral("look"), QStringLiteral("to"), QStringLiteral("look forward to"),
         QStringLiteral("期待；盼望（to 是介词，后接名词或动名词）\nI'm looking forward to hearing from you."), true,
         true},
        {QStringLiteral("give"), QStringLiteral("up"), QStringLiteral("give up"),
         QStringLiteral("放弃；戒掉\nHe gave up smoking last year."), true, true},
        {QStringLiteral("put"), QStringLiteral("off"), QStringLiteral("put off"),
         QStringLiteral("推迟；延期\nThe meeting was put off till Friday."), true, true},
        {QStringLiteral("take"), QStringLiteral("after"), QStringLiteral("take after"),
         QStringLiteral("（外貌、性格）像（父母等长辈）\nShe takes after her mother."), true, true},
        {QStringLiteral("turn"), QStringLiteral("down"), QStringLiteral("turn down"),
         QStringLiteral("拒绝；调低（音量等）\nHe turned down my offer. Please turn down the radio."), true, true},
        {QStringLiteral("come"), QStringLiteral("across"), QStringLiteral("come across"),
         QStringLiteral("偶然遇见；偶然发现\nI came across an old photo in the drawer."), true, false},
        {QStringLiteral("run"), QStringLiteral("of"), QStringLiteral("run out of"),
         QStringLiteral("用完；耗尽\nWe have run out of milk."), true, false},
        {QStringLiteral("depend"), QStringLiteral("on"), QStringLiteral("depend on"),
         QStringLiteral("依靠；取决于\nWhether we go or not depends on the weather."), true, false},
        {QStringLiteral("set"), QStringLiteral("about"), QStringLiteral("set about"),
         QStringLiteral("开始；着手（做某事）\nThey set about building a new school."), false, true},
        {QStringLiteral("get"), QStringLiteral("with"), QStringLiteral("get along with"),
         QStringLiteral("与……相处\nHow are you getting along with your classmates?"), false, true},
    };

    QList<Row> rows;
    for (const QStringList &entry : collection)
        rows.append({QStringLiteral("EnPhrases"), {entry[0], entry[0].left(1).toUpper(), entry[1]}});
    for (const VerbPhrase &v : verbs) {
        if (v.inA)
            rows.append({QStringLiteral("VerbA"), {v.verb, v.phrase, v.explain}});
    }
    for (const VerbPhrase &v : verbs) {
        if (v.inB)
            rows.append({QStringLiteral("VerbB"), {v.particle, v.phrase, v.explain}});
    }
    return rows;
}

struct VocabularyWord
{
    const char *word;
    const char *sound; // phonetic-font characters, without the frame
    QString meaning;
    bool marked;
    bool secondLevel;
};

QList<Row> vocabularyEntries()
{
    struct Unit
    {
        QString table;
        QString edition;
        QString unit;
        QList<VocabularyWord> words;
    };
    const QList<Unit> units = {
        {QStringLiteral("SeniorI"),
         QStringLiteral("人教版（必修）"),
         QStringLiteral("Unit 1"),
         {
             {"survey", "5s\\:veI", QStringLiteral("n. 调查；民意调查 vt. 调查；审视"), false, false},
             {"volunteer", "7vClEn5tIE", QStringLiteral("n. 志愿者 adj. 志愿的 vi. & vt. 自愿"), false, false},
             {"confusing", "kEn5fju:zIN", QStringLiteral("adj. 难以理解的；令人困惑的"), false, false},
             {"debate", "dI5beIt", QStringLiteral("n. 辩论；争论 vi. & vt. 辩论；争论"), false, true},
             {"teenager", "5ti:neIdVE", QStringLiteral("n. （13至19岁之间的）青少年"), false, false},
             {"schedule", "5Fedju:l", QStringLiteral("n. 工作计划；日程安排 vt. 安排；预定"), false, false},
             {"challenge", "5tFAlIndV", QStringLiteral("n. 挑战；艰巨任务 vt. 怀疑；向……挑战"), false, false},
             {"advanced", "Ed5va:nst", QStringLiteral("adj. 高级的；先进的；高等的"), false, true},
         }},
        {QStringLiteral("SeniorI"),
         QStringLiteral("人教版（必修）"),
         QStringLiteral("Unit 2"),
         {
             {"transport", "5trAnspC:t", QStringLiteral("n. 交通运输系统 vt. 运输；运送"), false, false},
             {"package", "5pAkIdV", QStringLiteral("n. 包裹；包装盒 vt. 将……包装好"), false, false},
             {"destination", "7destI5neIFn", QStringLiteral("n. 目的地；终点"), false, false},
             {"rent", "rent", QStringLiteral("vt. 租用；出租 n. 租金"), false, false},
             {"flight", "flaIt", QStringLiteral("n. 航班；航程；飞行"), false, false},
             {"scenery", "5si:nEri", QStringLiteral("n. 风景；景色"), false, true},
             {"amazing", "E5meIzIN", QStringLiteral("adj. 令人惊奇的；令人惊喜的"), false, false},
             {"visa", "5vi:zE", QStringLiteral("n. 签证"), true, false},
         }},
        {QStringLiteral("SeniorII"),
         QStringLiteral("人教版（选择性必修）"),
         QStringLiteral("Unit 1"),
         {
             {"cholera", "5kClErE", QStringLiteral("n. 霍乱"), true, false},
             {"scientific", "7saIEn5tIfIk", QStringLiteral("adj. 科学（上）的；关于科学的"), false, false},
             {"outbreak", "5autbreIk", QStringLiteral("n. （战争、疾病等）爆发；暴发"), true, true},
             {"expert", "5eksp\\:t", QStringLiteral("n. 专家；行家 adj. 熟练的；内行的"), false, false},
             {"absorb", "Eb5zC:b", QStringLiteral("vt. 吸收；理解；使专心"), false, true},
             {"contribute", "kEn5trIbju:t", QStringLiteral("vi. & vt. 捐献；捐助；贡献"), false, false},
             {"enthusiastic", "In7Pju:zi5AstIk", QStringLiteral("adj. 热情的；热心的"), false, true},
         }},
        {QStringLiteral("SeniorII"),
         QStringLiteral("人教版（选择性必修）"),
         QStringLiteral("Unit 2"),
         {
             {"technology", "tek5nClEdVi", QStringLiteral("n. 技术；工艺"), false, false},
             {"artificial", "7a:tI5fIFl", QStringLiteral("adj. 人造的；假的"), false, false},
             {"intelligence", "In5telIdVEns", QStringLiteral("n. 智力；智慧；智能"), false, false},
             {"individual", "7IndI5vIdVuEl", QStringLiteral("adj. 单独的；个人的 n. 个人"), false, false},
             {"convenient", "kEn5vi:niEnt", QStringLiteral("adj. 方便的；便利的；近便的"), false, false},
             {"breakthrough", "5breIkPru:", QStringLiteral("n. 重大进展；突破"), false, true},
             {"measure", "5meVE", QStringLiteral("n. 措施；方法 vt. 测量；衡量"), false, false},
             {"official", "E5fIFl", QStringLiteral("adj. 官方的；正式的 n. 官员"), false, false},
         }},
        // Expressions without a transcription, and one long enough for a taller row.
        {QStringLiteral("SeniorIII"),
         QStringLiteral("人教版（选择性必修）"),
         QStringLiteral("Unit 1"),
         {
             {"reflect", "rI5flekt", QStringLiteral("vi. & vt. 反映；反射；思考"), false, false},
             {"appreciate", "E5pri:FieIt", QStringLiteral("vt. 欣赏；感激；领会"), false, false},
             {"be accustomed to", "", QStringLiteral("习惯于"), false, false},
             {"etiquette", "5etIket", QStringLiteral("n. 礼节；礼仪"), true, true},
             {"superstition", "7su:pE5stIFn", QStringLiteral("n. 迷信；迷信观念"), true, false},
             {"parade", "pE5reId", QStringLiteral("n. 游行；检阅 vi. 游行"), false, true},
             {"in honour of", "", QStringLiteral("为了纪念；为向……表示敬意"), false, false},
         }},
        {QStringLiteral("SeniorIII"),
         QStringLiteral("人教版（选择性必修）"),
         QStringLiteral("Unit 2"),
         {
             {"distinguish", "dI5stINgwIF", QStringLiteral("vi. & vt. 区别；辨别；使出众"), false, false},
             {"biography", "baI5CgrEfi", QStringLiteral("n. 传记"), false, false},
             {"worthwhile", "7w\\:P5waIl", QStringLiteral("adj. 值得做的；值得花时间的"), false, true},
             {"mercy", "5m\\:si", QStringLiteral("n. 仁慈；宽恕"), true, false},
             {"apart from", "", QStringLiteral("除……之外；此外"), false, false},
             {"outstanding", "aut5stAndIN", QStringLiteral("adj. 杰出的；优秀的；显著的"), true, true},
         }},
    };

    QList<Row> rows;
    for (const Unit &unit : units) {
        for (const VocabularyWord &w : unit.words) {
            rows.append({unit.table,
                         {unit.edition, unit.unit, w.marked ? QStringLiteral("△") : QString(QLatin1String("")),
                          QString::fromLatin1(w.word), w.secondLevel ? QStringLiteral("1") : QStringLiteral("0"),
                          *w.sound ? QStringLiteral("/ ") + QString::fromLatin1(w.sound) + QLatin1Char('/')
                                   : QString(QLatin1String("")),
                          w.meaning}});
        }
    }
    return rows;
}

QList<Row> comparisonEntries()
{
    QList<StoredComparison> all;
    for (const Comparison &c : comparisons())
        all.append({c.name, explainRtf(c.lines)});
    all.append(fewLittle());
    QList<Row> rows;
    for (const StoredComparison &c : all)
        rows.append({QStringLiteral("LightTell"), {c.name, c.rtf}});
    // One keyword row per compared expression, in name order.
    for (const StoredComparison &c : all) {
        for (const QString &keyword : DifferenceSplit::run(c.name).keywords)
            rows.append({QStringLiteral("LightIndex"), {keyword, c.name}});
    }
    return rows;
}

bool insertRows(Database &db, const QList<Row> &rows)
{
    for (const Row &row : rows) {
        if (!StarterLibrary::insertRow(db, row.table, row.values))
            return false;
    }
    return true;
}

} // namespace

bool StarterLibrary::write(Database &db)
{
    Transaction transaction(db);
    if (!transaction.isActive())
        return false;
    if (!insertRows(db, wordEntries()) || !insertRows(db, phraseEntries()) || !insertRows(db, vocabularyEntries()) ||
        !insertRows(db, comparisonEntries()))
        return false;
    return transaction.commit();
}

bool StarterLibrary::insertRow(Database &db, const QString &table, const QVariantList &values, QString *error)
{
    const TableDef *def = Schema::find(table);
    if (!def || def->fields.size() != values.size()) {
        if (error)
            *error = QStringLiteral("row does not fit table %1").arg(table);
        return false;
    }
    QStringList columns;
    QStringList marks;
    for (const QString &field : def->fields) {
        columns << Schema::quoteIdentifier(field);
        marks << QStringLiteral("?");
    }
    if (!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(Schema::quoteIdentifier(def->name), columns.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", "))),
                 values)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}
