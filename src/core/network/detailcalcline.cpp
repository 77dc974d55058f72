#include "network/detailcalcline.h"

#include "network/linemanholenumbers.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/pipecatalogue.h"
#include "network/detailcalcfile.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace {

void addText(QCryptographicHash &hash, const QString &text)
{
    // Each text ends with a character no input holds, so "ab"+"c" and
    // "a"+"bc" differ.
    hash.addData(text.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
}

void addOptional(QCryptographicHash &hash, const std::optional<double> &value)
{
    addText(hash, value ? decimalText(*value) : QStringLiteral("-"));
}

// A segment as the data file keeps it: its row and its manhole names.
void addSegment(QCryptographicHash &hash, const TDetailCalcData &segment)
{
    addText(hash, DetailCalcDataToText(segment));
    addText(hash, segment.upstreamNode);
    addText(hash, segment.downstreamNode);
}

} // namespace

void DetailCalcLine::markComputed(const LineComputationInputs &inputs, const PipeCatalogue *pipes)
{
    computedFrom = lineComputationKey(segments, inputs, pipes);
}

LineResultState DetailCalcLine::resultState(const LineComputationInputs &inputs, const PipeCatalogue *pipes) const
{
    if (segments.empty())
        return LineResultState::Empty;
    if (computedFrom && *computedFrom == lineComputationKey(segments, inputs, pipes))
        return LineResultState::Current;
    return anySegmentComputed(segments) ? LineResultState::OutOfDate : LineResultState::NotComputed;
}

QByteArray lineComputationKey(const SegmentList &segments, const LineComputationInputs &inputs,
                              const PipeCatalogue *pipes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &text : {inputs.formula, inputs.repeatYear, inputs.t1, inputs.defaultSlope,
                                inputs.defaultMaterial, inputs.calcByInner ? QStringLiteral("1") : QStringLiteral("0"),
                                inputs.carryAdditionalFlows ? QStringLiteral("1") : QStringLiteral("0"),
                                decimalText(inputs.minPipeDiameter_mm)})
        addText(hash, text);
    QSet<QString> materials;
    for (const TDetailCalcData &segment : segments) {
        addSegment(hash, segment);
        materials.insert(segment.D_管道材质.trimmed());
    }
    if (pipes) {
        QStringList sorted(materials.cbegin(), materials.cend());
        sorted.sort();
        for (const QString &material : sorted) {
            if (IsDitchKind(material))
                continue;
            const PipeMaterialRecord record = pipes->LookUpPipeMaterial(material);
            addText(hash, material);
            addText(hash, decimalText(record.Roughness));
            addText(hash, record.Prefix);
            addText(hash, record.NominalDiameters.join(u'|'));
            addText(hash, record.InnerDiameters.join(u'|'));
        }
    }
    return hash.result();
}

bool segmentsHaveSizes(const SegmentList &segments)
{
    for (const TDetailCalcData &segment : segments) {
        const double size = IsDitchKind(segment.D_管道材质) ? segment.D_沟深度_m : segment.D_管径mm;
        if (size == 0)
            return false;
    }
    return true;
}

bool anySegmentComputed(const SegmentList &segments)
{
    for (const TDetailCalcData &segment : segments) {
        if (segment.D_暴雨强度_lsha != 0 || segment.D_设计流量_ls != 0)
            return true;
    }
    return false;
}

namespace {

// The fields one by one, for a line that no file can hold as it stands.
QByteArray fieldContentKey(const DetailCalcLine &line)
{
    const LineElevationInputs &elevations = line.elevations;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TDetailCalcData &segment : line.segments)
        addSegment(hash, segment);
    QStringList design;
    writeLineDesignLines(line.design, line.segments, design);
    design << ManholeCoordinateLines(line.coordinates);
    for (const QString &text : std::as_const(design))
        addText(hash, text);
    for (const SegmentGround &ground : elevations.ground) {
        addOptional(hash, ground.upstream_m);
        addOptional(hash, ground.downstream_m);
    }
    addOptional(hash, elevations.startInvert_m);
    addOptional(hash, elevations.startDepth_m);
    addText(hash, QString::number(int(elevations.connection)));
    addOptional(hash, elevations.outletLevel_m);
    for (const ManholeGround &ground : elevations.manholeGround) {
        addText(hash, ground.manhole);
        addText(hash, decimalText(ground.ground_m));
    }
    for (const HeadStart &start : elevations.headStarts) {
        addText(hash, start.manhole);
        addOptional(hash, start.invert_m);
        addOptional(hash, start.depth_m);
    }
    addText(hash, line.carryAdditionalFlows ? QStringLiteral("1") : QStringLiteral("0"));
    return hash.result();
}

} // namespace

