#include "drawing/plandrawing.h"

#include "drawing/drawingdrops.h"
#include "drawing/drawingtexts.h"
#include "drawing/drawingtopology.h"
#include "drawing/labelspace.h"
#include "drawing/planlayout.h"
#include "hydraulics/numberformat.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double kPlanMargin_mm = 20;
constexpr double kPlanTitleBand_mm = 30;   // title and scale bar below the network
constexpr double kPlanTextHeight_mm = 2.5;
constexpr double kPlanSmallTextHeight_mm = 1.5;  // a label shrunk to its pipe's length
constexpr double kPlanNameHeight_mm = 3.5;
constexpr double kPlanTitleHeight_mm = 7;
constexpr double kPlanManholeRadius_mm = 1.5;

class PlanPainter
{
public:
    PlanPainter(Picture &picture, int scale)
        : m_picture(picture)
        , m_k(scale / 1000.0)
    {
    }

    // Paper millimetres to drawing metres.
    double mm(double paper_mm) const { return paper_mm * m_k; }

    void line(DrawingLayer layer, std::vector<QPointF> points, bool closed = false, bool filled = false)
    {
        m_picture.polylines.push_back({layer, std::move(points), closed, filled, false});
    }
    void circle(DrawingLayer layer, QPointF centre, double radius_mm)
    {
        m_picture.circles.push_back({layer, centre, mm(radius_mm)});
    }
    void text(DrawingLayer layer, QPointF at, const QString &text, double height_mm, TextAnchor anchor,
              double angle_deg = 0)
    {
        m_picture.texts.push_back({layer, at, text, mm(height_mm), angle_deg, anchor});
    }
    const PictureText &lastText() const { return m_picture.texts.back(); }
    // A filled arrow head with its tip at `tip`, pointing along `unit`.
    void arrowHead(DrawingLayer layer, QPointF tip, QPointF unit, double length_mm, double width_mm)
    {
        const QPointF normal(-unit.y(), unit.x());
        const QPointF base = tip - unit * mm(length_mm);
        line(layer, {tip, base + normal * mm(width_mm / 2), base - normal * mm(width_mm / 2)}, true, true);
    }

private:
    Picture &m_picture;
    double m_k;  // metres per paper millimetre
};

QPointF unitOf(QPointF from, QPointF to)
{
    const QLineF line(from, to);
    const double length = line.length();
    return length > 0 ? (to - from) / length : QPointF(1, 0);
}

// A segment's pipe and its flow arrow.
void drawSegment(PlanPainter &p, QPointF a, QPointF b)
{
    const QPointF u = unitOf(a, b);
    const double r = p.mm(kPlanManholeRadius_mm);
    if (QLineF(a, b).length() > 2 * r)
        p.line(DrawingLayer::Pipe, {a + u * r, b - u * r});
    const QPointF middle = (a + b) / 2;
    p.arrowHead(DrawingLayer::Pipe, middle + u * p.mm(2), u, 4, 1.6);
}

// Where a segment's labels may go: along the pipe, read from left to right
// (or upwards), so turned over for a pipe that flows to the left.
struct LabelFrame
{
    QPointF middle;
    QPointF along;   // unit, the reading direction
    QPointF normal;  // unit, to the left of the reading direction
    double angle_deg = 0;
    double length = 0;  // of the pipe between the manholes' circles, drawing units
};

LabelFrame labelFrame(const PlanPainter &p, QPointF a, QPointF b)
{
    LabelFrame frame;
    const QPointF u = unitOf(a, b);
    frame.middle = (a + b) / 2;
    frame.angle_deg = std::atan2(u.y(), u.x()) * 180 / M_PI;
    frame.along = u;
    if (frame.angle_deg > 90.001 || frame.angle_deg < -89.999) {
        frame.angle_deg += frame.angle_deg > 0 ? -180 : 180;
        frame.along = -u;
    }
    frame.normal = QPointF(-frame.along.y(), frame.along.x());
    frame.length = std::max(0.0, QLineF(a, b).length() - 2 * p.mm(kPlanManholeRadius_mm + 0.5));
    return frame;
}

