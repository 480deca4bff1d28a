#pragma once

#include <QStringList>

class QTranslator;

// Qt's own texts (standard buttons, file and folder dialogs, the edits' context menus) in
// Chinese, from Qt's catalogue qtbase_zh_CN. The program's own texts are Chinese already.
class QtTranslations final
{
public:
    // Where the catalogue is looked for, in this order: a "translations" folder in the
    // application folder (a portable copy brings its own), then Qt's translation folder.
    static QStringList folders();

    // Installs the first catalogue found into the running application and returns it (the
    // application owns it). Without one it returns nullptr and Qt's texts stay English.
    static QTranslator *install(const QStringList &folders = QtTranslations::folders());
};
