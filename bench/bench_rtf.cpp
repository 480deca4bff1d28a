// Generates an RTF explanation of about 1 MB (default; the first argument is
// the size in KB): Chinese and English paragraphs in several fonts, sizes and
// colours, as the comparison editor writes them. Times reading it, reading
// only its text, writing it back, and the rich-text box loading and saving
// it, each beside a bare byte scan of the same data.

#include "core/richtextbox.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include "benchsupport.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kStepWidth = 40;

const char16_t *const kChinese[] = {
    u"表示“做”的意思时，make 强调制造、创造出原来没有的东西，",
    u"do 则泛指从事某种活动或完成某项工作。",
    u"两者都可以和名词搭配，但搭配的名词不同，需要逐一记忆。",
    u"例如：做作业、做家务用 do；做决定、犯错误用 make。",
};
const char *const kEnglish[] = {
    "She made a cake for her mother's birthday. ",
    "Have you done your homework yet? ",
    "Don't make the same mistake again! ",
    "I'll do my best to finish it on time. ",
};

RtfCharFormat runFormat(int i)
{
    static const QString families[] = {QStringLiteral("宋体"), QStringLiteral("Times New Roman"),
                                       QStringLiteral("隶书"), QStringLiteral("Arial"), QStringLiteral("仿宋_GB2312")};
    static const QColor colours[] = {QColor(), QColor(200, 0, 0), QColor(0, 0, 160), QColor(0, 128, 0)};
    RtfCharFormat format;
    format.family = families[i % 5];
    format.charset = RtfWriter::charsetForFamily(format.family);
    format.pointSize = 10.5 + (i % 4) * 1.5;
    format.bold = i % 3 == 0;
    format.italic = i % 7 == 0;
    format.underline = i % 11 == 0;
    format.color = colours[i % 4];
    return format;
}

RtfDocument generate(qsizetype targetBytes)
{
    RtfDocument document;
    qsizetype bytes = 0;
    for (int i = 0; bytes < targetBytes; ++i) {
        RtfDocument::Paragraph paragraph;
        for (int r = 0; r < 6; ++r) {
            const int k = i * 6 + r;
            const QString text =
                (k % 2 == 0) ? QString::fromUtf16(kChinese[k % 4]) : QString::fromLatin1(kEnglish[k % 4]);
            paragraph.append(RtfDocument::Run{text, runFormat(k)});
            // GBK pairs take 8 bytes a character, ASCII one.
            bytes += text.size() * ((k % 2 == 0) ? 8 : 1) + 12;
        }
        document.paragraphs.append(paragraph);
    }
    return document;
}

// The bare reading of the data: one pass over every byte.
qsizetype byteScan(const QByteArray &data)
{
    qsizetype marks = 0;
    for (const char byte : data)
        marks += (byte == '\\') | (byte == '{') | (byte == '}');
    return marks;
}

void line(const char *step, double ms, double bareMs)
{
    std::printf("%-*s %9.2f ms   bare scan %7.2f ms   ratio %6.1f\n", kStepWidth, step, ms, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const qsizetype kilobytes = sizeArgument(argc, argv, 1, 1024);

    const RtfDocument document = generate(kilobytes * 1024);
    const QByteArray rtf = RtfWriter::write(document);
    const QString stored = QString::fromLatin1(rtf);
    qsizetype characters = 0;
    for (const RtfDocument::Paragraph &paragraph : document.paragraphs) {
        for (const RtfDocument::Run &run : paragraph)
            characters += run.text.size();
    }
    std::printf("RTF explanation: %lld bytes, %lld paragraphs, %lld characters of text\n",
                static_cast<long long>(rtf.size()), static_cast<long long>(document.paragraphs.size()),
                static_cast<long long>(characters));

    volatile qsizetype sink = 0;
    const double bare = timeMs([&] { sink = sink + byteScan(rtf); });

    RtfDocument read;
    line("read (bytes -> document)", timeMs([&] { read = RtfReader::read(rtf); }), bare);
    if (!(read == document))
        std::printf("  !! the document read back differs from the one written\n");
    line("read (stored text -> document)", timeMs([&] { read = RtfReader::read(stored); }), bare);
    line("plain text only", timeMs([&] { sink = sink + RtfReader::plainText(rtf).size(); }), bare);
    QByteArray written;
    line("write (document -> bytes)", timeMs([&] { written = RtfWriter::write(document); }), bare);
    if (written != rtf)
        std::printf("  !! writing twice gave different bytes\n");

    // The box as the Differences section uses it: show an explanation, save it.
    RichTextBox box;
    box.resize(600, 400);
    line("RichTextBox::setTextRTF", timeMs([&] { box.setTextRTF(stored); }, 3), bare);
    QString saved;
    line("RichTextBox::TextRTF", timeMs([&] { saved = box.TextRTF(); }, 3), bare);
    if (RtfReader::read(saved).plainText() != document.plainText())
        std::printf("  !! the box lost text\n");
    return 0;
}
