#pragma once

#include "core/frameddialog.h"
#include "output/documentexport.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class OutputIndexPanel;
class OutputMenu;
class OutputToolBox;
class RichTextBox;

// The output window: the buffer the exports append to, sent on to a word-processor
// document or the clipboard, and the table of contents of the exported word entries.
// Borderless and skinned; loaded on demand and kept (hidden) until the program ends.
class FrmOutput final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmOutput)

public:
    static FrmOutput *instance(); // loads the window when needed
    static FrmOutput *existing(); // nullptr when not loaded
    static void unload();

    // The window that closing and "清空退出" give back (default: the message box's main
    // window). The output window is unloaded when that window is destroyed.
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const;

    // ---- What the export compositions call ----
    // The skin's frame on the window, then its layout (the output window's part of OutputPrepare).
    void prepare();
    // Shows the window non-modal: centred on the main window the first time, restored and in front.
    void showOutput();

    // The buffer as plain text, lines separated by CR LF.
    QString bufferText() const;
    // Replaces the buffer (CR LF, LF or CR line ends).
    void setBufferText(const QString &text);
    // The append rule: a buffer that is empty or holds only spaces becomes the text,
    // otherwise the text follows a line break.
    void appendText(const QString &text);
    // Inserts the text at the end as it is, keeping the formatting of what is there.
    void insertAtEnd(const QString &text);
    void moveCaretToEnd();

    // Table-of-contents records: the entry name and its number as text, kept in step.
    void addIndexItem(const QString &name, const QString &number);
    int indexCount() const;
    QStringList indexNames() const;
    QStringList indexNumbers() const;
    // The counter of numbered word items; setting it shows the next number in the
    // renumber box.
    qint64 itemNumber() const;
    void setItemNumber(qint64 number);
    // Adds one and returns the new number.
    qint64 nextItemNumber();
    // The renumber button (确定) of the table of contents.
    void setRenumberEnabled(bool enabled);

    // ---- The window's procedures ----
    void OutToWord();
    void CopyToBoard();
    void ClearAndOut();
    void Com_1();
    void Resize();
    void IndexShow();
    void IndexCopy();
    void IndexDelete();
    void IndexRenumber();
    void IndexExit();
    // The right-click menu at a point of the window (pixels).
    void showMenuAt(QPoint point);
    void hideMenu();

    // The header picture files: the current skin's, else the window design's.
    QString headerPictureFile(bool colour) const;
    DocumentExport &documentExport() { return m_export; }

Q_SIGNALS:
    // "清空退出" or unloading: the main window's txtOutput becomes False.
    void outputReset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeClicked() override { closeClick(); }
    void minimiseClicked() override { minimizeClick(); }
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FrmOutput();
    ~FrmOutput() override;

    void loadHeaderPictures();
    void registerConfirmActions();
    void fitToScreen();
    void runTool(int index);
    void showMainWindow();
    void closeClick();
    void minimizeClick();

    OutputToolBox *picToolBox2 = nullptr;
    RichTextBox *rtfOutPut = nullptr;
    OutputMenu *picOutToWord = nullptr;
    OutputIndexPanel *fraOutIndex = nullptr;
    // The header pictures, black-and-white and colour.
    QPixmap imgHeader1, imgHeader2;

    QPointer<QWidget> m_main;
    DocumentExport m_export;
    bool m_placed = false;
};
