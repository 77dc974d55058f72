#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class FormulaDatabase;

// The province and city a formula belongs to, found by its id: the user
// formula file's last line of that id first (a modified formula), then the
// database's visible formulas. Nothing when no formula has the id.
struct FormulaPlace
{
    QString province;
    QString city;
    bool inUserFile = false;
};

std::optional<FormulaPlace> findFormulaPlace(const FormulaDatabase &database, const QStringList &userLines,
                                             const QString &id);
