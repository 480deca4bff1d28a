// Every section's editor asks before a section switch, a close or another command throws
// away what was typed into it, and asks nothing when nothing was typed.
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "appearance/appearance.h"
#include "appearance/mainchrome.h"
#include "core/clicklabel.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "exchange/exchangedialogs.h"
#include "shell/frmmain.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

const QString kQuestion = QStringLiteral("当前内容尚未保存，是否放弃修改？");

// One entry in each section, so that every editor can also change one.
QList<TestRow> oneOfEach()
{
    return {
        {QStringLiteral("A"), {QStringLiteral("apple"), QStringLiteral("n. 苹果")}},
        {QStringLiteral("EnPhrases"), {QStringLiteral("look after"), QStringLiteral("L"), QStringLiteral("照顾")}},
        {QStringLiteral("SeniorI"),
         {QStringLiteral("人教版（必修）"), QStringLiteral("Unit 1"), QStringLiteral(""), QStringLiteral("apple"),
          QStringLiteral("0"), QStringLiteral(""), QStringLiteral("n. 苹果")}},
        {QStringLiteral("LightTell"), {QStringLiteral("make, do"), QStringLiteral("{\\rtf1\\ansi make\\par}")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("make"), QStringLiteral("make, do")}},
        {QStringLiteral("LightIndex"), {QStringLiteral("do"), QStringLiteral("make, do")}},
    };
}

// Per section: its label, the editor that shows while it is open, and the box typed into.
struct EditorParts
{
    const char *label;
    const char *editor;
    const char *box;
};

EditorParts partsOf(SectionId id)
{
    switch (id) {
    case SectionId::Words:
        return {"lblWords", "txtWordName", "txtWordName"};
    case SectionId::Phrases:
        return {"lblPhrases", "fraEdit", "rtfPhrase"};
    case SectionId::Vocabulary:
        return {"lblVocabulary", "picEditSound", "txtWord"};
    case SectionId::Differences:
        break;
    }
    return {"lblDifference", "fraDEdit", "txtDName"};
}

enum class Trigger { OtherSection, SameSection, TitleClose, MenuExit, WindowClose, ImportPackage };

} // namespace

Q_DECLARE_METATYPE(SectionId)
Q_DECLARE_METATYPE(Trigger)

