#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>

class ClickLabel;
class QRadioButton;

// The strip of tools above the output buffer: four picture tools with their captions and
// the choice of header picture. A tool rises under the mouse and sinks while pressed; the
// disabled pictures show while the window is disabled.
class OutputToolBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputToolBox)

public:
    enum class Face { Normal, Down, Disabled };

    explicit OutputToolBox(QWidget *parent);

    // Places the tools and the header options for the current width.
    void placeTools();
    // Whether the colour header picture (彩色文件头) is chosen.
    bool colourHeader() const;
    // The picture tool `index` shows in that state.
    const QPixmap &face(int index, Face face) const;

Q_SIGNALS:
    // A tool or its caption was clicked.
    void toolClicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadFaces();
    void lowerHoveredTool();
    void refreshFaces();

    std::array<ClickLabel *, 4> imgOutTool{};
    std::array<ClickLabel *, 4> lblOutTool{};
    QRadioButton *optBlack = nullptr;
    QRadioButton *optColor = nullptr;
    std::array<QPixmap, 4> imgOutNormal, imgOutDown, imgOutDis;
    int m_hoveredTool = -1;
};
