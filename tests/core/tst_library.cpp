#include "testfixture.h"

#include "data/apppaths.h"
#include "data/database.h"
#include "data/library.h"
#include "data/recordset.h"
#include "data/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tables the program's recount adds up.
const QStringList &countedTables()
{
    static const QStringList tables = [] {
        QStringList names{"EnPhrases", "LightTell", "SeniorI", "SeniorII", "SeniorIII", "VerbA", "VerbB"};
        for (char c = 'A'; c <= 'Z'; ++c)
            names << QString(QLatin1Char(c));
        names << QStringLiteral("其它");
        return names;
    }();
    return tables;
}

QList<QStringList> rows(Database &db, const QString &table, const QStringList &fields)
{
    Recordset rs;
    if (!rs.Open(db, table, fields))
        return {};
    QList<QStringList> result;
    for (; !rs.isEOF(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < fields.size(); ++i)
            row << rs.Fields(i).toString();
        result << row;
    }
    return result;
}

bool containsChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// The group-phrase word rules: the phrase's last word after 1 to 9 separators, and its verb word.
QString lastWordOf(const QString &phrase)
{
    static const QString wordChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ'-");
    const QString text = phrase.trimmed();
    QList<int> separators;
    for (int i = 0; i < text.size(); ++i) {
        if (!wordChars.contains(text[i].toUpper()))
            separators << i;
    }
    if (separators.isEmpty() || separators.size() >= 10)
        return {};
    return text.mid(separators.last() + 1).trimmed();
}

QString verbWordOf(const QString &phrase)
{
    const QString text = phrase.trimmed();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return text.left(i + 1).trimmed();
    }
    return {};
}

const QStringList kParticles{"about",  "above", "across", "after", "against", "ahead",  "along", "around",
                             "as",     "at",    "away",   "back",  "before",  "behind", "below", "between",
                             "beyond", "by",    "down",   "for",   "from",    "in",     "into",  "like",
                             "of",     "off",   "on",     "out",   "over",    "past",   "round", "through",
                             "to",     "under", "up",     "upon",  "with"};

// Characters the phonetic font maps, plus those it draws as themselves.
bool isPhoneticCharacter(QChar c)
{
    static const QString mapped = QStringLiteral("aABCREFIJULNPWQTVZ\\^g:579");
    static const QString plain = QStringLiteral("()-,/;'.");
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return true;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    return mapped.contains(c) || plain.contains(c);
}

} // namespace

class TestLibrary final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void missingFileCreatedWithStarterLibrary();
    void existingFileOpened();
    void unopenableFileLeftUntouched_data();
    void unopenableFileLeftUntouched();

    void starterWords();
    void starterPhrases();
    void starterVocabulary();
    void starterComparisons();

private:
    bool createLibrary();

    std::unique_ptr<TempAppFolder> m_folder;
    Database m_db;
};

void TestLibrary::init()
{
    m_folder = std::make_unique<TempAppFolder>();
}

void TestLibrary::cleanup()
{
    m_db.close();
    m_folder.reset();
}

bool TestLibrary::createLibrary()
{
    QString error;
    const bool created =
        Library::openOrCreate(m_db, AppPaths::databaseFile(), testDatabaseKey(), &error) == Library::Status::Created;
    if (!created)
        qWarning() << error;
    return created;
}

void TestLibrary::missingFileCreatedWithStarterLibrary()
{
    const QString path = AppPaths::databaseFile();
    QVERIFY(!QDir(m_folder->filePath(QStringLiteral("VQD"))).exists());

    QString error;
    QCOMPARE(Library::openOrCreate(m_db, path, testDatabaseKey(), &error), Library::Status::Created);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_db.isOpen());
    QCOMPARE(m_db.path(), path);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("VQD"))).entryList(QDir::Files), QStringList{"Lexdata.VQD"});

    QString problem;
    QVERIFY2(Schema::verify(m_db, &problem), qPrintable(problem));
    QCOMPARE(m_db.userVersion(), Schema::kCurrentVersion);

    int total = 0;
    for (const QString &table : countedTables())
        total += Recordset::CountRecords(m_db, table);
    QVERIFY(total > 0);
    QCOMPARE(rows(m_db, QStringLiteral("RecordCnt"), {"TotalNumber"}), QList<QStringList>{{QString::number(total)}});
    const auto stamps = rows(m_db, QStringLiteral("UpData"), {"UpDataTime"});
    QCOMPARE(stamps.size(), 1);
    const QDateTime when = QDateTime::fromString(stamps.first().first(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(when.isValid(), qPrintable(stamps.first().first()));
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 60);

    // The new file is protected by the key.
    QVERIFY(!fileBytes(path).startsWith("SQLite format 3"));
    Database other;
    QVERIFY(!other.open(path, QStringLiteral("not the key")));
}

