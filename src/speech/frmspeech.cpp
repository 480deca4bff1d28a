/*
 * Builds the speaking-settings dialog: a slider for words per minute, a combo box of voice
 * variants, and 试听, 确定 and 取消 buttons inside the frame drawn by FramedDialog and DialogFrame. The
 * constructor reads the saved rate and variant from Settings and fills the variants with a waiting
 * call on the engine. 试听 hands the unsaved choices to the engine and speaks a fixed sentence. 确定
 * writes both settings, reloads them into the engine, emits saved() and closes. Engine failures
 * and write errors appear in the red label under the combo box.
 */
#include "speech/frmspeech.h"

#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/skinbutton.h"
#include "data/settings.h"
#include "speech/speechengine.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 230;

QFont bodyFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(13);
    return font;
}

} // namespace

FrmSpeech::FrmSpeech(QWidget *owner, SpeechEngine &engine)
    : FramedDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("frmSpeech"));
    // Every way of closing (Escape, 取消, a successful save) destroys the dialog, so a pointer to it
    // kept elsewhere dangles after any close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("朗读设置"));
    DialogFrame::fillBackground(this, DesignLook::backColour());
    // Until the owner gives it the skin.
    setPlainFrame(QColor(92, 104, 118));
    // placeContent() gives these two faces to all three buttons, so the faces held in imgButton_0
    // and imgButton_1 when it runs are the ones shown.
    imgButton_0 = SkinButton::plainFace(64, false);
    imgButton_1 = SkinButton::plainFace(64, true);

    lblTitle->setText(QStringLiteral("朗读设置"));
    QFont titleFont = bodyFont();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->adjustSize();
    lblTitle->move(36, 7);
    DialogFrame::setTextColour(lblTitle, Qt::white);

    const QFont body = bodyFont();
    lblRate = DialogFrame::plainLabel(this, QStringLiteral("lblRate"), QStringLiteral("朗读速度："));
    sldRate = new QSlider(Qt::Horizontal, this);
    sldRate->setObjectName(QStringLiteral("sldRate"));
    sldRate->setRange(Settings::kSpeechRateMinimum, Settings::kSpeechRateMaximum);
    sldRate->setSingleStep(5);
    sldRate->setPageStep(25);
    // QSlider clamps to its range, so a saved rate outside the limits shows as the nearest limit.
    sldRate->setValue(Settings::speechRate());
    lblRateValue = DialogFrame::plainLabel(this, QStringLiteral("lblRateValue"), rateText(sldRate->value()));
    // The label is not in a layout and does not resize itself, so adjustSize keeps the text whole
    // when it gains a digit, as from 95 to 100.
    connect(sldRate, &QSlider::valueChanged, this, [this](int value) {
        lblRateValue->setText(rateText(value));
        lblRateValue->adjustSize();
    });
    lblVariant = DialogFrame::plainLabel(this, QStringLiteral("lblVariant"), QStringLiteral("语音："));
    cboVariant = new QComboBox(this);
    cboVariant->setObjectName(QStringLiteral("cboVariant"));
    lblError = DialogFrame::plainLabel(this, QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    DialogFrame::setTextColour(lblError, QColor(176, 32, 32));
    // The element type is spelled out because the list mixes QLabel and QComboBox pointers, and a
    // bare braced list cannot deduce one type from them.
    for (QWidget *w : std::initializer_list<QWidget *>{lblRate, lblRateValue, lblVariant, cboVariant, lblError})
        w->setFont(body);
    for (QLabel *l : {lblRate, lblRateValue, lblVariant})
        DialogFrame::setTextColour(l, QColor(60, 64, 72));

    picTry = new SkinButton(this, QStringLiteral("picTry"), QStringLiteral("lblTry"), QStringLiteral("试听"));
    picOk = new SkinButton(this, QStringLiteral("picOk"), QStringLiteral("lblOk"), QStringLiteral("确定"));
    picCancel =
        new SkinButton(this, QStringLiteral("picCancel"), QStringLiteral("lblCancel"), QStringLiteral("取消"));
    for (SkinButton *b : {picTry, picOk, picCancel}) {
        b->setScaledContents(true);
        b->setFixedSize(64, 25);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    connect(picTry, &SkinButton::clicked, this, &FrmSpeech::tryVoice);
    connect(picOk, &SkinButton::clicked, this, &FrmSpeech::save);
    connect(picCancel, &SkinButton::clicked, this, &QWidget::close);
    // Failures the engine reports later, such as playback errors after 试听, show in the label while
    // the dialog is open.
    connect(&m_engine, &SpeechEngine::failed, this, &FrmSpeech::showError);

    QString reason;
    // available() only reads flags and does not start the library, so 试听 is disabled only after an
    // earlier library failure or when there is no audio output.
    if (!m_engine.available(&reason)) {
        picTry->setEnabled(false);
        picTry->setToolTip(reason);
    }
    // variantsNow waits on the owner thread, so opening the dialog starts eSpeak NG if nothing has
    // started it yet.
    fillVariants(Settings::speechVariant());

    resize(kWidth, kHeight);
    layoutFrame();
    placeContent();
}

QString FrmSpeech::rateText(int wordsPerMinute)
{
    return QStringLiteral("每分钟 %1 词").arg(wordsPerMinute);
}

void FrmSpeech::fillVariants(const QString &current)
{
    cboVariant->clear();
    // Entry 0 carries an empty string, the same value Settings and the engine use for the plain
    // voice.
    cboVariant->addItem(QStringLiteral("英式英语（标准）"), QString());
    QString error;
    const QStringList names = m_engine.variantsNow(&error);
    for (const QString &name : names)
        cboVariant->addItem(QStringLiteral("英式英语 - %1").arg(name), name);
    if (!error.isEmpty())
        showError(error);
    const int at = cboVariant->findData(current);
    // A variant the library no longer has falls back to the standard voice.
    cboVariant->setCurrentIndex(at < 0 ? 0 : at);
}

void FrmSpeech::placeContent()
{
    // Every position comes from the frame pieces' sizes, so this must run again after the skin
    // changes them. The fields start 8 px right of the wider caption so both rows line up.
    const int top = imgTM->height() + 22;
    const int left = imgLM->width() + 24;
    const int right = width() - imgRM->width() - 24;
    lblRate->adjustSize();
    lblVariant->adjustSize();
    lblRateValue->adjustSize();
    const int fieldLeft = left + qMax(lblRate->width(), lblVariant->width()) + 8;
    lblRate->move(left, top + 3);
    // Leaves 110 px at the right for the rate text, which is placed 12 px past the slider's end.
    sldRate->setGeometry(fieldLeft, top, right - fieldLeft - 110, 22);
    lblRateValue->move(sldRate->geometry().right() + 12, top + 3);
    lblVariant->move(left, top + 44);
    cboVariant->setGeometry(fieldLeft, top + 40, right - fieldLeft, 26);
    lblError->setGeometry(left, top + 78, right - left, 36);
    // 25 is the button height fixed in the constructor; the buttons sit 14 px above the bottom
    // frame piece.
    const int buttonsTop = height() - imgBM->height() - 25 - 14;
    picCancel->move(right - picCancel->width(), buttonsTop);
    picOk->move(picCancel->x() - 10 - picOk->width(), buttonsTop);
    picTry->move(left, buttonsTop);
    for (SkinButton *b : {picTry, picOk, picCancel})
        b->setFaces(imgButton_0, imgButton_1);
    fitTitle();
}

void FrmSpeech::showError(const QString &text)
{
    lblError->setText(text);
}

// The tried rate and variant stay set in the engine until settings are reloaded, which save() does
// through loadSettings().
void FrmSpeech::tryVoice()
{
    // Clears the previous message so it does not sit beside a trial that works.
    showError(QString());
    m_engine.setRate(sldRate->value());
    m_engine.setVariant(cboVariant->currentData().toString());
    m_engine.speak(QStringLiteral("Every word, heard and spoken."));
}

void FrmSpeech::save()
{
    QString error;
    // The checks short-circuit: when the rate cannot be written, the variant is not tried, and the
    // dialog stays open showing the message.
    if (!Settings::setSpeechRate(sldRate->value(), &error)
        || !Settings::setSpeechVariant(cboVariant->currentData().toString(), &error)) {
        showError(error.isEmpty() ? QStringLiteral("无法写入设置文件 Lexset.ini")
                                  : QStringLiteral("无法写入设置文件 Lexset.ini（%1）").arg(error));
        return;
    }
    // The engine reloads from the file before saved() is emitted, so receivers find it already
    // updated.
    m_engine.loadSettings();
    Q_EMIT saved();
    close();
}

void FrmSpeech::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Return and the keypad Enter both confirm; other keys go on to FramedDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    FramedDialog::keyPressEvent(event);
}
