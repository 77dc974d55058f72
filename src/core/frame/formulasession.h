#pragma once

#include "frame/databasepipetable.h"
#include "frame/embeddeddatabase.h"
#include "frame/formuladatabase.h"
#include "hydraulics/pipecatalogue.h"

#include <QString>
#include <QStringList>
#include <memory>

// What every calculation front end opens first: the formula database (the
// embedded one, written to its temporary file, or a file of the user's), the
// lines of the user formula file and the pipe catalogue over both the pipe
// table and the user pipe file of the program folder.
class FormulaSession
{
public:
    // UserFormulaFile: the user formula file (userFilePath, userfilefolder.h).
    static QString userFormulaFileName(const QString &appDir);

    // Opens the database carried by the program. The result's status says
    // whether the file was missing or of another version; connection errors
    // throw PluvixError.
    static std::unique_ptr<FormulaSession> openEmbedded(const QString &appDir, DatabaseOpenStatus &status,
                                                        QString &message);
    // Opens another database file, plain or encrypted with the password.
    static std::unique_ptr<FormulaSession> openFile(const QString &dbFileName, const QString &password,
                                                    const QString &appDir, DatabaseOpenStatus &status,
                                                    QString &message);
    ~FormulaSession();

    const FormulaDatabase &database() const { return *m_database; }
    const PipeCatalogue &pipes() const { return *m_pipes; }
    // UserFormulaLines: empty when the program folder has no user formula file
    // or when it could not be read.
    const QStringList &userFormulaLines() const { return m_userFormulaLines; }
    // Reads the user formula file again, after it was written.
    void reloadUserFormulaLines();
    // Why the user formula file could not be read, empty when it was read or
    // is absent. The session goes on with the shipped formulas; front ends
    // show this once.
    const QString &userFormulaFileError() const { return m_userFormulaFileError; }
    const QString &appDir() const { return m_appDir; }
    const QString &formulaCount() const { return m_formulaCount; }
    const QString &dbUpdateDate() const { return m_dbUpdateDate; }

private:
    FormulaSession() = default;
    static std::unique_ptr<FormulaSession> open(std::unique_ptr<EmbeddedDatabase> embedded,
                                                const QString &dbFileName, const QString &password,
                                                const QString &appDir, DatabaseOpenStatus &status,
                                                QString &message);
    void readUserFormulaFile();

    std::unique_ptr<EmbeddedDatabase> m_embedded;  // declared first: removed last
    std::unique_ptr<FormulaDatabase> m_database;
    std::unique_ptr<DatabasePipeTable> m_pipeTable;
    std::unique_ptr<PipeCatalogue> m_pipes;
    QStringList m_userFormulaLines;
    QString m_userFormulaFileError;
    QString m_appDir;
    QString m_formulaCount;
    QString m_dbUpdateDate;
};
