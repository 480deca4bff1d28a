#include "testfixture.h"

#include "data/apppaths.h"
#include "vocabulary/phoneticfontfix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs a fontconfig tool with HOME set to the temporary home.
QString fontconfig(const QString &home, const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The phonetic font repair, into a temporary home: the font lands in the user's font
// folder where fontconfig finds it, or a failure says why.
class TestPhoneticFontFix final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    QByteArray m_savedCacheHome;
    QString m_font;

private Q_SLOTS:
    void initTestCase()
    {
        m_font = QFINDTESTDATA("../../assets/Phonetra.ttf");
        QVERIFY2(!m_font.isEmpty(), "Phonetra.ttf not found");
        m_savedHome = qgetenv("HOME");
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        m_savedCacheHome = qgetenv("XDG_CACHE_HOME");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(m_home->path()));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
    }

    void cleanup()
    {
        qputenv("HOME", m_savedHome);
        if (m_savedDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedDataHome);
        if (m_savedCacheHome.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_savedCacheHome);
        m_home.reset();
    }

    void installsIntoTheUserFontFolder()
    {
        const QString folder = m_home->filePath(QStringLiteral(".local/share/fonts"));
        QCOMPARE(PhoneticFontFix::userFontFolder(), folder);
        QVERIFY(!QFileInfo::exists(folder));

        // From the application folder, as the menu command does.
        TempAppFolder app;
        QVERIFY(QFile::copy(m_font, AppPaths::phoneticFontFile()));
        const PhoneticFontFix::Result result = PhoneticFontFix::run();
        QVERIFY2(result.ok(), qPrintable(result.reason));
        QCOMPARE(result.message(), QStringLiteral("音标文件修正完成，请重新启动本软件。"));
        QCOMPARE(result.title(), QStringLiteral("音标修正"));
        const QString installed = folder + QStringLiteral("/Phonetra.ttf");
        QCOMPARE(result.fontFile, installed);
        QCOMPARE(fileBytes(installed), fileBytes(m_font));
        QVERIFY(result.cacheRefreshed);

        // fontconfig reads the installed file as the phonetic family and lists it for this user.
        QCOMPARE(fontconfig(m_home->path(), QStringLiteral("fc-query"),
                            {QStringLiteral("-f"), QStringLiteral("%{family}"), installed}),
                 QStringLiteral("Tessaly Phonetic"));
        const QString listed = fontconfig(m_home->path(), QStringLiteral("fc-list"),
                                          {QStringLiteral("Tessaly Phonetic"), QStringLiteral("file")});
        QVERIFY2(listed.contains(installed), qPrintable(listed));
    }

    void replacesAnOlderCopy()
    {
        const QString folder = PhoneticFontFix::userFontFolder();
        QVERIFY(writeFile(folder + QStringLiteral("/Phonetra.ttf"), QByteArray("an old, broken font file")));
        QVERIFY(writeFile(folder + QStringLiteral("/Other.ttf"), QByteArray("another font")));
        const PhoneticFontFix::Result result = PhoneticFontFix::install(m_font, folder);
        QVERIFY2(result.ok(), qPrintable(result.reason));
        QCOMPARE(fileBytes(folder + QStringLiteral("/Phonetra.ttf")), fileBytes(m_font));
        QCOMPARE(fileBytes(folder + QStringLiteral("/Other.ttf")), QByteArray("another font"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
    }

    // A real failure although the tests run as root: a file stands where a folder must be.
    void failureSaysWhy_data()
    {
        QTest::addColumn<QString>("blocker"); // relative to HOME, a file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("named");
        QTest::newRow("file instead of the font folder")
            << ".local/share/fonts" << int(PhoneticFontFix::Result::Status::FolderFailed) << ".local/share/fonts";
        QTest::newRow("file instead of a folder above it")
            << ".local" << int(PhoneticFontFix::Result::Status::FolderFailed) << ".local";
        QTest::newRow("folder instead of the font file")
            << ".local/share/fonts/Phonetra.ttf/keep" << int(PhoneticFontFix::Result::Status::CopyFailed)
            << "Phonetra.ttf";
    }

    void failureSaysWhy()
    {
        QFETCH(QString, blocker);
        QFETCH(int, status);
        QFETCH(QString, named);
        QVERIFY(writeFile(m_home->filePath(blocker), QByteArray("not a folder")));

        const PhoneticFontFix::Result result = PhoneticFontFix::install(m_font, PhoneticFontFix::userFontFolder());
        QVERIFY(!result.ok());
        QCOMPARE(int(result.status), status);
        QVERIFY2(result.reason.contains(named), qPrintable(result.reason));
        QVERIFY(result.message().startsWith(QStringLiteral("字体文件复制失败！\r\n请检查或手动复制。\r\n（")));
        QVERIFY(result.message().contains(result.reason));
        QCOMPARE(result.title(), QStringLiteral("修正字体"));
        QCOMPARE(fileBytes(m_home->filePath(blocker)), QByteArray("not a folder"));
    }

    void missingSourceChangesNothing()
    {
        TempAppFolder app; // holds no font file
        const PhoneticFontFix::Result result = PhoneticFontFix::run();
        QCOMPARE(result.status, PhoneticFontFix::Result::Status::SourceMissing);
        QVERIFY2(result.reason.contains(QStringLiteral("Phonetra.ttf")), qPrintable(result.reason));
        QVERIFY(result.message().startsWith(PhoneticFontFix::failureText()));
        QVERIFY(!QFileInfo::exists(PhoneticFontFix::userFontFolder()));
    }
};

QTEST_GUILESS_MAIN(TestPhoneticFontFix)
#include "tst_phoneticfontfix.moc"
