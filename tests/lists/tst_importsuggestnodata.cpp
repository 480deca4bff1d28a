#include "child.h"
#include "lists/frmimportlist.h"
#include "mainwindowfixture.h"
#include "speech/speechengine.h"
#include "testfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>

// Suggested transcriptions where the speech library has no voice data (a program folder
// that brings an empty data folder): ticking the option says why and greys it; a dialog
// opened later shows it greyed from the start. The file's preview stays as it was.
class TestImportSuggestNoData final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = std::make_unique<TempAppFolder>();
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("espeak-ng-data")));
    }

    void optionIsGreyedWithTheReason()
    {
        const QString path = m_folder->filePath(QStringLiteral("list.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("单词,音标,意思\ncampus,,n. 校园\n").toUtf8());
        }
        QString reason;
        QVERIFY(!SpeechEngine::libraryFailed(&reason));
        {
            FrmImportList dialog(nullptr);
            QString error;
            QVERIFY(dialog.openFile(path, &error));
            dialog.show();
            auto *option = child<QCheckBox>(&dialog, QStringLiteral("chkAutoSound"));
            // Not known before the library is asked.
            QVERIFY(option->isEnabled());
            QTest::mouseClick(option, Qt::LeftButton);
            QVERIFY(SpeechEngine::libraryFailed(&reason));
            QCOMPARE(shownMessage(), QStringLiteral("无法自动注音：") + reason);
            answerMessageOk();
            QVERIFY(!option->isChecked());
            QVERIFY(!option->isEnabled());
            QCOMPARE(option->toolTip(), reason);
            QCOMPARE(dialog.suggestionFor(2), QString());
            QCOMPARE(child<QTableWidget>(&dialog, QStringLiteral("grdPreview"))->item(0, 1)->text(), QString());
            QCOMPARE(dialog.recordsToImport().first().cells,
                     (QStringList{"campus", QString(), QStringLiteral("n. 校园")}));
        }
        FrmImportList later(nullptr);
        auto *option = child<QCheckBox>(&later, QStringLiteral("chkAutoSound"));
        QVERIFY(!option->isEnabled());
        QCOMPARE(option->toolTip(), reason);
    }
};

QTEST_MAIN(TestImportSuggestNoData)
#include "tst_importsuggestnodata.moc"
