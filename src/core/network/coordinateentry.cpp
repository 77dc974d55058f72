#include "network/coordinateentry.h"

#include "calculation/decimaltext.h"
#include "hydraulics/numberformat.h"
#include "network/linemanholenumbers.h"

#include <cmath>

namespace {

SegmentEntryCheck failedField(const char *field, const char *label, const QString &reason)
{
    SegmentEntryCheck check;
    check.ok = false;
    check.failedField = QString::fromLatin1(field);
    check.message = QStringLiteral("出错：[%1]%2，请检查！").arg(QString::fromUtf8(label), reason);
    return check;
}

struct CoordinateFields
{
    QString CoordinateEntry::*x;
    QString CoordinateEntry::*y;
    const char *xName;
    const char *yName;
    const char *xLabel;
    const char *yLabel;
};

// One manhole's pair: nothing when both are empty.
SegmentEntryCheck readPair(CoordinateEntry &entry, const CoordinateFields &fields, std::optional<QPointF> &point)
{
    QString &x = entry.*fields.x;
    QString &y = entry.*fields.y;
    const bool xEmpty = x.trimmed().isEmpty();
    const bool yEmpty = y.trimmed().isEmpty();
    if (xEmpty && yEmpty) {
        x.clear();
        y.clear();
        point.reset();
        return {};
    }
    if (xEmpty)
        return failedField(fields.xName, fields.xLabel, QStringLiteral("应与Y一起填写"));
    if (yEmpty)
        return failedField(fields.yName, fields.yLabel, QStringLiteral("应与X一起填写"));
    double values[2] = {0, 0};
    QString *texts[2] = {&x, &y};
    const char *names[2] = {fields.xName, fields.yName};
    const char *labels[2] = {fields.xLabel, fields.yLabel};
    for (int i = 0; i < 2; ++i) {
        const std::optional<double> value = parseDecimal(*texts[i]);
        if (!value)
            return failedField(names[i], labels[i], QStringLiteral("数值有误"));
        const QString reason = impossibleCoordinateReason(*value);
        if (!reason.isEmpty())
            return failedField(names[i], labels[i], reason);
        values[i] = *value;
    }
    x = decimalText(values[0]);
    y = decimalText(values[1]);
    point = QPointF(values[0], values[1]);
    return {};
}

QString pointText(const std::optional<QPointF> &point, bool x)
{
    return point ? decimalText(x ? point->x() : point->y()) : QString();
}

} // namespace

QString impossibleCoordinateReason(double value)
{
    if (std::isfinite(value) && std::abs(value) <= kCoordinateLimit_m)
        return {};
    return QStringLiteral("应在%1到%2之间").arg(-kCoordinateLimit_m, 0, 'f', 0).arg(kCoordinateLimit_m, 0, 'f', 0);
}

SegmentEntryCheck ApplyCoordinateEntry(CoordinateEntry &entry, bool withUpstream, SegmentCoordinates &coordinates)
{
    static const CoordinateFields up{&CoordinateEntry::edt_UpX, &CoordinateEntry::edt_UpY, "edt_UpX", "edt_UpY",
                                     "上端井X", "上端井Y"};
    static const CoordinateFields down{&CoordinateEntry::edt_DownX, &CoordinateEntry::edt_DownY, "edt_DownX",
                                       "edt_DownY", "下端井X", "下端井Y"};
    SegmentCoordinates filled;
    if (withUpstream) {
        const SegmentEntryCheck check = readPair(entry, up, filled.upstream);
        if (!check.ok)
            return check;
    }
    const SegmentEntryCheck check = readPair(entry, down, filled.downstream);
    if (!check.ok)
        return check;
    coordinates = filled;
    return {};
}

CoordinateEntry CoordinateEntryOf(const ManholeCoordinates &coordinates, const SegmentEnds &ends)
{
    auto find = [&](const QString &name) -> std::optional<QPointF> {
        const auto it = coordinates.find(name);
        return it == coordinates.end() ? std::nullopt : std::optional<QPointF>(it->second);
    };
    const std::optional<QPointF> up = find(ends.upstream);
    const std::optional<QPointF> down = find(ends.downstream);
    return {pointText(up, true), pointText(up, false), pointText(down, true), pointText(down, false)};
}

void StoreSegmentCoordinates(ManholeCoordinates &coordinates, const SegmentEnds &ends,
                             const SegmentCoordinates &entered, bool withUpstream)
{
    auto store = [&](const QString &name, const std::optional<QPointF> &point) {
        if (point)
            coordinates[name] = *point;
        else
            coordinates.erase(name);
    };
    if (withUpstream)
        store(ends.upstream, entered.upstream);
    store(ends.downstream, entered.downstream);
}

void FollowLineRows(ManholeCoordinates &coordinates, int first, int removed, int added)
{
    LineElevationInputs none;
    RenumberLineManholes(coordinates, none, LineManholeRenumbering::rowsReplaced(first, removed, added));
}
