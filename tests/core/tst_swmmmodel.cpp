#include "frame/pluvixerror.h"
#include "hydraulics/pipecatalogue.h"
#include "network/lineelevations.h"
#include "swmm/swmmchecksummary.h"
#include "swmm/swmmmodel.h"
#include "swmm/swmmrunoffrule.h"
#include "rainfall/chicagohyetograph.h"

#include "fakepipetable.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(SegmentList)
Q_DECLARE_METATYPE(LineElevationInputs)
Q_DECLARE_METATYPE(TDetailCalcData)
Q_DECLARE_METATYPE(SwmmRunoffRule)

#ifndef PLUVIX_RUNSWMM
#define PLUVIX_RUNSWMM ""
#endif

namespace {

// A computed segment: length (m), own area (ha), ψ, material, calculation
// diameter (mm), slope (‰); flow time at 1 m/s; the line's t1 of 10 min and
// q(3 years, 10 min) = 300 L/(s·ha) as on its first segment.
TDetailCalcData pipe(double length_m, double area_ha, double psi, const char *material, double inner_mm,
                     double slope_permille = 3)
{
    TDetailCalcData s;
    s.D_管段长度_m = length_m;
    s.D_本段汇水面积_ha = area_ha;
    s.D_径流系数 = psi;
    s.D_重现期_y = 3;
    s.D_管道材质 = QString::fromUtf8(material);
    s.D_管径mm = inner_mm;
    s.D_内径mm = inner_mm;
    s.D_坡度千分之 = slope_permille;
    s.D_管道坡降_m = length_m * slope_permille / 1000;
    s.D_管内时间_min = length_m / 60;
    s.D_汇流时间_min = 10;
    s.D_暴雨强度_lsha = 300;
    return s;
}

// A computed ditch 0.8 m wide and deep, n = 0.015, side slope 1 for trapezoids.
TDetailCalcData ditch(double length_m, double area_ha, double psi, const char *kind, double slope_permille = 2)
{
    TDetailCalcData s = pipe(length_m, area_ha, psi, kind, 0, slope_permille);
    s.D_管径mm = 0;
    s.D_粗糙系数 = 0.015;
    s.D_沟底宽_m = 0.8;
    s.D_沟深度_m = 0.8;
    s.D_沟边坡系数 = QString::fromUtf8(kind).contains(u"梯形") ? 1 : 0;
    return s;
}

SegmentList pipeLine()
{
    return {pipe(40, 0.5, 0.6, "钢筋混凝土管", 400), pipe(50, 0.8, 0.7, "钢筋混凝土管", 500),
            pipe(60, 1.0, 0.55, "钢筋混凝土管", 600), pipe(45, 0.6, 0.65, "钢筋混凝土管", 700)};
}

SegmentList lineWithDitch(const char *kind)
{
    SegmentList line = pipeLine();
    line[2] = ditch(60, 1.0, 0.55, kind);
    return line;
}

// The pipe line 1-2-3-4-5 with a branch W1-W2-3 into manhole 3 entered
// after it, and a second tree B1-B2 beside it.
SegmentList pipeForest()
{
    SegmentList forest = pipeLine();
    const auto joining = [](TDetailCalcData s, const char *up, const char *down) {
        s.upstreamNode = QString::fromUtf8(up);
        s.downstreamNode = QString::fromUtf8(down);
        return s;
    };
    forest.push_back(joining(pipe(35, 0.4, 0.6, "钢筋混凝土管", 300), "W1", "W2"));
    forest.push_back(joining(pipe(40, 0.3, 0.6, "钢筋混凝土管", 400), "W2", "3"));
    forest.push_back(joining(pipe(50, 0.5, 0.7, "HDPE双壁波纹管", 400), "B1", "B2"));
    return forest;
}

// The forest's start inverts and every manhole's ground.
LineElevationInputs forestElevations()
{
    LineElevationInputs inputs;
    inputs.startInvert_m = 48.0;
    inputs.headStarts = {HeadStart{QStringLiteral("W1"), 48.6, std::nullopt},
                         HeadStart{QStringLiteral("B1"), std::nullopt, 1.5}};
    const std::pair<const char *, double> grounds[] = {{"1", 50.0}, {"2", 49.9}, {"3", 49.8}, {"4", 49.7}, {"5", 49.6},
                                                       {"W1", 50.2}, {"W2", 50.0}, {"B1", 49.9}, {"B2", 49.7}};
    for (const auto &[manhole, ground_m] : grounds)
        inputs.manholeGround.push_back(ManholeGround{QString::fromUtf8(manhole), ground_m});
    return inputs;
}

LineElevationInputs noElevations()
{
    return LineElevationInputs();
}

// Start invert 48.0 m and ground at 50.0 m falling 0.1 m per segment.
LineElevationInputs entered(std::size_t segments, PipeConnection connection = PipeConnection::CrownMatching)
{
    LineElevationInputs inputs;
    inputs.startInvert_m = 48.0;
    inputs.connection = connection;
    for (std::size_t i = 0; i < segments; ++i)
        inputs.ground.push_back({50.0 - 0.1 * double(i), 50.0 - 0.1 * double(i + 1)});
    return inputs;
}

// A city formula of the usual form q = 2001(1 + 0.811 lg P)/(t + 8)^0.711
// L/(s·ha), as the depth H(t) = i·t in mm.
Hyetograph storm(double p_years, double duration_min, double step_min, double peak = 0.4)
{
    const auto depth_mm = [p_years](double t_min) {
        const double q_lsha = 2001 * (1 + 0.811 * std::log10(p_years)) / std::pow(t_min + 8, 0.711);
        return q_lsha / 166.667 * t_min;
    };
    Hyetograph h = buildChicagoHyetograph(depth_mm, duration_min, step_min, peak);
    h.returnPeriod_years = p_years;
    return h;
}

// The lines of one section of a model, comments left out.
QStringList sectionRows(const QByteArray &model, const QString &section)
{
    QStringList rows;
    bool inside = false;
    for (const QString &line : QString::fromLatin1(model).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inside = line.trimmed() == section;
        else if (inside && !line.trimmed().isEmpty() && !line.startsWith(QLatin1Char(';')))
            rows << line.simplified();
    }
    return rows;
}

// The first token of every row of a section.
QStringList firstColumn(const QByteArray &model, const QString &section)
{
    QStringList names;
    for (const QString &row : sectionRows(model, section))
        names << row.section(QLatin1Char(' '), 0, 0);
    return names;
}

// The row of a section that starts with the name, split.
QStringList rowOf(const QByteArray &model, const QString &section, const QString &name)
{
    for (const QString &row : sectionRows(model, section)) {
        const QStringList cells = row.split(QLatin1Char(' '));
        if (cells.first() == name)
            return cells;
    }
    return {};
}

double number(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column).toDouble() : std::nan("");
}

