#include "clirun.h"

#include "commandline.h"

#include <QJsonDocument>
#include <QTextStream>

CliRun runCli(const QStringList &arguments, const QString &appDir)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = CommandLine().run(arguments, out, err, appDir);
    out.flush();
    err.flush();
    return run;
}

QJsonObject json(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}
