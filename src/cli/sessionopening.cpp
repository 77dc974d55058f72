#include "sessionopening.h"

#include "frame/pluvixerror.h"
#include "frame/programversion.h"

#include <QFileInfo>

std::unique_ptr<FormulaSession> openSession(CliContext &context)
{
    DatabaseOpenStatus status = DatabaseOpenStatus::Opened;
    QString message;
    std::unique_ptr<FormulaSession> session;
    // A file named on the command line that is not there is the user's slip,
    // not a damaged program: say which file.
    if (!context.dbFile.isEmpty() && !QFileInfo(context.dbFile).isFile()) {
        context.err << "出错：找不到公式数据库文件“" << context.dbFile << "”\n";
        return nullptr;
    }
    try {
        if (context.dbFile.isEmpty()) {
            session = FormulaSession::openEmbedded(context.appDir, status, message);
        } else {
            session = FormulaSession::openFile(context.dbFile, context.dbPassword.value_or(databasePassword()),
                                               context.appDir, status, message);
        }
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return nullptr;
    }
    switch (status) {
    case DatabaseOpenStatus::Opened:
        if (!session->userFormulaFileError().isEmpty())
            context.err << "注意：" << session->userFormulaFileError() << '\n';
        break;
    case DatabaseOpenStatus::FileMissing:
        context.err << message << '\n';
        break;
    case DatabaseOpenStatus::WrongVersion:
        context.err << "出错：公式数据库的版本不是" << kProgramVersion << '\n';
        break;
    }
    return session;
}
