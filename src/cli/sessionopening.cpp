#include "sessionopening.h"

#include "frame/pluvixerror.h"
#include "frame/programversion.h"

std::unique_ptr<FormulaSession> openSession(CliContext &context)
{
    DatabaseOpenStatus status = DatabaseOpenStatus::Opened;
    QString message;
    std::unique_ptr<FormulaSession> session;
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
        context.err << "pluvix-cli: the formula database is not of version " << kProgramVersion << '\n';
        break;
    }
    return session;
}