// The label's height: its full height where the pipe is long enough to hold
// it, else smaller down to a height still legible on paper.
double fittedHeight_mm(const PlanPainter &p, const LabelFrame &frame, const QString &text)
{
    PictureText probe{DrawingLayer::Annotation, QPointF(), text, p.mm(kPlanTextHeight_mm), 0, TextAnchor::BottomLeft};
    const double width = QLineF(textCorners(probe)[0], textCorners(probe)[1]).length();
    if (width <= frame.length || width <= 0)
        return kPlanTextHeight_mm;
    return std::max(kPlanSmallTextHeight_mm, kPlanTextHeight_mm * frame.length / width);
}

// Places a label beside the pipe where it meets no label placed before: on
// the preferred side, then on the other, each at the middle and then a
// quarter of the pipe along either way. Without room anywhere a label that
// must be shown goes to the preferred place; one that may be left out is.
bool placeLabel(PlanPainter &p, Picture &picture, LabelSpace &space, const LabelFrame &frame, const QString &text,
                double side, bool required)
{
    const double height = fittedHeight_mm(p, frame, text);
    std::optional<PictureText> first;
    for (const double s : {side, -side}) {
        for (const double shift : {0.0, -0.25, 0.25}) {
            PictureText candidate{DrawingLayer::Annotation,
                                  frame.middle + frame.along * (shift * frame.length) + frame.normal * (s * p.mm(1.2)),
                                  text, p.mm(height), frame.angle_deg,
                                  s > 0 ? TextAnchor::BottomCentre : TextAnchor::TopCentre};
            if (!first)
                first = candidate;
            if (!space.collides(textCorners(candidate))) {
                space.add(textCorners(candidate));
                picture.texts.push_back(candidate);
                return true;
            }
        }
    }
    if (!required)
        return false;
    space.add(textCorners(*first));
    picture.texts.push_back(*first);
    return true;
}

// The side of a pipe (+1 left of its reading direction, −1 right) with fewer
// other pipes leaving its two manholes: the label goes there, the area on the
// other side.
double quieterSide(const DrawingTopology &topology, const PlanLayout &layout, int segment, const LabelFrame &frame)
{
    const int ends[] = {topology.segmentFrom(segment), topology.segmentTo(segment)};
    double balance = 0;
    for (const int manhole : ends) {
        const QPointF at = layout.position_m[std::size_t(manhole)];
        auto count = [&](int other) {
            const QPointF d = unitOf(at, layout.position_m[std::size_t(other)]);
            balance += QPointF::dotProduct(d, frame.normal);
        };
        for (const int s : topology.entering(manhole))
            if (s != segment)
                count(topology.segmentFrom(s));
        const int leaving = topology.leaving(manhole);
        if (leaving >= 0 && leaving != segment)
            count(topology.segmentTo(leaving));
    }
    return balance > 0.3 ? -1 : 1;
}

