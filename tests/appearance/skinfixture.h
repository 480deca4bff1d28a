#pragma once

// A loaded main window on a temporary application folder that carries skins: the
// built skins copied in, or folders the test prepares itself.
#include "appearance/appearance.h"
#include "appearance/mainchrome.h"
#include "appearance/menubar.h"
#include "appearance/menushape.h"
#include "appearance/skinmanager.h"
#include "data/apppaths.h"
#include "shell/frmmain.h"
#include "core/frmmsg.h"
#include "data/inifile.h"
#include "mainwindowfixture.h"
#include "testfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

inline QString builtSkinRoot()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Skin")).absolutePath();
}

inline bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    for (const QString &file : source.entryList(QDir::Files)) {
        QFile::remove(QDir(to).filePath(file));
        if (!QFile::copy(source.filePath(file), QDir(to).filePath(file)))
            return false;
    }
    for (const QString &dir : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!copyFolder(source.filePath(dir), QDir(to).filePath(dir)))
            return false;
    }
    return true;
}

// Copies a built skin into the current application folder under the given name.
inline bool installSkin(const QString &builtName, const QString &asName)
{
    return copyFolder(QDir(builtSkinRoot()).filePath(builtName), QDir(AppPaths::skinFolder()).filePath(asName));
}

inline void writeSkinValue(const QString &skin, const QString &key, const QString &value)
{
    IniFile(QDir(QDir(AppPaths::skinFolder()).filePath(skin)).filePath(QStringLiteral("SkinIni.ini")))
        .write(QStringLiteral("skin"), key, value);
}

inline QString storedSkinName()
{
    return ReadIni(QStringLiteral("skinNum"), QStringLiteral("skinName"), AppPaths::settingsFile());
}

class SkinWindow final
{
public:
    // prepare runs in the fresh application folder before the window loads.
    explicit SkinWindow(const std::function<void()> &prepare = {})
    {
        SkinManager::setErrorBox([this](QWidget *, const QString &text) { errors.append(text); });
        writeWordLibrary({{QStringLiteral("A"), QStringLiteral("apple"), QStringLiteral("n. 苹果")},
                          {QStringLiteral("A"), QStringLiteral("able"), QStringLiteral("adj. 能够的")},
                          {QStringLiteral("B"), QStringLiteral("book"), QStringLiteral("n. 书")}});
        if (prepare)
            prepare();
        frm = std::make_unique<FrmMain>();
        loaded = frm->loadWithoutSplash(&error);
    }
    ~SkinWindow()
    {
        FrmMsg::unload();
        frm.reset();
        SkinManager::setErrorBox(nullptr);
    }
    SkinWindow(const SkinWindow &) = delete;
    SkinWindow &operator=(const SkinWindow &) = delete;

    Appearance *look() const { return frm->appearance(); }
    MainChrome *chrome() const { return look()->chrome(); }
    MenuBar *menu() const { return look()->menu(); }
    SkinManager *skins() const { return look()->skins(); }
    template <typename T> T *find(const QString &name) const { return frm->findChild<T *>(name); }

    TempAppFolder folder;
    QStringList errors;
    std::unique_ptr<FrmMain> frm;
    bool loaded = false;
    QString error;
};

// The three built skins under their own names.
inline void installBuiltSkins()
{
    for (const QString &name : QDir(builtSkinRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        installSkin(name, name);
}
