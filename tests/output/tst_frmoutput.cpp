/*
 * Drives the output window through its real widgets with QtTest, checking its text buffer, tool
 * pictures, message boxes, context menu, document export and index panel. Each test gets a visible
 * plain QWidget named frmMain as main window, a prepared and shown output window, and a temporary
 * documents folder whose opener only records paths. init links the message box and output window
 * to that main window before prepare and showOutput. cleanup unloads both singletons, runs
 * deferred deletes, then drops the main window and empties the folder, so no state carries from
 * one test to the next.
 */
#include "core/clicklabel.h"
#include "core/confirmactions.h"
#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "data/apppaths.h"
#include "docxpackage.h"
#include "output/frmoutput.h"
#include "output/outputindexpanel.h"
#include "output/outputmenu.h"
#include "output/outputtoolbox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <limits>
#include <memory>

// The output window through its real widgets.
class TestFrmOutput final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once; init and cleanup wrap every test function, and every data row of a
    // data-driven one.
    void initTestCase();
    void init();
    void cleanup();

    // Each _data function feeds its rows to the test of the same name.
    void windowAndTexts();
    void toolsCaptionsAndTips_data();
    void toolsCaptionsAndTips();
    void appendRule_data();
    void appendRule();
    void bufferUsesCrLf();
    void insertAtEndKeepsFormatting();
    void toolPicturesFollowTheMouse();
    void disabledWindowShowsDisabledTools();
    void copyPutsBufferOnClipboard();
    void copyMessageOkGivesTheWindowBack();
    void closeAndMinimiseKeepTheBuffer();
    void clearAndOutEmptiesEverything();
    void unloadResetsAndReloads();
    void goesWithTheMainWindow();
    void confirmCodesRunTheProcedures_data();
    void confirmCodesRunTheProcedures();
    void menuPlace_data();
    void menuPlace();
    void rightClickOpensMenuInsideWindow_data();
    void rightClickOpensMenuInsideWindow();
    void menuItemsRunTheTools();
    void leftClickHidesMenu();
    void pressElsewhereInTheProgramHidesMenu();
    void exportWritesChosenHeader_data();
    void exportWritesChosenHeader();
    void exportWithoutApplicationSaysWhere();
    void exportFailureIsReported();

    // From here on, the tests drive the index panel and its renumber box.
    void indexShowAndExit();
    void indexCopy_data();
    void indexCopy();
    void indexCopyWithoutRecords();
    void indexRenumber();
    void indexRenumberPastTheLargestNumber();
    void indexDelete();
    void indexDoubleClickDeletes();
    void renumberBoxValidation_data();
    void renumberBoxValidation();
    void itemNumberShowsNextNumber();
    void panelSnapsBackInside_data();
    void panelSnapsBackInside();
    void panelDragEndsInsideBuffer();

private:
    // Finds the widget by object name anywhere under the current output window; a miss warns with
    // the name and returns null.
    template <class T> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qWarning() << "missing" << name;
        return found;
    }
    // The picture the tool box keeps for tool `index` in that state.
    const QPixmap &face(int index, OutputToolBox::Face face) const
    {
        // Looks the tool box up again on each call, so it follows a window that was unloaded and
        // created anew.
        return child<OutputToolBox>(QStringLiteral("picToolBox2"))->face(index, face);
    }
    // Left click at the widget's centre.
    static void click(QWidget *widget);
    // Sends one synthetic mouse move; `buttons` carries what is held, for drags.
    static void hover(QWidget *widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton);
    // Adds one index record per name, numbered from 1 in list order.
    void addRecords(const QStringList &names);

    // Export folder set in init; cleanup deletes and recreates it so each test starts with it
    // empty.
    QTemporaryDir m_documents;
    // Owned main window; resetting it early is how goesWithTheMainWindow removes the main window.
    std::unique_ptr<QWidget> m_main;
    // Not owned: FrmOutput::unload releases it, and cleanup nulls the pointer afterwards.
    FrmOutput *m_window = nullptr;
    // Every path the export asked the opener to open, in order.
    QStringList m_opened;
    // What the opener answers; false makes the export behave as if no application opened the file.
    bool m_opens = true;
};

void TestFrmOutput::click(QWidget *widget)
{
    // Press and release both land on the centre, so the widget sees a full click inside itself.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void TestFrmOutput::hover(QWidget *widget, QPoint at, Qt::MouseButtons buttons)
{
    // The event's own button is NoButton while `buttons` holds what is down, as for a real move;
    // the global point is mapped from the widget so handlers that read global coordinates agree
    // with local ones.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    // sendEvent delivers at once, so a test can check positions and pictures right after hover
    // returns.
    QApplication::sendEvent(widget, &move);
}

// The offscreen platform cannot raise windows or set masks; its complaints are noise here.
QtMessageHandler s_previousHandler = nullptr;

void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only messages starting with this prefix are dropped.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Calls the previous handler without a null check, so quietPlatform is only installed by
    // initTestCase, which stores that handler first.
    s_previousHandler(type, context, message);
}

void TestFrmOutput::initTestCase()
{
    // Installed before any window is shown, so the first platform messages are already filtered.
    s_previousHandler = qInstallMessageHandler(quietPlatform);
    // The application folder of the build tree, with the window design's pictures.
    AppPaths::setAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // Stops the run at once when the design folder lacks this picture, instead of failing in every
    // picture comparison later.
    QVERIFY(QFileInfo::exists(QDir(AppPaths::designFolder()).filePath(QStringLiteral("OutNormal0.bmp"))));
}

