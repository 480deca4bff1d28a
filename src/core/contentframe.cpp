#include "core/contentframe.h"

#include "core/designlook.h"

#include <QLabel>
#include <QPainter>

namespace {

// Used only when the window design's pictures are missing: a thin soft line.
QPixmap plainPiece(int index)
{
    const bool corner = index == 0 || index == 2 || index == 5 || index == 7;
    const bool horizontal = index == 1 || index == 6;
    const QSize size = corner ? QSize(10, 10) : horizontal ? QSize(8, 10) : QSize(10, 8);
    QPixmap pm(size);
    pm.fill(DesignLook::backColour());
    QPainter p(&pm);
    p.setPen(QColor(214, 208, 196));
    const int far = 9;
    if (index == 0 || index == 1 || index == 2)
        p.drawLine(0, 4, size.width() - 1, 4);
    if (index == 5 || index == 6 || index == 7)
        p.drawLine(0, far - 4, size.width() - 1, far - 4);
    if (index == 0 || index == 3 || index == 5)
        p.drawLine(4, 0, 4, size.height() - 1);
    if (index == 2 || index == 4 || index == 7)
        p.drawLine(far - 4, 0, far - 4, size.height() - 1);
    return pm;
}

} // namespace

ContentFrame::Frame ContentFrame::make(QWidget *parent, const QString &name)
{
    Frame frame{};
    for (int i = 0; i < 8; ++i) {
        auto *piece = new QLabel(parent);
        piece->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
        const QPixmap picture = DesignLook::pictureOr(QStringLiteral("Box%1.bmp").arg(i), plainPiece(i));
        piece->setPixmap(picture);
        piece->resize(picture.size());
        piece->setScaledContents(i == 1 || i == 3 || i == 4 || i == 6);
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);
        piece->lower();
        frame[i] = piece;
    }
    return frame;
}

void ContentFrame::place(const Frame &f, int left, int top, int right, int bottom, int bottomRowTop)
{
    const int rowTop5 = bottomRowTop >= 0 ? bottomRowTop : bottom - f[5]->height();
    const int rowTop7 = bottomRowTop >= 0 ? bottomRowTop : bottom - f[7]->height();
    f[0]->move(left, top);
    f[2]->move(right - f[2]->width(), top);
    f[5]->move(left, rowTop5);
    f[7]->move(right - f[7]->width(), rowTop7);
    f[1]->setGeometry(f[0]->x() + f[0]->width(), f[0]->y(), qMax(0, f[2]->x() - f[0]->x() - f[0]->width()),
                      f[1]->height());
    f[3]->setGeometry(f[0]->x(), f[0]->y() + f[0]->height(), f[3]->width(),
                      qMax(0, f[5]->y() - f[0]->y() - f[0]->height()));
    f[4]->setGeometry(right - f[4]->width(), f[2]->y() + f[2]->height(), f[4]->width(),
                      qMax(0, f[7]->y() - f[2]->y() - f[2]->height()));
    const int edgeTop = bottomRowTop >= 0 ? bottomRowTop : bottom - f[6]->height();
    f[6]->setGeometry(f[5]->x() + f[5]->width(), edgeTop, qMax(0, f[7]->x() - f[5]->x() - f[5]->width()),
                      f[6]->height());
    for (QLabel *piece : f)
        piece->lower();
}
