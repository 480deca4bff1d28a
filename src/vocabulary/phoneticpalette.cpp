#include "vocabulary/phoneticpalette.h"

#include "core/clicklabel.h"
#include "core/twips.h"
#include "data/phoneticipa.h"
#include "data/vocabularyrules.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace {

// Captions by index; "" marks the indices that do not exist.
const std::array<const char *, PhoneticPalette::kIndexCount> kCaptions = {
    "a:", "b",  "E",  "A",  "C",  "F",  "N",  "P",  "5",   "Q",  // 0-9
    "I",  "T",  "C",  "7",  "V",  "tF", "e",  "dV", "\\:", "",   // 10-19
    "d",  "f",  "g",  "h",  "m",  "j",  "dz", "k",  "l",   "n",  // 20-29
    "",   "p",  "v",  "s",  "r",  "t",  "J",  "w",  "",    "",   // 30-39
    "IE", "dr", "z",  "aI", "Ci", "uE", "ZE", "i:", "C:",  "eI", // 40-49
    "au", "EJ", "u:", "tr", "ds", "a:",                          // 50-55
};

constexpr int kStressIndex = 8; // the stress mark is small: a larger font and a taller label
constexpr double kPointSize = 12.0;
constexpr double kStressPointSize = 14.25;
constexpr int kLabelHeight = 270; // twips
constexpr int kStressLabelHeight = 300;
constexpr int kRowPitch = 22; // pixels, at least
constexpr int kGap = 2;
constexpr int kMinCell = 22;

} // namespace

PhoneticPalette::PhoneticPalette(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("phoneticPalette"));
    setStyleSheet(QStringLiteral("ClickLabel { border: 1px solid transparent; border-radius: 3px; }"
                                 "ClickLabel:hover { border-color: #c07848; background: #fbeee0; }"));

    QFont font(VocabularyRules::phoneticFamily());
    font.setPointSizeF(kPointSize);
    QFont stressFont = font;
    stressFont.setPointSizeF(kStressPointSize);

    // One cell width for all, from the widest caption; labels never shorter than the
    // font's line, so no descender (ɡ, ŋ, ʒ) is cut.
    const QFontMetrics metrics(font);
    int cell = kMinCell;
    for (const int i : indices())
        cell = std::max(cell, metrics.horizontalAdvance(caption(i)) + 8);
    const int labelHeight = std::max(twipsToPixels(kLabelHeight), metrics.height() + 2);
    const int stressHeight = std::max(twipsToPixels(kStressLabelHeight), QFontMetrics(stressFont).height() + 2);
    m_cell = cell;
    m_rowPitch = std::max(kRowPitch, std::max(labelHeight, stressHeight) + 2);

    for (const int i : indices()) {
        const bool stress = i == kStressIndex;
        auto *label = new ClickLabel(caption(i), this);
        label->setObjectName(QStringLiteral("lblSound(%1)").arg(i));
        label->setFont(stress ? stressFont : font);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("/%1/").arg(PhoneticIpa::toIpa(caption(i))));
        label->resize(cell, stress ? stressHeight : labelHeight);
        connect(label, &ClickLabel::Click, this, [this, i] { insertSymbol(i); });
        m_labels[std::size_t(i)] = label;
    }
    arrange(naturalWidth());
}

int PhoneticPalette::naturalWidth() const
{
    qsizetype longest = 0;
    for (const QList<int> &row : rows())
        longest = std::max(longest, row.size());
    return int(longest) * (m_cell + kGap) - kGap;
}

void PhoneticPalette::arrange(int maxWidth)
{
    // At least one label a line, however narrow the room.
    const int perLine = std::max(1, (std::max(maxWidth, m_cell) + kGap) / (m_cell + kGap));
    if (perLine == m_perLine)
        return;
    m_perLine = perLine;
    // Where a row does not fit, the symbols run on from row to row: the fewest lines, so
    // the editor stays whole in a low window.
    const bool flow = perLine * (m_cell + kGap) - kGap < naturalWidth();
    int line = 0;
    int column = 0;
    int widest = 0;
    for (const QList<int> &row : rows()) {
        if (!flow)
            column = 0;
        for (const int i : row) {
            if (column == perLine) {
                column = 0;
                ++line;
            }
            ClickLabel *label = m_labels[std::size_t(i)];
            const int x = column * (m_cell + kGap);
            label->move(x, line * m_rowPitch + (m_rowPitch - label->height()) / 2);
            widest = std::max(widest, x + m_cell);
            ++column;
        }
        if (!flow)
            ++line;
    }
    if (flow && column > 0)
        ++line;
    setFixedSize(widest, line * m_rowPitch);
}

void PhoneticPalette::setTarget(QLineEdit *target)
{
    m_target = target;
}

QLineEdit *PhoneticPalette::target() const
{
    return m_target.data();
}

ClickLabel *PhoneticPalette::lblSound(int index) const
{
    return index >= 0 && index < kIndexCount ? m_labels[std::size_t(index)] : nullptr;
}

QList<int> PhoneticPalette::indices()
{
    QList<int> list;
    for (int i = 0; i < kIndexCount; ++i) {
        if (*kCaptions[std::size_t(i)])
            list.append(i);
    }
    return list;
}

QString PhoneticPalette::caption(int index)
{
    return index >= 0 && index < kIndexCount ? QString::fromLatin1(kCaptions[std::size_t(index)]) : QString();
}

QList<QList<int>> PhoneticPalette::rows()
{
    return {
        {0, 3, 16, 4, 2, 18, 5, 6, 7, 11, 9, 12, 8, 13, 14, 15, 41, 53},
        {43, 49, 50, 44, 40, 46, 45, 51, 47, 52, 48, 55, 26, 54, 17},
        {1, 20, 21, 22, 23, 10, 25, 27, 28, 24, 29, 31, 34, 33, 35, 36, 32, 37, 42},
    };
}

bool PhoneticPalette::insertSymbol(int index)
{
    QLineEdit *box = m_target.data();
    const QString text = caption(index);
    if (!box || text.isEmpty() || !box->isEnabled() || box->isReadOnly())
        return false;
    // Replaces the selection or goes in at the caret, as typing does, and can be undone.
    box->insert(text);
    box->setFocus(Qt::OtherFocusReason);
    Q_EMIT symbolInserted(index);
    return true;
}
