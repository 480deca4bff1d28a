/*
 * Shows the updater's single window, runs ImportJob::run on a worker thread and reports how it
 * ended, then restarts Lexmira and closes once the user confirms. start first checks for a
 * hand-over, sets the state to Working and gives the worker a pointer to the shared atomic
 * m_cancel flag; the worker posts showResult back to the GUI thread through a queued call. m_state
 * decides what a close does: while Working it only requests cancellation and waits, after Imported
 * it must restart Lexmira first, and otherwise it closes. setInfo sizes the text label, and
 * relayout rebuilds the window around the label, the title and the skin's frame.
 */
#include "syncora/frmupdata.h"

#include "data/apppaths.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

const QColor kBackground(254, 255, 249);
const QColor kTextColour(60, 50, 40);
// Only failure text uses this colour; start and a success set kTextColour back.
const QColor kFailureColour(176, 58, 46);

// The window's design size (2955 x 1245 twips) is its smallest.
constexpr int kMinWidth = 197;
// At 15 twips per pixel the design size is 197 x 83; relayout never makes the window smaller than
// this.
constexpr int kMinHeight = 83;
constexpr int kTextLeft = 24;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
// Text whose one-line width is greater than this is wrapped by setInfo at this width.
constexpr int kTextMaxWidth = 420;

// Test-only: SYNCORA_TEST_AUTO_ANSWER=1 answers every question at once and writes the
// texts shown to stderr ("message: ...", "result: ..."), so that tests can run the
// program as a process. Never set in use.
bool autoAnswer()
{
    // Read once per process; any non-empty value turns it on, not only 1.
    static const bool set = !qEnvironmentVariableIsEmpty("SYNCORA_TEST_AUTO_ANSWER");
    return set;
}

void reportForTests(const char *what, const QString &text)
{
    if (!autoAnswer())
        return;
    QString line = text;
    // Newlines become | so that each report stays on one stderr line a test can match.
    line.replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::fprintf(stderr, "%s: %s\n", what, line.toUtf8().constData());
    std::fflush(stderr);
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text keeps failure reasons, which may include file paths, from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

FrmUpData::FrmUpData(QWidget *parent)
    : FramedDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmUpData"));
    setWindowTitle(QStringLiteral("Quorvane__数据同步"));
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, kBackground);

    lblTitle->setText(windowTitle());
    imgTitleClose->setToolTip(QStringLiteral("关闭"));

    lblInfor = plainLabel(this, QStringLiteral("lblInfor"));
    QFont infoFont = lblInfor->font();
    infoFont.setPointSizeF(10.5);
    lblInfor->setFont(infoFont);
    lblInfor->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFixedSize(kButtonWidth, kButtonHeight);
    Command1->setCursor(Qt::PointingHandCursor);
    // Hidden until showResult, so nothing can be confirmed while the import runs.
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &FrmUpData::Command1_Click);

    // The skin has to be loaded before setInfo, because relayout reads m_skin's positions and the
    // frame pieces' heights.
    applySkin();
    setInfo(QStringLiteral("正在处理数据……"));
}

FrmUpData::~FrmUpData()
{
    // The worker reads m_cancel through a pointer, so the thread must end before this object does;
    // the flag only cuts short the wait for Lexmira's lock.
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
    }
}

QString FrmUpData::successText()
{
    return QStringLiteral("导入成功！将重新启动软件。");
}

QString FrmUpData::failureText()
{
    return QStringLiteral("文件导入失败！");
}

