#include "core/frmmsg.h"
#include "core/richtextbox.h"
#include "data/schema.h"
#include "rtf/rtfreader.h"
#include "child.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

class TestRichTextBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void selection_data();
    void selection();
    void textKeepsLineBreaks();
    void rtfRoundTrip_data();
    void rtfRoundTrip();
    void rtfReading_data();
    void rtfReading();
    void rtfKeepsFormats_data();
    void rtfKeepsFormats();
    void rtfShowsFilesOfWordProcessors_data();
    void rtfShowsFilesOfWordProcessors();
    void rtfLoadIsNotAnEdit();
    void pasteTakesPlainText_data();
    void pasteTakesPlainText();
    void pasteOverTheValueLimitIsRefused_data();
    void pasteOverTheValueLimitIsRefused();
    void copyCutClearUndo();
    void selectionAttributes();
    void boxFontAndColourLeaveUndoAlone();
    void mouseSignals();

private:
    std::unique_ptr<RichTextBox> m_box;
};

void TestRichTextBox::init()
{
    m_box = std::make_unique<RichTextBox>();
    m_box->setObjectName(QStringLiteral("rtfExplain"));
    m_box->resize(300, 200);
    QApplication::clipboard()->clear();
}

void TestRichTextBox::selection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");

    QTest::newRow("a word") << "Hello world" << 6 << 5 << "world"
                            << "there"
                            << "Hello there" << 11;
    QTest::newRow("across a line break") << "ab\ncd" << 1 << 3 << "b\nc"
                                         << "X"
                                         << "aXd" << 2;
    QTest::newRow("start past the end") << "abc" << 10 << 2 << ""
                                        << "!"
                                        << "abc!" << 4;
    QTest::newRow("length past the end") << "abc" << 1 << 50 << "bc"
                                         << ""
                                         << "a" << 1;
    QTest::newRow("inserting a line break") << "ab" << 1 << 0 << ""
                                            << "x\r\ny"
                                            << "ax\nyb" << 4;
    QTest::newRow("chinese") << "词条：解释" << 3 << 2 << "解释"
                             << "说明文字"
                             << "词条：说明文字" << 7;
}

void TestRichTextBox::selection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QFETCH(int, caret);

    m_box->setText(text);
    m_box->setSelStart(start);
    QCOMPARE(m_box->SelLength(), 0);
    m_box->setSelLength(length);
    QCOMPARE(m_box->SelText(), selected);
    QCOMPARE(m_box->SelLength(), int(selected.size()));

    m_box->setSelText(replacement);
    QCOMPARE(m_box->Text(), result);
    QCOMPARE(m_box->SelStart(), caret);
    QCOMPARE(m_box->SelLength(), 0);
}

void TestRichTextBox::textKeepsLineBreaks()
{
    QSignalSpy changes(m_box.get(), &RichTextBox::Change);
    m_box->setText(QStringLiteral("Hello"));
    m_box->setSelStart(5);
    m_box->setText(QStringLiteral("line one\r\nline two\rthree\n\nend"));
    QCOMPARE(m_box->Text(), QStringLiteral("line one\nline two\nthree\n\nend"));
    QCOMPARE(m_box->SelStart(), 0);
    QCOMPARE(changes.count(), 2);

    m_box->setSelStart(9);
    m_box->setSelLength(8);
    QCOMPARE(m_box->SelText(), QStringLiteral("line two"));
    QCOMPARE(m_box->Text().mid(m_box->SelStart(), m_box->SelLength()), m_box->SelText());

    m_box->setText(QString());
    QCOMPARE(m_box->Text(), QString());
    QCOMPARE(m_box->SelStart(), 0);
}

void TestRichTextBox::rtfRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("look at");
    QTest::newRow("control characters of rtf") << QStringLiteral("a{b}\\c \\par d");
    QTest::newRow("chinese and symbols") << QStringLiteral("词条：解释 ①→★ ……—");
    QTest::newRow("lines") << QStringLiteral("first\nsecond\n\nfourth\n");
    QTest::newRow("tab and digits after a symbol") << QStringLiteral("x\t①2 3");
    QTest::newRow("beyond 16 bits") << QStringLiteral("A \U0001F600 B");
    QTest::newRow("empty") << QString();
}

