// The outdoor detailed calculation on long generated lines: the network
// computation (one driver run and one size search per segment, first
// calculation and recalculation) on the database the program carries, the
// data file written and read back, and the computed line written as a SWMM
// model.
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalist.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/formulasession.h"
#include "frame/jsonwriter.h"
#include "hydraulics/numberformat.h"
#include "network/detailcalcfile.h"
#include "network/networkcomputation.h"
#include "network/designrules.h"
#include "network/networkjson.h"
#include "network/segmentgrid.h"
#include "swmm/swmmmodel.h"
#include "rainfall/intensitysource.h"
#include "drawing/linedrawingnetwork.h"
#include "network/lineelevations.h"
#include "network/manholecoordinates.h"
#include "network/networktopology.h"
#include "network/segmentsection.h"

#include <QIODevice>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A line of mixed segments: three pipe materials and the four ditch kinds in
// turn, small own areas so that the flow stays within the largest pipes.
SegmentList generatedLine(int count)
{
    static const QStringList materials{
        QStringLiteral("钢筋混凝土管"), QStringLiteral("HDPE双壁波纹管"), QStringLiteral("矩形明沟"),
        QStringLiteral("钢筋混凝土管"), QStringLiteral("梯形明沟"),       QStringLiteral("矩形暗沟"),
        QStringLiteral("钢筋混凝土管"), QStringLiteral("梯形暗沟")};
    SegmentList line;
    line.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        TDetailCalcData s;
        InitSegment(s);
        s.D_管段长度_m = 30 + i % 7 * 5;
        s.D_本段汇水面积_ha = 2.0 / count;
        s.D_重现期_y = 3;
        s.D_径流系数 = 0.5 + i % 5 * 0.05;
        s.D_管道材质 = materials.at(i % materials.size());
        s.D_坡度千分之 = 2 + i % 3;
        s.D_粗糙系数 = 0.013;
        s.D_沟底宽_m = 1.0;
        s.D_沟边坡系数 = s.D_管道材质.contains(u"梯形") ? 1.5 : 0;
        line.push_back(s);
    }
    return line;
}

// A tree of `count` segments: a trunk, and at every trunk manhole but the
// first a branch of three segments entered after the trunk (a quarter of the
// segments on the trunk), so most confluences join two paths.
SegmentList generatedTree(int count)
{
    SegmentList tree = generatedLine(count);
    const int trunk = std::max(1, count / 4);
    int row = trunk;
    for (int joint = 2; row < count; ++joint) {
        const QString head = QStringLiteral("B%1-").arg(joint);
        for (int k = 0; k < 3 && row < count; ++k, ++row) {
            TDetailCalcData &s = tree[std::size_t(row)];
            s.upstreamNode = head + QString::number(k);
            s.downstreamNode = k == 2 || row + 1 == count ? QString::number(joint) : head + QString::number(k + 1);
        }
    }
    return tree;
}

struct NetworkFixture
{
    QTemporaryDir appDir;  // no user formulas, no user pipes
    std::unique_ptr<FormulaSession> session;
    CityFormulaList formulas;
    NetworkInputs inputs;
};

std::unique_ptr<NetworkFixture> openFixture(benchmark::State &state)
{
    auto fixture = std::make_unique<NetworkFixture>();
    DatabaseOpenStatus status = DatabaseOpenStatus::FileMissing;
    QString message;
    fixture->session = FormulaSession::openEmbedded(fixture->appDir.path(), status, message);
    if (!fixture->session || status != DatabaseOpenStatus::Opened) {
        state.SkipWithError("the embedded database did not open");
        return nullptr;
    }
    NetworkInputs &in = fixture->inputs;
    in.province = QStringLiteral("河北");
    in.city = QStringLiteral("石家庄");
    in.t1Text = QStringLiteral("10");
    in.defaultSlopeText = QStringLiteral("3");
    fixture->formulas = buildCityFormulaList(fixture->session->database(), fixture->session->userFormulaLines(),
                                             in.province, in.city, false);
    in.selectedFormulaItem = fixture->formulas.selectedItem;
    return fixture;
}

