// The detailed calculation's line as an EPA SWMM model: its export, the
// check through the engine named in the settings, and the choice of that
// engine.
#include "frame/tformstormcalc.h"

#include "catalogue/formulagroupbox.h"
#include "drawing/linewaterlevels.h"
#include "frame/pluvixerror.h"
#include "network/detailcalcpanel.h"
#include "network/lineelevations.h"
#include "sheet/swmmchecksheet.h"
#include "swmm/swmmmodel.h"
#include "swmm/tformswmmcheck.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>

void TFormStormCalc::createSwmmActions(QMenu *file)
{
    connect(addMenuAction(file, QStringLiteral("mni_ExportSwmm"), QStringLiteral("导出SWMM模型...")),
            &QAction::triggered, this, [this] { guarded([this] { mni_ExportSwmmClick(); }); });
    m_swmmCheckAction = addMenuAction(file, QStringLiteral("mni_SwmmCheck"), QStringLiteral("SWMM校核..."));
    connect(m_swmmCheckAction, &QAction::triggered, this, &TFormStormCalc::mni_SwmmCheckClick);
    connect(addMenuAction(file, QStringLiteral("mni_SwmmEngine"), QStringLiteral("设置SWMM引擎...")),
            &QAction::triggered, this, &TFormStormCalc::mni_SwmmEngineClick);
    updateSwmmActions();
}

// The check is offered only with an engine set; without one the line can
// still be exported and run in SWMM by hand.
void TFormStormCalc::updateSwmmActions()
{
    if (m_swmmCheckAction)
        m_swmmCheckAction->setVisible(!m_settings.swmmEngine.trimmed().isEmpty());
    if (m_swmmCheck)
        m_swmmCheck->setEnginePath(m_settings.swmmEngine);
}

SwmmModel TFormStormCalc::lineSwmmModel(const SwmmStormParameters &storm)
{
    if (!m_session || !m_detailCalc)
        throw PluvixError(QStringLiteral("公式数据库没有打开，无法计算"));
    const SegmentList &segments = m_detailCalc->segments();
    if (segments.empty())
        throw PluvixError(QStringLiteral("没有计算结果可以输出！"));
    const IntensityChoice choice = NetworkIntensityChoice(m_cityFormulas, m_upper->formulaBox()->currentIndex(),
                                                          m_upper->mainFormulaOnlyCheck()->isChecked());
    IntensitySource source(m_session->database(), m_session->userFormulaLines(), choice);
    const LineElevations &elevations = m_detailCalc->elevations();
    SwmmLineSettings line;
    line.minCover_m = m_settings.minCover_m;
    line.ditchFreeboard_m = m_settings.ditchFreeboard_m;
    line.outletLevel_m = m_detailCalc->elevationInputs().outletLevel_m;
    return WriteSwmmModel(segments, elevations, m_session->pipes(), source, storm, m_settings.swmmRunoff, line);
}

void TFormStormCalc::mni_ExportSwmmClick()
{
    const SwmmModel model = lineSwmmModel(SwmmStormParameters());
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出SWMM模型"), QStringLiteral("SWMM模型.inp"),
        QStringLiteral("SWMM模型文件（*.inp）(*.inp);;所有文件（*.*）(*.*)"));
    if (!fileName.trimmed().isEmpty())
        SaveSwmmModelFile(fileName, model.text);
}

TFormSwmmCheck *TFormStormCalc::swmmCheckWindow()
{
    if (!m_swmmCheck) {
        m_swmmCheck = new TFormSwmmCheck(
            m_settings.swmmEngine, [this](const SwmmStormParameters &storm) { return lineSwmmModel(storm); }, this);
        m_swmmCheck->setAttribute(Qt::WA_DeleteOnClose);
        // The spreadsheet takes what the window shows: a new run replaces
        // the stored check, a failed one leaves none.
        connect(m_swmmCheck, &TFormSwmmCheck::checkFinished, this, [this](bool) {
            const std::optional<SwmmCheckRun> &run = m_swmmCheck->lastRun();
            m_lineSwmmCheck = run ? std::make_shared<const SwmmCheckRun>(*run) : nullptr;
            if (m_detailCalc)
                m_detailCalc->waterLevelsChanged();
        });
    }
    return m_swmmCheck;
}

// The stored check belongs to the line while the line still gives the very
// model it ran (same segments, sizes, areas, elevations, formula, storm and
// runoff rule); any change that reaches the model drops it for good, so the
// spreadsheet and the drawings never show the check of another line. The
// 内涝 run differs from the design run only in its storm's P.
const SwmmCheckRun *TFormStormCalc::currentLineSwmmCheck()
{
    if (!m_lineSwmmCheck)
        return nullptr;
    try {
        if (lineSwmmModel(m_lineSwmmCheck->storm).text == m_lineSwmmCheck->model.text)
            return m_lineSwmmCheck.get();
    } catch (const PluvixError &) {
        // A line that cannot be modelled now is not the line checked.
    }
    m_lineSwmmCheck.reset();
    return nullptr;
}

std::optional<SwmmCheckSheet> TFormStormCalc::lineSwmmCheckSheet()
{
    const SwmmCheckRun *run = currentLineSwmmCheck();
    if (!run)
        return std::nullopt;
    const SwmmCheckRunView design{run->model, run->result};
    if (!run->waterlogging)
        return SwmmCheckSheetOf(design);
    const SwmmCheckRunView water{run->waterlogging->model, run->waterlogging->result};
    return SwmmCheckSheetOf(design, &water);
}

// The profile's water levels: each storm of the last check that still applies.
std::vector<DrawingWaterLevels> TFormStormCalc::lineSwmmWaterLevels()
{
    std::vector<DrawingWaterLevels> levels;
    if (const SwmmCheckRun *run = currentLineSwmmCheck()) {
        const NetworkTopology &topology = m_detailCalc->topology();
        levels.push_back(LineWaterLevels(topology, run->model, run->result));
        if (run->waterlogging)
            levels.push_back(LineWaterLevels(topology, run->waterlogging->model, run->waterlogging->result));
    }
    return levels;
}

void TFormStormCalc::mni_SwmmCheckClick()
{
    TFormSwmmCheck *window = swmmCheckWindow();
    window->show();
    window->raise();
    window->activateWindow();
    // The engine runs on 校核 only: the storm's inputs come first.
}

void TFormStormCalc::mni_SwmmEngineClick()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择SWMM引擎（runswmm）"),
                                                        m_settings.swmmEngine);
    if (chosen.isEmpty())
        return;
    m_settings.swmmEngine = chosen;
    updateSwmmActions();
}
