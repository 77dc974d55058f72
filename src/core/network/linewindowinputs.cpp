#include "network/linewindowinputs.h"

namespace {

bool typed(LineInput input)
{
    return input == LineInput::RepeatYear || input == LineInput::T1 || input == LineInput::DefaultSlope;
}

} // namespace

bool operator==(const LineWindowInputs &a, const LineWindowInputs &b)
{
    return changedLineInputs(a, b).isEmpty();
}

bool operator!=(const LineWindowInputs &a, const LineWindowInputs &b)
{
    return !(a == b);
}

QList<LineInput> changedLineInputs(const LineWindowInputs &a, const LineWindowInputs &b)
{
    QList<LineInput> changed;
    if (a.province != b.province || a.city != b.city)
        changed << LineInput::Place;
    if (a.mainFormulaOnly != b.mainFormulaOnly || a.formulaItem != b.formulaItem || a.formulaId != b.formulaId)
        changed << LineInput::Formula;
    if (a.repeatYear != b.repeatYear)
        changed << LineInput::RepeatYear;
    if (a.t1 != b.t1)
        changed << LineInput::T1;
    if (a.defaultSlope != b.defaultSlope)
        changed << LineInput::DefaultSlope;
    if (a.defaultMaterial != b.defaultMaterial)
        changed << LineInput::DefaultMaterial;
    if (a.calcByInner != b.calcByInner)
        changed << LineInput::CalcByInner;
    return changed;
}

QString lineInputStepName(LineInput input)
{
    switch (input) {
    case LineInput::Place:
        return QStringLiteral("修改省市");
    case LineInput::Formula:
        return QStringLiteral("修改暴雨强度公式");
    case LineInput::RepeatYear:
        return QStringLiteral("修改重现期P");
    case LineInput::T1:
        return QStringLiteral("修改地面集水时间t1");
    case LineInput::DefaultSlope:
        return QStringLiteral("修改默认坡度");
    case LineInput::DefaultMaterial:
        return QStringLiteral("修改默认管道材质");
    case LineInput::CalcByInner:
        return QStringLiteral("修改按内径计算");
    }
    return QString();
}

bool lineInputChangesJoin(LineInput previous, LineInput next, bool sameStretch)
{
    return sameStretch && previous == next && typed(next);
}