void TestRichTextBox::rtfRoundTrip()
{
    QFETCH(QString, text);
    m_box->setText(text);
    const QString rtf = m_box->TextRTF();
    QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1")));
    for (const QChar ch : rtf)
        QVERIFY2(ch.unicode() < 0x80, "RTF is 7-bit text");

    RichTextBox other;
    other.setTextRTF(rtf);
    QCOMPARE(other.Text(), text);
    QCOMPARE(other.SelStart(), 0);
}

void TestRichTextBox::rtfReading_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("code page bytes")
        << QStringLiteral(
               "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
               "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
               "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs24 \\'d6\\'d0\\'ce\\'c4 abc\\par\r\n"
               "\\cf1\\b bold \\b0\\cf0 end\\par\r\n}")
        << QStringLiteral("中文 abc\nbold end");
    QTest::newRow("unicode with fallback")
        << QStringLiteral("{\\rtf1\\uc2 x\\u8594\\'a1\\'fay\\uc1\\u-3913?z}") << QStringLiteral("x→y\uF0B7z");
    QTest::newRow("ignorable destination")
        << QStringLiteral("{\\rtf1{\\*\\generator Riched20;}keep\\line next}") << QStringLiteral("keep\nnext");
    QTest::newRow("not rtf at all") << QStringLiteral("just {plain} text") << QStringLiteral("just {plain} text");
}

void TestRichTextBox::rtfReading()
{
    QFETCH(QString, rtf);
    QFETCH(QString, text);
    m_box->setTextRTF(rtf);
    QCOMPARE(m_box->Text(), text);
}

namespace {

// The attributes of a stretch as the box reports them: "B I U S #colour family size".
QString lookOf(RichTextBox &box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
    QStringList parts;
    if (box.SelBold())
        parts << QStringLiteral("B");
    if (box.SelItalic())
        parts << QStringLiteral("I");
    if (box.SelUnderline())
        parts << QStringLiteral("U");
    if (box.SelStrikeThru())
        parts << QStringLiteral("S");
    if (box.SelColor() != QColor(Qt::black))
        parts << box.SelColor().name();
    parts << box.SelFontName() << QString::number(box.SelFontSize());
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestRichTextBox::rtfKeepsFormats_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("bold") << "bold" << 0 << 4;
    QTest::newRow("italic") << "italic" << 5 << 1;
    QTest::newRow("underline") << "underline" << 7 << 2;
    QTest::newRow("strike-out") << "strike" << 10 << 4;
    QTest::newRow("colour") << "colour" << 0 << 9;
    QTest::newRow("Chinese font") << "隶书" << 5 << 9;
    QTest::newRow("Latin font") << "Arial" << 15 << 9;
    QTest::newRow("size") << "size" << 3 << 5;
    QTest::newRow("everything") << "everything" << 2 << 12;
}

void TestRichTextBox::rtfKeepsFormats()
{
    QFETCH(QString, attribute);
    QFETCH(int, start);
    QFETCH(int, length);

    const QString text = QStringLiteral("make 和 do 的区别\nexplained {here}\t①★ \U0001F600");
    m_box->setText(text);
    m_box->setSelStart(start);
    m_box->setSelLength(length);
    const bool all = attribute == QLatin1String("everything");
    if (all || attribute == QLatin1String("bold"))
        m_box->setSelBold(true);
    if (all || attribute == QLatin1String("italic"))
        m_box->setSelItalic(true);
    if (all || attribute == QLatin1String("underline"))
        m_box->setSelUnderline(true);
    if (all || attribute == QLatin1String("strike"))
        m_box->setSelStrikeThru(true);
    if (all || attribute == QLatin1String("colour"))
        m_box->setSelColor(QColor(0, 128, 255));
    if (all || attribute == QLatin1String("size"))
        m_box->setSelFontSize(22);
    if (all || attribute == QLatin1String("隶书") || attribute == QLatin1String("Arial"))
        m_box->setSelFontName(all ? QStringLiteral("仿宋_GB2312") : attribute);

    const QString rtf = m_box->TextRTF();
    RichTextBox other;
    other.setTextRTF(rtf);
    QCOMPARE(other.Text(), text);
    // Before, inside and after the formatted stretch, character by character.
    for (int i = 0; i < int(text.size()); ++i)
        QCOMPARE(lookOf(other, i, 1), lookOf(*m_box, i, 1));
    QCOMPARE(lookOf(other, start, length), lookOf(*m_box, start, length));
    QCOMPARE(other.TextRTF(), rtf);
}

void TestRichTextBox::rtfShowsFilesOfWordProcessors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("look");

