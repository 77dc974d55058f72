#include "network/segmententry.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "network/linemanholenumbers.h"
#include "network/segmentgrid.h"
#include "network/segmentvalidation.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace {

struct CheckedField
{
    QString SegmentEntry::*text;
    const char *name;
    const char *label;
    std::optional<SegmentField> range;  // values no segment can have are refused too
};

// A number the checks have passed.
double checkedNumber(const QString &text)
{
    return parseDecimal(text).value_or(0);
}

// The return period and the depth are not checked with the others: a text
// that is not a number is reported naming the segment and the field.
double numberOrThrow(const QString &text, const QString &segment, const QString &field)
{
    const std::optional<double> value = parseDecimal(text);
    if (!value)
        throw PluvixError(QStringLiteral("管段%1的%2'%3'不是有效的数值").arg(segment, field, text));
    return *value;
}

SegmentEntryCheck failedCheck(const char *field, const QString &label, const QString &reason)
{
    SegmentEntryCheck check;
    check.ok = false;
    check.failedField = QString::fromLatin1(field);
    check.message = QStringLiteral("出错：") + label + reason;
    return check;
}

// The number formed by the digits of an entry such as "dn300", in order.
double digitsOf(const QString &text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    }
    return digits.isEmpty() ? 0 : digits.toDouble();
}

} // namespace

SegmentDialogLayout LayoutSegmentDialog(bool addMode, int kindIndex)
{
    using Row = SegmentDialogRow;
    SegmentDialogLayout layout;
    if (kindIndex == 0) {
        if (!addMode)
            layout.rows << Row::Diameter;
        layout.rows << Row::Slope << Row::ExtraFlow;
        layout.slopeLabel = QStringLiteral("管道坡度:");
        return layout;
    }
    if (!addMode)
        layout.rows << Row::Depth;
    layout.rows << Row::Width;
    if (kindIndex % 2 == 0)
        layout.rows << Row::SideSlope;
    layout.rows << Row::Roughness << Row::Slope << Row::ExtraFlow;
    layout.slopeLabel = QStringLiteral("明沟坡度");
    return layout;
}

SegmentEntryCheck ApplySegmentEntry(SegmentEntry &entry, SegmentDialogMode mode, TDetailCalcData &segment, int row)
{
    return ApplySegmentEntry(entry, mode, segment, segmentNumber(row));
}

