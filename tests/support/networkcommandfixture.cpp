#include "networkcommandfixture.h"

#include "swmmtestengine.h"

#include "frame/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString NetworkCommandFixture::write(const QString &name, const QByteArray &bytes)
{
    const QString fileName = m_dir.filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return fileName;
}

void NetworkCommandFixture::useTestSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(optionsIniFileName(m_dir.path()));
}

QString NetworkCommandFixture::engineReport(const QString &engine, const QString &dataFile, const QStringList &options,
                                            const QString &folder, QString &failure, CliRun *model)
{
    const QString inp = QDir(folder).filePath(QStringLiteral("model.inp"));
    const CliRun run = runCli(QStringList{"network", "swmm", dataFile, "--out", inp} + options, m_dir.path());
    if (model)
        *model = run;
    QFile written(inp);
    if (run.status != 0 || !written.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("network swmm did not write the model: ") + run.err;
        return {};
    }
    return runSwmmForTest(engine, folder, written.readAll(), failure);
}
