#include "data/vocabularycsv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

using Records = QList<CsvRecord>;

// Texts a spreadsheet would run as formulas if they reached it bare.
const QStringList kHostile{"=1+1", "=SUM(2;3)", "+1+1", "-gamy", "-1+1", "@SUM(1;2)", "'=2*3", "'cause"};

Records readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = VocabularyCsv::decode(file.readAll()).text;
    return VocabularyCsv::parse(text, QLatin1Char(','));
}

} // namespace

// The exported word list in a real spreadsheet program: LibreOffice Calc opens it with
// formula evaluation on and saves the cells as it shows them.
class TestCsvExportLibreOffice final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Opens each CSV in Calc and saves what it shows into out/; returns Calc's output.
    QString throughCalc(const QStringList &files)
    {
        const QString profile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Comma, quote, UTF-8, from line 1; the 13th option turns formula evaluation on.
        process.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                      QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                  QStringLiteral("--norestore"),
                                  QStringLiteral("--infilter=CSV:44,34,76,1,,0,false,false,false,false,false,-1,true"),
                                  QStringLiteral("--convert-to"),
                                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                                  QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("out"))} +
                          files);
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
        }
        return QString::fromUtf8(process.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice Calc (libreoffice-calc-nogui) is needed: scripts/deps.sh installs it");
        QVERIFY(m_dir.isValid());
    }

    void formulasStayText()
    {
        std::vector<VocabularyRow> rows;
        for (const QString &text : kHostile) {
            VocabularyRow row;
            row.table = QStringLiteral("SeniorI");
            row.edition = QStringLiteral("人教版（必修）");
            row.unit = QStringLiteral("Unit 1");
            row.word = text;
            row.level = QStringLiteral("0");
            row.meaning = text;
            rows.push_back(row);
        }
        const QList<QStringList> table = VocabularyCsv::exportTable(rows, false);
        const QString exported = m_dir.filePath(QStringLiteral("exported.csv"));
        QString error;
        QVERIFY2(VocabularyCsv::save(exported, table, &error), qPrintable(error));
        // The same cells written bare: shows that Calc does run formulas here.
        const QString bare = m_dir.filePath(QStringLiteral("bare.csv"));
        {
            QFile file(bare);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("word,meaning\r\n=1+1,=2*3\r\n"));
        }
        const QString log = throughCalc({exported, bare});

        const Records control = readCsv(m_dir.filePath(QStringLiteral("out/bare.csv")));
        QVERIFY2(control.size() == 2, qPrintable(log));
        QCOMPARE(control.at(1).cells, (QStringList{"2", "6"}));

        const Records shown = readCsv(m_dir.filePath(QStringLiteral("out/exported.csv")));
        QVERIFY2(shown.size() == table.size(), qPrintable(log));
        QCOMPARE(shown.at(0).cells, table.at(0));
        for (int i = 0; i < kHostile.size(); ++i) {
            const QStringList &cells = shown.at(i + 1).cells;
            // Word and meaning as text, the apostrophe that says so in front where it is needed.
            QCOMPARE(cells.value(2), VocabularyCsv::textGuarded(kHostile.at(i)));
            QCOMPARE(cells.value(4), VocabularyCsv::textGuarded(kHostile.at(i)));
            // What Calc saves, the import reads back as it was stored.
            QCOMPARE(VocabularyCsv::withoutTextGuard(cells.value(2)), kHostile.at(i));
            QCOMPARE(VocabularyCsv::withoutTextGuard(cells.value(4)), kHostile.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvExportLibreOffice)
#include "tst_csvexport_libreoffice.moc"