SegmentEntryCheck ApplySegmentEntry(SegmentEntry &entry, SegmentDialogMode mode, TDetailCalcData &segment,
                                    const QString &label)
{
    QList<CheckedField> fields{
        {&SegmentEntry::edt_PipeLength, "edt_PipeLength", "[管段长度]", SegmentField::Length},
        {&SegmentEntry::edt_WaterArea, "edt_WaterArea", "[汇水面积]", SegmentField::Area},
        {&SegmentEntry::edt_JingLiuXiShu, "edt_JingLiuXiShu", "[径流系数]", SegmentField::Runoff},
        {&SegmentEntry::edt_HengGuanPoDu, "edt_HengGuanPoDu", "[管段坡度]", std::nullopt},
        {&SegmentEntry::edt_ZhuanFlow, "edt_ZhuanFlow", "[附加流量]", SegmentField::ExtraFlow},
    };
    const bool ditch = IsDitchKind(entry.material);
    if (ditch) {
        fields << CheckedField{&SegmentEntry::EditGouKuan, "EditGouKuan", "[明沟底宽]", std::nullopt}
               << CheckedField{&SegmentEntry::EditGouCuCaoXiShu, "EditGouCuCaoXiShu", "[粗糙系数]", std::nullopt};
    }
    if (IsTrapezoidDitch(entry.material))
        fields << CheckedField{&SegmentEntry::EditBianPoXiShu, "EditBianPoXiShu", "[边坡系数]", std::nullopt};

    // Each field that passes is rewritten at once, also when a later one fails.
    for (const CheckedField &field : fields) {
        const QString label = QString::fromUtf8(field.label);
        const std::optional<double> value = parseDecimal(entry.*field.text);
        if (!value)
            return failedCheck(field.name, label, QStringLiteral("数值有误，请检查！"));
        if (field.range) {
            const QString reason = impossibleValueReason(*field.range, *value);
            if (!reason.isEmpty())
                return failedCheck(field.name, label, reason + QStringLiteral("，请检查！"));
        }
        entry.*field.text = decimalText(*value);
    }

    TDetailCalcData filled = segment;
    filled.D_重现期_y = numberOrThrow(entry.edt_RepeatYear, label, QStringLiteral("重现期"));
    const QString periodReason = impossibleValueReason(SegmentField::ReturnPeriod, filled.D_重现期_y);
    if (!periodReason.isEmpty())
        return failedCheck("edt_RepeatYear", QStringLiteral("[重现期]"), periodReason + QStringLiteral("，请检查！"));
    const double length = checkedNumber(entry.edt_PipeLength);
    filled.D_管段长度_m = entry.lengthUnit == u"km" ? length * 1000 : length;
    const double area = checkedNumber(entry.edt_WaterArea);
    filled.D_本段汇水面积_ha = entry.areaUnit == u"m2" ? area / 10000 : area;
    filled.areaUnitEntered = entry.areaUnit;
    filled.D_径流系数 = checkedNumber(entry.edt_JingLiuXiShu);
    filled.D_附加流量_ls = checkedNumber(entry.edt_ZhuanFlow);
    filled.runoffMix = entry.runoffMix;
    filled.D_管道材质 = entry.material;
    if (ditch) {
        filled.D_粗糙系数 = checkedNumber(entry.EditGouCuCaoXiShu);
        filled.D_沟底宽_m = checkedNumber(entry.EditGouKuan);
        filled.D_沟边坡系数 = IsTrapezoidDitch(entry.material) ? checkedNumber(entry.EditBianPoXiShu) : 0;
        filled.D_沟深度_m = mode == SegmentDialogMode::Modify
            ? numberOrThrow(entry.EditGouShen, label, QStringLiteral("有效水深"))
            : 0;
    } else if (mode != SegmentDialogMode::Modify) {
        filled.D_管径mm = 0;
        filled.D_内径mm = 0;
    } else if (!entry.diameterEntry.isEmpty()) {
        filled.D_管径mm = digitsOf(entry.diameterEntry);
        filled.D_内径mm = parseDecimal(entry.innerDiameter).value_or(0);
    }
    filled.D_坡度千分之 = checkedNumber(entry.edt_HengGuanPoDu);
    segment = filled;
    return {};
}

SegmentEntryCheck ApplyGroundEntry(SegmentEntry &entry, SegmentGround &ground)
{
    struct GroundField
    {
        QString SegmentEntry::*text;
        std::optional<double> SegmentGround::*value;
        const char *name;
        const char *label;
    };
    const GroundField fields[] = {
        {&SegmentEntry::edt_GroundUp, &SegmentGround::upstream_m, "edt_GroundUp", "[上端地面标高]"},
        {&SegmentEntry::edt_GroundDown, &SegmentGround::downstream_m, "edt_GroundDown", "[下端地面标高]"},
    };
    SegmentGround filled;
    for (const GroundField &field : fields) {
        QString &text = entry.*field.text;
        if (text.trimmed().isEmpty()) {
            text.clear();
            continue;
        }
        const QString label = QString::fromUtf8(field.label);
        const std::optional<double> value = parseDecimal(text);
        if (!value)
            return failedCheck(field.name, label, QStringLiteral("数值有误，请检查！"));
        const QString reason = impossibleValueReason(SegmentField::GroundElevation, *value);
        if (!reason.isEmpty())
            return failedCheck(field.name, label, reason + QStringLiteral("，请检查！"));
        text = decimalText(*value);
        filled.*field.value = *value;
    }
    ground = filled;
    return {};
}

