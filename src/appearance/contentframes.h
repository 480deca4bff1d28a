#pragma once

#include <QObject>
#include <QRect>
#include <array>

class FrmMain;
class QLabel;
class QWidget;

// The decorative eight-piece frames around the word list, around the explanation and
// inside the Differences pane. Pieces: 0 top-left, 1 top, 2 top-right, 3 left, 4 right,
// 5 bottom-left, 6 bottom, 7 bottom-right; the edges stretch between the corners.
class ContentFrames final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentFrames)

public:
    using Frame = std::array<QLabel *, 8>;

    explicit ContentFrames(FrmMain *main);

    void PlaceContentFrames();
    // Places a frame by its outer rectangle (left, top, right, bottom as edges, not
    // inclusive pixels); bottomRowTop, when given, is the top of the bottom row.
    static void placeFrame(const Frame &frame, int left, int top, int right, int bottom, int bottomRowTop = -1);

    Frame imgBox1{};
    Frame imgBox2{};
    Frame imgBox3{};

private:
    Frame makeFrame(QWidget *parent, const QString &name);

    FrmMain *m_main;
};
