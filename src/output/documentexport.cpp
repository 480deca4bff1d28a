#include "output/documentexport.h"

#include "core/backgroundtask.h"

#include "output/documentopener.h"
#include "output/docxwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Names tried within one minute before giving up.
constexpr int kMaxAttempts = 999;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString failureMessage(DocxWriter::Failure failure, const QString &path)
{
    const QString folder = shown(QFileInfo(path).absolutePath());
    switch (failure) {
    case DocxWriter::Failure::Folder:
        return QStringLiteral("无法建立保存文档的文件夹：\r\n%1\r\n文档没有保存。").arg(folder);
    case DocxWriter::Failure::Permission:
        return QStringLiteral("这个文件夹不允许写入，文档没有保存：\r\n%1").arg(folder);
    case DocxWriter::Failure::DiskFull:
        return QStringLiteral("磁盘空间不足，文档没有保存：\r\n%1").arg(shown(path));
    case DocxWriter::Failure::Archive:
        return QStringLiteral("文档生成失败，没有保存。");
    case DocxWriter::Failure::Exists:
        return QStringLiteral("找不到可用的文件名，文档没有保存：\r\n%1").arg(folder);
    case DocxWriter::Failure::Write:
    case DocxWriter::Failure::None:
        break;
    }
    return QStringLiteral("写入文档时出错，文档没有保存：\r\n%1").arg(shown(path));
}

} // namespace

DocumentExport::DocumentExport()
    : m_opener(&DocumentOpener::open)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString DocumentExport::documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString DocumentExport::folder() const
{
    return m_folder.isEmpty() ? documentsFolder() : m_folder;
}

void DocumentExport::setFolder(const QString &folder)
{
    m_folder = folder;
}

void DocumentExport::setOpener(Opener opener)
{
    m_opener = opener ? std::move(opener) : Opener(&DocumentOpener::open);
}

void DocumentExport::setClock(Clock clock)
{
    if (clock)
        m_clock = std::move(clock);
}

QString DocumentExport::fileName(const QDateTime &when, int attempt)
{
    QString name = QStringLiteral("Lexmira-导出-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    if (attempt > 1)
        name += QStringLiteral("-%1").arg(attempt);
    return name + QStringLiteral(".docx");
}

QString DocumentExport::uniquePath(const QString &folder, const QDateTime &when)
{
    const QDir dir(folder);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const QString path = dir.filePath(fileName(when, attempt));
        if (!QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString DocumentExport::makerWebAddress()
{
    return QStringLiteral("www.quorvane.com");
}

QString DocumentExport::footerText()
{
    return QStringLiteral("Quorvane  ") + makerWebAddress() + QStringLiteral(" ");
}

DocumentExport::Outcome DocumentExport::exportBuffer(const QString &bufferText, const QString &headerPicture) const
{
    Outcome outcome;
    const QString target = folder();
    const QDateTime when = m_clock();
    outcome.path = QDir(target).filePath(fileName(when));
    if (!QDir().mkpath(target)) {
        outcome.message = failureMessage(DocxWriter::Failure::Folder, outcome.path);
        return outcome;
    }

    DocxWriter writer;
    writer.setCreated(when);
    writer.setBody(bufferText);
    writer.setFooterText(footerText());
    if (!headerPicture.isEmpty())
        writer.setHeaderPictureFile(headerPicture);

    DocxWriter::Failure failure = DocxWriter::Failure::Exists;
    // Another copy may take the chosen name between the look and the write.
    for (int tries = 0; tries < 5 && failure == DocxWriter::Failure::Exists; ++tries) {
        const QString path = uniquePath(target, when);
        if (path.isEmpty())
            break;
        outcome.path = path;
        bool written = false;
        runInBackground(nullptr, QStringLiteral("正在生成文档，请稍候……"),
                        [&] { written = writer.write(path, &failure); });
        if (written)
            break;
    }
    if (failure != DocxWriter::Failure::None) {
        outcome.message = failureMessage(failure, outcome.path);
        return outcome;
    }

    if (m_opener(outcome.path)) {
        outcome.status = Status::Opened;
        return outcome;
    }
    outcome.status = Status::NotOpened;
    outcome.message =
        QStringLiteral("文档已保存，但没有找到可以打开它的程序：\r\n%1\r\n请用 Word、WPS 或 LibreOffice 打开它。")
            .arg(shown(outcome.path));
    return outcome;
}