SegmentEntryCheck ApplySegmentEntryWithGround(SegmentEntry &entry, SegmentDialogMode mode,
                                              TDetailCalcData &segment, SegmentGround &ground, int row)
{
    return ApplySegmentEntryWithGround(entry, mode, segment, ground, segmentNumber(row));
}

SegmentEntryCheck ApplySegmentEntryWithGround(SegmentEntry &entry, SegmentDialogMode mode,
                                              TDetailCalcData &segment, SegmentGround &ground, const QString &label)
{
    TDetailCalcData filled = segment;
    SegmentEntryCheck check = ApplySegmentEntry(entry, mode, filled, label);
    if (!check.ok)
        return check;
    SegmentGround groundFilled;
    check = ApplyGroundEntry(entry, groundFilled);
    if (!check.ok)
        return check;
    segment = filled;
    ground = groundFilled;
    return check;
}

SegmentEntry SegmentEntryFromRow(const QStringList &cells, const QStringList &materials, int fallbackMaterial,
                                 int &materialIndex)
{
    SegmentEntry entry;
    entry.edt_PipeLength = cells.value(ColLength);
    const std::optional<double> area_ha = parseDecimal(cells.value(ColArea));
    entry.edt_WaterArea = area_ha ? decimalText(RoundToDecimals(*area_ha * 10000, 6)) : cells.value(ColArea);
    entry.edt_JingLiuXiShu = cells.value(ColRunoff);

    const QString material = cells.value(ColMaterial);
    materialIndex = int(materials.indexOf(material));
    if (materialIndex < 0) {
        for (const QString &kind : DitchKinds()) {
            if (material.contains(kind)) {
                materialIndex = int(materials.indexOf(kind));
                break;
            }
        }
    }
    if (materialIndex < 0 && !materials.isEmpty())
        materialIndex = fallbackMaterial;
    entry.material = materials.value(materialIndex);

    if (IsDitchKind(material)) {
        entry.EditGouCuCaoXiShu = TextBetween(material, QStringLiteral("n="), QStringLiteral(" "));
        if (IsTrapezoidDitch(material))
            entry.EditBianPoXiShu = TextBetween(material, QStringLiteral("m="), QStringLiteral(" "));
        entry.EditGouKuan = cells.value(ColDiameter);
        entry.EditGouShen = TextBetween(cells.value(ColInner), QString(QChar(0x00D7)), QStringLiteral(" "));
    } else {
        entry.diameterEntry = cells.value(ColDiameter).trimmed();
    }
    entry.edt_RepeatYear = cells.value(ColReturnPeriod);
    entry.edt_HengGuanPoDu = cells.value(ColSlope);
    entry.edt_ZhuanFlow = cells.value(ColExtraFlow);
    return entry;
}

namespace {

bool sameElevation(double a_m, double b_m)
{
    return FormatDecimals(a_m, 3) == FormatDecimals(b_m, 3);
}

} // namespace

namespace {

// The manholes as the topology tells them apart: a name in any letter case.
QString manholeKey(const QString &name)
{
    return name.toUpper();
}

QString endAt(const SegmentManholes &names, bool upstream)
{
    return QStringLiteral("管段") + names.label() + (upstream ? QStringLiteral("上端") : QStringLiteral("下端"));
}

const QString &manholeLineAt()
{
    static const QString at = QStringLiteral("检查井地面标高");
    return at;
}

// Calls visit(manhole, ground_m, at) for every ground the table gives a
// manhole: the manhole lines, then each segment's two ends in row order,
// leaving out row `except`; stops when visit returns false.
template <typename Visit>
void forEachGround(const SegmentList &segments, const std::vector<SegmentGround> &ground,
                   const std::vector<ManholeGround> &manholeGround, std::size_t except, Visit visit)
{
    for (const ManholeGround &line : manholeGround) {
        if (!visit(line.manhole, line.ground_m, manholeLineAt()))
            return;
    }
    const std::vector<SegmentManholes> names = ResolveSegmentManholes(segments);
    const std::size_t n = std::min(names.size(), ground.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i == except)
            continue;
        if (ground[i].upstream_m && !visit(names[i].upstream, *ground[i].upstream_m, endAt(names[i], true)))
            return;
        if (ground[i].downstream_m && !visit(names[i].downstream, *ground[i].downstream_m, endAt(names[i], false)))
            return;
    }
}

} // namespace

