#pragma once

#include <QImage>
#include <QString>

class ArtworkWriter;
class QPainter;

// Pictures of the window design that no skin changes: tool bar buttons, section
// tips, phrase headers, message box icons, content frames, splash background,
// program icons.
class DesignArtwork final
{
public:
    void write(ArtworkWriter &writer, const QString &folder) const;

    static QImage programIcon(int size);
    static QImage updaterIcon(int size);

private:
    struct Inks;
    static void drawToolIcon(QPainter &painter, int index, const Inks &inks);
    static QImage toolButton(int index, bool pressed);
    static QImage sectionTip(int index);
    static QImage phraseHeader(int index, bool hover);
    // The two pictures of the Differences pane's browsing strip: 0 left, 1 right.
    static QImage differenceBanner(int index);
    static QImage reciteButton();
    static QImage messageIcon(int index);
    static QImage splash();
    static QImage contentFrame();
    // Output window: the four tools (look 0 normal, 1 pressed, 2 disabled) and the
    // page-header pictures of the exported document.
    static void drawOutputIcon(QPainter &painter, int index, const Inks &inks);
    static QImage outputTool(int index, int look);
    static QImage headerPicture(bool colour);
};
