#include "network/networkcomputation.h"

#include "calculation/calculationinputs.h"
#include "calculation/decimaltext.h"
#include "calculation/intensityevaluation.h"
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "frame/asciitext.h"
#include "hydraulics/ditchhydraulics.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipehydraulics.h"
#include "hydraulics/unitconversion.h"
#include "network/networktopology.h"
#include "network/runpipecatalogue.h"
#include "network/segmentgrid.h"
#include "network/segmentvalidation.h"

#include <optional>

namespace {

class NetworkRun
{
public:
    NetworkRun(SegmentList &segments, const NetworkInputs &inputs, StormCalculation &calculation,
               CityFormulaList &formulas, const PipeCatalogue &pipes, TAllData &data)
        : m_segments(segments), m_inputs(inputs), m_calculation(calculation), m_formulas(formulas),
          m_pipes(pipes), m_data(data)
    {
        m_driverInputs.calcType = kCalcTypeDetailed;
        m_driverInputs.EditStormTime = inputs.t1Text;
        m_driverInputs.stormTimeCaption = inputs.stormTimeCaption;
        m_driverInputs.calcByInner = inputs.calcByInner;
        m_driverInputs.mainFormulaOnly = inputs.mainFormulaOnly;
        m_driverInputs.province = inputs.province;
        m_driverInputs.city = inputs.city;
        m_driverInputs.selectedFormulaItem = inputs.selectedFormulaItem;
        // The formulas do not change during the run: their texts are built once.
        m_calculation.setFormulaTextCache(&m_formulaTexts);
    }

    ~NetworkRun() { m_calculation.setFormulaTextCache(nullptr); }
    NetworkRun(const NetworkRun &) = delete;
    NetworkRun &operator=(const NetworkRun &) = delete;

    NetworkResult run()
    {
        if (m_segments.empty()) {
            m_result.stop = NetworkResult::Stop::Empty;
            return m_result;
        }
        if (!entriesPossible())
            return m_result;
        m_topology = NetworkTopology::of(m_segments);
        if (!m_topology.valid()) {
            m_result.stop = NetworkResult::Stop::Topology;
            m_result.message = m_topology.problem();
            m_result.gridRefreshed = false;
            return m_result;
        }
        m_data.A_是复算 = m_inputs.recalculation;
        m_result.totalLength = totalLengthText(m_segments);
        accumulateAreas();
        m_result.totalArea = totalAreaText(m_segments);
        if (!applyDefaultSlope() || !averageRunoffCoefficients())
            return m_result;
        // The driver reads t1 again for every segment and reports a bad one.
        if (const std::optional<double> t1_min = parseDecimal(m_inputs.t1Text))
            m_data.A_地面集水时间t1 = *t1_min;
        // Every segment at a head starts at t1.
        for (std::size_t i = 0; i < m_segments.size(); ++i) {
            if (m_topology.upstreamSegments(i).empty())
                m_segments[i].D_汇流时间_min = m_data.A_地面集水时间t1;
        }
        m_rainFlow_ls.assign(m_segments.size(), 0);
        m_extraFlow_ls.assign(m_segments.size(), 0);
        for (const int i : m_topology.flowOrder()) {
            if (!computeSegment(std::size_t(i)))
                break;
        }
        return m_result;
    }

private:
    // Nothing is computed for a network holding an impossible value or an
    // unknown material.
    bool entriesPossible()
    {
        const std::optional<SegmentInputProblem> problem = findSegmentInputProblem(
            m_segments, [this](const QString &material) { return !m_pipes.LookUpPipeMaterial(material).NominalDiameters.isEmpty(); });
        return !problem || fault(problem->message, problem->index);
    }

    // The segment as messages name it: its manholes in double quotes.
    QString quotedNumber(std::size_t index) const
    {
        return QLatin1Char('"') + m_topology.segmentLabel(index) + QLatin1Char('"');
    }

