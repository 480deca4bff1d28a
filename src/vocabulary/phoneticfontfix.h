#pragma once

#include <QString>

// Installs the phonetic font for the user, so that other programs (a word processor
// opening an export) draw the transcriptions as well. Linux: the file goes into the
// user's font folder (~/.local/share/fonts, or $XDG_DATA_HOME/fonts) and fc-cache
// registers it. Windows: the per-user font folder, the user's font registry entry and
// a font-change notice to the running programs.
class PhoneticFontFix final
{
public:
    struct Result
    {
        enum class Status {
            Installed,
            SourceMissing, // the program's own font file is not there
            FolderFailed,  // the font folder cannot be created or is no folder
            CopyFailed,    // the file could not be written (read-only, disk full)
        };
        Status status = Status::Installed;
        QString fontFile;            // where the font was to go
        QString reason;              // why it failed, in Chinese; empty on success
        bool cacheRefreshed = false; // the font cache was rebuilt (a stale cache only delays other programs)

        bool ok() const { return status == Status::Installed; }
        // The text and title of the message the menu command shows.
        QString message() const;
        QString title() const;
    };

    // Copies AppPaths::phoneticFontFile() into userFontFolder().
    static Result run();
    // The same with a given source and folder.
    static Result install(const QString &sourceFile, const QString &fontFolder);

    static QString userFontFolder();

    static QString successText(); // 音标文件修正完成，请重新启动本软件。
    static QString failureText(); // 字体文件复制失败！ CR LF 请检查或手动复制。

    // How long fc-cache may take before it is given up.
    static constexpr int kCacheTimeoutMs = 20000;
};
