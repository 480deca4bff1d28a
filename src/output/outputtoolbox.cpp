/*
 * Builds a strip of four picture tools, each with a caption label, and two radio buttons that
 * choose the header picture. Each tool has a normal, down and disabled face, loaded from the
 * design folder with a painted fallback. A mouse move over a tool lifts it to kToolRaised and
 * records it in m_hoveredTool; moves over a caption or over the bare strip, or leaving the strip,
 * drop it back to kToolLowered. A left press shows the down face, and release shows the normal or
 * disabled face depending on whether the strip is enabled. Nothing is positioned until placeTools
 * runs.
 */
#include "output/outputtoolbox.h"

#include "core/clicklabel.h"
#include "core/designlook.h"
#include "core/dialogframe.h"
#include "core/twips.h"
#include "data/apppaths.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QRadioButton>

namespace {

constexpr int kToolSize = 32;
constexpr int kToolSlot = 66;
constexpr int kToolFirstLeft = 8;
constexpr int kCaptionTop = 44;
const int kToolRaised = twipsToPixels(50);
const int kToolLowered = twipsToPixels(90);

const char *const kToolCaptions[4] = {"导出", "复制", "制作目录", "清空退出"};
const char *const kToolTips[4] = {"导出到 Word", "复制到剪贴板", "复制到剪贴板", "返回"};

QFont uiFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

// Returns a null pixmap when the file is absent, which tells loadFaces to paint a fallback.
QPixmap designPicture(const QString &file)
{
    const QString path = QDir(AppPaths::designFolder()).filePath(file);
    return QFileInfo(path).isFile() ? QPixmap::fromImage(QImage(path)) : QPixmap();
}

// Used only when the window design's pictures are missing.
QPixmap plainTool(int index, int look)
{
    QPixmap pixmap(kToolSize, kToolSize);
    pixmap.fill(DesignLook::backColour());
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = look == 2 ? QColor(180, 184, 190) : look == 1 ? QColor(50, 60, 74) : QColor(74, 86, 102);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(look == 1 ? QColor(232, 236, 240) : Qt::white);
    p.drawRoundedRect(QRectF(5.5, 5.5, 21, 21), 4, 4);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(QRect(0, 0, kToolSize, kToolSize), Qt::AlignCenter, QString::number(index + 1));
    return pixmap;
}

} // namespace

OutputToolBox::OutputToolBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picToolBox2"));
    // Mouse tracking lets moves over the bare strip reach mouseMoveEvent without a button held, so
    // a raised tool can drop.
    setMouseTracking(true);
    DialogFrame::fillBackground(this, DesignLook::backColour());
    loadFaces();

    for (int i = 0; i < 4; ++i) {
        auto *tool = new ClickLabel(this);
        tool->setObjectName(QStringLiteral("imgOutTool(%1)").arg(i));
        tool->setPixmap(imgOutNormal[i]);
        tool->setFixedSize(kToolSize, kToolSize);
        tool->setScaledContents(true);
        tool->setCursor(Qt::PointingHandCursor);
        tool->setToolTip(QString::fromUtf8(kToolTips[i]));
        auto *caption = new ClickLabel(QString::fromUtf8(kToolCaptions[i]), this);
        caption->setObjectName(QStringLiteral("lblOutTool(%1)").arg(i));
        caption->setFont(uiFont(10));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setCursor(Qt::PointingHandCursor);
        caption->setToolTip(tool->toolTip());
        imgOutTool[i] = tool;
        lblOutTool[i] = caption;

        // Only the left button shows the down face. The lowered y is also the resting height, so a
        // hovered tool sinks back.
        connect(tool, &ClickLabel::MouseDown, this, [this, i, tool](Qt::MouseButton button) {
            if (button != Qt::LeftButton)
                return;
            tool->setPixmap(imgOutDown[i]);
            tool->move(tool->x(), kToolLowered);
        });
        connect(tool, &ClickLabel::MouseUp, this,
                [this, i, tool](Qt::MouseButton) { tool->setPixmap(isEnabled() ? imgOutNormal[i] : imgOutDis[i]); });
        // Moving straight from one tool to another first lowers the tool that was raised before.
        connect(tool, &ClickLabel::MouseMove, this, [this, i, tool] {
            if (m_hoveredTool != i)
                lowerHoveredTool();
            tool->move(tool->x(), kToolRaised);
            m_hoveredTool = i;
        });
        connect(tool, &ClickLabel::Click, this, [this, i] { Q_EMIT toolClicked(i); });
        // Captions lower the raised tool but never raise one themselves.
        connect(caption, &ClickLabel::MouseMove, this, [this] { lowerHoveredTool(); });
        connect(caption, &ClickLabel::Click, this, [this, i] { Q_EMIT toolClicked(i); });
    }

    optBlack = new QRadioButton(QStringLiteral("黑白文件头"), this);
    optBlack->setObjectName(QStringLiteral("optBlack"));
    optColor = new QRadioButton(QStringLiteral("彩色文件头"), this);
    optColor->setObjectName(QStringLiteral("optColor"));
    optBlack->setChecked(true);
    for (QRadioButton *option : {optBlack, optColor}) {
        option->setFont(uiFont(9));
        option->setToolTip(QStringLiteral("导出到 Word 时页眉使用的图片"));
        DialogFrame::fillBackground(option, DesignLook::backColour());
        option->adjustSize();
    }
}