// The text of a report table: from its heading to the next heading.
QString reportTable(const QString &report, const QString &heading)
{
    const int start = report.indexOf(QStringLiteral("\n  ") + heading);
    if (start < 0)
        return QString();
    const int body = report.indexOf(QStringLiteral("\n  ***"), start + heading.size() + 3);
    const int end = report.indexOf(QStringLiteral("\n  ***"), body + 6);
    return report.mid(start, end < 0 ? -1 : end - start);
}

// The number at the end of the first report line that starts with the label
// after the given position, and where it was found.
std::optional<double> reportValue(const QString &report, const QString &label, int &from)
{
    const QRegularExpression pattern(QStringLiteral("\\n  ") + QRegularExpression::escape(label)
                                     + QStringLiteral(" \\.*\\s+(?:\\S+\\s+)*?(-?[0-9.]+)\\s*\\n"));
    const QRegularExpressionMatch match = pattern.match(report, from);
    if (!match.hasMatch())
        return std::nullopt;
    from = match.capturedEnd(1);
    return match.captured(1).toDouble();
}

bool listsName(const QString &table, const QString &name)
{
    return table.contains(QRegularExpression(QStringLiteral("\\n  ") + QRegularExpression::escape(name)
                                             + QStringLiteral("\\s")));
}

} // namespace

class TestSwmmModel final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imperviousShare_data();
    void imperviousShare();
    void names_data();
    void names();
    void objectsPerSegment_data();
    void objectsPerSegment();
    void crossSections_data();
    void crossSections();
    void invertsAndDepths_data();
    void invertsAndDepths();
    void titleSaysWhereInvertsComeFrom_data();
    void titleSaysWhereInvertsComeFrom();
    void stormAndTimes_data();
    void stormAndTimes();
    void numbersIgnoreTheLocale();
    void refusals_data();
    void refusals();
    void engineRunsTheModel_data();
    void engineRunsTheModel();
    void lineModelAsBefore_data();
    void lineModelAsBefore();
    void forestObjects_data();
    void forestObjects();
    void forestOutletLevel();
    void freeboardNotedOnlyWithDitches_data();
    void freeboardNotedOnlyWithDitches();

private:
    SwmmModel write(const SegmentList &line, const LineElevationInputs &inputs, const Hyetograph &rain,
                    const SwmmRunoffRule &rule = SwmmRunoffRule()) const;

    QTemporaryDir m_dir;
    FakePipeTable m_table;
    std::unique_ptr<PipeCatalogue> m_pipes;
};

void TestSwmmModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    PipeMaterialRecord concrete;
    concrete.Name = QStringLiteral("钢筋混凝土管");
    concrete.Roughness = 0.014;
    PipeMaterialRecord hdpe;
    hdpe.Name = QStringLiteral("HDPE双壁波纹管");
    hdpe.Roughness = 0.011;
    hdpe.Prefix = QStringLiteral("DN");
    hdpe.NominalDiameters = QStringList{QStringLiteral("400")};
    hdpe.InnerDiameters = QStringList{QStringLiteral("392")};
    // An outer-diameter series: its wall is known, so cover reaches its outer top.
    PipeMaterialRecord pvc;
    pvc.Name = QStringLiteral("PVC-U加筋管");
    pvc.Roughness = 0.010;
    pvc.Prefix = QStringLiteral("dn");
    pvc.NominalDiameters = QStringList{QStringLiteral("400")};
    pvc.InnerDiameters = QStringList{QStringLiteral("380")};
    PipeMaterialRecord unknown;
    unknown.Name = QStringLiteral("无糙率管");
    m_table = FakePipeTable({concrete, hdpe, pvc, unknown});
    m_pipes = std::make_unique<PipeCatalogue>(m_dir.path(), &m_table);
}

SwmmModel TestSwmmModel::write(const SegmentList &line, const LineElevationInputs &inputs, const Hyetograph &rain,
                               const SwmmRunoffRule &rule) const
{
    const LineElevations elevations = ComputeLineElevations(line, inputs, m_pipes.get());
    return WriteSwmmModel(line, elevations, *m_pipes, rain, rule);
}

void TestSwmmModel::imperviousShare_data()
{
    QTest::addColumn<double>("psi");
    QTest::addColumn<double>("imperviousRunoff");
    QTest::addColumn<double>("perviousRunoff");
    QTest::addColumn<double>("percent");

    QTest::newRow("all impervious") << 0.90 << 0.90 << 0.15 << 100.0;
    QTest::newRow("all green") << 0.15 << 0.90 << 0.15 << 0.0;
    QTest::newRow("half and half") << 0.525 << 0.90 << 0.15 << 50.0;
    QTest::newRow("below green: none") << 0.05 << 0.90 << 0.15 << 0.0;
    QTest::newRow("above paving: all") << 0.95 << 0.90 << 0.15 << 100.0;
    QTest::newRow("other constants") << 0.6 << 0.85 << 0.10 << 200.0 / 3;
    QTest::newRow("constants the wrong way") << 0.6 << 0.10 << 0.85 << 0.0;
}

void TestSwmmModel::imperviousShare()
{
    QFETCH(double, psi);
    QFETCH(double, imperviousRunoff);
    QFETCH(double, perviousRunoff);
    QFETCH(double, percent);
    SwmmRunoffRule rule;
    rule.imperviousRunoff = imperviousRunoff;
    rule.perviousRunoff = perviousRunoff;
    QVERIFY(std::abs(SwmmImperviousPercent(psi, rule) - percent) < 1e-9);
}