void BM_ComputeNetwork(benchmark::State &state, bool recalculation, SegmentList (*generated)(int))
{
    const std::unique_ptr<NetworkFixture> fixture = openFixture(state);
    if (!fixture)
        return;
    StormCalculation calculation(fixture->session->database(), fixture->session->pipes(), fixedTextWidth);
    TAllData data;
    SegmentList computed = generated(int(state.range(0)));
    NetworkInputs in = fixture->inputs;
    if (!ComputeNetwork(computed, in, calculation, fixture->formulas, fixture->session->pipes(), data).completed()) {
        state.SkipWithError("the generated line does not compute");
        return;
    }
    in.recalculation = recalculation;
    const SegmentList start = recalculation ? computed : generated(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        SegmentList segments = start;
        state.ResumeTiming();
        const NetworkResult result =
            ComputeNetwork(segments, in, calculation, fixture->formulas, fixture->session->pipes(), data);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ComputeNetworkFirst(benchmark::State &state) { BM_ComputeNetwork(state, false, generatedLine); }
void BM_ComputeNetworkRecalculation(benchmark::State &state) { BM_ComputeNetwork(state, true, generatedLine); }
void BM_ComputeTreeFirst(benchmark::State &state) { BM_ComputeNetwork(state, false, generatedTree); }
void BM_ComputeTreeRecalculation(benchmark::State &state) { BM_ComputeNetwork(state, true, generatedTree); }

void BM_DataFileWriteRead(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("室外详算数据.txt"));
    const SegmentList segments = state.range(1) != 0 ? generatedTree(int(state.range(0))) : generatedLine(int(state.range(0)));
    DetailCalcHeader header;
    header.province = QStringLiteral("河北");
    header.city = QStringLiteral("石家庄");
    header.repeatYear = QStringLiteral("3");
    header.t1 = QStringLiteral("10");
    header.material = QStringLiteral("钢筋混凝土管");
    header.defaultSlope = QStringLiteral("3");
    for (auto _ : state) {
        WriteDetailCalcFile(fileName, header, segments);
        const DetailCalcFile file = ReadDetailCalcFile(fileName);
        benchmark::DoNotOptimize(file.segments.data());
    }
}

// What the window's grid does after a computation or a load: every row's
// texts and the design-rule warnings.
void BM_GridRefresh(benchmark::State &state)
{
    const std::unique_ptr<NetworkFixture> fixture = openFixture(state);
    if (!fixture)
        return;
    StormCalculation calculation(fixture->session->database(), fixture->session->pipes(), fixedTextWidth);
    TAllData data;
    SegmentList segments = generatedLine(int(state.range(0)));
    ComputeNetwork(segments, fixture->inputs, calculation, fixture->formulas, fixture->session->pipes(), data);
    for (auto _ : state) {
        const std::vector<QStringList> rows = SegmentGridRows(segments, true);
        const std::vector<QStringList> warnings = NetworkDesignWarnings(segments);
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(warnings.data());
    }
}

// What the detailed calculation's panel derives from the segments at each
// refresh of a computed tree with a start invert: the grid rows, the
// elevations, the design rules, the lengths against the coordinates, the
// flag list's names, the outfall areas and the drawings' network. `once` 1:
// the topology resolved once and handed to each part, as the panel does;
// 0: each part resolving it again from the segments.
void BM_LineRefresh(benchmark::State &state)
{
    const std::unique_ptr<NetworkFixture> fixture = openFixture(state);
    if (!fixture)
        return;
    StormCalculation calculation(fixture->session->database(), fixture->session->pipes(), fixedTextWidth);
    TAllData data;
    SegmentList segments = generatedTree(int(state.range(0)));
    if (!ComputeNetwork(segments, fixture->inputs, calculation, fixture->formulas, fixture->session->pipes(), data)
             .completed()) {
        state.SkipWithError("the generated tree does not compute");
        return;
    }
    const PipeCatalogue *pipes = &fixture->session->pipes();
    LineElevationInputs inputs;
    inputs.startInvert_m = 100;
    const ManholeCoordinates coordinates;
    const bool once = state.range(1) != 0;
    for (auto _ : state) {
        std::vector<QStringList> rows, warnings;
        LineElevations elevations;
        QString outfalls;
        DrawingNetwork drawing;
        std::vector<SegmentManholes> names;
        if (once) {
            const NetworkTopology topology = NetworkTopology::of(segments);
            rows = SegmentGridRows(segments, topology.segmentManholes(), true);
            elevations = ComputeLineElevations(segments, topology, ResolveSegmentSections(segments, pipes), inputs);
            warnings = NetworkDesignWarnings(segments, topology, {}, &elevations, designRuleValues());
            AddLengthDisagreements(segments, NetworkSegmentEnds(topology), coordinates, warnings);
            names = topology.segmentManholes();
            outfalls = outfallAreasText(segments, topology);
            drawing = DrawingNetworkOfLine(segments, topology, inputs, elevations, coordinates);
        } else {
            rows = SegmentGridRows(segments, true);
            elevations = ComputeLineElevations(segments, inputs, pipes);
            warnings = NetworkDesignWarnings(segments, {}, &elevations);
            AddLengthDisagreements(segments, NetworkSegmentEnds(segments), coordinates, warnings);
            names = ResolveSegmentManholes(segments);
            outfalls = outfallAreasText(segments);
            drawing = DrawingNetworkOfLine(segments, inputs, elevations, coordinates);
        }
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(warnings.data());
        benchmark::DoNotOptimize(names.data());
        benchmark::DoNotOptimize(drawing.segments.data());
    }
}

// The SWMM export of a computed line (or of the generated tree: `tree`): the
// Chicago storm of its formula (2 h in 5-minute steps) and the model text,
// with and without entered elevations (a tree's: every head 1.5 m deep).
void BM_SwmmModel(benchmark::State &state)
{
    const std::unique_ptr<NetworkFixture> fixture = openFixture(state);
    if (!fixture)
        return;
    StormCalculation calculation(fixture->session->database(), fixture->session->pipes(), fixedTextWidth);
    TAllData data;
    const bool tree = state.range(2) != 0;
    SegmentList segments = tree ? generatedTree(int(state.range(0))) : generatedLine(int(state.range(0)));
    if (!ComputeNetwork(segments, fixture->inputs, calculation, fixture->formulas, fixture->session->pipes(), data)
             .completed()) {
        state.SkipWithError("the generated network does not compute");
        return;
    }
    LineElevations elevations;
    if (state.range(1) != 0) {
        LineElevationInputs inputs;
        inputs.startInvert_m = 100;
        inputs.startDepth_m = 1.5;
        // A ground per row's upstream end; a tree's head takes its start
        // depth below it, the rest of the network the same ground.
        for (std::size_t i = 0; i < segments.size(); ++i)
            inputs.ground.push_back({tree ? 102.0 : 102.0 - 0.05 * double(i), std::nullopt});
        elevations = ComputeLineElevations(segments, inputs, &fixture->session->pipes());
        if (!elevations.computed) {
            state.SkipWithError(qPrintable(QStringLiteral("no elevations: ") + elevations.problem));
            return;
        }
    }
    const IntensityChoice choice = NetworkIntensityChoice(fixture->formulas, fixture->inputs.selectedFormulaItem,
                                                          fixture->inputs.mainFormulaOnly);
    for (auto _ : state) {
        IntensitySource source(fixture->session->database(), fixture->session->userFormulaLines(), choice);
        const SwmmModel model = WriteSwmmModel(segments, elevations, fixture->session->pipes(), source,
                                               SwmmStormParameters(), SwmmRunoffRule());
        benchmark::DoNotOptimize(model.text.data());
    }
}

// A device that takes every byte and keeps none, counting them.
class DiscardingDevice final : public QIODevice
{
public:
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        written += length;
        return length;
    }
};

