#pragma once

#include <QString>
#include <QTextStream>
#include <optional>

// What every command gets from the front end: its output streams, the
// program folder whose user files ("自定义管道.ini", "自定义暴雨强度公式.txt")
// it reads, and the formula database to use instead of the built-in one.
struct CliContext
{
    QTextStream &out;
    QTextStream &err;
    QString appDir;
    QString dbFile;                      // empty: the database built into the program
    std::optional<QString> dbPassword;   // for dbFile; the built-in password when not given
};

// Exit statuses shared by all commands.
enum CliExit : int {
    ExitOk = 0,
    ExitFailed = 1,      // the computation raised an error
    ExitUsage = 2,       // bad command line
    ExitNoSolution = 3,  // a search or a flow computation found nothing
};
