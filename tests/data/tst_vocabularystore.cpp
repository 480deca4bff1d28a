#include "libraryfixture.h"
#include "testfixture.h"

#include "data/apppaths.h"
#include "data/database.h"
#include "data/library.h"
#include "data/vocabularystore.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// A grade table row in field order: edition, unit, signal, word, level, sound, meaning.
TestRow vocab(const QString &table, const QString &unit, const QString &word, const QString &meaning,
              const QVariant &signal = QStringLiteral(""), const QVariant &level = QStringLiteral("0"),
              const QVariant &sound = QStringLiteral(""))
{
    return {table, {QStringLiteral("人教版（必修）"), unit, signal, word, level, sound, meaning}};
}

// The stored fields of a record, read on a connection of its own.
QStringList storedFields(const QString &table, qint64 rowid)
{
    Database db;
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("cannot open")};
    Statement query(db, QStringLiteral("SELECT Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, Vo_Sound, "
                                       "Vo_Meaning FROM %1 WHERE rowid = ?")
                            .arg(table));
    query.bind(1, rowid);
    if (!query.step())
        return {};
    QStringList fields;
    for (int i = 0; i < 7; ++i)
        fields << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
    return fields;
}

QStringList words(const std::vector<VocabularyRow> &rows)
{
    QStringList list;
    for (const VocabularyRow &row : rows)
        list << row.word;
    return list;
}

QStringList items(const std::vector<RecitationItem> &list)
{
    QStringList out;
    for (const RecitationItem &item : list)
        out << item.word + QLatin1Char('=') + item.meaning;
    return out;
}

// Overwrites 1 KB inside the file, as a failing disk or an interrupted copy would.
bool damage(const QString &path, double where)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 offset = qint64(double(f.size()) * where) / 1024 * 1024;
    f.seek(offset);
    return f.write(QByteArray(1024, '\x5a')) == 1024;
}

} // namespace

// The grade tables through the store, on a real encrypted library.
class TestVocabularyStore final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<Database> m_db;

    bool openLibrary(const QList<TestRow> &rows)
    {
        m_db.reset();
        m_folder = std::make_unique<TempAppFolder>();
        QString error;
        if (!writeTestLibrary(AppPaths::databaseFile(), rows, &error)) {
            qWarning() << error;
            return false;
        }
        m_db = std::make_unique<Database>();
        return m_db->open(AppPaths::databaseFile(), testDatabaseKey());
    }

