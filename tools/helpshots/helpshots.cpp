// Draws the pictures of the user guide from the program itself: the main window on a
// fresh starter library, each section, the editors, the message box, the numbering
// dialog, the output window with its table of contents, the recitation pane and bar, and
// the word-list dialogs (the import also with suggested transcriptions), in the default
// skin.
//
//   helpshots <assets folder> <output folder> [--strict]
//
// With --strict a window that cannot be shown or drawn fails the run (the test run uses
// it, so a broken layout shows up there); without it such a picture is drawn from the
// main window as it stands and a warning is printed, so the guide stays complete.

#include "core/flexgrid.h"
#include "core/fontsetup.h"
#include "core/frmmsg.h"
#include "core/namelist.h"
#include "core/section.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "data/settings.h"
#include "exchange/dataexchange.h"
#include "exchange/exchangedialogs.h"
#include "exchange/frmmerge.h"
#include "exchange/frmpartialexport.h"
#include "lists/frmimportlist.h"
#include "lists/frmprintlist.h"
#include "lists/vocabularylists.h"
#include "output/frmoutput.h"
#include "shell/frmmain.h"
#include "speech/speechengine.h"
#include "vocabulary/frmmemory.h"
#include "vocabulary/vocabularysection.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// Wide enough to read, narrow enough for the help window on an 800×600 screen (its page
// is about 530 pixels wide there, margins included).
constexpr int kMaxWidth = 470;

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(20);
}

class Shots final
{
public:
    Shots(QString folder, bool strict)
        : m_folder(std::move(folder))
        , m_strict(strict)
    {
    }

    // Saves the widget's picture; a missing widget draws the fallback instead.
    void save(const QString &name, QWidget *widget, QWidget *fallback)
    {
        settle();
        QWidget *drawn = widget && widget->isVisible() ? widget : nullptr;
        if (!drawn) {
            std::fprintf(stderr, "helpshots: %s: the window is not shown\n", qPrintable(name));
            ++m_failures;
            drawn = fallback;
        }
        QPixmap picture = drawn->grab();
        if (picture.isNull() || picture.width() < 40 || picture.height() < 40) {
            std::fprintf(stderr, "helpshots: %s: nothing was drawn\n", qPrintable(name));
            ++m_failures;
            picture = fallback->grab();
        }
        write(name, picture.toImage());
    }

    // A window shaped like its text, as it stands on the desktop: only the glyphs of its
    // mask, on a plain desktop colour.
    void saveShaped(const QString &name, QWidget *window, QWidget *fallback)
    {
        settle();
        const QRegion shape = window && window->isVisible() ? window->mask() : QRegion();
        if (shape.isEmpty()) {
            std::fprintf(stderr, "helpshots: %s: the window is not shown\n", qPrintable(name));
            ++m_failures;
            write(name, fallback->grab().toImage());
            return;
        }
        const QRect box = shape.boundingRect().adjusted(-14, -10, 14, 10);
        QImage desktop(box.size(), QImage::Format_RGB32);
        desktop.fill(QColor(222, 230, 238));
        QPainter p(&desktop);
        p.translate(-box.topLeft());
        p.setClipRegion(shape);
        p.drawPixmap(0, 0, window->grab());
        p.end();
        write(name, desktop);
    }

    void write(const QString &name, QImage picture)
    {
        if (picture.width() > kMaxWidth)
            picture = picture.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (!picture.save(file, "PNG")) {
            std::fprintf(stderr, "helpshots: cannot write %s\n", qPrintable(file));
            ++m_failures;
            m_writeFailed = true;
        }
    }

    void fail(const QString &name, const char *what)
    {
        std::fprintf(stderr, "helpshots: %s: %s\n", qPrintable(name), what);
        ++m_failures;
    }

