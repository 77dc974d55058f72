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
