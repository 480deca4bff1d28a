#pragma once

#include <QObject>

class QFrame;
class QWidget;

// Dragging the splitter fraSpliter between the word list and the explanation. The
// splitter follows the pointer while the list stays wider than 130 pixels and the
// splitter left of the window's middle; the release sets the list width and lays out.
class SplitterDrag final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplitterDrag)

public:
    static constexpr int kMinimumListWidth = 130;

    SplitterDrag(QFrame *splitter, QWidget *list, QObject *parent);

    // Whether moving a splitter at splitterLeft by d pixels is allowed; gap is the
    // distance between the list's right edge and the splitter.
    static bool allows(int splitterLeft, int d, int gap, int listLeft, int scaleWidth);
    bool dragging() const { return m_dragging; }

Q_SIGNALS:
    // The list took its new width: the window lays itself out again.
    void released();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDragLook(bool dragging);

    QFrame *m_splitter;
    QWidget *m_list;
    bool m_dragging = false;
    int m_gap = 0;
};
