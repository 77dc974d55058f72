#include "networkdrawingcommand.h"

#include "networkrun.h"

#include "drawing/linedrawingnetwork.h"
#include "drawing/plandrawing.h"
#include "drawing/profiledrawing.h"
#include "frame/pluvixerror.h"
#include "picturefiles.h"
#include "swmm/swmmnodeheads.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>

namespace {

QJsonArray pointJson(const QPointF &p)
{
    return QJsonArray{p.x(), p.y()};
}

QJsonObject pictureJson(const Picture &picture)
{
    QJsonArray layers;
    for (int i = 0; i < kDrawingLayers; ++i)
        layers.append(drawingLayerName(DrawingLayer(i)));
    QJsonArray manholes;
    for (const PictureManhole &m : picture.manholes)
        manholes.append(QJsonObject{{QStringLiteral("name"), m.name}, {QStringLiteral("at"), pointJson(m.position)}});
    QJsonArray polylines;
    for (const PicturePolyline &line : picture.polylines) {
        QJsonArray points;
        for (const QPointF &p : line.points)
            points.append(pointJson(p));
        polylines.append(QJsonObject{{QStringLiteral("layer"), drawingLayerName(line.layer)},
                                     {QStringLiteral("closed"), line.closed},
                                     {QStringLiteral("filled"), line.filled},
                                     {QStringLiteral("dashed"), line.dashed},
                                     {QStringLiteral("points"), points}});
    }
    QJsonArray circles;
    for (const PictureCircle &circle : picture.circles)
        circles.append(QJsonObject{{QStringLiteral("layer"), drawingLayerName(circle.layer)},
                                   {QStringLiteral("at"), pointJson(circle.centre)},
                                   {QStringLiteral("radius"), circle.radius}});
    QJsonArray texts;
    for (const PictureText &text : picture.texts)
        texts.append(QJsonObject{{QStringLiteral("layer"), drawingLayerName(text.layer)},
                                 {QStringLiteral("text"), text.text},
                                 {QStringLiteral("at"), pointJson(text.position)},
                                 {QStringLiteral("height"), text.height},
                                 {QStringLiteral("angle_deg"), text.angle_deg}});
    return QJsonObject{{QStringLiteral("title"), picture.title},
                       {QStringLiteral("paper_mm_per_unit"), picture.paperMmPerUnit},
                       {QStringLiteral("layers"), layers},
                       {QStringLiteral("manholes"), manholes},
                       {QStringLiteral("polylines"), polylines},
                       {QStringLiteral("circles"), circles},
                       {QStringLiteral("texts"), texts}};
}

bool paintedFormat(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("svg") || suffix == QLatin1String("png");
}

// The water levels of a SWMM report the check wrote, by manhole: the line's
// junctions and outfall carry the manholes' names.
DrawingWaterLevels waterLevelsOfReport(const QString &fileName, const QString &label)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluvixError(QStringLiteral("无法读取“%1”：%2").arg(fileName, file.errorString()));
    DrawingWaterLevels levels;
    levels.label = label;
    levels.level_m = ReadSwmmNodeMaxHeads(QString::fromUtf8(file.readAll()));
    return levels;
}

} // namespace

NetworkDrawingCommand::NetworkDrawingCommand(Kind kind)
    : Command(kind == Kind::Plan ? QStringLiteral("network plan") : QStringLiteral("network profile"),
              kind == Kind::Plan
                  ? QStringLiteral("像“network compute”那样计算一个室外详算的计算数据文件，并画出管线的平面图，"
                                   "写入 --out 给出的文件（.dxf、.pdf、.svg 或 .png）。\n"
                                   "检查井都有坐标（井坐标N=X|Y）时按坐标以米为单位绘制，否则按管段长度画成示意图。\n"
                                   "--json 给出所画的检查井、每条多段线的顶点（图面单位）和文字。")
                  : QStringLiteral("像“network compute”那样计算一个室外详算的计算数据文件，并画出从一个检查井（--from，"
                                   "默认为最长路径的起点）到出水口的纵断面图，写入 --out 给出的文件（.dxf、.pdf、.svg 或 .png）。\n"
                                   "图面单位为毫米，横向和竖向比例按图幅选取；--swmm-report 给出 SWMM 报告时画出各检查井的最高水位。\n"
                                   "--json 给出所画的检查井、每条多段线的顶点（图面单位）和文字。"))
    , m_kind(kind)
{
}

void NetworkDrawingCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("计算数据文件。"));
    addNetworkComputeOptions(parser);
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("要写入的图（.dxf、.pdf、.svg 或 .png）。"), QStringLiteral("OUT")},
        {QStringLiteral("sheet"), QStringLiteral("图幅：A3（默认）或 A4，横向。"), QStringLiteral("A3|A4")},
    });
    if (m_kind == Kind::Profile) {
        parser.addOptions({
            {QStringLiteral("from"), QStringLiteral("纵断面的起点检查井（默认：最长路径的起点）。"), QStringLiteral("MANHOLE")},
            {QStringLiteral("swmm-report"),
             QStringLiteral("SWMM 校核的报告文件（.rpt），画出各检查井的最高水位；两级校核的两场暴雨可各给一个。"),
             QStringLiteral("RPT")},
            {QStringLiteral("swmm-label"), QStringLiteral("每个 --swmm-report 水位线的说明（如“P=3年”），依次对应；默认为报告的文件名。"),
             QStringLiteral("TEXT")},
            {QStringLiteral("flow"), QStringLiteral("表格中加上设计流量一行。")},
            {QStringLiteral("velocity"), QStringLiteral("表格中加上流速一行。")},
        });
    }
}

int NetworkDrawingCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    if (!parser.isSet(QStringLiteral("out")))
        return usageError(QStringLiteral("缺少选项 --out"), context);
    const QString target = parser.value(QStringLiteral("out"));
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix != QLatin1String("dxf") && !paintedFormat(target))
        return usageError(QStringLiteral("--out 的文件应为 .dxf、.pdf、.svg 或 .png：“%1”").arg(target), context);
    DrawingOptions options;
    const QString sheet = parser.value(QStringLiteral("sheet")).toUpper();
    if (sheet == QLatin1String("A4"))
        options.sheet = DrawingSheet::A4Landscape;
    else if (!sheet.isEmpty() && sheet != QLatin1String("A3"))
        return usageError(QStringLiteral("--sheet 应为 A3 或 A4：“%1”").arg(parser.value(QStringLiteral("sheet"))), context);
    if (paintedFormat(target) && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        context.err << "出错：写出PDF、SVG或PNG需要图形程序环境\n";
        return ExitFailed;
    }
    if (m_kind == Kind::Profile) {
        options.showDesignFlow = parser.isSet(QStringLiteral("flow"));
        options.showVelocity = parser.isSet(QStringLiteral("velocity"));
    }
    int status = ExitOk;
    const std::unique_ptr<ComputedNetwork> network = computeNetworkFile(parser, name(), context, status);
    if (!network)
        return status;
    if (network->file.segments.empty()) {
        context.err << "没有管段可以绘图！\n";
        return ExitNoSolution;
    }
    if (!network->result.completed()) {
        context.err << network->result.message << '\n' << "计算没有完成，不能绘图\n";
        return ExitNoSolution;
    }
    try {
        const DetailCalcHeader &header = network->file.header;
        DrawingNetwork drawing = DrawingNetworkOfLine(network->file.segments, header.elevations, network->elevations,
                                                      header.coordinates);
        QJsonObject result{{QStringLiteral("out"), target}};
        Picture picture;
        if (m_kind == Kind::Plan) {
            PlanDrawing plan = DrawPlan(drawing, options);
            result.insert(QStringLiteral("scale"), plan.scale);
            result.insert(QStringLiteral("schematic"), plan.schematic);
            picture = std::move(plan.picture);
        } else {
            const QStringList reports = parser.values(QStringLiteral("swmm-report"));
            const QStringList labels = parser.values(QStringLiteral("swmm-label"));
            for (qsizetype i = 0; i < reports.size(); ++i) {
                const QString label = i < labels.size() ? labels[i] : QFileInfo(reports[i]).completeBaseName();
                drawing.waterLevels.push_back(waterLevelsOfReport(reports[i], label));
            }
            ProfileDrawing profile = DrawProfile(drawing, parser.value(QStringLiteral("from")), options);
            result.insert(QStringLiteral("horizontal_scale"), profile.frame.horizontalScale);
            result.insert(QStringLiteral("vertical_scale"), profile.frame.verticalScale);
            result.insert(QStringLiteral("datum_m"), profile.frame.datum_m);
            result.insert(QStringLiteral("origin_mm"), pointJson(profile.frame.origin_mm));
            QJsonArray path, chainage;
            for (std::size_t j = 0; j < profile.path.size(); ++j) {
                path.append(profile.path[j]);
                chainage.append(profile.chainage_m[j]);
            }
            result.insert(QStringLiteral("path"), path);
            result.insert(QStringLiteral("chainage_m"), chainage);
            picture = std::move(profile.picture);
        }
        WritePictureFile(target, picture, options.sheet);
        const QJsonObject drawn = pictureJson(picture);
        for (auto it = drawn.begin(); it != drawn.end(); ++it)
            result.insert(it.key(), it.value());
        printResult(result, {QStringLiteral("out"), QStringLiteral("title"), QStringLiteral("scale"),
                             QStringLiteral("horizontal_scale"), QStringLiteral("vertical_scale")},
                    context);
        // The profile's path as the manholes' names, in flow order.
        if (!jsonWanted() && result.contains(QStringLiteral("path"))) {
            QStringList path;
            for (const QJsonValue &name : result.value(QStringLiteral("path")).toArray())
                path << name.toString();
            context.out << "path: " << path.join(QStringLiteral(" → ")) << '\n';
        }
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

bool drawingNeedsPainter(const QStringList &arguments)
{
    const qsizetype group = arguments.indexOf(QStringLiteral("network"));
    if (group < 0 || group + 1 >= arguments.size())
        return false;
    const QString verb = arguments[group + 1];
    // The spreadsheet's pictures are painted too.
    if (verb == QLatin1String("export"))
        return arguments.indexOf(QStringLiteral("--drawings"), group + 2) >= 0;
    if (verb != QLatin1String("plan") && verb != QLatin1String("profile"))
        return false;
    for (qsizetype i = group + 2; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--out") && i + 1 < arguments.size())
            return paintedFormat(arguments[i + 1]);
        if (arguments[i].startsWith(QLatin1String("--out=")))
            return paintedFormat(arguments[i].mid(6));
    }
    return false;
}