void OutputToolBox::loadFaces()
{
    for (int i = 0; i < 4; ++i) {
        imgOutNormal[i] = designPicture(QStringLiteral("OutNormal%1.bmp").arg(i));
        imgOutDown[i] = designPicture(QStringLiteral("OutDown%1.bmp").arg(i));
        imgOutDis[i] = designPicture(QStringLiteral("OutDis%1.bmp").arg(i));
        if (imgOutNormal[i].isNull())
            imgOutNormal[i] = plainTool(i, 0);
        if (imgOutDown[i].isNull())
            imgOutDown[i] = plainTool(i, 1);
        if (imgOutDis[i].isNull())
            imgOutDis[i] = plainTool(i, 2);
    }
}

// at() throws std::out_of_range for an index outside 0 to 3. Face::Normal breaks out of the switch
// to the shared return.
const QPixmap &OutputToolBox::face(int index, Face face) const
{
    switch (face) {
    case Face::Down:
        return imgOutDown.at(index);
    case Face::Disabled:
        return imgOutDis.at(index);
    case Face::Normal:
        break;
    }
    return imgOutNormal.at(index);
}

bool OutputToolBox::colourHeader() const
{
    return optColor->isChecked();
}

void OutputToolBox::placeTools()
{
    for (int i = 0; i < 4; ++i) {
        // Each tool is centred in its 66-pixel slot: tool 2 has slot 8 + 132 = 140 and sits at x =
        // 140 + 17 = 157. Only the hovered tool sits raised.
        const int slot = kToolFirstLeft + i * kToolSlot;
        imgOutTool[i]->move(slot + (kToolSlot - kToolSize) / 2, i == m_hoveredTool ? kToolRaised : kToolLowered);
        lblOutTool[i]->adjustSize();
        lblOutTool[i]->setGeometry(slot, kCaptionTop, kToolSlot, lblOutTool[i]->height());
    }
    // Both options share a left edge, 16 pixels from the right border, measured from the wider of
    // the two.
    const int optionsLeft = width() - qMax(optBlack->width(), optColor->width()) - 16;
    optBlack->move(optionsLeft, 10);
    optColor->move(optionsLeft, 34);
}

void OutputToolBox::lowerHoveredTool()
{
    // The bounds check lets -1 (no tool raised) pass through, and the index is cleared in every
    // case.
    if (m_hoveredTool >= 0 && m_hoveredTool < 4) {
        ClickLabel *tool = imgOutTool[m_hoveredTool];
        tool->move(tool->x(), kToolLowered);
    }
    m_hoveredTool = -1;
}

void OutputToolBox::refreshFaces()
{
    for (int i = 0; i < 4; ++i)
        imgOutTool[i]->setPixmap(isEnabled() ? imgOutNormal[i] : imgOutDis[i]);
}

void OutputToolBox::mouseMoveEvent(QMouseEvent *event)
{
    lowerHoveredTool();
    QWidget::mouseMoveEvent(event);
}

void OutputToolBox::leaveEvent(QEvent *event)
{
    lowerHoveredTool();
    QWidget::leaveEvent(event);
}

void OutputToolBox::changeEvent(QEvent *event)
{
    // Enabling or disabling the strip swaps every tool between its normal and disabled face.
    if (event->type() == QEvent::EnabledChange)
        refreshFaces();
    QWidget::changeEvent(event);
}