    QTest::newRow("RichEdit 4.1 heading") << "richedit-gbk-fonts.rtf"
                                          << "FlashFXP v3.1.5"
                                          << "B U Arial 10";
    QTest::newRow("RichEdit 4.1 GBK text")
        << "richedit-gbk-fonts.rtf" << QStringLiteral("新功能") << QStringLiteral("B 宋体 10");
    QTest::newRow("RichEdit 4.1 bullet") << "richedit-gbk-fonts.rtf" << QStringLiteral("•") << "Symbol 10";
    QTest::newRow("word processor") << "word-ansicpg936.rtf" << QStringLiteral("测试") << QStringLiteral("宋体 10.5");
    QTest::newRow("RichEdit 2.0 accents")
        << "richedit-surrogates.rtf" << QStringLiteral("Iñtërnâtiônàlizætiøn") << "Calibri 11";
    QTest::newRow("RichEdit 2.0 emoji") << "richedit-surrogates.rtf" << QStringLiteral("☃\U0001F4A9")
                                        << "Segoe UI Symbol 11";
    QTest::newRow("RichEdit 2.0 colour") << "richedit-colors.rtf"
                                         << "Colored Line"
                                         << "#00ff00 Courier New 8.5";
    QTest::newRow("RichEdit 2.0 white") << "richedit-colors.rtf"
                                        << "Colored & Highlighted"
                                        << "#ffffff Courier New 8.5";
}

void TestRichTextBox::rtfShowsFilesOfWordProcessors()
{
    QFETCH(QString, file);
    QFETCH(QString, phrase);
    QFETCH(QString, look);
    QFile source(QFINDTESTDATA(QStringLiteral("../data/rtf/") + file));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // A database field holds the RTF as text.
    const QString rtf = QString::fromLatin1(source.readAll());

    m_box->setTextRTF(rtf);
    QCOMPARE(m_box->Text(), RtfReader::plainText(rtf));
    const int at = int(m_box->Text().indexOf(phrase));
    QVERIFY(at >= 0);
    QCOMPARE(lookOf(*m_box, at, int(phrase.size())), look);

    // Saved and shown again, it looks the same.
    const QString saved = m_box->TextRTF();
    RichTextBox other;
    other.setTextRTF(saved);
    QCOMPARE(other.Text(), m_box->Text());
    QCOMPARE(lookOf(other, at, int(phrase.size())), look);
    QCOMPARE(other.TextRTF(), saved);
}

void TestRichTextBox::rtfLoadIsNotAnEdit()
{
    m_box->setText(QStringLiteral("typed"));
    m_box->setSelStart(5);
    m_box->setSelBold(true); // the caret carries bold
    QSignalSpy changes(m_box.get(), &RichTextBox::Change);
    m_box->setTextRTF(QStringLiteral("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}plain \\cf1 red\\par next}"));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!m_box->document()->isUndoAvailable());
    QCOMPARE(m_box->SelStart(), 0);
    QCOMPARE(m_box->Text(), QStringLiteral("plain red\nnext"));
    // No font named: the box's own font; no size: the size RTF assumes.
    QCOMPARE(lookOf(*m_box, 0, 5), QStringLiteral("宋体 12"));
    QCOMPARE(lookOf(*m_box, 6, 3), QStringLiteral("#ff0000 宋体 12"));

    // What the box writes names the box font for text that has none of its own.
    m_box->setText(QStringLiteral("abc"));
    const QString rtf = m_box->TextRTF();
    QVERIFY(rtf.contains(QLatin1String("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")));
    QVERIFY(rtf.contains(QLatin1String("\\fs21 abc\\par")));
}