void TestLibrary::existingFileOpened()
{
    QVERIFY(createLibrary());
    Recordset rs;
    QVERIFY(rs.Open(m_db, QStringLiteral("B"), {"WordName", "Lexdata"}));
    rs.AddNew();
    rs.setField(0, QStringLiteral("brave"));
    QVERIFY(rs.Update());
    const int words = Recordset::CountRecords(m_db, QStringLiteral("B"));
    m_db.close();

    QString error;
    QCOMPARE(Library::openOrCreate(m_db, AppPaths::databaseFile(), testDatabaseKey(), &error), Library::Status::Opened);
    QCOMPARE(Recordset::CountRecords(m_db, QStringLiteral("B")), words);
}

void TestLibrary::unopenableFileLeftUntouched_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("wrong key") << false;
    QTest::newRow("damaged file") << true;
}

void TestLibrary::unopenableFileLeftUntouched()
{
    QFETCH(bool, damaged);
    const QString path = AppPaths::databaseFile();
    QVERIFY(createLibrary());
    m_db.close();
    QString key = testDatabaseKey();
    if (damaged) {
        QByteArray bytes = fileBytes(path);
        bytes.replace(0, 64, QByteArray(64, '\0'));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    } else {
        key = QStringLiteral("Secret-Other-Key-123");
    }
    const QByteArray before = fileBytes(path);

    QString error;
    QCOMPARE(Library::openOrCreate(m_db, path, key, &error), Library::Status::Failed);
    QVERIFY(!m_db.isOpen());
    QVERIFY2(error.contains(QStringLiteral("无法打开数据库文件：密码不符或文件已损坏。")), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(!error.contains(key));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("VQD"))).entryList(QDir::Files), QStringList{"Lexdata.VQD"});
}

void TestLibrary::starterWords()
{
    QVERIFY(createLibrary());
    int letterEntries = 0;
    int letterTables = 0;
    for (const QString &table : Schema::wordTables()) {
        const auto entries = rows(m_db, table, {"WordName", "Lexdata"});
        if (table == QStringLiteral("其它")) {
            QVERIFY(entries.size() >= 2);
        } else if (!entries.isEmpty()) {
            letterEntries += entries.size();
            ++letterTables;
        }
        for (const QStringList &entry : entries) {
            if (table != QStringLiteral("其它"))
                QCOMPARE(entry[0].left(1).toUpper(), table);
            QVERIFY2(entry[1].contains(QLatin1Char('\n')) && containsChinese(entry[1]), qPrintable(entry[0]));
            QVERIFY(!entry[1].contains(QLatin1Char('\r')));
        }
    }
    QVERIFY(letterEntries >= 6);
    QVERIFY(letterTables >= 4);
}

void TestLibrary::starterPhrases()
{
    QVERIFY(createLibrary());
    const auto collection = rows(m_db, QStringLiteral("EnPhrases"), {"En_item", "En_Class", "En_Explain"});
    const auto groupA = rows(m_db, QStringLiteral("VerbA"), {"Verb1_Class", "Verb1_Phrase", "Verb1_Explain"});
    const auto groupB = rows(m_db, QStringLiteral("VerbB"), {"Verb2_Class", "Verb2_Phrase", "Verb2_Explain"});
    QVERIFY(collection.size() + groupA.size() + groupB.size() >= 20);
    QVERIFY(!collection.isEmpty() && !groupA.isEmpty() && !groupB.isEmpty());

    for (const QStringList &row : collection) {
        QCOMPARE(row[1], row[0].left(1).toUpper());
        QVERIFY(containsChinese(row[2]));
    }
    Recordset mind;
    QVERIFY(mind.Open(m_db, QStringLiteral("EnPhrases"), {"En_item"}, QStringLiteral("En_item"),
                      QStringLiteral("make up one's mind")));
    QCOMPARE(mind.RecordCount(), 1);

    QSet<QString> phrasesA;
    for (const QStringList &row : groupA) {
        QVERIFY2(kParticles.contains(lastWordOf(row[1])), qPrintable(row[1]));
        QCOMPARE(row[0], verbWordOf(row[1]).toLower());
        QVERIFY(containsChinese(row[2]));
        phrasesA << row[1];
    }
    int inBoth = 0;
    for (const QStringList &row : groupB) {
        const QString last = lastWordOf(row[1]);
        QVERIFY2(kParticles.contains(last), qPrintable(row[1]));
        QCOMPARE(row[0], last);
        QVERIFY(containsChinese(row[2]));
        inBoth += phrasesA.contains(row[1]) ? 1 : 0;
    }
    QVERIFY(inBoth >= 2);
}