// The answer of `network compute --json` for a computed tree with
// elevations (every manhole's ground 102 m, every head 1.5 m deep): about
// 35 numbers and 25 strings a segment, written as UTF-8 to a device as the
// command line writes it to its output.
void BM_NetworkJson(benchmark::State &state)
{
    const std::unique_ptr<NetworkFixture> fixture = openFixture(state);
    if (!fixture)
        return;
    StormCalculation calculation(fixture->session->database(), fixture->session->pipes(), fixedTextWidth);
    TAllData data;
    SegmentList segments = generatedTree(int(state.range(0)));
    const NetworkResult result =
        ComputeNetwork(segments, fixture->inputs, calculation, fixture->formulas, fixture->session->pipes(), data);
    if (!result.completed()) {
        state.SkipWithError("the generated tree does not compute");
        return;
    }
    LineElevationInputs inputs;
    inputs.startDepth_m = 1.5;
    for (std::size_t i = 0; i < segments.size(); ++i)
        inputs.ground.push_back({102.0, std::nullopt});
    const LineElevations elevations = ComputeLineElevations(segments, inputs, &fixture->session->pipes());
    if (!elevations.computed) {
        state.SkipWithError(qPrintable(QStringLiteral("no elevations: ") + elevations.problem));
        return;
    }
    const std::vector<QStringList> rows = SegmentGridRows(segments, true);
    const std::vector<QStringList> warnings = NetworkDesignWarnings(segments, {}, &elevations);
    DiscardingDevice device;
    device.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        QTextStream out(&device);
        JsonWriter json(out);
        WriteComputedNetworkJson(json, {segments, result, QStringLiteral("3001"), false, rows, warnings, elevations});
        json.flush();
        out.flush();
    }
    state.SetBytesProcessed(device.written);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SwmmModel)->Args({1000, 0, 0})->Args({1000, 1, 0})->Args({1000, 0, 1})->Args({1000, 1, 1})
    ->Args({10000, 0, 1})->ArgNames({"segments", "elevations", "tree"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRefresh)->Args({10000, 0})->Args({10000, 1})->ArgNames({"segments", "once"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeNetworkFirst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ComputeNetworkRecalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ComputeTreeFirst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ComputeTreeRecalculation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_NetworkJson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DataFileWriteRead)->Args({10000, 0})->Args({10000, 1})->ArgNames({"segments", "tree"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
