#include "swmmtestengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

QString swmmTestEngine()
{
    const QString named = qEnvironmentVariable("PLUVIX_SWMM_ENGINE");
    if (!named.isEmpty())
        return QFileInfo(named).isExecutable() ? named : QString();
#ifdef PLUVIX_SWMM_ENGINE_PATH
    const QString built = QStringLiteral(PLUVIX_SWMM_ENGINE_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

QString runSwmmForTest(const QString &engine, const QString &folder, const QByteArray &inp, QString &failure)
{
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("model.inp")));
    if (!file.open(QIODevice::WriteOnly) || file.write(inp) != inp.size()) {
        failure = QStringLiteral("cannot write the model");
        return {};
    }
    file.close();
    QProcess process;
    process.start(engine, {dir.filePath(QStringLiteral("model.inp")), dir.filePath(QStringLiteral("model.rpt")),
                           dir.filePath(QStringLiteral("model.out"))});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failure = QStringLiteral("the engine did not end normally: ") + process.errorString();
        return {};
    }
    QFile report(dir.filePath(QStringLiteral("model.rpt")));
    if (!report.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("the engine wrote no report");
        return {};
    }
    return QString::fromUtf8(report.readAll());
}

double stormDepth_mm(const QList<double> &storm_mmh)
{
    double depth = 0;
    for (double i : storm_mmh)
        depth += i * 5.0 / 60.0;
    return depth;
}

QByteArray inpText(const LineModel &model)
{
    const double perLs = model.flowUnits == QLatin1String("CMS") ? 0.001
        : model.flowUnits == QLatin1String("MLD")               ? 86400.0 / 1.0e6
                                                                : 1.0;
    const int conduits = int(model.diameters_m.size());
    QString t;
    t += QStringLiteral("[TITLE]\nline\n\n[OPTIONS]\nFLOW_UNITS %1\nINFILTRATION HORTON\nFLOW_ROUTING DYNWAVE\n"
                        "START_DATE 01/01/2024\nSTART_TIME 00:00:00\nEND_DATE 01/01/2024\nEND_TIME 02:00:00\n"
                        "REPORT_STEP 00:01:00\nWET_STEP 00:01:00\nDRY_STEP 00:05:00\nROUTING_STEP 0:00:05\n\n")
             .arg(model.flowUnits);
    if (model.area_ha > 0) {
        t += QStringLiteral("[RAINGAGES]\nG INTENSITY 0:05 1.0 TIMESERIES STORM\n\n[TIMESERIES]\n");
        for (int i = 0; i < model.storm_mmh.size(); ++i)
            t += QStringLiteral("STORM 0:%1 %2\n").arg(i * 5, 2, 10, QLatin1Char('0')).arg(model.storm_mmh[i]);
        t += QStringLiteral("STORM 0:%1 0\n\n[SUBCATCHMENTS]\n").arg(model.storm_mmh.size() * 5, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= conduits; ++i)
            t += QStringLiteral("S%1 G %1 %2 80 100 0.5 0\n").arg(i).arg(model.area_ha);
        t += QStringLiteral("\n[SUBAREAS]\n");
        for (int i = 1; i <= conduits; ++i)
            t += QStringLiteral("S%1 0.013 0.15 2 5 25 OUTLET\n").arg(i);
        t += QStringLiteral("\n[INFILTRATION]\n");
        for (int i = 1; i <= conduits; ++i)
            t += QStringLiteral("S%1 76.2 3.81 4 7 0\n").arg(i);
        t += QLatin1Char('\n');
    }
    t += QStringLiteral("[JUNCTIONS]\n");
    for (int i = 1; i <= conduits; ++i)
        t += QStringLiteral("%1 %2 2.5 0 0\n").arg(i).arg(10.0 - 0.3 * (i - 1));
    t += QStringLiteral("\n[OUTFALLS]\n%1 %2 FREE NO\n\n[CONDUITS]\n").arg(conduits + 1).arg(10.0 - 0.3 * conduits);
    for (int i = 1; i <= conduits; ++i)
        t += QStringLiteral("%1-%2 %1 %2 100 0.013 0 0 0 0\n").arg(i).arg(i + 1);
    t += QStringLiteral("\n[XSECTIONS]\n");
    for (int i = 1; i <= conduits; ++i)
        t += QStringLiteral("%1-%2 CIRCULAR %3 0 0 0 1\n").arg(i).arg(i + 1).arg(model.diameters_m[i - 1]);
    if (model.inflow_ls > 0)
        t += QStringLiteral("\n[INFLOWS]\n1 FLOW \"\" FLOW 1.0 1.0 %1\n").arg(model.inflow_ls * perLs);
    return t.toUtf8();
}

