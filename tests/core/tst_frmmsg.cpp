/*
 * Exercises the frameless FrmMsg message box and the ConfirmActions code-to-action table through a
 * Qt Test class. Before each test, init builds two plain QWidget windows named frmMain and
 * frmOutput, shows them and hands them to FrmMsg. Each test calls ShowMessage through the show
 * helper, finds parts of the box by object name with part(), and drives answers with mouse and key
 * events. It then checks how many times registered actions ran, whether the box is gone, and
 * whether the owner windows were enabled again. Afterwards, cleanup unloads the box, flushes
 * deferred deletes and empties the action table, so no lambda capturing a test's locals outlives
 * that test.
 */
#include "core/confirmactions.h"
#include "core/frmmsg.h"
#include "core/twips.h"
#include "testfixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

// Returns nullptr when no box is loaded, so callers that dereference the result rely on a box
// currently being shown.
QLabel *part(const char *name)
{
    FrmMsg *box = FrmMsg::existing();
    return box ? box->findChild<QLabel *>(QLatin1String(name)) : nullptr;
}

// Compares pixmaps by pixel content. A null first pixmap never matches, even another null one, so
// a label that lost its picture fails the check.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

// The event is delivered synchronously with sendEvent. A move reports NoButton as the changing
// button, while `buttons` carries the held state, so a move with LeftButton held reads as a drag.
// The global position is derived from the target, so code working in global coordinates sees
// values consistent with `local`.
void sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The offscreen platform cannot raise windows or set masks; its complaints are noise here.
QtMessageHandler s_previousHandler = nullptr;

// Only messages starting with that prefix are dropped. Everything else goes to the handler saved
// in initTestCase, which is called unconditionally, so it must be installed before any message
// arrives.
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    s_previousHandler(type, context, message);
}

// The bool from the comparison adds as 0 or 1. Tests use the count to prove that exactly one box
// is on screen, or none while an action runs.
int visibleBoxes()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += window->objectName() == QLatin1String("frmMsg") && window->isVisible();
    return count;
}

} // namespace

// QTest runs the private slots in declaration order, wrapping each in init and cleanup. Each
// *_data slot supplies rows to the slot of the same name, which reads them with QFETCH.
class TestFrmMsg final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void boxIsAnOwnedTopLevelWindow();
    void shortMessageGivesMinimumWidth();
    void widthComesFromLongestNonBlankLine();
    void heightGrowsWithLines();
    void longestLine_data();
    void longestLine();
    void styles_data();
    void styles();
    void titleAndPlainText();
    void secondCallReusesTheBox();

    void okAnswers_data();
    void okAnswers();
    void answersGiveWindowsBack_data();
    void answersGiveWindowsBack();
    void okActionMayAskAgain();
    void okActionRunsWithTheQuestionGone_data();
    void okActionRunsWithTheQuestionGone();
    void replacedMessageOwnerIsGivenBackToo();
    void enterAnswersOnlyWithFocusOnOk();
    void releaseOutsideButtonDoesNotAnswer();
    void pointerFeedback();
    void dragMovesTheBox();
    void command1EnablesOutputAndMain();

    void dispatchMatchesExactText_data();
    void dispatchMatchesExactText();
    void registeringTwiceIsRefused();
    void actionOfDestroyedContextIsDropped();

private:
    // With the defaults (code -1, style 5) the box shows only OK and the information icon, as row
    // "5" of styles_data checks. The owner falls back to the main window.
    FrmMsg *show(const QString &text, int code = -1, int style = 5, const QString &title = QString(),
                 QWidget *owner = nullptr);
    // Any string other than "output" selects the main window.
    QWidget *window(const QString &which) const;

    // Created first in init and destroyed last in cleanup, after both windows.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<QWidget> m_output;
};

void TestFrmMsg::initTestCase()
{
    // The previous handler is kept so that messages the filter does not drop still reach it.
    s_previousHandler = qInstallMessageHandler(quietPlatform);
}

void TestFrmMsg::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_main = std::make_unique<QWidget>();
    m_main->setObjectName(QStringLiteral("frmMain"));
    m_main->resize(640, 480);
    // Both windows are shown so they have window handles; boxIsAnOwnedTopLevelWindow compares the
    // box's transient parent with m_main's handle.
    m_main->show();
    m_output = std::make_unique<QWidget>();
    m_output->setObjectName(QStringLiteral("frmOutput"));
    m_output->resize(400, 300);
    m_output->show();
    // FrmMsg learns about the two windows only through these static setters. The answer paths and
    // command_1 are then checked for enabling them again.
    FrmMsg::setMainWindow(m_main.get());
    FrmMsg::setOutputWindow(m_output.get());
}

