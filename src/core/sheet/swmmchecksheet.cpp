#include "sheet/swmmchecksheet.h"

#include "hydraulics/numberformat.h"
#include "swmm/swmmcheck.h"
#include "swmm/swmmchecksummary.h"
#include "swmm/swmmmodel.h"

#include <algorithm>

namespace {

// The continuity errors as the report states them (3 decimals); a model
// without subcatchments has no runoff continuity.
QString continuityText(const SwmmReport &report)
{
    QString text = QStringLiteral("连续性误差：");
    if (report.runoffContinuityError_pct)
        text += QStringLiteral("地表径流%1%，").arg(FormatDecimals(*report.runoffContinuityError_pct, 3));
    return text + QStringLiteral("流量演算%1%").arg(FormatDecimals(report.routingContinuityError_pct, 3));
}

// The rule that made the model's subcatchments; nothing without any.
QString ruleText(const SwmmModel &model)
{
    const bool subcatchments = std::any_of(model.segments.begin(), model.segments.end(),
                                           [](const SwmmSegmentNames &names) { return !names.subcatchment.isEmpty(); });
    return subcatchments ? QStringLiteral("子汇水区径流规则：%1；").arg(model.runoffRule) : QString();
}

QString runNote(const SwmmCheckRunView &run, SwmmCheckStorm storm)
{
    return SwmmStormText(run.model, storm) + QStringLiteral("；") + ruleText(run.model)
           + continuityText(run.result.report) + QStringLiteral("；引擎运行时间%1").arg(SwmmRunTimeText(run.result.runTime_s))
           + QStringLiteral("；") + SwmmVerdictSummary(run.result, storm);
}

} // namespace

SwmmCheckSheet SwmmCheckSheetOf(const SwmmCheckRunView &design, const SwmmCheckRunView *waterlogging)
{
    SwmmCheckSheet sheet;
    sheet.waterlogging = waterlogging != nullptr;
    sheet.note = runNote(design, SwmmCheckStorm::Design) + QStringLiteral("；")
                 + SwmmModelNotes(design.model).join(QStringLiteral("；"));
    sheet.note += waterlogging ? QStringLiteral("。") + runNote(*waterlogging, SwmmCheckStorm::Waterlogging)
                               : QStringLiteral("。未做内涝校核");
    for (std::size_t i = 0; i < design.result.segments.size(); ++i) {
        // Without the segment number and design flow, which the sheet takes
        // from the grid.
        QStringList row = SwmmCheckCells(QString(), 0, design.result.segments[i], SwmmCheckStorm::Design).mid(2);
        if (waterlogging && i < waterlogging->result.segments.size()) {
            const QStringList cells =
                SwmmCheckCells(QString(), 0, waterlogging->result.segments[i], SwmmCheckStorm::Waterlogging);
            row << cells.at(2) << cells.at(4) << cells.at(6) << cells.at(7);
        }
        sheet.rows.push_back(row);
    }
    return sheet;
}