// The lines the file writer writes of the line: whatever a segment or the
// elevation inputs gain that the file keeps counts without being named here.
QByteArray lineContentKey(const DetailCalcLine &line)
{
    DetailCalcHeader header;
    header.elevations = line.elevations;
    header.elevations.ground.resize(line.segments.size());
    header.coordinates = line.coordinates;
    header.design = line.design;
    const LineElevationInputs &elevations = header.elevations;
    header.carryAdditionalFlows = line.carryAdditionalFlows;
    QStringList lines;
    try {
        lines = DetailCalcFileLines(header, line.segments);
    } catch (const PluvixError &) {
        return fieldContentKey(line);
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &line : lines)
        addText(hash, line);
    // The file names the connection rule only with elevations entered; the
    // rule chosen is kept all the same.
    addText(hash, QString::number(int(elevations.connection)));
    return hash.result();
}

bool sameLine(const DetailCalcLine &a, const DetailCalcLine &b)
{
    return a.computedFrom == b.computedFrom
        && lineContentKey(a) == lineContentKey(b);
}

LineRows changedRows(const DetailCalcLine &a, const DetailCalcLine &b)
{
    const std::size_t common = std::min(a.segments.size(), b.segments.size());
    const std::size_t longer = std::max(a.segments.size(), b.segments.size());
    int first = 0;
    int last = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const TDetailCalcData &x = a.segments[i];
        const TDetailCalcData &y = b.segments[i];
        if (DetailCalcDataToText(x) != DetailCalcDataToText(y) || x.upstreamNode != y.upstreamNode
            || x.downstreamNode != y.downstreamNode) {
            if (first == 0)
                first = int(i) + 1;
            last = int(i) + 1;
        }
    }
    if (longer > common) {
        if (first == 0)
            first = int(common) + 1;
        last = int(longer);
    }
    return first == 0 ? LineRows() : LineRows{first, last};
}

DetailCalcLine lineWithRowsReplaced(DetailCalcLine line, int first, int count, const SegmentList &rows,
                                    const std::vector<SegmentGround> &ground)
{
    const int size = int(line.segments.size());
    first = std::clamp(first, 1, size + 1);
    count = std::clamp(count, 0, size - (first - 1));
    const bool unnamed = rowsUnnamed(line.segments) && rowsUnnamed(rows);
    std::vector<SegmentGround> &lineGround = line.elevations.ground;
    lineGround.resize(line.segments.size());
    const auto at = std::size_t(first - 1);
    line.segments.erase(line.segments.begin() + std::ptrdiff_t(at), line.segments.begin() + std::ptrdiff_t(at) + count);
    lineGround.erase(lineGround.begin() + std::ptrdiff_t(at), lineGround.begin() + std::ptrdiff_t(at) + count);
    std::vector<SegmentGround> added(rows.size());
    std::copy_n(ground.begin(), std::min(ground.size(), rows.size()), added.begin());
    line.segments.insert(line.segments.begin() + std::ptrdiff_t(at), rows.begin(), rows.end());
    lineGround.insert(lineGround.begin() + std::ptrdiff_t(at), added.begin(), added.end());
    if (unnamed)
        RenumberLineManholes(line.coordinates, line.elevations,
                             LineManholeRenumbering::rowsReplaced(first, count, int(rows.size())));
    return line;
}

DetailCalcLine lineWithRowsSwapped(DetailCalcLine line, int row)
{
    if (row < 1 || std::size_t(row) >= line.segments.size())
        return line;
    const auto at = std::size_t(row - 1);
    std::vector<SegmentGround> &ground = line.elevations.ground;
    ground.resize(line.segments.size());
    std::swap(line.segments[at], line.segments[at + 1]);
    std::swap(ground[at], ground[at + 1]);
    if (rowsUnnamed(line.segments))
        RenumberLineManholes(line.coordinates, line.elevations, LineManholeRenumbering::rowsSwapped(row));
    return line;
}

bool rowsUnnamed(const SegmentList &segments)
{
    return std::all_of(segments.begin(), segments.end(), [](const TDetailCalcData &segment) {
        return segment.upstreamNode.isEmpty() && segment.downstreamNode.isEmpty();
    });
}
