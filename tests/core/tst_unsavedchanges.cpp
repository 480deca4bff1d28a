// Every section's editor asks before a section switch, a close or another command throws
// away what was typed into it, and asks nothing when nothing was typed. The tool bars and
// the search box follow the edit mode as editors open and close.
#include "child.h"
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

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The full prompt text, compared whole in every check.
const QString kQuestion = QStringLiteral("当前内容尚未保存，是否放弃修改？");

// One entry in each section, so that every editor can also change one.
QList<TestRow> oneOfEach()
{
    // One row per table, with two LightIndex rows pointing to the same LightTell entry, so Modify
    // has an entry to open in each section.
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
    // Object name of the section's label in the side bar.
    const char *label;
    // Object name of the widget that is visible while the editor is open.
    const char *editor;
    // Object name of the box that receives the typed text.
    const char *box;
};

// Differences breaks out to the shared return after the switch, so every path returns a value.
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

const struct
{
    const char *name;
    SectionId id;
} kSections[] = {{"words", SectionId::Words},
                 {"phrases", SectionId::Phrases},
                 {"vocabulary", SectionId::Vocabulary},
                 {"differences", SectionId::Differences}};

// Commands that could throw away typed text: a switch to another section, a click on the current
// section's own label, the title bar's close, the menu's exit item, a system close of the window
// and the package import.
enum class Trigger { OtherSection, SameSection, TitleClose, MenuExit, WindowClose, ImportPackage };

// How an open editor is left: its Return, its Save, or OK to a section switch after typing.
enum class Leave { Return, Save, SwitchAnsweredOk };

// Names the actual mode in failure messages.
const char *modeName(EditMode mode)
{
    switch (mode) {
    case EditMode::Browsing:
        return "browsing";
    case EditMode::Adding:
        return "adding";
    case EditMode::Editing:
        break;
    }
    return "editing";
}

} // namespace

Q_DECLARE_METATYPE(SectionId)
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Leave)

class TestUnsavedChanges final : public QObject
{
    Q_OBJECT

private:
    // The folder is declared before the window, and cleanup also resets the window first.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FrmMain> frm;
    // How often the replacement file chooser was called; the import counts as carried out only
    // when it reaches the chooser.
    int m_packagesChosen = 0;

