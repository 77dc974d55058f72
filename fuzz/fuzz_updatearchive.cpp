// libFuzzer target: an update archive as libzip and the entry checks see it.
// Any bytes, opened from memory, give an archive whose every entry has a safe
// relative path, or fail with a PluvixError; entries are read, never unpacked.
// Its release statement is read within its limit, as the installer reads it.
#include "frame/pluvixerror.h"
#include "update/updatearchive.h"
#include "update/updaterelease.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const UpdateArchive archive(bytes);
        for (const UpdateArchive::Entry &entry : archive.entries()) {
            if (entry.path.isEmpty() || entry.path.startsWith(QLatin1Char('/'))
                || entry.path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                std::abort();
            if (!entry.folder) {
                try {
                    archive.read(entry);
                } catch (const PluvixError &) {
                }
            }
        }
        if (const UpdateArchive::Entry *release = archive.find(updateReleaseEntryName())) {
            try {
                const QByteArray text = archive.read(*release, maxUpdateReleaseBytes);
                if (text.size() > maxUpdateReleaseBytes)
                    std::abort();
                parseUpdateRelease(text);
            } catch (const PluvixError &) {
            }
        }
    } catch (const PluvixError &) {
    }
    return 0;
}
