#include "catalogue/userformulafile.h"

#include "frame/pluvixerror.h"

namespace {

constexpr int formulaFieldCount = 9;

enum FormulaField {
    FieldId,
    FieldProvince,
    FieldCity,
    FieldType,
    FieldA1,
    FieldC,
    FieldA1c,
    FieldB,
    FieldN,
};

PluvixError tooFewFieldsError(int lineNumber)
{
    return PluvixError(QStringLiteral("自定义公式文件第%1行格式有误：字段不足").arg(lineNumber));
}

// Fields of the formula line at index (0-based) of lines, checked to hold at
// least the number a reader takes; empty for skipped and hidden-id lines.
QStringList formulaLineFields(const QStringList &lines, int index, int neededFields)
{
    const QString &line = lines.at(index);
    if (isSkippedUserFormulaLine(line))
        return {};
    const QStringList fields = userFormulaFields(line);
    if (isHiddenIdFields(fields))
        return {};
    if (fields.size() < neededFields)
        throw tooFewFieldsError(index + 1);
    return fields;
}

} // namespace

bool isSkippedUserFormulaLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1String("//"));
}

QStringList userFormulaFields(const QString &line)
{
    return line.split(QLatin1Char('|'));
}

bool isHiddenIdFields(const QStringList &fields)
{
    return fields.first().trimmed() == QLatin1String("0");
}

QStringList userHiddenIds(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (isSkippedUserFormulaLine(line))
            continue;
        const QStringList fields = userFormulaFields(line);
        if (isHiddenIdFields(fields))
            return fields.mid(1);
    }
    return {};
}

QStringList userFormulaProvinces(const QStringList &lines)
{
    QStringList provinces;
    for (int index = 0; index < lines.size(); ++index) {
        const QStringList fields = formulaLineFields(lines, index, FieldProvince + 1);
        if (!fields.isEmpty())
            provinces.append(fields.at(FieldProvince).trimmed());
    }
    return provinces;
}

QStringList userFormulaCities(const QStringList &lines, const QString &province)
{
    QStringList cities;
    for (int index = 0; index < lines.size(); ++index) {
        const QStringList fields = formulaLineFields(lines, index, FieldProvince + 1);
        if (fields.isEmpty() || fields.at(FieldProvince).trimmed() != province)
            continue;
        if (fields.size() <= FieldCity)
            throw tooFewFieldsError(index + 1);
        cities.append(fields.at(FieldCity).trimmed());
    }
    return cities;
}

std::vector<TFormulaObject> userFormulasOfCity(const QStringList &lines, const QString &province,
                                               const QString &city)
{
    std::vector<TFormulaObject> formulas;
    for (int index = 0; index < lines.size(); ++index) {
        const QStringList fields = formulaLineFields(lines, index, FieldProvince + 1);
        if (fields.isEmpty() || fields.at(FieldProvince).trimmed() != province)
            continue;
        if (fields.size() <= FieldCity)
            throw tooFewFieldsError(index + 1);
        if (fields.at(FieldCity).trimmed() == city)
            formulas.push_back(userFormulaFromLine(lines.at(index), index + 1));
    }
    return formulas;
}

TFormulaObject userFormulaFromLine(const QString &line, int lineNumber)
{
    const QStringList fields = userFormulaFields(line);
    if (fields.size() < formulaFieldCount)
        throw tooFewFieldsError(lineNumber);
    bool typeIsInteger = false;
    const qint32 type = fields.at(FieldType).trimmed().toInt(&typeIsInteger);
    if (!typeIsInteger)
        throw PluvixError(QStringLiteral("自定义公式文件第%1行格式有误：公式类型不是整数").arg(lineNumber));

    TFormulaObject formula;
    formula.id = fields.at(FieldId).trimmed();
    formula.Formula_Type = type;
    formula.a1 = fields.at(FieldA1).trimmed();
    formula.c = fields.at(FieldC).trimmed();
    formula.a1c = fields.at(FieldA1c).trimmed();
    formula.b = fields.at(FieldB).trimmed();
    formula.n = fields.at(FieldN).trimmed();
    formula.A_title = QStringLiteral("自定义");
    return formula;
}
