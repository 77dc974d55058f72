#include "maintenance/formulaplace.h"

#include "catalogue/userformulafile.h"
#include "frame/formuladatabase.h"

std::optional<FormulaPlace> findFormulaPlace(const FormulaDatabase &database, const QStringList &userLines,
                                             const QString &id)
{
    const QString wanted = id.trimmed();
    for (auto line = userLines.crbegin(); line != userLines.crend(); ++line) {
        if (isSkippedUserFormulaLine(*line))
            continue;
        const QStringList fields = userFormulaFields(*line);
        if (!isHiddenIdFields(fields) && fields.size() > 2 && fields.first().trimmed() == wanted)
            return FormulaPlace{fields.at(1).trimmed(), fields.at(2).trimmed(), true};
    }
    for (const QString &province : database.provinces()) {
        for (const auto &[formulaId, city] : database.cityIds(province.trimmed())) {
            if (formulaId.trimmed() == wanted)
                return FormulaPlace{province.trimmed(), city.trimmed(), false};
        }
    }
    return std::nullopt;
}