void TestRichTextBox::pasteTakesPlainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("html with text") << QStringLiteral("<b>bold</b> and <span style=\"color:#ff0000\">red</span>")
                                    << QStringLiteral("bold and red") << QStringLiteral("bold and red");
    QTest::newRow("html alone") << QStringLiteral("<p><b>only</b> <i>html</i></p>") << QString()
                                << QStringLiteral("only html");
    QTest::newRow("windows line breaks") << QString() << QStringLiteral("one\r\ntwo") << QStringLiteral("one\ntwo");
}

void TestRichTextBox::pasteTakesPlainText()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QFETCH(QString, inserted);

    auto data = std::make_unique<QMimeData>();
    if (!html.isEmpty())
        data->setHtml(html);
    if (!plain.isEmpty())
        data->setText(plain);
    QApplication::clipboard()->setMimeData(data.release());

    m_box->setText(QStringLiteral("[XY]"));
    m_box->setSelStart(1);
    m_box->setSelLength(2); // pasting replaces the selection
    m_box->sendPaste();
    QCOMPARE(m_box->Text(), QStringLiteral("[") + inserted + QStringLiteral("]"));
    QCOMPARE(m_box->SelStart(), 1 + int(inserted.size()));

    m_box->setSelStart(1);
    m_box->setSelLength(int(inserted.size()));
    QVERIFY(!m_box->SelBold());
    QCOMPARE(m_box->SelColor(), QColor(Qt::black));
    QVERIFY(!m_box->document()->toHtml().contains(QLatin1String("font-weight:700")));
    QVERIFY(!m_box->document()->toHtml().contains(QLatin1String("#ff0000")));
}

// More than an entry can store is refused with a message, not pasted into a box that
// the save would then have to refuse (or that would freeze the window first).
void TestRichTextBox::pasteOverTheValueLimitIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Latin letters") << QString(Schema::kMaxValueBytes + 1, QLatin1Char('a'));
    // Fewer characters than the limit, more bytes: the stored size counts.
    QTest::newRow("Chinese") << QString(Schema::kMaxValueBytes / 3 + 1, QChar(0x4E2D));
}

void TestRichTextBox::pasteOverTheValueLimitIsRefused()
{
    QFETCH(QString, text);
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    QApplication::clipboard()->setMimeData(data.release());
    m_box->setText(QStringLiteral("kept"));
    m_box->sendPaste();
    QCOMPARE(m_box->Text(), QStringLiteral("kept"));
    FrmMsg *box = FrmMsg::existing();
    QVERIFY(box && box->isVisible());
    QVERIFY2(child<QLabel>(box, QStringLiteral("lblMsg"))->text().startsWith(QStringLiteral("要粘贴的内容太大（超过 16 MB），没有粘贴。")),
             qPrintable(child<QLabel>(box, QStringLiteral("lblMsg"))->text()));
    FrmMsg::unload();
    QApplication::clipboard()->clear();
}

void TestRichTextBox::copyCutClearUndo()
{
    QClipboard *clipboard = QApplication::clipboard();
    m_box->setText(QStringLiteral("Hello world"));
    m_box->setSelStart(6);
    m_box->setSelLength(5);
    m_box->setSelBold(true);
    m_box->sendCopy();
    QCOMPARE(clipboard->text(), QStringLiteral("world"));
    QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});

    m_box->sendCut();
    QCOMPARE(m_box->Text(), QStringLiteral("Hello "));
    QCOMPARE(clipboard->text(), QStringLiteral("world"));
    m_box->sendUndo();
    QCOMPARE(m_box->Text(), QStringLiteral("Hello world"));

    m_box->setSelStart(0);
    m_box->setSelLength(6);
    m_box->sendClear();
    QCOMPARE(m_box->Text(), QStringLiteral("world"));
    QCOMPARE(clipboard->text(), QStringLiteral("world")); // clear does not touch the clipboard
    m_box->sendUndo();
    QCOMPARE(m_box->Text(), QStringLiteral("Hello world"));

    // Copy with nothing selected leaves what the caller emptied empty.
    clipboard->clear();
    m_box->setSelStart(3);
    m_box->sendCopy();
    QCOMPARE(clipboard->text(), QString());
    m_box->sendClear();
    QCOMPARE(m_box->Text(), QStringLiteral("Hello world"));

    // A read-only box keeps its text.
    m_box->setReadOnly(true);
    m_box->setSelStart(0);
    m_box->setSelLength(5);
    m_box->sendCut();
    m_box->sendClear();
    clipboard->setText(QStringLiteral("zzz"));
    m_box->sendPaste();
    QCOMPARE(m_box->Text(), QStringLiteral("Hello world"));
}