std::optional<GroundConflict> findGroundConflict(const SegmentList &segments, const std::vector<SegmentGround> &ground,
                                                 const std::vector<ManholeGround> &manholeGround)
{
    QHash<QString, KnownGround> known;
    std::optional<GroundConflict> conflict;
    forEachGround(segments, ground, manholeGround, std::size_t(-1),
                  [&](const QString &manhole, double ground_m, const QString &at) {
                      const QString key = manholeKey(manhole);
                      const auto found = known.constFind(key);
                      if (found == known.constEnd()) {
                          known.insert(key, {ground_m, at});
                          return true;
                      }
                      if (sameElevation(found->ground_m, ground_m))
                          return true;
                      conflict = GroundConflict{manhole, found->ground_m, found->at, ground_m, at};
                      return false;
                  });
    return conflict;
}

QString groundConflictMessage(const GroundConflict &conflict)
{
    return QStringLiteral("检查井%1有两个设计地面标高：%2m（%3）与%4m（%5）")
        .arg(conflict.manhole, decimalText(conflict.first_m), conflict.firstAt, decimalText(conflict.second_m),
             conflict.secondAt);
}

std::optional<KnownGround> knownManholeGround(const QString &manhole, const SegmentList &segments,
                                              const std::vector<SegmentGround> &ground,
                                              const std::vector<ManholeGround> &manholeGround, std::size_t except)
{
    const QString key = manholeKey(manhole);
    std::optional<KnownGround> known;
    if (key.isEmpty())
        return known;
    forEachGround(segments, ground, manholeGround, except, [&](const QString &name, double ground_m, const QString &at) {
        if (manholeKey(name) != key)
            return true;
        known = KnownGround{ground_m, at};
        return false;
    });
    return known;
}

void fillGroundFromNeighbours(SegmentEntry &entry, const SegmentList &segments, const std::vector<SegmentGround> &ground,
                              const std::vector<ManholeGround> &manholeGround)
{
    const auto groundText = [&](const QString &manhole) {
        const std::optional<KnownGround> known = knownManholeGround(manhole.trimmed(), segments, ground, manholeGround);
        return known ? decimalText(known->ground_m) : QString();
    };
    entry.edt_GroundUp = groundText(entry.edt_UpstreamNode);
    entry.edt_GroundDown = groundText(entry.edt_DownstreamNode);
}

SegmentEntryCheck checkGroundAgainstNeighbours(const SegmentList &segments, const std::vector<SegmentGround> &ground,
                                               const std::vector<ManholeGround> &manholeGround, std::size_t row)
{
    if (row >= segments.size() || row >= ground.size())
        return {};
    const SegmentManholes names = ResolveSegmentManholes(segments)[row];
    const auto check = [&](const char *field, const char *label, const std::optional<double> &entered_m,
                           const QString &manhole) -> SegmentEntryCheck {
        if (!entered_m)
            return {};
        const std::optional<KnownGround> known = knownManholeGround(manhole, segments, ground, manholeGround, row);
        if (!known || sameElevation(known->ground_m, *entered_m))
            return {};
        return failedCheck(field, QString::fromUtf8(label),
                           QStringLiteral("%1m与检查井%2的地面标高%3m（%4）不同，一个检查井只有一个地面标高，请检查！")
                               .arg(decimalText(*entered_m), manhole, decimalText(known->ground_m), known->at));
    };
    SegmentEntryCheck up = check("edt_GroundUp", "[上端地面标高]", ground[row].upstream_m, names.upstream);
    if (!up.ok)
        return up;
    return check("edt_GroundDown", "[下端地面标高]", ground[row].downstream_m, names.downstream);
}

