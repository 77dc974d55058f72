#pragma once

#include "hydraulics/pipematerialrecord.h"
#include "drawing/drawingnetwork.h"
#include "network/designrules.h"
#include "network/detailcalcline.h"
#include "network/detailcalcfile.h"
#include "network/linewindowinputs.h"
#include "network/networkcomputation.h"
#include "sheet/networkexport.h"
#include "catalogue/tformulaobject.h"
#include "swmm/swmmrunoffrule.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class PipeCatalogue;

// What the detailed-calculation panel needs from the main window: the inputs
// it copies, the computation over the window's calculation record and
// formula list, and the window's part of loading a file. The main window
// fills it; tests give their own.
struct DetailCalcHost
{
    std::function<const PipeCatalogue *()> pipes;
    std::function<QStringList()> materials;          // the items of cbb_Pipe
    std::function<int()> materialIndex;              // its selected position
    std::function<QString(const QString &)> editText;  // EditHengGuanPoDu, EditRepeatYear, EditGouKuan, …
    std::function<bool()> calcByInner;               // chk_CalcByInner
    // ComputeNetwork with the window's t1, default slope, options and formula.
    std::function<NetworkResult(SegmentList &segments, bool recalculation)> compute;
    // The default inputs saved with the network.
    std::function<DetailCalcHeader()> header;
    // Province, city, formula, edits, material and check box from a loaded
    // file. Returns what the user is told besides the success: which formula
    // is used when the city no longer has the file's (else empty).
    std::function<QString(const DetailCalcHeader &)> applyHeader;
    // What the spreadsheet shows besides the rows.
    std::function<NetworkSheetHeader()> sheetHeader;
    // The design-rule values with the limits of the settings (minimum cover,
    // maximum burial depth); the built-in values when not given.
    std::function<DesignRuleValues()> designRules;
    // The window's inputs that reach the computation, as they stand; the
    // window calls DetailCalcPanel::inputsChanged when one of them changes.
    std::function<LineComputationInputs()> computationInputs;
    // Those inputs as the user set them, and putting them back: a change the
    // window reports with DetailCalcPanel::inputChanged is a step of the
    // line's history, and its undo and redo set the controls through
    // applyWindowInputs. Not given: the window's changes are no steps.
    std::function<LineWindowInputs()> windowInputs;
    std::function<void(const LineWindowInputs &)> applyWindowInputs;
    // For the calculation report: the formula of the computation (none for a
    // tabulated intensity) and the runoff rule of the SWMM model.
    std::function<std::optional<TFormulaObject>()> formula;
    std::function<SwmmRunoffRule()> swmmRunoff;
    // The maximum water levels of the last SWMM check that still applies to
    // the line (one per storm), for the profile; none when not given.
    std::function<std::vector<DrawingWaterLevels>()> waterLevels;
};
