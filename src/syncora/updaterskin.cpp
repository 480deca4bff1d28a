#include "syncora/updaterskin.h"

#include "data/apppaths.h"
#include "data/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

const QStringList kFramePieces{QStringLiteral("TL"), QStringLiteral("TM"), QStringLiteral("TR"), QStringLiteral("LT"),
                               QStringLiteral("LM"), QStringLiteral("LB"), QStringLiteral("RT"), QStringLiteral("RM"),
                               QStringLiteral("RB"), QStringLiteral("BL"), QStringLiteral("BM"), QStringLiteral("BR")};

QPixmap picture(const QString &folder, const QString &name)
{
    return QPixmap(QDir(folder).filePath(name));
}

// Every frame piece and the close button are there.
bool complete(const QString &folder)
{
    for (const QString &piece : kFramePieces) {
        if (!QFileInfo::exists(QDir(folder).filePath(piece + QStringLiteral(".bmp"))))
            return false;
    }
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("MsgCloseNormal.bmp")));
}

QString chooseFolder(QString *skinIni)
{
    QString name = ReadIni(QStringLiteral("skinNum"), QStringLiteral("skinName"), AppPaths::settingsFile()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("温馨回忆");
    QStringList candidates{AppPaths::skinFolderOf(name)};
    candidates << AppPaths::skinPaths();
    for (const QString &folder : candidates) {
        if (complete(folder)) {
            *skinIni = QDir(folder).filePath(QStringLiteral("SkinIni.ini"));
            return folder;
        }
    }
    const QString design = QDir(AppPaths::designFolder()).filePath(QStringLiteral("BackPic"));
    return complete(design) ? design : QString();
}

bool readInt(const QString &ini, const QString &key, int *value)
{
    bool ok = false;
    const int number = ReadIni(QStringLiteral("skin"), key, ini).trimmed().toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}

void readColour(const QString &ini, const QString &key, QColor *colour)
{
    UpdaterSkin::parseColour(ReadIni(QStringLiteral("skin"), key, ini), colour);
}

QPixmap drawn(const QSize &size, const QColor &fill, const QColor &edge)
{
    QPixmap pixmap(size);
    pixmap.fill(fill);
    QPainter painter(&pixmap);
    painter.setPen(edge);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pixmap;
}

void drawDefaults(UpdaterSkin &skin)
{
    const QColor title(236, 218, 196);
    const QColor edge(196, 160, 124);
    for (const QString &piece : kFramePieces) {
        const bool top =
            piece.startsWith(QLatin1Char('T')) || piece == QLatin1String("LT") || piece == QLatin1String("RT");
        const QSize size = top ? QSize(piece == QLatin1String("LT") || piece == QLatin1String("RT") ? 4 : 8, 28)
                               : QSize(piece.endsWith(QLatin1Char('M')) && piece != QLatin1String("BM") ? 4 : 8,
                                       piece.startsWith(QLatin1Char('B')) ? 4 : 8);
        QPixmap pixmap(size);
        pixmap.fill(top ? title : edge);
        skin.frame.insert(piece, pixmap);
    }
    QPixmap close(28, 18);
    close.fill(title);
    {
        QPainter painter(&close);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 59, 40), 1.6));
        painter.drawLine(QPointF(10, 5), QPointF(18, 13));
        painter.drawLine(QPointF(18, 5), QPointF(10, 13));
    }
    skin.closeNormal = close;
    skin.closeDown = close;
    skin.button0 = drawn(QSize(70, 25), QColor(250, 244, 236), edge);
    skin.button1 = drawn(QSize(70, 25), QColor(236, 218, 196), edge);
}

} // namespace

bool UpdaterSkin::parseColour(const QString &text, QColor *colour)
{
    QString value = text.trimmed();
    bool ok = false;
    qint64 number = 0;
    if (value.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        value = value.mid(2);
        if (value.endsWith(QLatin1Char('&')))
            value.chop(1);
        number = value.toLongLong(&ok, 16);
    } else {
        number = value.toLongLong(&ok, 10);
    }
    if (!ok || number < 0 || number > 0xFFFFFF)
        return false;
    *colour = QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
    return true;
}

UpdaterSkin UpdaterSkin::load()
{
    UpdaterSkin skin;
    QString ini;
    skin.folder = chooseFolder(&ini);
    if (skin.folder.isEmpty()) {
        drawDefaults(skin);
        return skin;
    }
    for (const QString &piece : kFramePieces)
        skin.frame.insert(piece, picture(skin.folder, piece + QStringLiteral(".bmp")));
    skin.closeNormal = picture(skin.folder, QStringLiteral("MsgCloseNormal.bmp"));
    skin.closeDown = picture(skin.folder, QStringLiteral("MsgCloseDown.bmp"));
    if (skin.closeDown.isNull())
        skin.closeDown = skin.closeNormal;
    skin.button0File = QDir(skin.folder).filePath(QStringLiteral("Button2_0.bmp"));
    skin.button1File = QDir(skin.folder).filePath(QStringLiteral("Button2_1.bmp"));
    skin.button0 = QPixmap(skin.button0File);
    skin.button1 = QPixmap(skin.button1File);
    if (skin.button0.isNull() || skin.button1.isNull()) {
        skin.button0File.clear();
        skin.button1File.clear();
        UpdaterSkin drawnSkin;
        drawDefaults(drawnSkin);
        skin.button0 = drawnSkin.button0;
        skin.button1 = drawnSkin.button1;
    }
    if (ini.isEmpty())
        return skin;
    readColour(ini, QStringLiteral("ForeColor"), &skin.titleColor);
    readColour(ini, QStringLiteral("ButtonForeColor"), &skin.buttonColor);
    readColour(ini, QStringLiteral("ButtonDownColor"), &skin.buttonDownColor);
    int x = skin.titlePlace.x();
    int y = skin.titlePlace.y();
    readInt(ini, QStringLiteral("TitleLeft"), &x);
    readInt(ini, QStringLiteral("TitleTop"), &y);
    skin.titlePlace = QPoint(x, y);
    readInt(ini, QStringLiteral("Top"), &skin.closeTop);
    readInt(ini, QStringLiteral("Close"), &skin.closeFromRight);
    int rx = 0;
    int ry = 0;
    if (readInt(ini, QStringLiteral("RoundX2"), &rx) && readInt(ini, QStringLiteral("RoundY2"), &ry))
        skin.corner = QSize(rx, ry);
    else
        skin.corner = QSize();
    return skin;
}