void TestSwmmModel::names_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("given");

    QTest::newRow("segment numbers stay") << QStringList{"1-2", "2-3"} << QStringList{"1-2", "2-3"};
    QTest::newRow("blanks and semicolons replaced") << QStringList{"a b", "x;y", "\"q\""}
                                                    << QStringList{"a_b", "x_y", "_q_"};
    QTest::newRow("Chinese replaced") << QStringList{"管段3"} << QStringList{"__3"};
    QTest::newRow("empty") << QStringList{""} << QStringList{"_"};
    QTest::newRow("duplicates numbered") << QStringList{"a b", "a_b", "a;b"} << QStringList{"a_b", "a_b_2", "a_b_3"};
    QTest::newRow("case does not make a name unique") << QStringList{"S1", "s1"} << QStringList{"S1", "s1_2"};
}

void TestSwmmModel::names()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, given);
    QSet<QString> taken;
    QStringList names;
    for (const QString &name : wanted)
        names << SwmmName(name, taken);
    QCOMPARE(names, given);
}

void TestSwmmModel::objectsPerSegment_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<QStringList>("junctions");
    QTest::addColumn<QStringList>("conduits");
    QTest::addColumn<QStringList>("subcatchments");
    QTest::addColumn<QStringList>("outlets");
    QTest::addColumn<QStringList>("inflowNodes");

    QTest::newRow("four pipes") << pipeLine() << QStringList{"1", "2", "3", "4"}
                                << QStringList{"1-2", "2-3", "3-4", "4-5"} << QStringList{"S1", "S2", "S3", "S4"}
                                << QStringList{"1", "2", "3", "4"} << QStringList{};
    SegmentList noOwnArea = pipeLine();
    noOwnArea[1].D_本段汇水面积_ha = 0;
    QTest::newRow("a segment without own area") << noOwnArea << QStringList{"1", "2", "3", "4"}
                                                << QStringList{"1-2", "2-3", "3-4", "4-5"}
                                                << QStringList{"S1", "S3", "S4"} << QStringList{"1", "3", "4"}
                                                << QStringList{};
    SegmentList withFlow = pipeLine();
    withFlow[2].D_附加流量_ls = 25;
    QTest::newRow("additional flow") << withFlow << QStringList{"1", "2", "3", "4"}
                                     << QStringList{"1-2", "2-3", "3-4", "4-5"} << QStringList{"S1", "S2", "S3", "S4"}
                                     << QStringList{"1", "2", "3", "4"} << QStringList{"3"};
}

void TestSwmmModel::objectsPerSegment()
{
    QFETCH(SegmentList, line);
    QFETCH(QStringList, junctions);
    QFETCH(QStringList, conduits);
    QFETCH(QStringList, subcatchments);
    QFETCH(QStringList, outlets);
    QFETCH(QStringList, inflowNodes);

    SwmmRunoffRule surface;
    surface.kind = SwmmRunoffRuleKind::SurfaceParameters;
    const SwmmModel model = write(line, noElevations(), storm(3, 60, 5), surface);
    QCOMPARE(model.runoffRule, QStringLiteral("按地表参数"));
    QCOMPARE(firstColumn(model.text, "[JUNCTIONS]"), junctions);
    QCOMPARE(firstColumn(model.text, "[OUTFALLS]"), QStringList{"5"});
    QCOMPARE(model.outfall, QStringLiteral("5"));
    QCOMPARE(firstColumn(model.text, "[CONDUITS]"), conduits);
    QCOMPARE(firstColumn(model.text, "[XSECTIONS]"), conduits);
    QCOMPARE(firstColumn(model.text, "[SUBCATCHMENTS]"), subcatchments);
    QCOMPARE(firstColumn(model.text, "[SUBAREAS]"), subcatchments);
    QCOMPARE(firstColumn(model.text, "[INFILTRATION]"), subcatchments);
    QCOMPARE(firstColumn(model.text, "[INFLOWS]"), inflowNodes);
    QCOMPARE(firstColumn(model.text, "[COORDINATES]"), junctions + QStringList{"5"});

    QStringList outletsWritten;
    for (const QString &name : subcatchments)
        outletsWritten << rowOf(model.text, "[SUBCATCHMENTS]", name).value(2);
    QCOMPARE(outletsWritten, outlets);
    // Each conduit runs from its own upstream node to the next one.
    for (int i = 0; i < conduits.size(); ++i) {
        const QStringList conduit = rowOf(model.text, "[CONDUITS]", conduits.at(i));
        QCOMPARE(conduit.value(1), QString::number(i + 1));
        QCOMPARE(conduit.value(2), QString::number(i + 2));
        QCOMPARE(number(conduit, 3), line[std::size_t(i)].D_管段长度_m);
        QCOMPARE(model.segments[std::size_t(i)].conduit, conduits.at(i));
        QCOMPARE(model.segments[std::size_t(i)].upstreamNode, junctions.at(i));
    }
    for (const QString &node : inflowNodes) {
        const QStringList inflow = rowOf(model.text, "[INFLOWS]", node);
        QCOMPARE(inflow.value(1), QStringLiteral("FLOW"));
        QCOMPARE(number(inflow, 6), 25.0);
    }
    // Area in ha, width = area / 40 m, % impervious by the rule 按地表参数.
    const QStringList s1 = rowOf(model.text, "[SUBCATCHMENTS]", "S1");
    QCOMPARE(number(s1, 3), 0.5);
    QCOMPARE(number(s1, 4), 60.0);   // ψ 0.6: (0.6 − 0.15)/(0.9 − 0.15)
    QCOMPARE(number(s1, 5), 125.0);  // 5000 m² / 40 m
}