    // Each segment receives all area drained by the segments entering its
    // upstream manhole.
    void accumulateAreas()
    {
        for (const int index : m_topology.flowOrder()) {
            const std::size_t i = std::size_t(index);
            const SegmentIndexRange entering = m_topology.upstreamSegments(i);
            if (entering.empty()) {
                m_segments[i].D_转输汇水面积_ha = 0;
                continue;
            }
            const TDetailCalcData &first = m_segments[std::size_t(*entering.begin())];
            double transferred_ha = first.D_本段汇水面积_ha + first.D_转输汇水面积_ha;
            for (const int *u = entering.begin() + 1; u != entering.end(); ++u)
                transferred_ha += m_segments[std::size_t(*u)].D_本段汇水面积_ha + m_segments[std::size_t(*u)].D_转输汇水面积_ha;
            m_segments[i].D_转输汇水面积_ha = transferred_ha;
        }
    }

    // Segments entered with slope 0 take the default slope and keep it.
    bool applyDefaultSlope()
    {
        std::optional<double> defaultSlope_permille;
        for (TDetailCalcData &segment : m_segments) {
            if (segment.D_坡度千分之 == 0) {
                if (!defaultSlope_permille)
                    defaultSlope_permille = parseDecimal(m_inputs.defaultSlopeText);
                if (!defaultSlope_permille)
                    return fault(invalidNumberMessage(m_inputs.defaultSlopeText), 0);
                segment.D_坡度千分之 = *defaultSlope_permille;
            }
            segment.D_管道坡降_m = segment.D_坡度千分之 * segment.D_管段长度_m / 1000;
        }
        return true;
    }

    // ψ of all area drained, weighted by area: the own area with its own ψ,
    // the area of each entering segment with that segment's average.
    bool averageRunoffCoefficients()
    {
        for (const int index : m_topology.flowOrder()) {
            const std::size_t i = std::size_t(index);
            TDetailCalcData &segment = m_segments[i];
            const SegmentIndexRange entering = m_topology.upstreamSegments(i);
            if (entering.empty()) {
                segment.D_平均径流系数 = segment.D_径流系数;
                continue;
            }
            const double own_ha = segment.D_本段汇水面积_ha;
            const double transferred_ha = segment.D_转输汇水面积_ha;
            if (own_ha + transferred_ha == 0) {
                return fault(QStringLiteral("管段%1的本段汇水面积与转输汇水面积均为0，无法计算平均径流系数")
                                 .arg(quotedNumber(i)),
                             i);
            }
            // One entering segment: its area is the transferred area itself.
            double weighted_ha = 0;
            if (entering.size() == 1) {
                weighted_ha = transferred_ha * m_segments[std::size_t(*entering.begin())].D_平均径流系数;
            } else {
                for (const int u : entering) {
                    const TDetailCalcData &above = m_segments[std::size_t(u)];
                    weighted_ha += (above.D_本段汇水面积_ha + above.D_转输汇水面积_ha) * above.D_平均径流系数;
                }
            }
            segment.D_平均径流系数 =
                segment.D_径流系数 * own_ha / (own_ha + transferred_ha) + weighted_ha / (own_ha + transferred_ha);
        }
        return true;
    }

    // The longest confluence time plus time of flow of the segments
    // entering; a head keeps t1.
    void confluenceTime(std::size_t i)
    {
        const SegmentIndexRange entering = m_topology.upstreamSegments(i);
        if (entering.empty())
            return;
        double t_min = 0;
        bool first = true;
        for (const int u : entering) {
            const TDetailCalcData &above = m_segments[std::size_t(u)];
            const double arrival_min = above.D_管内时间_min + above.D_汇流时间_min;
            if (first || arrival_min > t_min)
                t_min = arrival_min;
            first = false;
        }
        m_segments[i].D_汇流时间_min = t_min;
    }

