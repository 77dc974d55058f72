#pragma once

#include "command.h"

struct CityFormulaList;

// The catalogue listings: provinces, cities of a province, the formula box of
// a city, and the pinyin-initials searches of the province and city boxes.
class CatalogCommand final : public Command
{
public:
    enum class Listing { Provinces, Cities, Formulas, SearchProvince, SearchCity };

    explicit CatalogCommand(Listing listing);

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override;

private:
    void printNames(const QString &key, const QStringList &names, CliContext &context) const;
    void printFormulas(const CityFormulaList &list, CliContext &context) const;

    Listing m_listing;
};
