/*
 * Tests the help guide as the build places it in ../Help beside the executable, and the help
 * window that shows it. Some tests read the guide's HTML directly: every page must be reachable
 * from the contents and name only pictures and pages that exist, and the phonetic table must agree
 * with PhoneticIpa::toIpa. Others open a main window through GuideWindow, which copies the guide
 * into the fixture's application folder. They then drive FrmHelp: the commands that open it, its
 * links, the contents list, finding text and the width of pages. The menu paths and buttons that
 * pages mention in bold are matched against captions in real windows, after plain strips spaces
 * and '&' from both.
 */
#include "child.h"
#include "core/clicklabel.h"
#include "core/fontsetup.h"
#include "core/section.h"
#include "core/skinbutton.h"
#include "data/phoneticipa.h"
#include "exchange/frmmerge.h"
#include "exchange/frmpartialexport.h"
#include "exchange/frmrestore.h"
#include "help/frmhelp.h"
#include "lists/frmimportlist.h"
#include "lists/frmprintlist.h"
#include "mainwindowfixture.h"
#include "output/frmoutput.h"
#include "shell/frmmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// The guide as the build puts it into the application folder.
QString builtGuide()
{
    // Resolved against the folder of the running executable, one level up.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Help"));
}

// Walks every file below the built guide and copies it to the same relative path under `to`,
// making folders as needed. It stops at the first failure; QFile::copy fails where the target
// already exists. A guide folder that does not exist yields no files, so the result is then true
// with nothing copied.
bool copyGuide(const QString &to)
{
    const QString from = builtGuide();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

// An unreadable file gives an empty string, which the callers treat as a page with nothing in it.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Lets QTextDocument drop tags and turn entities such as &amp; into their characters.
QString unescape(const QString &html)
{
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}

// A caption as the guide names it: without spaces (the menus pad their items) and
// without accelerator marks.
QString plain(const QString &text)
{
    // For example "帮 助" becomes "帮助" and "&File" becomes "File", the form in which menus and
    // buttons are compared.
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('&'))
            out += c;
    }
    return out;
}

// The menu paths a page names, as "菜单 › 命令" in bold.
QList<std::pair<QString, QString>> menuPaths(const QString &html)
{
    QList<std::pair<QString, QString>> paths;
    // Matches bold text that holds exactly one › and no tags, such as <b>Menu › Item</b>; bold
    // text with nested tags or two arrows is not a menu path. Unlike button names, the parts are
    // not unescaped.
    static const QRegularExpression path(QStringLiteral("<b>([^<›]+)›([^<›]+)</b>"));
    for (auto it = path.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        paths.append({plain(m.captured(1)), plain(m.captured(2))});
    }
    return paths;
}

// The buttons, options and check boxes a page names, marked <b class="btn">.
QStringList namedButtons(const QString &html)
{
    QStringList names;
    // The class attribute must be written exactly so, and the text may hold no tags; entities are
    // decoded before plain.
    static const QRegularExpression button(QStringLiteral("<b class=\"btn\">([^<]+)</b>"));
    for (auto it = button.globalMatch(html); it.hasNext();)
        names.append(plain(unescape(it.next().captured(1))));
    return names;
}

// The captions of what a click acts on in a window: buttons, options and check boxes, and
// the picture buttons by their caption, or by their tooltip's lead where they have none.
QSet<QString> clickableCaptions(const QWidget *window)
{
    QSet<QString> captions;
    // findChildren searches the whole tree, so buttons inside panels and frames count too.
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        captions.insert(plain(button->text()));
    // For a label with no text, section from index 0 to 0 keeps the tooltip up to its first
    // QChar(0xFF1A), or the whole tooltip where that separator is absent.
    for (const ClickLabel *label : window->findChildren<ClickLabel *>()) {
        if (!label->text().isEmpty())
            captions.insert(plain(label->text()));
        else
            captions.insert(plain(label->toolTip().section(QChar(0xFF1A), 0, 0)));
    }
    for (const SkinButton *button : window->findChildren<SkinButton *>())
        captions.insert(plain(button->caption()->text()));
    // A button with neither caption nor tooltip would add an empty string, which no page name
    // should match.
    captions.remove(QString());
    return captions;
}

// One row for each page of the built guide.
void addGuidePages()
{
    // A missing guide folder gives no rows at all here; guidePagesAreComplete_data checks for
    // index.html first instead.
    QTest::addColumn<QString>("page");
    const QDir dir(builtGuide());
    for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files))
        QTest::newRow(qPrintable(page)) << page;
}