    // The additional flow the segment carries: its own, and with the option
    // those of the segments entering.
    double extraFlow_ls(std::size_t i) const
    {
        double extra_ls = m_segments[i].D_附加流量_ls;
        if (m_inputs.carryAdditionalFlows) {
            for (const int u : m_topology.upstreamSegments(i))
                extra_ls += m_extraFlow_ls[std::size_t(u)];
        }
        return extra_ls;
    }

    bool computeSegment(std::size_t i)
    {
        TDetailCalcData &segment = m_segments[i];
        const bool ditch = IsDitchKind(segment.D_管道材质);
        confluenceTime(i);
        if (!runDriver(segment, ditch, i))
            return false;
        segment.D_暴雨强度_lsha = m_data.A_暴雨强度_LSha;
        segment.D_单位流量lsha = m_data.A_暴雨强度_LSha * m_data.A_综合径流系数;
        segment.designFlowFromUpstream = keepUpstreamRainFlow(i);
        m_rainFlow_ls[i] = m_data.A_总雨水流量_ls;
        m_extraFlow_ls[i] = extraFlow_ls(i);
        segment.D_设计流量_ls = m_data.A_总雨水流量_ls + m_extraFlow_ls[i];
        if (!(ditch ? sizeDitch(segment, i) : sizePipe(segment, i)))
            return false;
        if (segment.D_流速_ms == 0) {
            return fault(QStringLiteral("管段%1的流速为0，无法计算管内时间").arg(quotedNumber(i)), i);
        }
        segment.D_管内时间_min = segment.D_管段长度_m / segment.D_流速_ms / 60;
        return true;
    }

    // The flow of the area drained never drops downstream: a segment whose
    // longer confluence time lowers q more than its own area adds carries at
    // least the largest rain flow of the segments entering, and is sized for
    // it. Only the rain flow is compared and carried on (the additional flows
    // follow their own rule). True when the upstream flow was taken.
    bool keepUpstreamRainFlow(std::size_t i)
    {
        const SegmentIndexRange entering = m_topology.upstreamSegments(i);
        if (entering.empty())
            return false;
        double upstream_ls = m_rainFlow_ls[std::size_t(*entering.begin())];
        for (const int u : entering)
            upstream_ls = std::max(upstream_ls, m_rainFlow_ls[std::size_t(u)]);
        if (!(m_data.A_总雨水流量_ls < upstream_ls))
            return false;
        m_data.A_总雨水流量_ls = upstream_ls;
        m_data.A_总雨水流量_m3s = 0;
        m_data.A_总雨水流量_m3h = 0;
        ConvertFlowUnits(m_data.A_总雨水流量_ls, m_data.A_总雨水流量_m3s, m_data.A_总雨水流量_m3h);
        return true;
    }

    // One driver run with the segment's inputs; a segment for which it yields
    // no intensity stops the run rather than take the last segment's values.
    bool runDriver(TDetailCalcData &segment, bool ditch, std::size_t i)
    {
        m_data.A_重现期 = segment.D_重现期_y;
        m_data.A_降雨历时 = segment.D_汇流时间_min;
        m_data.A_汇水面积 = (segment.D_转输汇水面积_ha + segment.D_本段汇水面积_ha) * 10000;
        m_data.A_综合径流系数 = segment.D_平均径流系数;
        m_data.A_管道数量 = 1;
        m_data.A_管道材质 = segment.D_管道材质.trimmed();
        m_data.A_横管坡度 = segment.D_坡度千分之;
        if (ditch) {
            m_data.A_明沟粗糙系数 = segment.D_粗糙系数;
            m_data.A_明沟宽_m = segment.D_沟底宽_m;
            m_data.A_明沟水深_m = segment.D_沟深度_m;
            m_data.A_明沟边坡系数 = segment.D_沟边坡系数;
        }
        if (m_inputs.checkFormulaConditions) {
            const QString refusal = fixedFormulaRefusal(m_formulas, m_inputs.selectedFormulaItem, m_data.A_重现期,
                                                        m_data.A_降雨历时);
            if (!refusal.isEmpty())
                return stopAt(NetworkResult::Stop::Intensity,
                              QStringLiteral("管段%1无法计算暴雨强度：").arg(quotedNumber(i)) + refusal, i);
        }
        const CalculationResult result = m_calculation.MyCalcFuncMain(m_driverInputs, m_formulas, m_data);
        if (result.status == CalculationResult::Status::Done) {
            segment.formulaRangeNotes = result.warnings;
            return true;
        }
        return stopAt(NetworkResult::Stop::Intensity,
                      QStringLiteral("管段%1无法计算暴雨强度：").arg(quotedNumber(i)) + driverReason(result),
                      i);
    }