void TestFrmMsg::cleanup()
{
    // The order matters. The box is unloaded, and deferred deletes are delivered so it is really
    // destroyed before the windows it refers to. The action table is cleared so lambdas capturing
    // this test's locals cannot run later. Finally, FrmMsg forgets the windows before the
    // unique_ptrs delete them.
    FrmMsg::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ConfirmActions::clear();
    FrmMsg::setMainWindow(nullptr);
    FrmMsg::setOutputWindow(nullptr);
    m_output.reset();
    m_main.reset();
    m_folder.reset();
}

FrmMsg *TestFrmMsg::show(const QString &text, int code, int style, const QString &title, QWidget *owner)
{
    // Codes and styles are passed as raw ints and cast, so data rows can use plain numbers.
    // Returns whatever box is loaded after the call, or nullptr if none is.
    ShowMessage(text, static_cast<ConfirmCode>(code), static_cast<MessageStyle>(style), title,
                owner ? owner : m_main.get());
    return FrmMsg::existing();
}

QWidget *TestFrmMsg::window(const QString &which) const
{
    return which == QLatin1String("output") ? m_output.get() : m_main.get();
}

void TestFrmMsg::boxIsAnOwnedTopLevelWindow()
{
    // The box must be a parentless top-level window that is transient for its owner. It disables
    // the owner while staying enabled itself.
    FrmMsg *box = show(QStringLiteral("记录已保存"));
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("frmMsg"));
    QVERIFY(box->isVisible());
    QVERIFY(box->isWindow());
    QVERIFY(!box->parentWidget());
    QVERIFY(box->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(box->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!m_main->isEnabled());
    // The disabled owner must not take the box with it.
    QVERIFY(box->isEnabled());
    QVERIFY(box->windowHandle());
    QCOMPARE(box->windowHandle()->transientParent(), m_main->windowHandle());
    // The widget carries a mask even though the offscreen platform cannot apply one.
    QVERIFY(!box->mask().isEmpty());
    // Every listed part must exist under exactly that object name; QVERIFY2 reports which one is
    // missing.
    for (const char *name :
         {"lblMsg",         "lblInvisible", "picOk",          "lblOk",       "picCancel", "lblCancel",
          "imgInformation", "imgQuestion",  "imgExclamation", "imgCritical", "lblTitle",  "imgTitleClose",
          "imgTL",          "imgTM",        "imgTR",          "imgLT",       "imgLM",     "imgLB",
          "imgRT",          "imgRM",        "imgRB",          "imgBL",       "imgBM",     "imgBR"})
        QVERIFY2(part(name), name);
    QVERIFY(box->findChild<QPlainTextEdit *>(QStringLiteral("txtMsg")));
    QCOMPARE(part("lblOk")->text(), QStringLiteral("确定"));
    QCOMPARE(part("lblCancel")->text(), QStringLiteral("取消"));
}

// A one-character message gives the minimum width of 3800 twips. Style 1 shows only OK, sized 735
// by 375 twips and centred horizontally within one pixel, which absorbs rounding on odd widths.
void TestFrmMsg::shortMessageGivesMinimumWidth()
{
    FrmMsg *box = show(QStringLiteral("好"), -1, 1);
    QCOMPARE(box->width(), twipsToPixels(3800));
    QLabel *ok = part("picOk");
    QVERIFY(ok->isVisible());
    QVERIFY(!part("picCancel")->isVisible());
    QCOMPARE(ok->size(), QSize(twipsToPixels(735), twipsToPixels(375)));
    QVERIFY(std::abs(ok->x() + ok->width() / 2.0 - box->width() / 2.0) <= 1.0);
    // The buttons sit under the message, inside the box.
    QVERIFY(ok->y() > part("lblMsg")->geometry().bottom());
    // The bottom of OK must stay above the bottom frame band imgBM.
    QVERIFY(ok->geometry().bottom() < box->height() - part("imgBM")->height());
}