void TestRichTextBox::selectionAttributes()
{
    m_box->setBoxFont(QStringLiteral("DejaVu Sans"), 12, 400);
    m_box->setText(QStringLiteral("Hello world"));
    m_box->setSelStart(0);
    m_box->setSelLength(5);
    m_box->setSelBold(true);
    m_box->setSelItalic(true);
    m_box->setSelUnderline(true);
    m_box->setSelColor(QColor(200, 0, 0));
    m_box->setSelFontName(QStringLiteral("DejaVu Serif"));
    m_box->setSelFontSize(20);

    m_box->setSelStart(1);
    m_box->setSelLength(3);
    QVERIFY(m_box->SelBold());
    QVERIFY(m_box->SelItalic());
    QVERIFY(m_box->SelUnderline());
    QCOMPARE(m_box->SelColor(), QColor(200, 0, 0));
    QCOMPARE(m_box->SelFontName(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(m_box->SelFontSize(), 20.0);

    m_box->setSelStart(6);
    m_box->setSelLength(5);
    QVERIFY(!m_box->SelBold());
    QVERIFY(!m_box->SelItalic());
    QVERIFY(!m_box->SelUnderline());
    QCOMPARE(m_box->SelColor(), QColor(Qt::black));
    QCOMPARE(m_box->SelFontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(m_box->SelFontSize(), 12.0);
    QCOMPARE(m_box->Text(), QStringLiteral("Hello world"));

    // A new text starts plain, whatever the caret carried.
    m_box->setSelStart(2);
    m_box->setText(QStringLiteral("fresh"));
    m_box->setSelLength(5);
    QVERIFY(!m_box->SelBold());
    QCOMPARE(m_box->SelFontSize(), 12.0);
}

void TestRichTextBox::boxFontAndColourLeaveUndoAlone()
{
    m_box->setText(QStringLiteral("some explanation"));
    m_box->setBoxFont(QStringLiteral("宋体"), 12, 400);
    m_box->setBoxFont(QString(), 10, -1);
    m_box->setAllColorBlackNotBold();
    QVERIFY(!m_box->document()->isUndoAvailable());
    QCOMPARE(m_box->font().pointSizeF(), 10.0);
    QCOMPARE(m_box->font().family(), QStringLiteral("宋体"));
    m_box->setSelLength(4);
    QCOMPARE(m_box->SelFontSize(), 10.0);

    // Text with its own attributes follows the box as a whole.
    m_box->setSelFontSize(20);
    m_box->setSelBold(true);
    m_box->setSelColor(Qt::blue);
    m_box->setBoxFont(QString(), 12, 700);
    QCOMPARE(m_box->SelFontSize(), 12.0);
    QVERIFY(m_box->SelBold());
    m_box->setSelStart(6);
    m_box->setSelLength(5);
    QCOMPARE(m_box->SelFontSize(), 12.0);
    QVERIFY(m_box->SelBold());

    m_box->setAllColorBlackNotBold();
    for (const int start : {0, 6}) {
        m_box->setSelStart(start);
        m_box->setSelLength(4);
        QVERIFY(!m_box->SelBold());
        QCOMPARE(m_box->SelColor(), QColor(Qt::black));
    }
    QCOMPARE(m_box->Text(), QStringLiteral("some explanation"));
}

void TestRichTextBox::mouseSignals()
{
    m_box->setText(QStringLiteral("click here"));
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    QSignalSpy downs(m_box.get(), &RichTextBox::MouseDown);
    QSignalSpy ups(m_box.get(), &RichTextBox::MouseUp);
    QSignalSpy moves(m_box.get(), &RichTextBox::MouseMove);

    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    QCOMPARE(downs.count(), 1);
    QCOMPARE(downs.first().first().value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(ups.count(), 1);
    QVERIFY(m_box->SelStart() > 0); // the caret followed the click first

    QTest::mouseMove(m_box->viewport(), QPoint(60, 20));
    QVERIFY(!moves.isEmpty());
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
