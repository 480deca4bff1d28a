// Writes the .docx of an output buffer of N lines (default 5000) and prints the time
// beside the bare zip of the same parts' bytes, as a ratio.

#include "data/apppaths.h"
#include "data/phoneticipa.h"
#include "output/documentexport.h"
#include "output/docxwriter.h"

#include "benchsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kStepWidth = 44;

QString buffer(int lines)
{
    const QString ipa = PhoneticIpa::toIpa(QStringLiteral("/ 5s\\:veI/"));
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        switch (i % 3) {
        case 0:
            out << QStringLiteral("■ %1. %2 调查；测量；考察 the word in a sentence").arg(i).arg(benchWord(i));
            break;
        case 1:
            out << QStringLiteral("%1 %2 n. 调查，测量").arg(benchWord(i), ipa);
            break;
        default:
            out << QStringLiteral("give up %1 放弃，停止做某事").arg(benchWord(i));
            break;
        }
    }
    return out.join(QStringLiteral("\r\n"));
}

void line(const QString &step, double ms, double bareMs)
{
    std::printf("%-*s %9.2f ms   bare zip %9.2f ms   ratio %6.2f\n", kStepWidth, qPrintable(step), ms, bareMs,
                bareMs > 0 ? ms / bareMs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    const int lines = sizeArgument(argc, argv, 1, 5000);
    AppPaths::setAppFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QString header = QDir(AppPaths::designFolder()).filePath(QStringLiteral("Header1.bmp"));
    const QString text = buffer(lines);
    QTemporaryDir dir;

    DocxWriter reference;
    reference.setBody(text);
    reference.setFooterText(DocumentExport::footerText());
    reference.setHeaderPictureFile(header);
    QList<std::pair<QString, QByteArray>> parts;
    for (const QString &name : reference.partNames())
        parts.append({name, reference.part(name)});
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    qint64 zipped = 0;

    const double bareMs = timeMs([&] { zipped = DocxWriter::zipParts(parts, stamp).size(); });
    const double partsMs = timeMs([&] {
        DocxWriter writer;
        writer.setBody(text);
        writer.setFooterText(DocumentExport::footerText());
        writer.setHeaderPictureFile(header);
        (void)writer.toZip();
    });
    int run = 0;
    const double fileMs = timeMs([&] {
        DocxWriter writer;
        writer.setBody(text);
        writer.setFooterText(DocumentExport::footerText());
        writer.setHeaderPictureFile(header);
        writer.write(dir.filePath(QStringLiteral("bench-%1.docx").arg(++run)));
    });
    DocumentExport exporter;
    exporter.setFolder(dir.filePath(QStringLiteral("export")));
    exporter.setOpener([](const QString &) { return true; });
    const double exportMs = timeMs([&] { exporter.exportBuffer(text, header); });

    std::printf("output buffer of %d lines, %lld characters; .docx %lld bytes\n", lines,
                static_cast<long long>(text.size()), static_cast<long long>(zipped));
    line(QStringLiteral("compose parts and zip in memory"), partsMs, bareMs);
    line(QStringLiteral("write the .docx beside, rename"), fileMs, bareMs);
    line(QStringLiteral("export: unique name, write, open"), exportMs, bareMs);
    return 0;
}
