// lexmira_artwork [output-folder]
// Draws every picture Lexmira ships (skins and window design) into the output
// folder, by default the repository's assets/. Same input, same bytes.
#include "artworkwriter.h"
#include "designartwork.h"
#include "skinartwork.h"
#include "skinpalette.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no display is needed to draw into images.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    const QString output = QDir(args.size() > 1 ? args.at(1) : QStringLiteral(LEXMIRA_DEFAULT_ASSETS)).absolutePath();
    QTextStream err(stderr);

    ArtworkWriter writer(output);
    const QList<SkinPalette> palettes = SkinPalette::all();
    for (const SkinPalette &palette : palettes)
        SkinArtwork(palette).writeSkin(writer, QStringLiteral("Skin/") + palette.name);

    DesignArtwork().write(writer, QStringLiteral("Design"));
    // Dialogs carry a frame before any skin is applied: the default skin's.
    SkinArtwork(palettes.first()).writeDialogPictures(writer, QStringLiteral("Design/BackPic"));
    // The desktop's menu and task bar take the program icon from the icon theme, drawn
    // at each size it asks for rather than scaled from one picture.
    for (const int size : {48, 128, 256})
        writer.png(QStringLiteral("Icons/Lexmira-%1.png").arg(size), DesignArtwork::programIcon(size));

    for (const QString &error : writer.errors())
        err << error << '\n';
    err << writer.written() << " files written to " << QDir::toNativeSeparators(output) << '\n';
    return writer.errors().isEmpty() ? 0 : 1;
}
