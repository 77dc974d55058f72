// libFuzzer target: the update endpoint's answer. Any body gives an update
// record or a PluvixError; a record always has its version as a number.
#include "frame/pluvixerror.h"
#include "update/updateresponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const UpdateInfo info = parseUpdateResponse(bytes, QStringLiteral("2.24"));
        if (!versionNumber(info.version))
            std::abort();
    } catch (const PluvixError &) {
    }
    return 0;
}