void TestFrmMsg::widthComesFromLongestNonBlankLine()
{
    // This line is long enough for the computed width to exceed the 3800-twip minimum.
    const QString longLine = QStringLiteral("这一行是整条消息里最长的一行文字，用来决定消息框的宽度");
    FrmMsg *box = show(longLine);
    const int singleWidth = box->width();
    // lblInvisible holds the longest line in the message font. Its width follows the text advance
    // within 2 pixels and drives the box width.
    QLabel *invisible = part("lblInvisible");
    QCOMPARE(invisible->text(), longLine);
    QCOMPARE(invisible->font(), part("lblMsg")->font());
    QVERIFY(std::abs(invisible->width() - QFontMetrics(invisible->font()).horizontalAdvance(longLine)) <= 2);
    const int frame = part("imgLM")->width() + part("imgRM")->width();
    // The frame bands plus the measured text width are converted to twips, 1440 and 1000 twips are
    // added, and the sum is converted back. At the 15 twips per pixel used elsewhere in this file,
    // 400 px of frame and text gives 6000 + 2440 = 8440 twips, or about 562 px.
    QCOMPARE(singleWidth, twipsToPixels(pixelsToTwips(frame + invisible->width()) + 1440 + 1000));
    QVERIFY(singleWidth > twipsToPixels(3800));

    // The same box is reused, so `box` is still valid. CRLF splits lines and the blank line is
    // skipped, leaving the width unchanged.
    show(QStringLiteral("短句\r\n") + longLine + QStringLiteral("\r\n\r\n第三行"));
    QCOMPARE(part("lblInvisible")->text(), longLine);
    QCOMPARE(box->width(), singleWidth);

    // A line of blanks is longer in characters but does not count.
    show(QStringLiteral("短句\n") + QString(80, QLatin1Char(' ')) + QStringLiteral("\n短"));
    QCOMPARE(part("lblInvisible")->text(), QStringLiteral("短句"));
    QCOMPARE(box->width(), twipsToPixels(3800));
}

void TestFrmMsg::heightGrowsWithLines()
{
    // The baseline box, label and OK position for one line are recorded first, so the growth
    // caused by more lines can be measured against them.
    FrmMsg *box = show(QStringLiteral("一行"));
    const int oneLineBox = box->height();
    const int oneLine = part("lblMsg")->height();
    const int okTop = part("picOk")->y();

    show(QStringLiteral("一行\n\n三行\n四行"));
    const int fourLines = part("lblMsg")->height();
    // Four lines, one of them empty, must be at least three single-line heights. The box height
    // and the OK top both grow by exactly the label's growth, give or take one pixel of rounding.
    QVERIFY(fourLines >= 3 * oneLine);
    QVERIFY(std::abs(box->height() - oneLineBox - (fourLines - oneLine)) <= 1);
    QVERIFY(std::abs(part("picOk")->y() - okTop - (fourLines - oneLine)) <= 1);
    // Message top: title band plus 600 twips.
    QCOMPARE(part("lblMsg")->y(), twipsToPixels(pixelsToTwips(part("imgTM")->height()) + 600));
}

// These rows pin down the rules. Ties go to the first line. "\r\n" counts as a break. Lines of
// only spaces or tabs are skipped. The winner is returned untrimmed. All-blank or empty input
// yields an empty string.
void TestFrmMsg::longestLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("longest wins") << "a\nbbb\ncc"
                                  << "bbb";
    QTest::newRow("first of equal length") << "ab\ncd"
                                           << "ab";
    QTest::newRow("crlf breaks") << "abc\r\nde"
                                 << "abc";
    QTest::newRow("blank lines skipped") << "   \n\t\t\t\t\t\t\nxy"
                                         << "xy";
    QTest::newRow("line kept untrimmed") << "x\n  yz  "
                                         << "  yz  ";
    QTest::newRow("all blank") << " \n\n  "
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFrmMsg::longestLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FrmMsg::longestLine(text), expected);
}

// Across these rows, odd styles show only OK and even styles add Cancel. Adding 4, 8, 16 or 32
// selects the information, critical, question or exclamation icon. Styles 0, 3 and 64 show Cancel
// and no icon.
void TestFrmMsg::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("icon");
    QTest::newRow("1") << 1 << false << "";
    QTest::newRow("2") << 2 << true << "";
    QTest::newRow("5") << 5 << false << "imgInformation";
    QTest::newRow("6") << 6 << true << "imgInformation";
    QTest::newRow("9") << 9 << false << "imgCritical";
    QTest::newRow("10") << 10 << true << "imgCritical";
    QTest::newRow("17") << 17 << false << "imgQuestion";
    QTest::newRow("18") << 18 << true << "imgQuestion";
    QTest::newRow("33") << 33 << false << "imgExclamation";
    QTest::newRow("34") << 34 << true << "imgExclamation";
    QTest::newRow("0 design places") << 0 << true << "";
    QTest::newRow("3 design places") << 3 << true << "";
    QTest::newRow("64 design places") << 64 << true << "";
}

