#include "drawing/profiledrawing.h"

#include "drawing/drawingdrops.h"
#include "drawing/drawingnetwork.h"
#include "drawing/drawingtexts.h"
#include "drawing/drawingtopology.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include <algorithm>
#include <cmath>

QPointF ProfileFrame::at(double chainage_m, double elevation_m) const
{
    return origin_mm + QPointF(chainage_m * 1000.0 / horizontalScale, (elevation_m - datum_m) * 1000.0 / verticalScale);
}

namespace {

constexpr double kProfileMargin_mm = 15;
constexpr double kProfileHeaderWidth_mm = 40;
// From the header column to the first manhole, so that its figures stand
// clear of the column's line and the elevation ruler.
constexpr double kProfileLead_mm = 10;
constexpr double kProfileTableText_mm = 2.5;
constexpr double kProfileText_mm = 3;
constexpr double kProfileTitle_mm = 7;
constexpr double kProfileTitleBand_mm = 30;  // title, scales and manhole names above the graph
constexpr double kProfileNoticeBand_mm = 8;  // the network's notice above the title

// One manhole of the path with what the profile shows of it.
struct Station
{
    QString name;
    double chainage_m = 0;
    std::optional<double> ground_m;
    std::optional<double> entering_m;  // invert of the path's segment entering it
    std::optional<double> leaving_m;   // invert of the segment leaving it
    std::optional<double> drop_m;      // from every entering segment, not only the path's
};

struct Row
{
    QString title;
    double height_mm;
};

class ProfileBuilder
{
public:
    ProfileBuilder(const DrawingNetwork &network, const DrawingOptions &options, std::vector<int> path,
                   const DrawingTopology &topology)
        : m_network(network)
        , m_options(options)
        , m_topology(topology)
        , m_path(std::move(path))
    {
        collectStations();
    }

    ProfileDrawing build();

private:
    void collectStations();
    void chooseFrame();
    const DrawingSegment &segmentAfter(std::size_t j) const
    {
        return m_network.segments[std::size_t(m_topology.leaving(m_path[j]))];
    }
    double x(std::size_t j) const { return m_drawing.frame.at(m_stations[j].chainage_m, 0).x(); }
    double y(double elevation_m) const { return m_drawing.frame.at(0, elevation_m).y(); }

    void line(DrawingLayer layer, std::vector<QPointF> points, bool dashed = false)
    {
        if (points.size() >= 2)
            m_drawing.picture.polylines.push_back({layer, std::move(points), false, false, dashed});
    }
    void text(DrawingLayer layer, QPointF at, const QString &text, double height, TextAnchor anchor, double angle = 0)
    {
        if (!text.isEmpty())
            m_drawing.picture.texts.push_back({layer, at, text, height, angle, anchor});
    }

    void drawGround();
    void drawPipeLines();
    void drawManholes();
    void drawWaterLevels();
    void drawRuler();
    void drawTable();
    void drawTitle();

