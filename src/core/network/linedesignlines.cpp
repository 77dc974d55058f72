#include "network/linedesignlines.h"

#include "frame/pluvixerror.h"


namespace {

const QString kCitySize = QStringLiteral("城镇类型");
const QString kAreaType = QStringLiteral("城区类型");
const QString kRunoffMix = QStringLiteral("径流组成");
const QString kAreaUnit = QStringLiteral("汇水面积单位");
const QString kSquareMetres = QStringLiteral("m2");
const QString kHectares = QStringLiteral("ha");

} // namespace

void writeLineDesignLines(const LineDesignSettings &settings, const SegmentList &segments, QStringList &lines)
{
    if (settings.returnPeriod.citySize != CitySize::NotSet)
        lines << kCitySize + QLatin1Char('=') + citySizeName(settings.returnPeriod.citySize);
    if (settings.returnPeriod.areaType != UrbanAreaType::NotSet)
        lines << kAreaType + QLatin1Char('=') + urbanAreaTypeName(settings.returnPeriod.areaType);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::optional<RunoffMix> &mix = segments[i].runoffMix;
        if (mix && !mix->empty())
            lines << kRunoffMix + QString::number(i + 1) + QLatin1Char('=') + runoffMixText(*mix);
    }
    // The rows keep every area in ha: only another unit typed needs a line.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].areaUnitEntered == kSquareMetres)
            lines << kAreaUnit + QString::number(i + 1) + QLatin1Char('=') + kSquareMetres;
    }
}

LineDesignSettings readLineDesignLines(const NamedLineLookup &find, SegmentList &segments)
{
    LineDesignSettings settings;
    const QString size = find(kCitySize).value_or(QString());
    const std::optional<CitySize> citySize = citySizeOfName(size);
    if (!citySize)
        throw PluvixError(QStringLiteral("城镇类型“%1”无效，应为%2之一").arg(size, citySizeNames().join(u'、')));
    settings.returnPeriod.citySize = *citySize;
    const QString area = find(kAreaType).value_or(QString());
    const std::optional<UrbanAreaType> areaType = urbanAreaTypeOfName(area);
    if (!areaType)
        throw PluvixError(QStringLiteral("城区类型“%1”无效，应为%2之一").arg(area, urbanAreaTypeNames().join(u'、')));
    settings.returnPeriod.areaType = *areaType;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const int row = int(i) + 1;
        const std::optional<QString> text = find(kRunoffMix + QString::number(row));
        if (text && !text->trimmed().isEmpty())
            segments[i].runoffMix = parseRunoffMix(*text, QStringLiteral("管段%1的径流组成").arg(segmentNumber(row)));
        const QString unit = find(kAreaUnit + QString::number(row)).value_or(QString()).trimmed();
        if (!unit.isEmpty() && unit != kSquareMetres && unit != kHectares) {
            throw PluvixError(QStringLiteral("管段%1的汇水面积单位“%2”无效，应为m2或ha").arg(segmentNumber(row), unit));
        }
        segments[i].areaUnitEntered = unit;
    }
    return settings;
}
