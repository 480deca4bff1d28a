#include "data/vocabularyrules.h"

#include <QTest>

using Kind = VocabularyRules::ListKind;
Q_DECLARE_METATYPE(VocabularyRules::ListKind)

namespace {

VocabularyEntry entry(const QString &level, const QString &signal, const QString &word)
{
    VocabularyEntry e;
    e.edition = QStringLiteral("人教版（必修）");
    e.unit = QStringLiteral("Unit 1");
    e.signal = signal;
    e.word = word;
    e.level = level;
    e.sound = QStringLiteral("/ 5s\\:veI/");
    e.meaning = QStringLiteral("n. 调查");
    return e;
}

VocabularyRow row(const QString &unit)
{
    VocabularyRow r;
    r.unit = unit;
    return r;
}

} // namespace

// How entries are shown and stored: the grid, the search results, the editor and the
// export rely on exactly these forms.
class TestVocabularyRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordCell_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("cell");

        const QString mark = QStringLiteral("△");
        QTest::newRow("level 0, marked, grade") << "0" << mark << Kind::Grade << QStringLiteral("△ survey");
        QTest::newRow("level 0, marked, unit") << "0" << mark << Kind::Unit << QStringLiteral("△ survey");
        QTest::newRow("level 0, other mark, grade") << "0"
                                                    << "*" << Kind::Grade << "*survey";
        QTest::newRow("level 0, other mark, unit") << "0"
                                                   << "*" << Kind::Unit << "*survey";
        QTest::newRow("level 0, no mark, grade") << "0"
                                                 << "" << Kind::Grade << "survey";
        QTest::newRow("level 0, no mark, unit") << "0"
                                                << "" << Kind::Unit << "survey";
        QTest::newRow("level 1, marked, grade") << "1" << mark << Kind::Grade << QStringLiteral("   △ survey");
        QTest::newRow("level 1, marked, unit") << "1" << mark << Kind::Unit << QStringLiteral("  △ survey");
        QTest::newRow("level 1, other mark, grade") << "1"
                                                    << "*" << Kind::Grade << "   *survey";
        QTest::newRow("level 1, other mark, unit") << "1"
                                                   << "*" << Kind::Unit << "  *survey";
        QTest::newRow("level 1, no mark, grade") << "1"
                                                 << "" << Kind::Grade << "   survey";
        QTest::newRow("level 1, no mark, unit") << "1"
                                                << "" << Kind::Unit << "  survey";
        // Any level but "0" indents; a mark with spaces is another mark, shown as it is.
        QTest::newRow("level empty") << ""
                                     << "" << Kind::Grade << "   survey";
        QTest::newRow("mark with a space") << "0" << QStringLiteral(" △") << Kind::Grade << QStringLiteral(" △survey");
    }

    void wordCell()
    {
        QFETCH(QString, level);
        QFETCH(QString, signal);
        QFETCH(Kind, kind);
        QFETCH(QString, cell);
        const VocabularyEntry e = entry(level, signal, QStringLiteral("survey"));
        QCOMPARE(VocabularyRules::wordCell(e, kind), cell);
        // The export line starts with the cell as shown.
        QCOMPARE(VocabularyRules::exportLine(e, kind), cell + QStringLiteral(" / 5s\\:veI/ n. 调查"));
    }

    void rowHeight_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("height");
        for (int field = 0; field < VocabularyEntry::kFieldCount; ++field) {
            QTest::addRow("field %d, 15 characters", field) << field << 15 << 400;
            QTest::addRow("field %d, 16 characters", field) << field << 16 << 600;
        }
    }

    void rowHeight()
    {
        QFETCH(int, field);
        QFETCH(int, length);
        QFETCH(int, height);
        VocabularyEntry e; // every field short
        QString *fields[] = {&e.edition, &e.unit, &e.signal, &e.word, &e.level, &e.sound, &e.meaning};
        // Chinese characters count one each, as Latin ones do.
        *fields[field] = QString(length, field == 6 ? QChar(0x8c03) : QLatin1Char('x'));
        QCOMPARE(VocabularyRules::rowHeight(e), height);
    }

    void rowHeightShortEntry()
    {
        QCOMPARE(VocabularyRules::rowHeight(entry(QStringLiteral("1"), QStringLiteral("△"), QStringLiteral("visa"))),
                 400);
        QCOMPARE(VocabularyRules::kHeaderRowHeight, 320);
    }

    void bareSound_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("bare");
        QTest::newRow("framed without space") << "/abc/"
                                              << "abc";
        QTest::newRow("one slash") << "/"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("stored frame") << "/ abc/"
                                      << "abc";
        QTest::newRow("no frame") << "abc"
                                  << "abc";
        QTest::newRow("two slashes") << "//"
                                     << "";
        QTest::newRow("frame around a space") << "/ /"
                                              << "";
        QTest::newRow("leading slash only") << "/ abc"
                                            << "abc";
        QTest::newRow("trailing slash without leading") << "abc/"
                                                        << "abc/";
        QTest::newRow("spaces around") << "  / 5s\\:veI/  "
                                       << "5s\\:veI";
        QTest::newRow("one letter") << "/ a/"
                                    << "a";
    }

    void bareSound()
    {
        QFETCH(QString, stored);
        QFETCH(QString, bare);
        QCOMPARE(VocabularyRules::bareSound(stored), bare);
    }

    void storedSound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("symbols") << "5s\\:veI"
                                 << "/ 5s\\:veI/";
        QTest::newRow("spaces around") << "  E5fIFl "
                                       << "/ E5fIFl/";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("spaces only") << "   "
                                     << "";
    }

    void storedSound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(VocabularyRules::storedSound(typed), stored);
        // Reopening the entry shows the transcription again.
        QCOMPARE(VocabularyRules::bareSound(stored), typed.trimmed());
    }

    void storedEntry()
    {
        VocabularyDraft draft;
        draft.edition = QStringLiteral("  人教版（必修） ");
        draft.unit = QStringLiteral(" Unit 3 ");
        draft.word = QStringLiteral(" look after  ");
        draft.sound = QStringLiteral(" lJk ");
        draft.meaning = QStringLiteral(" 照顾 ");
        draft.secondLevel = true;
        draft.marked = true;

        const VocabularyEntry stored = VocabularyRules::storedEntry(draft);
        QCOMPARE(stored.edition, QStringLiteral("人教版（必修）"));
        QCOMPARE(stored.unit, QStringLiteral("Unit 3"));
        QCOMPARE(stored.signal, QStringLiteral("△"));
        QCOMPARE(stored.word, QStringLiteral("look after"));
        QCOMPARE(stored.level, QStringLiteral("1"));
        QCOMPARE(stored.sound, QStringLiteral("/ lJk/"));
        QCOMPARE(stored.meaning, QStringLiteral("照顾"));

        const VocabularyDraft reopened = VocabularyRules::draftOf(stored);
        QCOMPARE(reopened.word, QStringLiteral("look after"));
        QCOMPARE(reopened.sound, QStringLiteral("lJk"));
        QVERIFY(reopened.secondLevel);
        QVERIFY(reopened.marked);
        QCOMPARE(VocabularyRules::storedEntry(reopened), stored);

        draft.secondLevel = false;
        draft.marked = false;
        draft.sound.clear();
        const VocabularyEntry plain = VocabularyRules::storedEntry(draft);
        QCOMPARE(plain.signal, QString());
        QVERIFY(!plain.signal.isNull());
        QCOMPARE(plain.level, QStringLiteral("0"));
        QCOMPARE(plain.sound, QString());
        QVERIFY(!plain.sound.isNull());
    }

    void trimSpacesOnlySpaces()
    {
        QCOMPARE(VocabularyRules::trimSpaces(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        QCOMPARE(VocabularyRules::trimSpaces(QStringLiteral("\tUnit 1\t")), QStringLiteral("\tUnit 1\t"));
        QCOMPARE(VocabularyRules::trimSpaces(QStringLiteral("　第一单元")), QStringLiteral("　第一单元"));
        QCOMPARE(VocabularyRules::trimSpaces(QStringLiteral("   ")), QString());
        QVERIFY(!VocabularyRules::trimSpaces(QString()).isNull());
    }

    void unitList()
    {
        const std::vector<VocabularyRow> rows = {row(QStringLiteral(" Unit 2")),
                                                 row(QStringLiteral("Unit 1 ")),
                                                 row(QStringLiteral("Unit 2")),
                                                 row(QStringLiteral("unit 1")),
                                                 row(QString()),
                                                 row(QStringLiteral("  ")),
                                                 row(QStringLiteral("Unit 1")),
                                                 row(QStringLiteral("Unit 10"))};
        QCOMPARE(VocabularyRules::unitsOf(rows), (QStringList{"Unit 2", "Unit 1", "unit 1", "", "Unit 10"}));
        QCOMPARE(VocabularyRules::unitsOf({}), QStringList());
    }

    void unitNumber_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("number");
        QTest::newRow("Unit 3") << "Unit 3" << 3;
        QTest::newRow("spaces around") << "  Unit 12 " << 12;
        QTest::newRow("lower case") << "unit 4" << 4;
        QTest::newRow("upper case") << "UNIT 5" << 5;
        QTest::newRow("zero") << "Unit 0" << 0;
        QTest::newRow("leading zero") << "Unit 03" << -1;
        QTest::newRow("two spaces") << "Unit  3" << -1;
        QTest::newRow("no space") << "Unit3" << -1;
        QTest::newRow("letter after") << "Unit 3A" << -1;
        QTest::newRow("no number") << "Unit" << -1;
        QTest::newRow("space, no number") << "Unit " << -1;
        QTest::newRow("other word") << "Welcome Unit" << -1;
        QTest::newRow("module") << "Module 2" << -1;
        QTest::newRow("Chinese") << "第一单元" << -1;
        QTest::newRow("full-width letter") << QStringLiteral("Ｕnit 3") << -1;
        QTest::newRow("full-width digit") << QStringLiteral("Unit ３") << -1;
        QTest::newRow("too long") << "Unit 1234567890" << -1;
        QTest::newRow("largest") << "Unit 999999999" << 999999999;
    }

    void unitNumber()
    {
        QFETCH(QString, label);
        QFETCH(int, number);
        QCOMPARE(VocabularyRules::unitNumber(label), number);
        if (number >= 0)
            QCOMPARE(VocabularyRules::unitNumber(VocabularyRules::unitLabel(number)), number);
    }

    void grades()
    {
        QCOMPARE(VocabularyRules::gradeNames(), (QStringList{"高一", "高二", "高三"}));
        QCOMPARE(VocabularyRules::gradeTable(QStringLiteral("高一")), QStringLiteral("SeniorI"));
        QCOMPARE(VocabularyRules::gradeTable(QStringLiteral("高二")), QStringLiteral("SeniorII"));
        QCOMPARE(VocabularyRules::gradeTable(QStringLiteral("高三")), QStringLiteral("SeniorIII"));
        QCOMPARE(VocabularyRules::gradeTable(QStringLiteral("高四")), QString());
        QCOMPARE(VocabularyRules::gradeTable(QStringLiteral("SeniorI")), QString());
        QCOMPARE(VocabularyRules::gradeName(QStringLiteral("SeniorIII")), QStringLiteral("高三"));
        QCOMPARE(VocabularyRules::gradeName(QStringLiteral("A")), QString());
    }

    void columns()
    {
        QCOMPARE(VocabularyRules::headerTexts(),
                 (QStringList{"序号", "Level", "版本", "单元", "单词", "读音", "意思"}));
        QCOMPARE(VocabularyRules::listColumnWidths(false, false), (QList<int>{600, 0, 0, 0, 3600, 2000, 5000}));
        QCOMPARE(VocabularyRules::listColumnWidths(true, true), (QList<int>{600, 0, 2000, 1000, 3600, 2000, 5000}));
        QCOMPARE(VocabularyRules::searchColumnWidths(), (QList<int>{-1, 1000, 2000, 1000, 2500, 2000, 5000}));
    }

    void recitationText()
    {
        QCOMPARE(VocabularyRules::recitationText(QStringLiteral(" survey "), QStringLiteral(" n. 调查 ")),
                 QStringLiteral("● survey n. 调查"));
    }
};

QTEST_GUILESS_MAIN(TestVocabularyRules)
#include "tst_vocabularyrules.moc"