void TestFrmOutput::init()
{
    m_main = std::make_unique<QWidget>();
    // Named frmMain before the message box and output window are linked to it.
    m_main->setObjectName(QStringLiteral("frmMain"));
    m_main->resize(900, 700);
    m_main->show();
    // The message box gets the main window before the output window is created.
    FrmMsg::setMainWindow(m_main.get());
    // After cleanup's unload there is no window left, so each test gets a new one here.
    m_window = FrmOutput::instance();
    m_window->setMainWindow(m_main.get());
    m_opened.clear();
    m_opens = true;
    // Export writes into the temporary folder, and the opener launches nothing: it records the
    // path and answers with m_opens.
    m_window->documentExport().setFolder(m_documents.path());
    m_window->documentExport().setOpener([this](const QString &path) {
        m_opened << path;
        return m_opens;
    });
    // prepare runs after the export settings and before showOutput; every test starts from a shown
    // window.
    m_window->prepare();
    m_window->showOutput();
}

void TestFrmOutput::cleanup()
{
    // The message box goes first, then the output window.
    FrmMsg::unload();
    FrmOutput::unload();
    // Runs pending deleteLater deletions now, so the old window is gone before the next init asks
    // for an instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window = nullptr;
    // The main window is dropped last, once neither singleton refers to it.
    FrmMsg::setMainWindow(nullptr);
    m_main.reset();
    // Removing and recreating keeps the QTemporaryDir path valid and empty for the next test.
    QDir(m_documents.path()).removeRecursively();
    QDir().mkpath(m_documents.path());
}

void TestFrmOutput::addRecords(const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        m_window->addIndexItem(names.at(i), QString::number(i + 1));
}

void TestFrmOutput::windowAndTexts()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("frmOutput"));
    // Window title and title label carry the same text.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Lexmira－导出"));
    QCOMPARE(child<QLabel>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Lexmira－导出"));
    // A frameless top-level window without parent draws its own title band and close and minimise
    // buttons.
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m_window->isWindow() && !m_window->parent());
    QCOMPARE(child<QLabel>(QStringLiteral("imgTitleClose"))->toolTip(), QStringLiteral("关闭"));
    QCOMPARE(child<QLabel>(QStringLiteral("imgTitleMinimize"))->toolTip(), QStringLiteral("最小化"));
    QCOMPARE(child<QRadioButton>(QStringLiteral("optBlack"))->text(), QStringLiteral("黑白文件头"));
    QCOMPARE(child<QRadioButton>(QStringLiteral("optColor"))->text(), QStringLiteral("彩色文件头"));
    // The black-and-white header is the default choice.
    QVERIFY(child<QRadioButton>(QStringLiteral("optBlack"))->isChecked());
    // The four menu captions are compared whole, their leading and trailing spaces included.
    const QStringList menu{QStringLiteral("  导出到 WORD"), QStringLiteral("     复制到剪帖板"),
                           QStringLiteral("     制作目录    "), QStringLiteral(" 清空退出")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(child<QLabel>(QStringLiteral("lblOutToWord(%1)").arg(i))->text(), menu.at(i));
    // Menu, index panel and index box all start hidden.
    QVERIFY(!child<QWidget>(QStringLiteral("picOutToWord"))->isVisible());
    QVERIFY(!child<QWidget>(QStringLiteral("fraOutIndex"))->isVisible());
    QVERIFY(!child<RichTextBox>(QStringLiteral("rtfOutIndex"))->isVisible());
    // The layout: toolbox under the title band, buffer under the toolbox, inside the frame.
    const QRect box = child<QWidget>(QStringLiteral("picToolBox2"))->geometry();
    const QRect buffer = child<RichTextBox>(QStringLiteral("rtfOutPut"))->geometry();
    // The toolbox starts right under the top frame picture imgTM; QRect::bottom is top + height −
    // 1, so bottom + 1 is the first row under the toolbox, where the buffer starts.
    QCOMPARE(box.top(), child<QLabel>(QStringLiteral("imgTM"))->height());
    QCOMPARE(buffer.top(), box.bottom() + 1);
    // The buffer sits two pixels right of the left frame picture imgLM.
    QCOMPARE(buffer.left(), child<QLabel>(QStringLiteral("imgLM"))->width() + 2);
    // The first row past the buffer meets the top of the bottom frame imgBM, so the buffer fills
    // the height between the frames.
    QCOMPARE(buffer.bottom() + 1, m_window->height() - child<QLabel>(QStringLiteral("imgBM"))->height());
    QVERIFY(m_window->rect().contains(buffer));
}

void TestFrmOutput::toolsCaptionsAndTips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::newRow("导出") << 0 << QStringLiteral("导出") << QStringLiteral("导出到 Word");
    // Tools 1 and 2 share the same tip text.
    QTest::newRow("复制") << 1 << QStringLiteral("复制") << QStringLiteral("复制到剪贴板");
    QTest::newRow("制作目录") << 2 << QStringLiteral("制作目录") << QStringLiteral("复制到剪贴板");
    QTest::newRow("清空退出") << 3 << QStringLiteral("清空退出") << QStringLiteral("返回");
}

void TestFrmOutput::toolsCaptionsAndTips()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    auto *tool = child<QLabel>(QStringLiteral("imgOutTool(%1)").arg(index));
    QCOMPARE(tool->toolTip(), tip);
    QCOMPARE(child<QLabel>(QStringLiteral("lblOutTool(%1)").arg(index))->text(), caption);
    // A tool starts with its normal face; pixmaps are compared as images, as QPixmap has no
    // equality operator.
    QCOMPARE(tool->pixmap().toImage(), face(index, OutputToolBox::Face::Normal).toImage());
    // Down and disabled faces must both exist, and the down face must differ from the normal one
    // so a press can be seen.
    QVERIFY(!face(index, OutputToolBox::Face::Down).isNull() && !face(index, OutputToolBox::Face::Disabled).isNull());
    QVERIFY(face(index, OutputToolBox::Face::Down).toImage() != face(index, OutputToolBox::Face::Normal).toImage());
}