void FrmUpData::applySkin()
{
    m_skin = UpdaterSkin::load();
    const std::pair<QLabel *, const char *> pieces[] = {{imgTL, "TL"}, {imgTM, "TM"}, {imgTR, "TR"}, {imgLT, "LT"},
                                                        {imgLM, "LM"}, {imgLB, "LB"}, {imgRT, "RT"}, {imgRM, "RM"},
                                                        {imgRB, "RB"}, {imgBL, "BL"}, {imgBM, "BM"}, {imgBR, "BR"}};
    for (const auto &[label, name] : pieces)
        setPicture(label, m_skin.frame.value(QString::fromLatin1(name)));
    imgCloseNormal = m_skin.closeNormal;
    imgCloseDown = m_skin.closeDown;
    restoreTitleButtons();
    setColour(lblTitle, QPalette::WindowText, m_skin.titleColor);
    // relayout uses the title's width, so the label has to be resized to its new skin text first.
    lblTitle->adjustSize();

    if (!m_skin.button0File.isEmpty()) {
        const auto url = [](const QString &file) { return QDir::fromNativeSeparators(file); };
        // %1 and %2 are the normal and pressed images, with separators turned into forward slashes
        // for the style sheet's url(); %3 and %4 are the colours as #rrggbb.
        Command1->setStyleSheet(QStringLiteral("QPushButton { border: none; border-image: url(\"%1\"); color: %3; }"
                                               "QPushButton:pressed { border-image: url(\"%2\"); color: %4; }"
                                               "QPushButton:focus { outline: none; }")
                                    .arg(url(m_skin.button0File), url(m_skin.button1File), m_skin.buttonColor.name(),
                                         m_skin.buttonDownColor.name()));
    } else {
        // With no button image the style sheet is cleared, so the default button look returns.
        Command1->setStyleSheet(QString());
    }
}

void FrmUpData::setInfo(const QString &text)
{
    lblInfor->setText(text);
    // Wrapping is turned off first so that sizeHint measures the text on one line.
    lblInfor->setWordWrap(false);
    if (lblInfor->sizeHint().width() > kTextMaxWidth) {
        lblInfor->setWordWrap(true);
        // A 600-pixel line becomes a 420-pixel-wide block, as tall as its wrapped lines need.
        lblInfor->setFixedWidth(kTextMaxWidth);
        lblInfor->setFixedHeight(lblInfor->heightForWidth(kTextMaxWidth));
    } else {
        // Clears the fixed size left by an earlier wrapped text, so adjustSize can shrink the
        // label again.
        lblInfor->setMinimumSize(0, 0);
        lblInfor->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        lblInfor->adjustSize();
    }
    relayout();
}

void FrmUpData::relayout()
{
    const int top = imgTM->height();
    const int bottom = imgBM->height();
    lblInfor->move(kTextLeft, top + 14);
    const int buttonTop = lblInfor->y() + lblInfor->height() + 14;
    // Example: a 300-pixel label needs 348 = 300 + 2 × 24, unless the title plus its offsets needs
    // more or the minimum of 197 is larger.
    const int w = qMax(qMax(kMinWidth, lblInfor->width() + 2 * kTextLeft),
                       lblTitle->width() + m_skin.titlePlace.x() + m_skin.closeFromRight + 8);
    const int h = qMax(kMinHeight, buttonTop + kButtonHeight + 12 + bottom);
    setFixedSize(w, h);
    // The button is centred: with w = 348 it sits at x = (348 − 73) / 2 = 137, 14 pixels below the
    // text.
    Command1->move((w - kButtonWidth) / 2, buttonTop);

    setTitlePlaces({.top = m_skin.closeTop, .close = m_skin.closeFromRight});
    layoutFrame();
    lblTitle->move(m_skin.titlePlace);
    setOutline(m_skin.corner);
    // Runs on every relayout, so the window is centred again whenever the text changes its size.
    centreOnScreen();
}

