/*
 * Builds the numbering frame that sits over the main window. Two radio buttons choose between a
 * start number typed into a line edit and a bullet picked from a fixed list, and two skinned
 * buttons emit certain and cancelled. The composer reads the choice through numbered(),
 * startNumber() and bullet() after certain. Editing the number selects the numbered option and
 * choosing a bullet selects the bulleted one, so the active option follows the last control the
 * user touched. The frame hides at construction and keeps its choices for as long as the object
 * lives.
 */
#include "output/itemnumbering.h"

#include "core/designlook.h"
#include "core/skinbutton.h"
#include "core/skinlook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>
#include <limits>

namespace {

const char *const kBullets[] = {"☆", "★", "○", "●", "◎", "◇", "◆", "□", "■", "△", "▲", "▼", "▽", "※", "⊙"};

// Uses the same parse as startNumber: " 3 " and "2.5" pass, while "" and "abc" fail.
bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

ItemNumbering::ItemNumbering(QWidget *window)
    : QFrame(window)
{
    setObjectName(QStringLiteral("fraItem"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, DesignLook::backColour());
    setPalette(colours);
    // The fixed size is what applySkin and open() use to place the buttons and to centre the
    // frame.
    resize(300, 128);

    auto *caption = new QLabel(QStringLiteral("导出编号方式"), this);
    caption->setObjectName(QStringLiteral("lblItemCaption"));
    caption->setGeometry(12, 6, 276, 20);

    optItem0 = new QRadioButton(QStringLiteral("项目编号    起始号："), this);
    optItem0->setObjectName(QStringLiteral("optItem(0)"));
    optItem0->setGeometry(16, 30, 170, 24);
    txtItem = new QLineEdit(QStringLiteral("1"), this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    txtItem->setGeometry(190, 30, 90, 24);

    optItem1 = new QRadioButton(QStringLiteral("项目符号："), this);
    optItem1->setObjectName(QStringLiteral("optItem(1)"));
    optItem1->setGeometry(16, 60, 170, 24);
    // The bulleted option starts selected.
    optItem1->setChecked(true);
    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setGeometry(190, 60, 90, 24);
    for (const char *bullet : kBullets)
        cmbItem->addItem(QString::fromUtf8(bullet));
    // The interface face draws several of the shapes as dots; a Ming face draws them as
    // large as a character, the way the document shows them.
    QFont bulletFont(QStringLiteral("宋体"));
    // pointSizeF() is -1 for a font sized in pixels, so only a point size is copied over.
    if (font().pointSizeF() > 0)
        bulletFont.setPointSizeF(font().pointSizeF());
    cmbItem->setFont(bulletFont);
    cmbItem->view()->setFont(bulletFont);
    // The default bullet when the dialog first opens.
    cmbItem->setCurrentText(QStringLiteral("◆"));
    cmbItem->installEventFilter(this); // keys typed into the box are dropped

    // textEdited fires only for user edits, so the setText below does not re-enter this handler.
    // Any text that fails to parse is reset to "1".
    connect(txtItem, &QLineEdit::textEdited, this, [this](const QString &text) {
        optItem0->setChecked(true);
        if (!isNumeric(text))
            txtItem->setText(QStringLiteral("1"));
    });
    // activated fires only for a user choice, not for the setCurrentText call above.
    connect(cmbItem, &QComboBox::activated, this, [this] { optItem1->setChecked(true); });

    picOutCertain = makeButton(QStringLiteral("picOutCertain"), QStringLiteral("lblOutCertain"), QStringLiteral("确定"));
    picOutCancel = makeButton(QStringLiteral("picOutCancel"), QStringLiteral("lblOutCancel"), QStringLiteral("取消"));
    lblOutCertain = picOutCertain->caption();
    lblOutCancel = picOutCancel->caption();
    connect(picOutCertain, &SkinButton::clicked, this, &ItemNumbering::certain);
    connect(picOutCancel, &SkinButton::clicked, this, &ItemNumbering::cancelled);
    // The frame stays hidden until open().
    hide();
}

SkinButton *ItemNumbering::makeButton(const QString &name, const QString &captionName, const QString &caption)
{
    auto *button = new SkinButton(this, name, captionName, caption);
    // The dialog's buttons keep the arrow.
    button->unsetCursor();
    return button;
}

void ItemNumbering::applySkin(const SkinLook &look)
{
    // Without a skin button picture, a 72 × 24 face is used. Example: on the 300 × 128 frame, 确定
    // goes at x 68 and 取消 at x 160, both at y 94.
    const QSize face = look.button3Normal.isNull() ? QSize(72, 24) : look.button3Normal.size();
    const int top = height() - face.height() - 10;
    picOutCertain->setGeometry(width() / 2 - face.width() - 10, top, face.width(), face.height());
    picOutCancel->setGeometry(width() / 2 + 10, top, face.width(), face.height());
    for (SkinButton *button : {picOutCertain, picOutCancel})
        button->setLook(look);
}

bool ItemNumbering::numbered() const
{
    return optItem0->isChecked();
}

bool ItemNumbering::startNumber(qint32 *value) const
{
    bool ok = false;
    const double number = txtItem->text().trimmed().toDouble(&ok);
    // isfinite rejects infinities and NaN before rounding.
    if (!ok || !std::isfinite(number))
        return false;
    // Examples: 2.5 gives 2, 3.5 gives 4, and 7.2 gives 7.
    const double rounded = std::nearbyint(number); // the default rounding: halves to even
    // The range is checked before the cast, because converting an out-of-range double to an
    // integer is undefined; "3e9" is refused.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return false;
    *value = qint32(rounded);
    return true;
}

QString ItemNumbering::bullet() const
{
    return cmbItem->currentText();
}

void ItemNumbering::open(bool centre)
{
    // The first open always centres the frame; later selection exports leave it where it was.
    if ((centre || !m_placed) && parentWidget())
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    m_placed = true;
    show();
    raise();
}

bool ItemNumbering::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmbItem && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Typed characters are dropped; the arrows still move through the bullets.
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}