void drawOutfall(PlanPainter &p, QPointF at, QPointF flow)
{
    const QPointF tip = at + flow * p.mm(kPlanManholeRadius_mm + 10);
    p.line(DrawingLayer::Pipe, {at + flow * p.mm(kPlanManholeRadius_mm), tip});
    p.arrowHead(DrawingLayer::Pipe, tip, flow, 4, 2);
    p.text(DrawingLayer::Annotation, tip + flow * p.mm(1.5), QStringLiteral("出水口"), kPlanTextHeight_mm,
           flow.x() >= 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
}

void drawNorthArrow(PlanPainter &p, QPointF base)
{
    const QPointF tip = base + QPointF(0, p.mm(15));
    p.line(DrawingLayer::Annotation, {base, tip});
    p.line(DrawingLayer::Annotation,
           {tip, base + QPointF(p.mm(3), p.mm(2)), base + QPointF(0, p.mm(5)), base + QPointF(-p.mm(3), p.mm(2))},
           true, false);
    p.line(DrawingLayer::Annotation, {tip, base + QPointF(p.mm(3), p.mm(2)), base + QPointF(0, p.mm(5))}, true,
           true);
    p.text(DrawingLayer::Annotation, tip + QPointF(0, p.mm(1.5)), QStringLiteral("N"), 5, TextAnchor::BottomCentre);
}

// A bar of a round length near 50 mm of paper, in five parts, black and white.
void drawScaleBar(PlanPainter &p, QPointF origin, int scale)
{
    double bar_m = 10;
    for (const double candidate : {10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0}) {
        if (candidate * 1000 / scale <= 60)
            bar_m = candidate;
    }
    const double part = bar_m / 5;
    const double h = p.mm(2);
    for (int i = 0; i < 5; ++i) {
        const QPointF a = origin + QPointF(i * part, 0);
        p.line(DrawingLayer::Annotation, {a, a + QPointF(part, 0), a + QPointF(part, h), a + QPointF(0, h)}, true,
               i % 2 == 0);
    }
    for (int i = 0; i <= 5; i += 5) {
        p.text(DrawingLayer::Annotation, origin + QPointF(i * part, -p.mm(1)),
               i == 0 ? QStringLiteral("0") : QStringLiteral("%1m").arg(bar_m, 0, 'g', 6), 2.5,
               TextAnchor::TopCentre);
    }
}

// Where a manhole's name goes: away from its pipes and an outfall's arrow
// (opposite their mean direction), above the manhole where they balance, as
// on a straight line.
QPointF nameDirection(const DrawingTopology &topology, const PlanLayout &layout, int manhole)
{
    const QPointF at = layout.position_m[std::size_t(manhole)];
    QPointF sum;
    auto add = [&](int other) { sum += unitOf(at, layout.position_m[std::size_t(other)]); };
    for (const int s : topology.entering(manhole))
        add(topology.segmentFrom(s));
    if (topology.leaving(manhole) >= 0)
        add(topology.segmentTo(topology.leaving(manhole)));
    else if (!topology.entering(manhole).empty())  // the outfall's arrow goes on in the flow's direction
        sum -= unitOf(at, layout.position_m[std::size_t(topology.segmentFrom(topology.entering(manhole).front()))]);
    const double length = std::hypot(sum.x(), sum.y());
    return length < 0.3 ? QPointF(0, 1) : -sum / length;
}

void placeName(PlanPainter &p, LabelSpace &space, QPointF at, QPointF direction, const QString &name)
{
    const QPointF anchorPoint = at + direction * p.mm(kPlanManholeRadius_mm + 2.5);
    TextAnchor anchor = TextAnchor::BottomCentre;
    if (direction.x() > 0.5)
        anchor = TextAnchor::MiddleLeft;
    else if (direction.x() < -0.5)
        anchor = TextAnchor::MiddleRight;
    else if (direction.y() < 0)
        anchor = TextAnchor::TopCentre;
    p.text(DrawingLayer::Manhole, anchorPoint, name, kPlanNameHeight_mm, anchor);
    space.add(textCorners(p.lastText()));
}

} // namespace

