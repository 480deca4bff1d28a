// Draws the pictures of the user guide from the program itself: the main window on a
// fresh starter library, each section, the editors and the message
// box, in the default skin.
//
//   helpshots <assets folder> <output folder> [--strict]
//
// With --strict a window that cannot be shown or drawn fails the run (the test run uses
// it, so a broken layout shows up there); without it such a picture is drawn from the
// main window as it stands and a warning is printed, so the guide stays complete.

#include "core/fontsetup.h"
#include "core/frmmsg.h"
#include "core/section.h"
#include "data/apppaths.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Wide enough to read, narrow enough for the help window on an 800×600 screen.
constexpr int kMaxWidth = 500;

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
        if (picture.width() > kMaxWidth)
            picture = picture.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (!picture.save(file, "PNG")) {
            std::fprintf(stderr, "helpshots: cannot write %s\n", qPrintable(file));
            ++m_failures;
            m_writeFailed = true;
        }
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
    frm.resize(1000, 680);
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
        shots.save(name, frm.isAdding() ? &frm : nullptr, &frm);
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

    // The message box, as a save reports itself.
    ShowMessage(QStringLiteral("数据保存完成"), ConfirmCode::None, MessageStyle::Information, QStringLiteral("提示"),
                &frm);
    shots.save(QStringLiteral("message"), FrmMsg::existing(), &frm);
    FrmMsg::unload();
    frm.setEnabled(true);

    frm.closeRoutine();
    return shots.exitCode();
}
