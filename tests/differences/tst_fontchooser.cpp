// The font dialog's list: each installed family once, and the Chinese names the program maps
// each with the face it is drawn with, a name without a face of its own saying so; a face
// named by a stored explanation kept as written.

#include "child.h"
#include "core/fontsetup.h"
#include "differences/fontchooser.h"

#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

QStringList listed(const FontChooser &dialog)
{
    QStringList names;
    for (int i = 0; i < child<QListWidget>(&dialog, QStringLiteral("lstFamily"))->count(); ++i)
        names << child<QListWidget>(&dialog, QStringLiteral("lstFamily"))->item(i)->text();
    return names;
}

QListWidgetItem *itemOf(const FontChooser &dialog, const QString &name)
{
    return child<QListWidget>(&dialog, QStringLiteral("lstFamily"))->findItems(name, Qt::MatchExactly).value(0);
}

// An installed face again under another foundry, as a second package of the same fonts
// brings it: its OS/2 table names another vendor.
bool addSecondFoundry(const QString &file)
{
    QFile font(file);
    if (!font.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = font.readAll();
    const int tables = qFromBigEndian<quint16>(data.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char *entry = data.constData() + 12 + 16 * i;
        if (QByteArray(entry, 4) == "OS/2")
            data.replace(int(qFromBigEndian<quint32>(entry + 8)) + 58, 4, "UKWN");
    }
    return QFontDatabase::addApplicationFontFromData(data) >= 0;
}

} // namespace

class TestFontChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setupFonts(); }

    void chineseNamesShowTheFaceTheyAreDrawnWith_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("ownFace");
        QTest::newRow("宋体") << "宋体" << "AR PL UMing CN" << true;
        QTest::newRow("楷体") << "楷体" << "AR PL UKai CN" << true;
        QTest::newRow("隶书, drawn with the Kai face of 楷体") << "隶书" << "AR PL UKai CN" << false;
        QTest::newRow("仿宋_GB2312, likewise") << "仿宋_GB2312" << "AR PL UKai CN" << false;
    }
    void chineseNamesShowTheFaceTheyAreDrawnWith()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        QFETCH(bool, ownFace);
        if (!QFontDatabase::families().contains(face))
            QSKIP("the CJK fonts the program maps to are not installed");
        FontChooser dialog;
        QListWidgetItem *item = itemOf(dialog, name);
        QVERIFY(item);
        QVERIFY2(item->toolTip().contains(face), qPrintable(item->toolTip()));
        QCOMPARE(item->toolTip().contains(QStringLiteral("无此字体")), !ownFace);

        // Chosen, the sample says whether it shows the face named or a stand-in.
        dialog.setChoice(FontChoice{name, 12});
        dialog.show();
        auto *note = dialog.findChild<QLabel *>(QStringLiteral("lblFaceNote"));
        QVERIFY(note);
        QCOMPARE(note->isVisible(), !ownFace);
        if (!ownFace)
            QVERIFY(note->text().contains(name) && note->text().contains(face));
        QCOMPARE(dialog.choice().family, name);
    }

    void eachInstalledFamilyOnce()
    {
        QVERIFY(addSecondFoundry(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")));
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Serif [UKWN]")))
            QSKIP("this platform lists a family of two foundries once");
        FontChooser dialog;
        const QStringList names = listed(dialog);
        QCOMPARE(names.count(QStringLiteral("DejaVu Serif")), 1);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const QString &name : names)
            QVERIFY2(!name.contains(QStringLiteral(" [")), qPrintable(name));
        // The system's names for its default faces are none of the installed families.
        QVERIFY(!names.contains(QStringLiteral("Sans Serif")));
        // The Chinese names come first, then the installed families in order.
        QCOMPARE(names.mid(0, 4), (QStringList{"宋体", "楷体", "隶书", "仿宋_GB2312"}));
        QStringList installed = names.mid(4);
        std::sort(installed.begin(), installed.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names.mid(4), installed);
    }

    // What a stored explanation names is what the dialog returns, installed or not.
    void storedNameKeptAsWritten_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a mapped alias") << "楷体_GB2312";
        QTest::newRow("not installed here") << "Times New Roman";
        QTest::newRow("a mapped name") << "隶书";
    }
    void storedNameKeptAsWritten()
    {
        QFETCH(QString, stored);
        FontChooser dialog;
        dialog.setChoice(FontChoice{stored, 10.5});
        QCOMPARE(child<QLineEdit>(&dialog, QStringLiteral("txtFamily"))->text(), stored);
        QVERIFY(dialog.isComplete());
        QCOMPARE(dialog.choice().family, stored);
    }
};

QTEST_MAIN(TestFontChooser)
#include "tst_fontchooser.moc"
