#pragma once

#include "rainfall/chicagohyetograph.h"
#include "rainfall/intensitytable.h"

#include <QString>

// Texts of the intensity table and the design storm for the clipboard,
// spreadsheets and storm-water models. Lines end with "\n" unless said.

// Tab-separated: a header row of the durations (first cell "P\t"), one row
// per return period; cells without a value are empty.
QString intensityTableTabText(const IntensityTable &table, IntensityUnit unit);

// CSV for spreadsheet programs (lines end with CR LF): the place and
// formula, the unit, the table with Chinese headers, then one line per
// distinct reason of the empty cells.
QString intensityTableCsv(const IntensityTable &table, IntensityUnit unit);

// CSV of the steps (CR LF): a title with the place and, for a storm built
// from a source, the formula that shaped it; number, start and end minute,
// depth (mm), mean intensity in mm/h, mm/min and L/(s·ha), the peak step
// marked, then the total depth.
QString hyetographCsv(const Hyetograph &storm, const QString &description);

// The storm as an EPA SWMM 5 time series: the "[TIMESERIES]" section with
// date-less times "H:MM" from the storm's start and the mean intensity of
// each step in mm/h at the step's start, closed by 0 at the storm's end;
// comment lines say the storm and the rain gage settings that read it (a
// gage reads a time series in the model's units: mm/h only when the flow
// units are metric).
// Times must be whole minutes: otherwise throws PluvixError.
QString hyetographSwmmTimeSeries(const Hyetograph &storm, const QString &seriesName);
// A series name SWMM accepts (no blanks): "Chicago_P5_T120_r0.4".
QString defaultSwmmSeriesName(const Hyetograph &storm);

// Writes text as UTF-8 with a byte-order mark (spreadsheet programs then
// read Chinese headers right), atomically. Throws PluvixError with the
// system's message when the file cannot be written.
void saveUtf8WithBom(const QString &fileName, const QString &text);