SegmentManholes continuedManholesAt(const SegmentList &segments, std::size_t row)
{
    row = std::min(row, segments.size());
    SegmentList before(segments.begin(), segments.begin() + std::ptrdiff_t(row));
    before.emplace_back();
    return ResolveSegmentManholes(before).back();
}

namespace {

// The name after `name` in its series: its trailing number one up, as wide
// as it was at least; nothing for a name without a trailing number.
std::optional<QString> nextInSeries(const QString &name)
{
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit() && name[digits - 1].unicode() < 128)
        --digits;
    const qsizetype width = name.size() - digits;
    if (width == 0 || width > 15)
        return std::nullopt;
    const QString number = QString::number(name.mid(digits).toLongLong() + 1);
    return name.left(digits) + QString(std::max<qsizetype>(width - number.size(), 0), u'0') + number;
}

} // namespace

SegmentManholes defaultManholesAt(const SegmentList &segments, std::size_t row)
{
    SegmentManholes manholes = continuedManholesAt(segments, row);
    if (rowsUnnamed(segments))
        return manholes;
    const std::optional<QString> next = nextInSeries(manholes.upstream);
    manholes.downstream = nextManholeNumber(segments, segments.size());
    if (!next || !manholeNameProblem(*next).isEmpty())
        return manholes;
    QSet<QString> named;
    for (const SegmentManholes &ends : ResolveSegmentManholes(segments))
        named << manholeKey(ends.upstream) << manholeKey(ends.downstream);
    if (named.contains(manholeKey(*next))) {
        // A manhole of the table: taken where the segment joins it as the
        // network allows (not a second segment between two manholes, not
        // a loop).
        SegmentList joined = segments;
        SegmentEntry entry;
        entry.edt_UpstreamNode = manholes.upstream;
        entry.edt_DownstreamNode = *next;
        placeSegment(joined, std::min(row, segments.size()), true, TDetailCalcData(), entry);
        if (!NetworkTopology::of(joined).valid())
            return manholes;
    }
    manholes.downstream = *next;
    return manholes;
}

SegmentEntryCheck ApplyManholeEntry(SegmentEntry &entry)
{
    entry.edt_UpstreamNode = entry.edt_UpstreamNode.trimmed();
    entry.edt_DownstreamNode = entry.edt_DownstreamNode.trimmed();
    const std::pair<QString SegmentEntry::*, const char *> fields[] = {
        {&SegmentEntry::edt_UpstreamNode, "edt_UpstreamNode"},
        {&SegmentEntry::edt_DownstreamNode, "edt_DownstreamNode"},
    };
    for (const auto &[text, name] : fields) {
        const QString &value = entry.*text;
        const QString label = text == &SegmentEntry::edt_UpstreamNode ? QStringLiteral("[上游井号]")
                                                                       : QStringLiteral("[下游井号]");
        if (!value.isEmpty() && !manholeNameProblem(value).isEmpty())
            return failedCheck(name, label, manholeNameProblem(value) + QStringLiteral("，请检查！"));
    }
    if (!entry.edt_UpstreamNode.isEmpty()
        && manholeKey(entry.edt_UpstreamNode) == manholeKey(entry.edt_DownstreamNode)) {
        return failedCheck("edt_DownstreamNode", QStringLiteral("[下游井号]"),
                           QStringLiteral("与上游井号相同：管段不能流回它出发的检查井，请检查！"));
    }
    return {};
}