void TestLibrary::starterVocabulary()
{
    QVERIFY(createLibrary());
    const QStringList fields{"Vo_Edition", "Vo_Unit", "Vo_Signal", "Vo_Word", "Vo_Level", "Vo_Sound", "Vo_Meaning"};
    const QRegularExpression unitLabel(QStringLiteral("^Unit [1-9][0-9]*$"));
    QSet<QString> marks, levels;
    for (const QString &grade : {QStringLiteral("SeniorI"), QStringLiteral("SeniorII")}) {
        const auto words = rows(m_db, grade, fields);
        QSet<QString> editions;
        QMap<QString, int> perUnit;
        for (const QStringList &w : words) {
            editions << w[0];
            QVERIFY2(unitLabel.match(w[1]).hasMatch(), qPrintable(w[1]));
            ++perUnit[w[1]];
            marks << w[2];
            levels << w[4];
            QVERIFY(!w[3].isEmpty() && w[3] == w[3].trimmed());
            const QString sound = w[5];
            QVERIFY2(sound.startsWith(QStringLiteral("/ ")) && sound.endsWith(QLatin1Char('/')) && sound.size() > 3,
                     qPrintable(w[3]));
            for (const QChar c : sound.mid(2, sound.size() - 3))
                QVERIFY2(isPhoneticCharacter(c), qPrintable(w[3] + QStringLiteral(": ") + c));
            QVERIFY(containsChinese(w[6]));
        }
        QCOMPARE(editions.size(), 1);
        QCOMPARE(perUnit.size(), 2);
        for (const int count : perUnit)
            QVERIFY(count >= 6 && count <= 8);
    }
    QCOMPARE(marks, (QSet<QString>{QString(), QStringLiteral("△")}));
    QCOMPARE(levels, (QSet<QString>{QStringLiteral("0"), QStringLiteral("1")}));

    Recordset survey;
    QVERIFY(survey.Open(m_db, QStringLiteral("SeniorI"), fields, QStringLiteral("Vo_Word"), QStringLiteral("survey")));
    QCOMPARE(survey.RecordCount(), 1);
    QCOMPARE(survey.Fields(5).toString(), QStringLiteral("/ 5s\\:veI/"));
}

void TestLibrary::starterComparisons()
{
    QVERIFY(createLibrary());
    const auto entries = rows(m_db, QStringLiteral("LightTell"), {"Light_Items", "Light_Explain"});
    QCOMPARE(entries.size(), 4);

    QList<QStringList> expectedIndex;
    for (const QStringList &entry : entries) {
        const QString name = entry[0];
        QCOMPARE(name, name.trimmed());
        const QStringList expressions = name.split(QRegularExpression(QStringLiteral("[,，]")));
        QVERIFY(expressions.size() >= 2 && expressions.size() <= 10);
        for (const QString &expression : expressions)
            expectedIndex << QStringList{expression.trimmed(), name};

        const QString rtf = entry[1];
        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg936")));
        QVERIFY(rtf.contains(QStringLiteral("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")));
        QVERIFY(rtf.contains(QStringLiteral("\\u")));
        QCOMPARE(rtf.count(QLatin1Char('{')), rtf.count(QLatin1Char('}')));
        for (const QChar c : rtf)
            QVERIFY(c.unicode() < 0x80);
    }
    QCOMPARE(rows(m_db, QStringLiteral("LightIndex"), {"Index_Keywords", "Index_Items"}), expectedIndex);
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
