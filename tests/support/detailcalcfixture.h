#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a detailed-calculation data file as the program writes it
// (CR LF): version 1.20, the place, P = 3, t1 = 10 min, HDPE双壁波纹管 by
// inner diameter, default slope 3 ‰, then the segment rows and any further
// lines (`extra`, lines separated by CR LF).
QString DetailCalcDataText(const QStringList &rows, const QString &extra = QString(),
                           const QString &province = QStringLiteral("河北"),
                           const QString &city = QStringLiteral("石家庄"));

// That text as the file's bytes (GBK).
QByteArray DetailCalcDataFile(const QStringList &rows, const QString &extra = QString(),
                              const QString &province = QStringLiteral("河北"),
                              const QString &city = QStringLiteral("石家庄"));

// A segment row of the data file: length (m), own area (ha), P (years), ψ,
// material, slope (‰; 0 takes the default slope), side slope of a
// trapezoidal ditch and diameter (mm; 0 is sized by the computation);
// everything computed 0. A ditch kind (a material with 沟) is 0.4 m wide
// with n = 0.013.
QString DetailCalcRow(double length_m, double area_ha, double p_y, double psi, const QString &material,
                      double slope_permille = 0, double sideSlope = 0, double diameter_mm = 0);

// A line of four segments 1-2 … 4-5 at P = 3: two HDPE双壁波纹管 (40 m,
// 35 m at 4 ‰), `third` (60 m at 2 ‰: a pipe, or a ditch kind with
// `sideSlope`), then 钢筋混凝土管 (50 m).
QStringList FourSegmentLine(const QString &third, double sideSlope = 0);

// The four-segment line's invert at its start and the ground of its five
// manholes (file lines).
QString FourSegmentLineElevations();

// The plan coordinates of the four-segment line's five manholes (file lines).
QString FourSegmentLineCoordinates();

// A 9-segment trunk 1 … 10 (rows without names) of HDPE双壁波纹管 with two
// 3-segment branches entered after it; TreeBranchLines names their manholes.
QStringList TreeRows();

// The branches of TreeRows: A1-A2-A3 into manhole 4 and B1-B2-B3 into
// manhole 7 (file lines). The longest path starts at A1 (180 m to 4, then
// 270 m; the trunk from 1 is 405 m).
QString TreeBranchLines();

// The tree's invert and burial depth at its start and the ground of A1, B1
// and 1 (file lines).
QString TreeElevations();
