#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

class QMimeData;
class QTextCharFormat;

// A text box holding formatted text, driven through the properties of a
// rich-edit control: the plain text (Text), the whole content as RTF
// (TextRTF), caret and selection (SelStart, SelLength, SelText) and the
// character attributes of the selection. Positions count a line break as one
// character, as Text() writes it ("\n").
class RichTextBox : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextBox)

public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString Text() const;
    // Replaces the content by plain text ("\r\n" and "\r" become "\n") in the
    // box's own font; the caret goes to the start.
    void setText(const QString &text);

    // The whole content as RTF with its fonts, sizes, colours, bold, italic,
    // underline and strike-out. Text that is not RTF is shown as plain text;
    // like setText, loading puts the caret at the start and cannot be undone.
    QString TextRTF() const;
    void setTextRTF(const QString &rtf);

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text);

    QColor SelColor() const;
    void setSelColor(const QColor &colour);
    bool SelBold() const;
    void setSelBold(bool bold);
    bool SelItalic() const;
    void setSelItalic(bool italic);
    bool SelUnderline() const;
    void setSelUnderline(bool underline);
    bool SelStrikeThru() const;
    void setSelStrikeThru(bool strikeOut);
    QString SelFontName() const;
    void setSelFontName(const QString &family);
    double SelFontSize() const;
    void setSelFontSize(double points);

    // The font of the whole box. An empty name, a size <= 0 or a weight < 0
    // keeps that part; weight 400 is normal, 700 bold.
    void setBoxFont(const QString &family, double points, int weight);
    void setAllColorBlackNotBold();

    // The standard edit operations.
    void sendCut();
    void sendCopy();
    void sendPaste();
    void sendClear();
    void sendUndo();

    // Whether pasted text of this size may go into an entry; otherwise says so, in the
    // program's message box, and the paste does not happen.
    bool acceptsPasteOf(qint64 utf8Bytes);

Q_SIGNALS:
    void Change();
    void MouseDown(Qt::MouseButton button);
    void MouseMove();
    void MouseUp();

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTextCharFormat selectionFormat() const;
    QFont selectionFont() const;
    void mergeSelection(const QTextCharFormat &format);
    int textLength() const;
};