PlanDrawing DrawPlan(const DrawingNetwork &network, const DrawingOptions &options)
{
    const DrawingTopology topology(network);
    const PlanLayout layout = LayOutPlan(network, topology);
    QRectF extent;
    if (!layout.position_m.empty()) {
        const auto [minX, maxX] = std::minmax_element(layout.position_m.begin(), layout.position_m.end(),
                                                      [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [minY, maxY] = std::minmax_element(layout.position_m.begin(), layout.position_m.end(),
                                                      [](QPointF a, QPointF b) { return a.y() < b.y(); });
        extent = QRectF(QPointF(minX->x(), minY->y()), QPointF(maxX->x(), maxY->y()));
    }
    const QSizeF sheet = sheetSize_mm(options.sheet);
    // Labels and the outfall arrows need room around the manholes: about
    // a fifth of the sheet in each direction.
    const double roomW = (sheet.width() - 2 * kPlanMargin_mm) * 0.8;
    const double roomH = (sheet.height() - 2 * kPlanMargin_mm - kPlanTitleBand_mm) * 0.8;
    const int scale = std::max(chooseScale(extent.width(), roomW, planScales()),
                               chooseScale(extent.height(), roomH, planScales()));

    PlanDrawing drawing;
    drawing.scale = scale;
    drawing.schematic = layout.schematic;
    Picture &picture = drawing.picture;
    picture.title = layout.schematic ? QStringLiteral("示意图") : QStringLiteral("平面图");
    picture.paperMmPerUnit = 1000.0 / scale;
    picture.unit = DrawingUnit::Metre;
    PlanPainter p(picture, scale);

    // The manholes' names and the outfalls first, then every segment's
    // label where it meets none of them, then the areas where room is left.
    LabelSpace space(p.mm(30));
    const auto positionOf = [&](int manhole) { return layout.position_m[std::size_t(manhole)]; };
    for (std::size_t s = 0; s < network.segments.size(); ++s)
        drawSegment(p, positionOf(topology.segmentFrom(int(s))), positionOf(topology.segmentTo(int(s))));
    for (std::size_t m = 0; m < network.manholes.size(); ++m) {
        const QPointF at = layout.position_m[m];
        p.circle(DrawingLayer::Manhole, at, kPlanManholeRadius_mm);
        space.add(LabelSpace::around(at, p.mm(kPlanManholeRadius_mm)));
        const std::optional<double> drop = manholeDrop_m(network, topology, int(m));
        if (drop && *drop >= options.dropThreshold_m - 1e-9)
            p.circle(DrawingLayer::Manhole, at, kPlanManholeRadius_mm * 1.7);
        placeName(p, space, at, nameDirection(topology, layout, int(m)), network.manholes[m].name);
        picture.manholes.push_back({network.manholes[m].name, at});
    }
    for (const int outfall : topology.outfalls()) {
        const std::vector<int> &entering = topology.entering(outfall);
        QPointF flow(1, 0);
        if (!entering.empty()) {
            flow = unitOf(layout.position_m[std::size_t(topology.segmentFrom(entering.front()))],
                          layout.position_m[std::size_t(outfall)]);
        }
        drawOutfall(p, layout.position_m[std::size_t(outfall)], flow);
        space.add(textCorners(p.lastText()));
    }
    std::vector<LabelFrame> frames;
    std::vector<double> sides;
    for (std::size_t s = 0; s < network.segments.size(); ++s) {
        frames.push_back(labelFrame(p, positionOf(topology.segmentFrom(int(s))), positionOf(topology.segmentTo(int(s)))));
        sides.push_back(quieterSide(topology, layout, int(s), frames.back()));
        placeLabel(p, picture, space, frames.back(), segmentLabel(network.segments[s]), sides.back(), true);
    }
    for (std::size_t s = 0; s < network.segments.size(); ++s) {
        const QString area = areaLabel(network.segments[s]);
        if (!area.isEmpty())
            placeLabel(p, picture, space, frames[s], area, -sides[s], false);
    }

    picture.updateBounds();
    const QRectF network_m = picture.bounds;
    drawNorthArrow(p, QPointF(network_m.right() + p.mm(8), network_m.bottom() - p.mm(22)));
    const double below = network_m.top() - p.mm(12);
    drawScaleBar(p, QPointF(network_m.left(), below), scale);
    p.text(DrawingLayer::Annotation, QPointF(network_m.center().x(), below - p.mm(4)), picture.title, kPlanTitleHeight_mm,
           TextAnchor::TopCentre);
    // A schematic of a network surveyed in part says why it is one, to the
    // right of the title and level with its middle.
    const QString missing = missingCoordinatesText(network);
    if (layout.schematic && !missing.isEmpty()) {
        const std::array<QPointF, 4> title = textCorners(p.lastText());
        const double right = std::max({title[0].x(), title[1].x(), title[2].x(), title[3].x()});
        p.text(DrawingLayer::Annotation, QPointF(right + p.mm(3), below - p.mm(4 + kPlanTitleHeight_mm / 2)), missing,
               kPlanTextHeight_mm + 0.5, TextAnchor::MiddleLeft);
    }
    p.text(DrawingLayer::Annotation, QPointF(network_m.center().x(), below - p.mm(13)),
           QStringLiteral("比例 1:%1").arg(scale), kPlanTextHeight_mm + 0.5, TextAnchor::TopCentre);
    if (!network.notice.isEmpty())
        p.text(DrawingLayer::Annotation, QPointF(network_m.center().x(), below - p.mm(19)), network.notice,
               kPlanTextHeight_mm + 0.5, TextAnchor::TopCentre);
    picture.updateBounds();
    return drawing;
}
