/*
 * Runs the real main window, built by MainWindowFixture from a small library of words, grade
 * vocabulary, phrases and one comparison, with audio output made unavailable. Tests reach the
 * Tools menu, the vocabulary editor and section lists by clicking their controls, then check the
 * greyed speech commands, the text each section offers for speaking and the automatic
 * transcription. storedWords reads the database on a separate connection so a test can tell what
 * Save actually wrote. startUpMakesNoSpeech must run before any test that opens the speech
 * settings, since SpeechEngine::libraryStarted reports state shared by the whole process.
 */
#include "child.h"
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "core/clicklabel.h"
#include "core/flexgrid.h"
#include "core/namelist.h"
#include "core/skinbutton.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/phoneticipa.h"
#include "data/settings.h"
#include "data/vocabularyrules.h"
#include "phrases/phrasegrid.h"
#include "shell/frmmain.h"
#include "speech/frmspeech.h"
#include "speech/speechengine.h"
#include "vocabulary/vocabularylisting.h"
#include "vocabulary/vocabularysection.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// Table name of the grade used for the vocabulary rows and read back by storedWords.
const QString kSeniorI = QStringLiteral("SeniorI");

// Only unit, word, meaning and sound vary between rows; the remaining columns are fixed.
TestRow vocab(const QString &unit, const QString &word, const QString &meaning, const QString &sound = {})
{
    return {kSeniorI, {QStringLiteral("人教版（必修）"), unit, QString(), word, QStringLiteral("0"), sound, meaning}};
}

// Words, a grade, the phrase collection and comparisons: something to speak in every section.
QList<TestRow> library()
{
    QList<TestRow> rows = wordRecords({{QStringLiteral("C"), QStringLiteral("campus"), QStringLiteral("n. 校园")},
                                       {QStringLiteral("C"), QStringLiteral("career"), QStringLiteral("n. 职业")}});
    rows << vocab(QStringLiteral("Unit 1"), QStringLiteral("volunteer"), QStringLiteral("n. 志愿者"))
         << vocab(QStringLiteral("Unit 1"), QStringLiteral("survey"), QStringLiteral("n. 调查"));
    rows << TestRow{QStringLiteral("EnPhrases"),
                    {QStringLiteral("be fond of sth."), QStringLiteral("B"), QStringLiteral("喜欢")}}
         << TestRow{QStringLiteral("EnPhrases"),
                    {QStringLiteral("do sb. a favour"), QStringLiteral("D"), QStringLiteral("帮某人忙")}};
    // The comparison has a name and a minimal RTF body; the name is what the comparison row of
    // speakableText expects spoken.
    rows << TestRow{QStringLiteral("LightTell"), {QStringLiteral("make, do"), QStringLiteral("{\\rtf1 }")}};
    return rows;
}

// The vocabulary records of the grade, as "word|sound", read on a connection of its own.
QStringList storedWords()
{
    Database db;
    // A failed open returns a one-entry list that matches no real record list, so the comparisons
    // fail instead of passing on two empty lists.
    if (!db.open(AppPaths::databaseFile(), testDatabaseKey()))
        return {QStringLiteral("cannot open")};
    // Ordered by rowid so a newly saved record comes last.
    Statement query(db, QStringLiteral("SELECT Vo_Word, Vo_Sound FROM SeniorI ORDER BY rowid"));
    QStringList records;
    while (query.step())
        records << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return records;
}

} // namespace

