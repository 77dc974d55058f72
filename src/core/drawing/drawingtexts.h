#pragma once

#include "drawing/drawingnetwork.h"

#include <QString>

// The figures the drawings write, as the usual drawings write them.

// "d600", "DN800"; a ditch: "B×H=0.40×0.50".
QString sectionText(const DrawingSegment &segment);
// "3.0" ‰ with one decimal, two where the second is not 0 ("2.35").
QString slopeText(double slope_permille);
// The plan's label: "d600 i=3.0‰ L=50.00".
QString segmentLabel(const DrawingSegment &segment);
// The plan's area text: "F=1.20ha"; empty without own area.
QString areaLabel(const DrawingSegment &segment);
// Why a plan is a schematic although some manholes have coordinates:
// "（12个检查井中9个没有坐标，按示意绘制）"; empty when all or none have them.
QString missingCoordinatesText(const DrawingNetwork &network);