    QString driverReason(const CalculationResult &result) const
    {
        QString reason = result.message;
        const QString prefix = QStringLiteral("出错：");
        if (reason.startsWith(prefix))
            reason.remove(0, prefix.size());
        if (!reason.isEmpty())
            return reason;
        if (result.status == CalculationResult::Status::NoFormula) {
            return QStringLiteral("没有对应的公式（P=%1年，t=%2分钟）")
                .arg(decimalText(m_data.A_重现期), FormatDecimals(m_data.A_降雨历时, 2));
        }
        return QStringLiteral("没有选择暴雨强度公式");
    }

    bool sizeDitch(TDetailCalcData &segment, std::size_t i)
    {
        const double S_ratio = m_data.A_横管坡度 / 1000;
        const bool open = IsOpenDitch(m_data.A_管道材质);
        if (!m_inputs.recalculation) {
            const DitchDepthResult depth =
                FindDitchDepth(m_data.A_总雨水流量_ls + m_extraFlow_ls[i], m_data.A_明沟宽_m,
                               m_data.A_明沟粗糙系数, S_ratio, m_data.A_明沟边坡系数, open);
            if (!depth.found) {
                return stopAt(NetworkResult::Stop::DitchDepth,
                              QStringLiteral("管段%1有效水深大于100m，").arg(quotedNumber(i)) + kCrLf
                                  + QStringLiteral("请增加沟宽或者更换管材！"),
                              i);
            }
            m_data.A_明沟水深_m = depth.h_m;
            m_data.A_明沟流速_ms = depth.V_ms;
            m_data.A_明沟最大流量_ls = depth.Q_ls;
        } else {
            if (m_data.A_明沟水深_m == 0) {
                return stopAt(NetworkResult::Stop::MissingDepth,
                              QStringLiteral("在管段%1发现错误有效水深，请检查或先初算").arg(quotedNumber(i)), i);
            }
            const std::optional<DitchFlowResult> flow =
                DitchFlow(m_data.A_明沟宽_m, m_data.A_明沟水深_m, m_data.A_明沟粗糙系数, S_ratio,
                          m_data.A_明沟边坡系数, open);
            if (!flow) {
                return fault(QStringLiteral("管段%1的明沟流量无法计算，请检查沟宽、粗糙系数和坡度")
                                 .arg(quotedNumber(i)),
                             i);
            }
            m_data.A_明沟流速_ms = flow->V_ms;
            m_data.A_明沟最大流量_m3s = flow->Q_m3s;
            m_data.A_明沟最大流量_ls = 0;
            m_data.A_明沟最大流量_m3h = 0;
            ConvertFlowUnits(m_data.A_明沟最大流量_ls, m_data.A_明沟最大流量_m3s, m_data.A_明沟最大流量_m3h);
        }
        segment.D_管径前缀.clear();
        segment.D_沟深度_m = m_data.A_明沟水深_m;
        segment.D_流速_ms = m_data.A_明沟流速_ms;
        segment.D_排水能力_ls = m_data.A_明沟最大流量_ls;
        return true;
    }

