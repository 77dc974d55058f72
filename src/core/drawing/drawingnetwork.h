#pragma once

#include <QPointF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// What the plan and the profile draw: the manholes of a storm-sewer network
// (a line or a forest of trees), the segments between them and the water
// levels of a check. Built by an adapter from the computed network; the
// drawings read nothing else, so they draw any network the adapter can give.

struct DrawingManhole
{
    QString name;                         // 井号, unique in the network
    std::optional<QPointF> position_m;    // X (east), Y (north), m; nothing when not surveyed
    std::optional<double> ground_m;       // 设计地面标高, m
};

// The section of a segment as the drawings label and draw it.
enum class DrawingSectionKind {
    Pipe,              // circular: diameter
    RectangularDitch,  // bottom width × depth
    TrapezoidalDitch   // bottom width × depth, side slope
};

struct DrawingSegment
{
    QString from;                  // upstream manhole
    QString to;                    // downstream manhole
    double length_m = 0;
    DrawingSectionKind kind = DrawingSectionKind::Pipe;
    QString diameterPrefix;        // the catalogue's prefix ("d", "dn", "DN", "de"); empty: "d"
    double diameter_mm = 0;        // nominal diameter of a pipe (the label's)
    double innerHeight_m = 0;      // inner diameter of a pipe, depth of a ditch: invert to crown
    double width_m = 0;            // bottom width of a ditch
    double slope_permille = 0;
    double designFlow_ls = 0;
    double velocity_ms = 0;
    double ownArea_ha = 0;         // 本段汇水面积
    std::optional<double> upstreamInvert_m;    // invert where it leaves `from`
    std::optional<double> downstreamInvert_m;  // invert where it enters `to`
};

// The maximum water level at each manhole under one storm of a check.
struct DrawingWaterLevels
{
    QString label;                         // e.g. "P=3年"
    std::map<QString, double> level_m;     // by manhole name; a manhole not listed has none
};

struct DrawingNetwork
{
    std::vector<DrawingManhole> manholes;
    std::vector<DrawingSegment> segments;      // in any order; each manhole has at most one leaving
    std::vector<DrawingWaterLevels> waterLevels;  // none, one, or two (the two storms of a two-tier check)
    // A line the plan and the profile write beside their title, so that a
    // drawing of results that no longer follow from the inputs says so on
    // screen, on paper and in every file ("计算结果已过期，请复算或初算");
    // empty: none.
    QString notice;
};
