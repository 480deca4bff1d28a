/*
 * Holds kCount tab labels, index 0 for 其它 and the rest for the letters, whose pictures come from
 * the skin callback in three looks: 0 normal, 1 hovered, 2 chosen. Clicks emit tabClicked with the
 * index; hovering lights a tab unless the chosen callback names it; arrange places the letters in
 * two to four columns with 其它 beneath them and sizes the widget to fit.
 */
#include "words/lettertabs.h"

#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/skinlook.h"
#include "core/twips.h"

LetterTabs::LetterTabs(QWidget *parent, const QStringList &tables, SkinSource skin, ChosenSource chosen)
    : QWidget(parent)
    , m_skin(std::move(skin))
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("picWordClass"));
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignLook::backColour());
    setPalette(pal);
    setAutoFillBackground(true);

    for (int k = 0; k < kCount; ++k) {
        auto *tab = new ClickLabel(this);
        tab->setObjectName(QStringLiteral("imgClass1(%1)").arg(k));
        tab->setCursor(Qt::PointingHandCursor);
        // value() gives an empty tooltip when `tables` has fewer entries than tabs.
        tab->setToolTip(tables.value(k));
        m_tabs[std::size_t(k)] = tab;
        connect(tab, &ClickLabel::Click, this, [this, k] { Q_EMIT tabClicked(k); });
        connect(tab, &ClickLabel::MouseMove, this, [this, k] { hover(k); });
    }
}

const QPixmap &LetterTabs::picture(int index, int look) const
{
    const SkinLook &skin = m_skin();
    // Letter tab k takes letters[k - 1], as index 0 is the 其它 tab.
    return index == 0 ? skin.other[look] : skin.letters[index - 1][look];
}

void LetterTabs::setPicture(int index, int look)
{
    if (index < 0 || index >= kCount)
        return;
    ClickLabel *tab = m_tabs[std::size_t(index)];
    tab->setPixmap(picture(index, look));
    // Sized to its picture so arrange works with each tab's real size.
    tab->resize(picture(index, look).size());
}

void LetterTabs::showChosen(int chosen)
{
    for (int k = 0; k < kCount; ++k)
        setPicture(k, k == chosen ? 2 : 0);
}

void LetterTabs::arrange(int columns)
{
    // Two columns (A B, C D, … Y Z) with 其它 at the foot; a window too low for them takes
    // a third or fourth column rather than hide tabs behind the search box.
    columns = qBound(2, columns, 4);
    const int left = twipsToPixels(30);
    const int step = twipsToPixels(500);
    const int gap = twipsToPixels(30);
    int top = gap;
    int rowBottom = 0;
    for (int k = 1; k < kCount; ++k) {
        // With two columns, tabs 1 and 2 share a row and tab 3 starts the next one below the
        // lowest of them.
        const int column = (k - 1) % columns;
        if (column == 0 && k > 1)
            top = rowBottom + 1 + gap;
        m_tabs[std::size_t(k)]->move(left + column * step, top);
        // Reset at each row's first tab, so this holds the lowest bottom of the current row.
        rowBottom = qMax(column == 0 ? 0 : rowBottom, m_tabs[std::size_t(k)]->geometry().bottom());
    }
    ClickLabel *other = m_tabs[0];
    other->move(left, rowBottom + 1 + gap);
    // The widest extent is the last column's left edge plus tab 2's width, or 其它's right edge if
    // that lies further.
    const int right = left + (columns - 1) * step + m_tabs[2]->width();
    resize(qMax(right, other->geometry().right() + 1) + left, other->geometry().bottom() + 1 + gap);
}

void LetterTabs::hover(int index)
{
    // The chosen tab keeps its chosen picture.
    if (index == m_chosen())
        return;
    m_hover = index;
    setPicture(index, 1);
}

void LetterTabs::leaveHover()
{
    // The previously hovered tab goes back to normal unless it has since become the chosen one.
    if (m_hover >= 0 && m_hover != m_chosen())
        setPicture(m_hover, 0);
    m_hover = -1;
}

void LetterTabs::mouseMoveEvent(QMouseEvent *event)
{
    // Over the pane between the tabs no tab is lit.
    showChosen(m_chosen());
    // No tab counts as hovered once the pointer is over the bare pane.
    m_hover = -1;
    QWidget::mouseMoveEvent(event);
}
