/*
 * Builds a fixed-size panel of clickable character labels, ten to a row, filled from four arrays
 * in turn so their slots run on from one array to the next. Clicking a label emits characterChosen
 * with its array number and text, and hovering one moves the Shape2 frame behind it. Moving over
 * the bare panel hides that frame, a press on the panel emits panelClicked, and paintEvent draws
 * the rounded background.
 */
#include "words/characterpalette.h"

#include "core/designlook.h"
#include "core/clicklabel.h"
#include "core/twips.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Cell pitch, labels per row and outer margin, all in pixels.
constexpr int kCell = 24;
constexpr int kPerRow = 10;
constexpr int kMargin = 6;
} // namespace

CharacterPalette::CharacterPalette(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picPicture"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    const struct
    {
        QList<ClickLabel *> *array;
        const char *name;
        const char *chars;
    } arrays[] = {
        {&lblCharacters, "lblCharacters", "①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽"},
        {&lblCharacters3, "lblCharacters3", "→←↑↓☆★○●◇◆"},
        {&lblCharacters4, "lblCharacters4", "＄￡￥‰％℃℉《》—"},
        {&lblCharacters5, "lblCharacters5", ""},
    };
    const QStringList fifth = {QStringLiteral("……"), QStringLiteral("·"), QStringLiteral("【"), QStringLiteral("】")};

    // Counts labels across all arrays, so an array continues in the row where the previous one
    // ended.
    int slot = 0;
    for (int a = 0; a < 4; ++a) {
        QStringList chars;
        // The fourth array takes its entries from `fifth`, whose items may be longer than one
        // QChar; the others split their string into one label per QChar.
        if (a == 3) {
            chars = fifth;
        } else {
            const QString all = QString::fromUtf8(arrays[a].chars);
            for (const QChar c : all)
                chars.append(QString(c));
        }
        for (int i = 0; i < chars.size(); ++i, ++slot) {
            auto *label = new ClickLabel(chars.at(i), this);
            label->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(arrays[a].name)).arg(i));
            label->setAlignment(Qt::AlignCenter);
            label->setCursor(Qt::PointingHandCursor);
            // Slot 12, for example, lies in column 2 of row 1, at x = 6 + 48 = 54 and y = 6 + 24 =
            // 30; the 22-pixel size leaves a 2-pixel gap between cells.
            label->setGeometry(kMargin + (slot % kPerRow) * kCell, kMargin + (slot / kPerRow) * kCell, kCell - 2,
                               kCell - 2);
            // A wide symbol (the six-dot ellipsis) is drawn smaller rather than cut.
            QFont font(QStringLiteral("宋体"), 11);
            // Shrinks one point at a time from 11, never below 6.
            while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(chars.at(i)) > label->width() - 2)
                font.setPointSize(font.pointSize() - 1);
            label->setFont(font);
            arrays[a].array->append(label);
            const QString text = chars.at(i);
            // The array number and text are captured by value, so each label reports its own.
            connect(label, &ClickLabel::Click, this, [this, a, text] { Q_EMIT characterChosen(a, text); });
            // Shape2 is only created after this loop, which works because this lambda runs on a
            // later mouse move, not during construction.
            connect(label, &ClickLabel::MouseMove, this, [this, label] {
                Shape2->move(label->x() - twipsToPixels(30), label->y() - twipsToPixels(30));
                Shape2->show();
                Shape2->lower();
            });
        }
    }
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFixedSize(kCell + 2, kCell + 2);
    Shape2->setStyleSheet(QStringLiteral("border: 1px solid #c07848; border-radius: 3px; background: #fbeee0;"));
    Shape2->hide();
    Shape2->lower();
    // The row count rounds up: 44 labels give (44 + 9) / 10 = 5 rows, a height of 12 + 120 = 132.
    setFixedSize(kMargin * 2 + kPerRow * kCell, kMargin * 2 + ((slot + kPerRow - 1) / kPerRow) * kCell);
}

void CharacterPalette::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over the labels themselves move the frame instead.
    Shape2->hide();
    QWidget::mouseMoveEvent(event);
}

void CharacterPalette::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press goes no further up the parent chain.
    Q_EMIT panelClicked();
    event->accept();
}

void CharacterPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(214, 200, 180));
    p.setBrush(DesignLook::backColour());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
