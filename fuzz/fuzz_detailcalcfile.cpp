// libFuzzer target: any bytes are read as a detailed-calculation data file or
// refused with a PluvixError; a file of a known version that is read writes
// back to a file that reads again to the same rows.
#include "frame/pluvixerror.h"
#include "network/detailcalcfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DetailCalcFile first;
    try {
        first = ParseDetailCalcBytes(bytes);
    } catch (const PluvixError &) {
        return 0;
    }
    if (first.versionRead.isEmpty())
        return 0;  // a data file of no known version holds nothing to write back
    QByteArray written;
    try {
        written = DetailCalcFileBytes(first.header, first.segments);
    } catch (const PluvixError &) {
        return 0;  // a header text the writer refuses
    }
    const DetailCalcFile second = ParseDetailCalcBytes(written);
    const DetailCalcFile third = ParseDetailCalcBytes(DetailCalcFileBytes(second.header, second.segments));
    if (second.segments.size() != first.segments.size() || third.segments.size() != first.segments.size())
        std::abort();
    for (std::size_t i = 0; i < second.segments.size(); ++i) {
        if (DetailCalcDataToText(second.segments[i]) != DetailCalcDataToText(third.segments[i]))
            std::abort();
    }
    return 0;
}
