#include "calculation/calculationpanel.h"

#include "hydraulics/ditchkinds.h"

#include <QSet>
#include <stdexcept>
#include <string>

namespace {

const QString kRepeatYearEdit = QStringLiteral("EditRepeatYear");
const QString kStormTime = QStringLiteral("EditStormTime");
const QString kFlowArea = QStringLiteral("EditFlowArea");
const QString kRunoffCoefficient = QStringLiteral("EditRunoffCoefficient");
const QString kHengGuanPoDu = QStringLiteral("EditHengGuanPoDu");
const QString kPipeNum = QStringLiteral("EditPipeNum");
const QString kPipe = QStringLiteral("cbb_Pipe");
const QString kBianPoXiShu = QStringLiteral("EditBianPoXiShu");
const QString kCalcByInner = QStringLiteral("chk_CalcByInner");
const QString kFlowK = QStringLiteral("EditFlowK");
const QString kGouKuan = QStringLiteral("EditGouKuan");
const QString kXuanDiaoGuanPoDu = QStringLiteral("EditXuanDiaoGuanPoDu");
const QString kGouCuCaoXiShu = QStringLiteral("EditGouCuCaoXiShu");

// Every input of the panel, row by row, left column before right column;
// fields that share a place are listed together.
const QStringList &allFields()
{
    static const QStringList fields{
        kRepeatYearEdit,   kStormTime,                                   // row 0
        kFlowArea,     kRunoffCoefficient,                           // row 1
        kHengGuanPoDu, kPipeNum,                                     // row 2
        kPipe,         kBianPoXiShu,      kCalcByInner,              // row 3
        kFlowK,        kGouKuan,          kXuanDiaoGuanPoDu, kGouCuCaoXiShu,  // row 4
    };
    return fields;
}

void checkCalcType(int calcType)
{
    if (calcType < 1 || calcType > 4)
        throw std::invalid_argument("calculation type outside 1..4: " + std::to_string(calcType));
}

// Fields a type hides whatever the material: the ditch fields are hidden by
// the type change and shown again only for a ditch kind.
QSet<QString> hiddenByType(int calcType)
{
    QSet<QString> hidden{kGouKuan, kBianPoXiShu, kGouCuCaoXiShu};
    switch (calcType) {
    case 1:
        hidden << kXuanDiaoGuanPoDu;
        break;
    case 3:
        hidden << kXuanDiaoGuanPoDu << kFlowK;
        break;
    case 4:
        hidden << kFlowArea << kRunoffCoefficient << kPipeNum << kXuanDiaoGuanPoDu << kFlowK;
        break;
    default:
        break;
    }
    return hidden;
}

// The outdoor types show the ditch fields for a ditch kind (the side slope
// only for a trapezoid) in place of the inner-diameter option.
void applyMaterial(const QString &material, QSet<QString> &hidden)
{
    if (IsDitchKind(material)) {
        hidden.remove(kGouKuan);
        hidden.remove(kGouCuCaoXiShu);
        hidden << kCalcByInner;
        if (IsTrapezoidDitch(material))
            hidden.remove(kBianPoXiShu);
    } else {
        hidden << kGouKuan << kGouCuCaoXiShu << kBianPoXiShu;
        hidden.remove(kCalcByInner);
    }
}

QString slopeCaption(int calcType, bool ditch)
{
    if (calcType == 3)
        return ditch ? QStringLiteral("沟渠坡度(‰)：") : QStringLiteral("坡度(‰)：");
    if (calcType == 4)
        return ditch ? QStringLiteral("沟渠坡度(‰)：") : QStringLiteral("默认坡度(‰)：");
    return QStringLiteral("排出管坡度(‰)：");
}

} // namespace

PanelDefaults calculationTypeDefaults(int calcType)
{
    checkCalcType(calcType);
    PanelDefaults defaults;
    QMap<QString, QString> &texts = defaults.editTexts;
    if (calcType <= 2) {
        texts = {{kRepeatYearEdit, QStringLiteral("5")},           {kStormTime, QStringLiteral("5")},
                 {kRunoffCoefficient, QStringLiteral("1.00")}, {kHengGuanPoDu, QStringLiteral("10.0")},
                 {kPipeNum, QStringLiteral("1")},              {kFlowK, QStringLiteral("1.0")}};
        if (calcType == 2)
            texts.insert(kXuanDiaoGuanPoDu, QStringLiteral("10.0"));
        defaults.materialIndex = 3;
        defaults.ditchKinds = false;
    } else if (calcType == 3) {
        texts = {{kRepeatYearEdit, QStringLiteral("3")},           {kStormTime, QStringLiteral("20")},
                 {kRunoffCoefficient, QStringLiteral("0.65")}, {kHengGuanPoDu, QStringLiteral("5.0")},
                 {kPipeNum, QStringLiteral("1")},              {kGouKuan, QStringLiteral("0.40")},
                 {kGouCuCaoXiShu, QStringLiteral("0.013")}};
        defaults.materialIndex = 7;
        defaults.ditchKinds = true;
    } else {
        texts = {{kRepeatYearEdit, QStringLiteral("3")},           {kStormTime, QStringLiteral("10")},
                 {kRunoffCoefficient, QStringLiteral("0.65")}, {kHengGuanPoDu, QStringLiteral("3.0")},
                 {kGouKuan, QStringLiteral("0.40")}};
        defaults.materialIndex = 7;
        defaults.ditchKinds = true;
        defaults.detailPanel = true;
    }
    return defaults;
}

int applyTypeMaterials(QStringList &materials, int calcType)
{
    const PanelDefaults defaults = calculationTypeDefaults(calcType);
    const int selected = defaults.materialIndex < materials.size() ? defaults.materialIndex : -1;
    SetDitchKinds(materials, !defaults.ditchKinds);
    return selected < materials.size() ? selected : -1;
}

PanelCaptions calculationPanelCaptions(int calcType, const QString &material)
{
    checkCalcType(calcType);
    const bool outdoor = calcType >= 3;
    const bool ditch = outdoor && IsDitchKind(material);

    PanelCaptions captions;
    captions.stormTime = calcType == 4 ? QStringLiteral("地面集水t1(分钟)：") : QStringLiteral("降雨历时t(分钟)：");
    captions.hengGuanPoDu = slopeCaption(calcType, ditch);
    captions.pipe = calcType == 4 ? QStringLiteral("默认管道材质：") : QStringLiteral("管道材质：");
    // Only the outdoor estimate renames the number field; the detailed
    // calculation hides it.
    captions.pipeNum = calcType == 3 && ditch ? QStringLiteral("沟渠数量n：") : QStringLiteral("管道数量n：");

    QSet<QString> hidden = hiddenByType(calcType);
    if (outdoor)
        applyMaterial(material, hidden);
    for (const QString &field : allFields()) {
        if (!hidden.contains(field))
            captions.visibleFields.append(field);
    }
    return captions;
}

QString inputLabel(const QString &caption)
{
    return QLatin1Char('[') + caption.left(caption.size() - 1) + QLatin1Char(']');
}

bool isAcceptedEditKey(QChar key)
{
    return key == QLatin1Char('\b') || key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}
