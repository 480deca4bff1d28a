#include "child.h"
#include "libraryfixture.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include "shell/frmmain.h"
#include "speech/speechengine.h"
#include "vocabulary/frmmemory.h"
#include "vocabulary/vocabularysection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kSeniorI = QStringLiteral("SeniorI");

TestRow vocab(const QString &word, const QString &meaning, const QString &signal = QString())
{
    return {kSeniorI,
            {QStringLiteral("人教版（必修）"), QStringLiteral("Unit 1"), signal, word, QStringLiteral("0"), QString(),
             meaning}};
}

// Spaces around a word and a marked word the bar never shows.
QList<TestRow> library()
{
    return {vocab(QStringLiteral("campus"), QStringLiteral("校园")),
            vocab(QStringLiteral(" survey "), QStringLiteral("调查")),
            vocab(QStringLiteral("hidden"), QStringLiteral("隐藏"), QStringLiteral("△")),
            vocab(QStringLiteral("volunteer"), QStringLiteral("志愿者"))};
}

} // namespace

// Reading each word aloud as the recitation bar shows it, through the real main window.
// There is no sound server: where an audio output is needed the probe says there is one,
// and the engine's speakRequested() shows what it was asked to read.
class TestRecitationSpeech final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;
    FrmMain *frm = nullptr;
    VocabularySection *s = nullptr;

    bool open()
    {
        m_window = MainWindowFixture::withRecords(library());
        if (!m_window->loaded()) {
            qWarning("%s", qPrintable(m_window->error()));
            return false;
        }
        frm = m_window->frm();
        s = frm->section<VocabularySection>();
        frm->sectionClick(SectionId::Vocabulary);
        return s != nullptr;
    }
    void openOptions() { QTest::mouseClick(child<QLabel>(s, QStringLiteral("imgMWords")), Qt::LeftButton); }
    QCheckBox *speakBox() const { return child<QCheckBox>(s, QStringLiteral("chkSpeak")); }
    void start(const QString &seconds)
    {
        child<QComboBox>(s, QStringLiteral("cmbTime"))->setCurrentText(seconds);
        QTest::mouseClick(child<QLabel>(s, QStringLiteral("lblStart")), Qt::LeftButton);
        QVERIFY(s->frmMemory());
    }
    QTimer *timer() const { return child<QTimer>(s->frmMemory(), QStringLiteral("Timer1")); }

private Q_SLOTS:
    void initTestCase()
    {
        // No sound server: a socket that does not exist.
        qputenv("PULSE_SERVER", "unix:/nonexistent/lexmira-test/pulse/native");
    }

    void cleanup()
    {
        SpeechEngine::setAudioProbe({});
        m_window.reset();
        frm = nullptr;
        s = nullptr;
    }

    void offAndGreyedWithoutAudio()
    {
        QVERIFY(!SpeechEngine::audioAvailable());
        QVERIFY(open());
        openOptions();
        QCheckBox *speak = speakBox();
        QVERIFY(speak->isVisible());
        QCOMPARE(speak->text(), QStringLiteral("朗读每个单词"));
        QVERIFY(!speak->isChecked());
        QVERIFY(!speak->isEnabled());
        QCOMPARE(speak->toolTip(), SpeechEngine::noAudioOutputText());
        // It sits in the options card, between the colour and the buttons.
        QVERIFY(speak->y() > child<QLabel>(s, QStringLiteral("lblColor"))->y());
        QVERIFY(speak->mapTo(s->pane(), QPoint(0, speak->height())).y() <
                child<QLabel>(s, QStringLiteral("lblStart"))->mapTo(s->pane(), QPoint(0, 0)).y());
        // A greyed option reads nothing, and asking about it made no speech.
        start(QStringLiteral("3"));
        s->frmMemory()->tick();
        QVERIFY(!frm->hasSpeech());
        QVERIFY(!SpeechEngine::libraryStarted());
    }

    void eachShownWordIsRead()
    {
        SpeechEngine::setAudioProbe([] { return true; });
        QVERIFY(open());
        openOptions();
        QCheckBox *speak = speakBox();
        QVERIFY(speak->isEnabled());
        QVERIFY(!speak->isChecked());
        QVERIFY(!speak->toolTip().isEmpty());
        QVERIFY(speak->toolTip() != SpeechEngine::noAudioOutputText());

        // Off: the same bar, and no speech is made.
        start(QStringLiteral("4"));
        QCOMPARE(timer()->interval(), 4000);
        s->frmMemory()->tick();
        QVERIFY(!frm->hasSpeech());
        s->frmMemory()->end();
        QVERIFY(!s->frmMemory());

        openOptions();
        QTest::mouseClick(speakBox(), Qt::LeftButton);
        QVERIFY(speakBox()->isChecked());
        start(QStringLiteral("4"));
        FrmMemory *bar = s->frmMemory();
        // The bar keeps its beat: the same interval, started as without the option.
        QCOMPARE(timer()->interval(), 4000);
        QVERIFY(timer()->isActive());
        QVERIFY(frm->hasSpeech());
        SpeechEngine *engine = frm->speech();
        QSignalSpy asked(engine, &SpeechEngine::speakRequested);
        QStringList read;
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            bar->tick();
            shown << bar->shownText();
            // The tick is over before the word is synthesized: reading never holds the bar.
            QVERIFY(engine->isSpeaking());
        }
        for (const QList<QVariant> &call : std::as_const(asked))
            read << call.at(0).toString();
        QCOMPARE(read, (QStringList{"campus", "survey", "volunteer", "campus"}));
        QCOMPARE(shown.first(), QStringLiteral("● campus 校园"));
        QCOMPARE(shown.last(), QStringLiteral("● campus 校园"));
        QCOMPARE(timer()->interval(), 4000);
        QVERIFY(timer()->isActive());

        // Without a real output, playing fails quietly; the bar goes on.
        QTRY_VERIFY(!engine->isSpeaking());
        QVERIFY(s->frmMemory() == bar);

        // The bar's own timer drives the reading as well.
        timer()->setInterval(20);
        QTRY_VERIFY(asked.size() >= 6);
        timer()->stop();
        QCOMPARE(asked.at(4).at(0).toString(), QStringLiteral("survey"));

        // Ending the bar stops the reading; the choice stays for the session.
        bar->tick();
        bar->end();
        QVERIFY(!engine->isSpeaking());
        openOptions();
        QVERIFY(speakBox()->isChecked());
    }
};

QTEST_MAIN(TestRecitationSpeech)
#include "tst_recitationspeech.moc"
