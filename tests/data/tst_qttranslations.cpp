// Qt's own texts in Chinese: where the catalogue comes from, and a program without one.
#include "data/qttranslations.h"
#include "testfixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

QString qtCatalogue(const QString &language)
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_%1.qm").arg(language));
}

QString cancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// The edit's context menu entry for copying, known by its shortcut.
QString copyActionText()
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString shortcut = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        const QStringList parts = action->text().split(QLatin1Char('\t'));
        if (parts.size() == 2 && parts.at(1) == shortcut)
            return parts.at(0);
    }
    return {};
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A dependency of the program: scripts/deps.sh installs it.
        QVERIFY2(QFile::exists(qtCatalogue(QStringLiteral("zh_CN"))), "qt6-translations-l10n is not installed");
    }

    void standardTextsFollowTheCatalogue_data()
    {
        QTest::addColumn<QString>("besideTheProgram"); // what the application folder brings
        QTest::addColumn<bool>("withQtsFolder");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("copy");
        QTest::newRow("Qt's folder") << QString() << true << QStringLiteral("取消") << QStringLiteral("复制(&C)");
        // A portable copy's own catalogue comes first; a Japanese one shows which was read.
        QTest::newRow("the program's folder first") << qtCatalogue(QStringLiteral("ja")) << true
                                                    << QStringLiteral("キャンセル") << QStringLiteral("コピー(&C)");
        QTest::newRow("damaged file beside the program")
            << QStringLiteral("damaged") << true << QStringLiteral("取消") << QStringLiteral("复制(&C)");
        QTest::newRow("no catalogue anywhere")
            << QString() << false << QStringLiteral("Cancel") << QStringLiteral("&Copy");
    }
    void standardTextsFollowTheCatalogue()
    {
        QFETCH(QString, besideTheProgram);
        QFETCH(bool, withQtsFolder);
        QFETCH(QString, cancel);
        QFETCH(QString, copy);
        TempAppFolder folder;
        const QString own = folder.filePath(QStringLiteral("translations"));
        if (!besideTheProgram.isEmpty()) {
            QVERIFY(QDir().mkpath(own));
            const QString target = QDir(own).filePath(QStringLiteral("qtbase_zh_CN.qm"));
            if (besideTheProgram == QLatin1String("damaged")) {
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a catalogue");
            } else {
                QVERIFY(QFile::copy(besideTheProgram, target));
            }
        }
        QStringList folders = QtTranslations::folders();
        QCOMPARE(folders.value(0), own);
        if (!withQtsFolder)
            folders = {own, folder.filePath(QStringLiteral("nowhere"))};

        const std::unique_ptr<QTranslator> installed(QtTranslations::install(folders));
        QCOMPARE(installed != nullptr, withQtsFolder || !besideTheProgram.isEmpty());
        QCOMPARE(cancelText(), cancel);
        QCOMPARE(copyActionText(), copy);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
