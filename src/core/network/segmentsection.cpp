#include "network/segmentsection.h"

#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipecatalogue.h"
#include "hydraulics/pipematerialrecord.h"

#include <QHash>

#include <algorithm>

namespace {

// The outer-diameter series: "de" and "dn" (lower case) name the outside
// diameter of plastic pipes, while "DN" and "d" name a nominal or inner size.
bool isOuterDiameterPrefix(const QString &prefix)
{
    return prefix == u"de" || prefix == u"dn";
}

void resolvePipe(const TDetailCalcData &segment, const PipeMaterialRecord *record, SegmentSection &section)
{
    double inner_mm = segment.D_内径mm != 0 ? segment.D_内径mm : segment.D_管径mm;
    if (record) {
        section.roughness = record->Roughness;
        section.pipeType = record->PipeType;
    }
    if (record && segment.D_管径mm != 0) {
        const int count = std::min(record->NominalDiameters.size(), record->InnerDiameters.size());
        for (int i = 0; i < count; ++i) {
            const std::optional<double> nominal = parseDecimal(record->NominalDiameters.at(i));
            if (!nominal || *nominal != segment.D_管径mm)
                continue;
            const std::optional<double> entryInner = parseDecimal(record->InnerDiameters.at(i));
            if (!entryInner || *entryInner <= 0)
                continue;
            const double nominal_mm = *nominal;
            const double entryInner_mm = *entryInner;
            inner_mm = entryInner_mm;
            // The catalogue's wall where it gives one (the concrete series, whose
            // nominal size is the inner diameter), else the outer-diameter series'.
            if (const std::optional<double> wall_mm = wallThicknessAt(*record, i)) {
                section.wall_m = *wall_mm / 1000;
                section.wallKnown = true;
            } else if (isOuterDiameterPrefix(record->Prefix.trimmed()) && nominal_mm > entryInner_mm) {
                section.wall_m = (nominal_mm - entryInner_mm) / 2 / 1000;
                section.wallKnown = true;
            }
            break;
        }
    }
    section.height_m = inner_mm / 1000;
    section.bottomWidth_m = section.height_m;
}

} // namespace

SegmentSection ResolveSegmentSection(const TDetailCalcData &segment, const PipeMaterialRecord *record)
{
    SegmentSection section;
    const QString &material = segment.D_管道材质;
    section.ditch = IsDitchKind(material);
    if (!section.ditch) {
        resolvePipe(segment, record, section);
        return section;
    }
    section.open = IsOpenDitch(material);
    section.shape = IsTrapezoidDitch(material) ? SectionShape::Trapezoidal : SectionShape::Rectangular;
    section.height_m = segment.D_沟深度_m;
    section.bottomWidth_m = segment.D_沟底宽_m;
    section.sideSlope = section.shape == SectionShape::Trapezoidal ? segment.D_沟边坡系数 : 0;
    section.roughness = segment.D_粗糙系数;
    return section;
}

std::vector<SegmentSection> ResolveSegmentSections(const SegmentList &segments, const PipeCatalogue *pipes)
{
    QHash<QString, PipeMaterialRecord> records;  // one catalogue lookup per material
    std::vector<SegmentSection> sections;
    sections.reserve(segments.size());
    for (const TDetailCalcData &segment : segments) {
        const PipeMaterialRecord *record = nullptr;
        if (pipes && !IsDitchKind(segment.D_管道材质)) {
            const QString material = segment.D_管道材质.trimmed();
            auto found = records.find(material);
            if (found == records.end())
                found = records.insert(material, pipes->LookUpPipeMaterial(material));
            record = &*found;
        }
        sections.push_back(ResolveSegmentSection(segment, record));
    }
    return sections;
}
