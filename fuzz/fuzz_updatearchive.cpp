// libFuzzer target: an update archive as libzip and the entry checks see it.
// Any bytes open as an archive whose every entry has a safe relative path,
// or fail with a PluvixError; entries are read but never unpacked.
#include "frame/pluvixerror.h"
#include "update/updatearchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString fileName = dir.filePath(QStringLiteral("fuzz.zip"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const UpdateArchive archive(fileName);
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
    } catch (const PluvixError &) {
    }
    return 0;
}