    bool sizePipe(TDetailCalcData &segment, std::size_t i)
    {
        const bool byInner = m_data.A_按内径计算;
        PipeSearchResult search;
        if (!m_inputs.recalculation) {
            const double flow_m3s = m_data.A_总雨水流量_m3s + m_extraFlow_ls[i] / 1000;
            search = FindPipeDiameter(m_pipes.prepared(m_data.A_管道材质), byInner, flow_m3s, 1, segment.D_坡度千分之,
                                      m_inputs.minPipeDiameter_mm);
            m_data.A_横管管径 = search.nominalDiameter_mm;
        } else {
            // The material as 初算 and the check before the run take it:
            // without blanks around it.
            m_data.A_横管管径 = segment.D_管径mm;
            search = PipeFlowAtDiameter(m_pipes.prepared(m_data.A_管道材质), byInner, m_data.A_横管管径, 1,
                                        segment.D_坡度千分之);
        }
        m_data.A_横管排水能力_m3s = search.Q_m3s;
        m_data.A_横管管径前缀 = search.prefix;
        m_data.A_横管计算管径 = search.calcDiameter_mm;
        m_data.A_横管流速_ms = search.V_ms;
        m_data.A_横管状态 = search.found;
        if (!search.found) {
            return stopAt(NetworkResult::Stop::PipeNotFound,
                          QStringLiteral("管段%1流量超出了所选管材的管径上限，").arg(quotedNumber(i)) + kCrLf
                              + QStringLiteral("请增加坡度或者更换管材！"),
                          i);
        }
        m_data.A_横管排水能力_ls = 0;
        m_data.A_横管排水能力_m3h = 0;
        ConvertFlowUnits(m_data.A_横管排水能力_ls, m_data.A_横管排水能力_m3s, m_data.A_横管排水能力_m3h);
        segment.D_管径前缀 = m_data.A_横管管径前缀;
        segment.D_管径mm = m_data.A_横管管径;
        segment.D_内径mm = m_data.A_横管计算管径;
        segment.D_流速_ms = m_data.A_横管流速_ms;
        segment.D_排水能力_ls = m_data.A_横管排水能力_ls;
        return true;
    }

    bool stopAt(NetworkResult::Stop stop, const QString &message, std::size_t i)
    {
        m_result.stop = stop;
        m_result.message = message;
        m_result.stoppedSegment = int(i);
        return false;
    }

    // A fault other than a failed search: the grid is not refreshed.
    bool fault(const QString &message, std::size_t i)
    {
        stopAt(NetworkResult::Stop::Fault, QStringLiteral("出错：") + message, i);
        m_result.gridRefreshed = false;
        return false;
    }

    SegmentList &m_segments;
    const NetworkInputs &m_inputs;
    StormCalculation &m_calculation;
    CityFormulaList &m_formulas;
    RunPipeCatalogue m_pipes;  // one lookup per material and run
    TAllData &m_data;
    CalculationInputs m_driverInputs;
    FormulaTextCache m_formulaTexts;
    NetworkResult m_result;
    NetworkTopology m_topology;
    std::vector<double> m_rainFlow_ls;   // per segment: the rain flow it was given
    std::vector<double> m_extraFlow_ls;  // per segment: the additional flow it carries
};

} // namespace

NetworkInputs networkInputsOf(const CalculationInputs &inputs, bool recalculation)
{
    NetworkInputs network;
    network.t1Text = inputs.EditStormTime;
    network.defaultSlopeText = inputs.EditHengGuanPoDu;
    network.calcByInner = inputs.calcByInner;
    network.recalculation = recalculation;
    network.mainFormulaOnly = inputs.mainFormulaOnly;
    network.province = inputs.province;
    network.city = inputs.city;
    network.selectedFormulaItem = inputs.selectedFormulaItem;
    network.stormTimeCaption = inputs.stormTimeCaption;
    return network;
}

NetworkResult ComputeNetwork(SegmentList &segments, const NetworkInputs &inputs, StormCalculation &calculation,
                             CityFormulaList &formulas, const PipeCatalogue &pipes, TAllData &data)
{
    return NetworkRun(segments, inputs, calculation, formulas, pipes, data).run();
}