void TestSwmmModel::crossSections_data()
{
    QTest::addColumn<TDetailCalcData>("segment");
    QTest::addColumn<QStringList>("xsection");
    QTest::addColumn<double>("roughness");

    QTest::newRow("pipe: the calculation diameter")
        << [] { TDetailCalcData s = pipe(40, 0.5, 0.6, "HDPE双壁波纹管", 0); s.D_管径mm = 500; s.D_内径mm = 467; return s; }()
        << QStringList{"CIRCULAR", "0.467", "0", "0", "0", "1"} << 0.011;
    // Computed by the nominal diameter, laid as the catalogue's pipe: the
    // model's pipe is the one the elevations use.
    QTest::newRow("pipe by nominal diameter: the catalogue's inner diameter")
        << [] { TDetailCalcData s = pipe(40, 0.5, 0.6, "HDPE双壁波纹管", 400); return s; }()
        << QStringList{"CIRCULAR", "0.392", "0", "0", "0", "1"} << 0.011;
    QTest::newRow("pipe without calculation diameter: the nominal one")
        << [] { TDetailCalcData s = pipe(40, 0.5, 0.6, "钢筋混凝土管", 0); s.D_管径mm = 800; return s; }()
        << QStringList{"CIRCULAR", "0.8", "0", "0", "0", "1"} << 0.014;
    // Ditches: the water depth 0.8 m plus the freeboard of 0.2 m.
    QTest::newRow("open rectangle") << ditch(60, 1, 0.5, "矩形明沟")
                                    << QStringList{"RECT_OPEN", "1", "0.8", "0", "0", "1"} << 0.015;
    QTest::newRow("closed rectangle") << ditch(60, 1, 0.5, "矩形暗沟")
                                      << QStringList{"RECT_CLOSED", "1", "0.8", "0", "0", "1"} << 0.015;
    QTest::newRow("open trapezoid") << ditch(60, 1, 0.5, "梯形明沟")
                                    << QStringList{"TRAPEZOIDAL", "1", "0.8", "1", "1", "1"} << 0.015;
    QTest::newRow("closed trapezoid: open in SWMM") << ditch(60, 1, 0.5, "梯形暗沟")
                                                    << QStringList{"TRAPEZOIDAL", "1", "0.8", "1", "1", "1"}
                                                    << 0.015;
    // Sizes the engine would read as 0 with a fixed number of decimals.
    QTest::newRow("tiny ditch: every digit it needs")
        << [] { TDetailCalcData s = ditch(60, 1, 0.5, "矩形暗沟"); s.D_沟深度_m = 0.00001; s.D_沟底宽_m = 0.00002;
                s.D_粗糙系数 = 0.00001; return s; }()
        << QStringList{"RECT_CLOSED", "0.20001", "2e-05", "0", "0", "1"} << 0.00001;
}

void TestSwmmModel::crossSections()
{
    QFETCH(TDetailCalcData, segment);
    QFETCH(QStringList, xsection);
    QFETCH(double, roughness);
    const SwmmModel model = write({segment}, noElevations(), storm(3, 60, 5));
    QCOMPARE(rowOf(model.text, "[XSECTIONS]", "1-2").mid(1), xsection);
    QCOMPARE(number(rowOf(model.text, "[CONDUITS]", "1-2"), 4), roughness);
}

void TestSwmmModel::invertsAndDepths_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<QList<double>>("nodeInverts");  // junctions, then the outfall
    QTest::addColumn<QList<double>>("nodeDepths");
    QTest::addColumn<QList<double>>("outOffsets");

    const SegmentList two{pipe(50, 0.5, 0.6, "钢筋混凝土管", 300, 2), pipe(50, 0.5, 0.6, "钢筋混凝土管", 400, 2)};
    // Falls 0.1 m. Crown matching drops the d400 0.1 m below the d300's end:
    // node 2 at −0.2, the d300 entering 0.1 m above it. Without ground a
    // junction reaches 0.7 m (the minimum cover) above the highest top.
    QTest::newRow("no elevations: from 0, crown to crown")
        << two << noElevations() << QList<double>{0, -0.2, -0.3} << QList<double>{1.0, 1.1} << QList<double>{0.1, 0};
    QTest::newRow("invert matching: no drop")
        << two << [] { LineElevationInputs i; i.startInvert_m = 10; i.connection = PipeConnection::InvertMatching; return i; }()
        << QList<double>{10, 9.9, 9.8} << QList<double>{1.0, 1.1} << QList<double>{0, 0};
    // Ground 50.0, 49.9, 49.8: depths to the ground.
    QTest::newRow("entered ground") << two << entered(2) << QList<double>{48, 47.8, 47.7}
                                    << QList<double>{2.0, 2.1} << QList<double>{0.1, 0};
    // Ground below a crown: the junction still holds the pipes.
    LineElevationInputs shallow;
    shallow.startInvert_m = 10;
    shallow.ground = {{10.2, 9.85}, {std::nullopt, 9.5}};
    QTest::newRow("ground below the crown") << two << shallow << QList<double>{10, 9.8, 9.7}
                                            << QList<double>{0.3, 0.4} << QList<double>{0.1, 0};
    // HDPE DN400 computed by its nominal diameter (inner 392), then d500:
    // crown matching puts node 2 at 10 − 0.1 + 0.392 − 0.5 = 9.792, the DN400
    // entering 0.108 above it; both tops at 10.292, ground 0.7 above.
    LineElevationInputs fromTen;
    fromTen.startInvert_m = 10;
    const SegmentList byNominal{pipe(50, 0.5, 0.6, "HDPE双壁波纹管", 400, 2), pipe(50, 0.5, 0.6, "钢筋混凝土管", 500, 2)};
    QTest::newRow("diameter change, crown matching, inner diameter of the catalogue")
        << byNominal << fromTen << QList<double>{10, 9.792, 9.692} << QList<double>{1.092, 1.2}
        << QList<double>{0.108, 0};
    // An outer-diameter pipe (dn400, inner 380, wall 10 mm) entering a d500:
    // node 2 at 9.78, the dn400 entering 0.12 above it with its outer top at
    // 10.29, above the d500's 10.28: the ground is 0.7 m above the entering
    // pipe's top, 1.21 m above the node.
    const SegmentList outerTop{pipe(50, 0.5, 0.6, "PVC-U加筋管", 400, 2), pipe(50, 0.5, 0.6, "钢筋混凝土管", 500, 2)};
    QTest::newRow("entering pipe's outer top the highest")
        << outerTop << fromTen << QList<double>{10, 9.78, 9.68} << QList<double>{1.09, 1.21} << QList<double>{0.12, 0};
}