void TestFrmOutput::appendRule_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    // An empty buffer or one of only spaces is replaced by the text; otherwise CR LF joins the
    // two, as x and a give x\r\na.
    QTest::newRow("empty buffer") << QString() << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("spaces only are replaced") << QStringLiteral("   ") << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("one line") << QStringLiteral("x") << QStringLiteral("a") << QStringLiteral("x\r\na");
    QTest::newRow("two lines") << QStringLiteral("x\r\ny") << QStringLiteral("z") << QStringLiteral("x\r\ny\r\nz");
    // Spaces are only dropped when nothing else is in the buffer.
    QTest::newRow("spaces around text stay")
        << QStringLiteral(" x ") << QStringLiteral("a") << QStringLiteral(" x \r\na");
    // Text that holds its own breaks is added as it is, with one CR LF before it.
    QTest::newRow("multi-line text") << QStringLiteral("x") << QStringLiteral("a\r\nb")
                                     << QStringLiteral("x\r\na\r\nb");
}

void TestFrmOutput::appendRule()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, after);
    // Replaces the whole buffer before the append.
    m_window->setBufferText(before);
    m_window->appendText(text);
    QCOMPARE(m_window->bufferText(), after);
}

void TestFrmOutput::bufferUsesCrLf()
{
    // A lone LF, a lone CR and CR LF all read back as CR LF, so this text gives four lines.
    m_window->setBufferText(QStringLiteral("a\nb\rc\r\nd"));
    QCOMPARE(m_window->bufferText(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    // What the user types in the box reads the same way.
    auto *box = child<RichTextBox>(QStringLiteral("rtfOutPut"));
    // The caret goes to the end, so typing continues after d.
    m_window->moveCaretToEnd();
    // Return starts a new paragraph; the Shift+Return below makes a break inside the paragraph,
    // and both must read back as CR LF.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("e"));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier); // a line break inside the paragraph
    QTest::keyClicks(box, QStringLiteral("f"));
    QCOMPARE(m_window->bufferText(), QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf"));
}

void TestFrmOutput::insertAtEndKeepsFormatting()
{
    auto *box = child<RichTextBox>(QStringLiteral("rtfOutPut"));
    m_window->setBufferText(QStringLiteral("bold start"));
    // Selects the first four characters, the word bold, and makes them bold.
    box->setSelStart(0);
    box->setSelLength(4);
    box->setSelBold(true);
    // insertAtEnd takes the text with its own leading CR LF, while appendText adds the break
    // itself, as the expected text shows.
    m_window->insertAtEnd(QStringLiteral("\r\n■  2. item"));
    m_window->appendText(QStringLiteral("line"));
    QCOMPARE(m_window->bufferText(), QStringLiteral("bold start\r\n■  2. item\r\nline"));
    // Position 1 lies inside the bolded word; a weight above Normal shows that neither insert
    // reset the earlier formatting.
    QTextCursor cursor(box->document());
    cursor.setPosition(1);
    QVERIFY(cursor.charFormat().fontWeight() > QFont::Normal);
}

void TestFrmOutput::toolPicturesFollowTheMouse()
{
    auto *tool = child<QLabel>(QStringLiteral("imgOutTool(2)"));
    auto *box = child<QWidget>(QStringLiteral("picToolBox2"));
    // Hover with no button held: the tool rises to y 3, while pressed or left alone it sits at 6;
    // at 15 twips per pixel those are the 50 and 90 twips of the notes.
    hover(tool, tool->rect().center());
    QCOMPARE(tool->y(), 3); // 50 twips: raised
    QTest::mousePress(tool, Qt::LeftButton, Qt::NoModifier, tool->rect().center());
    QCOMPARE(tool->pixmap().toImage(), face(2, OutputToolBox::Face::Down).toImage());
    QCOMPARE(tool->y(), 6); // 90 twips: pressed down
    // Released outside: no click, the normal picture again.
    QTest::mouseRelease(tool, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QCOMPARE(tool->pixmap().toImage(), face(2, OutputToolBox::Face::Normal).toImage());
    // The release outside was no click, so tool 2 did not open the index panel.
    QVERIFY(!child<QWidget>(QStringLiteral("fraOutIndex"))->isVisible());
    hover(tool, tool->rect().center());
    QCOMPARE(tool->y(), 3);
    // Moving over the toolbox away from all tools lowers the raised tool again.
    hover(box, QPoint(box->width() - 5, 5));
    QCOMPARE(tool->y(), 6);
    // Over a caption the raised tool goes down as well.
    hover(tool, tool->rect().center());
    hover(child<QWidget>(QStringLiteral("lblOutTool(0)")), QPoint(2, 2));
    QCOMPARE(tool->y(), 6);
}

void TestFrmOutput::disabledWindowShowsDisabledTools()
{
    // A disabled window shows every tool's disabled face, and enabling it brings every normal face
    // back.
    m_window->setEnabled(false);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(child<QLabel>(QStringLiteral("imgOutTool(%1)").arg(i))->pixmap().toImage(),
                 face(i, OutputToolBox::Face::Disabled).toImage());
    m_window->setEnabled(true);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(child<QLabel>(QStringLiteral("imgOutTool(%1)").arg(i))->pixmap().toImage(),
                 face(i, OutputToolBox::Face::Normal).toImage());
}

void TestFrmOutput::copyPutsBufferOnClipboard()
{
    // CJK text, phonetic symbols and a trailing CR LF check that the clipboard gets the exact
    // buffer, final break included.
    m_window->setBufferText(QStringLiteral("第一行\r\nsecond /ˈsɜːveɪ/\r\n"));
    // A known old value, so a copy that did nothing would show.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    click(child<QWidget>(QStringLiteral("imgOutTool(1)")));
    QCOMPARE(QApplication::clipboard()->text(), m_window->bufferText());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("第一行\r\nsecond /ˈsɜːveɪ/\r\n"));
    // The copy notice is a message box with the exclamation picture and no cancel button; while it
    // is open the output window stays disabled.
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->lblMsg->text(), QStringLiteral("已复制到剪粘板"));
    QCOMPARE(box->lblTitle->text(), QStringLiteral("提示"));
    // Code 21 is what answering the box runs; in confirmCodesRunTheProcedures, code 21 gives the
    // window back.
    QCOMPARE(box->pendingCode(), QStringLiteral("21"));
    QVERIFY(box->imgExclamation->isVisibleTo(box));
    QVERIFY(!box->picCancel->isVisibleTo(box));
    QVERIFY(!m_window->isEnabled());
}

void TestFrmOutput::copyMessageOkGivesTheWindowBack()
{
    // The caption under a tool works like its picture.
    click(child<QWidget>(QStringLiteral("lblOutTool(1)")));
    QVERIFY(!m_window->isEnabled());
    // Hidden first, so answering OK must show the window again as well as enable it.
    m_window->hide();
    FrmMsg::existing()->answerOk();
    QVERIFY(m_window->isEnabled());
    QVERIFY(m_window->isVisible());
    // The close button of the box gives it back as well.
    click(child<QWidget>(QStringLiteral("imgOutTool(1)")));
    QVERIFY(!m_window->isEnabled());
    FrmMsg::existing()->answerClose();
    QVERIFY(m_window->isEnabled());
}

void TestFrmOutput::closeAndMinimiseKeepTheBuffer()
{
    m_window->setBufferText(QStringLiteral("kept"));
    // A record too, to check that the index also survives hiding.
    m_window->addIndexItem(QStringLiteral("abandon"), QStringLiteral("1"));
    auto *close = child<QLabel>(QStringLiteral("imgTitleClose"));
    // While the button is held, the close picture shows its down face; the release only hides the
    // window.
    QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    QCOMPARE(close->pixmap().toImage(), m_window->imgCloseDown.toImage());
    QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_main->isVisible());
    // Still the same instance: closing hides the window, it does not unload it.
    QCOMPARE(FrmOutput::existing(), m_window);
    m_window->showOutput();
    // Shown again, the close button is back to its normal picture.
    QCOMPARE(close->pixmap().toImage(), m_window->imgCloseNormal.toImage());
    m_window->appendText(QStringLiteral("more"));
    QCOMPARE(m_window->bufferText(), QStringLiteral("kept\r\nmore"));
    QCOMPARE(m_window->indexCount(), 1);

    auto *minimise = child<QLabel>(QStringLiteral("imgTitleMinimize"));
    // Minimising likewise shows the down face while pressed and leaves the buffer untouched.
    QTest::mousePress(minimise, Qt::LeftButton, Qt::NoModifier, minimise->rect().center());
    QCOMPARE(minimise->pixmap().toImage(), m_window->imgMinDown.toImage());
    QTest::mouseRelease(minimise, Qt::LeftButton, Qt::NoModifier, minimise->rect().center());
    QVERIFY(m_window->isMinimized());
    QCOMPARE(m_window->bufferText(), QStringLiteral("kept\r\nmore"));
    // Moving over the buffer gives both buttons their normal pictures.
    m_window->showOutput();
    // Pressed, then moved over the buffer with the press still on: the picture returns to normal
    // before any release.
    QTest::mousePress(minimise, Qt::LeftButton, Qt::NoModifier, minimise->rect().center());
    hover(child<RichTextBox>(QStringLiteral("rtfOutPut"))->viewport(), QPoint(30, 30));
    QCOMPARE(minimise->pixmap().toImage(), m_window->imgMinNormal.toImage());
    QTest::mouseRelease(minimise, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));

    // The window system's close behaves as the close button.
    m_window->close();
    // The window system's close also keeps the instance and the buffer.
    QCOMPARE(FrmOutput::existing(), m_window);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->bufferText(), QStringLiteral("kept\r\nmore"));
}