// 朗读 and 自动注音 through the real main window, with no sound server: the command is
// greyed with its reason, F5 does nothing, and suggestions come from the voice data alone.
class TestSpeechCommands final : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by each open() and dropped in cleanup; frm points into it and is cleared alongside.
    std::unique_ptr<MainWindowFixture> m_window;
    FrmMain *frm = nullptr;

    // Returns false instead of verifying so callers wrap it in QVERIFY; the fixture's error is
    // logged first.
    bool open()
    {
        m_window = MainWindowFixture::withRecords(library());
        if (!m_window->loaded()) {
            qWarning("%s", qPrintable(m_window->error()));
            return false;
        }
        frm = m_window->frm();
        return true;
    }
    template <class T> T *control(const QString &name) const { return child<T>(frm, name); }
    QLineEdit *box(const QString &name) const { return control<QLineEdit>(name); }

    // Scrolls the name into view before clicking the centre of its row, then checks that the click
    // selected it.
    void clickName(const QString &list, const QString &name)
    {
        auto *names = control<NameList>(list);
        const qsizetype index = names->listing().indexOf(name);
        QVERIFY2(index >= 0, qPrintable(name + QStringLiteral(" among %1").arg(names->listing().size())));
        names->scrollToRow(int(index));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualRowRect(int(index)).center());
        QCOMPARE(names->currentRow(), int(index));
    }
    // Grid rows and columns count a fixed header row and column, so the model index is one less in
    // each; the search starts at row 1, compares trimmed text, and the row is scrolled to the top
    // before the click.
    void clickGridRow(const QString &gridName, int column, const QString &text)
    {
        auto *grid = control<FlexGrid>(gridName);
        int row = 1;
        while (row < grid->Rows() && grid->TextMatrix(row, column).trimmed() != text)
            ++row;
        QVERIFY2(row < grid->Rows(), qPrintable(text));
        grid->setTopRow(row);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, column - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->Row(), row);
    }
    void openVocabularyEditor()
    {
        // The first toolbar button starts adding a record, which shows the sound editor.
        frm->sectionClick(SectionId::Vocabulary);
        QTest::mouseClick(control<ClickLabel>(QStringLiteral("imgToolBar(0)")), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Adding);
        QVERIFY(control<QWidget>(QStringLiteral("picEditSound"))->isVisible());
    }
    void openToolsMenu()
    {
        // The third menu label opens its panel, picMenuFile(2).
        QTest::mouseClick(control<QLabel>(QStringLiteral("lblMenu(2)")), Qt::LeftButton);
        QVERIFY(control<QWidget>(QStringLiteral("picMenuFile(2)"))->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No sound server: a socket that does not exist (and no daemon started for us).
        qputenv("PULSE_SERVER", "unix:/nonexistent/lexmira-test/pulse/native");
        // The phonetic font is registered before the window draws transcriptions;
        // autoSoundFillsTheTranscription compares the box's family against it.
        const QString font = QFINDTESTDATA("../../assets/Phonetra.ttf");
        QVERIFY2(!font.isEmpty(), "Phonetra.ttf not found");
        QVERIFY(QFontDatabase::addApplicationFont(font) != -1);
        // Every test below assumes no audio output; if one were found, the greyed-command checks
        // would not hold.
        QVERIFY(!SpeechEngine::audioAvailable());
    }

    void cleanup()
    {
        // The window is destroyed after each test and frm cleared, so no test reaches a previous
        // window.
        m_window.reset();
        frm = nullptr;
    }

    // First: nothing else in this process may have started the library.
    void startUpMakesNoSpeech()
    {
        // Neither opening the window nor showing the menu and editor may create the window's
        // speech or start the speech library.
        QVERIFY(open());
        QVERIFY(!frm->hasSpeech());
        QVERIFY(!SpeechEngine::libraryStarted());
        // Looking at the menu and opening the editor ask about audio, not the library.
        openToolsMenu();
        openVocabularyEditor();
        QVERIFY(!frm->hasSpeech());
        QVERIFY(!SpeechEngine::libraryStarted());
    }

    void speakItemIsGreyedWithItsReason()
    {
        QVERIFY(open());
        openToolsMenu();
        // Items 8 and 9 of the Tools panel are speak and speech settings; speak is greyed with the
        // text SpeechEngine gives for missing audio, while settings stays usable.
        auto *speak = control<ClickLabel>(QStringLiteral("lblMenuItem2(8)"));
        auto *settings = control<ClickLabel>(QStringLiteral("lblMenuItem2(9)"));
        QCOMPARE(speak->text(), QStringLiteral("朗读"));
        QCOMPARE(settings->text(), QStringLiteral("朗读设置…"));
        QVERIFY(!speak->isEnabled());
        QCOMPARE(speak->toolTip(), SpeechEngine::noAudioOutputText());
        QVERIFY(settings->isEnabled());
        // Both lie inside the panel, below the word-list items.
        QWidget *panel = control<QWidget>(QStringLiteral("picMenuFile(2)"));
        // Both items must fit in the panel and lie below item 7.
        QVERIFY(panel->rect().contains(settings->geometry()));
        QVERIFY(speak->y() > control<ClickLabel>(QStringLiteral("lblMenuItem2(7)"))->geometry().bottom());
        // A greyed item is no command.
        QTest::mouseClick(speak, Qt::LeftButton);
        QVERIFY(!frm->hasSpeech());
    }

    void speechSettingsOpenFromTheToolsMenu()
    {
        QVERIFY(open());
        // Collects the visible speech dialogs among top-level widgets, so a second dialog would be
        // counted.
        const auto dialogs = [] {
            QList<FrmSpeech *> found;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<FrmSpeech *>(w); d && d->isVisible())
                    found << d;
            }
            return found;
        };
        openToolsMenu();
        QTest::mouseClick(control<ClickLabel>(QStringLiteral("lblMenuItem2(9)")), Qt::LeftButton);
        QCOMPARE(dialogs().size(), 1);
        QPointer<FrmSpeech> dialog = dialogs().first();
        QCOMPARE(dialog->objectName(), QStringLiteral("frmSpeech"));
        // Skinned like the program's other dialogs: the title in the main window's title colour.
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("lblTitle"))->palette().color(QPalette::WindowText),
                 frm->findChild<QLabel *>(QStringLiteral("lblTitle"))->palette().color(QPalette::WindowText));
        // Asked again, the open dialog comes forward.
        openToolsMenu();
        QTest::mouseClick(control<ClickLabel>(QStringLiteral("lblMenuItem2(9)")), Qt::LeftButton);
        // Still one dialog: the second request reuses it instead of opening another.
        QCOMPARE(dialogs(), QList<FrmSpeech *>{dialog.data()});

        // The window's engine speaks at the saved rate from then on.
        QVERIFY(frm->hasSpeech());
        child<QSlider>(dialog, QStringLiteral("sldRate"))->setValue(210);
        QTest::mouseClick(child<SkinButton>(dialog, QStringLiteral("picOk")), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
        // OK writes the rate into Settings and into the window's own engine.
        QCOMPARE(Settings::speechRate(), 210);
        QCOMPARE(frm->speech()->rate(), 210);
    }

    void f5WithoutAudioDoesNothing()
    {
        QVERIFY(open());
        frm->sectionClick(SectionId::Vocabulary);
        // A word row is selected so F5 has something to speak.
        clickGridRow(QStringLiteral("MSFlexGrid2"), ColWord, QStringLiteral("volunteer"));
        auto *key = control<QShortcut>(QStringLiteral("keySpeak"));
        QCOMPARE(key->key(), QKeySequence(Qt::Key_F5));
        frm->activateWindow();
        // The window must be active for the key to reach its shortcut.
        QVERIFY(QTest::qWaitForWindowActive(frm));
        QSignalSpy pressed(key, &QShortcut::activated);
        QTest::keyClick(frm, Qt::Key_F5);
        // The shortcut fires once, yet without audio it creates no speech, disables nothing and
        // shows no message.
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!frm->hasSpeech());
        QVERIFY(frm->isEnabled());
        QVERIFY(shownMessage().isEmpty());
    }

    void speakableText_data()
    {
        // Section, what to select in it, and the text the section should offer for speaking.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("word entry") << int(SectionId::Words) << "career"
                                    << "career";
        QTest::newRow("vocabulary row") << int(SectionId::Vocabulary) << "survey"
                                        << "survey";
        QTest::newRow("vocabulary search result") << int(SectionId::Vocabulary) << "search:volunteer"
                                                  << "volunteer";
        // Phrase abbreviations are expanded: sth. becomes something and sb. becomes somebody.
        QTest::newRow("phrase, sth. read out") << int(SectionId::Phrases) << "be fond of sth."
                                               << "be fond of something";
        QTest::newRow("phrase, sb. read out") << int(SectionId::Phrases) << "do sb. a favour"
                                              << "do somebody a favour";
        QTest::newRow("comparison name") << int(SectionId::Differences) << "make, do"
                                         << "make, do";
    }

    void speakableText()
    {
        QFETCH(int, section);
        QFETCH(QString, pick);
        QFETCH(QString, spoken);
        QVERIFY(open());
        const auto id = SectionId(section);
        // The window opens on Words.
        if (frm->currentSection() != id)
            frm->sectionClick(id);
        switch (id) {
        case SectionId::Words:
            // The letter tab C.
            QTest::mouseClick(control<ClickLabel>(QStringLiteral("imgClass1(3)")), Qt::LeftButton);
            clickName(QStringLiteral("lstWords"), pick);
            break;
        case SectionId::Vocabulary:
            // The seven-character search: prefix routes the pick through the section's search
            // view, then is stripped before the row is clicked.
            if (pick.startsWith(QStringLiteral("search:"))) {
                pick = pick.mid(7);
                frm->section(id)->search(pick);
                QCOMPARE(frm->section<VocabularySection>()->view(), VocabularySection::View::Search);
            }
            clickGridRow(QStringLiteral("MSFlexGrid2"), ColWord, pick);
            break;
        case SectionId::Phrases:
            clickGridRow(QStringLiteral("MSFlexGrid1"), PhraseColPhrase, pick);
            break;
        case SectionId::Differences:
            clickName(QStringLiteral("lstDiffer"), pick);
            break;
        }
        QCOMPARE(frm->section(id)->speakableText(), spoken);
        // The other sections keep what they show to themselves.
        frm->sectionClick(id == SectionId::Words ? SectionId::Phrases : SectionId::Words);
        QCOMPARE(frm->section(id)->speakableText(), spoken);
    }

    void editorButtons()
    {
        QVERIFY(open());
        openVocabularyEditor();
        // Without audio the speak button is greyed with the no-audio text, while the suggestion
        // button stays enabled.
        auto *speaker = control<QPushButton>(QStringLiteral("cmdSpeakWord"));
        auto *suggest = control<QPushButton>(QStringLiteral("cmdAutoSound"));
        QVERIFY(speaker->isVisible() && suggest->isVisible());
        QVERIFY(!speaker->isEnabled());
        QCOMPARE(speaker->toolTip(), SpeechEngine::noAudioOutputText());
        QVERIFY(suggest->isEnabled());
        QCOMPARE(suggest->text(), QStringLiteral("自动注音"));
        // Beside their boxes, not over them, and inside the card.
        QWidget *card = control<QWidget>(QStringLiteral("editorBody"));
        // Maps a widget's rectangle into card coordinates so buttons can be compared with the
        // boxes and the card.
        const auto inCard = [card](QWidget *w) { return QRect(w->mapTo(card, QPoint()), w->size()); };
        for (QWidget *w : std::initializer_list<QWidget *>{speaker, suggest})
            QVERIFY(card->rect().contains(inCard(w)));
        QVERIFY(!inCard(speaker).intersects(inCard(box(QStringLiteral("txtWord")))));
        QVERIFY(!inCard(suggest).intersects(inCard(box(QStringLiteral("txtSound")))));
        // The speak button is centred on the word box's row.
        QCOMPARE(inCard(speaker).center().y(), inCard(box(QStringLiteral("txtWord"))).center().y());
    }

    void autoSoundFillsTheTranscription_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("ipa");
        // campus is in the library, destination is not, and the phrase has spaces around it that
        // the stored word loses.
        QTest::newRow("word") << "campus"
                              << "ˈkæmpəs";
        QTest::newRow("starter word") << "destination"
                                      << "ˌdestɪˈneɪʃn";
        QTest::newRow("phrase") << " apart from "
                                << "əˈpɑːt frɔm";
    }

    void autoSoundFillsTheTranscription()
    {
        QFETCH(QString, word);
        QFETCH(QString, ipa);
        QVERIFY(open());
        const QStringList before = storedWords();
        openVocabularyEditor();
        box(QStringLiteral("txtWord"))->setText(word);
        box(QStringLiteral("txtMeaning"))->setText(QStringLiteral("释义"));
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdAutoSound")), Qt::LeftButton);
        QCOMPARE(shownMessage(), QString());
        QLineEdit *sound = box(QStringLiteral("txtSound"));
        // The box holds font codes, which toIpa turns back into IPA for comparison; the codes
        // themselves differ from the IPA text.
        QCOMPARE(PhoneticIpa::toIpa(sound->text()), ipa);
        // Font codes, drawn in the phonetic font like a typed transcription.
        QCOMPARE(sound->font().family(), VocabularyRules::phoneticFamily());
        QVERIFY(sound->text() != ipa);
        // Nothing is written before Save.
        QCOMPARE(storedWords(), before);
        QTest::mouseClick(control<QLabel>(QStringLiteral("lblSoundSave")), Qt::LeftButton);
        QVERIFY(frm->mode() == EditMode::Browsing);
        const QStringList after = storedWords();
        QCOMPARE(after.size(), before.size() + 1);
        // One record is appended, with the trimmed word and the sound as VocabularyRules stores
        // it.
        QCOMPARE(after.last(), word.trimmed() + QLatin1Char('|') + VocabularyRules::storedSound(sound->text()));
    }

    void autoSoundAsksBeforeReplacingATypedOne_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("OK replaces") << true;
        QTest::newRow("Cancel keeps") << false;
    }

    void autoSoundAsksBeforeReplacingATypedOne()
    {
        QFETCH(bool, replace);
        QVERIFY(open());
        const QStringList before = storedWords();
        openVocabularyEditor();
        // A typed transcription that differs from the suggestion in one vowel, so replacing it
        // visibly changes the box.
        const QString typed = PhoneticIpa::toCodes(QStringLiteral("ˈkæmpʊs")).text;
        box(QStringLiteral("txtWord"))->setText(QStringLiteral("campus"));
        box(QStringLiteral("txtSound"))->setText(typed);
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdAutoSound")), Qt::LeftButton);
        QCOMPARE(shownMessage(), QStringLiteral("单词读音中已有音标，要用自动注音的结果替换吗？"));
        // While the question is open, the box still holds the typed codes.
        QCOMPARE(box(QStringLiteral("txtSound"))->text(), typed);
        if (replace)
            answerMessageOk();
        else
            answerMessageCancel();
        QTRY_VERIFY(shownMessage().isEmpty());
        QCOMPARE(PhoneticIpa::toIpa(box(QStringLiteral("txtSound"))->text()),
                 replace ? QStringLiteral("ˈkæmpəs") : QStringLiteral("ˈkæmpʊs"));
        // Either answer stays in Adding mode and writes nothing.
        QVERIFY(frm->mode() == EditMode::Adding);
        QCOMPARE(storedWords(), before);

        // The suggestion itself in the box: nothing to ask.
        if (replace) {
            QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdAutoSound")), Qt::LeftButton);
            QCOMPARE(shownMessage(), QString());
        }
    }

    void autoSoundWithoutAWordAsksForOne()
    {
        QVERIFY(open());
        openVocabularyEditor();
        // With an empty word box the suggestion asks for a word and leaves the sound box empty.
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdAutoSound")), Qt::LeftButton);
        QCOMPARE(shownMessage(), QStringLiteral("请先输入单词！"));
        answerMessageOk();
        QVERIFY(box(QStringLiteral("txtSound"))->text().isEmpty());
    }
};

QTEST_MAIN(TestSpeechCommands)
#include "tst_speechcommands.moc"
