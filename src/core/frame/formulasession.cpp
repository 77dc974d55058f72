#include "frame/formulasession.h"

#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "frame/userfilefolder.h"

#include <QDir>

QString FormulaSession::userFormulaFileName(const QString &appDir)
{
    return userFilePath(appDir, QStringLiteral("自定义暴雨强度公式.txt"));
}

std::unique_ptr<FormulaSession> FormulaSession::openEmbedded(const QString &appDir, DatabaseOpenStatus &status,
                                                             QString &message)
{
    auto embedded = std::make_unique<EmbeddedDatabase>();
    const QString fileName = embedded->fileName();
    return open(std::move(embedded), fileName, databasePassword(), appDir, status, message);
}

std::unique_ptr<FormulaSession> FormulaSession::openFile(const QString &dbFileName, const QString &password,
                                                         const QString &appDir, DatabaseOpenStatus &status,
                                                         QString &message)
{
    return open(nullptr, dbFileName, password, appDir, status, message);
}

std::unique_ptr<FormulaSession> FormulaSession::open(std::unique_ptr<EmbeddedDatabase> embedded,
                                                     const QString &dbFileName, const QString &password,
                                                     const QString &appDir, DatabaseOpenStatus &status,
                                                     QString &message)
{
    OpenedDatabase opened = openFormulaDatabase(dbFileName, password);
    status = opened.status;
    message = opened.message;
    if (opened.status != DatabaseOpenStatus::Opened)
        return nullptr;

    std::unique_ptr<FormulaSession> session(new FormulaSession);
    session->m_embedded = std::move(embedded);
    session->m_database = std::move(opened.database);
    session->m_formulaCount = opened.formulaCount;
    session->m_dbUpdateDate = opened.dbUpdateDate;
    session->m_appDir = appDir;
    session->m_pipeTable = std::make_unique<DatabasePipeTable>(*session->m_database);
    session->m_pipes = std::make_unique<PipeCatalogue>(appDir, session->m_pipeTable.get());
    session->readUserFormulaFile();
    return session;
}

void FormulaSession::readUserFormulaFile()
{
    const QString fileName = userFormulaFileName(m_appDir);
    try {
        if (const auto lines = readTextFileLines(fileName))
            m_userFormulaLines = lines->lines;
    } catch (const PluvixError &error) {
        m_userFormulaFileError = QStringLiteral("无法读取自定义公式文件“%1”：%2")
                                         .arg(QDir::toNativeSeparators(fileName), error.message());
    }
}

void FormulaSession::reloadUserFormulaLines()
{
    m_userFormulaLines.clear();
    m_userFormulaFileError.clear();
    readUserFormulaFile();
}

FormulaSession::~FormulaSession()
{
    // The connection closes before the temporary file is removed.
    m_pipes.reset();
    m_pipeTable.reset();
    m_database.reset();
    m_embedded.reset();
}