void TestFrmOutput::clearAndOutEmptiesEverything()
{
    // Counts outputReset; clearing must emit it exactly once.
    QSignalSpy reset(m_window, &FrmOutput::outputReset);
    m_window->setBufferText(QStringLiteral("text"));
    addRecords({QStringLiteral("a"), QStringLiteral("b")});
    // The index panel is open, so clearing also has to close it.
    m_window->IndexShow();
    // Tool 3 empties the buffer and both lists, lstOutIndex and lstOrder, hides the window and
    // leaves the main window shown.
    click(child<QWidget>(QStringLiteral("imgOutTool(3)")));
    QCOMPARE(m_window->bufferText(), QString());
    QCOMPARE(child<QListWidget>(QStringLiteral("lstOutIndex"))->count(), 0);
    QCOMPARE(child<QListWidget>(QStringLiteral("lstOrder"))->count(), 0);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_main->isVisible());
    QCOMPARE(reset.count(), 1);
    // The panel of the gone records is closed and the buffer usable again.
    QVERIFY(!child<QWidget>(QStringLiteral("fraOutIndex"))->isVisibleTo(m_window));
    QVERIFY(child<RichTextBox>(QStringLiteral("rtfOutPut"))->isEnabled());
}

void TestFrmOutput::unloadResetsAndReloads()
{
    QSignalSpy reset(m_window, &FrmOutput::outputReset);
    m_window->setBufferText(QStringLiteral("gone with the window"));
    // unload emits outputReset at once, and existing() is null right after.
    FrmOutput::unload();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(FrmOutput::existing(), nullptr);
    // The message box's link to the window is checked only after deferred deletes have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FrmMsg::outputWindow(), nullptr);
    // instance builds a new window with an empty buffer and links it to the message box again.
    m_window = FrmOutput::instance();
    QCOMPARE(m_window->bufferText(), QString());
    QCOMPARE(FrmMsg::outputWindow(), m_window);
    m_window->setBufferText(QStringLiteral("new"));
    QApplication::clipboard()->clear();
    // Code 13 copies the new window's buffer, so dispatch reaches the current instance, not the
    // removed one.
    QVERIFY(ConfirmDispatch(QStringLiteral("13")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("new"));
}

void TestFrmOutput::goesWithTheMainWindow()
{
    QSignalSpy reset(m_window, &FrmOutput::outputReset);
    // Destroying only the main window removes the output window and emits outputReset once.
    m_main.reset();
    QCOMPARE(FrmOutput::existing(), nullptr);
    QCOMPARE(reset.count(), 1);
}

void TestFrmOutput::confirmCodesRunTheProcedures_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("6 OutToWord") << QStringLiteral("6");
    QTest::newRow("13 CopyToBoard") << QStringLiteral("13");
    QTest::newRow("19 ClearAndOut") << QStringLiteral("19");
    QTest::newRow("21 Com_1") << QStringLiteral("21");
}

