/*
 * Checks that each whole-file writer (settings, hand-over, .docx, PDF and CSV) fails cleanly when
 * it runs out of room, either through a file size limit or a small file system filled to the brim.
 * The data function crosses the five writers with the two ways to make ten rows. The test function
 * seeds the old content, takes a snapshot of the folder, runs write() and then compares the
 * message, the bytes and the folder listing. AppFolderAt points the program's paths at the test
 * folder first, so the hand-over write lands on the same settings file the test seeds. The same
 * write is then repeated with room, to show that the room caused the failure.
 */
#include "data/apppaths.h"
#include "data/handover.h"
#include "data/inifile.h"
#include "data/vocabularycsv.h"
#include "lists/listprinter.h"
#include "lists/vocabularylists.h"
#include "output/docxwriter.h"

#include "exchangefixture.h"
#include "filesizelimit.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every writer of a whole file the program has.
enum class Writer { Settings, HandOver, Docx, Pdf, Csv };
// How the room runs out.
enum class Way { FileSizeLimit, FullDisk };

// The result of one write: whether the writer reported success, and the message it filled in along
// the way.
struct Outcome
{
    bool written = false;
    QString message;
};

// Settings and HandOver share the settings file name; for the hand-over case the test checks this
// name against AppPaths::settingsFile().
QString fileNameOf(Writer writer)
{
    switch (writer) {
    case Writer::Settings:
    case Writer::HandOver:
        return QStringLiteral("Lexset.ini");
    case Writer::Docx:
        return QStringLiteral("Lexmira-导出.docx");
    case Writer::Pdf:
        return QStringLiteral("高一 词汇表.pdf");
    case Writer::Csv:
        break;
    }
    // Reached by the Csv case, which breaks out of the switch, and by any value outside the
    // enumerators.
    return QStringLiteral("高一 词汇表.csv");
}

// What stands under the name before the write; a document always gets a new name.
QByteArray oldContentOf(Writer writer)
{
    switch (writer) {
    case Writer::Settings:
    case Writer::HandOver:
        return IniFile::defaultSettingsContent();
    case Writer::Docx:
        // Empty means no file is seeded, so after a failed write the path must not exist at all.
        return {};
    case Writer::Pdf:
        return "%PDF-1.4\n% the list printed last week\n%%EOF\n";
    case Writer::Csv:
        break;
    }
    return QStringLiteral("\xEF\xBB\xBF单词,意思\r\nsurvey,调查\r\n").toUtf8();
}

// Runs the chosen writer and collects its result. HandOver is given no target path; the test
// checks beforehand that AppPaths::settingsFile() equals path.
Outcome write(Writer writer, const QString &path)
{
    Outcome outcome;
    switch (writer) {
    case Writer::Settings:
        outcome.written = IniFile(path).write(QStringLiteral("FormWH"), QStringLiteral("FormWide"),
                                              QStringLiteral("13500"), &outcome.message);
        break;
    case Writer::HandOver:
        outcome.written = HandOver::write(QStringLiteral("/home/teacher/导入/Lexdata.VQD"), &outcome.message);
        break;
    case Writer::Docx: {
        DocxWriter docx;
        docx.setBody(QStringLiteral("survey  /ˈsɜːveɪ/  n. 调查\r\ndebate  n. 辩论"));
        DocxWriter::Failure failure = DocxWriter::Failure::None;
        outcome.written = docx.write(path, &failure, &outcome.message);
        // The output window words its message after the failure.
        if (!outcome.written && failure != DocxWriter::Failure::DiskFull)
            outcome.message += QStringLiteral("（不是磁盘已满）");
        break;
    }
    case Writer::Pdf: {
        ListSheet sheet;
        sheet.grade = QStringLiteral("高一");
        sheet.words = {{QStringLiteral("survey"), QStringLiteral("/ˈsɜːveɪ/"), QStringLiteral("n. 调查")},
                       {QStringLiteral("debate"), QString(), QStringLiteral("n. 辩论")}};
        outcome.written = VocabularyLists::writePdf(sheet, path, &outcome.message);
        break;
    }
    case Writer::Csv:
        outcome.written = VocabularyCsv::save(
            path,
            {{QStringLiteral("单词"), QStringLiteral("意思")}, {QStringLiteral("debate"), QStringLiteral("n. 辩论")}},
            &outcome.message);
        break;
    }
    return outcome;
}