void TestFrmMsg::styles()
{
    QFETCH(int, style);
    QFETCH(bool, cancel);
    QFETCH(QString, icon);

    // A box still showing another style first: nothing of it may remain.
    show(QStringLiteral("上一条"), -1, 34);
    FrmMsg *box = show(QStringLiteral("确实要删除这一条记录吗？"), 2, style);
    QLabel *ok = part("picOk");
    QLabel *cancelButton = part("picCancel");
    QVERIFY(ok->isVisible());
    QCOMPARE(cancelButton->isVisible(), cancel);
    // Exactly one icon, the expected one, is visible; an empty `icon` means none of the four is.
    for (const char *name : {"imgInformation", "imgQuestion", "imgExclamation", "imgCritical"})
        QCOMPARE(part(name)->isVisible(), icon == QLatin1String(name));
    if (!icon.isEmpty()) {
        QLabel *shown = part(icon.toLatin1().constData());
        // The icon sits 720 twips from the left, is 32×32 pixels, and its top is 120 twips above
        // the message top.
        QCOMPARE(shown->x(), twipsToPixels(720));
        QCOMPARE(shown->size(), QSize(32, 32));
        QCOMPARE(shown->y(), twipsToPixels(pixelsToTwips(part("lblMsg")->y()) - 120));
    }
    QCOMPARE(cancelButton->y(), ok->y());

    const int left = part("imgLM")->width();
    const int right = box->width() - part("imgRM")->width();
    // The layout depends on the case. With Cancel and an icon, the three gaps are equal. Style 2
    // centres the OK-gap-Cancel group for OK but keeps Cancel at its design place. Other Cancel
    // styles use both design places. OK alone is centred.
    if (cancel && !icon.isEmpty()) {
        // OK and Cancel share the room left and right of them and between them equally.
        const int gap1 = ok->x() - left;
        const int gap2 = cancelButton->x() - (ok->x() + ok->width());
        const int gap3 = right - (cancelButton->x() + cancelButton->width());
        QVERIFY2(std::abs(gap1 - gap2) <= 1 && std::abs(gap2 - gap3) <= 1,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(gap1).arg(gap2).arg(gap3)));
    } else if (style == 2) {
        // The group is 735 + 30 + 735 twips wide. For a 4000-twip box, OK starts at 2000 - 750 =
        // 1250 twips, which is about 83.3 px at 15 twips per pixel, checked to within one pixel.
        const double twipsLeft = pixelsToTwips(box->width()) / 2.0 - (735 + 735 + 30) / 2.0;
        QVERIFY(std::abs(ok->x() - twipsLeft / 15.0) <= 1.0);
        QCOMPARE(cancelButton->x(), twipsToPixels(FrmMsg::kCancelDesignLeft));
    } else if (cancel) {
        QCOMPARE(ok->x(), twipsToPixels(FrmMsg::kOkDesignLeft));
        QCOMPARE(cancelButton->x(), twipsToPixels(FrmMsg::kCancelDesignLeft));
    } else {
        QVERIFY(std::abs(ok->x() + ok->width() / 2.0 - box->width() / 2.0) <= 1.0);
    }
}

void TestFrmMsg::titleAndPlainText()
{
    // Style 9 colours the message red and sets a fixed font family and size. An empty title gives
    // the default caption. Plain-text format keeps the markup literal.
    show(QStringLiteral("<b>不是粗体</b> & <i>x</i>"), -1, 9, QString());
    QCOMPARE(part("lblTitle")->text(), QStringLiteral("提示"));
    QLabel *message = part("lblMsg");
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), QStringLiteral("<b>不是粗体</b> & <i>x</i>"));
    QCOMPARE(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(message->font().family(), QStringLiteral("仿宋_GB2312"));
    QCOMPARE(message->font().pointSizeF(), 10.5);

    // The visible label shows the text trimmed at both ends, while the hidden txtMsg keeps it
    // exactly as passed.
    show(QStringLiteral("  两边有空格  "), -1, 9, QStringLiteral("加载窗体"));
    QCOMPARE(part("lblTitle")->text(), QStringLiteral("加载窗体"));
    QCOMPARE(part("lblTitle")->textFormat(), Qt::PlainText);
    QCOMPARE(message->text(), QStringLiteral("两边有空格"));
    QCOMPARE(FrmMsg::existing()->findChild<QPlainTextEdit *>(QStringLiteral("txtMsg"))->toPlainText(),
             QStringLiteral("  两边有空格  "));
}

