#include "frame/settingsfile.h"

#include <QDir>
#include <QStandardPaths>

// Settings follow the XDG base directories, whatever the program folder.
QString optionsIniFileName(const QString & /*appDir*/)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/raincove/Pluvix");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/options.ini");
}
