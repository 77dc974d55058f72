#include "rainfall/rainfallexport.h"

#include "calculation/decimaltext.h"
#include "frame/asciitext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include <QSaveFile>
#include <QStringList>
#include <cmath>

namespace {

// Decimals of the intensities written: whole L/(s·ha) are too coarse for
// small intensities, so three decimals in every unit but mm/min, which
// needs four.
int unitDecimals(IntensityUnit unit)
{
    return unit == IntensityUnit::MillimetresPerMinute ? 4 : 3;
}

QString cellText(const IntensityPoint &point, IntensityUnit unit)
{
    return point.q_lsha ? FormatDecimals(intensityInUnit(*point.q_lsha, unit), unitDecimals(unit)) : QString();
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')) + kCrLf;
}

QStringList distinctReasons(const IntensityTable &table)
{
    QStringList reasons;
    for (const auto &row : table.cells) {
        for (const IntensityPoint &point : row) {
            if (!point.q_lsha && !reasons.contains(point.reason))
                reasons << point.reason;
        }
    }
    return reasons;
}

// "H:MM" of a whole number of minutes.
QString hoursMinutes(double minutes)
{
    const double whole = std::round(minutes);
    if (std::abs(whole - minutes) > 1e-6)
        throw PluvixError(QStringLiteral("SWMM时间序列的时刻须为整分钟，%1分钟不是").arg(formatG(minutes)));
    const long long total = static_cast<long long>(whole);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString intensityTableTabText(const IntensityTable &table, IntensityUnit unit)
{
    QStringList header{QStringLiteral("P")};
    for (const double t_min : table.durations_min)
        header << formatG(t_min);
    QString text = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < table.returnPeriods_years.size(); ++r) {
        QStringList row{formatG(table.returnPeriods_years.at(r))};
        for (const IntensityPoint &point : table.cells[std::size_t(r)])
            row << cellText(point, unit);
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString intensityTableCsv(const IntensityTable &table, IntensityUnit unit)
{
    QString text = csvLine({QStringLiteral("暴雨强度查算表"), table.description});
    text += csvLine({QStringLiteral("单位"), intensityUnitText(unit)});
    QStringList header{QStringLiteral("重现期P(年)\\降雨历时t(分钟)")};
    for (const double t_min : table.durations_min)
        header << formatG(t_min);
    text += csvLine(header);
    for (int r = 0; r < table.returnPeriods_years.size(); ++r) {
        QStringList row{formatG(table.returnPeriods_years.at(r))};
        for (const IntensityPoint &point : table.cells[std::size_t(r)])
            row << cellText(point, unit);
        text += csvLine(row);
    }
    for (const QString &reason : distinctReasons(table))
        text += csvLine({QStringLiteral("空白单元格"), reason});
    return text;
}

QString hyetographCsv(const Hyetograph &storm, const QString &description)
{
    QStringList title{QStringLiteral("芝加哥雨型"), description};
    if (!storm.formula.isEmpty())
        title << QStringLiteral("雨型公式") << storm.formula;
    QString text = csvLine(title);
    text += csvLine({QStringLiteral("重现期P(年)"), formatG(storm.returnPeriod_years), QStringLiteral("总历时T(分钟)"),
                     formatG(storm.duration_min), QStringLiteral("时间步长(分钟)"), formatG(storm.step_min),
                     QStringLiteral("雨峰位置系数r"), formatG(storm.peakRatio)});
    text += csvLine({QStringLiteral("时段"), QStringLiteral("开始(分钟)"), QStringLiteral("结束(分钟)"),
                     QStringLiteral("雨量(mm)"), QStringLiteral("平均雨强(mm/h)"), QStringLiteral("平均雨强(mm/min)"),
                     QStringLiteral("平均雨强q(L/(s·ha))"), QStringLiteral("雨峰")});
    for (std::size_t k = 0; k < storm.steps.size(); ++k) {
        const HyetographStep &step = storm.steps[k];
        text += csvLine({QString::number(k + 1), formatG(step.start_min), formatG(step.end_min),
                         FormatDecimals(step.depth_mm, 4), FormatDecimals(step.intensity_mmh, 3),
                         FormatDecimals(step.intensity_mmmin, 4), FormatDecimals(step.q_lsha, 3),
                         int(k) == storm.peakStep ? QStringLiteral("峰值") : QString()});
    }
    text += csvLine({QStringLiteral("合计"), QString(), QString(), FormatDecimals(storm.total_mm, 4)});
    return text;
}

QString defaultSwmmSeriesName(const Hyetograph &storm)
{
    return QStringLiteral("Chicago_P%1_T%2_r%3")
            .arg(formatG(storm.returnPeriod_years), formatG(storm.duration_min), formatG(storm.peakRatio));
}

QString hyetographSwmmTimeSeries(const Hyetograph &storm, const QString &seriesName)
{
    const QString name = seriesName.leftJustified(16);
    QString text = QStringLiteral("[TIMESERIES]\n");
    text += QStringLiteral(";;Name           Date       Time       Value     \n");
    text += QStringLiteral(";;-------------- ---------- ---------- ----------\n");
    text += QStringLiteral(";Chicago design storm: P = %1 yr, T = %2 min, step %3 min, r = %4, total %5 mm; "
                           "mean intensity of each step in mm/h\n")
                    .arg(formatG(storm.returnPeriod_years), formatG(storm.duration_min), formatG(storm.step_min),
                         formatG(storm.peakRatio), FormatDecimals(storm.total_mm, 3));
    // A gage on a time series reads it in the model's unit system, which the
    // flow units choose: mm/h only with metric flow units.
    text += QStringLiteral(";Rain gage: format INTENSITY, interval %1, source TIMESERIES; read as mm/h only in a "
                           "model with metric flow units (LPS, CMS, MLD); with CFS, GPM or MGD SWMM reads the "
                           "values as in/h\n")
                    .arg(hoursMinutes(storm.step_min));
    const QString noDate = QString(11, QLatin1Char(' '));
    for (const HyetographStep &step : storm.steps) {
        text += name + QLatin1Char(' ') + noDate + hoursMinutes(step.start_min).leftJustified(10) + QLatin1Char(' ')
                + FormatDecimals(step.intensity_mmh, 3) + QLatin1Char('\n');
    }
    // Rain stops at the end of the storm.
    text += name + QLatin1Char(' ') + noDate + hoursMinutes(storm.duration_min).leftJustified(10)
            + QStringLiteral(" 0\n");
    return text;
}

void saveUtf8WithBom(const QString &fileName, const QString &text)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw PluvixError(file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    if (!file.commit())
        throw PluvixError(file.errorString());
}