// Points the program's paths at a folder for the object's lifetime.
class AppFolderAt final
{
public:
    explicit AppFolderAt(const QString &folder)
        : m_previous(AppPaths::appFolder())
    {
        AppPaths::setAppFolder(folder);
    }
    ~AppFolderAt() { AppPaths::setAppFolder(m_previous); }
    // Copying is deleted so that each object restores the previous folder exactly once, in its
    // destructor.
    AppFolderAt(const AppFolderAt &) = delete;
    AppFolderAt &operator=(const AppFolderAt &) = delete;

private:
    QString m_previous;
};

} // namespace

// A write that runs out of room leaves the old file byte for byte and no temporary file,
// and says why; with room, the same write goes through.
class TestWholeFileWrites final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Way>("way");
        // Five writers times two ways gives ten rows, each named like "CSV, full disk".
        const std::pair<Writer, const char *> writers[] = {
            {Writer::Settings, "settings"}, {Writer::HandOver, "package hand-over"},
            {Writer::Docx, ".docx"},        {Writer::Pdf, "PDF"},
            {Writer::Csv, "CSV"},
        };
        for (const auto &[writer, name] : writers) {
            QTest::addRow("%s, file size limit", name) << writer << Way::FileSizeLimit;
            QTest::addRow("%s, full disk", name) << writer << Way::FullDisk;
        }
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(Writer, writer);
        QFETCH(Way, way);
        QTemporaryDir dir;
        std::unique_ptr<TinyFilesystem> disk;
        QString folder = dir.path();
        if (way == Way::FullDisk) {
            // Where mounting is not allowed, only the full-disk row is skipped; the
            // file-size-limit row for the same writer still runs.
            disk = std::make_unique<TinyFilesystem>(2048);
            if (!disk->isMounted())
                QSKIP("mounting a small file system is not allowed here");
            folder = disk->path();
        }
        const AppFolderAt app(folder);
        const QString path = QDir(folder).filePath(fileNameOf(writer));
        if (writer == Writer::HandOver)
            QCOMPARE(AppPaths::settingsFile(), path);
        const QByteArray old = oldContentOf(writer);
        if (!old.isEmpty())
            QVERIFY(writeBytes(path, old));
        // The disk is filled before the snapshot, so the filler is already part of before, and any
        // extra file left by the write shows up as a difference.
        if (disk)
            QVERIFY(disk->fill(0));
        const QStringList before = filesIn(folder);

        Outcome outcome;
        if (way == Way::FileSizeLimit) {
            // The limit lives only inside this block, so the retry further down runs without it.
            const FileSizeLimit limit(32);
            QVERIFY(limit.isActive());
            outcome = write(writer, path);
        } else {
            outcome = write(writer, path);
        }
        QVERIFY(!outcome.written);
        const QString reason = way == Way::FullDisk ? QStringLiteral("磁盘已满") : QStringLiteral("写入文件出错");
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        // Nothing was seeded for Docx, so the file must still be absent; for the other writers the
        // old file must still stand.
        QCOMPARE(QFileInfo::exists(path), !old.isEmpty());
        QCOMPARE(bytesOf(path), old);
        // The same listing as before the write, so no temporary or partial file was left beside
        // the target.
        QCOMPARE(filesIn(folder), before);

        // With room again the same write goes through: the failure was the room.
        if (disk)
            QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("filler"))));
        const Outcome again = write(writer, path);
        QVERIFY2(again.written, qPrintable(again.message));
        QVERIFY(QFileInfo(path).size() > 0);
        // The new bytes differ from the seeded ones, so the write replaced the old file. For Docx,
        // old is empty, so any content differs.
        QVERIFY(bytesOf(path) != old);
    }
};

QTEST_MAIN(TestWholeFileWrites)
#include "tst_wholefilewrites.moc"
