#include "update/updatepaths.h"

#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"

#include <QFile>

namespace {

bool startsWithDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
           && path.at(0).unicode() < 0x80;
}

} // namespace

std::optional<QString> relativeUpdatePath(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || startsWithDriveLetter(path))
        return std::nullopt;
    QStringList kept;
    for (const QString &component : path.split(QLatin1Char('/'))) {
        if (component == QLatin1String(".."))
            return std::nullopt;
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        kept.append(component);
    }
    // "./C:x" would start with a drive once its "." is dropped.
    if (kept.isEmpty() || startsWithDriveLetter(kept.first()))
        return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

QStringList readUpdateFileList(const QByteArray &bytes)
{
    QStringList lines;
    for (const QString &line : textFileLinesFromBytes(bytes).lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QStringList programFileList()
{
    QFile resource(QStringLiteral(":/UPDATEINI"));
    if (!resource.open(QIODevice::ReadOnly))
        throw PluvixError(QStringLiteral("程序文件损坏，请重新下载新程序文件！"));
    return readUpdateFileList(resource.readAll());
}
