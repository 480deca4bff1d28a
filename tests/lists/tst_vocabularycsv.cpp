/*
 * Checks the CSV layer that moves word lists between files and the library. decode turns file
 * bytes into text and reports the encoding and any byte order mark. detectSeparator and parse
 * split that text into records that keep their file line numbers, and looksLikeHeader and
 * guessColumns map columns to entry fields. write, textGuarded and exportTable produce the file
 * side. Several tests chain write, decode, parse, guessColumns and VocabularyImport::rowOf to show
 * that what an export writes reads back into an equal entry.
 */
#include "data/phoneticipa.h"
#include "data/schema.h"
#include "data/vocabularycsv.h"
#include "data/vocabularyimport.h"

#include <QStringEncoder>
#include <QTest>

using Records = QList<CsvRecord>;
using Field = VocabularyColumns::Field;

// Reading and writing word lists as spreadsheet programs save them.
class TestVocabularyCsv final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cell larger than an entry may store is named by its line; the stored size counts.
    void oversizedCell()
    {
        // U+4E2D takes three bytes in UTF-8, so kMaxValueBytes / 3 + 1 of them come to more than
        // kMaxValueBytes bytes, while the character count is only about a third of that.
        const QString big(Schema::kMaxValueBytes / 3 + 1, QChar(0x4E2D));
        const Records fine{{1, {QStringLiteral("word"), QStringLiteral("意思")}},
                           {2, {QStringLiteral("apple"), QString(1000, QChar(0x4E2D))}}};
        // A 1000-character cell of the same character is 3000 bytes and still passes; 0 means no
        // cell is too large.
        QCOMPARE(VocabularyCsv::oversizedCellLine(fine), 0);
        const Records large = fine + Records{{5, {QStringLiteral("pear"), big}}};
        // The result is the record's own line number, 5, not its index 2 in the list.
        QCOMPARE(VocabularyCsv::oversizedCellLine(large), 5);
    }

    // Each row gives the text, the separator to split on, the records parse must return with their
    // file line numbers, and the line where a stray quote started, 0 when there is none.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<Records>("expected");
        QTest::addColumn<int>("openQuoteLine"); // where a quote starts that swallowed later lines
        const QChar comma(u',');
        QTest::newRow("plain") << QStringLiteral("survey,调查\ndebate,辩论\n") << comma
                               << Records{{1, {"survey", "调查"}}, {2, {"debate", "辩论"}}} << 0;
        QTest::newRow("no final line end")
            << QStringLiteral("a,b\nc,d") << comma << Records{{1, {"a", "b"}}, {2, {"c", "d"}}} << 0;
        // CR LF is taken like LF, so no cell keeps a carriage return.
        QTest::newRow("CR LF") << QStringLiteral("a,b\r\nc,d\r\n") << comma << Records{{1, {"a", "b"}}, {2, {"c", "d"}}}
                               << 0;
        QTest::newRow("quoted separator")
            << QStringLiteral("\"look, see\",看\n") << comma << Records{{1, {"look, see", "看"}}} << 0;
        // A doubled quote inside a quoted cell stands for one quote character.
        QTest::newRow("doubled quote") << QStringLiteral("\"say \"\"hi\"\"\",说\n") << comma
                                       << Records{{1, {"say \"hi\"", "说"}}} << 0;
        // The next record's line number counts the line break inside the cell.
        QTest::newRow("line break in a cell") << QStringLiteral("run,\"v. 跑\r\nn. 奔跑\"\nwalk,走\n") << comma
                                              << Records{{1, {"run", "v. 跑\nn. 奔跑"}}, {3, {"walk", "走"}}} << 0;
        QTest::newRow("empty lines and blank rows left out")
            << QStringLiteral("\n\na,b\n,,\n  \nc,d\n\n") << comma << Records{{3, {"a", "b"}}, {6, {"c", "d"}}} << 0;
        // Rows are not padded to a common width, and a trailing separator yields an empty last
        // cell.
        QTest::newRow("ragged rows keep their width") << QStringLiteral("a\nb,c,d\ne,\n") << comma
                                                      << Records{{1, {"a"}}, {2, {"b", "c", "d"}}, {3, {"e", ""}}} << 0;
        // A quote that is not at the start of a cell is kept as an ordinary character.
        QTest::newRow("quote inside an unquoted cell")
            << QStringLiteral("it's,5\"x\n") << comma << Records{{1, {"it's", "5\"x"}}} << 0;
        // With tab as the separator, the comma is ordinary text.
        QTest::newRow("tab separated") << QStringLiteral("a,b\tc\n") << QChar(u'\t') << Records{{1, {"a,b", "c"}}} << 0;
        QTest::newRow("unterminated quote runs to the end")
            << QStringLiteral("a,\"b\nc") << comma << Records{{1, {"a", "b\nc"}}} << 1;
        // The stray quote's cell ends at the next quote, which opened a later cell.
        QTest::newRow("closed by the quote of a later cell")
            << QStringLiteral("a,b\nc,\"d\ne,f\ng,\"h\"\ni,j\n") << comma
            << Records{{1, {"a", "b"}}, {2, {"c", "d\ne,f\ng,h\""}}, {5, {"i", "j"}}} << 2;
        QTest::newRow("the first stray quote is named") << QStringLiteral("a,\"b\nc,\"d\"\ne,\"f\n") << comma
                                                        << Records{{1, {"a", "b\nc,d\""}}, {3, {"e", "f\n"}}} << 1;
        QTest::newRow("counted after a cell over two lines")
            << QStringLiteral("a,\"b\r\nc\"\r\nd,\"e\r\nf,g\r\n") << comma
            << Records{{1, {"a", "b\nc"}}, {3, {"d", "e\nf,g\n"}}} << 3;
        QTest::newRow("spaces after a closing quote")
            << QStringLiteral("a,\"b\nc\"  ,d\n") << comma << Records{{1, {"a", "b\nc  ", "d"}}} << 0;
    }
    // Starting open at -1 proves that parse writes 0 through the pointer when every quote closed.
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(Records, expected);
        QFETCH(int, openQuoteLine);
        int open = -1;
        QCOMPARE(VocabularyCsv::parse(text, separator, &open), expected);
        QCOMPARE(open, openQuoteLine);
    }

    // Each row gives file bytes, the text they must decode to, the encoding decode must report as
    // an int of VocabularyCsv::Encoding, and whether a byte order mark was found.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        const QString sample = QStringLiteral("单词,意思\nsurvey,调查");
        QTest::newRow("UTF-8 with BOM") << (QByteArray("\xEF\xBB\xBF") + sample.toUtf8()) << sample
                                        << int(VocabularyCsv::Encoding::Utf8) << true;
        QTest::newRow("UTF-8") << sample.toUtf8() << sample << int(VocabularyCsv::Encoding::Utf8) << false;
        QStringEncoder gbk("GBK");
        // GBK bytes carry no mark, so decode has to tell them from UTF-8 by the bytes alone.
        QTest::newRow("GBK") << QByteArray(gbk.encode(sample)) << sample << int(VocabularyCsv::Encoding::Gbk) << false;
        // The encoder is created without the WriteBom flag, so the FF FE pair is prepended by
        // hand.
        QStringEncoder utf16(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 with BOM") << (QByteArray("\xFF\xFE") + QByteArray(utf16.encode(sample))) << sample
                                         << int(VocabularyCsv::Encoding::Utf16) << true;
        // Pure ASCII is valid UTF-8 and is reported as such, without a mark.
        QTest::newRow("ASCII") << QByteArray("word,meaning") << QStringLiteral("word,meaning")
                               << int(VocabularyCsv::Encoding::Utf8) << false;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        // The GBK row depends on a converter that only some Qt builds provide, so its absence
        // shows up as this failure first.
        QVERIFY(VocabularyCsv::gbkAvailable());
        const VocabularyCsv::Decoded d = VocabularyCsv::decode(bytes);
        // A null error string means decoding succeeded.
        QCOMPARE(d.error, QString());
        QCOMPARE(d.text, text);
        QCOMPARE(int(d.encoding), encoding);
        QCOMPARE(d.byteOrderMark, bom);
    }

    // In these rows the candidate that occurs most often wins, leading empty lines make no
    // difference, and a text with no candidate falls back to comma.
    void separator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("comma") << QStringLiteral("a,b\tc,d") << QChar(u',');
        QTest::newRow("tab") << QStringLiteral("\n\na\tb\tc,d") << QChar(u'\t');
        QTest::newRow("semicolon") << QStringLiteral("a;b;c") << QChar(u';');
        QTest::newRow("one column") << QStringLiteral("survey") << QChar(u',');
    }
    void separator()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QCOMPARE(VocabularyCsv::detectSeparator(text), separator);
    }

    void columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("header");
        QTest::addColumn<VocabularyColumns>("expected");
        VocabularyColumns titled;
        titled.unit = 0;
        titled.word = 1;
        titled.phonetic = 2;
        titled.meaning = 3;
        titled.level = 4;
        // Chinese and English titles map to the same five columns.
        QTest::newRow("Chinese titles")
            << QStringLiteral("单元,单词,音标,释义,二级词汇\nUnit 1,survey,/ˈsɜːveɪ/,调查,\nUnit 1,debate,,辩论,是")
            << true << titled;
        QTest::newRow("English titles") << QStringLiteral("Unit,Word,IPA,Meaning,Level\nUnit 1,survey,x,调查,1") << true
                                        << titled;
        VocabularyColumns guessed;
        guessed.word = 0;
        guessed.phonetic = 1;
        guessed.meaning = 2;
        // Without titles the columns are read from the cells: the one holding slashed or bracketed
        // transcriptions becomes phonetic and the Chinese one becomes the meaning.
        QTest::newRow("no titles: guessed from the cells")
            << QStringLiteral("survey,/ˈsɜːveɪ/,n. 调查\nthink,/θɪŋk/,v. 想\nred,[red],红色的") << false << guessed;
        VocabularyColumns meaningFirst;
        meaningFirst.meaning = 0;
        meaningFirst.word = 1;
        // Column order does not matter: Chinese in column 0 makes it the meaning, and the English
        // column becomes the word.
        QTest::newRow("no titles, meaning first") << QStringLiteral("调查,survey\n想,think") << false << meaningFirst;

        // A dictionary's titles: its definition column is empty, the Chinese is in translation.
        VocabularyColumns dictionary;
        dictionary.word = 0;
        dictionary.phonetic = 1;
        // Column 3, translation, holds the meaning in both dictionary rows below, whether the
        // definition column is mostly empty or full of English text.
        dictionary.meaning = 3;
        QTest::newRow("dictionary, empty definition")
            << QStringLiteral("word,phonetic,definition,translation,pos\n"
                              "abandon,ə'bændən,,v. 放弃\\nn. 放纵,\n"
                              "ability,ə'bɪlɪti,,n. 能力,\n"
                              "survey,'sɜːveɪ,n. a study of opinions,n. 调查,\n")
            << true << dictionary;
        QTest::newRow("dictionary, English definitions") << QStringLiteral("word,phonetic,definition,translation\n"
                                                                           "abandon,ə'bændən,to leave behind,v. 放弃\n"
                                                                           "ability,ə'bɪlɪti,the power to do,n. 能力\n")
                                                         << true << dictionary;
        VocabularyColumns chineseTitles;
        chineseTitles.word = 0;
        chineseTitles.meaning = 1;
        QTest::newRow("翻译 names the meaning") << QStringLiteral("英文,翻译\nsurvey,调查") << true << chineseTitles;
        // Column 2, titled cn, takes the meaning over the English definition column because its
        // cells hold Chinese.
        QTest::newRow("an untitled Chinese column beats English definitions")
            << QStringLiteral("word,definition,cn\nsurvey,a study,调查\ndebate,an argument,辩论") << true
            << VocabularyColumns{-1, -1, 0, -1, 2, -1, -1};
        // Titled, but with nothing under the title.
        QTest::newRow("empty columns are not proposed")
            << QStringLiteral("单词,音标,意思,单元\nsurvey,,调查,\ndebate,,辩论,") << true
            << VocabularyColumns{-1, -1, 0, -1, 2, -1, -1};
    }
    void columns()
    {
        QFETCH(QString, text);
        QFETCH(bool, header);
        QFETCH(VocabularyColumns, expected);
        // The text is split on comma. The first record alone decides looksLikeHeader, and
        // guessColumns gets the same flag so it can read titles from it.
        const Records records = VocabularyCsv::parse(text, QLatin1Char(','));
        QCOMPARE(VocabularyCsv::looksLikeHeader(records.first().cells), header);
        QCOMPARE(VocabularyCsv::guessColumns(records, header), expected);
    }

    // Stored codes to the IPA a reader sees, and IPA from a file back to codes.
    void ipaBothWays_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("ipa");
        // Each row pairs stored codes with the IPA shown to a reader; both directions are checked,
        // so each pair must map one to one.
        QTest::newRow("survey") << QStringLiteral("5s\\:veI") << QStringLiteral("ˈsɜːveɪ");
        QTest::newRow("official") << QStringLiteral("E5fIFl") << QStringLiteral("əˈfɪʃl");
        QTest::newRow("think") << QStringLiteral("PINk") << QStringLiteral("θɪŋk");
        QTest::newRow("judge") << QStringLiteral("dVQdV") << QStringLiteral("dʒʌdʒ");
        QTest::newRow("measure") << QStringLiteral("5meVE") << QStringLiteral("ˈmeʒə");
        QTest::newRow("now") << QStringLiteral("naJ") << QStringLiteral("naʊ");
        QTest::newRow("car") << QStringLiteral("ka:") << QStringLiteral("kɑː");
    }
    void ipaBothWays()
    {
        QFETCH(QString, codes);
        QFETCH(QString, ipa);
        QCOMPARE(PhoneticIpa::toIpa(codes), ipa);
        QStringList unmapped;
        // codesOf strips the surrounding slashes and must map every symbol, leaving unmapped
        // empty.
        QCOMPARE(VocabularyImport::codesOf(QLatin1Char('/') + ipa + QLatin1Char('/'), &unmapped), codes);
        QCOMPARE(unmapped, QStringList());
        // The export writes the stored form as IPA between slashes.
        QCOMPARE(VocabularyCsv::ipaOf(VocabularyRules::storedSound(codes)), QLatin1Char('/') + ipa + QLatin1Char('/'));
    }

    void transcriptionCells_data()
    {
        // Each row gives a cell as a file might hold it, the codes codesOf should return, and the
        // symbols it could not map.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QStringList>("unmapped");
        // A cell already written in codes is kept as it is.
        QTest::newRow("codes as typed stay")
            << QStringLiteral("5s\\:veI") << QStringLiteral("5s\\:veI") << QStringList();
        // The stored form, a slash, a space, the codes and a closing slash, loses its frame.
        QTest::newRow("stored frame") << QStringLiteral("/ 5s\\:veI/") << QStringLiteral("5s\\:veI") << QStringList();
        QTest::newRow("brackets") << QStringLiteral("[θɪŋk]") << QStringLiteral("PINk") << QStringList();
        // A symbol with no code stays in the result as itself and is listed once.
        QTest::newRow("symbol without a code kept and listed")
            << QStringLiteral("/ˈbʌʔn/") << QStringLiteral("5bQʔn") << QStringList{QStringLiteral("ʔ")};
        // A cell of spaces only gives a null string and lists nothing.
        QTest::newRow("empty") << QStringLiteral("  ") << QString() << QStringList();
    }
    void transcriptionCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, codes);
        QFETCH(QStringList, unmapped);
        QStringList found;
        QCOMPARE(VocabularyImport::codesOf(cell, &found), codes);
        QCOMPARE(found, unmapped);
    }

    // Cells a spreadsheet would run as formulas are written with an apostrophe before
    // them; the import takes it off again, and only there.
    void textGuard_data()
    {
        // Rows pair a cell with what textGuarded writes for it; withoutTextGuard must turn the
        // written form back into the cell.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("equals") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
        QTest::newRow("plus") << QStringLiteral("+86 电话") << QStringLiteral("'+86 电话");
        QTest::newRow("suffix") << QStringLiteral("-gamy") << QStringLiteral("'-gamy");
        QTest::newRow("at") << QStringLiteral("@home") << QStringLiteral("'@home");
        QTest::newRow("tab") << QStringLiteral("\tx") << QStringLiteral("'\tx");
        QTest::newRow("carriage return") << QStringLiteral("\rx") << QStringLiteral("'\rx");
        // An apostrophe before an ordinary letter is left alone by both functions, so 'cause
        // survives unchanged.
        QTest::newRow("a word's own apostrophe") << QStringLiteral("'cause") << QStringLiteral("'cause");
        // '=x already starts with an apostrophe before =, so one more is added; withoutTextGuard
        // removes just that one and returns '=x.
        QTest::newRow("apostrophe before equals") << QStringLiteral("'=x") << QStringLiteral("''=x");
        // Guarded characters anywhere but the first position need nothing.
        QTest::newRow("inside") << QStringLiteral("a=b-c") << QStringLiteral("a=b-c");
        QTest::newRow("empty") << QString() << QString();
    }
    void textGuard()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(VocabularyCsv::textGuarded(cell), written);
        QCOMPARE(VocabularyCsv::withoutTextGuard(written), cell);
        // write guards each cell itself and parse hands the apostrophe back untouched, so the
        // parsed cell equals the written form rather than the original.
        const Records back =
            VocabularyCsv::parse(VocabularyCsv::decode(VocabularyCsv::write({{cell, "x"}})).text, QLatin1Char(','));
        if (!cell.contains(QLatin1Char('\r')))
            QCOMPARE(back.value(0).cells.value(0), written);
    }

    // Covers what write must quote or keep: a separator, quotes, a line break, edge spaces and an
    // empty cell, each of which must come back cell for cell.
    void writeReadsBack()
    {
        const QList<QStringList> rows = {
            {"单词", "意思"}, {"look, see", "看"}, {"say \"hi\"", "说\n打招呼"}, {" padded ", ""}};
        const QByteArray bytes = VocabularyCsv::write(rows);
        // The file starts with the UTF-8 byte order mark and uses CR LF line ends.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("\r\n"));
        const VocabularyCsv::Decoded d = VocabularyCsv::decode(bytes);
        QCOMPARE(d.encoding, VocabularyCsv::Encoding::Utf8);
        QVERIFY(d.byteOrderMark);
        // The separator is detected rather than given, so the written file must also be
        // recognisable as comma separated.
        const Records records = VocabularyCsv::parse(d.text, VocabularyCsv::detectSeparator(d.text));
        // The title row is an ordinary record to parse, so the counts match one to one.
        QCOMPARE(records.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(records.at(i).cells, rows.at(i));
    }

    void exportTable_data()
    {
        // Rows give the title row and the data row exportTable should build for one entry, with
        // and without a leading grade column.
        QTest::addColumn<bool>("withGrade");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("row");
        // The stored level 1 is written as 是, and the stored codes are written as IPA between
        // slashes.
        QTest::newRow("grade list") << false << QStringList{"版本", "单元", "单词", "音标", "意思", "二级词汇", "标注"}
                                    << QStringList{"人教版（必修）", "Unit 1", "survey", "/ˈsɜːveɪ/",
                                                   "n. 调查",        "是",     "△"};
        // withGrade adds 年级 first, and the entry's table SeniorII appears as 高二.
        QTest::newRow("search results name the grade")
            << true << QStringList{"年级", "版本", "单元", "单词", "音标", "意思", "二级词汇", "标注"}
            << QStringList{"高二", "人教版（必修）", "Unit 1", "survey", "/ˈsɜːveɪ/", "n. 调查", "是", "△"};
    }
    void exportTable()
    {
        QFETCH(bool, withGrade);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, row);
        VocabularyRow entry;
        entry.table = QStringLiteral("SeniorII");
        entry.edition = QStringLiteral("人教版（必修）");
        entry.unit = QStringLiteral("Unit 1");
        entry.signal = QStringLiteral("△");
        entry.word = QStringLiteral("survey");
        entry.level = QStringLiteral("1");
        entry.sound = QStringLiteral("/ 5s\\:veI/");
        entry.meaning = QStringLiteral("n. 调查");
        const QList<QStringList> table = VocabularyCsv::exportTable({entry}, withGrade);
        // One title row plus one row per entry.
        QCOMPARE(table.size(), 2);
        QCOMPARE(table.at(0), titles);
        QCOMPARE(table.at(1), row);
        // What the export writes, the import reads back into the same entry.
        const Records records =
            VocabularyCsv::parse(VocabularyCsv::decode(VocabularyCsv::write(table)).text, QLatin1Char(','));
        // The titles the export writes are enough for guessColumns to find every column again.
        const VocabularyColumns columns = VocabularyCsv::guessColumns(records, true);
        const VocabularyImport::Row back = VocabularyImport::rowOf(records.at(1).cells, columns, {});
        // The cast compares only the VocabularyEntry part of the row.
        QCOMPARE(VocabularyRules::storedEntry(back.draft), static_cast<const VocabularyEntry &>(entry));
    }

    // Words and meanings that look like formulas come back from an export exactly.
    void guardedRoundTrip()
    {
        std::vector<VocabularyRow> rows;
        // Every word begins with a guarded character or an apostrophe, including ''+y with two of
        // them, except the one whose apostrophes are inside.
        const QStringList words{"-gamy", "=1+1", "+1", "@home", "'cause", "'=x", "''+y", "rock 'n' roll"};
        for (const QString &word : words) {
            VocabularyRow row;
            row.table = QStringLiteral("SeniorI");
            row.edition = QStringLiteral("-");
            row.unit = QStringLiteral("=A1");
            row.word = word;
            row.level = QStringLiteral("0");
            // Edition, unit and meaning also start with guarded characters, so each row carries
            // several guarded cells.
            row.meaning = QStringLiteral("=\"意思\"&") + word;
            rows.push_back(row);
        }
        const Records records = VocabularyCsv::parse(
            VocabularyCsv::decode(VocabularyCsv::write(VocabularyCsv::exportTable(rows, false))).text,
            QLatin1Char(','));
        // The title row plus one record per entry means no guarded cell split or merged any rows.
        QCOMPARE(records.size(), qsizetype(rows.size() + 1));
        const VocabularyColumns columns = VocabularyCsv::guessColumns(records, true);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Record i + 1 holds entry i because record 0 is the title row.
            const VocabularyImport::Row back = VocabularyImport::rowOf(records.at(qsizetype(i) + 1).cells, columns, {});
            QCOMPARE(VocabularyRules::storedEntry(back.draft), static_cast<const VocabularyEntry &>(rows.at(i)));
        }
    }
};

// Runs without a GUI application, since none of these tests creates a widget.
QTEST_GUILESS_MAIN(TestVocabularyCsv)
#include "tst_vocabularycsv.moc"