    const DrawingNetwork &m_network;
    const DrawingOptions &m_options;
    const DrawingTopology &m_topology;
    std::vector<int> m_path;
    std::vector<Station> m_stations;
    std::vector<Row> m_rows;
    double m_tableHeight_mm = 0;
    double m_top_m = 1;  // the highest elevation drawn
    ProfileDrawing m_drawing;
};

void ProfileBuilder::collectStations()
{
    double chainage = 0;
    for (std::size_t j = 0; j < m_path.size(); ++j) {
        Station station;
        const DrawingManhole &manhole = m_network.manholes[std::size_t(m_path[j])];
        station.name = manhole.name;
        station.ground_m = manhole.ground_m;
        station.chainage_m = chainage;
        if (j > 0)
            station.entering_m = m_network.segments[std::size_t(m_topology.leaving(m_path[j - 1]))].downstreamInvert_m;
        if (j + 1 < m_path.size()) {
            station.leaving_m = segmentAfter(j).upstreamInvert_m;
            chainage += segmentAfter(j).length_m;
        }
        station.drop_m = manholeDrop_m(m_network, m_topology, m_path[j]);
        m_stations.push_back(station);
    }
}

void ProfileBuilder::chooseFrame()
{
    std::optional<double> low, high;
    auto take = [&](const std::optional<double> &z) {
        if (!z)
            return;
        low = std::min(low.value_or(*z), *z);
        high = std::max(high.value_or(*z), *z);
    };
    for (std::size_t j = 0; j < m_stations.size(); ++j) {
        take(m_stations[j].ground_m);
        take(m_stations[j].entering_m);
        take(m_stations[j].leaving_m);
        if (j + 1 < m_stations.size() && m_stations[j].leaving_m)
            take(*m_stations[j].leaving_m + segmentAfter(j).innerHeight_m);
        for (const DrawingWaterLevels &levels : m_network.waterLevels) {
            const auto level = levels.level_m.find(m_stations[j].name);
            if (level != levels.level_m.end())
                take(level->second);
        }
    }
    ProfileFrame &frame = m_drawing.frame;
    frame.datum_m = low ? std::floor(*low) - 1 : 0;
    m_top_m = high ? *high : frame.datum_m + 2;
    const QSizeF sheet = sheetSize_mm(m_options.sheet);
    const double roomW = sheet.width() - 2 * kProfileMargin_mm - kProfileHeaderWidth_mm - kProfileLead_mm - 10;
    const double roomH = sheet.height() - 2 * kProfileMargin_mm - m_tableHeight_mm - kProfileTitleBand_mm
        - (m_network.notice.isEmpty() ? 0 : kProfileNoticeBand_mm);
    frame.horizontalScale = chooseScale(m_stations.back().chainage_m, roomW, profileHorizontalScales());
    frame.verticalScale = chooseScale(m_top_m + 1 - frame.datum_m, roomH, profileVerticalScales());
    frame.origin_mm = QPointF(kProfileHeaderWidth_mm + kProfileLead_mm, m_tableHeight_mm);
}

void ProfileBuilder::drawGround()
{
    std::vector<QPointF> points;
    for (std::size_t j = 0; j < m_stations.size(); ++j) {
        if (m_stations[j].ground_m) {
            points.emplace_back(x(j), y(*m_stations[j].ground_m));
            continue;
        }
        line(DrawingLayer::Ground, std::move(points));
        points.clear();
    }
    line(DrawingLayer::Ground, std::move(points));
}

void ProfileBuilder::drawPipeLines()
{
    std::vector<QPointF> inverts, crowns;
    auto flush = [&] {
        line(DrawingLayer::Invert, std::move(inverts));
        line(DrawingLayer::Crown, std::move(crowns));
        inverts.clear();
        crowns.clear();
    };
    for (std::size_t j = 0; j + 1 < m_stations.size(); ++j) {
        const DrawingSegment &segment = segmentAfter(j);
        if (!segment.upstreamInvert_m || !segment.downstreamInvert_m) {
            flush();
            continue;
        }
        const double h = segment.innerHeight_m;
        inverts.emplace_back(x(j), y(*segment.upstreamInvert_m));
        inverts.emplace_back(x(j + 1), y(*segment.downstreamInvert_m));
        crowns.emplace_back(x(j), y(*segment.upstreamInvert_m + h));
        crowns.emplace_back(x(j + 1), y(*segment.downstreamInvert_m + h));
    }
    flush();
}

void ProfileBuilder::drawManholes()
{
    for (std::size_t j = 0; j < m_stations.size(); ++j) {
        const Station &s = m_stations[j];
        std::optional<double> bottom;
        for (const std::optional<double> &z : {s.entering_m, s.leaving_m})
            if (z)
                bottom = std::min(bottom.value_or(*z), *z);
        const double lowest = bottom.value_or(m_drawing.frame.datum_m);
        const double upper = s.ground_m.value_or(m_top_m);
        line(DrawingLayer::Manhole, {QPointF(x(j), y(lowest)), QPointF(x(j), y(upper))});
        const bool drop = s.drop_m && *s.drop_m >= m_options.dropThreshold_m - 1e-9;
        if (drop) {
            // A drop manhole as a wider shaft, with its drop written beside it.
            line(DrawingLayer::Manhole, {QPointF(x(j) + 1.2, y(lowest)), QPointF(x(j) + 1.2, y(upper))});
            text(DrawingLayer::Manhole, QPointF(x(j) + 2.5, y(upper) - 2),
                 QStringLiteral("跌水井 Δh=%1m").arg(FormatDecimals(*s.drop_m, 2)), kProfileTableText_mm,
                 TextAnchor::TopLeft, 0);
        }
        text(DrawingLayer::Manhole, QPointF(x(j), y(std::max(upper, m_top_m)) + 3), s.name, kProfileText_mm,
             TextAnchor::BottomCentre);
        m_drawing.picture.manholes.push_back({s.name, QPointF(x(j), y(upper))});
    }
}

void ProfileBuilder::drawWaterLevels()
{
    // Each line's label at its end; a label that would sit on another's (the
    // storms' levels meet at an outfall held at its water level) goes above it.
    std::vector<double> labelled_mm;
    const double labelPitch_mm = kProfileTableText_mm * 1.4;
    for (const DrawingWaterLevels &levels : m_network.waterLevels) {
        std::vector<QPointF> points;
        for (std::size_t j = 0; j < m_stations.size(); ++j) {
            const auto level = levels.level_m.find(m_stations[j].name);
            if (level != levels.level_m.end())
                points.emplace_back(x(j), y(level->second));
        }
        if (points.empty())
            continue;
        const QPointF last = points.back();
        line(DrawingLayer::WaterLevel, std::move(points), true);
        QPointF at = last + QPointF(2, 0.8);
        // A label moved to taken + pitch must count as clear of `taken` even
        // where the sum rounds a hair short of the pitch, or it would be
        // moved to the same place for ever; every move is upwards, so this
        // ends after at most one move per label drawn.
        const double clear_mm = labelPitch_mm - 1e-6;
        for (bool moved = true; moved;) {
            moved = false;
            for (double taken : labelled_mm) {
                if (std::abs(at.y() - taken) < clear_mm) {
                    at.setY(taken + labelPitch_mm);
                    moved = true;
                }
            }
        }
        labelled_mm.push_back(at.y());
        text(DrawingLayer::WaterLevel, at, QStringLiteral("最高水位 %1").arg(levels.label).trimmed(),
             kProfileTableText_mm, TextAnchor::BottomLeft);
    }
}

void ProfileBuilder::drawRuler()
{
    const double x0 = kProfileHeaderWidth_mm;
    const ProfileFrame &frame = m_drawing.frame;
    const double top = std::ceil(m_top_m + 0.5);
    line(DrawingLayer::Annotation, {QPointF(x0, y(frame.datum_m)), QPointF(x0, y(top))});
    const int step = frame.verticalScale >= 200 ? 2 : 1;
    for (double z = frame.datum_m; z <= top + 1e-9; z += step) {
        line(DrawingLayer::Annotation, {QPointF(x0 - 1.5, y(z)), QPointF(x0, y(z))});
        text(DrawingLayer::Annotation, QPointF(x0 - 2.5, y(z)), FormatDecimals(z, 2), kProfileTableText_mm,
             TextAnchor::MiddleRight);
    }
}

void ProfileBuilder::drawTable()
{
    const double right = x(m_stations.size() - 1) + 10;
    double top = m_tableHeight_mm;
    line(DrawingLayer::Table, {QPointF(0, top), QPointF(right, top)});
    std::vector<double> rowTop;
    for (const Row &row : m_rows) {
        rowTop.push_back(top);
        text(DrawingLayer::Table, QPointF(2, top - row.height_mm / 2), row.title, kProfileTableText_mm, TextAnchor::MiddleLeft);
        top -= row.height_mm;
        line(DrawingLayer::Table, {QPointF(0, top), QPointF(right, top)});
    }
    for (const double at : {0.0, kProfileHeaderWidth_mm, right})
        line(DrawingLayer::Table, {QPointF(at, m_tableHeight_mm), QPointF(at, 0)});

    auto middle = [&](int row) { return rowTop[std::size_t(row)] - m_rows[std::size_t(row)].height_mm / 2; };
    auto vertical = [&](int row, double at, const QString &value) {
        text(DrawingLayer::Table, QPointF(at, middle(row)), value, kProfileTableText_mm, TextAnchor::Centre, 90);
    };
    auto depth = [](const Station &s) -> std::optional<double> {
        std::optional<double> bottom;
        for (const std::optional<double> &z : {s.entering_m, s.leaving_m})
            if (z)
                bottom = std::min(bottom.value_or(*z), *z);
        if (!s.ground_m || !bottom)
            return std::nullopt;
        return *s.ground_m - *bottom;
    };
    for (std::size_t j = 0; j < m_stations.size(); ++j) {
        const Station &s = m_stations[j];
        text(DrawingLayer::Table, QPointF(x(j), middle(0)), s.name, kProfileTableText_mm, TextAnchor::Centre);
        if (s.ground_m)
            vertical(1, x(j), FormatDecimals(*s.ground_m, 3));
        if (s.entering_m && s.leaving_m && std::abs(*s.entering_m - *s.leaving_m) > 0.0005) {
            vertical(2, x(j) - 1.8, FormatDecimals(*s.entering_m, 3));
            vertical(2, x(j) + 1.8, FormatDecimals(*s.leaving_m, 3));
        } else if (const std::optional<double> invert = s.leaving_m ? s.leaving_m : s.entering_m) {
            vertical(2, x(j), FormatDecimals(*invert, 3));
        }
        if (const std::optional<double> d = depth(s))
            vertical(3, x(j), FormatDecimals(*d, 3));
    }
    // Segment rows: one cell per segment between its manholes' lines.
    const int firstSegmentRow = 4;
    for (std::size_t j = 0; j + 1 < m_stations.size(); ++j) {
        const DrawingSegment &segment = segmentAfter(j);
        QStringList values{sectionText(segment), slopeText(segment.slope_permille), FormatDecimals(segment.length_m, 2)};
        if (m_options.showDesignFlow)
            values << FormatDecimals(segment.designFlow_ls, 2);
        if (m_options.showVelocity)
            values << FormatDecimals(segment.velocity_ms, 2);
        const double centre = (x(j) + x(j + 1)) / 2;
        for (int k = 0; k < values.size(); ++k)
            text(DrawingLayer::Table, QPointF(centre, middle(firstSegmentRow + k)), values[k], kProfileTableText_mm,
                 TextAnchor::Centre);
    }
    const double segmentRowsTop = rowTop[std::size_t(firstSegmentRow)];
    for (std::size_t j = 0; j < m_stations.size(); ++j)
        line(DrawingLayer::Table, {QPointF(x(j), segmentRowsTop), QPointF(x(j), 0)});
}

void ProfileBuilder::drawTitle()
{
    const ProfileFrame &frame = m_drawing.frame;
    const double right = x(m_stations.size() - 1) + 10;
    const double top = y(std::ceil(m_top_m + 0.5)) + 10;
    text(DrawingLayer::Annotation, QPointF(right / 2, top + 12), m_drawing.picture.title, kProfileTitle_mm,
         TextAnchor::BottomCentre);
    text(DrawingLayer::Annotation, QPointF(right / 2, top + 5),
         QStringLiteral("检查井%1—%2    横向 1:%3    竖向 1:%4    基准标高 %5m")
             .arg(m_stations.front().name, m_stations.back().name)
             .arg(frame.horizontalScale)
             .arg(frame.verticalScale)
             .arg(FormatDecimals(frame.datum_m, 3)),
         kProfileText_mm, TextAnchor::BottomCentre);
    if (!m_network.notice.isEmpty())
        text(DrawingLayer::Annotation, QPointF(right / 2, top + 21), m_network.notice, kProfileText_mm + 0.5,
             TextAnchor::BottomCentre);
}

ProfileDrawing ProfileBuilder::build()
{
    m_rows = {{QStringLiteral("检查井编号"), 10},  {QStringLiteral("设计地面标高(m)"), 18},
              {QStringLiteral("管内底标高(m)"), 18}, {QStringLiteral("埋深(m)"), 15},
              {QStringLiteral("管径(mm)"), 10},     {QStringLiteral("坡度(‰)"), 10},
              {QStringLiteral("管长(m)"), 10}};
    if (m_options.showDesignFlow)
        m_rows.push_back({QStringLiteral("设计流量(L/s)"), 10});
    if (m_options.showVelocity)
        m_rows.push_back({QStringLiteral("流速(m/s)"), 10});
    for (const Row &row : m_rows)
        m_tableHeight_mm += row.height_mm;
    m_drawing.picture.title = QStringLiteral("纵断面图");
    m_drawing.picture.paperMmPerUnit = 1;
    chooseFrame();
    drawRuler();
    drawGround();
    drawPipeLines();
    drawManholes();
    drawWaterLevels();
    drawTable();
    drawTitle();
    for (const Station &s : m_stations) {
        m_drawing.path.push_back(s.name);
        m_drawing.chainage_m.push_back(s.chainage_m);
    }
    m_drawing.picture.updateBounds();
    return std::move(m_drawing);
}

} // namespace

ProfileDrawing DrawProfile(const DrawingNetwork &network, const QString &from, const DrawingOptions &options)
{
    const DrawingTopology topology(network);
    int start = topology.longestPathStart();
    if (!from.isEmpty()) {
        start = topology.manholeIndex(from);
        if (start < 0)
            throw PluvixError(QStringLiteral("没有检查井“%1”").arg(from));
    }
    if (start < 0)
        throw PluvixError(QStringLiteral("没有检查井可以绘制纵断面图"));
    ProfileBuilder builder(network, options, topology.pathFrom(start), topology);
    return builder.build();
}
