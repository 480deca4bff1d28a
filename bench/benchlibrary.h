#pragma once

// The bench library: letter table A holds 20 000 words with RTF explanations of a few
// hundred bytes to a few KB, the phrase collection 50 000 phrases, the rest spread over
// the other tables; in a smaller library each keeps its share.

#include "data/database.h"
#include "data/schema.h"

#include "benchsupport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace BenchLibrary {

const QString kBigTable = QStringLiteral("A");
constexpr int kBigCount = 20000;
constexpr int kPhraseCount = 50000;

// Record counts per table: the big letter table, a share for phrases, vocabulary and
// comparisons, the rest spread over the other word tables.
inline QList<QPair<QString, int>> distribution(int total)
{
    // The big tables keep their share of the full-size library in a smaller one.
    const int big = int(qint64(kBigCount) * total / 163000);
    const int phrases = int(qint64(kPhraseCount) * total / 163000);
    int rest = total - big - phrases;
    QList<QPair<QString, int>> plan{{kBigTable, big}, {QStringLiteral("EnPhrases"), phrases}};
    const QList<QPair<QString, int>> shares{{QStringLiteral("VerbA"), 10},     {QStringLiteral("VerbB"), 10},
                                            {QStringLiteral("SeniorI"), 10},   {QStringLiteral("SeniorII"), 10},
                                            {QStringLiteral("SeniorIII"), 10}, {QStringLiteral("LightTell"), 3}};
    int given = 0;
    for (const auto &[table, percent] : shares) {
        const int count = int(qint64(rest) * percent / 100);
        plan.append({table, count});
        given += count;
    }
    rest -= given;
    QStringList words = Schema::wordTables();
    words.removeAll(kBigTable);
    for (int i = 0; i < words.size(); ++i)
        plan.append({words[i], rest / int(words.size()) + (i < rest % int(words.size()) ? 1 : 0)});
    return plan;
}

// An explanation as the rich-text box writes it: GBK text in a Chinese font, an English
// example in a second font, bold and colour; from a few hundred bytes to a few KB.
inline QString rtfExplanation(const QString &name, int i)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl"
                                 "{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
                                 "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                                 "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24\\b\\cf1 %1\\b0\\cf0  n. ")
                      .arg(name);
    const int senses = 1 + (i * 7919) % 12;
    for (int k = 0; k < senses; ++k) {
        rtf += QStringLiteral("\\'bd\\'e2\\'ca\\'cd %1\\'a3\\'ba\\'d3\\'c3\\'d3\\'da\\'b2\\'e2\\'ca\\'d4"
                              "\\'b5\\'c4\\'cb\\'b5\\'c3\\'f7\\'ce\\'c4\\'d7\\'d6\\par\r\n"
                              "\\f1\\cf2 Example %1: This is an example sentence with %2 in it.\\cf0\\f0\\par\r\n")
                   .arg(k + 1)
                   .arg(name);
    }
    return rtf + QStringLiteral("}\r\n");
}

inline QVariantList rowFor(const QString &table, int i)
{
    const QString name = benchWord(i);
    const QString explain =
        QStringLiteral("%1 n. 解释第 %2 条；用于测试的说明文字\n例：This is example sentence %2 for %1.\n"
                       "搭配：%1 with sth. 与……一起")
            .arg(name)
            .arg(i);
    const TableDef *def = Schema::find(table);
    if (table == kBigTable)
        return {name, rtfExplanation(name, i)};
    if (def->fields.size() == 2 && table == QLatin1String("LightTell"))
        return {name + QStringLiteral(", ") + name + QStringLiteral("s"),
                QStringLiteral("{\\rtf1\\ansi ") + name + QStringLiteral("}")};
    if (def->fields.size() == 2)
        return {name, explain};
    if (table == QLatin1String("EnPhrases"))
        return {name + QStringLiteral(" up"), name.left(1).toUpper(), explain};
    if (table == QLatin1String("VerbA"))
        return {name, name + QStringLiteral(" after"), explain};
    if (table == QLatin1String("VerbB"))
        return {QStringLiteral("after"), name + QStringLiteral(" after"), explain};
    return {QStringLiteral("人教版（必修）"),
            QStringLiteral("Unit %1").arg(i % 5 + 1),
            QString(QLatin1String("")),
            name,
            QStringLiteral("0"),
            QStringLiteral("/ 5s\\:veI/"),
            QStringLiteral("n. 调查")};
}

inline bool generate(Database &db, int total)
{
    Transaction transaction(db);
    int serial = 0;
    for (const auto &[table, count] : distribution(total)) {
        const TableDef *def = Schema::find(table);
        Statement insert(db, insertRowSql(*def));
        for (int i = 0; i < count; ++i) {
            insert.reset();
            insert.bindAll(rowFor(table, serial++));
            if (!insert.exec())
                return false;
        }
    }
    return db.exec(QStringLiteral("UPDATE RecordCnt SET TotalNumber = ?"), {Schema::countMaterial(db)}) &&
           transaction.commit();
}

// Creates the library at `path` and fills it with `total` entries.
inline bool create(const QString &path, const QString &key, int total)
{
    Database db;
    return db.create(path, key) && Schema::create(db) && generate(db, total);
}

} // namespace BenchLibrary
