#pragma once

#include "clirun.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The folder of a network command test: the data files the test writes and
// the application folder its runs of pluvix-cli are given. The test classes
// of the network commands derive from it.
class NetworkCommandFixture : public QObject
{
    Q_OBJECT

protected:
    // Writes `bytes` as `name` in the folder and returns its path; ends the
    // test program when it cannot.
    QString write(const QString &name, const QByteArray &bytes);

    // The runs read and write the test's own settings file (Qt's test mode),
    // which starts absent: never the user's.
    void useTestSettings();

    // The model that `network swmm` writes of `dataFile` (with `options`)
    // into `folder`, run through `engine`: the engine's report. Empty, with
    // `failure` saying which part failed, when the command or the engine
    // did; `model` (when given) gets the command's run.
    QString engineReport(const QString &engine, const QString &dataFile, const QStringList &options,
                         const QString &folder, QString &failure, CliRun *model = nullptr);

    QTemporaryDir m_dir;
};
