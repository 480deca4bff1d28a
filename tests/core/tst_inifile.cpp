#include "data/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestIniFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void read_data();
    void read();
    void readMissingFile();
    void readCutsLongValues();

    void write_data();
    void write();
    void writeCreatesMissingFile();
    void writeRefusesLineBreaks();
    void writeThenRead();

    void defaultSettings();

private:
    QString iniPath() const { return QDir(m_dir->path()).filePath(QStringLiteral("Lexset.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray settings = "\r\n[skinNum]\r\nskinName=\xe6\xb8\xa9\xe9\xa6\xa8\r\n\r\n[FormWH]\r\n"
                                "FormWide=12645\r\nFormHeight=9195\r\n";
    QTest::newRow("plain") << settings << "FormWH"
                           << "FormWide"
                           << "12645";
    QTest::newRow("utf-8 value") << settings << "skinNum"
                                 << "skinName" << QStringLiteral("温馨");
    QTest::newRow("section case") << settings << "formwh"
                                  << "FormHeight"
                                  << "9195";
    QTest::newRow("key case") << settings << "FormWH"
                              << "FORMHEIGHT"
                              << "9195";
    QTest::newRow("missing section") << settings << "User"
                                     << "FormFL"
                                     << "";
    QTest::newRow("missing key") << settings << "FormWH"
                                 << "FormFL"
                                 << "";
    QTest::newRow("key of another section") << settings << "skinNum"
                                            << "FormWide"
                                            << "";
    QTest::newRow("empty value") << QByteArray("[User]\r\nFormFL=\r\n") << "User"
                                 << "FormFL"
                                 << "";
    QTest::newRow("spaces trimmed") << QByteArray("[ User ]\r\n  FormFL  =   /tmp/a b.VQD  \r\n") << "User"
                                    << "FormFL"
                                    << "/tmp/a b.VQD";
    QTest::newRow("equals inside value") << QByteArray("[Database]\nPassword=a=b==c\n") << "Database"
                                         << "Password"
                                         << "a=b==c";
    QTest::newRow("comment ignored") << QByteArray("[A]\r\n;k=commented\r\nk=live\r\n") << "A"
                                     << "k"
                                     << "live";
    QTest::newRow("commented key only") << QByteArray("[A]\r\n ; k=commented\r\n") << "A"
                                        << "k"
                                        << "";
    QTest::newRow("lf line ends") << QByteArray("[A]\nk=1\n[B]\nk=2\n") << "B"
                                  << "k"
                                  << "2";
    QTest::newRow("no final line end") << QByteArray("[A]\r\nk=last") << "A"
                                       << "k"
                                       << "last";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
                                     << "k"
                                     << "1";
    QTest::newRow("first duplicate key wins") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                              << "k"
                                              << "1";
    QTest::newRow("first duplicate section wins") << QByteArray("[A]\nx=1\n[a]\nk=2\n") << "A"
                                                  << "k"
                                                  << "";
    QTest::newRow("key before any section") << QByteArray("k=1\n[A]\n") << "A"
                                            << "k"
                                            << "";
}

void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeBytes(iniPath(), content);

    QCOMPARE(IniFile(iniPath()).read(section, key), expected);
    QCOMPARE(ReadIni(section, key, iniPath()), expected);
}

void TestIniFile::readMissingFile()
{
    const IniFile ini(iniPath());
    QVERIFY(!ini.exists());
    QCOMPARE(ini.read(QStringLiteral("FormWH"), QStringLiteral("FormWide")), QString());
    QCOMPARE(ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormWide"), iniPath()), QString());
}

void TestIniFile::readCutsLongValues()
{
    const QString longValue = QString(250, QLatin1Char('a')) + QStringLiteral("温馨回忆温馨回忆");
    writeBytes(iniPath(), (QStringLiteral("[User]\r\nFormFL=") + longValue + QStringLiteral("\r\n")).toUtf8());

    const QString value = ReadIni(QStringLiteral("User"), QStringLiteral("FormFL"), iniPath());
    QCOMPARE(value.size(), IniFile::kMaxValueLength);
    QCOMPARE(value, longValue.left(254));

    writeBytes(iniPath(),
               (QStringLiteral("[User]\r\nFormFL=") + longValue.left(254) + QStringLiteral("\r\n")).toUtf8());
    QCOMPARE(ReadIni(QStringLiteral("User"), QStringLiteral("FormFL"), iniPath()), longValue.left(254));
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray commented = "; settings\r\n\r\n[skinNum]\r\nskinName=A\r\n\r\n; size in twips\r\n[FormWH]\r\n"
                                 "FormWide=12645\r\n  ; keep\r\nFormHeight=9195\r\n\r\n\r\n";
    QTest::newRow("update keeps every other byte")
        << commented << "FormWH"
        << "FormWide"
        << "9000"
        << QByteArray("; settings\r\n\r\n[skinNum]\r\nskinName=A\r\n\r\n; size in twips\r\n[FormWH]\r\n"
                      "FormWide=9000\r\n  ; keep\r\nFormHeight=9195\r\n\r\n\r\n");
    QTest::newRow("update matches names without case")
        << commented << "formwh"
        << "FORMHEIGHT"
        << "7000"
        << QByteArray("; settings\r\n\r\n[skinNum]\r\nskinName=A\r\n\r\n; size in twips\r\n[FormWH]\r\n"
                      "FormWide=12645\r\n  ; keep\r\nFormHeight=7000\r\n\r\n\r\n");
    QTest::newRow("new key before the blank lines of its section")
        << commented << "skinNum"
        << "Extra"
        << "1"
        << QByteArray("; settings\r\n\r\n[skinNum]\r\nskinName=A\r\nExtra=1\r\n\r\n; size in twips\r\n[FormWH]\r\n"
                      "FormWide=12645\r\n  ; keep\r\nFormHeight=9195\r\n\r\n\r\n");
    QTest::newRow("new key in the last section")
        << commented << "FormWH"
        << "Left"
        << "0"
        << QByteArray("; settings\r\n\r\n[skinNum]\r\nskinName=A\r\n\r\n; size in twips\r\n[FormWH]\r\n"
                      "FormWide=12645\r\n  ; keep\r\nFormHeight=9195\r\nLeft=0\r\n\r\n\r\n");
    QTest::newRow("new section appended")
        << commented << "User"
        << "FormFL" << QStringLiteral("/home/u/数据/WordOut.VQD")
        << commented + QStringLiteral("[User]\r\nFormFL=/home/u/数据/WordOut.VQD\r\n").toUtf8();
    QTest::newRow("new section after a filled last line") << QByteArray("[A]\r\nk=1\r\n") << "B"
                                                          << "k"
                                                          << "2" << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    QTest::newRow("no final line end") << QByteArray("[A]\r\nk=1") << "A"
                                       << "j"
                                       << "2" << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("lf file stays lf") << QByteArray("[A]\nk=1\n\n[B]\nx=1\n") << "A"
                                      << "j"
                                      << "2" << QByteArray("[A]\nk=1\nj=2\n\n[B]\nx=1\n");
    QTest::newRow("empty value") << QByteArray("[User]\r\nFormFL=/tmp/p.VQD\r\n") << "User"
                                 << "FormFL"
                                 << "" << QByteArray("[User]\r\nFormFL=\r\n");
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
                                          << "k"
                                          << "5" << QByteArray("\xEF\xBB\xBF[A]\r\nk=5\r\n");
    QTest::newRow("only the first duplicate section") << QByteArray("[A]\r\nk=1\r\n[A]\r\nk=1\r\n") << "a"
                                                      << "k"
                                                      << "2" << QByteArray("[A]\r\nk=2\r\n[A]\r\nk=1\r\n");
    QTest::newRow("undecodable bytes elsewhere kept") << QByteArray("[X]\r\nv=\xB0\xA1\xFF\r\n[A]\r\nk=1\r\n") << "A"
                                                      << "k"
                                                      << "2" << QByteArray("[X]\r\nv=\xB0\xA1\xFF\r\n[A]\r\nk=2\r\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeBytes(iniPath(), before);

    IniFile ini(iniPath());
    QVERIFY(ini.write(section, key, value));
    QCOMPARE(readBytes(iniPath()), after);
    QCOMPARE(ini.read(section, key), value);
    // Written beside the file and renamed: nothing else is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Lexset.ini")});
}

void TestIniFile::writeCreatesMissingFile()
{
    IniFile ini(iniPath());
    QVERIFY(ini.write(QStringLiteral("User"), QStringLiteral("FormFL"), QStringLiteral("x")));
    QVERIFY(ini.exists());
    QCOMPARE(readBytes(iniPath()), QByteArray("[User]\r\nFormFL=x\r\n"));

    IniFile nowhere(QDir(m_dir->path()).filePath(QStringLiteral("missing/Lexset.ini")));
    QVERIFY(!nowhere.write(QStringLiteral("User"), QStringLiteral("FormFL"), QStringLiteral("x")));
}

void TestIniFile::writeRefusesLineBreaks()
{
    const QByteArray before("[User]\r\nFormFL=a\r\n");
    writeBytes(iniPath(), before);
    IniFile ini(iniPath());
    QVERIFY(!ini.write(QStringLiteral("User"), QStringLiteral("FormFL"), QStringLiteral("a\r\n[Database]")));
    QVERIFY(!ini.write(QStringLiteral("User"), QStringLiteral("Form\nFL"), QStringLiteral("b")));
    QVERIFY(!ini.write(QStringLiteral("Us]er"), QStringLiteral("FormFL"), QStringLiteral("b")));
    QVERIFY(!ini.write(QString(), QStringLiteral("FormFL"), QStringLiteral("b")));
    QCOMPARE(readBytes(iniPath()), before);
}

void TestIniFile::writeThenRead()
{
    QVERIFY(IniFile::writeDefaultSettings(iniPath()));
    IniFile ini(iniPath());
    QVERIFY(ini.write(QStringLiteral("FormWH"), QStringLiteral("FormWide"), QStringLiteral("11185")));
    QVERIFY(ini.write(QStringLiteral("User"), QStringLiteral("FormFL"), QStringLiteral("/a/WordOut.VQD")));
    QVERIFY(ini.write(QStringLiteral("skinNum"), QStringLiteral("skinName"), QStringLiteral("时代永恒")));

    QCOMPARE(ini.read(QStringLiteral("FormWH"), QStringLiteral("FormWide")), QStringLiteral("11185"));
    QCOMPARE(ini.read(QStringLiteral("FormWH"), QStringLiteral("FormHeight")), QStringLiteral("9195"));
    QCOMPARE(ini.read(QStringLiteral("User"), QStringLiteral("FormFL")), QStringLiteral("/a/WordOut.VQD"));
    QCOMPARE(ini.read(QStringLiteral("skinNum"), QStringLiteral("skinName")), QStringLiteral("时代永恒"));
    QCOMPARE(readBytes(iniPath()),
             QStringLiteral("\r\n[skinNum]\r\nskinName=时代永恒\r\n\r\n[FormWH]\r\nFormWide=11185\r\n"
                            "FormHeight=9195\r\n\r\n\r\n[User]\r\nFormFL=/a/WordOut.VQD\r\n")
                 .toUtf8());
}

void TestIniFile::defaultSettings()
{
    const QByteArray expected("\r\n[skinNum]\r\nskinName=\xe6\xb8\xa9\xe9\xa6\xa8\xe5\x9b\x9e\xe5\xbf\x86\r\n\r\n"
                              "[FormWH]\r\nFormWide=12645\r\nFormHeight=9195\r\n\r\n\r\n");
    QCOMPARE(IniFile::defaultSettingsContent(), expected);

    QVERIFY(IniFile::writeDefaultSettings(iniPath()));
    QCOMPARE(readBytes(iniPath()), expected);
    QCOMPARE(ReadIni(QStringLiteral("skinNum"), QStringLiteral("skinName"), iniPath()), QStringLiteral("温馨回忆"));
    QCOMPARE(ReadIni(QStringLiteral("FormWH"), QStringLiteral("FormHeight"), iniPath()), QStringLiteral("9195"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
