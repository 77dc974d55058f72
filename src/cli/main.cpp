#include "commandline.h"
#include "consoleoutput.h"
#include "update/updaterecord.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    prepareConsoleOutput();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const QString note = recoverUnfinishedUpdate(QCoreApplication::applicationDirPath()); !note.isEmpty())
        err << note << '\n';
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = CommandLine().run(arguments, out, err, QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return status;
}
