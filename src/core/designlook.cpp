#include "core/designlook.h"

#include "core/skinlook.h"
#include "core/twips.h"
#include "data/apppaths.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

QColor DesignLook::backColour()
{
    return QColor(254, 255, 249);
}

QColor DesignLook::searchBoxColour()
{
    return QColor(251, 251, 253);
}

QPixmap DesignLook::picture(const QString &name)
{
    return QPixmap(QDir(AppPaths::designFolder()).filePath(name));
}

QPixmap DesignLook::pictureOr(const QString &name, const QPixmap &fallback)
{
    const QPixmap pm = picture(name);
    return pm.isNull() ? fallback : pm;
}

QPixmap DesignLook::fallbackTab(const QString &text, int look, int width)
{
    const QSize size(width, twipsToPixels(330));
    QPixmap pm(size);
    pm.fill(backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = look == 2 ? QColor(196, 120, 72) : look == 1 ? QColor(250, 226, 200) : QColor(246, 240, 230);
    p.setPen(QPen(look == 2 ? QColor(160, 90, 50) : QColor(210, 196, 176), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    p.setPen(look == 2 ? Qt::white : QColor(96, 70, 50));
    p.setFont(
        QFont(text.size() > 1 ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

QPixmap DesignLook::fallbackBar(bool vertical)
{
    QPixmap pm(vertical ? 40 : 120, vertical ? 27 : 24);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(250, 244, 234));
    g.setColorAt(1, QColor(232, 220, 202));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap DesignLook::fallbackToolPicture(const QString &caption, bool down)
{
    QPixmap pm(32, 32);
    pm.fill(backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = down ? QRectF(3, 3, 27, 27) : QRectF(2, 2, 27, 27);
    p.setPen(QPen(QColor(150, 130, 110), 1));
    p.setBrush(down ? QColor(226, 214, 198) : QColor(246, 238, 228));
    p.drawRoundedRect(face, 6, 6);
    p.setPen(QColor(110, 80, 60));
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 11, QFont::Bold));
    p.drawText(face, Qt::AlignCenter, caption.left(1));
    return pm;
}

QPixmap DesignLook::fallbackButton(bool down)
{
    QPixmap pm(49, 25);
    pm.fill(backColour());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = down ? QRectF(1.5, 1.5, 46, 22) : QRectF(0.5, 0.5, 47, 23);
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, down ? QColor(230, 218, 200) : QColor(253, 249, 242));
    shade.setColorAt(1, down ? QColor(240, 230, 214) : QColor(236, 224, 206));
    p.setPen(QPen(QColor(180, 156, 128), 1));
    p.setBrush(shade);
    p.drawRoundedRect(face, 5, 5);
    return pm;
}

void DesignLook::fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

SkinLook DesignLook::initialSkinLook()
{
    SkinLook look;
    // Drawn tabs and the window design's grid bars.
    const int width = twipsToPixels(465);
    for (int l = 0; l < 3; ++l) {
        for (int i = 0; i < 26; ++i)
            look.letters[i][l] = fallbackTab(QString(QChar(u'A' + i)), l, width);
        look.other[l] = fallbackTab(QStringLiteral("其它"), l, width * 2 + twipsToPixels(65));
        look.all[l] = fallbackTab(QStringLiteral("全部"), l, width * 2 + twipsToPixels(65));
    }
    look.shuBar = pictureOr(QStringLiteral("BackPic/ShuBar.jpg"), fallbackBar(true));
    look.hengBar = pictureOr(QStringLiteral("BackPic/HengBar.jpg"), fallbackBar(false));
    look.button3Normal = pictureOr(QStringLiteral("BackPic/Button3_0.bmp"), fallbackButton(false));
    look.button3Down = pictureOr(QStringLiteral("BackPic/Button3_1.bmp"), fallbackButton(true));
    look.button2Normal = pictureOr(QStringLiteral("BackPic/Button2_0.bmp"), fallbackButton(false));
    look.button2Down = pictureOr(QStringLiteral("BackPic/Button2_1.bmp"), fallbackButton(true));
    return look;
}