FrmHelp *helpWindow(FrmMain *frm)
{
    // Only direct children of the main window are searched; the result is nullptr when no help
    // window was made.
    return frm->findChild<FrmHelp *>(QString(), Qt::FindDirectChildrenOnly);
}

// A loaded main window whose application folder holds the guide.
struct GuideWindow
{
    // A library of one word, enough for the main window to load.
    MainWindowFixture fixture{{{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")}}};
    bool ready = false;

    // `ready` is false when the window did not load, and then no copy is tried.
    GuideWindow() { ready = fixture.loaded() && copyGuide(fixture.folder().filePath(QStringLiteral("Help"))); }

    FrmHelp *open()
    {
        fixture.frm()->ToolbarCommand(ToolCommand::Help);
        return helpWindow(fixture.frm());
    }
};

} // namespace

class TestHelp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fonts the program sets up when it starts: the guide is laid out with them.
    void initTestCase()
    {
        setupFonts();
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    }

    void guidePagesAreComplete_data()
    {
        QTest::addColumn<QString>("page");
        const QDir dir(builtGuide());
        // Fails the data step when the guide is not built, rather than running zero rows.
        QVERIFY2(dir.exists(QStringLiteral("index.html")), qPrintable(dir.path()));
        for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files))
            QTest::newRow(qPrintable(page)) << page;
    }

    // Every page is in the contents, and every picture and page it names is there.
    void guidePagesAreComplete()
    {
        QFETCH(QString, page);
        const QDir dir(builtGuide());
        const QList<FrmHelp::Chapter> chapters = FrmHelp::readContents(dir.filePath(QStringLiteral("index.html")));
        // The index page is itself the first chapter, so more than one chapter means the contents
        // list at least one other page.
        QVERIFY(chapters.size() > 1);
        const bool listed =
            std::any_of(chapters.begin(), chapters.end(), [&](const FrmHelp::Chapter &c) { return c.file == page; });
        QVERIFY2(listed, "the page is not reachable from the contents");

        const QString html = readText(dir.filePath(page));
        QVERIFY(!html.isEmpty());
        // The src must be the first attribute after img; a picture of 1000 bytes or less counts as
        // empty.
        const QRegularExpression images(QStringLiteral("<img\\s+src=\"([^\"]+)\""));
        for (auto it = images.globalMatch(html); it.hasNext();) {
            const QString src = it.next().captured(1);
            const QFileInfo picture(dir.filePath(src));
            QVERIFY2(picture.isFile(), qPrintable(src));
            QVERIFY2(picture.size() > 1000, qPrintable(src + QStringLiteral(" is empty")));
        }
        // Targets that hold ':' or start with '#' do not match, so outside addresses and anchors
        // within the page go unchecked; an anchor after a file name is dropped before the file is
        // looked up.
        const QRegularExpression links(QStringLiteral("<a\\s+href=\"([^\"#:]+)(#[^\"]*)?\""));
        for (auto it = links.globalMatch(html); it.hasNext();) {
            const QString href = it.next().captured(1);
            QVERIFY2(QFileInfo(dir.filePath(href)).isFile(), qPrintable(href));
        }
    }

    void contentsFollowTheIndex()
    {
        // The index has a link outside the contents list, a title with nested bold, a link with an
        // anchor and an entity, and an outside address. Three chapters are expected: the index
        // under its <title>, b.html with tags stripped from its title, and a.html with the anchor
        // gone and &amp; decoded. The stray link and the outside address are left out.
        QTemporaryDir dir;
        QFile index(dir.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("<html><head><title>说明</title></head><body>\n"
                    "<p>见 <a href=\"z.html\">别处</a></p>\n"
                    "<ol class=\"contents\">\n"
                    "<li><a href=\"b.html\">第 <b>二</b> 章</a></li>\n"
                    "<li><a href=\"a.html#top\">A &amp; B</a></li>\n"
                    "<li><a href=\"https://example.org/\">外部</a></li>\n"
                    "</ol></body></html>");
        index.close();
        const QList<FrmHelp::Chapter> chapters = FrmHelp::readContents(index.fileName());
        QCOMPARE(chapters.size(), 3);
        QCOMPARE(chapters.at(0).file, QStringLiteral("index.html"));
        QCOMPARE(chapters.at(0).title, QStringLiteral("说明"));
        QCOMPARE(chapters.at(1).file, QStringLiteral("b.html"));
        QCOMPARE(chapters.at(1).title, QStringLiteral("第 二 章"));
        QCOMPARE(chapters.at(2).file, QStringLiteral("a.html"));
        QCOMPARE(chapters.at(2).title, QStringLiteral("A & B"));
        // A file that does not exist gives no chapters.
        QVERIFY(FrmHelp::readContents(dir.filePath(QStringLiteral("missing.html"))).isEmpty());
    }

    // The table of the phonetic chapter says what the program's own conversion does.
    void phoneticTableMatchesTheConversion()
    {
        const QString html = readText(QDir(builtGuide()).filePath(QStringLiteral("phonetic.html")));
        // Lazy matches keep each capture within one cell; the phonetic cell must equal the code,
        // and the IPA cell what the conversion gives.
        const QRegularExpression row(QStringLiteral("<tr class=\"code\"><td><code>(.*?)</code></td>"
                                                    "<td><span class=\"ph\">(.*?)</span></td>"
                                                    "<td><span class=\"ipa\">(.*?)</span></td>"));
        QSet<QString> codes;
        for (auto it = row.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString code = unescape(m.captured(1));
            QCOMPARE(unescape(m.captured(2)), code);
            QCOMPARE(unescape(m.captured(3)), PhoneticIpa::toIpa(code));
            codes.insert(code);
        }
        // Each of these single codes must have a row; if phonetic.html cannot be read, no rows
        // match and this check fails.
        for (const char *single : {"a", "A", "B", "C", "R", "E",  "F", "I", "J", "U", "L", "N", "P",
                                   "W", "Q", "T", "V", "Z", "\\", "^", "g", ":", "5", "7", "9"})
            QVERIFY2(codes.contains(QString::fromLatin1(single)), single);
    }

    void helpCommandsOpenTheGuide_data()
    {
        // 0 and 1 are the tool bars' Help commands, 2 is the menu command.
        QTest::addColumn<int>("trigger");
        QTest::newRow("browse tool bar") << 0;
        QTest::newRow("edit tool bar") << 1;
        QTest::newRow("帮助 menu") << 2;
    }

    void helpCommandsOpenTheGuide()
    {
        QFETCH(int, trigger);
        GuideWindow w;
        QVERIFY(w.ready);
        FrmMain *frm = w.fixture.frm();
        if (trigger == 0) {
            frm->ToolbarCommand(ToolCommand::Help);
        } else if (trigger == 1) {
            frm->ToolbarCommand(ToolCommand::EditHelp);
        } else {
            // What 帮助 › 帮 助 runs.
            frm->showHelp();
        }
        FrmHelp *help = helpWindow(frm);
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // An empty message means the guide was found.
        QCOMPARE(shownMessage(), QString());
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        const QList<FrmHelp::Chapter> chapters = FrmHelp::readContents(FrmHelp::guideIndex());
        QCOMPARE(child<QListWidget>(help, QStringLiteral("lstContents"))->count(), chapters.size());
        QCOMPARE(child<QListWidget>(help, QStringLiteral("lstContents"))->item(1)->text(), chapters.at(1).title);
        QCOMPARE(child<QListWidget>(help, QStringLiteral("lstContents"))->currentRow(), 0);
        // The index page names the chapters, so chapter 1's title is in its text.
        QVERIFY(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->toPlainText().contains(chapters.at(1).title));

        // A second command brings back the same window.
        frm->ToolbarCommand(ToolCommand::Help);
        QCOMPARE(frm->findChildren<FrmHelp *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    }

    void linksStayInTheGuide_data()
    {
        // A link to a folder, to a file outside the guide or to no file leaves the index page
        // shown; an anchor is dropped from a chapter link.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");
        QTest::newRow("another chapter") << "search.html"
                                         << "search.html";
        QTest::newRow("chapter with anchor") << "words.html#x"
                                             << "words.html";
        QTest::newRow("picture folder is not a page") << "images"
                                                      << "index.html";
        QTest::newRow("outside the guide") << "../Lexset.ini"
                                           << "index.html";
        QTest::newRow("missing page") << "nowhere.html"
                                      << "index.html";
    }

    void linksStayInTheGuide()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        GuideWindow w;
        QVERIFY(w.ready);
        // Opening for append makes an empty Lexset.ini, so the outside link points at a file that
        // exists and the test sees the link refused rather than missing.
        QFile outside(w.fixture.folder().filePath(QStringLiteral("Lexset.ini")));
        QVERIFY(outside.open(QIODevice::Append));
        outside.close();
        FrmHelp *help = w.open();
        QVERIFY(help);
        // Emitting anchorClicked acts as a click on that link in the page.
        Q_EMIT child<QTextBrowser>(help, QStringLiteral("txtHelp"))->anchorClicked(QUrl(link));
        QCOMPARE(help->currentPage(), page);
        const QList<FrmHelp::Chapter> chapters = FrmHelp::readContents(FrmHelp::guideIndex());
        // The contents row follows the page shown.
        QCOMPARE(chapters.at(child<QListWidget>(help, QStringLiteral("lstContents"))->currentRow()).file, page);
    }

    void contentsListOpensChapters()
    {
        GuideWindow w;
        QVERIFY(w.ready);
        FrmHelp *help = w.open();
        QVERIFY(help);
        const QList<FrmHelp::Chapter> chapters = FrmHelp::readContents(FrmHelp::guideIndex());
        const int last = child<QListWidget>(help, QStringLiteral("lstContents"))->count() - 1;
        child<QListWidget>(help, QStringLiteral("lstContents"))->setCurrentRow(last);
        // Choosing a row in the contents list shows that chapter.
        QCOMPARE(help->currentPage(), chapters.at(last).file);
        QVERIFY(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->toPlainText().contains(chapters.at(last).title));
        // A link back from the chapter's own text.
        Q_EMIT child<QTextBrowser>(help, QStringLiteral("txtHelp"))->anchorClicked(QUrl(QStringLiteral("index.html")));
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QCOMPARE(child<QListWidget>(help, QStringLiteral("lstContents"))->currentRow(), 0);
    }

    void findInPage_data()
    {
        // The second row is written in a different case; the match must ignore case, as the
        // lowercase comparison below checks.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("word of the page") << "通配符" << true;
        QTest::newRow("other case") << "LOOK*" << true;
        QTest::newRow("absent") << "没有这种词" << false;
    }

    void findInPage()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        GuideWindow w;
        QVERIFY(w.ready);
        FrmHelp *help = w.open();
        QVERIFY(help);
        QVERIFY(help->showPage(QStringLiteral("search.html")));
        // Ctrl+F goes to the active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(child<QLineEdit>(help, QStringLiteral("txtFind"))->hasFocus());
        child<QLineEdit>(help, QStringLiteral("txtFind"))->insert(text); // typed text; keyClicks cannot type Chinese
        QTest::keyClick(child<QLineEdit>(help, QStringLiteral("txtFind")), Qt::Key_Return);
        QCOMPARE(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().hasSelection(), found);
        // Found text is selected and leaves the result label empty; text not found leaves no
        // selection and a label with text.
        QCOMPARE(child<QLabel>(help, QStringLiteral("lblFindResult"))->text().isEmpty(), found);
        if (!found)
            return;
        QCOMPARE(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().selectedText().toLower(),
                 text.toLower());
        // Next goes on and comes round; previous goes back.
        const int first = child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().selectionStart();
        int steps = 0;
        do {
            QTest::keyClick(child<QLineEdit>(help, QStringLiteral("txtFind")), Qt::Key_Return);
            QVERIFY(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().hasSelection());
        } while (child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().selectionStart() != first &&
                 ++steps < 50);
        QCOMPARE(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().selectionStart(), first);
        // Shift+Return searches backward and must still find a match, with the result label left
        // empty.
        QTest::keyClick(child<QLineEdit>(help, QStringLiteral("txtFind")), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->textCursor().hasSelection());
        QCOMPARE(child<QLabel>(help, QStringLiteral("lblFindResult"))->text(), QString());
    }

    // Every "菜单 › 命令" a page names is an item of that menu of the main window.
    void menuPathsExist_data() { addGuidePages(); }
    void menuPathsExist()
    {
        QFETCH(QString, page);
        GuideWindow w;
        QVERIFY(w.ready);
        FrmMain *frm = w.fixture.frm();
        const QString html = readText(QDir(builtGuide()).filePath(page));
        for (const auto &[menu, command] : menuPaths(html)) {
            QWidget *panel = nullptr;
            // The main window has four menus, lblMenu(0) to lblMenu(3), each with a panel
            // picMenuFile of the same index. Every title must exist, and where two titles match,
            // the later panel is used.
            for (int i = 0; i < 4; ++i) {
                const auto *title = frm->findChild<QLabel *>(QStringLiteral("lblMenu(%1)").arg(i));
                QVERIFY(title);
                if (plain(title->text()) == menu)
                    panel = frm->findChild<QWidget *>(QStringLiteral("picMenuFile(%1)").arg(i));
            }
            QVERIFY2(panel, qPrintable(QStringLiteral("no menu %1").arg(menu)));
            QStringList items;
            // Only labels named lblMenuItem… count as the menu's commands.
            for (const QLabel *item : panel->findChildren<QLabel *>()) {
                if (item->objectName().startsWith(QLatin1String("lblMenuItem")))
                    items.append(plain(item->text()));
            }
            QVERIFY2(items.contains(command),
                     qPrintable(QStringLiteral("%1 › %2 is not in the menu (%3)").arg(menu, command, items.join(u' '))));
        }
    }

    // Every button a page names is one to click in the windows that page is about.
    void namedButtonsExist_data() { addGuidePages(); }
    void namedButtonsExist()
    {
        QFETCH(QString, page);
        GuideWindow w;
        QVERIFY(w.ready);
        FrmMain *frm = w.fixture.frm();
        // The main window always counts, and some pages add other windows; `made` owns the ones
        // this test builds, so they are deleted when it ends.
        QList<QWidget *> windows{frm};
        std::vector<std::unique_ptr<QWidget>> made;
        if (page == QLatin1String("export.html")) {
            windows.append(FrmOutput::instance());
        } else if (page == QLatin1String("lists.html")) {
            made.emplace_back(std::make_unique<FrmImportList>(frm));
            made.emplace_back(std::make_unique<FrmPrintList>(frm, ListSheet{}));
        } else if (page == QLatin1String("backup.html")) {
            // Both a plain restore window and one in recovery mode are built, so the buttons of
            // both modes count.
            made.emplace_back(std::make_unique<FrmRestore>(nullptr));
            auto recovery = std::make_unique<FrmRestore>(nullptr);
            recovery->setRecovery(QStringLiteral("资料库文件已损坏，无法打开。"));
            made.emplace_back(std::move(recovery));
        } else if (page == QLatin1String("merge.html")) {
            made.emplace_back(std::make_unique<FrmMerge>(frm, std::make_unique<MergePreview>(), QString()));
            made.emplace_back(std::make_unique<FrmPartialExport>(frm, QList<PartialItem>{}));
        } else if (page == QLatin1String("speech.html")) {
            // The speech settings window is found by object name once the command shows it.
            frm->showSpeechSettings();
            QWidget *speech = frm->findChild<QWidget *>(QStringLiteral("frmSpeech"));
            QVERIFY(speech);
            windows.append(speech);
        } else if (page == QLatin1String("index.html") || page == QLatin1String("keys.html")) {
            // The help window itself is added for these pages.
            windows.append(w.open());
        }
        for (const auto &window : made)
            windows.append(window.get());
        QSet<QString> captions;
        for (const QWidget *window : std::as_const(windows))
            captions.unite(clickableCaptions(window));
        const QStringList named = namedButtons(readText(QDir(builtGuide()).filePath(page)));
        for (const QString &name : named)
            QVERIFY2(captions.contains(name), qPrintable(QStringLiteral("no button %1").arg(name)));
        // FrmOutput::instance may have made the output window, so it is unloaded before the next
        // row.
        FrmOutput::unload();
    }

    // On an 800×600 screen the help window is 720 × 540 pixels: no page is wider.
    void pagesFitASmallScreen_data() { addGuidePages(); }
    void pagesFitASmallScreen()
    {
        QFETCH(QString, page);
        GuideWindow w;
        QVERIFY(w.ready);
        FrmHelp *help = w.open();
        QVERIFY(help);
        // At 720 × 540 each page must fit without a horizontal scroll bar.
        help->resize(720, 540);
        QVERIFY(help->showPage(page));
        // The scroll bars follow the page's layout once the window has handled its events.
        QTest::qWait(100);
        // A viewport wider than 400 keeps a scroll maximum of 0 from passing only because the text
        // area has no width.
        QVERIFY(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->viewport()->width() > 400);
        QCOMPARE(child<QTextBrowser>(help, QStringLiteral("txtHelp"))->horizontalScrollBar()->maximum(), 0);
    }

    void missingGuideKeepsTheMessage()
    {
        MainWindowFixture fixture({{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")}});
        QVERIFY2(fixture.loaded(), qPrintable(fixture.error()));
        // A Help folder without the guide is no guide.
        QVERIFY(QDir().mkpath(fixture.folder().filePath(QStringLiteral("Help/images"))));
        fixture.frm()->ToolbarCommand(ToolCommand::Help);
        // The command shows the message and makes no help window; answering OK leaves the main
        // window enabled.
        QCOMPARE(shownMessage(), QStringLiteral("暂无帮助文档！"));
        QVERIFY(!helpWindow(fixture.frm()));
        answerMessageOk();
        QVERIFY(fixture.frm()->isEnabled());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
