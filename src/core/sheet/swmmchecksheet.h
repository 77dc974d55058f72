#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct SwmmCheckResult;
struct SwmmModel;

// The SWMM check of a line as the calculation sheet shows it (its sheet
// "SWMM校核"): a note on the runs and the check's texts per segment, for the
// design storm and, when it was run, the 内涝防治 storm beside it.
struct SwmmCheckSheet
{
    // Each storm (P, T, Δt, r, its depth), the runoff rule of a model with
    // subcatchments, what the model assumed (grounds, outfall), the
    // continuity errors of the runs and the engine's run time.
    QString note;
    // Per segment in table order, as the check window shows them: under the
    // design storm SWMM peak flow (L/s), max/full flow, max/full depth,
    // surcharge hours, flood volume (m³) and verdict; under the 内涝 storm
    // peak flow, max/full depth, flood volume and verdict (empty without
    // that run).
    std::vector<QStringList> rows;
    // Whether the 内涝 storm was run: without it the sheet leaves its
    // columns out.
    bool waterlogging = false;
};

// One storm's model and the run of it.
struct SwmmCheckRunView
{
    const SwmmModel &model;
    const SwmmCheckResult &result;
};

// The sheet of a check run on `design.model` (the model the result belongs
// to) and, when given, of the 内涝 run of the same line.
SwmmCheckSheet SwmmCheckSheetOf(const SwmmCheckRunView &design, const SwmmCheckRunView *waterlogging = nullptr);
