#include "zippart.h"

#include "frame/zipfilename.h"


#include <zip.h>

std::optional<QByteArray> zipPart(const QString &path, const char *name)
{
    int error = 0;
    zip_t *archive = zip_open(zipFileName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return std::nullopt;
    std::optional<QByteArray> data;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen(archive, name, 0);
        if (file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size))
            data = bytes;
        if (file)
            zip_fclose(file);
    }
    zip_close(archive);
    return data;
}
