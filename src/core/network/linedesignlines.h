#pragma once

#include "network/recommendedreturnperiod.h"
#include "network/tdetailcalcdata.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Design settings of a line kept in the data file after the segment rows,
// as name=value lines that readers which do not know them pass over:
// "城镇类型" and "城区类型" (the recommended return period), one
// "径流组成N" per segment N whose runoff coefficient was composed from
// surface kinds (its runoffMix), and one "汇水面积单位N=m2" per segment N
// whose area was typed in m2 (its areaUnitEntered; the row holds ha, so
// the modify dialog shows the area in the unit typed also after a load).
// Only what was set is written.
struct LineDesignSettings
{
    ReturnPeriodSetting returnPeriod;
};

void writeLineDesignLines(const LineDesignSettings &settings, const SegmentList &segments, QStringList &lines);

// Looks a line up by name as the data file's reader does.
using NamedLineLookup = std::function<std::optional<QString>(const QString &name)>;

// Reads the settings, and the mixes and area units into the segments read.
// A name of a size or area type the tables do not know, a mix that cannot
// be, or an area unit other than m2 and ha throws PluvixError.
LineDesignSettings readLineDesignLines(const NamedLineLookup &find, SegmentList &segments);
