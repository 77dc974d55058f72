#pragma once

#include <QString>
#include <QTextStream>

// What every command gets from the front end: its output streams and the
// program folder whose user files ("自定义管道.ini", later the user formula
// file) it reads.
struct CliContext
{
    QTextStream &out;
    QTextStream &err;
    QString appDir;
};

// Exit statuses shared by all commands.
enum CliExit : int {
    ExitOk = 0,
    ExitFailed = 1,      // the computation raised an error
    ExitUsage = 2,       // bad command line
    ExitNoSolution = 3,  // a search or a flow computation found nothing
};