class TestUnsavedChanges final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FrmMain> frm;
    int m_packagesChosen = 0;

    template <class T> T *control(const char *name) const { return frm->findChild<T *>(QString::fromLatin1(name)); }
    void click(const QString &name) const
    {
        auto *label = frm->findChild<ClickLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QTest::mouseClick(label, Qt::LeftButton);
    }
    QString boxText(const char *name) const
    {
        QWidget *box = control<QWidget>(name);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            return line->text();
        if (auto *rich = qobject_cast<RichTextBox *>(box))
            return rich->Text();
        return QStringLiteral("<no box>");
    }
    void pull(Trigger trigger, SectionId section)
    {
        switch (trigger) {
        case Trigger::OtherSection:
            click(QString::fromLatin1(
                partsOf(section == SectionId::Words ? SectionId::Phrases : SectionId::Words).label));
            break;
        case Trigger::SameSection:
            click(QString::fromLatin1(partsOf(section).label));
            break;
        case Trigger::TitleClose:
            QTest::mouseClick(frm->appearance()->chrome()->imgTitleClose, Qt::LeftButton);
            break;
        case Trigger::MenuExit:
            click(QStringLiteral("lblMenu(0)"));
            click(QStringLiteral("lblMenuItem0(1)"));
            break;
        case Trigger::WindowClose:
            frm->close();
            break;
        case Trigger::ImportPackage:
            click(QStringLiteral("lblMenu(2)"));
            click(QStringLiteral("lblMenuItem2(1)"));
            break;
        }
    }
    // Whether the command went through.
    bool carriedOut(Trigger trigger, SectionId section) const
    {
        switch (trigger) {
        case Trigger::OtherSection:
            return frm->currentSection() != section;
        case Trigger::SameSection:
            return frm->currentSection() == section && !frm->isAdding() && !frm->isEditing();
        case Trigger::TitleClose:
        case Trigger::MenuExit:
        case Trigger::WindowClose:
            return !frm->isVisible();
        case Trigger::ImportPackage:
            return m_packagesChosen == 1;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        QString error;
        QVERIFY2(writeTestLibrary(AppPaths::databaseFile(), oneOfEach(), &error), qPrintable(error));
        frm = std::make_unique<FrmMain>();
        QVERIFY2(frm->loadWithoutSplash(&error), qPrintable(error));
        m_packagesChosen = 0;
        ExchangeDialogs::setFileChooser([this](QWidget *, const QString &, const QString &) {
            ++m_packagesChosen;
            return QString();
        });
    }
    void cleanup()
    {
        ExchangeDialogs::setFileChooser({});
        FrmMsg::unload();
        frm.reset();
        m_folder.reset();
    }

    void asksBeforeTypedTextGoes_data()
    {
        QTest::addColumn<SectionId>("section");
        QTest::addColumn<int>("command"); // the tool bar command that opens the editor
        QTest::addColumn<bool>("typed");
        QTest::addColumn<Trigger>("trigger");
        const struct
        {
            const char *name;
            SectionId id;
        } sections[] = {{"words", SectionId::Words},
                        {"phrases", SectionId::Phrases},
                        {"vocabulary", SectionId::Vocabulary},
                        {"differences", SectionId::Differences}};
        const struct
        {
            const char *name;
            Trigger trigger;
        } triggers[] = {{"section switch", Trigger::OtherSection},
                        {"close button", Trigger::TitleClose},
                        {"package import", Trigger::ImportPackage}};
        for (const auto &s : sections) {
            for (const auto &t : triggers) {
                QTest::addRow("%s: typed, %s", s.name, t.name) << s.id << int(ToolCommand::Add) << true << t.trigger;
                QTest::addRow("%s: changed entry, %s", s.name, t.name)
                    << s.id << int(ToolCommand::Modify) << true << t.trigger;
            }
            // Opened and left as it was: a new entry, and an entry shown for change.
            QTest::addRow("%s: new, untouched", s.name)
                << s.id << int(ToolCommand::Add) << false << Trigger::OtherSection;
            QTest::addRow("%s: changing, untouched", s.name)
                << s.id << int(ToolCommand::Modify) << false << Trigger::TitleClose;
        }
        QTest::addRow("words: its own label")
            << SectionId::Words << int(ToolCommand::Modify) << true << Trigger::SameSection;
        QTest::addRow("vocabulary: menu exit")
            << SectionId::Vocabulary << int(ToolCommand::Add) << true << Trigger::MenuExit;
        QTest::addRow("differences: window system close")
            << SectionId::Differences << int(ToolCommand::Modify) << true << Trigger::WindowClose;
        QTest::addRow("phrases: package import, untouched")
            << SectionId::Phrases << int(ToolCommand::Modify) << false << Trigger::ImportPackage;
    }
    void asksBeforeTypedTextGoes()
    {
        QFETCH(SectionId, section);
        QFETCH(int, command);
        QFETCH(bool, typed);
        QFETCH(Trigger, trigger);
        const EditorParts parts = partsOf(section);
        click(QString::fromLatin1(parts.label));
        QCOMPARE(shownMessage(), QString());
        click(QStringLiteral("imgToolBar(%1)").arg(command));
        QVERIFY(control<QWidget>(parts.editor)->isVisible());
        if (typed)
            QTest::keyClicks(control<QWidget>(parts.box), QStringLiteral("zq"));

        pull(trigger, section);
        if (!typed) {
            QCOMPARE(shownMessage(), QString());
            QVERIFY(carriedOut(trigger, section));
            return;
        }
        QCOMPARE(shownMessage(), kQuestion);
        QVERIFY(!frm->isEnabled());

        // Cancel: the editor stays as it was, and nothing else happened.
        answerMessageCancel();
        QVERIFY(frm->isEnabled());
        QVERIFY(!carriedOut(trigger, section));
        QCOMPARE(frm->currentSection(), section);
        QVERIFY(control<QWidget>(parts.editor)->isVisible());
        QVERIFY(boxText(parts.box).contains(QStringLiteral("zq")));

        // OK: the typed text goes and the command runs.
        pull(trigger, section);
        QCOMPARE(shownMessage(), kQuestion);
        answerMessageOk();
        QVERIFY(carriedOut(trigger, section));
        QVERIFY(frm->isEnabled());
        QVERIFY(!frm->isAdding() && !frm->isEditing());
        if (trigger == Trigger::OtherSection) {
            // Back in the section, the editor is closed and nothing typed is shown.
            click(QString::fromLatin1(parts.label));
            QCOMPARE(shownMessage(), QString());
            QVERIFY(!control<QWidget>(parts.editor)->isVisible());
        }
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