void placeSegment(SegmentList &segments, std::size_t row, bool insert, TDetailCalcData segment,
                  const SegmentEntry &entry)
{
    if (segments.empty())
        insert = true;
    row = std::min(row, insert ? segments.size() : segments.size() - 1);
    const QString upstream = entry.edt_UpstreamNode.trimmed();
    const QString downstream = entry.edt_DownstreamNode.trimmed();
    const auto unnamed = [](const TDetailCalcData &s) { return s.upstreamNode.isEmpty() && s.downstreamNode.isEmpty(); };
    bool line = true;
    for (std::size_t i = 0; i < segments.size() && line; ++i)
        line = (!insert && i == row) || unnamed(segments[i]);
    segment.upstreamNode.clear();
    segment.downstreamNode.clear();
    if (line) {
        // The names a row without any gets at this place.
        SegmentList trial = segments;
        if (insert)
            trial.insert(trial.begin() + std::ptrdiff_t(row), segment);
        else
            trial[row] = segment;
        const SegmentManholes continued = ResolveSegmentManholes(trial)[row];
        const auto same = [](const QString &entered, const QString &resolved) {
            return entered.isEmpty() || manholeKey(entered) == manholeKey(resolved);
        };
        if (same(upstream, continued.upstream) && same(downstream, continued.downstream)) {
            segments = std::move(trial);
            return;
        }
    }
    const std::vector<SegmentManholes> names = ResolveSegmentManholes(segments);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].upstreamNode.isEmpty())
            segments[i].upstreamNode = names[i].upstream;
        if (segments[i].downstreamNode.isEmpty())
            segments[i].downstreamNode = names[i].downstream;
    }
    segment.upstreamNode = upstream;
    segment.downstreamNode = downstream;
    if (insert)
        segments.insert(segments.begin() + std::ptrdiff_t(row), std::move(segment));
    else
        segments[row] = std::move(segment);
}

void placeSegmentInLine(DetailCalcLine &line, std::size_t row, bool insert, const TDetailCalcData &segment,
                        const SegmentGround &ground, const SegmentEntry &entry)
{
    const bool wasUnnamed = rowsUnnamed(line.segments);
    insert = insert || line.segments.empty();
    row = std::min(row, insert ? line.segments.size() : line.segments.size() - 1);
    std::vector<SegmentGround> &grounds = line.elevations.ground;
    grounds.resize(line.segments.size());
    placeSegment(line.segments, row, insert, segment, entry);
    if (!insert) {
        grounds[row] = ground;
        return;
    }
    grounds.insert(grounds.begin() + std::ptrdiff_t(row), ground);
    if (wasUnnamed && rowsUnnamed(line.segments)) {
        RenumberLineManholes(line.coordinates, line.elevations,
                             LineManholeRenumbering::rowsReplaced(int(row) + 1, 0, 1));
    }
}

SegmentEntryCheck checkEntryTopology(const SegmentList &before, const SegmentList &after, std::size_t row)
{
    const QString problem = introducedTopologyProblem(before, after);
    if (problem.isEmpty() || row >= after.size())
        return {};
    const std::vector<SegmentManholes> names = ResolveSegmentManholes(after);
    // The checks in the topology's order: a segment to its own manhole, then
    // a second segment leaving one.
    const QString upstream = manholeKey(names[row].upstream);
    bool secondOutlet = false;
    for (std::size_t i = 0; i < names.size() && !secondOutlet && upstream != manholeKey(names[row].downstream); ++i)
        secondOutlet = i != row && manholeKey(names[i].upstream) == upstream;
    SegmentEntryCheck check;
    check.ok = false;
    check.failedField = secondOutlet ? QStringLiteral("edt_UpstreamNode") : QStringLiteral("edt_DownstreamNode");
    check.message = problem;
    return check;
}