void TestFrmMsg::secondCallReusesTheBox()
{
    // pendingCode holds the code as decimal text.
    FrmMsg *first = show(QStringLiteral("确实要删除吗？"), 23, 18, QString(), m_main.get());
    QCOMPARE(first->pendingCode(), QStringLiteral("23"));
    QVERIFY(part("picCancel")->isVisible());

    // The second call reuses the same object, replacing the code, the text and the button set, and
    // only one box is visible afterwards.
    FrmMsg *second = show(QStringLiteral("数据保存完成"), 7, 5, QString(), m_main.get());
    QCOMPARE(second, first);
    QCOMPARE(second->pendingCode(), QStringLiteral("7"));
    QCOMPARE(part("lblMsg")->text(), QStringLiteral("数据保存完成"));
    QVERIFY(!part("picCancel")->isVisible());
    QCOMPARE(visibleBoxes(), 1);

    show(QStringLiteral("x"), -1, 5);
    QCOMPARE(FrmMsg::existing()->pendingCode(), QStringLiteral("-1"));
}

// Four ways of answering OK. The title close button behaves as OK only for code 7, as the
// answersGiveWindowsBack rows show.
void TestFrmMsg::okAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click picOk") << "picOk";
    QTest::newRow("click lblOk") << "lblOk";
    QTest::newRow("enter on picOk") << "enter";
    QTest::newRow("close button with code 7") << "imgTitleClose";
}