private Q_SLOTS:
    void cleanup()
    {
        m_db.reset();
        m_folder.reset();
    }

    void gradeRowsCarryRecordAndFields()
    {
        QVERIFY(openLibrary({
            vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("survey"),
                  QStringLiteral("n. 调查"), QStringLiteral("△"), QStringLiteral("1"), QStringLiteral("/ 5s\\:veI/")),
            vocab(QStringLiteral("SeniorII"), QStringLiteral("Unit 1"), QStringLiteral("cholera"),
                  QStringLiteral("n. 霍乱")),
            {QStringLiteral("SeniorI"),
             {QVariant(), QVariant(), QVariant(), QStringLiteral("blank"), QVariant(), QVariant(), QVariant()}},
            vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 2"), QStringLiteral("rent"), QStringLiteral("租金")),
        }));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> rows;
        QVERIFY(store.gradeRows(QStringLiteral("SeniorI"), &rows));
        QCOMPARE(words(rows), (QStringList{"survey", "blank", "rent"}));
        QVERIFY(rows[0].rowid < rows[1].rowid && rows[1].rowid < rows[2].rowid);
        for (const VocabularyRow &row : rows)
            QCOMPARE(row.table, QStringLiteral("SeniorI"));
        const VocabularyRow &survey = rows[0];
        QCOMPARE(survey.edition, QStringLiteral("人教版（必修）"));
        QCOMPARE(survey.unit, QStringLiteral("Unit 1"));
        QCOMPARE(survey.signal, QStringLiteral("△"));
        QCOMPARE(survey.level, QStringLiteral("1"));
        QCOMPARE(survey.sound, QStringLiteral("/ 5s\\:veI/"));
        QCOMPARE(survey.meaning, QStringLiteral("n. 调查"));
        // Null fields read as empty text.
        for (int i = 0; i < VocabularyEntry::kFieldCount; ++i) {
            if (i != 3) {
                QVERIFY(rows[1].field(i).isEmpty());
                QVERIFY(!rows[1].field(i).isNull());
            }
        }

        VocabularyRow one;
        QVERIFY(store.entry(QStringLiteral("SeniorI"), survey.rowid, &one));
        QCOMPARE(static_cast<const VocabularyEntry &>(one), static_cast<const VocabularyEntry &>(survey));
        QCOMPARE(one.rowid, survey.rowid);
        QVERIFY(!store.entry(QStringLiteral("SeniorI"), 999, &one));
        QVERIFY(store.lastError().isEmpty());

        int count = -1;
        QVERIFY(store.count(QStringLiteral("SeniorII"), &count));
        QCOMPARE(count, 1);
        QVERIFY(store.gradeRows(QStringLiteral("SeniorIII"), &rows));
        QVERIFY(rows.empty());
        QVERIFY(store.count(QStringLiteral("SeniorIII"), &count));
        QCOMPARE(count, 0);
    }

    // The listing's block holds what the rows and the rules give: the shown texts, the word
    // cells of either list, the row heights (counted in UTF-16 as the rules count), the level
    // and mark as stored, and the unit list.
    void blockAgreesWithTheRowsAndRules()
    {
        const QString kSeniorI = QStringLiteral("SeniorI");
        const auto times = [](const QString &text, int n) { return text.repeated(n); };
        QVERIFY(openLibrary({
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"),
                  QStringLiteral("△"), QStringLiteral("1"), QStringLiteral("/ 5s\\:veI/")),
            vocab(kSeniorI, QStringLiteral(" Unit 2 "), QStringLiteral("spaced mark"), times(QStringLiteral("调"), 15),
                  QStringLiteral(" △ "), QStringLiteral("2")),
            vocab(kSeniorI, QStringLiteral("Unit 2"), QStringLiteral("star"), times(QStringLiteral("调"), 16),
                  QStringLiteral("*"), QStringLiteral("")),
            {kSeniorI,
             {QVariant(), QVariant(), QVariant(), QStringLiteral("blank"), QVariant(), QVariant(), QVariant()}},
            vocab(kSeniorI, QStringLiteral("Unit 1"), times(QStringLiteral("𝑥"), 7), times(QStringLiteral("é"), 15)),
            vocab(kSeniorI, QStringLiteral("Unit 3"), times(QStringLiteral("𝑥"), 8), QStringLiteral("x")),
            vocab(kSeniorI, QStringLiteral("Unit 3"), QStringLiteral("accent"), times(QStringLiteral("é"), 16)),
            vocab(kSeniorI, times(QStringLiteral("u"), 16), QStringLiteral("long unit"), QStringLiteral("义"),
                  QStringLiteral("△"), QStringLiteral("0")),
            vocab(kSeniorI, QStringLiteral("Unit 1"), QStringLiteral("mixed"),
                  QStringLiteral("n. 调查；民意调查 vt. 审视"), QStringLiteral(""), QStringLiteral("1")),
        }));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> rows;
        QVERIFY(store.gradeRows(kSeniorI, &rows));
        QCOMPARE(rows.size(), std::size_t(9));
        const auto check = [](const VocabularyBlock &block, const std::vector<VocabularyRow> &rows,
                              VocabularyRules::ListKind kind) {
            QCOMPARE(block.size(), qsizetype(rows.size()));
            QCOMPARE(block.spans.size(), rows.size() * VocabularyBlock::TextCount);
            QCOMPARE(block.table, QStringLiteral("SeniorI"));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const VocabularyRow &row = rows[i];
                QStringList texts;
                for (int t = 0; t < VocabularyBlock::TextCount; ++t) {
                    const Utf8Span span = block.spans[i * VocabularyBlock::TextCount + std::size_t(t)];
                    texts << QString::fromUtf8(block.text.constData() + span.offset, span.size);
                }
                QCOMPARE(texts, (QStringList{row.level, row.edition, row.unit, VocabularyRules::wordCell(row, kind),
                                             row.sound, row.meaning}));
                QCOMPARE(block.rowids[i], row.rowid);
                QCOMPARE(block.heights[i], VocabularyRules::rowHeight(row));
                const VocabularyBlock::Form &form = block.forms[block.rowForms[i]];
                QCOMPARE(form.level, row.level);
                QCOMPARE(form.signal, row.signal);
            }
            QCOMPARE(block.units, VocabularyRules::unitsOf(rows));
        };
        for (const auto kind : {VocabularyRules::ListKind::Grade, VocabularyRules::ListKind::Unit}) {
            VocabularyBlock block;
            QVERIFY(store.gradeBlock(kSeniorI, kind, &block));
            check(block, rows, kind);
            if (QTest::currentTestFailed())
                return;
        }
        // The heights the rules give: the texts of 16 and more characters raise their rows.
        QList<int> heights;
        for (const VocabularyRow &row : rows)
            heights << VocabularyRules::rowHeight(row);
        QCOMPARE(heights, (QList<int>{400, 400, 600, 400, 400, 600, 600, 600, 600}));

        std::vector<VocabularyRow> unitRows;
        QVERIFY(store.unitRows(kSeniorI, QStringLiteral("Unit 2"), &unitRows));
        QCOMPARE(unitRows.size(), std::size_t(2));
        VocabularyBlock unit;
        QVERIFY(store.unitBlock(kSeniorI, QStringLiteral("Unit 2"), VocabularyRules::ListKind::Unit, &unit));
        check(unit, unitRows, VocabularyRules::ListKind::Unit);
    }

    void unknownTableRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("word table") << "A";
        QTest::newRow("no such grade") << "SeniorIV";
        QTest::newRow("grade name") << "高一";
        QTest::newRow("case differs") << "seniori";
        QTest::newRow("sql") << "SeniorI; DROP TABLE SeniorI";
    }

    void unknownTableRefused()
    {
        QFETCH(QString, table);
        QVERIFY(openLibrary({vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("survey"),
                                   QStringLiteral("n. 调查"))}));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> rows;
        QVERIFY(!store.gradeRows(table, &rows));
        QVERIFY(store.lastError().contains(table));
        QVERIFY(!store.unitRows(table, QStringLiteral("Unit 1"), &rows));
        QCOMPARE(store.add(table, VocabularyDraft{}), VocabularyStore::Outcome::Failed);
        QCOMPARE(store.remove(table, 1), VocabularyStore::Outcome::Failed);
        QVERIFY(store.gradeRows(QStringLiteral("SeniorI"), &rows));
        QCOMPARE(rows.size(), std::size_t(1));
    }

    // The unit list and a unit's rows agree: a listed label shows exactly the rows
    // whose label, spaces at the ends removed, is that label.
    void unitListAndUnitRows()
    {
        const QString t = QStringLiteral("SeniorI");
        QVERIFY(openLibrary({
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("a"), QStringLiteral("一")),
            vocab(t, QStringLiteral(" Unit 1"), QStringLiteral("b"), QStringLiteral("二")),
            vocab(t, QStringLiteral("Unit 2 "), QStringLiteral("c"), QStringLiteral("三")),
            vocab(t, QStringLiteral("unit 1"), QStringLiteral("d"), QStringLiteral("四")),
            vocab(t, QStringLiteral("Unit 1"), QStringLiteral("e"), QStringLiteral("五")),
            {t,
             {QStringLiteral("人教版（必修）"), QVariant(), QStringLiteral(""), QStringLiteral("f"),
              QStringLiteral("0"), QStringLiteral(""), QStringLiteral("六")}},
            vocab(t, QStringLiteral(""), QStringLiteral("g"), QStringLiteral("七")),
            vocab(t, QStringLiteral("Unit 10"), QStringLiteral("h"), QStringLiteral("八")),
            vocab(QStringLiteral("SeniorII"), QStringLiteral("Unit 3"), QStringLiteral("x"), QStringLiteral("九")),
        }));
        VocabularyStore store(*m_db);
        const QStringList expected{"Unit 2", "Unit 1", "unit 1", "", "Unit 10"};
        QStringList units;
        QVERIFY(store.units(t, &units));
        QCOMPARE(units, expected);
        std::vector<VocabularyRow> all;
        QVERIFY(store.gradeRows(t, &all));
        QCOMPARE(VocabularyRules::unitsOf(all), expected);

        std::vector<VocabularyRow> rows;
        QVERIFY(store.unitRows(t, QStringLiteral("Unit 1"), &rows));
        QCOMPARE(words(rows), (QStringList{"b", "e"}));
        QVERIFY(store.unitRows(t, QStringLiteral("Unit 2"), &rows));
        QCOMPARE(words(rows), (QStringList{"a", "c"}));
        QCOMPARE(rows[1].unit, QStringLiteral("Unit 2 ")); // shown as stored
        QVERIFY(store.unitRows(t, QStringLiteral("unit 1"), &rows));
        QCOMPARE(words(rows), (QStringList{"d"}));
        QVERIFY(store.unitRows(t, QString(), &rows)); // no unit: Null and empty alike
        QCOMPARE(words(rows), (QStringList{"f", "g"}));
        QVERIFY(store.unitRows(t, QStringLiteral("Unit 3"), &rows));
        QVERIFY(rows.empty());
        QVERIFY(store.unitRows(t, QStringLiteral("Unit 1' OR '1'='1"), &rows));
        QVERIFY(rows.empty());
    }

    // A unit's rows are those whose unit, its spaces trimmed, is the label exactly: also
    // labels next to it in the index's order, of another case, with a tab, all spaces, or Null.
    void unitRowsAreThoseWithTheTrimmedLabel()
    {
        const QString t = QStringLiteral("SeniorI");
        const QList<QVariant> stored{QStringLiteral("Unit 1"),
                                     QStringLiteral("  Unit 1  "),
                                     QStringLiteral("UNIT 1 "),
                                     QStringLiteral("Unit 1!"),
                                     QStringLiteral("Unit 1\t"),
                                     QStringLiteral("Unit 1 x"),
                                     QStringLiteral("Unit 10"),
                                     QStringLiteral("Unit 0"),
                                     QStringLiteral("   "),
                                     QStringLiteral(""),
                                     QVariant(),
                                     QStringLiteral(" "),
                                     QStringLiteral("\tUnit 1"),
                                     QStringLiteral("单元 一 "),
                                     QStringLiteral(" 单元 一")};
        QList<TestRow> rows;
        for (int i = 0; i < stored.size(); ++i)
            rows << TestRow{t,
                            {QStringLiteral("人教版（必修）"), stored[i], QStringLiteral(""),
                             QStringLiteral("w%1").arg(i), QStringLiteral("0"), QStringLiteral(""),
                             QStringLiteral("义")}};
        QVERIFY(openLibrary(rows));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> all;
        QVERIFY(store.gradeRows(t, &all));
        QStringList labels = VocabularyRules::unitsOf(all);
        labels << QStringLiteral("Unit") << QStringLiteral("unit 1") << QStringLiteral("Unit 1 ");
        for (const QString &label : labels) {
            QStringList expected;
            for (const VocabularyRow &row : all) {
                if (VocabularyRules::trimSpaces(row.unit) == VocabularyRules::trimSpaces(label))
                    expected << row.word;
            }
            std::vector<VocabularyRow> unitRows;
            QVERIFY(store.unitRows(t, label, &unitRows));
            QCOMPARE(words(unitRows), expected);
            VocabularyBlock block;
            QVERIFY(store.unitBlock(t, label, VocabularyRules::ListKind::Unit, &block));
            QCOMPARE(block.rowids.size(), unitRows.size());
            for (std::size_t i = 0; i < unitRows.size(); ++i)
                QCOMPARE(block.rowids[i], unitRows[i].rowid);
        }
        // The rule's own answer for a few, so the comparison above is not empty-handed.
        std::vector<VocabularyRow> unitRows;
        QVERIFY(store.unitRows(t, QStringLiteral("Unit 1"), &unitRows));
        QCOMPARE(words(unitRows), (QStringList{"w0", "w1"}));
        QVERIFY(store.unitRows(t, QString(), &unitRows));
        QCOMPARE(words(unitRows), (QStringList{"w8", "w9", "w10", "w11"}));
    }

    void storedForms_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<bool>("secondLevel");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QStringList>("stored");

        QTest::newRow("marked second-level word")
            << QStringLiteral("人教版（必修）") << "Unit 1"
            << "outbreak"
            << "5autbreIk" << QStringLiteral("n. 爆发") << true << true
            << QStringList{
                   QStringLiteral("人教版（必修）"), "Unit 1", QStringLiteral("△"), "outbreak", "1", "/ 5autbreIk/",
                   QStringLiteral("n. 爆发")};
        QTest::newRow("texts trimmed, plain word")
            << QStringLiteral(" 人教版（必修） ") << "  Unit 2 "
            << "  rent "
            << " rent  " << QStringLiteral(" 租金 ") << false << false
            << QStringList{
                   QStringLiteral("人教版（必修）"), "Unit 2", "", "rent", "0", "/ rent/", QStringLiteral("租金")};
        QTest::newRow("no transcription") << ""
                                          << ""
                                          << "as a result"
                                          << "   " << QStringLiteral("结果") << false << false
                                          << QStringList{"", "", "", "as a result", "0", "", QStringLiteral("结果")};
        QTest::newRow("apostrophes and sql stored as typed") << "O'Neil's"
                                                             << "Unit 1'); DROP TABLE SeniorI; --"
                                                             << "o'clock"
                                                             << "E5klCk" << QStringLiteral("…点钟") << false << true
                                                             << QStringList{"O'Neil's",
                                                                            "Unit 1'); DROP TABLE SeniorI; --",
                                                                            QStringLiteral("△"),
                                                                            "o'clock",
                                                                            "0",
                                                                            "/ E5klCk/",
                                                                            QStringLiteral("…点钟")};
        QTest::newRow("empty entry") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false << false << QStringList{"", "", "", "", "0", "", ""};
    }

    // What the editor saves is what a new connection reads, in the stored forms; a change
    // writes the same forms; reopening gives the editor its values back.
    void storedForms()
    {
        QFETCH(QString, edition);
        QFETCH(QString, unit);
        QFETCH(QString, word);
        QFETCH(QString, sound);
        QFETCH(QString, meaning);
        QFETCH(bool, secondLevel);
        QFETCH(bool, marked);
        QFETCH(QStringList, stored);

        QVERIFY(openLibrary({vocab(QStringLiteral("SeniorII"), QStringLiteral("Unit 9"), QStringLiteral("old"),
                                   QStringLiteral("旧"))}));
        VocabularyStore store(*m_db);
        const VocabularyDraft draft{edition, unit, word, sound, meaning, secondLevel, marked};
        VocabularyRow added;
        QCOMPARE(store.add(QStringLiteral("SeniorII"), draft, &added), VocabularyStore::Outcome::Saved);
        QCOMPARE(added.table, QStringLiteral("SeniorII"));
        QCOMPARE(storedFields(QStringLiteral("SeniorII"), added.rowid), stored);
        for (int i = 0; i < VocabularyEntry::kFieldCount; ++i)
            QCOMPARE(added.field(i), stored.at(i));

        // Changing the old record into the same draft stores the same forms there.
        std::vector<VocabularyRow> rows;
        QVERIFY(store.gradeRows(QStringLiteral("SeniorII"), &rows));
        QCOMPARE(rows.size(), std::size_t(2));
        VocabularyRow changed;
        QCOMPARE(store.change(QStringLiteral("SeniorII"), rows[0].rowid, draft, &changed),
                 VocabularyStore::Outcome::Saved);
        QCOMPARE(storedFields(QStringLiteral("SeniorII"), rows[0].rowid), stored);
        QCOMPARE(changed.rowid, rows[0].rowid);

        const VocabularyDraft reopened = VocabularyRules::draftOf(added);
        QCOMPARE(reopened.word, word.trimmed());
        QCOMPARE(reopened.sound, sound.trimmed());
        QCOMPARE(reopened.secondLevel, secondLevel);
        QCOMPARE(reopened.marked, marked);
        QVERIFY(store.gradeRows(QStringLiteral("SeniorI"), &rows)); // the schema is intact
    }

    // Two records with the same word (in two units) and two with the same meaning: a
    // change or a delete reaches only the record it names.
    void writesReachOnlyTheirRecord()
    {
        const QString t = QStringLiteral("SeniorI");
        QVERIFY(openLibrary({
            vocab(t, QStringLiteral("Unit 1"), QStringLiteral("present"), QStringLiteral("adj. 现在的")),
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("present"), QStringLiteral("adj. 现在的")),
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("gift"), QStringLiteral("n. 礼物")),
            vocab(t, QStringLiteral("Unit 3"), QStringLiteral("present"), QStringLiteral("n. 礼物")),
        }));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> before;
        QVERIFY(store.gradeRows(t, &before));
        QCOMPARE(before.size(), std::size_t(4));

        // Change the second "present": the first stays as it was.
        VocabularyDraft draft = VocabularyRules::draftOf(before[1]);
        draft.meaning = QStringLiteral("v. 呈现");
        draft.secondLevel = true;
        QCOMPARE(store.change(t, before[1].rowid, draft), VocabularyStore::Outcome::Saved);
        // Change "gift", whose meaning the last "present" shares.
        draft = VocabularyRules::draftOf(before[2]);
        draft.word = QStringLiteral("gifts");
        QCOMPARE(store.change(t, before[2].rowid, draft), VocabularyStore::Outcome::Saved);

        std::vector<VocabularyRow> after;
        QVERIFY(store.gradeRows(t, &after));
        QCOMPARE(static_cast<const VocabularyEntry &>(after[0]), static_cast<const VocabularyEntry &>(before[0]));
        QCOMPARE(after[1].meaning, QStringLiteral("v. 呈现"));
        QCOMPARE(after[1].level, QStringLiteral("1"));
        QCOMPARE(after[2].word, QStringLiteral("gifts"));
        QCOMPARE(static_cast<const VocabularyEntry &>(after[3]), static_cast<const VocabularyEntry &>(before[3]));

        // Delete the first "present", then the last: the middle copy stays.
        QCOMPARE(store.remove(t, before[0].rowid), VocabularyStore::Outcome::Saved);
        QCOMPARE(store.remove(t, before[3].rowid), VocabularyStore::Outcome::Saved);
        QVERIFY(store.gradeRows(t, &after));
        QCOMPARE(words(after), (QStringList{"present", "gifts"}));
        QCOMPARE(after[0].rowid, before[1].rowid);

        // A record that is gone is reported, and nothing else is touched.
        QCOMPARE(store.remove(t, before[0].rowid), VocabularyStore::Outcome::Missing);
        QCOMPARE(store.change(t, before[0].rowid, draft), VocabularyStore::Outcome::Missing);
        QVERIFY(store.gradeRows(t, &after));
        QCOMPARE(after.size(), std::size_t(2));
    }

    // Search results mix the grades; a change made there goes to the grade of the row.
    void searchRowsWriteToTheirGrade()
    {
        QVERIFY(openLibrary({
            vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("Survey"),
                  QStringLiteral("n. 调查"), QStringLiteral(""), QStringLiteral("1")),
            vocab(QStringLiteral("SeniorII"), QStringLiteral("Unit 2"), QStringLiteral("rent"), QStringLiteral("租金")),
            vocab(QStringLiteral("SeniorIII"), QStringLiteral("Unit 4"), QStringLiteral("survey"),
                  QStringLiteral("vt. 审视")),
            vocab(QStringLiteral("SeniorIII"), QStringLiteral("Unit 5"), QStringLiteral("surveys"),
                  QStringLiteral("复数")),
            vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 3"), QStringLiteral("SURVEY"), QStringLiteral("三")),
        }));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> found;
        QVERIFY(store.findWord(QStringLiteral("survey"), &found));
        QCOMPARE(words(found), (QStringList{"Survey", "SURVEY", "survey"}));
        QCOMPARE(found[0].table, QStringLiteral("SeniorI"));
        QCOMPARE(found[1].table, QStringLiteral("SeniorI"));
        QCOMPARE(found[2].table, QStringLiteral("SeniorIII"));
        QCOMPARE(found[0].level, QStringLiteral("1"));

        // The SeniorIII row keeps its level and changes only there, although SeniorI
        // holds a record under the same rowid.
        VocabularyDraft draft = VocabularyRules::draftOf(found[2]);
        draft.meaning = QStringLiteral("vt. 审视；调查");
        QCOMPARE(store.change(found[2].table, found[2].rowid, draft), VocabularyStore::Outcome::Saved);
        QCOMPARE(storedFields(QStringLiteral("SeniorIII"), found[2].rowid).at(6), QStringLiteral("vt. 审视；调查"));
        QCOMPARE(storedFields(QStringLiteral("SeniorI"), found[2].rowid).at(6), QStringLiteral("n. 调查"));

        // The text is compared as given: no prefix or substring match.
        QVERIFY(store.findWord(QStringLiteral("surv"), &found));
        QVERIFY(found.empty());
        QVERIFY(store.findWord(QStringLiteral("survey' OR '1'='1"), &found));
        QVERIFY(found.empty());
    }

    // More than 32 767 words in a grade: counted, listed and addressed correctly.
    void countsBeyond16Bits()
    {
        QVERIFY(openLibrary({}));
        constexpr int kWords = 40000;
        {
            Transaction tx(*m_db);
            Statement insert(*m_db, QStringLiteral("INSERT INTO SeniorII (Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, "
                                                   "Vo_Level, Vo_Sound, Vo_Meaning) VALUES (?, ?, '', ?, '0', '', ?)"));
            for (int i = 0; i < kWords; ++i) {
                insert.reset();
                insert.bindAll({QStringLiteral("人教版（必修）"), VocabularyRules::unitLabel(i / 1000 + 1),
                                QStringLiteral("w%1").arg(i), QStringLiteral("义%1").arg(i)});
                QVERIFY(insert.exec());
            }
            QVERIFY(tx.commit());
        }
        VocabularyStore store(*m_db);
        int count = 0;
        QVERIFY(store.count(QStringLiteral("SeniorII"), &count));
        QCOMPARE(count, kWords);
        std::vector<VocabularyRow> rows;
        QVERIFY(store.gradeRows(QStringLiteral("SeniorII"), &rows));
        QCOMPARE(int(rows.size()), kWords);
        QCOMPARE(rows[32767].word, QStringLiteral("w32767"));
        QCOMPARE(rows.back().word, QStringLiteral("w39999"));
        QStringList units;
        QVERIFY(store.units(QStringLiteral("SeniorII"), &units));
        QCOMPARE(units.size(), 40);
        QCOMPARE(units.last(), QStringLiteral("Unit 40"));
        QList<int> numbers;
        QVERIFY(store.unitNumbers(QStringLiteral("SeniorII"), &numbers));
        QCOMPARE(numbers.size(), 40);

        // A record beyond the 32 767th is changed and removed by its record.
        const VocabularyRow target = rows[33000];
        VocabularyDraft draft = VocabularyRules::draftOf(target);
        draft.marked = true;
        QCOMPARE(store.change(QStringLiteral("SeniorII"), target.rowid, draft), VocabularyStore::Outcome::Saved);
        QCOMPARE(storedFields(QStringLiteral("SeniorII"), target.rowid).at(2), QStringLiteral("△"));
        QCOMPARE(store.remove(QStringLiteral("SeniorII"), target.rowid), VocabularyStore::Outcome::Saved);
        QVERIFY(store.count(QStringLiteral("SeniorII"), &count));
        QCOMPARE(count, kWords - 1);
    }

    void recitationList()
    {
        const QString t = QStringLiteral("SeniorII");
        const QString mark = QStringLiteral("△");
        QVERIFY(openLibrary({
            vocab(t, QStringLiteral("Unit 3"), QStringLiteral("three-a"), QStringLiteral("三甲")),
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("two-a"), QStringLiteral("二甲")),
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("two-marked"), QStringLiteral("二标"), mark),
            vocab(t, QStringLiteral(" Unit 2 "), QStringLiteral("two-b"), QStringLiteral("二乙")),
            vocab(t, QStringLiteral("Unit 4"), QStringLiteral("four-spaced-mark"), QStringLiteral("四标"),
                  QStringLiteral(" △ ")),
            vocab(t, QStringLiteral("unit 3"), QStringLiteral("three-b"), QStringLiteral("三乙"), QStringLiteral("*")),
            {t,
             {QStringLiteral("人教版（必修）"), QStringLiteral("Unit 4"), QVariant(), QStringLiteral("four-a"),
              QVariant(), QVariant(), QVariant()}},
            vocab(t, QStringLiteral("Unit 02"), QStringLiteral("zero-two"), QStringLiteral("零二")),
            vocab(t, QStringLiteral("Unit 2A"), QStringLiteral("two-a-label"), QStringLiteral("二A")),
            vocab(t, QStringLiteral("Welcome Unit"), QStringLiteral("welcome"), QStringLiteral("欢迎")),
            vocab(t, QStringLiteral("Unit 2"), QStringLiteral("two-c"), QStringLiteral("二丙"), QStringLiteral("")),
            vocab(t, QStringLiteral("Unit 1"), QStringLiteral("one-marked"), QStringLiteral("一标"), mark),
            vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 2"), QStringLiteral("other-grade"),
                  QStringLiteral("别册")),
        }));
        VocabularyStore store(*m_db);
        // Every number once, ascending; labels outside the pattern give none.
        QList<int> numbers;
        QVERIFY(store.unitNumbers(t, &numbers));
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));

        // Units 2 to 4: unit by unit, record order within a unit, marked words left out.
        std::vector<RecitationItem> list;
        QVERIFY(store.recitationList(t, {2, 3, 4}, &list));
        QCOMPARE(items(list),
                 (QStringList{"two-a=二甲", "two-b=二乙", "two-c=二丙", "three-a=三甲", "three-b=三乙", "four-a="}));
        // The order given is the order recited.
        QVERIFY(store.recitationList(t, {4, 2}, &list));
        QCOMPARE(items(list), (QStringList{"four-a=", "two-a=二甲", "two-b=二乙", "two-c=二丙"}));
        // A unit of marked words only, and a unit that does not exist, give nothing.
        QVERIFY(store.recitationList(t, {1, 9}, &list));
        QVERIFY(list.empty());
        QVERIFY(store.recitationList(t, {}, &list));
        QVERIFY(list.empty());
    }

    void damagedGradeIsReportedNotEmpty()
    {
        QList<TestRow> rows{vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("survey"),
                                  QStringLiteral("n. 调查"))};
        for (int i = 0; i < 3000; ++i)
            rows.append(vocab(QStringLiteral("SeniorII"), VocabularyRules::unitLabel(i / 100 + 1),
                              QStringLiteral("word%1").arg(i), QStringLiteral("意思 %1").arg(i)));
        QVERIFY(openLibrary(rows));
        m_db.reset();
        // The grade and its indexes fill the second half of the file: hit it in many places.
        for (double where = 0.4; where < 0.97; where += 0.05)
            QVERIFY(damage(AppPaths::databaseFile(), where));
        m_db = std::make_unique<Database>();
        QVERIFY(m_db->open(AppPaths::databaseFile(), testDatabaseKey()));

        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> list;
        QVERIFY(!store.gradeRows(QStringLiteral("SeniorII"), &list));
        QVERIFY(list.empty());
        VocabularyBlock block;
        QVERIFY(!store.gradeBlock(QStringLiteral("SeniorII"), VocabularyRules::ListKind::Grade, &block));
        QCOMPARE(block.size(), qsizetype(0));
        QVERIFY(block.text.isEmpty() && block.units.isEmpty());
        QVERIFY2(store.lastError().startsWith(QStringLiteral("数据库文件已损坏")), qPrintable(store.lastError()));
        QStringList units;
        QVERIFY(!store.units(QStringLiteral("SeniorII"), &units));
        QVERIFY(units.isEmpty());
        std::vector<RecitationItem> recitation;
        QList<int> all;
        for (int n = 1; n <= 30; ++n)
            all << n;
        QVERIFY(!store.recitationList(QStringLiteral("SeniorII"), all, &recitation));
        QVERIFY(recitation.empty());

        // The undamaged grade still reads.
        QVERIFY2(store.gradeRows(QStringLiteral("SeniorI"), &list), qPrintable(store.lastError()));
        QCOMPARE(words(list), QStringList{"survey"});
    }

    // A new library shows every rule of the lists in each of the three grades.
    void starterLibraryShowsEveryRule()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_db = std::make_unique<Database>();
        QString error;
        QCOMPARE(Library::openOrCreate(*m_db, AppPaths::databaseFile(), testDatabaseKey(), &error),
                 Library::Status::Created);
        VocabularyStore store(*m_db);
        QSet<QString> kinds;
        QSet<int> heights;
        bool withoutTranscription = false;
        for (const QString &grade :
             {QStringLiteral("SeniorI"), QStringLiteral("SeniorII"), QStringLiteral("SeniorIII")}) {
            std::vector<VocabularyRow> rows;
            QVERIFY(store.gradeRows(grade, &rows));
            QVERIFY2(rows.size() >= 6, qPrintable(grade));
            QCOMPARE(VocabularyRules::unitsOf(rows), (QStringList{"Unit 1", "Unit 2"}));
            QList<int> numbers;
            QVERIFY(store.unitNumbers(grade, &numbers));
            QCOMPARE(numbers, (QList<int>{1, 2}));
            int unmarked = 0;
            for (const VocabularyRow &row : rows) {
                kinds << row.level + row.signal;
                heights << VocabularyRules::rowHeight(row);
                unmarked += row.signal.isEmpty() ? 1 : 0;
                if (row.sound.isEmpty())
                    withoutTranscription = true;
                else
                    QVERIFY2(row.sound.startsWith(QStringLiteral("/ ")) && row.sound.endsWith(QLatin1Char('/')) &&
                                 !VocabularyRules::bareSound(row.sound).isEmpty(),
                             qPrintable(row.word));
            }
            std::vector<RecitationItem> recitation;
            QVERIFY(store.recitationList(grade, numbers, &recitation));
            QCOMPARE(int(recitation.size()), unmarked);
        }
        QCOMPARE(kinds, (QSet<QString>{"0", "1", QStringLiteral("0△"), QStringLiteral("1△")}));
        QCOMPARE(heights, (QSet<int>{400, 600}));
        QVERIFY(withoutTranscription);
    }

    void readOnlyLibraryRefusesWrites()
    {
        QVERIFY(openLibrary({vocab(QStringLiteral("SeniorI"), QStringLiteral("Unit 1"), QStringLiteral("survey"),
                                   QStringLiteral("n. 调查"))}));
        m_db = std::make_unique<Database>();
        QVERIFY(m_db->openReadOnly(AppPaths::databaseFile(), testDatabaseKey()));
        VocabularyStore store(*m_db);
        std::vector<VocabularyRow> rows;
        QVERIFY(store.gradeRows(QStringLiteral("SeniorI"), &rows));
        VocabularyDraft draft = VocabularyRules::draftOf(rows[0]);
        draft.meaning = QStringLiteral("改");
        QCOMPARE(store.add(QStringLiteral("SeniorI"), draft), VocabularyStore::Outcome::Failed);
        QVERIFY2(store.lastError().contains(QStringLiteral("只读")), qPrintable(store.lastError()));
        QCOMPARE(store.change(QStringLiteral("SeniorI"), rows[0].rowid, draft), VocabularyStore::Outcome::Failed);
        QCOMPARE(store.remove(QStringLiteral("SeniorI"), rows[0].rowid), VocabularyStore::Outcome::Failed);
        QCOMPARE(storedFields(QStringLiteral("SeniorI"), rows[0].rowid).at(6), QStringLiteral("n. 调查"));
    }
};

QTEST_GUILESS_MAIN(TestVocabularyStore)
#include "tst_vocabularystore.moc"
