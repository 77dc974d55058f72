#include "fixturedatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QtGlobal>

QString formulaDatabaseSchema()
{
    QFile file(QStringLiteral(PLUVIX_SOURCE_DIR "/src/resources/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

bool writeFixtureDatabase(const QString &fileName, const QString &sql)
{
    sqlite3 *connection = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    bool written = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &connection, flags, nullptr) == SQLITE_OK;
    char *error = nullptr;
    written = written && sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!written)
        qWarning("cannot write fixture database %s: %s", qPrintable(fileName),
                 error ? error : sqlite3_errmsg(connection));
    sqlite3_free(error);
    sqlite3_close(connection);
    return written;
}
