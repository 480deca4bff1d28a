#include "words/wordexplanationbox.h"

#include "core/screenrules.h"
#include "words/explanationtext.h"

#include <QTextDocument>

WordExplanationBox::WordExplanationBox(QWidget *parent, std::function<int()> screenWidth)
    : RichTextBox(parent)
    , m_screenWidth(std::move(screenWidth))
{
    setObjectName(QStringLiteral("rtfExplain"));
    setWritable(false);
    connect(this, &RichTextBox::Change, this, [this] {
        const int size = ScreenRules::explanationFontSize(m_screenWidth());
        if (size > 0)
            setBoxFont(QString(), size, -1);
    });
}

void WordExplanationBox::setWritable(bool writable)
{
    // Read-only while browsing also keeps out input-method text, drops and the context menu;
    // the key filter still sees every key and explains why typing is refused.
    setReadOnly(!writable);
    if (!writable)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void WordExplanationBox::showStored(const QString &text)
{
    setText(text);
    setAllColorBlackNotBold();
    setSelStart(0);
    document()->setModified(false);
}

QString WordExplanationBox::textForSave(const QString &stored, bool adding) const
{
    return ExplanationText::forSave(document(), stored, adding);
}

QString WordExplanationBox::exportText(bool selection) const
{
    QString text = selection ? SelText() : Text();
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