void FrmUpData::centreOnScreen()
{
    // screen() can be null before the window is shown; if there is no primary screen either, the
    // window is not moved.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool FrmUpData::start(const ImportJob::Options &options)
{
    // A program started without a hand-over never shows this window; the message box is skipped
    // under auto-answer.
    if (!ImportJob::hasHandOver()) {
        const QString text = QStringLiteral("此程序不能单独运行！");
        reportForTests("message", text);
        if (!autoAnswer())
            QMessageBox::critical(nullptr, QStringLiteral("系统提示"), text);
        return false;
    }
    m_state = State::Working;
    setColour(lblInfor, QPalette::WindowText, kTextColour);
    setInfo(QStringLiteral("正在处理数据……"));
    show();

    // The copy gets the cancel pointer; the worker reads m_cancel while the GUI thread may set it.
    ImportJob::Options job = options;
    job.cancel = &m_cancel;
    // The result is captured by value and delivered through a queued call, so showResult and the
    // finished signal always run on the GUI thread.
    m_worker = QThread::create([this, job] {
        const ImportJob::Result result = ImportJob::run(job);
        QMetaObject::invokeMethod(
            this, [this, result] { showResult(result); }, Qt::QueuedConnection);
    });
    // The window owns the QThread object; it is deleted only after the destructor's wait.
    m_worker->setParent(this);
    m_worker->start();
    return true;
}

void FrmUpData::showResult(const ImportJob::Result &result)
{
    switch (result.outcome) {
    case ImportJob::Outcome::Imported: {
        m_state = State::Imported;
        QString text = successText();
        // The library has already been replaced, so a hand-over record that could not be removed
        // is only noted.
        if (!result.handOverCleared)
            text += QStringLiteral("\n（未能清除设置文件中的导入记录 FormFL）");
        setColour(lblInfor, QPalette::WindowText, kTextColour);
        setInfo(text);
        break;
    }
    case ImportJob::Outcome::Failed:
        m_state = State::Failed;
        setColour(lblInfor, QPalette::WindowText, kFailureColour);
        setInfo(failureText() + QLatin1Char('\n') + result.reason + QStringLiteral("。\n原有数据没有改动。"));
        break;
    // No button and no message: state Closing lets closeEvent accept the close at once.
    case ImportJob::Outcome::NoHandOver:
    case ImportJob::Outcome::Cancelled:
        m_state = State::Closing;
        Q_EMIT finished(result);
        close();
        return;
    }
    Command1->show();
    // With focus on the button, Enter confirms the result.
    Command1->setFocus();
    raise();
    activateWindow();
    Q_EMIT finished(result);
    reportForTests("result", lblInfor->text());
    // A close asked for during the work, or auto-answer, confirms now; singleShot(0) runs the
    // click after this method and the finished slots return.
    if (m_closeRequested || autoAnswer())
        QTimer::singleShot(0, this, &FrmUpData::Command1_Click);
}

bool FrmUpData::restartLexmira()
{
    const QString folder = AppPaths::appFolder();
    // Only the application folder is searched, and the process is started detached so that it
    // outlives the updater.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Lexmira"), {folder});
    return !program.isEmpty() && QProcess::startDetached(program, {}, folder);
}

bool FrmUpData::readyToClose()
{
    if (m_state == State::Imported && !restartLexmira()) {
        // State Failed makes the next click or close simply close, without another attempt to
        // start Lexmira.
        m_state = State::Failed;
        setInfo(QStringLiteral("导入成功，但无法启动 Lexmira，请手动启动。"));
        reportForTests("result", lblInfor->text());
        return false;
    }
    m_state = State::Closing;
    return true;
}

void FrmUpData::Command1_Click()
{
    if (readyToClose())
        close();
}

void FrmUpData::closeEvent(QCloseEvent *event)
{
    switch (m_state) {
    case State::Working:
        // The copy is never cut off half-way: waiting for Lexmira ends at once, anything
        // later finishes first.
        m_closeRequested = true;
        // Cancelling only takes effect while ImportJob::run waits for the lock; any later step
        // finishes first, and showResult then clicks the button.
        m_cancel = true;
        setInfo(QStringLiteral("正在处理数据……\n处理完后窗口将关闭。"));
        event->ignore();
        return;
    case State::Imported:
        // Closing after a success is the same as 确定.
        if (!readyToClose()) {
            event->ignore();
            return;
        }
        break;
    case State::Idle:
    case State::Failed:
    case State::Closing:
        break;
    }
    event->accept();
}

void FrmUpData::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through close(), so closeEvent's rules for each state apply.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
