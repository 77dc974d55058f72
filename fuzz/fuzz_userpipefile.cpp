// libFuzzer target: the user pipe file "自定义管道.ini" (ini reading in GBK or
// by byte-order mark, then every section as a pipe material record).
#include "frame/pluvixerror.h"
#include "hydraulics/userpipefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const UserPipeFile file = UserPipeFile::fromBytes(bytes);
        for (const QString &name : file.sectionNames()) {
            const std::optional<PipeMaterialRecord> record = file.record(name);
            if (!record)
                std::abort();  // every listed section has a record
        }
    } catch (const PluvixError &) {
    }
    return 0;
}
