#include "placechoice.h"

#include "catalogue/provincecitylists.h"
#include "frame/formulasession.h"

bool choosePlace(const QCommandLineParser &parser, const FormulaSession &session, const QString &commandName,
                 QString &province, QString &city, CliContext &context)
{
    const QStringList provinces = buildProvinceList(session.database(), session.userFormulaLines()).names();
    province = parser.isSet(QStringLiteral("province")) ? parser.value(QStringLiteral("province")) : provinces.value(0);
    if (!provinces.contains(province)) {
        context.err << "pluvix-cli " << commandName << "：没有这个省份“" << province << "”\n";
        return false;
    }
    const QStringList cities = LoadCityList(session.database(), session.userFormulaLines(), province).names();
    city = parser.isSet(QStringLiteral("city")) ? parser.value(QStringLiteral("city")) : cities.value(0);
    if (!cities.contains(city)) {
        context.err << "pluvix-cli " << commandName << "：" << province << "没有这个城市“" << city << "”\n";
        return false;
    }
    return true;
}
