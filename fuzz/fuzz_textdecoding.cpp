// libFuzzer target: the decoding of a user's text file by its byte-order
// mark (GBK without one) and the split into lines. No line holds a line
// break, and UTF-16 text written back and read again gives the same lines
// (GBK and UTF-8 turn undecodable bytes into U+FFFD, which GBK cannot hold
// and which would not compare).
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A mark repeated after the first one is dropped on reading (the decoder
// takes it for the mark), so text that begins with U+FEFF loses it when read
// back: harmless, and not compared.
QStringList withoutLeadingMarks(QStringList lines)
{
    while (!lines.isEmpty() && lines.first().startsWith(QChar(0xfeff)))
        lines.first().remove(0, 1);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TextFileLines file = textFileLinesFromBytes(bytes);
        for (const QString &line : file.lines) {
            if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
                std::abort();
        }
        if (file.encoding != TextFileEncoding::Utf16LE && file.encoding != TextFileEncoding::Utf16BE)
            return 0;
        const TextFileLines again = textFileLinesFromBytes(textFileLinesToBytes(file));
        if (again.encoding != file.encoding || withoutLeadingMarks(again.lines) != withoutLeadingMarks(file.lines))
            std::abort();
    } catch (const PluvixError &) {
    }
    return 0;
}
