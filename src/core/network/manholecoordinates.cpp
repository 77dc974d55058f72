#include "network/manholecoordinates.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "network/networktopology.h"

#include <QLineF>
#include <cmath>

namespace {

const QString kCoordinate = QStringLiteral("井坐标");

} // namespace

std::vector<SegmentEnds> LineSegmentEnds(std::size_t count)
{
    std::vector<SegmentEnds> ends;
    ends.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ends.push_back({QString::number(i + 1), QString::number(i + 2)});
    return ends;
}

namespace {

std::vector<SegmentEnds> endsOf(const std::vector<SegmentManholes> &rows)
{
    std::vector<SegmentEnds> ends;
    ends.reserve(rows.size());
    for (const SegmentManholes &manholes : rows)
        ends.push_back({manholes.upstream, manholes.downstream});
    return ends;
}

} // namespace

std::vector<SegmentEnds> NetworkSegmentEnds(const SegmentList &segments)
{
    return endsOf(ResolveSegmentManholes(segments));
}

std::vector<SegmentEnds> NetworkSegmentEnds(const NetworkTopology &topology)
{
    return endsOf(topology.segmentManholes());
}

std::optional<double> CoordinateLength_m(const ManholeCoordinates &coordinates, const SegmentEnds &ends)
{
    const auto a = coordinates.find(ends.upstream);
    const auto b = coordinates.find(ends.downstream);
    if (a == coordinates.end() || b == coordinates.end())
        return std::nullopt;
    return QLineF(a->second, b->second).length();
}

bool LengthDisagreesWithCoordinates(double length_m, const ManholeCoordinates &coordinates, const SegmentEnds &ends)
{
    const std::optional<double> distance = CoordinateLength_m(coordinates, ends);
    return distance && std::abs(length_m - *distance) > 0.01 * *distance;
}

QString LengthDisagreementMessage(double length_m, double distance_m)
{
    return QStringLiteral("管段长度%1m与检查井坐标间的距离%2m相差超过1%")
        .arg(FormatDecimals(length_m, 2), FormatDecimals(distance_m, 2));
}

void AddLengthDisagreements(const SegmentList &segments, const std::vector<SegmentEnds> &ends,
                            const ManholeCoordinates &coordinates, std::vector<QStringList> &warnings)
{
    for (std::size_t i = 0; i < segments.size() && i < ends.size() && i < warnings.size(); ++i) {
        const double length = segments[i].D_管段长度_m;
        if (LengthDisagreesWithCoordinates(length, coordinates, ends[i]))
            warnings[i] << LengthDisagreementMessage(length, *CoordinateLength_m(coordinates, ends[i]));
    }
}

int FillLengthsFromCoordinates(SegmentList &segments, const std::vector<SegmentEnds> &ends,
                               const ManholeCoordinates &coordinates)
{
    int changed = 0;
    for (std::size_t i = 0; i < segments.size() && i < ends.size(); ++i) {
        const std::optional<double> distance = CoordinateLength_m(coordinates, ends[i]);
        if (!distance)
            continue;
        const double rounded = std::round(*distance * 100) / 100;
        if (segments[i].D_管段长度_m != rounded) {
            segments[i].D_管段长度_m = rounded;
            ++changed;
        }
    }
    return changed;
}

QStringList ManholeCoordinateLines(const ManholeCoordinates &coordinates)
{
    QStringList lines;
    for (const auto &[name, position] : coordinates)
        lines << kCoordinate + name + QLatin1Char('=') + decimalText(position.x()) + QLatin1Char('|')
                     + decimalText(position.y());
    return lines;
}

ManholeCoordinates ReadManholeCoordinates(const QStringList &lines)
{
    ManholeCoordinates coordinates;
    for (const QString &line : lines) {
        if (!line.startsWith(kCoordinate))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.mid(kCoordinate.size(), equals - kCoordinate.size());
        const QStringList xy = line.mid(equals + 1).split(QLatin1Char('|'));
        const std::optional<double> x = xy.size() == 2 ? parseDecimal(xy[0]) : std::nullopt;
        const std::optional<double> y = xy.size() == 2 ? parseDecimal(xy[1]) : std::nullopt;
        const double east = x.value_or(qQNaN());
        const double north = y.value_or(qQNaN());
        if (name.isEmpty() || !std::isfinite(east) || !std::isfinite(north)) {
            throw PluvixError(QStringLiteral("检查井%1的坐标“%2”无效，应为“X|Y”")
                                  .arg(name, line.mid(equals + 1)));
        }
        // The first line of a name counts, as for every other name.
        coordinates.emplace(name, QPointF(east, north));
    }
    return coordinates;
}

bool UpstreamIsHead(const std::vector<SegmentEnds> &ends, std::size_t at)
{
    const QString upstream = ends[at].upstream.toUpper();
    for (std::size_t j = 0; j < ends.size(); ++j) {
        if (j != at && ends[j].downstream.toUpper() == upstream)
            return false;
    }
    return true;
}
