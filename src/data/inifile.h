#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Settings files with profile-function semantics: one key read ("" when missing, cut at
// 254 characters), one key written in place keeping the rest of the file, section and key
// created when absent, section and key names compared without case. Files are UTF-8.
class IniFile final
{
public:
    static constexpr int kMaxValueLength = 254;

    explicit IniFile(QString path);

    QString path() const { return m_path; }
    bool exists() const;

    QString read(const QString &section, const QString &key) const;
    // Whether the key stands in the section (with any value, the empty one included).
    bool contains(const QString &section, const QString &key) const;
    // Writes beside the file and renames over it, so a failed write leaves the old file;
    // *error (optional) then says why, in Chinese.
    bool write(const QString &section, const QString &key, const QString &value, QString *error = nullptr);

    // The settings file written at first start, byte for byte (CR LF line ends).
    static QByteArray defaultSettingsContent();
    static bool writeDefaultSettings(const QString &path, QString *error = nullptr);

private:
    std::optional<QString> find(const QString &section, const QString &key) const;

    QString m_path;
};

// Reads one value; "" when the file, section or key is missing.
QString ReadIni(const QString &section, const QString &key, const QString &file);
