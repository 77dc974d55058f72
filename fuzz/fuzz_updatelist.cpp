// libFuzzer target: the update's text inputs besides the endpoint's answer:
// the file list "update.ini" with the path check of every line, the trusted
// keys "update-keys.txt", a ".sig" text and the release statement
// "release.txt". A path that passes the check is relative, "/"-separated and
// free of "." and ".." components; a statement that is read names one version
// that is a number, and is never longer than its limit.
#include "frame/pluvixerror.h"
#include "update/updatearchive.h"
#include "update/updatepaths.h"
#include "update/updaterelease.h"
#include "update/updateresponse.h"
#include "update/updatesignature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkPath(const QString &name)
{
    const std::optional<QString> path = relativeUpdatePath(name);
    if (UpdateArchive::entryNameProblem(name).isEmpty() != (path && !path->startsWith(QLatin1String("backup/"))
                                                           && *path != QLatin1String("backup")
                                                           && *path != QLatin1String("install-record.json")))
        std::abort();
    if (!path)
        return;
    const bool driveLetter = path->size() >= 2 && path->at(1) == QLatin1Char(':') && path->at(0).unicode() < 0x80
                             && path->at(0).isLetter();
    if (path->isEmpty() || path->startsWith(QLatin1Char('/')) || path->contains(QLatin1Char('\\')) || driveLetter)
        std::abort();
    for (const QString &component : path->split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        for (const QString &line : readUpdateFileList(bytes))
            checkPath(line);
    } catch (const PluvixError &) {
    }
    checkPath(QString::fromUtf8(bytes));
    try {
        parseTrustedUpdateKeys(bytes);
    } catch (const PluvixError &) {
    }
    try {
        if (parseUpdateSignature(bytes).size() != 64)
            std::abort();
    } catch (const PluvixError &) {
    }
    try {
        const UpdateRelease release = parseUpdateRelease(bytes);
        if (bytes.size() > maxUpdateReleaseBytes || !versionNumber(release.version))
            std::abort();
        try {
            requireNewerRelease(release, QStringLiteral("2.24"));
            if (!isNewerVersion(release.version, QStringLiteral("2.24")))
                std::abort();
        } catch (const PluvixError &) {
        }
    } catch (const PluvixError &) {
    }
    return 0;
}