void TestSwmmModel::invertsAndDepths()
{
    QFETCH(SegmentList, line);
    QFETCH(LineElevationInputs, inputs);
    QFETCH(QList<double>, nodeInverts);
    QFETCH(QList<double>, nodeDepths);
    QFETCH(QList<double>, outOffsets);

    const SwmmModel model = write(line, inputs, storm(3, 60, 5));
    for (int i = 0; i < nodeDepths.size(); ++i) {
        const QStringList junction = rowOf(model.text, "[JUNCTIONS]", QString::number(i + 1));
        QVERIFY2(std::abs(number(junction, 1) - nodeInverts.at(i)) < 1e-9, qPrintable(junction.join(' ')));
        QVERIFY2(std::abs(number(junction, 2) - nodeDepths.at(i)) < 2e-6, qPrintable(junction.join(' ')));
        const QStringList conduit = rowOf(model.text, "[CONDUITS]", QStringLiteral("%1-%2").arg(i + 1).arg(i + 2));
        QCOMPARE(number(conduit, 5), 0.0);
        QVERIFY2(std::abs(number(conduit, 6) - outOffsets.at(i)) < 1e-9, qPrintable(conduit.join(' ')));
    }
    const QStringList outfall = rowOf(model.text, "[OUTFALLS]", model.outfall);
    QVERIFY(std::abs(number(outfall, 1) - nodeInverts.last()) < 1e-9);
    QCOMPARE(outfall.value(2), QStringLiteral("FREE"));
}

void TestSwmmModel::titleSaysWhereInvertsComeFrom_data()
{
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<bool>("enteredElevations");
    QTest::addColumn<QString>("says");

    QTest::newRow("nothing entered") << noElevations() << false
                                     << "No elevations entered: inverts follow from the segment falls with crown "
                                        "matching from a start invert of 0 m";
    QTest::newRow("start invert only")
        << [] { LineElevationInputs i; i.startInvert_m = 5; return i; }() << true
        << "Inverts from the entered start invert; no ground elevations entered";
    QTest::newRow("ground entered") << entered(4) << true << "Inverts and junction depths from the entered elevations";
}

void TestSwmmModel::titleSaysWhereInvertsComeFrom()
{
    QFETCH(LineElevationInputs, inputs);
    QFETCH(bool, enteredElevations);
    QFETCH(QString, says);
    const SwmmModel model = write(pipeLine(), inputs, storm(3, 60, 5));
    QCOMPARE(model.enteredElevations, enteredElevations);
    QVERIFY(model.text.startsWith("[TITLE]\n"));
    const QString title = QString::fromLatin1(model.text.left(model.text.indexOf("\n[OPTIONS]")));
    QVERIFY2(title.contains(says), qPrintable(title));
}

void TestSwmmModel::stormAndTimes_data()
{
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("wetStep");
    QTest::addColumn<QString>("endTime");  // storm + 120 min + flow time (195 m at 1 m/s: 3.25 min), whole steps

    QTest::newRow("2 h in 5 min") << 120.0 << 5.0 << "0:05:00" << "0:01:00" << "04:05:00";
    QTest::newRow("1 h in 1 min") << 60.0 << 1.0 << "0:01:00" << "0:01:00" << "03:04:00";
    QTest::newRow("3 h in 10 min") << 180.0 << 10.0 << "0:10:00" << "0:01:00" << "05:10:00";
    QTest::newRow("half-minute steps") << 30.0 << 0.5 << "0:00:30" << "0:00:30" << "02:33:30";
}

void TestSwmmModel::stormAndTimes()
{
    QFETCH(double, duration_min);
    QFETCH(double, step_min);
    QFETCH(QString, interval);
    QFETCH(QString, wetStep);
    QFETCH(QString, endTime);

    const Hyetograph rain = storm(3, duration_min, step_min);
    const SwmmModel model = write(pipeLine(), noElevations(), rain);
    QCOMPARE(model.stormDepth_mm, rain.total_mm);
    const QStringList gage = rowOf(model.text, "[RAINGAGES]", model.rainGage);
    QCOMPARE(gage.value(1), QStringLiteral("INTENSITY"));
    QCOMPARE(gage.value(2), interval);
    QCOMPARE(gage.value(4), QStringLiteral("TIMESERIES"));
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "WET_STEP").value(1), wetStep);
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "REPORT_STEP").value(1), interval);
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "END_TIME").value(1), endTime);
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "FLOW_UNITS").value(1), QStringLiteral("LPS"));
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "FLOW_ROUTING").value(1), QStringLiteral("DYNWAVE"));
    QCOMPARE(rowOf(model.text, "[OPTIONS]", "INFILTRATION").value(1), QStringLiteral("HORTON"));

    // One value per step in mm/h, then 0 at the end; the series holds the
    // storm's depth.
    const QStringList series = sectionRows(model.text, "[TIMESERIES]");
    QCOMPARE(series.size(), int(rain.steps.size()) + 1);
    QVERIFY(series.first().section(' ', 0, 0) == gage.value(5));
    double depth_mm = 0;
    for (int k = 0; k + 1 < series.size(); ++k)
        depth_mm += series.at(k).section(' ', 2, 2).toDouble() * step_min / 60;
    QVERIFY2(std::abs(depth_mm - rain.total_mm) < 1e-4, qPrintable(QString::number(depth_mm)));
    QCOMPARE(series.last().section(' ', 2, 2), QStringLiteral("0"));
}

void TestSwmmModel::numbersIgnoreTheLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const SwmmModel model = write(pipeLine(), entered(4), storm(3, 60, 5));
    QLocale::setDefault(before);
    for (const char *section : {"[JUNCTIONS]", "[CONDUITS]", "[SUBCATCHMENTS]", "[TIMESERIES]"}) {
        for (const QString &row : sectionRows(model.text, section))
            QVERIFY2(!row.contains(QLatin1Char(',')), qPrintable(row));
    }
    QCOMPARE(number(rowOf(model.text, "[JUNCTIONS]", "1"), 1), 48.0);
}

