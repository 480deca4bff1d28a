// libFuzzer target: any bytes read as RTF, as bytes and as stored text, must
// read without a crash, a hang or a sanitizer report; both readings give the
// same text; and what is written from it reads back to the same text and
// writes again to the same bytes.

#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "rtf codec: %s\n", what);
        std::abort();
    }
}

void readStored(const QString &stored)
{
    const RtfDocument document = RtfReader::read(stored);
    check(!document.paragraphs.isEmpty(), "a stored text read to no paragraph");
    check(RtfReader::plainText(stored) == document.plainText(), "stored text: plain text differs from document");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const RtfDocument document = RtfReader::read(bytes);
    check(!document.paragraphs.isEmpty(), "read to no paragraph");
    const QString text = document.plainText();
    check(RtfReader::plainText(bytes) == text, "plain text differs from document");

    const QByteArray written = RtfWriter::write(document);
    const RtfDocument again = RtfReader::read(written);
    check(again.plainText() == text, "text changed by write and read");
    check(RtfWriter::write(again) == written, "second write differs from the first");

    // The same input as a database text field, byte for character or, by the
    // first byte, as UTF-16, which brings raw non-ASCII characters and lone
    // surrogates.
    if (size == 0 || (data[0] & 1) == 0) {
        readStored(QString::fromLatin1(bytes));
    } else {
        QString utf16(qsizetype((size - 1) / 2), Qt::Uninitialized);
        if (!utf16.isEmpty())
            std::memcpy(utf16.data(), data + 1, utf16.size() * sizeof(char16_t));
        readStored(utf16);
    }
    return 0;
}
