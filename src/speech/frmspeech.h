#pragma once

#include "core/frameddialog.h"

class QComboBox;
class QLabel;
class QSlider;
class SkinButton;
class SpeechEngine;

// 朗读设置: the speaking rate and the voice variant, kept in Lexset.ini when confirmed.
// The owner gives it the skin (PrepareDialog, SkinDialog) like its other dialogs; saved()
// tells it to read the settings again. Modeless; Escape or 取消 closes without writing.
class FrmSpeech final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSpeech)

public:
    FrmSpeech(QWidget *owner, SpeechEngine &engine);

    // Places the controls for the frame the skin gave.
    void placeContent();

    QLabel *lblRate = nullptr;
    QSlider *sldRate = nullptr;
    QLabel *lblRateValue = nullptr;
    QLabel *lblVariant = nullptr;
    QComboBox *cboVariant = nullptr;
    QLabel *lblError = nullptr;
    SkinButton *picTry = nullptr;
    SkinButton *picOk = nullptr;
    SkinButton *picCancel = nullptr;

    static QString rateText(int wordsPerMinute);

Q_SIGNALS:
    void saved();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillVariants(const QString &current);
    void tryVoice();
    void save();
    void showError(const QString &text);

    SpeechEngine &m_engine;
};
