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
    const int rowPitch = std::max(kRowPitch, std::max(labelHeight, stressHeight) + 2);

    const QList<QList<int>> layout = rows();
    int widest = 0;
    for (qsizetype r = 0; r < layout.size(); ++r) {
        int x = 0;
        for (const int i : layout.at(r)) {
            const bool stress = i == kStressIndex;
            const int height = stress ? stressHeight : labelHeight;
            auto *label = new ClickLabel(caption(i), this);
            label->setObjectName(QStringLiteral("lblSound(%1)").arg(i));
            label->setFont(stress ? stressFont : font);
            label->setAlignment(Qt::AlignCenter);
            label->setCursor(Qt::PointingHandCursor);
            label->setToolTip(QStringLiteral("/%1/").arg(PhoneticIpa::toIpa(caption(i))));
            const int rowTop = int(r) * rowPitch;
            label->setGeometry(x, rowTop + (rowPitch - height) / 2, cell, height);
            connect(label, &ClickLabel::Click, this, [this, i] { insertSymbol(i); });
            m_labels[std::size_t(i)] = label;
            x += cell + kGap;
        }
        widest = std::max(widest, x - kGap);
    }
    setFixedSize(widest, int(layout.size()) * rowPitch);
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
