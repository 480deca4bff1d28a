#pragma once

#include "core/frameddialog.h"
#include "core/skinbutton.h"

#include <QList>
#include <QString>
#include <QUrl>

class QLabel;
class QLineEdit;
class QListWidget;
class QSizeGrip;
class QTextBrowser;

// The user guide: the HTML pages of the Help folder in a skinned, resizable window with
// the chapters listed on the left and a find bar above the page. Pages, pictures and the
// style sheet are all read from the Help folder; nothing is fetched from the network.
class FrmHelp final : public FramedDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmHelp)

public:
    struct Chapter
    {
        QString file;  // relative to the Help folder
        QString title; // as the contents list shows it
    };

    explicit FrmHelp(QWidget *owner);

    static QString guideFolder(); // Help in the application folder
    static QString guideIndex();  // Help/index.html
    static bool guideExists();
    // The pages the contents page links to, in its order, the contents page first.
    static QList<Chapter> readContents(const QString &indexFile);

    // Shows the owner's help window, making it on first use; false when there is no guide.
    static bool open(QWidget *owner);

    void reskin();

    // Shows a page of the guide (a file name relative to the Help folder, with an optional
    // #anchor); false for a page outside the guide or one that does not exist.
    bool showPage(const QString &page);
    QString currentPage() const; // relative to the Help folder, without the anchor
    // Selects the next (or previous) occurrence of the text in the page, going round at the
    // end; false when the page does not hold it.
    bool findText(const QString &text, bool backward = false);
    void focusFind();

    QListWidget *lstContents = nullptr;
    QTextBrowser *txtHelp = nullptr;
    QLineEdit *txtFind = nullptr;
    SkinButton *picFindPrev = nullptr;
    SkinButton *picFindNext = nullptr;
    QLabel *lblFindResult = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SkinButton *makeButton(const QString &name, const QString &caption);
    void placeContent();
    void followLink(const QUrl &url);
    void pageChanged(const QUrl &url);
    void findFromBox(bool backward);
    void showFindResult(const QString &text);

    QSizeGrip *m_grip = nullptr;
    QList<Chapter> m_chapters;
    bool m_layingOut = false;
};
