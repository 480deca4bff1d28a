/*
 * Writes small CSV files into a temporary program folder, opens each in the import dialog and
 * reads back the hint label and the import button. A sound file gets a row count and an enabled
 * button. A file with a quote that is never closed gets a warning naming the file line where that
 * quote opened, and a disabled button. Further tests lay the dialog out on a screen of at most
 * 800×600 and check that every named control fits, and open a broken file and then a sound one in
 * the same dialog. main shrinks the offscreen platform's screen before QApplication starts.
 */
#include "child.h"
#include "lists/frmimportlist.h"

#include "testfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The import dialog's preview of a word list: a quote that is never closed swallows the
// lines after it into one cell, and the dialog says where, instead of counting rows.
class TestImportPreview final : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept for every slot; each CSV these tests write goes into
    // it.
    std::unique_ptr<TempAppFolder> m_folder;

private Q_SLOTS:
    void initTestCase() { m_folder = std::make_unique<TempAppFolder>(); }

    void unclosedQuoteIsNamed_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("openQuoteLine"); // 0: the file is sound
        QTest::addColumn<QString>("hint");      // for a sound file

        QTest::newRow("sound list") << QByteArray("单词,意思\nsurvey,调查\ndebate,辩论\n") << 0
                                    << QStringLiteral("将导入 2 行。空单元格不会覆盖已有内容。");
        // A quoted cell over two file lines is legal: three data lines but two records, so the
        // hint still counts 2.
        QTest::newRow("line break inside a quoted cell")
            << QByteArray("单词,意思\nrun,\"v. 跑\nn. 奔跑\"\nwalk,走\n") << 0
            << QStringLiteral("将导入 2 行。空单元格不会覆盖已有内容。");
        // A quote inside a cell, not at its start, is literal text and opens nothing.
        QTest::newRow("quote inside a word") << QByteArray("单词,意思\nit's,它是\n5\"x,五英寸\n") << 0
                                             << QStringLiteral("将导入 2 行。空单元格不会覆盖已有内容。");
        QTest::newRow("quote never closed")
            << QByteArray("单词,意思\nsurvey,调查\n\"debate,辩论\nvisa,签证\nrun,跑\n") << 3 << QString();
        QTest::newRow("quote closed by a later quoted cell")
            << QByteArray("单词,意思\nsurvey,\"调查\ndebate,辩论\nvisa,\"签证\"\nrun,跑\n") << 2 << QString();
        QTest::newRow("CR LF line ends") << QByteArray("单词,意思\r\nsurvey,调查\r\ndebate,\"辩论\r\nvisa,签证\r\n")
                                         << 3 << QString();
        QTest::newRow("tab separated") << QByteArray("单词\t意思\nsurvey\t调查\n\"debate\t辩论\nvisa\t签证\n") << 3
                                       << QString();
        QTest::newRow("after a cell over two lines")
            << QByteArray("单词,意思\nrun,\"v. 跑\nn. 奔跑\"\nwalk,\"走\nvisa,签证\n") << 4 << QString();
        // The quote is still open at the end of a file that has no final newline.
        QTest::newRow("last line") << QByteArray("单词,意思\nsurvey,调查\ndebate,\"辩论") << 3 << QString();
    }
    void unclosedQuoteIsNamed()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, openQuoteLine);
        QFETCH(QString, hint);
        // Every data row writes the same name, replacing the previous row's file.
        const QString path = m_folder->filePath(QStringLiteral("list.csv"));
        {
            // The inner scope closes the file, so its bytes are written before the dialog reads
            // them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(csv), csv.size());
        }

        FrmImportList dialog(nullptr);
        QString error;
        // openFile succeeds for broken files too; the fault shows only in the hint and the button.
        QVERIFY2(dialog.openFile(path, &error), qPrintable(error));
        dialog.show();
        const QString shown = dialog.findChild<QLabel *>(QStringLiteral("lblHint"))->text();
        auto *import = dialog.findChild<QPushButton *>(QStringLiteral("cmdImport"));
        if (openQuoteLine == 0) {
            QCOMPARE(shown, hint);
            QVERIFY(import->isEnabled());
            return;
        }
        // The hint must begin with the line number; qPrintable puts the actual text into the
        // failure message.
        QVERIFY2(shown.startsWith(QStringLiteral("第 %1 行的引号没有闭合").arg(openQuoteLine)), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("将导入")));
        // What would be imported is not what the teacher sees in the file.
        QVERIFY(!import->isEnabled());
        // The warning stays when the teacher changes the columns or the title row.
        dialog.findChild<QCheckBox *>(QStringLiteral("chkHeader"))->click();
        // Toggling the title row re-reads the records, yet the hint must come back identical, line
        // number included.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblHint"))->text(), shown);
        QVERIFY(!import->isEnabled());
    }

    // On an 800×600 screen the whole dialog shows, with every control at a size that
    // shows its text.
    void fitsASmallScreen()
    {
        // Under the offscreen configuration written in main this is 800×600; on a larger real
        // screen the test skips.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.width() > 800 || screen.height() > 600)
            QSKIP("needs a screen of 800×600 or less (the offscreen platform's)");
        const QString path = m_folder->filePath(QStringLiteral("dictionary.csv"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A dictionary-style file with six columns and long cells, including a literal
            // backslash-n, so the preview is wide.
            file.write(QStringLiteral("word,phonetic,definition,translation,pos,exchange\n"
                                      "abandon,/əˈbændən/,,v. 放弃\\nn. 放纵,v,d:abandoned\n"
                                      "vt. 遗弃,放弃,1\n")
                           .toUtf8());
        }
        // The dialog is parented to a window spread over the whole available area; it is deleted
        // explicitly before owner is destroyed.
        QWidget owner;
        owner.setGeometry(screen);
        FrmImportList *dialog = new FrmImportList(&owner);
        QString error;
        QVERIFY2(dialog->openFile(path, &error), qPrintable(error));
        owner.show();
        dialog->showCentred();
        // Waits until the window is exposed, so frameGeometry holds the position the platform gave
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY2(screen.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1×%2").arg(dialog->width()).arg(dialog->height())));
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            // Hidden widgets and unnamed internal ones are skipped; only named controls are
            // checked.
            if (!w->isVisibleTo(dialog) || w->objectName().isEmpty())
                continue;
            // mapTo turns a nested widget's origin into dialog coordinates, so every control is
            // checked against the dialog's own rect.
            const QRect at(w->mapTo(dialog, QPoint(0, 0)), w->size());
            QVERIFY2(dialog->rect().contains(at), qPrintable(w->objectName()));
            // Only buttons and combo boxes must reach their minimum size hint in both width and
            // height; labels and tables may shrink.
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
                QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                         qPrintable(w->objectName()));
        }
        delete dialog;
    }

    // Choosing a sound file after a broken one takes the warning away.
    void soundFileClearsTheWarning()
    {
        const QString broken = m_folder->filePath(QStringLiteral("broken.csv"));
        const QString sound = m_folder->filePath(QStringLiteral("sound.csv"));
        for (const auto &[path, bytes] : {std::pair{broken, QByteArray("survey,\"调查\ndebate,辩论\n")},
                                          std::pair{sound, QByteArray("survey,调查\ndebate,辩论\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        FrmImportList dialog(nullptr);
        QString error;
        QVERIFY(dialog.openFile(broken, &error));
        QVERIFY(child<QLabel>(&dialog, QStringLiteral("lblHint"))
                    ->text()
                    .startsWith(QStringLiteral("第 1 行的引号没有闭合")));
        // Reopening in the same dialog must replace the warning with a row count and re-enable
        // import.
        QVERIFY(dialog.openFile(sound, &error));
        QCOMPARE(child<QLabel>(&dialog, QStringLiteral("lblHint"))->text(),
                 QStringLiteral("将导入 2 行。空单元格不会覆盖已有内容。"));
        QVERIFY(child<QPushButton>(&dialog, QStringLiteral("cmdImport"))->isEnabled());
    }
};

// A hand-written main, so the platform variable can be changed before QApplication exists and
// reads it.
int main(int argc, char **argv)
{
    // The offscreen platform's screen as small as the smallest a teacher may have.
    QTemporaryDir dir;
    // Only an explicitly offscreen run is changed; with any other platform the real screen is
    // used.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        QFile config(dir.filePath(QStringLiteral("screen.json")));
        // If the file cannot be written, the variable stays as it was and the offscreen default
        // screen is used.
        if (config.open(QIODevice::WriteOnly) &&
            config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0) {
            config.close();
            // dir lives until main returns, so the config file exists for the whole run;
            // encodeName gives the path in local 8-bit form.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
    }
    QApplication app(argc, argv);
    TestImportPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_importpreview.moc"
