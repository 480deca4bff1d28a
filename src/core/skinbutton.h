#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>

struct SkinLook;

// The skinned push button: a face picture, the pressed face while the left button is held
// on it, and a caption centred on the face in the skin's button colours. Both pieces keep
// the names the skins and the window design give them; a press on the caption is a press
// on the button.
class SkinButton final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinButton)

public:
    SkinButton(QWidget *parent, const QString &name, const QString &captionName, const QString &caption);

    QLabel *caption() const { return m_caption; }

    void setFaces(const QPixmap &normal, const QPixmap &down);
    // An invalid disabled colour keeps the one the button has.
    void setColours(const QColor &fore, const QColor &down, const QColor &disabled = QColor());
    // The large faces and the button colours of the skin.
    void setLook(const SkinLook &look);
    // Shows the normal face again, as after a release.
    void release();
    bool isDown() const { return m_down; }

    // The plain rounded face drawn where the window design has no picture; 25 pixels high.
    static QPixmap plainFace(int width, bool pressed);

Q_SIGNALS:
    void pressed();
    // A left press released over the button.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showState();

    QLabel *m_caption;
    QPixmap m_normal, m_downFace;
    QColor m_fore, m_downColour, m_disabled;
    bool m_down = false;
};
