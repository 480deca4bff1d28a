#include "data/inifile.h"

#include "data/safefilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

// One physical line of the file: content is [start, end), the line end runs to next.
struct Line
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;

    bool hasLineEnd() const { return next > end; }
};

enum class Kind { Blank, Comment, Section, Entry, Other };

struct Parsed
{
    Kind kind = Kind::Blank;
    QString name;
    QString value;
};

QList<Line> splitLines(const QByteArray &data)
{
    QList<Line> lines;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    while (pos < size) {
        Line line;
        line.start = pos;
        qsizetype i = pos;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        line.end = i;
        if (i < size) {
            if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
                i += 2;
            else
                ++i;
        }
        line.next = i;
        lines.append(line);
        pos = i;
    }
    return lines;
}

QString lineText(const QByteArray &data, const Line &line)
{
    QByteArrayView bytes(data.constData() + line.start, line.end - line.start);
    if (line.start == 0 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

Parsed parse(const QString &text)
{
    Parsed parsed;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return parsed;
    if (t.startsWith(QLatin1Char(';'))) {
        parsed.kind = Kind::Comment;
        return parsed;
    }
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        parsed.kind = Kind::Section;
        parsed.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return parsed;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) {
        parsed.kind = Kind::Other;
        return parsed;
    }
    parsed.kind = Kind::Entry;
    parsed.name = t.left(eq).trimmed();
    parsed.value = t.mid(eq + 1).trimmed();
    return parsed;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString cutValue(const QString &value)
{
    if (value.size() <= IniFile::kMaxValueLength)
        return value;
    qsizetype length = IniFile::kMaxValueLength;
    // Never leave half of a surrogate pair behind.
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}

void setText(QString *target, const QString &text)
{
    if (target)
        *target = text;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString IniFile::read(const QString &section, const QString &key) const
{
    return find(section, key).value_or(QString());
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key).has_value();
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    if (wantedSection.isEmpty() || wantedKey.isEmpty())
        return std::nullopt;

    bool inSection = false;
    bool sectionSeen = false;
    for (const Line &line : splitLines(data)) {
        const Parsed parsed = parse(lineText(data, line));
        if (parsed.kind == Kind::Section) {
            // Only the first section of a name counts, as with the profile functions.
            if (inSection)
                return std::nullopt;
            inSection = !sectionSeen && sameName(parsed.name, wantedSection);
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && parsed.kind == Kind::Entry && sameName(parsed.name, wantedKey)) {
            return cutValue(parsed.value);
        }
    }
    return std::nullopt;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value, QString *error)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty() || hasLineBreak(sectionName) || hasLineBreak(keyName) ||
        hasLineBreak(value) || sectionName.contains(QLatin1Char(']')) || keyName.contains(QLatin1Char('=')) ||
        keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('['))) {
        setText(error, QStringLiteral("设置项的名称或值不能写入设置文件"));
        return false;
    }

    QByteArray data;
    if (QFileInfo::exists(m_path)) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            setText(error, QStringLiteral("无法读取设置文件"));
            return false;
        }
        data = file.readAll();
    }

    const QByteArray eol = data.contains("\r\n") ? QByteArray("\r\n")
                           : data.contains('\n') ? QByteArray("\n")
                                                 : QByteArray("\r\n");
    const QList<Line> lines = splitLines(data);

    qsizetype sectionLine = -1;
    qsizetype lastFilled = -1; // the header or the last entry of the section
    qsizetype keyLine = -1;
    QString keyInFile;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed parsed = parse(lineText(data, lines[i]));
        if (parsed.kind == Kind::Section) {
            if (sectionLine >= 0)
                break;
            if (sameName(parsed.name, sectionName)) {
                sectionLine = i;
                lastFilled = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        // Comments after the last entry usually introduce the next section.
        if (parsed.kind == Kind::Entry || parsed.kind == Kind::Other)
            lastFilled = i;
        if (parsed.kind == Kind::Entry && sameName(parsed.name, keyName)) {
            keyLine = i;
            keyInFile = parsed.name;
            break;
        }
    }

    if (keyLine >= 0) {
        const Line &line = lines[keyLine];
        data.replace(line.start, line.end - line.start, (keyInFile + QLatin1Char('=') + value).toUtf8());
    } else if (sectionLine >= 0) {
        const Line &line = lines[lastFilled];
        QByteArray entry = (keyName + QLatin1Char('=') + value).toUtf8() + eol;
        if (!line.hasLineEnd())
            entry.prepend(eol);
        data.insert(line.next, entry);
    } else {
        QByteArray block;
        if (!lines.isEmpty()) {
            const Line &last = lines.constLast();
            if (!last.hasLineEnd())
                block += eol;
            if (!lineText(data, last).trimmed().isEmpty())
                block += eol;
        }
        block += (QLatin1Char('[') + sectionName + QLatin1Char(']')).toUtf8() + eol;
        block += (keyName + QLatin1Char('=') + value).toUtf8() + eol;
        data += block;
    }
    return SafeFileWriter::writeFile(m_path, data, error);
}

QByteArray IniFile::defaultSettingsContent()
{
    return QStringLiteral(
               u"\r\n[skinNum]\r\nskinName=温馨回忆\r\n\r\n[FormWH]\r\nFormWide=12645\r\nFormHeight=9195\r\n\r\n\r\n")
        .toUtf8();
}

bool IniFile::writeDefaultSettings(const QString &path, QString *error)
{
    return SafeFileWriter::writeFile(path, defaultSettingsContent(), error);
}

QString ReadIni(const QString &section, const QString &key, const QString &file)
{
    return IniFile(file).read(section, key);
}
