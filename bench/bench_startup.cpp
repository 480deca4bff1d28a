// Starts the real program as a child process on a generated library of N entries
// (default 163000, shaped as bench_library's) and times it from the start of the process
// until its main window has been painted, warm and with the library evicted from the page
// cache (cold), median of several runs each. Beside it, the bare start: the same program
// started while another copy holds the lock, so that it ends right after Qt and the lock
// check (loading, the application object), plus the splash's minimum time.
//
//   bench_startup [entries] [runs] [--program <path of another build's Lexmira>]
//
// The program tells when it is shown through LEXMIRA_SHOWN_FILE, here a FIFO. At the time
// it is shown, the bench also looks from outside for signs of speech made at start-up: the
// child's threads (eSpeak NG's owner thread, PulseAudio's loop), and what Qt Multimedia
// writes to stderr when its audio devices are asked for without a sound server. Run it
// with --program on a build from before speech for the same figures without it.
// Linux only: it evicts files with posix_fadvise and starts the child with posix_spawn.

#include "data/apppaths.h"
#include "data/database.h"
#include "data/inifile.h"
#include "data/schema.h"
#include "data/settings.h"
#include "shell/frmflash.h"

#include "benchlibrary.h"
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kTimeoutMs = 30000;

// Drops a file's pages from the page cache (after writing back what is dirty).
bool evict(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool done = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return done;
}

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The names of the child's threads when its window shows.
QStringList threadsOf(pid_t pid)
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    names.sort();
    return names;
}

// Whether the child's stderr shows Qt Multimedia asking for audio devices.
bool askedForAudio(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    return text.contains("PulseAudio") || text.contains("pa_context") || text.contains("QAudio");
}

struct Run
{
    double ms = -1;
    QStringList threads;
};

// One start of `program` until its first paint; the child is ended afterwards.
Run startOnce(const QString &program, const QString &fifo, const QString &log)
{
    Run run;
    ::unlink(QFile::encodeName(fifo).constData());
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return run;
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // A writer of our own keeps the FIFO from reading as closed before the child writes.
    const int keeper = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    qputenv("LEXMIRA_SHOWN_FILE", QFile::encodeName(fifo));
    const QByteArray path = QFile::encodeName(program);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray logPath = QFile::encodeName(log);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = 0;
    const double start = nowMs();
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        pollfd wait{reader, POLLIN, 0};
        if (::poll(&wait, 1, kTimeoutMs) == 1 && (wait.revents & POLLIN)) {
            run.ms = nowMs() - start;
            run.threads = threadsOf(pid);
        }
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    qunsetenv("LEXMIRA_SHOWN_FILE");
    ::close(keeper);
    ::close(reader);
    ::unlink(QFile::encodeName(fifo).constData());
    return run;
}

// The bare start: exec until the process has ended by itself.
double startToExit(const QString &program)
{
    const QByteArray path = QFile::encodeName(program);
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = 0;
    const double start = nowMs();
    if (::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return nowMs() - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

QString programArgument(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--program") == 0)
            return QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath();
    }
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Lexmira"));
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QCoreApplication app(argc, argv);
    QStringList plain;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--program") == 0)
            ++i;
        else
            plain << QString::fromLocal8Bit(argv[i]);
    }
    const int total = std::max(1000, plain.value(0, QStringLiteral("163000")).toInt());
    const int runs = std::max(1, plain.value(1, QStringLiteral("7")).toInt());
    const QString program = programArgument(argc, argv);
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 1;
    }
    const QDir built = QFileInfo(program).absoluteDir();

    // An application folder of its own: the program beside the build's design files.
    QTemporaryDir dir(built.filePath(QStringLiteral("startup-XXXXXX")));
    const QDir folder(dir.path());
    const QString copy = folder.filePath(QStringLiteral("Lexmira"));
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(program, copy)) {
        std::fprintf(stderr, "cannot place the program\n");
        return 1;
    }
    for (const QString &shared : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (shared == QLatin1String("Skin") || shared == QLatin1String("Design") || shared == QLatin1String("Help") ||
            shared == QLatin1String("Icons") || shared.endsWith(QLatin1String(".ttf")))
            QFile::link(built.filePath(shared), folder.filePath(shared));
    }
    folder.mkpath(QStringLiteral("VQD"));
    AppPaths::setAppFolder(folder.path());
    const QString library = AppPaths::databaseFile();
    QElapsedTimer timer;
    timer.start();
    if (!BenchLibrary::create(library, Settings::defaultDatabaseKey(), total) ||
        !IniFile::writeDefaultSettings(AppPaths::settingsFile())) {
        std::fprintf(stderr, "generation failed\n");
        return 1;
    }
    std::printf("program %s\nlibrary of %d entries generated in %lld ms, %lld KiB; platform %s\n", qPrintable(program),
                total, timer.elapsed(), QFileInfo(library).size() / 1024, qgetenv("QT_QPA_PLATFORM").constData());

    const QString fifo = folder.filePath(QStringLiteral("shown.fifo"));
    const QString log = folder.filePath(QStringLiteral("stderr.txt"));
    const QString lock = AppPaths::lockFile(QStringLiteral("Lexmira"));
    const auto once = [&](bool cold) {
        QFile::remove(lock); // the killed run's; a stale lock is not what is timed
        if (cold) {
            evict(library);
            evict(library + QStringLiteral("-journal"));
        }
        return startOnce(copy, fifo, log);
    };
    once(false); // the first start settles anything a new library asks for
    std::vector<double> warm, cold;
    QStringList threads;
    bool failed = false;
    for (int i = 0; i < runs; ++i) {
        for (const bool isCold : {false, true}) {
            const Run run = once(isCold);
            failed |= run.ms < 0;
            (isCold ? cold : warm).push_back(run.ms);
            if (run.threads.size() > threads.size())
                threads = run.threads;
        }
    }
    QFile::remove(lock);
    std::vector<double> bare;
    {
        QLockFile held(lock);
        held.tryLock(0);
        startToExit(copy);
        for (int i = 0; i < runs; ++i)
            bare.push_back(startToExit(copy));
    }
    const double splash = FrmFlash::kMinimumTicks * 100.0;
    const double floor = median(bare) + splash;
    std::printf("bare start (a second copy, ending at the lock) %.1f ms; with the splash minimum %.1f ms\n",
                median(bare), floor);
    std::printf("%-46s %9.1f ms   bare + splash %7.1f ms   ratio %5.2f\n", "from exec to the main window shown, warm",
                median(warm), floor, median(warm) / floor);
    std::printf("%-46s %9.1f ms   bare + splash %7.1f ms   ratio %5.2f\n", "the same, library evicted (cold)",
                median(cold), floor, median(cold) / floor);
    std::printf("    runs warm:");
    for (double ms : warm)
        std::printf(" %.0f", ms);
    std::printf("\n    runs cold:");
    for (double ms : cold)
        std::printf(" %.0f", ms);
    std::printf("\nwhen shown, threads (the most seen): %s\n", qPrintable(threads.join(QStringLiteral(", "))));
    std::printf("audio devices asked for at start-up (Qt Multimedia on stderr): %s\n",
                askedForAudio(log) ? "YES" : "no");
    return failed ? 1 : 0;
}
