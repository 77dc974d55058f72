// libFuzzer target: the settings file "options.ini" (UTF-8 with or without
// its mark, or UTF-16 by mark): any bytes give settings, never a crash.
#include "frame/pluvixerror.h"
#include "frame/settingsfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        settingsFromBytes(bytes);
    } catch (const PluvixError &) {
    }
    return 0;
}