    int exitCode() const
    {
        if (m_writeFailed)
            return 1;
        return m_strict && m_failures > 0 ? 1 : 0;
    }

private:
    QString m_folder;
    bool m_strict;
    int m_failures = 0;
    bool m_writeFailed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: helpshots <assets folder> <output folder> [--strict]\n");
        return 2;
    }
    const QString assets = args.at(1);
    const QString output = args.at(2);
    const bool strict = args.contains(QStringLiteral("--strict"));

    // A stuck window must not hold up the build.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "helpshots: timed out\n");
        std::_Exit(3);
    });

    QTemporaryDir appFolder;
    if (!appFolder.isValid() || !copyTree(assets, appFolder.path())) {
        std::fprintf(stderr, "helpshots: cannot prepare an application folder from %s\n", qPrintable(assets));
        return 1;
    }
    AppPaths::setAppFolder(appFolder.path());
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "helpshots: cannot make %s\n", qPrintable(output));
        return 1;
    }
    setupFonts();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));

    FrmMain frm;
    QString error;
    if (!frm.loadWithoutSplash(&error)) {
        std::fprintf(stderr, "helpshots: the main window did not load: %s\n", qPrintable(error));
        return 1;
    }
    frm.show();
    frm.resize(800, 560);
    settle();

    Shots shots(output, strict);
    const auto inSection = [&](SectionId id, const QString &name, const std::function<void()> &before = {}) {
        frm.sectionClick(id);
        if (before)
            before();
        shots.save(name, &frm, &frm);
    };
    const auto editor = [&](SectionId id, const QString &name) {
        frm.sectionClick(id);
        frm.ToolbarCommand(ToolCommand::Add);
        shots.save(name, frm.mode() == EditMode::Adding ? &frm : nullptr, &frm);
        frm.ToolbarCommand(ToolCommand::Return);
        settle();
    };

    inSection(SectionId::Words, QStringLiteral("window-words"));
    editor(SectionId::Words, QStringLiteral("editor-words"));
    inSection(SectionId::Phrases, QStringLiteral("window-phrases"));
    editor(SectionId::Phrases, QStringLiteral("editor-phrases"));
    inSection(SectionId::Vocabulary, QStringLiteral("window-vocabulary"));
    editor(SectionId::Vocabulary, QStringLiteral("editor-vocabulary"));
    inSection(SectionId::Differences, QStringLiteral("window-differences"));
    editor(SectionId::Differences, QStringLiteral("editor-differences"));

    // The speech settings, as 工具 › 朗读设置… opens them.
    frm.showSpeechSettings();
    settle();
    QWidget *speech = frm.findChild<QWidget *>(QStringLiteral("frmSpeech"));
    shots.save(QStringLiteral("speech-settings"), speech && speech->isVisible() ? speech : nullptr, &frm);
    if (speech)
        speech->close();
    settle();

    // The message box, as a save reports itself.
    ShowMessage(QStringLiteral("数据保存完成"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                &frm);
    shots.save(QStringLiteral("message"), FrmMsg::existing(), &frm);
    FrmMsg::unload();
    frm.setEnabled(true);

    // The numbering dialog of the first word export, then two numbered items, a few rows of
    // a vocabulary unit in the output window, and its table of contents.
    frm.sectionClick(SectionId::Words);
    frm.ToolbarCommand(ToolCommand::Export);
    auto *numbering = frm.findChild<QWidget *>(QStringLiteral("fraItem"));
    shots.save(QStringLiteral("numbering"), numbering && numbering->isVisible() ? numbering : nullptr, &frm);
    if (numbering && numbering->isVisible()) {
        numbering->findChild<QRadioButton *>(QStringLiteral("optItem(0)"))->setChecked(true);
        numbering->findChild<QLineEdit *>(QStringLiteral("txtItem"))->setText(QStringLiteral("1"));
        QTest::mouseClick(numbering->findChild<QWidget *>(QStringLiteral("lblOutCertain")), Qt::LeftButton);
        settle();
    }
    auto *wordList = frm.findChild<NameList *>(QStringLiteral("lstWords"));
    if (wordList->count() > 1) {
        wordList->setCurrentRow(1);
        settle();
        frm.ToolbarCommand(ToolCommand::Export);
    }
    auto *vocabulary = frm.section<VocabularySection>();
    frm.sectionClick(SectionId::Vocabulary);
    settle();
    auto *vocabularyGrid = frm.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid2"));
    vocabularyGrid->setRow(1);
    vocabularyGrid->setRowSel(qMin(4, vocabularyGrid->Rows() - 1));
    auto *optSelect = frm.findChild<QRadioButton *>(QStringLiteral("optSelect"));
    auto *optNow = frm.findChild<QRadioButton *>(QStringLiteral("optNow"));
    optSelect->setChecked(true);
    frm.ToolbarCommand(ToolCommand::Export);
    optNow->setChecked(true);
    FrmOutput *window = FrmOutput::existing();
    if (window) {
        // Smaller than it opens, so that the picture needs less shrinking.
        window->resize(640, 470);
        window->Resize();
        window->moveCaretToEnd();
    }
    shots.save(QStringLiteral("output"), window, &frm);
    if (window) {
        window->IndexShow();
        shots.save(QStringLiteral("output-contents"), window, &frm);
        window->IndexExit();
        window->ClearAndOut();
        settle();
    } else {
        shots.fail(QStringLiteral("output-contents"), "the output window is not loaded");
    }

    // The recitation pane with two units, and the bar it starts.
    frm.sectionClick(SectionId::Vocabulary);
    // Drawn as on a computer with sound, where reading aloud is offered.
    SpeechEngine::setAudioProbe([] { return true; });
    vocabulary->imgMWords_Click();
    SpeechEngine::setAudioProbe({});
    frm.findChild<QCheckBox *>(QStringLiteral("chkUnits"))->setChecked(true);
    shots.save(
        QStringLiteral("recitation-options"),
        frm.findChild<QWidget *>(QStringLiteral("picMemory"))->findChild<QWidget *>(QStringLiteral("memoryBody")),
        &frm);
    FrmMemory *bar = nullptr;
    if (vocabulary->lblStart_Click()) {
        for (QWidget *w : QApplication::topLevelWidgets())
            bar = bar ? bar : qobject_cast<FrmMemory *>(w);
    }
    if (bar) {
        bar->tick();
        shots.saveShaped(QStringLiteral("recitation-bar"), bar, &frm);
        bar->end();
    } else {
        shots.fail(QStringLiteral("recitation-bar"), "the recitation did not start");
        vocabulary->lblMCancel_Click();
    }
    settle();
    frm.show();

    // The word-list import with a file that has rows to check and line breaks written as
    // \n, and the dictation sheet dialog.
    const QString documents = QDir(appFolder.path()).filePath(QStringLiteral("文档"));
    QDir().mkpath(documents);
    const QString csv = QDir(documents).filePath(QStringLiteral("Unit 3.csv"));
    {
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("\xEF\xBB\xBF"
                       "单词,音标,释义,单元\r\n"
                       "survey,/ˈsɜːveɪ/,n. 调查\\nv. 测量,Unit 3\r\n"
                       "official,/əˈfɪʃl/,adj. 官方的\\nn. 官员,Unit 3\r\n"
                       "measure,措施,n. 措施,Unit 3\r\n"
                       "judge,/dʒʌdʒ/,n. 法官\\nv. 判断,Unit 3\r\n"
                       "borrow,/ˈbɒrəʊ/,v. 借\r\n"
                       "think,/θɪŋk/,v. 想；认为,Unit 3\r\n");
            file.close();
        }
    }
    VocabularyLists::setFileChooser(
        [csv](QWidget *, bool, const QString &, const QString &, const QString &) { return csv; });
    auto *lists = frm.findChild<VocabularyLists *>();
    if (lists) {
        lists->ImportList();
        shots.save(QStringLiteral("import-list"), lists->importDialog(), &frm);
        if (lists->importDialog())
            lists->importDialog()->close();
        settle();
        lists->PrintList(ListSheet::Kind::Dictation);
        shots.save(QStringLiteral("print-list"), lists->printDialog(), &frm);
        if (lists->printDialog())
            lists->printDialog()->close();
        settle();

        // A file that brings few transcriptions, with suggestions for the rest.
        const QString bare = QDir(documents).filePath(QStringLiteral("Unit 4.csv"));
        QFile file(bare);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("单词,音标,释义\r\n"
                       "campus,,n. 校园\r\n"
                       "volunteer,,n. 志愿者 v. 自愿做\r\n"
                       "survey,/ˈsɜːveɪ/,n. 调查\r\n"
                       "career,,n. 职业；生涯\r\n"
                       "hair,,n. 头发\r\n"
                       "education,,n. 教育\r\n");
            file.close();
        }
        VocabularyLists::setFileChooser(
            [bare](QWidget *, bool, const QString &, const QString &, const QString &) { return bare; });
        lists->ImportList();
        if (FrmImportList *dialog = lists->importDialog()) {
            if (auto *option = dialog->findChild<QCheckBox *>(QStringLiteral("chkAutoSound")))
                option->setChecked(true);
            settle();
        }
        shots.save(QStringLiteral("import-suggest"), lists->importDialog(), &frm);
        if (lists->importDialog())
            lists->importDialog()->close();
        settle();
    } else {
        shots.fail(QStringLiteral("import-list"), "the word lists are not there");
    }

    // A colleague's package: the library with a changed word, a changed comparison, a new
    // word and a new unit; then the merge window on it, and the partial export with a unit
    // and a comparison ticked.
    const QString package = QDir(documents).filePath(QStringLiteral("同事的资料.VQD"));
    bool packageReady = QFile::copy(AppPaths::databaseFile(), package);
    if (packageReady) {
        Database db;
        const QString rtf =
            QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 \\'cb\\'ce\\'cc\\'e5;}}"
                           "\\f0\\fs21 \\u21516?\\u20107?\\u34917?\\u20805?\\u30340?\\u20363?\\u21477?\\par }");
        packageReady =
            db.open(package, Settings::databaseKey()) &&
            db.exec(QStringLiteral("UPDATE A SET Lexdata = ? WHERE rowid = (SELECT min(rowid) FROM A)"), {rtf}) &&
            db.exec(QStringLiteral("UPDATE LightTell SET Light_Explain = ? WHERE rowid = (SELECT min(rowid) "
                                   "FROM LightTell)"),
                    {rtf}) &&
            db.exec(QStringLiteral("INSERT INTO A (WordName, Lexdata) VALUES (?, ?)"),
                    {QStringLiteral("abroad"), rtf}) &&
            db.exec(QStringLiteral("INSERT INTO SeniorI (Vo_Edition, Vo_Unit, Vo_Signal, Vo_Word, Vo_Level, "
                                   "Vo_Sound, Vo_Meaning) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("人教版"), QStringLiteral("Unit 5"), QString(), QStringLiteral("campus"),
                     QStringLiteral("0"), QStringLiteral("/k\\mp@s/"), QStringLiteral("n. 校园")});
    }
    ExchangeDialogs::setFileChooser([package](QWidget *, const QString &, const QString &) { return package; });
    ExchangeDialogs::setFolderChooser([documents](QWidget *, const QString &) { return documents; });
    DataExchange *exchange = frm.exchange();
    if (packageReady) {
        exchange->MergePackage();
        settle();
        FrmMerge *merge = exchange->mergeDialog();
        shots.save(QStringLiteral("merge"), merge, &frm);
        if (merge)
            merge->close();
    } else {
        shots.fail(QStringLiteral("merge"), "the package could not be made");
    }
    FrmMsg::unload();
    frm.setEnabled(true);
    settle();
    exchange->ExportPart();
    settle();
    FrmPartialExport *part = exchange->partialExportDialog();
    if (part) {
        auto *tree = part->findChild<QTreeWidget *>(QStringLiteral("treePartItems"));
        // A grade open with one unit ticked, and the comparisons open with one ticked.
        for (int k = 0; tree && k < tree->topLevelItemCount(); ++k) {
            QTreeWidgetItem *top = tree->topLevelItem(k);
            if (top->text(0) == QStringLiteral("词汇表") || top->text(0) == QStringLiteral("词语辨析")) {
                top->setExpanded(true);
                QTreeWidgetItem *first = top->child(0);
                if (first && first->childCount() > 0) {
                    first->setExpanded(true);
                    first = first->child(0);
                }
                if (first)
                    first->setCheckState(0, Qt::Checked);
            }
        }
    }
    shots.save(QStringLiteral("partial-export"), part, &frm);
    if (part)
        part->close();
    FrmMsg::unload();
    frm.setEnabled(true);
    settle();

    frm.closeRoutine();
    return shots.exitCode();
}
