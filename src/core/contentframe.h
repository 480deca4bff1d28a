#pragma once

#include <QString>
#include <array>

class QLabel;
class QWidget;

// The decorative eight-piece frames around the word list, around the explanation and
// inside the Differences pane. Pieces: 0 top-left, 1 top, 2 top-right, 3 left, 4 right,
// 5 bottom-left, 6 bottom, 7 bottom-right; the edges stretch between the corners.
class ContentFrame final
{
public:
    using Frame = std::array<QLabel *, 8>;

    // The pieces, named name(0) … name(7), from the design pictures Box0 … Box7.
    static Frame make(QWidget *parent, const QString &name);
    // Places a frame by its outer rectangle (left, top, right, bottom as edges, not
    // inclusive pixels); bottomRowTop, when given, is the top of the bottom row.
    static void place(const Frame &frame, int left, int top, int right, int bottom, int bottomRowTop = -1);
};
