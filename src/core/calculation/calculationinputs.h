#pragma once

#include <QString>
#include <tuple>

// The calculation type whose inputs come from the segments of a network
// rather than from the edits.
constexpr int kCalcTypeDetailed = 4;  // 室外详算

// What one calculation reads from the main window: the calculation type, the
// texts of the eleven input edits (named after the edits), the selections and
// options, and the current captions of the two label buttons whose caption
// changes with the type and material (input error labels are built from them).
struct CalculationInputs
{
    int calcType = 1;  // 1 屋面单斗重力流, 2 屋面多斗重力流, 3 室外估算, 4 室外详算

    QString EditRepeatYear;        // return period P, years
    QString EditStormTime;         // rainfall duration t (type 4: ground concentration time t1), min
    QString EditFlowK;             // flow correction coefficient K
    QString EditFlowArea;          // catchment area F, m²
    QString EditRunoffCoefficient; // composite runoff coefficient ψ
    QString EditPipeNum;           // number n of pipes or ditches
    QString EditHengGuanPoDu;      // discharge pipe, outdoor pipe or ditch slope, ‰
    QString EditXuanDiaoGuanPoDu;  // hanging pipe slope, ‰
    QString EditGouKuan;           // ditch bottom width, m
    QString EditGouCuCaoXiShu;     // ditch roughness coefficient
    QString EditBianPoXiShu;       // ditch side-slope coefficient

    QString material;              // selected item of cbb_Pipe
    bool calcByInner = false;      // chk_CalcByInner
    bool mainFormulaOnly = false;  // chk_ShowMainFOnly: no automatic selection
    QString province;              // selected item of cbb_Province
    QString city;                  // selected item of cbb_City
    // Item of ComboBoxFormulaInCity selected when the calculation starts
    // (index into CityFormulaList::boxItems, -1 for none). The automatic
    // selection reports its choice in CityFormulaList::selectedItem.
    int selectedFormulaItem = -1;

    QString stormTimeCaption = QStringLiteral("降雨历时t(分钟)：");   // btn_StormTime
    QString hengGuanPoDuCaption = QStringLiteral("排出管坡度(‰)：");  // btn_HengGuanPoDu

    bool isLoading = false;        // IsLoading: the window is being built or restored
};

// True when two calculations read exactly the same inputs.
inline bool sameInputs(const CalculationInputs &a, const CalculationInputs &b)
{
    const auto fields = [](const CalculationInputs &in) {
        return std::tie(in.calcType, in.EditRepeatYear, in.EditStormTime, in.EditFlowK, in.EditFlowArea,
                        in.EditRunoffCoefficient, in.EditPipeNum, in.EditHengGuanPoDu, in.EditXuanDiaoGuanPoDu,
                        in.EditGouKuan, in.EditGouCuCaoXiShu, in.EditBianPoXiShu, in.material, in.calcByInner,
                        in.mainFormulaOnly, in.province, in.city, in.selectedFormulaItem, in.stormTimeCaption,
                        in.hengGuanPoDuCaption, in.isLoading);
    };
    return fields(a) == fields(b);
}