    template <class T> T *control(const char *name) const { return frm->findChild<T *>(QString::fromLatin1(name)); }
    // Fails with the label's name when no ClickLabel has that object name.
    void click(const QString &name) const
    {
        auto *label = frm->findChild<ClickLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // Reads line edits and RichTextBox; any other widget gives a marker that never contains the
    // typed text.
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
            // From Words it goes to Phrases and from anywhere else to Words, so the switch always
            // leaves the section.
            click(QString::fromLatin1(
                partsOf(section == SectionId::Words ? SectionId::Phrases : SectionId::Words).label));
            break;
        case Trigger::SameSection:
            click(QString::fromLatin1(partsOf(section).label));
            break;
        case Trigger::TitleClose:
            // The title bar's close image lives in the appearance chrome, not in the main window's
            // own children.
            QTest::mouseClick(child<QLabel>(frm->appearance()->chrome(), QStringLiteral("imgTitleClose")),
                              Qt::LeftButton);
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
    // The mode, and the tool bar and search box that go with it in the current section.
    void checkMode(EditMode expected) const
    {
        // The failure message names the mode actually found.
        QVERIFY2(frm->mode() == expected, modeName(frm->mode()));
        const bool browsing = expected == EditMode::Browsing;
        QCOMPARE(control<QWidget>("picToolBar")->isVisible(), browsing);
        QCOMPARE(control<QWidget>("picToolBar2")->isVisible(), !browsing);
        // 词语解释 has no search box at all.
        QCOMPARE(control<QComboBox>("cmbSearch")->isVisible(),
                 browsing && frm->currentSection() != SectionId::Words);
        // The search picture is shown exactly when the search combo is.
        QCOMPARE(control<QWidget>("picSearch")->isVisible(), control<QComboBox>("cmbSearch")->isVisible());
    }
    // Whether the command went through.
    bool carriedOut(Trigger trigger, SectionId section) const
    {
        switch (trigger) {
        case Trigger::OtherSection:
            return frm->currentSection() != section;
        case Trigger::SameSection:
            // A click on the section's own label counts as done once the section is back in
            // browsing.
            return frm->currentSection() == section && frm->mode() == EditMode::Browsing;
        case Trigger::TitleClose:
        case Trigger::MenuExit:
        case Trigger::WindowClose:
            // All three close commands count as done once the window is hidden.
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
        // Replaces the file dialog so the import never blocks; it returns an empty path, so
        // nothing is imported and the call is only counted.
        ExchangeDialogs::setFileChooser([this](QWidget *, const QString &, const QString &) {
            ++m_packagesChosen;
            return QString();
        });
    }
    void cleanup()
    {
        // Puts back an empty chooser so the lambda holding this test object is dropped.
        ExchangeDialogs::setFileChooser({});
        FrmMsg::unload();
        // The window goes before the folder it loaded from.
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
            Trigger trigger;
        } triggers[] = {{"section switch", Trigger::OtherSection},
                        {"close button", Trigger::TitleClose},
                        {"package import", Trigger::ImportPackage}};
        // Per section, three triggers for a new entry and for a changed one, plus two untouched
        // editors, give eight rows; four sections and four extra rows make thirty-six.
        for (const auto &s : kSections) {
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
        // The tool bar image's index is the ToolCommand's int value.
        click(QStringLiteral("imgToolBar(%1)").arg(command));
        QVERIFY(control<QWidget>(parts.editor)->isVisible());
        if (typed)
            QTest::keyClicks(control<QWidget>(parts.box), QStringLiteral("zq"));

        pull(trigger, section);
        // An untouched editor asks nothing and the command goes straight through.
        if (!typed) {
            QCOMPARE(shownMessage(), QString());
            QVERIFY(carriedOut(trigger, section));
            return;
        }
        QCOMPARE(shownMessage(), kQuestion);
        // The window stays disabled while the question is up.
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
        QVERIFY(frm->mode() == EditMode::Browsing);
        if (trigger == Trigger::OtherSection) {
            // Back in the section, the editor is closed and nothing typed is shown.
            click(QString::fromLatin1(parts.label));
            QCOMPARE(shownMessage(), QString());
            QVERIFY(!control<QWidget>(parts.editor)->isVisible());
        }
    }

    void toolBarsFollowTheMode_data()
    {
        QTest::addColumn<SectionId>("section");
        QTest::addColumn<int>("command");
        QTest::addColumn<Leave>("leave");
        for (const auto &s : kSections) {
            QTest::addRow("%s: add, return", s.name) << s.id << int(ToolCommand::Add) << Leave::Return;
            QTest::addRow("%s: change, return", s.name) << s.id << int(ToolCommand::Modify) << Leave::Return;
            QTest::addRow("%s: change, save", s.name) << s.id << int(ToolCommand::Modify) << Leave::Save;
            QTest::addRow("%s: add, switch answered OK", s.name)
                << s.id << int(ToolCommand::Add) << Leave::SwitchAnsweredOk;
        }
    }
    void toolBarsFollowTheMode()
    {
        QFETCH(SectionId, section);
        QFETCH(int, command);
        QFETCH(Leave, leave);
        const EditorParts parts = partsOf(section);
        click(QString::fromLatin1(parts.label));
        checkMode(EditMode::Browsing);
        // The spy starts after the section switch, so it counts only the editor's own changes of
        // mode.
        QSignalSpy changes(frm->modeNotifier(), &EditModeNotifier::modeChanged);

        click(QStringLiteral("imgToolBar(%1)").arg(command));
        QVERIFY(control<QWidget>(parts.editor)->isVisible());
        // Add opens the editor in Adding mode and Modify opens it in Editing mode.
        const EditMode open = command == int(ToolCommand::Add) ? EditMode::Adding : EditMode::Editing;
        checkMode(open);

        switch (leave) {
        case Leave::Return:
            click(QStringLiteral("imgToolBar(%1)").arg(int(ToolCommand::Return)));
            break;
        case Leave::Save:
            // The entry as shown, saved unchanged; some sections say so.
            click(QStringLiteral("imgToolBar(%1)").arg(int(ToolCommand::Save)));
            // Some sections confirm the save with a message and others show none, so the message
            // is answered only when it is there.
            if (!shownMessage().isEmpty()) {
                QCOMPARE(shownMessage(), QStringLiteral("数据保存完成"));
                answerMessageOk();
            }
            break;
        case Leave::SwitchAnsweredOk:
            QTest::keyClicks(control<QWidget>(parts.box), QStringLiteral("zq"));
            pull(Trigger::OtherSection, section);
            QCOMPARE(shownMessage(), kQuestion);
            answerMessageOk();
            QVERIFY(frm->currentSection() != section);
            break;
        }
        QCOMPARE(shownMessage(), QString());
        checkMode(EditMode::Browsing);
        // Once into the editor's mode and once back.
        QCOMPARE(changes.size(), 2);
        // The signal's first argument is the new mode.
        QVERIFY(changes.at(0).at(0).value<EditMode>() == open);
        QVERIFY(changes.at(1).at(0).value<EditMode>() == EditMode::Browsing);
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