void TestSwmmModel::refusals_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<SwmmRunoffRule>("rule");
    QTest::addColumn<QString>("message");

    SegmentList noLength = pipeLine();
    noLength[1].D_管段长度_m = 0;
    QTest::newRow("no length") << noLength << SwmmRunoffRule() << "管段2-3的长度不大于0";
    SegmentList noSize = pipeLine();
    noSize[2].D_内径mm = 0;
    noSize[2].D_管径mm = 0;
    QTest::newRow("no diameter") << noSize << SwmmRunoffRule() << "管段3-4没有管径";
    SegmentList noN = pipeLine();
    noN[0].D_管道材质 = QStringLiteral("无糙率管");
    QTest::newRow("no roughness") << noN << SwmmRunoffRule() << "管段1-2的粗糙系数未知";
    SegmentList noDepth = lineWithDitch("矩形明沟");
    noDepth[2].D_沟深度_m = 0;
    QTest::newRow("ditch without depth") << noDepth << SwmmRunoffRule() << "管段3-4没有沟深度";
    SwmmRunoffRule reversed;
    reversed.kind = SwmmRunoffRuleKind::SurfaceParameters;
    reversed.perviousRunoff = 0.95;
    QTest::newRow("pervious above impervious") << pipeLine() << reversed << "SWMM不透水面径流系数须大于透水面径流系数";
    SwmmRunoffRule noWidth;
    noWidth.kind = SwmmRunoffRuleKind::SurfaceParameters;
    noWidth.overlandFlowLength_m = 0;
    QTest::newRow("no overland length") << pipeLine() << noWidth << "SWMM漫流长度和地面坡度须大于0";
    SwmmRunoffRule flat;
    flat.surfaceSlope_percent = 0;
    QTest::newRow("equivalent rule: no slope") << pipeLine() << flat << "SWMM漫流长度和地面坡度须大于0";
    SegmentList noT1 = pipeLine();
    noT1[0].D_汇流时间_min = 0;
    QTest::newRow("equivalent rule: no t1") << noT1 << SwmmRunoffRule()
                                            << "管段1-2没有地面集水时间t1或暴雨强度（径流规则“等效于推理公式”";
    SegmentList noIntensity = pipeLine();
    noIntensity[0].D_暴雨强度_lsha = 0;
    QTest::newRow("equivalent rule: no intensity") << noIntensity << SwmmRunoffRule()
                                                   << "管段1-2没有地面集水时间t1或暴雨强度";
    // q(P, t1) at another P comes from the formula, which a storm alone does not give.
    SegmentList otherP = pipeLine();
    otherP[2].D_重现期_y = 5;
    QTest::newRow("equivalent rule: another P without a formula")
        << otherP << SwmmRunoffRule() << "管段3-4没有重现期P=5年、t1=10分钟的暴雨强度";
    QTest::newRow("no segment") << SegmentList{} << SwmmRunoffRule() << "没有管段";
    // A tree's segments named by their manholes.
    SegmentList branchWithoutT1 = pipeForest();
    branchWithoutT1[4].D_汇流时间_min = 0;
    QTest::newRow("equivalent rule: a branch head without t1")
        << branchWithoutT1 << SwmmRunoffRule() << "管段W1-W2没有地面集水时间t1或暴雨强度";
    SegmentList branchWithoutLength = pipeForest();
    branchWithoutLength[5].D_管段长度_m = 0;
    QTest::newRow("a branch without length") << branchWithoutLength << SwmmRunoffRule() << "管段W2-3的长度不大于0";
    SegmentList diversion = pipeForest();
    diversion[6].upstreamNode = QStringLiteral("W1");
    QTest::newRow("diversion: the topology's problem") << diversion << SwmmRunoffRule() << "不支持分流";
}

