#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class ClickLabel;
class QLineEdit;

// The palette of phonetic symbols beside the transcription box: the label array
// lblSound, each label showing its characters in the phonetic font, which draws them
// as IPA symbols. A click inserts the label's characters at the caret of the target box
// (replacing its selection); the clipboard is left alone.
class PhoneticPalette final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneticPalette)

public:
    static constexpr int kIndexCount = 56; // indices 0..55; 19, 30, 38 and 39 do not exist

    explicit PhoneticPalette(QWidget *parent);

    // The box that receives the symbols (txtSound); none: clicks do nothing.
    void setTarget(QLineEdit *target);
    QLineEdit *target() const;

    // Element i of lblSound; nullptr for a missing index.
    ClickLabel *lblSound(int index) const;
    // The existing indices, ascending (52 of them).
    static QList<int> indices();
    // The characters of element i ("" for a missing index).
    static QString caption(int index);
    // The indices row by row, left to right, as the palette shows them.
    static QList<QList<int>> rows();

    // What a click on element i does. False when there is no such element or no box
    // that takes text.
    bool insertSymbol(int index);

    // Lays the labels out in their three rows; where a row is wider than maxWidth (pixels)
    // the symbols run on line after line, so the palette stays whole in a narrow window.
    void arrange(int maxWidth);
    // The width of the widest of the three rows, unwrapped.
    int naturalWidth() const;

Q_SIGNALS:
    void symbolInserted(int index);

private:
    std::array<ClickLabel *, kIndexCount> m_labels{};
    QPointer<QLineEdit> m_target;
    int m_cell = 0;     // label width
    int m_rowPitch = 0; // line height
    int m_perLine = -1; // labels a line, as last arranged
};
