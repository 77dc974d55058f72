#include "catalogcommand.h"

#include "sessionopening.h"

#include "catalogue/cityformulalistbuilder.h"
#include "catalogue/formulatext.h"
#include "catalogue/provincecitylists.h"
#include "frame/pluvixerror.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString listingName(CatalogCommand::Listing listing)
{
    switch (listing) {
    case CatalogCommand::Listing::Provinces: return QStringLiteral("provinces");
    case CatalogCommand::Listing::Cities: return QStringLiteral("cities");
    case CatalogCommand::Listing::Formulas: return QStringLiteral("formulas");
    case CatalogCommand::Listing::SearchProvince: return QStringLiteral("search-province");
    case CatalogCommand::Listing::SearchCity: return QStringLiteral("search-city");
    }
    return {};
}

QString listingSummary(CatalogCommand::Listing listing)
{
    switch (listing) {
    case CatalogCommand::Listing::Provinces:
        return QStringLiteral("列出省份，按拼音首字母排序。");
    case CatalogCommand::Listing::Cities:
        return QStringLiteral("列出一个省份的城市。");
    case CatalogCommand::Listing::Formulas:
        return QStringLiteral("列出一个城市的公式列表：序号、文字、公式编号和显示文字，\n"
                              "以及提示行；自动选择公式的城市还列出其选择规则。");
    case CatalogCommand::Listing::SearchProvince:
        return QStringLiteral("拼音首字母以 KEY 开头的省份（hb：河北、湖北）。");
    case CatalogCommand::Listing::SearchCity:
        return QStringLiteral("一个省份中拼音首字母以 KEY 开头的城市。");
    }
    return {};
}

QString displayText(const TFormulaObject &formula)
{
    TFormulaObject copy = formula;
    BuildFormulaText(copy);
    return copy.A_显示公式;
}

} // namespace

CatalogCommand::CatalogCommand(Listing listing)
    : Command(listingName(listing), listingSummary(listing))
    , m_listing(listing)
{
}

QString CatalogCommand::positionalSyntax() const
{
    switch (m_listing) {
    case Listing::Provinces: return {};
    case Listing::Cities: return QStringLiteral("PROVINCE");
    case Listing::Formulas: return QStringLiteral("PROVINCE CITY");
    case Listing::SearchProvince: return QStringLiteral("KEY");
    case Listing::SearchCity: return QStringLiteral("PROVINCE KEY");
    }
    return {};
}

void CatalogCommand::addOptions(QCommandLineParser &parser)
{
    if (m_listing == Listing::Formulas)
        parser.addOption({QStringLiteral("main-only"), QStringLiteral("总公式优先，取消自动选择。")});
}

int CatalogCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QStringList arguments = parser.positionalArguments();
    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    const FormulaDatabase &db = session->database();
    const QStringList &userLines = session->userFormulaLines();
    try {
        // A province or city that is not in the lists is a slip of the
        // command line, not an empty listing.
        const bool namesProvince = m_listing == Listing::Cities || m_listing == Listing::SearchCity
            || m_listing == Listing::Formulas;
        if (namesProvince && !buildProvinceList(db, userLines).names().contains(arguments.at(0)))
            return usageError(QStringLiteral("没有这个省份“%1”").arg(arguments.at(0)), context);
        if (m_listing == Listing::Formulas
            && !LoadCityList(db, userLines, arguments.at(0)).names().contains(arguments.at(1)))
            return usageError(QStringLiteral("%1没有这个城市“%2”").arg(arguments.at(0), arguments.at(1)), context);

        switch (m_listing) {
        case Listing::Provinces:
            printNames(QStringLiteral("provinces"), buildProvinceList(db, userLines).names(), context);
            break;
        case Listing::Cities:
            printNames(QStringLiteral("cities"), LoadCityList(db, userLines, arguments.at(0)).names(), context);
            break;
        case Listing::SearchProvince:
            printNames(QStringLiteral("provinces"), buildProvinceList(db, userLines).namesMatching(arguments.at(0)),
                       context);
            break;
        case Listing::SearchCity:
            printNames(QStringLiteral("cities"),
                       LoadCityList(db, userLines, arguments.at(0)).namesMatching(arguments.at(1)), context);
            break;
        case Listing::Formulas:
            printFormulas(buildCityFormulaList(db, userLines, arguments.at(0), arguments.at(1),
                                               parser.isSet(QStringLiteral("main-only"))),
                          context);
            break;
        }
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

void CatalogCommand::printNames(const QString &key, const QStringList &names, CliContext &context) const
{
    if (jsonWanted()) {
        const QJsonObject object{{key, QJsonArray::fromStringList(names)}};
        context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
        return;
    }
    for (const QString &name : names)
        context.out << name << '\n';
}

void CatalogCommand::printFormulas(const CityFormulaList &list, CliContext &context) const
{
    QJsonArray items;
    for (int i = 0; i < int(list.boxItems.size()); ++i) {
        const FormulaBoxItem &item = list.boxItems.at(i);
        QJsonObject entry{{QStringLiteral("index"), i}, {QStringLiteral("text"), item.text}};
        if (item.formula) {
            entry.insert(QStringLiteral("id"), item.formula->id);
            entry.insert(QStringLiteral("display"), displayText(*item.formula));
            entry.insert(QStringLiteral("condition"), item.formula->A_condition);
            entry.insert(QStringLiteral("source"), item.formula->A_source);
            entry.insert(QStringLiteral("area"), item.formula->A_Area);
        }
        items.append(entry);
    }
    QJsonObject result{{QStringLiteral("notice"), list.notice}, {QStringLiteral("items"), items},
                       {QStringLiteral("calc_type"), list.autoCity ? list.autoCity->calcType : 0},
                       {QStringLiteral("return_periods"), QJsonArray::fromStringList(list.returnPeriods)}};
    if (!list.warning.isEmpty())
        result.insert(QStringLiteral("warning"), list.warning);
    if (!list.message.isEmpty())
        result.insert(QStringLiteral("message"), list.message);

    if (jsonWanted()) {
        context.out << QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)) << '\n';
        return;
    }
    if (!list.warning.isEmpty())
        context.err << "注意：" << QString(list.warning).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    context.out << list.notice << '\n';
    for (const QJsonValue &value : items) {
        const QJsonObject entry = value.toObject();
        context.out << entry.value(QStringLiteral("index")).toInt() << "  " << entry.value(QStringLiteral("text")).toString();
        if (entry.contains(QStringLiteral("id")))
            context.out << "  [id " << entry.value(QStringLiteral("id")).toString() << "]  "
                        << entry.value(QStringLiteral("display")).toString();
        context.out << '\n';
    }
    if (!list.returnPeriods.isEmpty())
        context.out << "重现期: " << list.returnPeriods.join(QStringLiteral(", ")) << '\n';
}
