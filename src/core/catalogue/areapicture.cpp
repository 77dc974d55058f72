#include "catalogue/areapicture.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QStringList pictureExtensions = {QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".gif"),
                                       QStringLiteral(".bmp")};

// Cities whose districts share one picture made for the whole city: every
// city whose name contains one of these uses "<province>-<name>".
const QStringList sharedCityNames = {QStringLiteral("广州"), QStringLiteral("雄安新区")};

constexpr int designWidth_px = 300;
constexpr int designHeight_px = 350;
constexpr int designDpi = 96;

// The base names (without extension) tried for one extension, in order.
QStringList candidateBaseNames(const QString &province, const QString &city)
{
    QStringList names{province};
    for (const QString &shared : sharedCityNames) {
        if (city.contains(shared))
            names.append(province + QLatin1Char('-') + shared);
    }
    names.append(province + QLatin1Char('-') + city);
    return names;
}

} // namespace

QString findAreaPicture(const QString &resDir, const QString &province, const QString &city)
{
    const QDir dir(resDir);
    const QStringList baseNames = candidateBaseNames(province, city);
    for (const QString &extension : pictureExtensions) {
        for (const QString &baseName : baseNames) {
            const QString fileName = dir.filePath(baseName + extension);
            if (QFileInfo(fileName).isFile())
                return fileName;
        }
    }
    return QString();
}

int scaleToDpi(int pixels, int dpi)
{
    return pixels * dpi / designDpi;
}

QSize compactAreaWindowSize(int dpi)
{
    return QSize(scaleToDpi(designWidth_px, dpi), scaleToDpi(designHeight_px, dpi));
}

QSize toggledAreaWindowSize(const QSize &pictureSize_px, int clientWidth_px, int dpi)
{
    if (scaleToDpi(pictureSize_px.width(), dpi) == clientWidth_px)
        return compactAreaWindowSize(dpi);
    return QSize(scaleToDpi(pictureSize_px.width(), dpi), scaleToDpi(pictureSize_px.height(), dpi));
}