void TestSwmmModel::refusals()
{
    QFETCH(SegmentList, line);
    QFETCH(SwmmRunoffRule, rule);
    QFETCH(QString, message);
    try {
        WriteSwmmModel(line, LineElevations(), *m_pipes, storm(3, 60, 5), rule);
        QFAIL("no error");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestSwmmModel::engineRunsTheModel_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");

    QTest::newRow("pipes, no elevations") << pipeLine() << noElevations() << 3.0 << 120.0 << 5.0;
    QTest::newRow("pipes, entered elevations") << pipeLine() << entered(4) << 3.0 << 120.0 << 5.0;
    QTest::newRow("pipes, invert matching")
        << pipeLine() << entered(4, PipeConnection::InvertMatching) << 3.0 << 120.0 << 5.0;
    for (const char *kind : {"矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟"}) {
        QTest::newRow(qPrintable(QString::fromUtf8(kind) + QStringLiteral(", no elevations")))
            << lineWithDitch(kind) << noElevations() << 3.0 << 120.0 << 5.0;
        QTest::newRow(qPrintable(QString::fromUtf8(kind) + QStringLiteral(", entered elevations")))
            << lineWithDitch(kind) << entered(4) << 3.0 << 120.0 << 5.0;
    }
    SegmentList withFlow = pipeLine();
    withFlow[1].D_附加流量_ls = 30;
    QTest::newRow("additional flow") << withFlow << entered(4) << 3.0 << 120.0 << 5.0;
    SegmentList noOwnArea = pipeLine();
    noOwnArea[2].D_本段汇水面积_ha = 0;
    QTest::newRow("a segment without own area") << noOwnArea << noElevations() << 3.0 << 120.0 << 5.0;
    QTest::newRow("1-minute steps") << pipeLine() << noElevations() << 3.0 << 60.0 << 1.0;
    QTest::newRow("10-minute steps") << pipeLine() << entered(4) << 3.0 << 180.0 << 10.0;
    QTest::newRow("P = 50 storm on a P = 3 line: surcharged") << pipeLine() << entered(4) << 50.0 << 120.0 << 5.0;
    QTest::newRow("24-hour storm") << pipeLine() << noElevations() << 3.0 << 1440.0 << 10.0;
    QTest::newRow("forest, no elevations") << pipeForest() << noElevations() << 3.0 << 120.0 << 5.0;
    QTest::newRow("forest, entered elevations") << pipeForest() << forestElevations() << 3.0 << 120.0 << 5.0;
}

void TestSwmmModel::engineRunsTheModel()
{
    QFETCH(SegmentList, line);
    QFETCH(LineElevationInputs, inputs);
    QFETCH(double, p_years);
    QFETCH(double, duration_min);
    QFETCH(double, step_min);

    const QString engine = QStringLiteral(PLUVIX_RUNSWMM);
    if (engine.isEmpty() || !QFile::exists(engine)) {
        const QByteArray reason = engine.isEmpty()
                                      ? "no EPA SWMM engine: its source was not found at configure time"
                                      : "the EPA SWMM engine " + engine.toUtf8() + " is missing";
        if (qgetenv("CI") == "true")
            QFAIL(reason.constData());
        QSKIP(reason.constData());
    }

    const SwmmModel model = write(line, inputs, storm(p_years, duration_min, step_min));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inp = dir.filePath(QStringLiteral("line.inp"));
    const QString rpt = dir.filePath(QStringLiteral("line.rpt"));
    QFile file(inp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(model.text);
    file.close();

    QProcess run;
    run.start(engine, {inp, rpt, dir.filePath(QStringLiteral("line.out"))});
    QVERIFY(run.waitForFinished(300000));
    QFile reportFile(rpt);
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QString report = QString::fromLatin1(reportFile.readAll());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(report.left(3000)));
    QVERIFY2(!report.contains(QStringLiteral("ERROR")), qPrintable(report.left(3000)));

    int at = report.indexOf(QStringLiteral("Runoff Quantity Continuity"));
    QVERIFY(at >= 0);
    const std::optional<double> precipitation_mm = reportValue(report, QStringLiteral("Total Precipitation"), at);
    QVERIFY(precipitation_mm);
    QVERIFY2(std::abs(*precipitation_mm - model.stormDepth_mm) < 0.0015,
             qPrintable(QStringLiteral("%1 mm in the report, %2 mm in the storm").arg(*precipitation_mm).arg(model.stormDepth_mm)));
    const std::optional<double> runoffError = reportValue(report, QStringLiteral("Continuity Error (%)"), at);
    at = report.indexOf(QStringLiteral("Flow Routing Continuity"));
    QVERIFY(at >= 0);
    const std::optional<double> routingError = reportValue(report, QStringLiteral("Continuity Error (%)"), at);
    QVERIFY(runoffError && routingError);
    QVERIFY2(std::abs(*runoffError) < 1 && std::abs(*routingError) < 1,
             qPrintable(QStringLiteral("runoff %1 %, routing %2 %").arg(*runoffError).arg(*routingError)));

    const QString nodes = reportTable(report, QStringLiteral("Node Depth Summary"));
    const QString links = reportTable(report, QStringLiteral("Link Flow Summary"));
    for (const SwmmSegmentNames &names : model.segments) {
        QVERIFY2(listsName(nodes, names.upstreamNode), qPrintable(names.upstreamNode));
        QVERIFY2(listsName(links, names.conduit), qPrintable(names.conduit));
    }
    QVERIFY(listsName(nodes, model.outfall));
    for (const QString &outfall : model.outfalls)
        QVERIFY2(listsName(nodes, outfall), qPrintable(outfall));
}

// A line without manhole names writes the model it wrote before manholes
// had names, byte for byte (the files in tests/data/swmm were written by
// the line-only model).
void TestSwmmModel::lineModelAsBefore_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<SwmmRunoffRule>("rule");
    QTest::addColumn<double>("outletLevel_m");  // NaN: none
    QTest::addColumn<QString>("file");

    const double none = std::nan("");
    SwmmRunoffRule surface;
    surface.kind = SwmmRunoffRuleKind::SurfaceParameters;
    SegmentList mixed = pipeLine();
    mixed[1].D_附加流量_ls = 30;
    mixed[2].D_本段汇水面积_ha = 0;
    mixed[3].D_管道材质 = QStringLiteral("HDPE双壁波纹管");
    mixed[3].D_管径mm = 400;
    mixed[3].D_内径mm = 0;
    QTest::newRow("pipes, no elevations") << pipeLine() << noElevations() << SwmmRunoffRule() << none
                                          << "line-pipes.inp";
    QTest::newRow("pipes, entered, outlet level") << pipeLine() << entered(4) << SwmmRunoffRule() << 48.2
                                                  << "line-pipes-entered.inp";
    QTest::newRow("open trapezoid, invert matching")
        << lineWithDitch("梯形明沟") << entered(4, PipeConnection::InvertMatching) << SwmmRunoffRule() << none
        << "line-ditch.inp";
    QTest::newRow("inflow, no own area, catalogue diameter, surface rule")
        << mixed << entered(4) << surface << none << "line-mixed.inp";
}

void TestSwmmModel::lineModelAsBefore()
{
    QFETCH(SegmentList, line);
    QFETCH(LineElevationInputs, inputs);
    QFETCH(SwmmRunoffRule, rule);
    QFETCH(double, outletLevel_m);
    QFETCH(QString, file);

    SwmmLineSettings settings;
    if (!std::isnan(outletLevel_m))
        settings.outletLevel_m = outletLevel_m;
    const LineElevations elevations = ComputeLineElevations(line, inputs, m_pipes.get());
    const SwmmModel model = WriteSwmmModel(line, elevations, *m_pipes, storm(3, 120, 5), rule, settings);
    QFile before(QStringLiteral(PLUVIX_TEST_DATA_DIR "/swmm/") + file);
    QVERIFY2(before.open(QIODevice::ReadOnly), qPrintable(before.fileName()));
    const QList<QByteArray> expected = before.readAll().split('\n');
    const QList<QByteArray> written = model.text.split('\n');
    for (qsizetype k = 0; k < std::min(expected.size(), written.size()); ++k)
        QVERIFY2(written.at(k) == expected.at(k), qPrintable(QStringLiteral("line %1: %2 instead of %3")
                                                                 .arg(k + 1)
                                                                 .arg(QString::fromLatin1(written.at(k)),
                                                                      QString::fromLatin1(expected.at(k)))));
    QCOMPARE(written.size(), expected.size());
}

