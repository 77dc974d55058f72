#include "update/citylistpage.h"

#include "catalogue/chinesenumeral.h"
#include "catalogue/cityformulalistbuilder.h"
#include "catalogue/formulatext.h"
#include "catalogue/provincecitylists.h"
#include "frame/formuladatabase.h"
#include "frame/pluvixerror.h"

#include <vector>

namespace {

// One formula as the page shows it.
struct FormulaRow
{
    QString title;
    QString display;
    QString source;
    QString area;
    QString condition;
};

struct CityBlock
{
    QString name;
    std::vector<FormulaRow> formulas;
    bool automatic = false;
    QString error;  // set when the city's formulas could not be read
};

struct ProvinceBlock
{
    QString name;
    std::vector<CityBlock> cities;
    int formulaCount = 0;
};

const char pageStyle[] = R"(
body { font-family: "Microsoft YaHei", "微软雅黑", "Noto Sans CJK SC", sans-serif; font-size: 14px;
       color: #222; margin: 24px auto; max-width: 1100px; padding: 0 16px; line-height: 1.5; }
h1 { font-size: 22px; border-bottom: 2px solid #2f6f9f; padding-bottom: 6px; }
h2 { font-size: 18px; margin-top: 32px; background: #eef4f9; padding: 4px 8px; border-left: 4px solid #2f6f9f; }
h3 { font-size: 15px; margin: 18px 0 6px; }
.count { font-weight: normal; color: #666; font-size: 13px; }
.auto { font-weight: normal; color: #a05a00; font-size: 13px; margin-left: 8px; }
.summary { font-size: 15px; }
.meta { color: #666; }
.toc { line-height: 2; }
.toc a { white-space: nowrap; }
table { border-collapse: collapse; width: 100%; margin-bottom: 8px; }
th, td { border: 1px solid #c8d3dc; padding: 4px 6px; vertical-align: top; text-align: left; }
th { background: #f4f7f9; font-weight: normal; color: #444; white-space: nowrap; }
td.formula { font-family: Consolas, "DejaVu Sans Mono", monospace; white-space: nowrap; }
td.number { white-space: nowrap; }
.error { color: #b00020; }
a { color: #2f6f9f; text-decoration: none; }
)";

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

FormulaRow rowOfFormula(const TFormulaObject &formula)
{
    TFormulaObject copy = formula;
    BuildFormulaText(copy);
    return FormulaRow{copy.A_title, copy.A_显示公式.trimmed(), copy.A_source, copy.A_Area, copy.A_condition};
}

CityBlock readCity(const FormulaDatabase &database, const QStringList &userFormulaLines, const QString &province,
                   const QString &city)
{
    CityBlock block;
    block.name = city;
    try {
        const CityFormulaList list = buildCityFormulaList(database, userFormulaLines, province, city, false);
        block.automatic = list.autoCity.has_value();
        for (const auto &entry : list.entries)
            block.formulas.push_back(rowOfFormula(*entry));
    } catch (const PluvixError &error) {
        block.error = error.message();
    }
    return block;
}

std::vector<ProvinceBlock> readCatalogue(const FormulaDatabase &database, const QStringList &userFormulaLines)
{
    std::vector<ProvinceBlock> provinces;
    for (const QString &province : buildProvinceList(database, userFormulaLines).names()) {
        ProvinceBlock block;
        block.name = province;
        for (const QString &city : LoadCityList(database, userFormulaLines, province).names()) {
            block.cities.push_back(readCity(database, userFormulaLines, province, city));
            block.formulaCount += int(block.cities.back().formulas.size());
        }
        provinces.push_back(std::move(block));
    }
    return provinces;
}

// "公式库版本 2.24，更新日期 2026-12-15。", or empty when the options table
// cannot be read: the list is still worth showing without it.
QString databaseLine(const FormulaDatabase &database)
{
    try {
        const QStringList values = database.options();
        if (values.size() < 2)
            return QString();
        return QStringLiteral("<p class=\"meta\">公式库版本 %1，更新日期 %2。</p>\n")
                .arg(escaped(values.at(0)), escaped(values.at(1)));
    } catch (const PluvixError &) {
        return QString();
    }
}

QString provinceAnchor(int provinceIndex)
{
    return QStringLiteral("p%1").arg(provinceIndex + 1);
}

QString tableOfContents(const std::vector<ProvinceBlock> &provinces)
{
    QStringList links;
    for (size_t i = 0; i < provinces.size(); ++i) {
        links.append(QStringLiteral("<a href=\"#%1\">%2</a>")
                             .arg(provinceAnchor(int(i)), escaped(provinces[i].name)));
    }
    return QStringLiteral("<p class=\"toc\">") + links.join(QStringLiteral(" · ")) + QStringLiteral("</p>\n");
}

QString cityTable(const CityBlock &city)
{
    QString html = QStringLiteral(
            "<table>\n<tr><th>序号</th><th>标题</th><th>公式</th><th>出处</th><th>适用范围</th><th>适用条件</th></tr>\n");
    int k = 0;
    for (const FormulaRow &row : city.formulas) {
        ++k;
        html += QStringLiteral("<tr><td class=\"number\">公式%1</td><td>%2</td><td class=\"formula\">%3</td>"
                               "<td>%4</td><td>%5</td><td>%6</td></tr>\n")
                        .arg(ChineseNumeral(k), escaped(row.title), escaped(row.display), escaped(row.source),
                             escaped(row.area), escaped(row.condition));
    }
    return html + QStringLiteral("</table>\n");
}

QString citySection(const CityBlock &city)
{
    // One arg call: a name holding "%1" must not take the count.
    QString html = QStringLiteral("<h3>%1 <span class=\"count\">（%2个公式）</span>")
                           .arg(escaped(city.name), QString::number(city.formulas.size()));
    if (city.automatic)
        html += QStringLiteral("<span class=\"auto\">按P-t自动选择</span>");
    html += QStringLiteral("</h3>\n");
    if (!city.error.isEmpty())
        return html + QStringLiteral("<p class=\"error\">公式读取出错：%1</p>\n").arg(escaped(city.error));
    return html + cityTable(city);
}

QString provinceSection(const ProvinceBlock &province, int provinceIndex)
{
    QString html = QStringLiteral("<h2 id=\"%1\">%2 <span class=\"count\">（%3个城市/地区，%4个公式）</span></h2>\n")
                           .arg(provinceAnchor(provinceIndex), escaped(province.name),
                                QString::number(province.cities.size()), QString::number(province.formulaCount));
    for (const CityBlock &city : province.cities)
        html += citySection(city);
    return html;
}

} // namespace

QString cityListHtml(const FormulaDatabase &database, const QStringList &userFormulaLines)
{
    const std::vector<ProvinceBlock> provinces = readCatalogue(database, userFormulaLines);
    int cityCount = 0;
    int formulaCount = 0;
    for (const ProvinceBlock &province : provinces) {
        cityCount += int(province.cities.size());
        formulaCount += province.formulaCount;
    }

    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>澜禾雨算 公式城市列表</title>\n<style>");
    html += QString::fromUtf8(pageStyle);
    html += QStringLiteral("</style>\n</head>\n<body>\n<h1>澜禾雨算 公式城市列表</h1>\n");
    html += QStringLiteral("<p class=\"summary\">共%1个省/直辖市，%2个城市/地区，%3个公式（含自定义公式，不含已删除的公式）。</p>\n")
                    .arg(QString::number(provinces.size()), QString::number(cityCount),
                         QString::number(formulaCount));
    html += databaseLine(database);
    html += tableOfContents(provinces);
    for (size_t i = 0; i < provinces.size(); ++i)
        html += provinceSection(provinces[i], int(i));
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}