void keepValuesNotEdited(TDetailCalcData &confirmed, const TDetailCalcData &before, const SegmentEntry &shown,
                         const SegmentEntry &entered)
{
    const auto same = [&](QString SegmentEntry::*field) {
        const std::optional<double> a = parseDecimal(shown.*field);
        const std::optional<double> b = parseDecimal(entered.*field);
        return a && b && *a == *b;
    };
    const auto keep = [&](QString SegmentEntry::*field, double TDetailCalcData::*value) {
        if (same(field))
            confirmed.*value = before.*value;
    };
    if (shown.lengthUnit == entered.lengthUnit)
        keep(&SegmentEntry::edt_PipeLength, &TDetailCalcData::D_管段长度_m);
    if (shown.areaUnit == entered.areaUnit) {
        keep(&SegmentEntry::edt_WaterArea, &TDetailCalcData::D_本段汇水面积_ha);
        if (same(&SegmentEntry::edt_WaterArea))
            confirmed.areaUnitEntered = before.areaUnitEntered.isEmpty() ? confirmed.areaUnitEntered
                                                                          : before.areaUnitEntered;
    }
    keep(&SegmentEntry::edt_RepeatYear, &TDetailCalcData::D_重现期_y);
    keep(&SegmentEntry::edt_JingLiuXiShu, &TDetailCalcData::D_径流系数);
    keep(&SegmentEntry::edt_HengGuanPoDu, &TDetailCalcData::D_坡度千分之);
    keep(&SegmentEntry::edt_ZhuanFlow, &TDetailCalcData::D_附加流量_ls);
    if (confirmed.D_管道材质 != before.D_管道材质)
        return;
    if (IsDitchKind(confirmed.D_管道材质)) {
        keep(&SegmentEntry::EditGouCuCaoXiShu, &TDetailCalcData::D_粗糙系数);
        keep(&SegmentEntry::EditGouKuan, &TDetailCalcData::D_沟底宽_m);
        keep(&SegmentEntry::EditGouShen, &TDetailCalcData::D_沟深度_m);
        if (IsTrapezoidDitch(confirmed.D_管道材质))
            keep(&SegmentEntry::EditBianPoXiShu, &TDetailCalcData::D_沟边坡系数);
    } else if (entered.diameterEntry == shown.diameterEntry) {
        confirmed.D_管径mm = before.D_管径mm;
        confirmed.D_内径mm = before.D_内径mm;
        confirmed.D_管径前缀 = before.D_管径前缀;
    }
}

QString convertedUnitText(const QString &text, const QString &fromUnit, const QString &toUnit)
{
    // Units per the smaller unit of each field.
    const auto factor = [](const QString &unit) -> std::optional<double> {
        if (unit == u"m2" || unit == u"m")
            return 1.0;
        if (unit == u"ha")
            return 10000.0;
        if (unit == u"km")
            return 1000.0;
        return std::nullopt;
    };
    const std::optional<double> from = factor(fromUnit);
    const std::optional<double> to = factor(toUnit);
    const bool areas = (fromUnit == u"m2" || fromUnit == u"ha") == (toUnit == u"m2" || toUnit == u"ha");
    const std::optional<double> value = parseDecimal(text);
    if (!from || !to || !areas || !value || fromUnit == toUnit)
        return text;
    // Rounded past the display of either unit, without the binary noise of the division.
    return decimalText(RoundToDecimals(*value * *from / *to, 10));
}

void showAreaInEnteredUnit(SegmentEntry &entry, const TDetailCalcData &segment)
{
    const QString unit = segment.areaUnitEntered.isEmpty() ? QStringLiteral("ha") : segment.areaUnitEntered;
    entry.edt_WaterArea = convertedUnitText(entry.edt_WaterArea, entry.areaUnit, unit);
    entry.areaUnit = unit;
}

QString TextBetween(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype begin = from + start.size();
    const qsizetype to = text.indexOf(end, begin);
    return to < 0 ? text.mid(begin) : text.mid(begin, to - begin);
}