void TestFrmMsg::okAnswers()
{
    QFETCH(QString, how);
    int ran = 0;
    QObject context;
    ConfirmActions::registerAction(ConfirmCode::SaveCertain, &context, [&] {
        ++ran;
        // The action runs while the box is still loaded, then the box goes.
        QVERIFY(FrmMsg::existing());
    });
    FrmMsg *box = show(QStringLiteral("数据保存完成"), 7, 5);
    // The guard turns null only when the box is actually deleted. Answering hides it and defers
    // deletion, so `box` can still be read until the flush below.
    const QPointer<FrmMsg> guard(box);

    if (how == QLatin1String("enter")) {
        // Right after showing, keyboard focus is on the OK picture, so Return answers OK at once.
        QCOMPARE(box->focusWidget(), part("picOk"));
        QTest::keyClick(part("picOk"), Qt::Key_Return);
    } else {
        QTest::mouseClick(part(how.toLatin1().constData()), Qt::LeftButton);
    }
    QCOMPARE(ran, 1);
    QVERIFY(!FrmMsg::existing());
    QVERIFY(!box->isVisible());
    QVERIFY(m_main->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

// Each answer path is tried for both owners. Afterwards both windows must be enabled, even when
// the action disabled them or the caller disabled main beforehand.
void TestFrmMsg::answersGiveWindowsBack_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runs");

    for (const QString &owner : {QStringLiteral("main"), QStringLiteral("output")}) {
        const QByteArray o = owner.toLatin1();
        QTest::newRow(o + ", OK, action keeps windows disabled") << owner << 22 << "ok" << true;
        QTest::newRow(o + ", OK, no action registered") << owner << 24 << "ok" << false;
        QTest::newRow(o + ", Cancel") << owner << 22 << "cancel" << false;
        QTest::newRow(o + ", close button, code 7") << owner << 7 << "close" << true;
        QTest::newRow(o + ", close button, code 21") << owner << 21 << "close" << false;
        QTest::newRow(o + ", close button, code -1") << owner << -1 << "close" << false;
        QTest::newRow(o + ", closed by the window system") << owner << 22 << "closeEvent" << false;
    }
}

void TestFrmMsg::answersGiveWindowsBack()
{
    QFETCH(QString, owner);
    QFETCH(int, code);
    QFETCH(QString, answer);
    QFETCH(bool, runs);

    QWidget *ownerWindow = window(owner);
    int ran = 0;
    // Codes 7, 21, 22 and -1 get the same disabling action and 24 gets none. The close button runs
    // only code 7's action; codes 21 and -1 do not run, although registered.
    for (int registered : {7, 21, 22, -1}) {
        ConfirmActions::registerAction(static_cast<ConfirmCode>(registered), m_main.get(), [&] {
            ++ran;
            // Leaves both windows disabled, as a careless action would.
            m_main->setEnabled(false);
            m_output->setEnabled(false);
        });
    }
    // Callers usually disable the main window themselves before asking.
    m_main->setEnabled(false);
    FrmMsg *box = show(QStringLiteral("要继续吗？"), code, 18, QString(), ownerWindow);
    QVERIFY(!ownerWindow->isEnabled());
    QVERIFY(box->isEnabled());

    if (answer == QLatin1String("ok"))
        QTest::mouseClick(part("picOk"), Qt::LeftButton);
    else if (answer == QLatin1String("cancel"))
        QTest::mouseClick(part("lblCancel"), Qt::LeftButton);
    else if (answer == QLatin1String("close"))
        QTest::mouseClick(part("imgTitleClose"), Qt::LeftButton);
    else
        QVERIFY(box->close());

    QCOMPARE(ran, runs ? 1 : 0);
    QVERIFY(!FrmMsg::existing());
    QVERIFY(!box->isVisible());
    // Both windows end up enabled even after an action disabled them, so the box enables them
    // after the action has run.
    QVERIFY(m_main->isEnabled());
    QVERIFY(ownerWindow->isEnabled());
}

// The action for code 8 (registered as DelSure) asks a follow-up question with DelData. The same
// box object must come back showing it, with pendingCode "2", and main must stay disabled until
// that question is answered.
void TestFrmMsg::okActionMayAskAgain()
{
    int deleted = 0;
    ConfirmActions::registerAction(ConfirmCode::DelSure, m_main.get(), [&] {
        m_main->setEnabled(false);
        ShowMessage(QStringLiteral("确实要删除这一条吗？"), ConfirmCode::DelData, MessageStyle::QuestionOkCancel,
                    QString(), m_main.get());
    });
    ConfirmActions::registerAction(ConfirmCode::DelData, m_main.get(), [&] { ++deleted; });

    FrmMsg *box = show(QStringLiteral("删除？"), 8, 5);
    QTest::mouseClick(part("picOk"), Qt::LeftButton);
    // The next question stays on screen and the main window waits for it.
    QCOMPARE(FrmMsg::existing(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->pendingCode(), QStringLiteral("2"));
    QCOMPARE(part("lblMsg")->text(), QStringLiteral("确实要删除这一条吗？"));
    QVERIFY(!m_main->isEnabled());
    QCOMPARE(deleted, 0);

    // Only this second OK runs the DelData action and finally releases the main window.
    QTest::mouseClick(part("picOk"), Qt::LeftButton);
    QCOMPARE(deleted, 1);
    QVERIFY(!FrmMsg::existing());
    QVERIFY(m_main->isEnabled());
}

void TestFrmMsg::okActionRunsWithTheQuestionGone_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK button") << QStringLiteral("ok");
    QTest::newRow("Enter on OK") << QStringLiteral("enter");
    QTest::newRow("close button of code 7") << QStringLiteral("close");
}

void TestFrmMsg::okActionRunsWithTheQuestionGone()
{
    // An action may show a box or dialog of its own (a system message box): the question
    // is not left standing behind it.
    QFETCH(QString, answer);
    // Starting at -1 makes the check fail if the action never runs at all.
    int boxesDuringAction = -1;
    ConfirmActions::registerAction(ConfirmCode::SaveCertain, m_main.get(), [&] { boxesDuringAction = visibleBoxes(); });
    FrmMsg *box = show(QStringLiteral("数据保存完成"), 7, 18);
    if (answer == QLatin1String("ok"))
        QTest::mouseClick(part("picOk"), Qt::LeftButton);
    else if (answer == QLatin1String("enter")) {
        part("picOk")->setFocus();
        // Return goes to the box rather than to the label; the box answers because focus is on OK.
        QTest::keyClick(box, Qt::Key_Return);
    } else
        QTest::mouseClick(part("imgTitleClose"), Qt::LeftButton);
    QCOMPARE(boxesDuringAction, 0);
    QVERIFY(!FrmMsg::existing());
    QVERIFY(m_main->isEnabled());
}

// Code 21 with the output owner is replaced by a message owned by main. The single close then
// enables both windows, so the box remembers every owner it disabled, not just the last.
void TestFrmMsg::replacedMessageOwnerIsGivenBackToo()
{
    show(QStringLiteral("导出完成"), 21, 5, QString(), m_output.get());
    show(QStringLiteral("另一条"), -1, 5, QString(), m_main.get());
    QVERIFY(!m_output->isEnabled());
    QVERIFY(!m_main->isEnabled());
    QTest::mouseClick(part("imgTitleClose"), Qt::LeftButton);
    QVERIFY(m_output->isEnabled());
    QVERIFY(m_main->isEnabled());
}

void TestFrmMsg::enterAnswersOnlyWithFocusOnOk()
{
    int ran = 0;
    ConfirmActions::registerAction(ConfirmCode::None, m_main.get(), [&] { ++ran; });
    FrmMsg *box = show(QStringLiteral("完成"), -1, 5);
    QLabel *ok = part("picOk");
    // The OK picture accepts Tab focus. With focus cleared, Return is ignored; once focused,
    // keypad Enter answers as well.
    QVERIFY(ok->focusPolicy() & Qt::TabFocus);
    ok->clearFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(ran, 0);
    QVERIFY(FrmMsg::existing());

    ok->setFocus();
    QTest::keyClick(box, Qt::Key_Enter);
    QCOMPARE(ran, 1);
    QVERIFY(!FrmMsg::existing());
}

void TestFrmMsg::releaseOutsideButtonDoesNotAnswer()
{
    int ran = 0;
    ConfirmActions::registerAction(ConfirmCode::None, m_main.get(), [&] { ++ran; });
    show(QStringLiteral("完成"), -1, 5);
    QLabel *ok = part("picOk");
    // A press inside OK followed by a release 20 pixels past its right edge must not answer. The
    // same holds for the close button released to its left, and the owner stays disabled.
    QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(ok->width() + 20, 5));
    QCOMPARE(ran, 0);
    QVERIFY(FrmMsg::existing());
    QTest::mousePress(part("imgTitleClose"), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(part("imgTitleClose"), Qt::LeftButton, {}, QPoint(-30, 2));
    QVERIFY(FrmMsg::existing());
    QVERIFY(!m_main->isEnabled());
}

void TestFrmMsg::pointerFeedback()
{
    FrmMsg *box = show(QStringLiteral("确实要删除吗？"), 23, 18);
    // Pressing either the Cancel picture or its caption shows the pressed face on picCancel and
    // the down colour on lblCancel, leaves OK untouched, and a release outside restores both.
    for (const char *name : {"picCancel", "lblCancel"}) {
        QLabel *pressed = part(name);
        QLabel *face = part("picCancel");
        QLabel *caption = part("lblCancel");
        QVERIFY(samePicture(face->pixmap(), box->imgButton_0));
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(samePicture(face->pixmap(), box->imgButton_1));
        QCOMPARE(caption->palette().color(QPalette::WindowText), box->chrome.buttonDownColor);
        QVERIFY(samePicture(part("picOk")->pixmap(), box->imgButton_0));
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(-40, -40));
        QVERIFY(samePicture(face->pixmap(), box->imgButton_0));
        QCOMPARE(caption->palette().color(QPalette::WindowText), box->chrome.buttonForeColor);
    }

    QLabel *close = part("imgTitleClose");
    QVERIFY(samePicture(close->pixmap(), box->imgCloseNormal));
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(samePicture(close->pixmap(), box->imgCloseDown));
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(-30, 2));
    // After a release outside, the close button keeps its down image. Moving over imgLM leaves it
    // so, and only a move over the title band imgTM restores the normal image.
    QVERIFY(samePicture(close->pixmap(), box->imgCloseDown));
    sendMouse(part("imgLM"), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
    QVERIFY(samePicture(close->pixmap(), box->imgCloseDown));
    sendMouse(part("imgTM"), QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
    QVERIFY(samePicture(close->pixmap(), box->imgCloseNormal));
}

void TestFrmMsg::dragMovesTheBox()
{
    // Each of the three parts works as a drag handle. Pressing at (3,3) and moving to (33,23)
    // moves the box by (30,20).
    for (const char *name : {"imgTM", "lblTitle", "imgLT"}) {
        FrmMsg *box = show(QStringLiteral("拖动"), -1, 5);
        QLabel *handle = part(name);
        const QPoint start = box->pos();
        sendMouse(handle, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
        sendMouse(handle, QEvent::MouseMove, QPoint(33, 23), Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, QPoint(33, 23), Qt::NoButton);
        QCOMPARE(box->pos(), start + QPoint(30, 20));
        // After the release moving does nothing.
        sendMouse(handle, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton);
        QCOMPARE(box->pos(), start + QPoint(30, 20));
        QVERIFY(box->isVisible());
    }
}

void TestFrmMsg::command1EnablesOutputAndMain()
{
    // command_1 must enable both windows.
    m_main->setEnabled(false);
    m_output->setEnabled(false);
    command_1();
    QVERIFY(m_main->isEnabled());
    QVERIFY(m_output->isEnabled());

    // The output window is destroyed without being unregistered from FrmMsg. command_1 must still
    // enable main.
    m_output.reset();
    m_main->setEnabled(false);
    command_1();
    QVERIFY(m_main->isEnabled());
}

// Dispatch matches the exact decimal text of a registered code, with no trimming, leading zeros or
// plus sign. It returns whether an action ran, so the unregistered "8" gives false.
void TestFrmMsg::dispatchMatchesExactText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // code that runs, or 0 for none

    QTest::newRow("7") << "7" << 7;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("21") << "21" << 21;
    QTest::newRow("leading blank") << " 7" << 0;
    QTest::newRow("trailing blank") << "7 " << 0;
    QTest::newRow("leading zero") << "07" << 0;
    QTest::newRow("plus sign") << "+7" << 0;
    QTest::newRow("not a number") << "x" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unregistered") << "8" << 0;
    QTest::newRow("minus one padded") << "-01" << 0;
}

void TestFrmMsg::dispatchMatchesExactText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    int ran = 0;
    QObject context;
    for (int code : {-1, 7, 21})
        ConfirmActions::registerAction(static_cast<ConfirmCode>(code), &context, [&ran, code] { ran = code; });

    QCOMPARE(ConfirmDispatch(text), expected != 0);
    QCOMPARE(ran, expected);
}

