#include "docxpackage.h"
#include "output/documentexport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// 导出: a new document in the documents folder, opened by the desktop.
class TestDocumentExport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data();
    void fileNames();
    void uniquePathSkipsTakenNames();
    void writesIntoNewFolderAndOpens();
    void notOpenedSaysWhereTheFileIs();
    void sameMinuteNeverOverwrites();
    void folderThatCannotBeMadeFails();
    void missingHeaderPictureStillWrites();
    void footerText();
    void documentsFolderIsUsedByDefault();

private:
    static QDateTime when() { return QDateTime(QDate(2026, 12, 13), QTime(15, 30, 42)); }
    static DocumentExport exporter(const QString &folder, QStringList *opened, bool opens = true);
};

DocumentExport TestDocumentExport::exporter(const QString &folder, QStringList *opened, bool opens)
{
    DocumentExport exporter;
    exporter.setFolder(folder);
    exporter.setClock([] { return when(); });
    exporter.setOpener([opened, opens](const QString &path) {
        opened->append(path);
        return opens;
    });
    return exporter;
}

void TestDocumentExport::fileNames_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << QStringLiteral("Lexmira-导出-2026-12-13-1530.docx");
    QTest::newRow("second") << 2 << QStringLiteral("Lexmira-导出-2026-12-13-1530-2.docx");
    QTest::newRow("tenth") << 10 << QStringLiteral("Lexmira-导出-2026-12-13-1530-10.docx");
}

void TestDocumentExport::fileNames()
{
    QFETCH(int, attempt);
    QFETCH(QString, name);
    QCOMPARE(DocumentExport::fileName(when(), attempt), name);
}

void TestDocumentExport::uniquePathSkipsTakenNames()
{
    QTemporaryDir dir;
    for (int attempt : {1, 2}) {
        QFile file(QDir(dir.path()).filePath(DocumentExport::fileName(when(), attempt)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(DocumentExport::uniquePath(dir.path(), when()),
             QDir(dir.path()).filePath(QStringLiteral("Lexmira-导出-2026-12-13-1530-3.docx")));
}

void TestDocumentExport::writesIntoNewFolderAndOpens()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("文档/导出"));
    QStringList opened;
    const DocumentExport::Outcome outcome =
        exporter(folder, &opened).exportBuffer(QStringLiteral("第一行\r\nsecond /ˈsɜːveɪ/"), QString());
    QCOMPARE(outcome.status, DocumentExport::Status::Opened);
    QVERIFY(outcome.message.isEmpty());
    QCOMPARE(outcome.path, QDir(folder).filePath(QStringLiteral("Lexmira-导出-2026-12-13-1530.docx")));
    QCOMPARE(opened, QStringList{outcome.path});
    const QMap<QString, QByteArray> parts = unzipFile(outcome.path);
    QCOMPARE(paragraphTexts(parts.value(QStringLiteral("word/document.xml"))),
             (QStringList{QStringLiteral("第一行"), QStringLiteral("second /ˈsɜːveɪ/"), QString()}));
    QCOMPARE(paragraphTexts(parts.value(QStringLiteral("word/footer1.xml"))),
             QStringList{QStringLiteral("\t1\t") + DocumentExport::footerText()});
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(outcome.path).fileName()});
}

void TestDocumentExport::notOpenedSaysWhereTheFileIs()
{
    QTemporaryDir dir;
    QStringList opened;
    const DocumentExport::Outcome outcome =
        exporter(dir.path(), &opened, false).exportBuffer(QStringLiteral("text"), QString());
    QCOMPARE(outcome.status, DocumentExport::Status::NotOpened);
    QVERIFY(QFileInfo::exists(outcome.path));
    QVERIFY(outcome.message.contains(QDir::toNativeSeparators(outcome.path)));
    QVERIFY(outcome.message.contains(QStringLiteral("没有找到可以打开它的程序")));
}

void TestDocumentExport::sameMinuteNeverOverwrites()
{
    QTemporaryDir dir;
    QStringList opened;
    const DocumentExport exportNow = exporter(dir.path(), &opened);
    const DocumentExport::Outcome first = exportNow.exportBuffer(QStringLiteral("first"), QString());
    const DocumentExport::Outcome second = exportNow.exportBuffer(QStringLiteral("second"), QString());
    QCOMPARE(first.status, DocumentExport::Status::Opened);
    QCOMPARE(second.status, DocumentExport::Status::Opened);
    QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("Lexmira-导出-2026-12-13-1530-2.docx"));
    QCOMPARE(paragraphTexts(unzipFile(first.path).value(QStringLiteral("word/document.xml"))).first(),
             QStringLiteral("first"));
    QCOMPARE(paragraphTexts(unzipFile(second.path).value(QStringLiteral("word/document.xml"))).first(),
             QStringLiteral("second"));
}

void TestDocumentExport::folderThatCannotBeMadeFails()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    const DocumentExport::Outcome outcome =
        exporter(QDir(blocker).filePath(QStringLiteral("docs")), &opened).exportBuffer(QStringLiteral("x"), QString());
    QCOMPARE(outcome.status, DocumentExport::Status::Failed);
    QVERIFY(outcome.message.contains(QStringLiteral("无法建立保存文档的文件夹")));
    QVERIFY(opened.isEmpty());
    QVERIFY(!QFileInfo::exists(outcome.path));
}

void TestDocumentExport::missingHeaderPictureStillWrites()
{
    QTemporaryDir dir;
    QStringList opened;
    const DocumentExport::Outcome outcome =
        exporter(dir.path(), &opened).exportBuffer(QStringLiteral("x"), dir.filePath(QStringLiteral("gone.bmp")));
    QCOMPARE(outcome.status, DocumentExport::Status::Opened);
    const QMap<QString, QByteArray> parts = unzipFile(outcome.path);
    QVERIFY(!parts.isEmpty());
    QVERIFY(!parts.contains(QStringLiteral("word/media/header1.png")));
}

void TestDocumentExport::footerText()
{
    QCOMPARE(DocumentExport::footerText(),
             QStringLiteral("Quorvane  ") + DocumentExport::makerWebAddress() + QStringLiteral(" "));
    QVERIFY(!DocumentExport::makerWebAddress().contains(QLatin1Char(' ')));
}

void TestDocumentExport::documentsFolderIsUsedByDefault()
{
    DocumentExport exporter;
    QCOMPARE(exporter.folder(), DocumentExport::documentsFolder());
    QVERIFY(!DocumentExport::documentsFolder().isEmpty());
}

QTEST_MAIN(TestDocumentExport)
#include "tst_documentexport.moc"
