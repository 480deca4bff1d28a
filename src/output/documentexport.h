#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// 导出 of the output window: the buffer becomes a .docx under a new name in the user's
// documents folder, which the desktop then opens with its word processor.
class DocumentExport final
{
public:
    enum class Status {
        Opened,    // written and handed to the default application
        NotOpened, // written; no application opened it
        Failed,    // not written; nothing left under the document's name
    };
    struct Outcome
    {
        Status status = Status::Failed;
        QString path;    // the document (NotOpened, Opened) or the name it would have had
        QString message; // for the user; empty when Opened
    };

    // Opens a written document; false when nothing opened it.
    using Opener = std::function<bool(const QString &path)>;
    using Clock = std::function<QDateTime()>;

    DocumentExport();

    // The folder documents go to: the user's documents folder unless set.
    QString folder() const;
    void setFolder(const QString &folder);
    void setOpener(Opener opener);
    void setClock(Clock clock);

    // Writes the buffer (lines separated by CR LF) with the header picture file (may be
    // empty or missing: no picture then), then opens the document.
    Outcome exportBuffer(const QString &bufferText, const QString &headerPicture) const;

    static QString documentsFolder();
    // "Lexmira-导出-2026-12-13-1530.docx"; from the second attempt on "…-1530-2.docx".
    static QString fileName(const QDateTime &when, int attempt = 1);
    // The first name of that minute not taken in the folder.
    static QString uniquePath(const QString &folder, const QDateTime &when);
    // The footer line: the maker's name, two spaces, the maker's web address, one space.
    static QString footerText();
    static QString makerWebAddress();

private:
    QString m_folder;
    Opener m_opener;
    Clock m_clock;
};