void TestSwmmModel::forestObjects_data()
{
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::newRow("no elevations") << noElevations();
    QTest::newRow("entered elevations") << forestElevations();
}

void TestSwmmModel::forestObjects()
{
    QFETCH(LineElevationInputs, inputs);
    const SegmentList forest = pipeForest();
    const LineElevations elevations = ComputeLineElevations(forest, inputs, m_pipes.get());
    QCOMPARE(elevations.computed, inputs.startInvert_m.has_value());
    const SwmmModel model = WriteSwmmModel(forest, elevations, *m_pipes, storm(3, 60, 5), SwmmRunoffRule());
    QCOMPARE(model.enteredElevations, elevations.computed);
    // One junction per manhole a segment leaves, one outfall per tree.
    QCOMPARE(firstColumn(model.text, "[JUNCTIONS]"), (QStringList{"1", "2", "3", "4", "W1", "W2", "B1"}));
    QCOMPARE(firstColumn(model.text, "[OUTFALLS]"), (QStringList{"5", "B2"}));
    QCOMPARE(model.outfalls, (std::vector<QString>{"5", "B2"}));
    QCOMPARE(firstColumn(model.text, "[CONDUITS]"), (QStringList{"1-2", "2-3", "3-4", "4-5", "W1-W2", "W2-3", "B1-B2"}));
    QCOMPARE(rowOf(model.text, "[CONDUITS]", "W2-3").mid(1, 2), (QStringList{"W2", "3"}));
    QCOMPARE(rowOf(model.text, "[SUBCATCHMENTS]", "SW2").at(2), QStringLiteral("W2"));
    QCOMPARE(model.segments[5].upstreamNode, QStringLiteral("W2"));
    QCOMPARE(firstColumn(model.text, "[COORDINATES]"), (QStringList{"1", "2", "3", "4", "5", "W1", "W2", "B1", "B2"}));
    QVERIFY(model.text.contains("Pluvix storm-sewer network: 7 segments, 9 manholes, 2 outfalls"));
    // Manhole 3 takes 2-3 and W2-3: its invert is the leaving pipe's, and the
    // branch enters with its offset; the junction is deep enough for both.
    const QStringList node3 = rowOf(model.text, "[JUNCTIONS]", "3");
    const double invert3_m = number(node3, 1);
    const double depth3_m = number(node3, 2);
    for (const auto &[entering, height_m] : {std::pair{"2-3", 0.5}, std::pair{"W2-3", 0.4}}) {
        const double offset_m = number(rowOf(model.text, "[CONDUITS]", entering), 6);
        QVERIFY2(offset_m >= 0, entering);
        QVERIFY2(depth3_m + 1e-9 >= offset_m + height_m, entering);
    }
    // Each outfall lies at the invert of the pipe entering it.
    const std::vector<SegmentElevations> &e =
        elevations.computed ? elevations.segments : ComputeLineElevations(forest, [] {
            LineElevationInputs zero;
            zero.startInvert_m = 0;
            zero.headStarts = {HeadStart{"W1", 0.0, std::nullopt}, HeadStart{"B1", 0.0, std::nullopt}};
            return zero;
        }(), m_pipes.get()).segments;
    QVERIFY(std::abs(number(rowOf(model.text, "[OUTFALLS]", "B2"), 1) - e[6].downstreamInvert_m) < 1e-6);
    QVERIFY(std::abs(number(rowOf(model.text, "[OUTFALLS]", "5"), 1) - e[3].downstreamInvert_m) < 1e-6);
    QVERIFY(std::abs(invert3_m - e[2].upstreamInvert_m) < 1e-6);
    if (elevations.computed)
        QVERIFY(std::abs(depth3_m - (49.8 - invert3_m)) < 1e-4);
}

// The outlet level holds every outfall of a forest: the network discharges
// into one water.
void TestSwmmModel::forestOutletLevel()
{
    const SegmentList forest = pipeForest();
    const LineElevations elevations = ComputeLineElevations(forest, forestElevations(), m_pipes.get());
    QVERIFY(elevations.computed);
    SwmmLineSettings settings;
    settings.outletLevel_m = 47.9;
    const SwmmModel model = WriteSwmmModel(forest, elevations, *m_pipes, storm(3, 60, 5), SwmmRunoffRule(), settings);
    QVERIFY(model.outfallFixed);
    for (const char *outfall : {"5", "B2"}) {
        const QStringList row = rowOf(model.text, "[OUTFALLS]", outfall);
        QCOMPARE(row.value(2), QStringLiteral("FIXED"));
        QCOMPARE(number(row, 3), 47.9);
    }
    QVERIFY(model.text.contains("Outfalls: FIXED at the outlet water level 47.9 m"));
}

void TestSwmmModel::freeboardNotedOnlyWithDitches_data()
{
    QTest::addColumn<SegmentList>("line");
    QTest::addColumn<bool>("noted");
    QTest::newRow("pipes only") << pipeLine() << false;
    QTest::newRow("an open ditch") << lineWithDitch("矩形明沟") << true;
    QTest::newRow("a covered trapezoid") << lineWithDitch("梯形暗沟") << true;
}

// The model's notes state the ditches' freeboard only where a segment is a
// ditch: on a line of pipes it would describe nothing the model holds.
void TestSwmmModel::freeboardNotedOnlyWithDitches()
{
    QFETCH(SegmentList, line);
    QFETCH(bool, noted);
    const SwmmModel model = write(line, noElevations(), storm(3, 120, 5));
    const QStringList freeboard = SwmmModelNotes(model).filter(QStringLiteral("沟渠断面按有效水深加超高"));
    QCOMPARE(freeboard, noted ? QStringList{QStringLiteral("沟渠断面按有效水深加超高0.2m")} : QStringList());
}

QTEST_GUILESS_MAIN(TestSwmmModel)
#include "tst_swmmmodel.moc"