void TestFrmMsg::registeringTwiceIsRefused()
{
    QStringList calls;
    QObject second;
    {
        QObject first;
        // registerAction reports success as a bool. While the first context lives, a second
        // registration for the same code is refused and dispatch runs only the first action.
        QVERIFY(ConfirmActions::registerAction(ConfirmCode::SaveCertain, &first,
                                               [&] { calls << QStringLiteral("first"); }));
        // A code has one action: a second registration while the first lives is an error.
        QVERIFY(!ConfirmActions::registerAction(ConfirmCode::SaveCertain, &second,
                                                [&] { calls << QStringLiteral("second"); }));
        QVERIFY(ConfirmDispatch(QStringLiteral("7")));
        QCOMPARE(calls, QStringList{QStringLiteral("first")});
    }
    // Once its context is gone the code is free again.
    QVERIFY(!ConfirmActions::hasAction(ConfirmCode::SaveCertain));
    QVERIFY(
        ConfirmActions::registerAction(ConfirmCode::SaveCertain, &second, [&] { calls << QStringLiteral("second"); }));
    QVERIFY(ConfirmDispatch(QStringLiteral("7")));
    QCOMPARE(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void TestFrmMsg::actionOfDestroyedContextIsDropped()
{
    int ran = 0;
    auto context = std::make_unique<QObject>();
    ConfirmActions::registerAction(ConfirmCode::PhraseDel, context.get(), [&] { ++ran; });
    // A null context keeps this action for code None until clear; dispatching "-1" reaching it
    // shows None matches the text "-1".
    ConfirmActions::registerAction(ConfirmCode::None, nullptr, [&] { ran += 10; });
    QVERIFY(ConfirmActions::hasAction(ConfirmCode::PhraseDel));
    // Destroying the context drops its action, so dispatching 23 runs nothing and hasAction turns
    // false.
    context.reset();
    QVERIFY(!ConfirmDispatch(QStringLiteral("23")));
    QVERIFY(!ConfirmActions::hasAction(ConfirmCode::PhraseDel));
    QCOMPARE(ran, 0);

    // OK with that code still closes the box and gives the window back.
    show(QStringLiteral("删除？"), 23, 18);
    QTest::mouseClick(part("picOk"), Qt::LeftButton);
    QCOMPARE(ran, 0);
    QVERIFY(!FrmMsg::existing());
    QVERIFY(m_main->isEnabled());

    // Without a context the action lives until the table is cleared.
    QVERIFY(ConfirmDispatch(QStringLiteral("-1")));
    QCOMPARE(ran, 10);
    ConfirmActions::clear();
    QVERIFY(!ConfirmDispatch(QStringLiteral("-1")));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFrmMsg)
#include "tst_frmmsg.moc"