void TestFrmOutput::confirmCodesRunTheProcedures()
{
    QFETCH(QString, code);
    m_window->setBufferText(QStringLiteral("buffer"));
    // Disabled and hidden to begin with, so code 21 giving the window back can be seen.
    m_window->setEnabled(false);
    m_window->hide();
    QApplication::clipboard()->clear();
    // ConfirmDispatch returns true for each of these codes.
    QVERIFY(ConfirmDispatch(code));
    if (code == QLatin1String("6")) {
        // Code 6 exports, so the opener sees exactly one path.
        QCOMPARE(m_opened.size(), 1);
    } else if (code == QLatin1String("13")) {
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("buffer"));
    } else if (code == QLatin1String("19")) {
        // Code 19 clears the buffer and hides the window, as tool 3 does.
        QCOMPARE(m_window->bufferText(), QString());
        QVERIFY(!m_window->isVisible());
    } else {
        QVERIFY(m_window->isEnabled());
        QVERIFY(m_window->isVisible());
    }
}

void TestFrmOutput::menuPlace_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("place");
    // A 150 × 110 menu in a 700 × 600 window whose bottom frame is 4 high.
    QTest::newRow("room everywhere") << QPoint(100, 100) << QPoint(100, 100);
    QTest::newRow("near the right edge") << QPoint(560, 100) << QPoint(410, 100);
    QTest::newRow("exactly at the right edge") << QPoint(550, 100) << QPoint(400, 100);
    QTest::newRow("near the bottom") << QPoint(100, 490) << QPoint(100, 380);
    QTest::newRow("bottom edge exactly") << QPoint(100, 486) << QPoint(100, 486);
    QTest::newRow("lower right corner") << QPoint(690, 590) << QPoint(540, 480);
}

void TestFrmOutput::menuPlace()
{
    QFETCH(QPoint, click);
    QFETCH(QPoint, place);
    // menuPlace is static, so the placement rule is checked with plain numbers and no widget.
    QCOMPARE(OutputMenu::menuPlace(click, QSize(150, 110), QSize(700, 600), 4), place);
}

void TestFrmOutput::rightClickOpensMenuInsideWindow_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("upper left") << false << false;
    QTest::newRow("lower right") << true << true;
    QTest::newRow("upper right") << true << false;
    QTest::newRow("lower left") << false << true;
}

void TestFrmOutput::rightClickOpensMenuInsideWindow()
{
    QFETCH(bool, right);
    QFETCH(bool, bottom);
    QWidget *viewport = child<RichTextBox>(QStringLiteral("rtfOutPut"))->viewport();
    // Three pixels from the viewport's right or bottom forces a flip on that side; ten pixels from
    // the left or top leaves room.
    const QPoint at(right ? viewport->width() - 3 : 10, bottom ? viewport->height() - 3 : 10);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    auto *menu = child<QWidget>(QStringLiteral("picOutToWord"));
    QVERIFY(menu->isVisible());
    // The click in window coordinates, the frame the menu is placed in.
    const QPoint clicked = viewport->mapTo(m_window, at);
    QVERIFY(m_window->rect().contains(menu->geometry()));
    // Flipped on a side, the menu's far edge lands on the click; not flipped, its near edge does.
    QCOMPARE(menu->x() + (right ? menu->width() : 0), clicked.x());
    QCOMPARE(menu->y() + (bottom ? menu->height() : 0), clicked.y());
}

void TestFrmOutput::menuItemsRunTheTools()
{
    m_window->setBufferText(QStringLiteral("menu copy"));
    QWidget *viewport = child<RichTextBox>(QStringLiteral("rtfOutPut"))->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    auto *item = child<QLabel>(QStringLiteral("lblOutToWord(1)"));
    // Hovering an item shows the highlight bar; the 4 pixels below are 60 twips at 15 per pixel.
    hover(item, item->rect().center());
    auto *bar = child<QLabel>(QStringLiteral("imgMenuChoose"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->y(), item->y() - 4); // 60 twips above the item
    // Item 1 copies: the menu hides, the clipboard gets the buffer, and the notice is answered so
    // the next right click reaches an enabled window.
    click(item);
    QVERIFY(!child<QWidget>(QStringLiteral("picOutToWord"))->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("menu copy"));
    FrmMsg::existing()->answerOk();

    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    // Item 2 opens the index panel.
    click(child<QLabel>(QStringLiteral("lblOutToWord(2)")));
    QVERIFY(child<QWidget>(QStringLiteral("fraOutIndex"))->isVisible());
}

void TestFrmOutput::leftClickHidesMenu()
{
    QWidget *viewport = child<RichTextBox>(QStringLiteral("rtfOutPut"))->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QVERIFY(child<QWidget>(QStringLiteral("picOutToWord"))->isVisible());
    // A left click elsewhere in the buffer closes the menu, and so does Escape sent to the window.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QVERIFY(!child<QWidget>(QStringLiteral("picOutToWord"))->isVisible());
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(!child<QWidget>(QStringLiteral("picOutToWord"))->isVisible());
}

void TestFrmOutput::pressElsewhereInTheProgramHidesMenu()
{
    QWidget *viewport = child<RichTextBox>(QStringLiteral("rtfOutPut"))->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    auto *menu = child<QWidget>(QStringLiteral("picOutToWord"));
    // A press on an item leaves it open; released off the item, nothing runs.
    auto *item = child<QLabel>(QStringLiteral("lblOutToWord(3)"));
    QTest::mousePress(item, Qt::LeftButton, Qt::NoModifier, item->rect().center());
    QTest::mouseRelease(item, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    // Item 3 has the caption of tool 3, which clears and hides the window, so the window still
    // shown proves nothing ran.
    QVERIFY(menu->isVisible());
    QVERIFY(m_window->isVisible());
    // A press in another window closes it, as a menu closes.
    QTest::mousePress(m_main.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(m_main.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!menu->isVisible());
    // Closed, the menu no longer watches the program's presses: opening it again works as before.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    QVERIFY(menu->isVisible());
}

void TestFrmOutput::exportWritesChosenHeader_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QString>("media");
    QTest::newRow("黑白文件头") << false << QStringLiteral("word/media/header1.png");
    QTest::newRow("彩色文件头") << true << QStringLiteral("word/media/header1.jpeg");
}

void TestFrmOutput::exportWritesChosenHeader()
{
    QFETCH(bool, colour);
    QFETCH(QString, media);
    // Clicking optColor picks the colour header; without it the black-and-white default stays.
    if (colour)
        click(child<QRadioButton>(QStringLiteral("optColor")));
    QCOMPARE(child<QRadioButton>(QStringLiteral("optColor"))->isChecked(), colour);
    m_window->setBufferText(QStringLiteral("one\r\ntwo\r\nthree"));
    // Tool 0 exports and hands the file to the opener; as the opener answers true, no message box
    // is left open.
    click(child<QWidget>(QStringLiteral("imgOutTool(0)")));
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(!FrmMsg::existing() || !FrmMsg::existing()->isVisible());
    // The document lands directly in the folder set in init.
    QCOMPARE(QFileInfo(m_opened.first()).absolutePath(), QFileInfo(m_documents.path()).absoluteFilePath());
    // unzipFile and paragraphTexts come from docxpackage.h; the three buffer lines become three
    // paragraphs and one empty last paragraph.
    const QMap<QString, QByteArray> parts = unzipFile(m_opened.first());
    QCOMPARE(paragraphTexts(parts.value(QStringLiteral("word/document.xml"))),
             (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QString()}));
    // The header picture part is PNG for the black-and-white header and JPEG for the colour one.
    QVERIFY(parts.contains(media));
    const QString source = m_window->headerPictureFile(colour);
    QVERIFY(source.endsWith(colour ? QStringLiteral("Header2.jpg") : QStringLiteral("Header1.bmp")));
    // Sizes, not bytes, are compared, as the BMP source is stored as PNG.
    QCOMPARE(QImage::fromData(parts.value(media)).size(), QImage(source).size());
    // Nothing but the document in the folder: no temporary header picture, no part file.
    QCOMPARE(QDir(m_documents.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(m_opened.first()).fileName()});
}

void TestFrmOutput::exportWithoutApplicationSaysWhere()
{
    // The opener now reports failure, so the export shows an information box naming the saved path
    // in native separators and keeps the window disabled until OK.
    m_opens = false;
    m_window->setBufferText(QStringLiteral("x"));
    m_window->OutToWord();
    QCOMPARE(m_opened.size(), 1);
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QVERIFY(box->lblMsg->text().contains(QDir::toNativeSeparators(m_opened.first())));
    QVERIFY(box->imgInformation->isVisibleTo(box));
    QVERIFY(!m_window->isEnabled());
    box->answerOk();
    QVERIFY(m_window->isEnabled());
}

void TestFrmOutput::exportFailureIsReported()
{
    // A plain file stands where a folder is needed, so the export folder below it cannot be
    // created and saving must fail.
    const QString blocker = QDir(m_documents.path()).filePath(QStringLiteral("file"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_window->documentExport().setFolder(QDir(blocker).filePath(QStringLiteral("docs")));
    m_window->OutToWord();
    // A failed save never reaches the opener.
    QVERIFY(m_opened.isEmpty());
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QVERIFY(box->lblMsg->text().contains(QStringLiteral("文档没有保存")));
    QVERIFY(box->imgCritical->isVisibleTo(box));
    // No override cursor is left set after the failure.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    box->answerOk();
    QVERIFY(m_window->isEnabled());
}

void TestFrmOutput::indexShowAndExit()
{
    auto *panel = child<QWidget>(QStringLiteral("fraOutIndex"));
    auto *change = child<QLineEdit>(QStringLiteral("txtChange"));
    auto *renumber = child<QWidget>(QStringLiteral("picCmdChange"));
    // Tool 2 shows the index panel and disables the buffer under it.
    click(child<QWidget>(QStringLiteral("imgOutTool(2)")));
    QVERIFY(panel->isVisible());
    QVERIFY(!child<RichTextBox>(QStringLiteral("rtfOutPut"))->isEnabled());
    const QRect buffer = child<RichTextBox>(QStringLiteral("rtfOutPut"))->geometry();
    // Centred on the buffer, within one pixel vertically where the halves differ by one, at a
    // fixed 345 × 260.
    QCOMPARE(panel->geometry().center().x(), buffer.center().x());
    QVERIFY(qAbs(panel->geometry().center().y() - buffer.center().y()) <= 1);
    QCOMPARE(panel->size(), QSize(345, 260));
    // No records: nothing to renumber.
    QVERIFY(!change->isEnabled());
    QVERIFY(!renumber->isEnabled());
    // lblExit closes the panel and enables the buffer again; picCmdIndexExit below does the same.
    click(child<QWidget>(QStringLiteral("lblExit")));
    QVERIFY(!panel->isVisible());
    QVERIFY(child<RichTextBox>(QStringLiteral("rtfOutPut"))->isEnabled());

    addRecords({QStringLiteral("abandon")});
    // With one record, showing the panel enables the renumber box and button.
    m_window->IndexShow();
    QVERIFY(change->isEnabled());
    QVERIFY(renumber->isEnabled());
    click(child<QWidget>(QStringLiteral("picCmdIndexExit")));
    QVERIFY(!panel->isVisible());
}

void TestFrmOutput::indexCopy_data()
{
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QString>("text");
    // With numbers each line is number, dot, space and name; every line, the last one too, ends in
    // CR LF.
    QTest::newRow("加序号") << true << QStringLiteral("1. abandon\r\n2. ability\r\n3. 其它条目\r\n");
    QTest::newRow("不加序号") << false << QStringLiteral("abandon\r\nability\r\n其它条目\r\n");
}

void TestFrmOutput::indexCopy()
{
    QFETCH(bool, numbered);
    QFETCH(QString, text);
    addRecords({QStringLiteral("abandon"), QStringLiteral("ability"), QStringLiteral("其它条目")});
    m_window->IndexShow();
    // optAddNum or optAddNo picks the format, then lblCopy copies the list.
    click(child<QRadioButton>(numbered ? QStringLiteral("optAddNum") : QStringLiteral("optAddNo")));
    click(child<QWidget>(QStringLiteral("lblCopy")));
    QCOMPARE(QApplication::clipboard()->text(), text);
    // After copying, the current row is the last one, row 2 of three.
    QCOMPARE(child<QListWidget>(QStringLiteral("lstOutIndex"))->currentRow(), 2);
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->lblMsg->text(), QStringLiteral("已复制到剪粘板"));
    // The index copy uses the same notice and code 21 as the buffer copy.
    QCOMPARE(box->pendingCode(), QStringLiteral("21"));
    box->answerOk();
    QVERIFY(m_window->isEnabled());
}

void TestFrmOutput::indexCopyWithoutRecords()
{
    // With no records the copy still runs: the old clipboard text is replaced by an empty one and
    // a message box shows.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    m_window->IndexShow();
    click(child<QWidget>(QStringLiteral("picCmdIndexCopy")));
    QCOMPARE(QApplication::clipboard()->text(), QString());
    QVERIFY(FrmMsg::existing() && FrmMsg::existing()->isVisible());
}

void TestFrmOutput::indexRenumber()
{
    addRecords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_window->IndexShow();
    auto *change = child<QLineEdit>(QStringLiteral("txtChange"));
    // selectAll, so the typed 10 replaces the box's text instead of joining it.
    change->selectAll();
    QTest::keyClicks(change, QStringLiteral("10"));
    QCOMPARE(change->text(), QStringLiteral("10"));
    // Numbers run on from the start, one per record: 10, 11 and 12.
    click(child<QWidget>(QStringLiteral("lblChange")));
    QCOMPARE(m_window->indexNumbers(), (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    click(child<QWidget>(QStringLiteral("picCmdIndexCopy")));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10. a\r\n11. b\r\n12. c\r\n"));
}

void TestFrmOutput::indexRenumberPastTheLargestNumber()
{
    addRecords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_window->IndexShow();
    // Starting at 2147483647, the largest int, the next numbers go on to 2147483648 and 2147483649
    // instead of wrapping.
    child<QLineEdit>(QStringLiteral("txtChange"))->setText(QStringLiteral("2147483647"));
    m_window->IndexRenumber();
    QCOMPARE(m_window->indexNumbers(),
             (QStringList{QStringLiteral("2147483647"), QStringLiteral("2147483648"), QStringLiteral("2147483649")}));
}

void TestFrmOutput::indexDelete()
{
    addRecords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_window->IndexShow();
    auto *list = child<QListWidget>(QStringLiteral("lstOutIndex"));
    // Nothing selected: nothing happens.
    list->clearSelection();
    list->setCurrentRow(-1);
    click(child<QWidget>(QStringLiteral("lblDel")));
    QCOMPARE(m_window->indexCount(), 3);
    // Deleting row 1 removes b and its number; a and c keep 1 and 3, without renumbering.
    list->setCurrentRow(1);
    click(child<QWidget>(QStringLiteral("picCmdIndexDel")));
    QCOMPARE(m_window->indexNames(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(m_window->indexNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QVERIFY(child<QWidget>(QStringLiteral("picCmdChange"))->isEnabled());
    // Row 0 deleted twice empties both lists, and with no records the renumber button is disabled
    // again.
    for (int i = 0; i < 2; ++i) {
        list->setCurrentRow(0);
        m_window->IndexDelete();
    }
    QCOMPARE(m_window->indexCount(), 0);
    QCOMPARE(child<QListWidget>(QStringLiteral("lstOrder"))->count(), 0);
    QVERIFY(!child<QWidget>(QStringLiteral("picCmdChange"))->isEnabled());
}

void TestFrmOutput::indexDoubleClickDeletes()
{
    addRecords({QStringLiteral("a"), QStringLiteral("b")});
    m_window->IndexShow();
    auto *list = child<QListWidget>(QStringLiteral("lstOutIndex"));
    const QRect first = list->visualItemRect(list->item(0));
    // The first click selects the row; the double click then deletes it, and b keeps its number 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(m_window->indexNames(), QStringList{QStringLiteral("b")});
    QCOMPARE(m_window->indexNumbers(), QStringList{QStringLiteral("2")});
}

void TestFrmOutput::renumberBoxValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("first"); // first number after renumbering
    // shown is the box right after the paste, first is where IndexRenumber then starts; any
    // rejected text puts 5 in the box.
    QTest::newRow("number") << QStringLiteral("12") << QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("letter") << QStringLiteral("a") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("number then letter") << QStringLiteral("1x") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("emptied") << QString() << QStringLiteral("5") << QStringLiteral("5");
    // Exactly the int range is accepted: 2147483647 and −2147483648 stay, one past either end is
    // rejected.
    QTest::newRow("largest") << QStringLiteral("2147483647") << QStringLiteral("2147483647")
                             << QStringLiteral("2147483647");
    QTest::newRow("past the largest") << QStringLiteral("2147483648") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("smallest") << QStringLiteral("-2147483648") << QStringLiteral("-2147483648")
                              << QStringLiteral("-2147483648");
    QTest::newRow("below the smallest") << QStringLiteral("-2147483649") << QStringLiteral("5") << QStringLiteral("5");
    // Fractions are kept in the box, but renumbering rounds half to even: 2.5 gives 2 and 3.5
    // gives 4.
    QTest::newRow("half to even, down") << QStringLiteral("2.5") << QStringLiteral("2.5") << QStringLiteral("2");
    QTest::newRow("half to even, up") << QStringLiteral("3.5") << QStringLiteral("3.5") << QStringLiteral("4");
    // Exponent form and a number too large for any integer are both rejected.
    QTest::newRow("exponent") << QStringLiteral("1e3") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("huge") << QStringLiteral("99999999999999999999") << QStringLiteral("5") << QStringLiteral("5");
}

void TestFrmOutput::renumberBoxValidation()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, first);
    addRecords({QStringLiteral("a"), QStringLiteral("b")});
    m_window->IndexShow();
    auto *change = child<QLineEdit>(QStringLiteral("txtChange"));
    // Starts from 7, so a rejected input showing 5 cannot be mistaken for the old text.
    change->setText(QStringLiteral("7"));
    change->selectAll();
    // Each row arrives at once, as pasted; keys are checked one by one below.
    if (typed.isEmpty())
        QTest::keyClick(change, Qt::Key_Backspace);
    else
        change->insert(typed);
    // The box right after the paste or the backspace.
    QCOMPARE(change->text(), shown);
    m_window->IndexRenumber();
    // Only the first number is checked; the rest follow from it.
    QCOMPARE(m_window->indexNumbers().first(), first);

    // Typed key by key, a letter turns the box back into 5 at once.
    change->selectAll();
    QTest::keyClicks(change, QStringLiteral("3"));
    QCOMPARE(change->text(), QStringLiteral("3"));
    // A digit is kept and the next letter at once turns the whole box into 5.
    QTest::keyClicks(change, QStringLiteral("q"));
    QCOMPARE(change->text(), QStringLiteral("5"));
}

void TestFrmOutput::itemNumberShowsNextNumber()
{
    auto *change = child<QLineEdit>(QStringLiteral("txtChange"));
    // A new window's box shows 5.
    QCOMPARE(change->text(), QStringLiteral("5"));
    // setItemNumber(3) stores 3 and shows the next number, 4, in the box.
    m_window->setItemNumber(3);
    QCOMPARE(m_window->itemNumber(), 3);
    QCOMPARE(change->text(), QStringLiteral("4"));
    // nextItemNumber returns the 4 the box showed and then shows 5, so each call moves on by one.
    QCOMPARE(m_window->nextItemNumber(), 4);
    QCOMPARE(change->text(), QStringLiteral("5"));
    // setRenumberEnabled switches only the renumber button here.
    m_window->setRenumberEnabled(false);
    QVERIFY(!child<QWidget>(QStringLiteral("picCmdChange"))->isEnabled());
    m_window->setRenumberEnabled(true);
    QVERIFY(child<QWidget>(QStringLiteral("picCmdChange"))->isEnabled());
}

void TestFrmOutput::panelSnapsBackInside_data()
{
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QPoint>("place");
    const QRect area(10, 100, 700, 500); // a 345 × 260 panel inside it
    // The rows keep a 10-pixel margin inside the area: x within 20..355, where 355 = 710 − 10 −
    // 345, and y within 110..330, where 330 = 600 − 10 − 260; a panel touching the top at 100
    // still moves down to 110.
    QTest::newRow("inside stays") << QRect(100, 200, 345, 260) << QPoint(100, 200);
    QTest::newRow("above the top") << QRect(100, 80, 345, 260) << QPoint(100, 110);
    QTest::newRow("at the top") << QRect(100, 100, 345, 260) << QPoint(100, 110);
    QTest::newRow("past the bottom") << QRect(100, 400, 345, 260) << QPoint(100, 330);
    QTest::newRow("left of the left") << QRect(-50, 200, 345, 260) << QPoint(20, 200);
    QTest::newRow("past the right") << QRect(500, 200, 345, 260) << QPoint(355, 200);
    QTest::newRow("past the lower right") << QRect(600, 500, 345, 260) << QPoint(355, 330);
}

void TestFrmOutput::panelSnapsBackInside()
{
    QFETCH(QRect, panel);
    QFETCH(QPoint, place);
    // snapInside is static and returns the corrected top-left point, not a rectangle.
    QCOMPARE(OutputIndexPanel::snapInside(panel, QRect(10, 100, 700, 500)), place);
}

void TestFrmOutput::panelDragEndsInsideBuffer()
{
    // Shown with no records; dragging needs none.
    m_window->IndexShow();
    auto *panel = child<QWidget>(QStringLiteral("fraOutIndex"));
    const QPoint grab(150, 6); // on the caption band
    const QPoint start = panel->pos();
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, grab);
    // With the button held, the panel follows the mouse one to one.
    hover(panel, grab + QPoint(40, 30), Qt::LeftButton);
    QCOMPARE(panel->pos(), start + QPoint(40, 30));
    // Far past the lower right corner of the buffer.
    hover(panel, grab + QPoint(2000, 2000), Qt::LeftButton);
    // On release the panel snaps back to 10 pixels inside the buffer's right and bottom edges;
    // right() + 1 and bottom() + 1 turn QRect's inclusive edges into exclusive ones on both sides.
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, grab);
    const QRect buffer = child<RichTextBox>(QStringLiteral("rtfOutPut"))->geometry();
    QCOMPARE(panel->geometry().right() + 1, buffer.right() + 1 - 10);
    QCOMPARE(panel->geometry().bottom() + 1, buffer.bottom() + 1 - 10);
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(TestFrmOutput)
#include "tst_frmoutput.moc"
